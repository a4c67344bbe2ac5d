// A pan drawn as the last frame moved by whole pixels, with only what the
// pan changed drawn again, against the same view drawn whole: curves, a
// shaded region, points with their coordinate labels, tick labels that
// stick to the edge once their axis leaves the plane, and the selected
// curve's emphasis and rings; at pixel ratios 1 and 2. Frames that cannot
// be made that way are drawn whole.
#include "graph/qt/frame_job.h"

#include "engine/program/line_program.h"
#include "graph/qt/tests/test_app.h"
#include "graph/scene/build_scene.h"
#include "graph/style/colour.h"
#include "graph/style/record_paint.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace graph {
namespace {

class FrameJobTest : public ::testing::TestWithParam<double> {
protected:
    static void SetUpTestSuite() { testing::ensureApplication(); }

    void SetUp() override {
        for (const char* line : {"y = 2 sin(x)", "y = x^2/4 - 2", "x^2 + y^2 <= 9 + sin(3x) sin(3y)",
                                 "y = 1/x", "(1, 0.5)", "(-2.5, 1.5)"})
            m_program.set("L" + std::to_string(++m_lines), line);
    }

    std::shared_ptr<FrameJob> job(const Viewport& view) const {
        auto job = std::make_shared<FrameJob>();
        job->scene = std::make_shared<const Scene>(buildScene(m_program.graphables(), view, SceneOptions{}));
        job->theme = screenTheme(ThemeMode::Light);
        job->view = view;
        job->content = m_content;
        job->ratio = GetParam();
        job->pixels =
            QSize(static_cast<int>(view.width * job->ratio), static_cast<int>(view.height * job->ratio));
        job->paper = QColor(QString::fromStdString(screenColours(ThemeMode::Light).paper));
        if (m_selected) {
            // The selected curve drawn wider, and rings on two of its points.
            job->emphasis.width = view.width;
            job->emphasis.height = view.height;
            for (const auto& curve : job->scene->curves)
                if (curve.id == "L1") {
                    CurveRecord wider = curve;
                    wider.width = curveWidth(curve, job->theme) + 2;
                    job->emphasis.curves.push_back(wider);
                }
            job->ringColour = QColor(Qt::darkCyan);
            for (double x : {0.0, M_PI / 2})
                job->rings.emplace_back(toScreenX(view, x), toScreenY(view, 2 * std::sin(x)));
        }
        return job;
    }

    // The next view drawn from the last frame moved by the pan.
    std::shared_ptr<FrameJob> moved(const FrameJob& last, const Viewport& view) const {
        auto next = job(view);
        next->previous = last.image;
        next->previousScene = last.scene;
        next->previousRings = last.rings;
        next->previousContent = last.content;
        const double sx = toScreenX(view, toWorldX(last.view, 0)) * GetParam();
        const double sy = toScreenY(view, toWorldY(last.view, 0)) * GetParam();
        next->shift = QPoint(static_cast<int>(std::lround(sx)), static_cast<int>(std::lround(sy)));
        next->draw();
        return next;
    }

    std::shared_ptr<FrameJob> whole(const Viewport& view) const {
        auto job = this->job(view);
        job->draw();
        return job;
    }

    // Pixels of one image unlike what the other shows at or next to their
    // place, both ways round: no pixel there within 40 in every channel,
    // and a value beyond the range of those pixels by more than 16. Ink
    // moved by less than a pixel (curves sampled or simplified from other
    // points, label bitmaps placed to a quarter pixel) passes one test or
    // the other; ink missing or misplaced by more fails both.
    static int apart(const QImage& first, const QImage& second) {
        const QImage a = first.convertToFormat(QImage::Format_RGB32),
                     b = second.convertToFormat(QImage::Format_RGB32);
        auto at = [](const QImage& image, int x, int y) {
            return reinterpret_cast<const QRgb*>(image.constScanLine(y))[x];
        };
        auto unmatched = [&](const QImage& from, const QImage& in) {
            int count = 0;
            for (int y = 0; y < from.height(); ++y)
                for (int x = 0; x < from.width(); ++x) {
                    const QRgb p = at(from, x, y);
                    if (p == at(in, x, y)) continue;
                    const int mine[3] = {qRed(p), qGreen(p), qBlue(p)};
                    int low[3] = {255, 255, 255}, high[3] = {0, 0, 0};
                    bool like = false;
                    for (int v = std::max(0, y - 1); v <= std::min(in.height() - 1, y + 1); ++v)
                        for (int u = std::max(0, x - 1); u <= std::min(in.width() - 1, x + 1); ++u) {
                            const QRgb q = at(in, u, v);
                            const int theirs[3] = {qRed(q), qGreen(q), qBlue(q)};
                            int most = 0;
                            for (int c = 0; c < 3; ++c) {
                                low[c] = std::min(low[c], theirs[c]);
                                high[c] = std::max(high[c], theirs[c]);
                                most = std::max(most, std::abs(mine[c] - theirs[c]));
                            }
                            like = like || most <= 40;
                        }
                    bool outside = false;
                    for (int c = 0; c < 3; ++c)
                        outside = outside || mine[c] < low[c] - 16 || mine[c] > high[c] + 16;
                    count += outside && !like;
                }
            return count;
        };
        return unmatched(a, b) + unmatched(b, a);
    }

