/*
 * Sees that a GUI application exists for drawing text, then hands a scene's PNG out as a plain
 * string, with the size check open to callers on its own.
 */
#include "graph/qt/png_export.h"

#include "graph/qt/scene_image.h"

#include "engine/support/raster_limit.h"

#include <QGuiApplication>

#include <cmath>

namespace graph {

bool prepareDrawing() {
    if (QCoreApplication::instance())
        return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // QGuiApplication keeps references to these for as long as it lives, so they are static rather
    // than locals.
    static int argc = 1;
    static char name[] = "mathloom";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv); // lives until the process ends
    return true;
}

std::optional<std::string> pngSizeProblem(const Scene& scene, double factor) {
    // Rounded as in sceneImage, so both judge the same pixels: a width of 100.4 at factor 2 counts
    // as 201.
    double w = std::round(scene.width * factor), h = std::round(scene.height * factor);
    if (engine::rasterSizeFits(w, h)) return std::nullopt;
    return engine::rasterSizeMessage(w, h);
}

std::optional<std::string> scenePngBytes(const Scene& scene, const Theme& theme, double factor) {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return std::nullopt;
    auto png = scenePng(scene, theme, factor);
    if (!png) return std::nullopt;
    return std::string(png->constData(), static_cast<std::size_t>(png->size()));
}

} // namespace graph
