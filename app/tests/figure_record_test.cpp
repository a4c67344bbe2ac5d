// The figure record between runs: only changed fields are written, reading
// takes each field only in its written form, and damaged text gives the
// defaults. Also the scene options a figure asks for.
#include "app/state/figure_record.h"

#include <gtest/gtest.h>

#include <string>

namespace app {
namespace {

// Fills just the fields that get stored. Style, axis numbers and curve labels stay at their
// defaults, since the writer leaves them out and a comparison after a round trip would otherwise
// fail.
FigureRecord everythingChanged() {
    FigureRecord f;
    f.grid = graph::GridKind::Polar;
    f.piTicks = true;
    f.pointLabels = false;
    f.axes = false;
    // A guide without a value is a hidden one and is written as JSON null, while a typed one is
    // written as its text.
    f.guides = {{"c:x", "sqrt(2)/2"}, {"c:y", std::nullopt}};
    return f;
}

TEST(FigureRecord, WritesOnlyWhatDiffersFromTheDefaults) {
    EXPECT_EQ(writeFigureSettings({}), "{}");
    // These three fields have no place in the stored text, so a record that changes nothing else
    // still writes an empty object.
    FigureRecord notStored;
    notStored.style = FigureStyleChoice::Exam;
    notStored.axisNumbers = true;
    notStored.curveLabels = false;
    EXPECT_EQ(writeFigureSettings(notStored), "{}");
    // The whole string is compared, so key order (alphabetical) and the lack of spaces are fixed
    // too.
    EXPECT_EQ(writeFigureSettings(everythingChanged()),
              R"({"axes":false,"grid":"polar","guides":{"c:x":"sqrt(2)/2","c:y":null},)"
              R"("piTicks":true,"pointLabels":false})");
}

TEST(FigureRecord, StoredSettingsComeBackUnchanged) {
    FigureRecord noGrid;
    noGrid.grid = graph::GridKind::None;
    FigureRecord guidesOnly;
    // An empty text must stay apart from a hidden guide: "" comes back as "", not as no value.
    guidesOnly.guides = {{"a:x", "\u221a3"}, {"b:y", std::nullopt}, {"c:x", ""}};
    for (const FigureRecord& f : {FigureRecord{}, everythingChanged(), noGrid, guidesOnly}) {
        SCOPED_TRACE(writeFigureSettings(f));
        EXPECT_EQ(readFigureSettings(writeFigureSettings(f)), f);
    }
}

TEST(FigureRecord, ReadingTakesEachFieldOnlyInItsStoredForm) {
    // The first rows are not a JSON object, and the unclosed one shows that a good field before
    // the break is not rescued. Later rows hold a wrong type, an unknown name or the default
    // itself: piTicks counts just as true, pointLabels and axes just as false. The last row holds
    // fields that are not stored.
    const char* defaults[] = {
        "",
        "not json",
        "{\"grid\": \"polar\"",
        "[1, 2]",
        "null",
        "42",
        R"({"grid": "cartesian"})",
        R"({"grid": "hexagons"})",
        R"({"grid": 1})",
        R"({"piTicks": false})",
        R"({"piTicks": "true"})",
        R"({"piTicks": 1})",
        R"({"pointLabels": true})",
        R"({"pointLabels": 0})",
        R"({"axes": true})",
        R"({"axes": null})",
        R"({"guides": [["c:x", "1"]]})",
        R"({"guides": "c:x"})",
        R"({"style": "exam", "axisNumbers": true, "curveLabels": false})",
    };
    for (const char* text : defaults) {
        SCOPED_TRACE(text);
        EXPECT_EQ(readFigureSettings(text), FigureRecord{});
    }
}

TEST(FigureRecord, GuidesKeepTextsAndHiddenOnesAndSkipTheRest) {
    FigureRecord f = readFigureSettings(
        R"({"grid": "none", "guides": {"a:x": "2", "a:y": null, "b:x": 3, "b:y": {"t": 1}, "c:x": false}})");
    EXPECT_EQ(f.grid, graph::GridKind::None);
    // Unusable entries are dropped one by one: of five guides, the number, the object and the
    // false go, and the text and the null stay.
    ASSERT_EQ(f.guides.size(), 2u);
    EXPECT_EQ(f.guides.at("a:x"), "2");
    EXPECT_EQ(f.guides.at("a:y"), std::nullopt);
    EXPECT_EQ(hiddenGuideCount(f), 1);
    EXPECT_EQ(hiddenGuideCount({}), 0);
}

TEST(FigureRecord, BrokenTextInAGuideDoesNotLoseTheRecord) {
    FigureRecord f;
    f.axes = false;
    // The byte 0xff can't occur in UTF-8, so this text has no exact JSON form. The test asks that
    // the guide and the other fields survive, not that the text returns byte for byte.
    f.guides = {{"a:x", std::string("1\xff")}};
    FigureRecord back = readFigureSettings(writeFigureSettings(f));
    EXPECT_FALSE(back.axes);
    EXPECT_EQ(back.guides.size(), 1u);
}

TEST(FigureRecord, SceneOptionsFollowTheFigure) {
    FigureRecord exam = everythingChanged();
    exam.style = FigureStyleChoice::Exam;
    exam.axisNumbers = true;
    exam.curveLabels = false;
    graph::SceneOptions options;
    // An entry left from an earlier figure, which applyFigure must clear rather than merge with
    // the new guides.
    options.guideText["stale:x"] = "old";
    applyFigure(exam, options);
    EXPECT_EQ(options.style, graph::FigureStyle::Exam);
    EXPECT_EQ(options.examTicks, graph::ExamTicks::Integers);
    EXPECT_FALSE(options.curveLabels);
    EXPECT_FALSE(options.axes);
    EXPECT_EQ(options.grid, graph::GridKind::Polar);
    EXPECT_TRUE(options.piTicks);
    EXPECT_FALSE(options.pointLabels);
    ASSERT_EQ(options.guideText.size(), 2u);
    EXPECT_EQ(options.guideText.at("c:x"), "\u221a2/2"); // shown readable, stored as typed
    EXPECT_EQ(options.guideText.at("c:y"), std::nullopt);

    // The same options are reused and still hold the exam figure's values, so applyFigure has to
    // write defaults as well: axes come back on and both guides go.
    FigureRecord threeD;
    threeD.style = FigureStyleChoice::ThreeD;
    threeD.axisNumbers = false;
    applyFigure(threeD, options);
    EXPECT_EQ(options.style, graph::FigureStyle::Screen); // the plane behind 3D is the screen figure
    EXPECT_EQ(options.examTicks, graph::ExamTicks::None);
    EXPECT_TRUE(options.axes);
    EXPECT_TRUE(options.guideText.empty());
}

} // namespace
} // namespace app
