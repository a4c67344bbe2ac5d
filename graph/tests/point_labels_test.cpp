/*
 * Checks where text lands on a figure and what it looks like, by handing small scenes to one step
 * at a time and reading back what it added or changed. The steps share the Scene: addPoints and
 * addCurveNames append to it, while cleanExamText and applyLooks edit the records already there.
 * Order matters, because labels and points already in the scene are obstacles for the next label.
 * Collisions are decided on estimated boxes, so many expected positions follow from the font size
 * and the number of characters. Most rules differ between screen and exam figures, which is why
 * the style appears in both the scene and the options.
 */
#include "graph/plots/point_labels.h"

#include "graph/plots/label_boxes.h"
#include "graph/tests/graph_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace graph {
namespace {

using testing::graphableOf;
using testing::pointOf;

// The origin is at pixel (400, 300), a unit is 40 px and y grows upwards, so the world point (2,
// 3) is at (480, 180). The expected pixels below come from this.
const Viewport kView{0, 0, 40, 800, 600};

// The default size is that of kView. Placement takes the edges from the scene while addPoints
// takes positions from the view, so the two have to agree.
Scene emptyScene(FigureStyle style = FigureStyle::Screen, double width = 800, double height = 600) {
    Scene scene;
    scene.width = width;
    scene.height = height;
    scene.style = style;
    return scene;
}

SceneOptions examOptions() {
    SceneOptions options;
    options.style = FigureStyle::Exam;
    return options;
}

// Runs addPoints alone on an empty scene that takes its style from the options, so that scene and
// options cannot disagree. Looks, curve names and typesetting are separate steps and have not run
// on the result.
Scene withPoints(const engine::Graphables& points, const SceneOptions& options = {}) {
    Scene scene = emptyScene(options.style);
    addPoints(scene, points, kView, options);
    return scene;
}

// Finds a guide's label by its ref, the point's id followed by ":x" or ":y", and gives null if
// there is none. The pointer goes into scene.labels, so it holds only until that vector changes or
// the scene is gone.
const Label* labelWithRef(const Scene& scene, const std::string& ref) {
    for (const auto& l : scene.labels)
        if (l.ref == ref) return &l;
    return nullptr;
}

// ---- label boxes --------------------------------------------------------------

TEST(LabelBox, MeasuresCharactersAndStacksExamGuideFractions) {
    // A flat text is 0.55 of the font size wide per character and one font size high. A stacked
    // fraction is two high and as wide as its longer part plus 4 px, with a leading sign standing
    // beside the stack: −1/20 counts 1 + max(1, 2) = 3 characters, 3 × 8.25 + 4 = 28.75 px.
    struct Row {
        const char* name;
        std::string text;
        LabelKind kind;
        bool exam;
        double width, height;
    };
    const double F = 15;
    const Row rows[] = {
        {"plain text", "(1, 2)", LabelKind::Point, true, 6 * F * 0.55, F},
        {"minus sign is one character", "\u22123", LabelKind::Guide, true, 2 * F * 0.55, F},
        {"guide fraction", "1/2", LabelKind::Guide, true, 1 * F * 0.55 + 4, 2 * F},
        {"signed guide fraction", "-12/5", LabelKind::Guide, true, 3 * F * 0.55 + 4, 2 * F},
        {"typeset minus fraction", "\u22121/20", LabelKind::Guide, true, 3 * F * 0.55 + 4, 2 * F},
        {"fraction on a screen figure", "1/2", LabelKind::Guide, false, 3 * F * 0.55, F},
        {"fraction in a point label", "1/2", LabelKind::Point, true, 3 * F * 0.55, F},
        {"brackets are no fraction", "(1)/2", LabelKind::Guide, true, 5 * F * 0.55, F},
        {"spaces are no fraction", "1 / 2", LabelKind::Guide, true, 5 * F * 0.55, F},
        {"two slashes are no fraction", "1/2/3", LabelKind::Guide, true, 5 * F * 0.55, F},
        {"integral is no fraction", "\u222B1/2", LabelKind::Guide, true, 4 * F * 0.55, F},
        {"radical over a number", "\u221A3/2", LabelKind::Guide, true, 2 * F * 0.55 + 4, 2 * F},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Middle and Top make the anchor the centre of the box's top edge, so x = 100 is its
        // middle and y = 50 its top, whatever the text.
        Box box =
            labelBox(Label{100, 50, row.text, row.kind, Anchor::Middle, Baseline::Top, {}}, F, row.exam);
        EXPECT_DOUBLE_EQ(box.right - box.left, row.width);
        EXPECT_DOUBLE_EQ(box.bottom - box.top, row.height);
        EXPECT_DOUBLE_EQ((box.left + box.right) / 2, 100);
        EXPECT_DOUBLE_EQ(box.top, 50);
    }
}

TEST(LabelBox, TouchingEdgesDoNotOverlap) {
    // The comparison is strict: boxes that share an edge are neighbours, and labels may sit flush
    // against each other. Half a pixel of common area is already a collision.
    Box a{0, 0, 10, 10};
    EXPECT_FALSE(boxesOverlap(a, Box{10, 0, 20, 10}));
    EXPECT_FALSE(boxesOverlap(a, Box{0, 10, 10, 20}));
    EXPECT_TRUE(boxesOverlap(a, Box{9.5, 9.5, 20, 20}));
    EXPECT_TRUE(boxesOverlap(a, Box{2, 2, 3, 3})); // inside
}

// ---- placeLabel ---------------------------------------------------------------

TEST(PlaceLabel, LoneLabelGoesUpAndRight) {
    Scene scene = emptyScene();
    // The distance of 10 px is measured along the diagonal, which gives 7.07 px on each axis.
    // Start and Bottom put the box's lower left corner there, so the text grows away from the
    // point.
    LabelPlace place = placeLabel(400, 300, 10, "(0, 0)", scene, std::nullopt, 13);
    EXPECT_NEAR(place.x, 400 + 10 / std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(place.y, 300 - 10 / std::sqrt(2.0), 1e-9);
    EXPECT_EQ(place.anchor, Anchor::Start);
    EXPECT_EQ(place.baseline, Baseline::Bottom);
}

TEST(PlaceLabel, FallsBackThroughTheCandidateOrderNearEdges) {
    struct Row {
        const char* name;
        double px, py;
        Anchor anchor;
        Baseline baseline;
    };
    // The candidates are tried in a fixed order and the first that fits wins. At the top edge,
    // "right" fails too: its 13 px high box is centred on y = 5 and would begin at −1.5, so
    // down-right is the first to fit.
    const Row rows[] = {
        // up-right, right, up, down-right, up-left, down and left all leave
        // the area; down-left is the first that fits.
        {"top-right corner", 795, 5, Anchor::End, Baseline::Top},
        {"top edge goes down-right", 400, 5, Anchor::Start, Baseline::Top},
        {"right edge goes up-left", 795, 300, Anchor::End, Baseline::Bottom},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LabelPlace place = placeLabel(row.px, row.py, 10, "(1, 2)", emptyScene(), std::nullopt, 13);
        EXPECT_EQ(place.anchor, row.anchor);
        EXPECT_EQ(place.baseline, row.baseline);
    }
}

TEST(PlaceLabel, NothingFitsKeepsThePreferredDirection) {
    Scene tiny = emptyScene(FigureStyle::Screen, 30, 30);
    // Ten characters at 7.15 px are 71.5 px wide, more than the whole scene, so no direction can
    // work. The label is still placed rather than dropped.
    LabelPlace place = placeLabel(15, 15, 10, "(100, 200)", tiny, std::nullopt, 13);
    EXPECT_EQ(place.anchor, Anchor::Start);
    EXPECT_EQ(place.baseline, Baseline::Bottom);
}

TEST(PlaceLabel, AvoidsAxisNumbersAndPoints) {
    // The up-right box spans x 407.1 … 450, y 279.9 … 292.9.
    Scene numbers = emptyScene();
    // The number covers about x 416.4 … 423.6 and y 278.5 … 291.5, inside the up-right box. The
    // box to the right begins at y 293.5 and just clears it.
    numbers.labels.push_back(Label{420, 285, "2", LabelKind::Tick, Anchor::Middle, Baseline::Middle, {}});
    LabelPlace place = placeLabel(400, 300, 10, "(0, 0)", numbers, std::nullopt, 13);
    EXPECT_EQ(place.anchor, Anchor::Start);
    EXPECT_EQ(place.baseline, Baseline::Middle); // the next candidate: right
    EXPECT_DOUBLE_EQ(place.x, 410);
    EXPECT_NEAR(place.y, 300, 1e-9);

    Scene dots = emptyScene();
    // A point blocks a label as a number does: (430, 286) lies inside the up-right box but 7.5 px
    // above the one to the right.
    dots.points.push_back(PointRecord{"q", 430, 286, 0, false, false, {}});
    place = placeLabel(400, 300, 10, "(0, 0)", dots, std::nullopt, 13);
    EXPECT_EQ(place.baseline, Baseline::Middle);

    // A number just beyond the box's top edge does not push it away.
    Scene clear = emptyScene();
    clear.labels.push_back(Label{420, 279, "2", LabelKind::Tick, Anchor::Middle, Baseline::Bottom, {}});
    place = placeLabel(400, 300, 10, "(0, 0)", clear, std::nullopt, 13);
    EXPECT_EQ(place.baseline, Baseline::Bottom);
}

// ---- addPoints ----------------------------------------------------------------

TEST(Points, TwoLabelsArePushedApartFromTheirMidpoint) {
    // The points are at x 320 and 480, so their midpoint is 400 and each label leaves it on its
    // own side. A lone label at the left point would have gone up and right.
    Scene scene = withPoints({pointOf("a", -2, 0, "A"), pointOf("b", 2, 0)});
    ASSERT_EQ(scene.points.size(), 2u);
    ASSERT_EQ(scene.labels.size(), 2u);
    const Label& left = scene.labels[0];
    const Label& right = scene.labels[1];
    EXPECT_EQ(left.text, "A (\u22122, 0)"); // the typographic minus, as on the axes
    EXPECT_EQ(right.text, "(2, 0)");
    EXPECT_EQ(left.anchor, Anchor::End);
    EXPECT_LT(left.x, 320);
    EXPECT_EQ(right.anchor, Anchor::Start);
    EXPECT_GT(right.x, 480);
    EXPECT_EQ(left.kind, LabelKind::Point);
    // A point goes in without a colour of its own; applyLooks sets that later.
    EXPECT_FALSE(scene.points[0].colored);
}

TEST(Points, ScreenLabelsFollowOptions) {
    SceneOptions options;
    // The formatter is called once for each coordinate, so x = 1 gives "pos" and y = −1 gives
    // "neg". The brackets and the comma are added around its results.
    options.coord = [](double v, double) { return v < 0 ? std::string("neg") : std::string("pos"); };
    Scene scene = withPoints({pointOf("a", 1, -1)}, options);
    ASSERT_EQ(scene.labels.size(), 1u);
    EXPECT_EQ(scene.labels[0].text, "(pos, neg)");

    options.pointLabels = false;
    scene = withPoints({pointOf("a", 1, -1)}, options);
    EXPECT_EQ(scene.points.size(), 1u);
    EXPECT_TRUE(scene.labels.empty());
}

TEST(Points, FarOutsidePointsAreSkipped) {
    // 20 px beyond the right edge is x = 10.5; a little more is skipped.
    Scene scene = withPoints({pointOf("in", 10.5, 0), pointOf("out", 10.6, 0), pointOf("nan", NAN, 0)});
    // The limit is inclusive: 10.5 is pixel 820, exactly 20 past the edge, and stays, while 10.6
    // is pixel 824 and goes. NaN is dropped as well, so it does not reach the placement of the
    // other labels.
    ASSERT_EQ(scene.points.size(), 1u);
    EXPECT_EQ(scene.points[0].id, "in");
}

TEST(ExamPoints, GuidesRunToBothAxesWithCoordinateLabels) {
    Scene scene = withPoints({pointOf("p", 2, 3, "A")}, examOptions());
    // A segment is four numbers, both starting at the point: first down to the x-axis at y 300,
    // then across to the y-axis at x 400. Tests that compare the whole list depend on this order.
    EXPECT_EQ(scene.guides, (Segments{480, 180, 480, 300, 480, 180, 400, 180}));
    const Label* vertical = labelWithRef(scene, "p:x");
    ASSERT_NE(vertical, nullptr);
    EXPECT_EQ(vertical->text, "2");
    EXPECT_EQ(vertical->kind, LabelKind::Guide);
    EXPECT_DOUBLE_EQ(vertical->x, 480);
    // The number stands 5 px off the x-axis, on the side away from the point; the one at the
    // y-axis keeps 6 px.
    EXPECT_DOUBLE_EQ(vertical->y, 305);
    EXPECT_EQ(vertical->baseline, Baseline::Top);
    const Label* horizontal = labelWithRef(scene, "p:y");
    ASSERT_NE(horizontal, nullptr);
    EXPECT_EQ(horizontal->text, "3");
    EXPECT_DOUBLE_EQ(horizontal->x, 394);
    EXPECT_EQ(horizontal->anchor, Anchor::End);
    // The name only, no coordinates, on exam figures.
    ASSERT_EQ(scene.labels.size(), 3u);
    // The name comes after both guide labels, so they are already in the scene when a place for it
    // is sought.
    EXPECT_EQ(scene.labels[2].text, "A");
    EXPECT_EQ(scene.labels[2].kind, LabelKind::Point);
}

TEST(ExamPoints, GuideLabelsFlipBelowAndLeftOfTheAxes) {
    // The point is at (320, 420), below and to the left of the axes, so both numbers change sides:
    // 300 − 5 = 295 and 400 + 6 = 406. They thus stay clear of the guides, which run on the
    // point's side.
    Scene scene = withPoints({pointOf("p", -2, -3)}, examOptions());
    const Label* vertical = labelWithRef(scene, "p:x");
    ASSERT_NE(vertical, nullptr);
    EXPECT_DOUBLE_EQ(vertical->y, 295);
    EXPECT_EQ(vertical->baseline, Baseline::Bottom);
    const Label* horizontal = labelWithRef(scene, "p:y");
    ASSERT_NE(horizontal, nullptr);
    EXPECT_DOUBLE_EQ(horizontal->x, 406);
    EXPECT_EQ(horizontal->anchor, Anchor::Start);
    EXPECT_EQ(scene.labels.size(), 2u); // unnamed: no point label
}

TEST(ExamPoints, PointsOnAxesAndAtZeroGetFewerGuides) {
    struct Row {
        const char* name;
        double x, y;
        Segments guides;
        std::vector<std::string> guideRefs;
    };
    // Two rules are at work. A guide is left out when the point is within a pixel of the axis it
    // would run to, and its number goes with it. A coordinate of zero gets no number even if its
    // guide is drawn. In the last row 0.02 × 40 = 0.8 px drops the vertical guide, but 0.02 is not
    // zero, so "p:y" stays.
    const Row rows[] = {
        {"on the x-axis: no vertical guide; y = 0 unlabelled", 3, 0, {520, 300, 400, 300}, {}},
        {"at x = 0: vertical guide without label, no horizontal", 0, 2, {400, 220, 400, 300}, {}},
        {"within a pixel of the x-axis", 3, 0.02, {520, 299.2, 400, 299.2}, {"p:y"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Scene scene = withPoints({pointOf("p", row.x, row.y)}, examOptions());
        ASSERT_EQ(scene.guides.size(), row.guides.size());
        for (std::size_t i = 0; i < row.guides.size(); ++i) EXPECT_NEAR(scene.guides[i], row.guides[i], 1e-9);
        std::vector<std::string> refs;
        for (const auto& l : scene.labels) refs.push_back(l.ref);
        // The whole list is compared, so a label too many fails as well as a missing one.
        EXPECT_EQ(refs, row.guideRefs);
    }
}

TEST(ExamPoints, GuideTextReplacesOrHidesGuides) {
    SceneOptions options = examOptions();
    // The map is keyed like the refs. nullopt takes away the guide together with its number, a
    // text replaces the number, and a key that is absent, such as "q:y", leaves the usual number
    // in place.
    options.guideText["p:x"] = std::nullopt;
    options.guideText["p:y"] = "b";
    options.guideText["q:x"] = "";
    Scene scene = withPoints({pointOf("p", 2, 3), pointOf("q", -1, 1)}, options);
    // p keeps only its horizontal guide; q keeps both, the vertical unlabelled.
    EXPECT_EQ(scene.guides, (Segments{480, 180, 400, 180, 360, 260, 360, 300, 360, 260, 400, 260}));
    EXPECT_EQ(labelWithRef(scene, "p:x"), nullptr);
    ASSERT_NE(labelWithRef(scene, "p:y"), nullptr);
    EXPECT_EQ(labelWithRef(scene, "p:y")->text, "b");
    EXPECT_EQ(labelWithRef(scene, "q:x"), nullptr);
    ASSERT_NE(labelWithRef(scene, "q:y"), nullptr);
}

TEST(ExamPoints, NoAxesNoGuides) {
    SceneOptions options = examOptions();
    // Guides end on the axes, so without axes they go together with their numbers. The name does
    // not depend on them and stays.
    options.axes = false;
    Scene scene = withPoints({pointOf("p", 2, 3, "A")}, options);
    EXPECT_TRUE(scene.guides.empty());
    ASSERT_EQ(scene.labels.size(), 1u);
    EXPECT_EQ(scene.labels[0].text, "A");
}

TEST(PlaceLabel, ExamGuideFractionIsAvoidedAsTwoLinesHigh) {
    // The guide "1/2" hangs below an x-axis at y 300: 15 px high measured
    // flat, 30 px stacked. The up-right box of "A" at (400, 342) spans
    // y 321.3 … 336.3, clear of the flat box but not of the stacked one.
    Label guide{400, 305, "1/2", LabelKind::Guide, Anchor::Middle, Baseline::Top, "p:x"};
    Scene exam = emptyScene(FigureStyle::Exam);
    exam.labels.push_back(guide);
    // Stacked, the guide is 1 × 8.25 + 4 = 12.25 px wide and reaches to x 406.1, while the box of
    // "A" starts at 405.7. The collision is thus less than half a pixel wide, and a small change
    // to the width estimate or the distance would lose it. The box to the right starts at 408 and
    // is free.
    EXPECT_EQ(placeLabel(400, 342, 8, "A", exam, std::nullopt, 15).baseline, Baseline::Middle);

    Scene screen = emptyScene();
    screen.labels.push_back(guide);
    EXPECT_EQ(placeLabel(400, 342, 8, "A", screen, std::nullopt, 15).baseline, Baseline::Bottom);
}

// ---- curve names ----------------------------------------------------------------

Scene examSceneWithCurve(Polyline line) {
    Scene scene = emptyScene(FigureStyle::Exam);
    CurveRecord record;
    record.id = "c";
    record.lines.push_back(std::move(line));
    scene.curves.push_back(record);
    return scene;
}

TEST(CurveNames, NameSitsAtTheRightmostVertexInsideTheInset) {
    // The vertex at x 900 lies outside the figure and does not count, so (776, 300) is the
    // rightmost. The name ends 4 px left of it and 6 px above, at (772, 294).
    Scene scene = examSceneWithCurve({100, 100, 900, 50, 700, 200, 776, 300, 700, 590});
    engine::Graphables graphables{testing::curveOf("c", "x^2")};
    addCurveNames(scene, graphables, examOptions());
    ASSERT_EQ(scene.labels.size(), 1u);
    const Label& label = scene.labels[0];
    EXPECT_EQ(label.text, "y = x^2");
    EXPECT_EQ(label.kind, LabelKind::Curve);
    EXPECT_EQ(label.anchor, Anchor::End);
    EXPECT_EQ(label.baseline, Baseline::Bottom);
    EXPECT_DOUBLE_EQ(label.x, 772);
    EXPECT_DOUBLE_EQ(label.y, 294);
}

TEST(CurveNames, CollidingNameStepsDownThenUp) {
    struct Row {
        const char* name;
        std::vector<double> blockedYs; // labels of kind tick ending at x 700
        double expectedY;
    };
    // The tries are 0, +1, −1 and +2 steps of 18 px from y 194. A step is larger than the 15 px
    // text height, so one blocked place does not block the next: a label with its bottom at 194
    // covers 179 … 194, and the name at 212 starts at 197.
    const Row rows[] = {
        {"free", {}, 194},
        {"one step down", {194}, 212},
        {"down blocked, so up", {194, 212}, 176},
        {"two steps down", {194, 212, 176}, 230},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Scene scene = examSceneWithCurve({100, 100, 700, 200});
        for (double y : row.blockedYs)
            scene.labels.push_back(
                Label{700, y, "xxxxx", LabelKind::Tick, Anchor::End, Baseline::Bottom, {}});
        addCurveNames(scene, {testing::curveOf("c", "x")}, examOptions());
        // The name is appended behind the blocking labels, so back() is the name and not one of
        // them.
        EXPECT_DOUBLE_EQ(scene.labels.back().y, row.expectedY);
    }
}

TEST(CurveNames, OnlyOnExamFiguresAndWhenWanted) {
    engine::Graphables graphables{testing::curveOf("c", "x")};
    Scene hidden = examSceneWithCurve({100, 100, 700, 200});
    SceneOptions options = examOptions();
    options.curveLabels = false;
    addCurveNames(hidden, graphables, options);
    EXPECT_TRUE(hidden.labels.empty());

    Scene screen = examSceneWithCurve({100, 100, 700, 200});
    addCurveNames(screen, graphables, SceneOptions{});
    EXPECT_TRUE(screen.labels.empty());

    // Both ends are 10 px from the edges, inside the margin that is kept free. With no vertex left
    // to hold it, the name is left out rather than moved inwards.
    Scene outside = examSceneWithCurve({10, 10, 790, 590});
    addCurveNames(outside, graphables, examOptions());
    EXPECT_TRUE(outside.labels.empty());
}

TEST(CurveNames, ContourSegmentsCountAsVertices) {
    Scene scene = emptyScene(FigureStyle::Exam);
    CurveRecord record;
    record.id = "k";
    // Contours come as separate segments of four numbers instead of a polyline, and both ends of
    // each count. The rightmost, (300, 320), is shared by two segments but still gets one name,
    // again 4 px left and 6 px up.
    record.segs = {100, 100, 300, 320, 300, 320, 250, 400};
    scene.curves.push_back(record);
    engine::ImplicitGraph implicit;
    addCurveNames(scene, {graphableOf("k", implicit, "x^2 + y^2 = 9")}, examOptions());
    ASSERT_EQ(scene.labels.size(), 1u);
    EXPECT_DOUBLE_EQ(scene.labels[0].x, 296);
    EXPECT_DOUBLE_EQ(scene.labels[0].y, 314);
}

// ---- exam text and looks ------------------------------------------------------

TEST(ExamText, MinusRadicalsAndPiAreTypeset) {
    struct Row {
        std::string text;
        LabelKind kind;
        std::string expected;
    };
    // A root is typeset only around a plain number, so sqrt(x) stays as typed. The letters pi are
    // replaced after a digit but not inside a word such as spin. The last two rows show that point
    // and tick labels keep both spellings.
    const Row rows[] = {
        {"y = x-1", LabelKind::Curve, "y = x\u22121"},
        {"y = sqrt(2)x", LabelKind::Curve, "y = \u221A2x"},
        {"y = sqrt(x)", LabelKind::Curve, "y = sqrt(x)"},
        {"y = sqrt(12) + sqrt(3)", LabelKind::Curve, "y = \u221A12 + \u221A3"},
        {"y = 2pi - x", LabelKind::Curve, "y = 2\u03C0 \u2212 x"},
        {"y = spin(x)", LabelKind::Curve, "y = spin(x)"},
        {"-3", LabelKind::Guide, "\u22123"},
        {"pi", LabelKind::Point, "pi"},
        {"sqrt(2)", LabelKind::Tick, "sqrt(2)"},
    };
    Scene scene = emptyScene(FigureStyle::Exam);
    for (const Row& row : rows)
        scene.labels.push_back(Label{0, 0, row.text, row.kind, Anchor::Start, Baseline::Top, {}});
    // The texts are changed in place and no label is added or removed, so label i still belongs to
    // row i.
    cleanExamText(scene);
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].text);
        EXPECT_EQ(scene.labels[i].text, rows[i].expected);
    }

    Scene screen = emptyScene();
    screen.labels.push_back(Label{0, 0, "y = x-1", LabelKind::Curve, Anchor::Start, Baseline::Top, {}});
    cleanExamText(screen);
    EXPECT_EQ(screen.labels[0].text, "y = x-1");
}

TEST(Looks, ApplyToRecordsOfTheOwningLine) {
    Scene scene = emptyScene();
    CurveRecord marks;
    // The part before the colon names the owning line, so this record and the diagonal both take
    // the look of "f" although no look exists under their full ids.
    marks.id = "f:marks";
    marks.weight = 0.7;
    CurveRecord diagonal;
    diagonal.id = "f:diagonal";
    diagonal.ink = true;
    diagonal.weight = 0.7;
    CurveRecord plain;
    plain.id = "g";
    scene.curves = {marks, diagonal, plain};
    scene.fills.push_back(FillRecord{"f", 0, {}, {}, std::nullopt, std::nullopt});
    scene.points.push_back(PointRecord{"f", 0, 0, 0, false, false, {}});
    scene.points.push_back(PointRecord{"s", 0, 0, 0, false, false, {}});
    scene.points.push_back(PointRecord{"g", 0, 0, 0, false, false, {}});

    SceneOptions options;
    options.look = [](const std::string& id) -> std::optional<Look> {
        // The values are colour, colour slot, dash, width and opacity. Any of the optional ones
        // may be missing, and then that property of the record is left alone.
        if (id == "f") return Look{"#ff0000", 3, Dash::Dotted, 4.0, 0.25};
        if (id == "s") return Look{std::nullopt, 5, std::nullopt, std::nullopt, std::nullopt};
        return std::nullopt;
    };
    applyLooks(scene, options);

    // A record's weight scales the width of the look: 0.7 × 4 = 2.8, so marks stay thinner than
    // their curve.
    EXPECT_DOUBLE_EQ(scene.curves[0].width.value(), 2.8);
    EXPECT_EQ(scene.curves[0].color, "#ff0000");
    EXPECT_EQ(scene.curves[0].dash, Dash::Dotted);
    EXPECT_FALSE(scene.curves[1].color.has_value()); // ink stays ink
    EXPECT_DOUBLE_EQ(scene.curves[1].width.value(), 2.8);
    // No look is given for "g", so its width stays unset instead of being filled with a default.
    EXPECT_FALSE(scene.curves[2].width.has_value());
    EXPECT_EQ(scene.fills[0].color, "#ff0000");
    EXPECT_EQ(scene.fills[0].opacity, 0.25);
    // A colour wins over the slot; a slot alone colours the point.
    EXPECT_EQ(scene.points[0].color, "#ff0000");
    EXPECT_FALSE(scene.points[0].colored);
    EXPECT_TRUE(scene.points[1].colored);
    EXPECT_EQ(scene.points[1].series, 5);
    EXPECT_FALSE(scene.points[2].colored);

    CurveRecord unweighted;
    unweighted.id = "f";
    scene.curves = {unweighted};
    applyLooks(scene, options);
    // A record that sets no weight takes the width as it is, 4.
    EXPECT_DOUBLE_EQ(scene.curves[0].width.value(), 4);
}

} // namespace
} // namespace graph
