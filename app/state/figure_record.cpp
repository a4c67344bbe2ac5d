// The figure record kept between runs: only what differs from the defaults
// is written, and reading takes a field only in the form it is written in, so
// damaged or foreign data can never switch something on by accident.
#include "app/state/figure_record.h"

#include "app/state/bounded_json.h"

#include "engine/typeset/readable_text.h"

#include <nlohmann/json.hpp>

namespace app {

std::string writeFigureSettings(const FigureRecord& figure) {
    nlohmann::json out = nlohmann::json::object();
    if (figure.grid == graph::GridKind::Polar) out["grid"] = "polar";
    if (figure.grid == graph::GridKind::None) out["grid"] = "none";
    if (figure.piTicks) out["piTicks"] = true;
    if (!figure.pointLabels) out["pointLabels"] = false;
    if (!figure.axes) out["axes"] = false;
    if (!figure.guides.empty()) {
        nlohmann::json guides = nlohmann::json::object();
        for (const auto& [key, text] : figure.guides)
            guides[key] = text ? nlohmann::json(*text) : nlohmann::json();
        out["guides"] = std::move(guides);
    }
    // Guide texts are typed by the person; a broken byte must not lose the
    // whole record, so it is replaced rather than thrown.
    return out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

FigureRecord readFigureSettings(const std::string& text) {
    FigureRecord figure;
    const nlohmann::json in = readBoundedJson(text).value;
    if (!in.is_object()) return figure;
    if (auto it = in.find("grid"); it != in.end() && it->is_string()) {
        if (*it == "polar") figure.grid = graph::GridKind::Polar;
        if (*it == "none") figure.grid = graph::GridKind::None;
    }
    if (auto it = in.find("piTicks"); it != in.end() && it->is_boolean() && it->get<bool>())
        figure.piTicks = true;
    auto isFalse = [&](const char* key) {
        auto it = in.find(key);
        return it != in.end() && it->is_boolean() && !it->get<bool>();
    };
    if (isFalse("pointLabels")) figure.pointLabels = false;
    if (isFalse("axes")) figure.axes = false;
    if (auto it = in.find("guides"); it != in.end() && it->is_object()) {
        for (const auto& [key, value] : it->items()) {
            if (value.is_string()) figure.guides[key] = value.get<std::string>();
            else if (value.is_null()) figure.guides[key] = std::nullopt;
        }
    }
    return figure;
}

int hiddenGuideCount(const FigureRecord& figure) {
    int count = 0;
    for (const auto& [key, text] : figure.guides)
        if (!text) ++count;
    return count;
}

void applyFigure(const FigureRecord& figure, graph::SceneOptions& options) {
    // The 3D view replaces the plane; the plane kept behind it is the screen figure.
    options.style =
        figure.style == FigureStyleChoice::Exam ? graph::FigureStyle::Exam : graph::FigureStyle::Screen;
    options.examTicks = figure.axisNumbers ? graph::ExamTicks::Integers : graph::ExamTicks::None;
    options.curveLabels = figure.curveLabels;
    options.axes = figure.axes;
    options.grid = figure.grid;
    options.piTicks = figure.piTicks;
    options.pointLabels = figure.pointLabels;
    options.guideText.clear();
    for (const auto& [key, text] : figure.guides)
        options.guideText[key] = text ? std::optional<std::string>(engine::prettyGuide(*text)) : std::nullopt;
}

} // namespace app
