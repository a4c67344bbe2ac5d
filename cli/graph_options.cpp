/*
 * Reads the arguments shared by the graph commands into one GraphOptions. Each argument is offered
 * first to the engine options, then to the shared graph options, then to the names the calling
 * command passed in, and what is left can only be the one FILE. The command's own options are kept
 * as name and text pairs, which it looks up afterwards with extraOption(). Parsing stops at the
 * first mistake and leaves its message in the caller's error string.
 */
#include "cli/graph_options.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace cli {

namespace {

// Numbers separated by `separator`, exactly `count` of them, all finite.
std::optional<std::vector<double>> numbers(const std::string& text, char separator, size_t count) {
    std::vector<double> out;
    size_t start = 0;
    while (true) {
        size_t end = text.find(separator, start);
        // For "800x600" the first pass takes "800" and moves start to 4, and the second finds no
        // separator and takes "600". A separator at the end leaves an empty part, which is
        // refused.
        std::string part = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        double v = 0;
        // from_chars ignores the locale and accepts neither leading spaces nor a plus sign, so "0,
        // 1" fails. Checking ptr refuses text left over after a number, as in "5px".
        auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
        if (ec != std::errc() || ptr != part.data() + part.size() || part.empty() || !std::isfinite(v))
            return std::nullopt;
        out.push_back(v);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    if (out.size() != count) return std::nullopt;
    return out;
}

bool contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

// The names in valued take the next argument as their value, and those in flags stand alone. A
// shared option that is repeated overwrites the earlier one.
std::optional<GraphOptions> parseGraphOptions(const Args& args, const std::vector<std::string>& valued,
                                              const std::vector<std::string>& flags, std::string& error) {
    GraphOptions o;
    auto fail = [&](std::string message) -> std::optional<GraphOptions> {
        error = std::move(message);
        return std::nullopt;
    };
    for (size_t k = 0; k < args.size(); ++k) {
        const std::string& a = args[k];
        OptionRead read = readEngineOption(args, k, o.engine, error);
        if (read == OptionRead::Bad) return std::nullopt;
        if (read == OptionRead::Read) continue;
        // Only a look ahead: nothing is consumed until take() is called. take() dereferences
        // value, so callers must test it for null first.
        const std::string* value = k + 1 < args.size() ? &args[k + 1] : nullptr;
        auto take = [&]() {
            // Moves onto the value, and the loop's own step then goes past it. The reference a
            // still names the option, since it refers to the element and not to k.
            ++k;
            return *value;
        };
        if (a == "--size") {
            auto v = value ? numbers(take(), 'x', 2) : std::nullopt;
            // The limits are checked before rounding, so 0.6 is refused instead of becoming 1,
            // while 800.4 is accepted as 800.
            if (!v || (*v)[0] < 1 || (*v)[1] < 1 || (*v)[0] > 20000 || (*v)[1] > 20000)
                return fail("--size takes WxH in pixels, each from 1 to 20000, like 800x600");
            o.view.width = std::round((*v)[0]);
            o.view.height = std::round((*v)[1]);
        } else if (a == "--center") {
            auto v = value ? numbers(take(), ',', 2) : std::nullopt;
            if (!v) return fail("--center takes X,Y, like 0,0");
            o.view.cx = (*v)[0];
            o.view.cy = (*v)[1];
        } else if (a == "--scale") {
            auto v = value ? numbers(take(), ',', 1) : std::nullopt;
            if (!v || (*v)[0] < graph::kMinZoomScale || (*v)[0] > graph::kMaxScale)
                return fail("--scale takes pixels per unit, from 0.0001 to 10000000");
            o.view.scale = (*v)[0];
        } else if (a == "--range") {
            auto v = value ? numbers(take(), ',', 4) : std::nullopt;
            // The negated comparison also refuses equal ends, which would leave a range without
            // width or height.
            if (!v || !((*v)[1] > (*v)[0]) || !((*v)[3] > (*v)[2]))
                return fail("--range takes XMIN,XMAX,YMIN,YMAX with each maximum above its minimum");
            o.range = graph::Range{(*v)[0], (*v)[1], (*v)[2], (*v)[3]};
        } else if (a == "--style") {
            // A missing value becomes empty text, which matches no known name and so gives the
            // same message as a wrong one.
            std::string v = value ? take() : "";
            if (v != "screen" && v != "exam") return fail("--style takes screen or exam");
            o.scene.style = v == "exam" ? graph::FigureStyle::Exam : graph::FigureStyle::Screen;
        } else if (a == "--grid") {
            std::string v = value ? take() : "";
            if (v == "cartesian") o.scene.grid = graph::GridKind::Cartesian;
            else if (v == "polar") o.scene.grid = graph::GridKind::Polar;
            else if (v == "none") o.scene.grid = graph::GridKind::None;
            else return fail("--grid takes cartesian, polar or none");
        } else if (a == "--theme") {
            std::string v = value ? take() : "";
            if (v != "light" && v != "dark") return fail("--theme takes light or dark");
            o.theme = v == "dark" ? graph::ThemeMode::Dark : graph::ThemeMode::Light;
        } else if (a == "--pi-ticks") {
            o.scene.piTicks = true;
        } else if (a == "--no-axes") {
            o.scene.axes = false;
        } else if (a == "--axis-numbers") {
            o.scene.examTicks = graph::ExamTicks::Integers;
        } else if (a == "--no-point-labels") {
            o.scene.pointLabels = false;
        } else if (a == "--no-curve-labels") {
            o.scene.curveLabels = false;
        } else if (contains(valued, a)) {
            if (!value) return fail(a + " needs a value");
            // The value is taken even if it starts with a dash, which is what makes "--out -"
            // work.
            o.extra.emplace_back(a, take());
        } else if (contains(flags, a)) {
            // Stored with empty text: its presence is the answer, so callers test has_value().
            o.extra.emplace_back(a, "");
        } else if (a.size() > 1 && a[0] == '-') {
            return fail("unknown option " + a);
        } else if (o.file) {
            return fail("give one FILE of lines");
        } else {
            o.file = a;
        }
    }
    // Done after the loop so that the order of the options doesn't matter: with "--range 0,10,0,5
    // --size 800x600" the view already has its final size when the range is fitted.
    if (o.range) o.view = graph::fitRange(o.view, *o.range, 1);
    return o;
}

// Returns the first match, so with "--line L1 --line L2" the answer is L1, unlike the shared
// options, where the last one counts.
std::optional<std::string> extraOption(const GraphOptions& options, const std::string& name) {
    for (const auto& [n, v] : options.extra)
        if (n == name) return v;
    return std::nullopt;
}

} // namespace cli