    engine::LineProgram m_program;
    int m_lines = 0;
    std::uint64_t m_content = 0; // bumped with every change of the lines
    bool m_selected = false;
};

TEST_P(FrameJobTest, PannedFramesMatchTheViewDrawnWhole) {
    struct Step {
        double dx, dy; // pixels the content moves
    };
    // Small steps every way, one across the y axis's leaving the plane (its
    // tick labels then stick to the left edge) and one long stride.
    const Step steps[] = {{7, 4}, {-7, -4}, {0, 9}, {-13, 0}, {-170, 0}, {-6, 0}, {-6, 2}, {90, -60}};
    for (bool selected : {false, true}) {
        SCOPED_TRACE(selected ? "with a selected curve" : "no selection");
        m_selected = selected;
        Viewport view{0.3, 0.2, 40, 400, 300};
        auto last = whole(view);
        for (const Step& step : steps) {
            SCOPED_TRACE(::testing::Message() << "pan " << step.dx << ", " << step.dy);
            // A pan moves whole device pixels (a pointer reports device positions).
            const double ratio = GetParam();
            view = panBy(view, std::round(step.dx * ratio) / ratio, std::round(step.dy * ratio) / ratio);
            auto next = moved(*last, view);
            EXPECT_TRUE(next->patched);
            const int differing = apart(next->image, whole(view)->image);
            // A label left where it was costs hundreds; a few pixels of the
            // wide selected curve's end at the plane's edge, beside a number
            // whose minus sign hangs over it, do not.
            EXPECT_LE(differing, 16);
            last = next;
        }
    }
}

TEST_P(FrameJobTest, FramesThatCannotBeMovedAreDrawnWhole) {
    Viewport view{0, 0, 40, 400, 300};
    auto last = whole(view);
    // Most of the plane is new after a long stride: drawing it whole is cheaper.
    Viewport far = panBy(view, 320, 0);
    auto next = moved(*last, far);
    EXPECT_FALSE(next->patched);
    EXPECT_EQ(apart(next->image, whole(far)->image), 0);
    // Other lines: the curves of the last frame are not these.
    m_program.set("L1", "y = 2 cos(x)");
    ++m_content;
    Viewport near = panBy(view, 5, 0);
    next = moved(*last, near);
    EXPECT_FALSE(next->patched);
    EXPECT_EQ(apart(next->image, whole(near)->image), 0);
}

TEST_P(FrameJobTest, FramesOverTheKeptPaperAndGridMatchFramesDrawnWhole) {
    // A slider playing: the view stays, the lines change, and each frame
    // after the first lays the paper and grid kept from it.
    m_selected = true;
    const Viewport view{0.3, 0.2, 40, 400, 300};
    // A label's first drawing is in outlines and later ones from a bitmap:
    // drawn once beforehand, every frame below shows it from the bitmap.
    whole(view);
    auto first = job(view);
    first->keepBase = true;
    first->draw();
    ASSERT_TRUE(first->baseDrawn);
    EXPECT_EQ(first->image, whole(view)->image);
    for (const char* line : {"y = 2 cos(x)", "y = 0.5 cos(x) - 1"}) {
        SCOPED_TRACE(line);
        m_program.set("L1", line);
        ++m_content;
        auto next = job(view);
        next->base = first->base;
        next->baseMinor = first->scene->gridMinor;
        next->baseMajor = first->scene->gridMajor;
        next->keepBase = true;
        next->draw();
        EXPECT_FALSE(next->baseDrawn);
        EXPECT_EQ(next->image, whole(view)->image);
    }
}

INSTANTIATE_TEST_SUITE_P(PixelRatios, FrameJobTest, ::testing::Values(1.0, 1.5, 2.0), [](const auto& test) {
    return test.param == 1.0 ? "Ratio1" : test.param == 1.5 ? "Ratio1_5" : "Ratio2";
});

} // namespace
} // namespace graph
