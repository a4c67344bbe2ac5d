// Reading the stored board record: damaged fields fall back one by one, a
// record without objects or a numeric view scale gives the empty board,
// and what is read writes back unchanged.
#include "geometry/kernel/board_record.h"

#include <gtest/gtest.h>

namespace geometry {
namespace {

TEST(BoardRecord, FieldsAreCleanedOneByOne) {
    auto stored = nlohmann::json::parse(R"({
      "objects": [
        {"id": "a", "kind": "point", "name": "A", "x": 1, "y": "two", "color": "c3"},
        {"id": "b", "kind": "point", "name": "B", "x": 4, "y": 0, "color": "red"},
        {"id": "a", "kind": "point", "name": "again", "x": 9, "y": 9},
        {"id": "c", "kind": "spiral"},
        {"kind": "point", "x": 0, "y": 0},
        {"id": "s", "kind": "segment", "a": "a", "b": 7, "props": {"ticks": 9, "format": "roman", "unit": "cm"},
         "deco": {"sides": [{"ticks": 2, "label": "odd"}], "moved": {"s:len": {"x": 0.5, "y": 1}, "bad": 3}}}
      ],
      "view": {"cx": 1, "cy": 2, "s": 100000},
      "grid": "yes", "exam": true, "margin": 12,
      "defaults": {"decimals": 3, "areaLabel": "value", "fontSize": -1}
    })");
    BoardRecord r = readBoardRecord(stored);
    // Of six entries three stay: the second "a" repeats an id, "spiral" is an unknown kind, and
    // one point has no id.
    ASSERT_EQ(r.objects.size(), 3u);
    // The text "two" is not a number, so y alone falls back to 0 and the point stays.
    EXPECT_EQ(r.objects[0].as<PointDef>()->y, 0);
    EXPECT_EQ(r.objects[0].color, "c3");
    EXPECT_FALSE(r.objects[1].color);
    const Object& s = r.objects[2];
    // The numeric reference becomes an empty string and the segment is kept, so a reader of the
    // record must still expect references that lead nowhere.
    EXPECT_EQ(s.as<SegmentDef>()->b, "");
    EXPECT_EQ(s.props.ticks, 3);
    EXPECT_FALSE(s.props.format);
    EXPECT_EQ(s.props.unit, "cm");
    ASSERT_EQ(s.deco.sides.size(), 1u);
    EXPECT_EQ(s.deco.sides[0].ticks, 2);
    EXPECT_FALSE(s.deco.sides[0].label);
    EXPECT_EQ(s.deco.moved.size(), 1u);
    // Numbers out of range are pulled to the nearest limit, not reset: the scale from 100000 to
    // 5000, the margin from 12 to 5, the font size from -1 to 0.05. The "yes" for the grid is no
    // boolean and gives way to the default, true.
    EXPECT_EQ(r.view.s, 5000);
    EXPECT_TRUE(r.grid);
    EXPECT_TRUE(r.exam);
    EXPECT_EQ(r.margin, 5);
    EXPECT_EQ(r.defaults.decimals, 3);
    EXPECT_EQ(r.defaults.areaLabel, LabelMode::Hidden);
    EXPECT_EQ(r.defaults.fontSize, 0.05);
}

TEST(BoardRecord, UnusableRecordsGiveTheEmptyBoard) {
    // In turn: no text, a root that is not an object, no view, a scale stored as text, objects
    // that are not an array, and text that is not JSON.
    for (const char* text : {"", "[]", "{\"objects\": []}", "{\"objects\": [], \"view\": {\"s\": \"50\"}}",
                             "{\"objects\": {}, \"view\": {\"s\": 50}}", "not json"}) {
        BoardRecord r = readBoardRecordText(text);
        EXPECT_TRUE(r.objects.empty()) << text;
        EXPECT_EQ(r.view.s, 50) << text;
    }
    // A hundred thousand open brackets must end in the empty board without exhausting the stack.
    std::string deep(100000, '[');
    EXPECT_TRUE(readBoardRecordText(deep).objects.empty());
}

TEST(BoardRecord, WhatIsReadWritesBackTheSame) {
    auto stored = nlohmann::json::parse(R"({
      "objects": [
        {"id": "a", "kind": "point", "name": "A", "x": 1, "y": 2},
        {"id": "b", "kind": "point", "name": "", "x": 3, "y": 2, "anchor": true},
        {"id": "p", "kind": "path", "name": "p", "nodes": [{"p": "a", "out": {"x": 1, "y": 0}}, {"p": "b"}],
         "closed": false},
        {"id": "g", "kind": "polygon", "name": "g", "pts": ["a", "b", "a"],
         "deco": {"corners": [{"arcs": 2, "deg": 60}], "text": "T"}, "props": {"sideLabel": "value"}},
        {"id": "e", "kind": "ellipse", "name": "e", "center": "a", "rx": 2, "ry": 1, "rot": 30}
      ],
      "view": {"cx": 0, "cy": 0, "s": 50}
    })");
    BoardRecord once = readBoardRecord(stored);
    nlohmann::json written = boardRecordToJson(once);
    BoardRecord twice = readBoardRecord(written);
    // Compares the first writing with the second, not with the stored text, which may leave out
    // fields that are written. An object lost in the first reading would be missing from both,
    // hence the count of five below.
    EXPECT_EQ(boardRecordToJson(twice), written);
    EXPECT_EQ(twice.objects.size(), 5u);
}

} // namespace
} // namespace geometry
