// Figures out of the graph panel: the export scene of the current view
// written as SVG, PNG, PDF or TikZ and handed to the save service, or put
// on the clipboard as PNG plus SVG. Drawing runs off the interface thread.
#pragma once

#include "app/qt/files/save_file_service.h"
#include "graph/scene/scene.h"
#include "graph/style/theme.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <string>

class QTimer;
class QWidget;

namespace graph {
class GraphView;
}

namespace app {

enum class ExportFormat { Svg, Png, Pdf, Tikz };
enum class CopyResult { Vector, Image, Failed };

// The bytes of one export format, or nothing when the figure can't be
// drawn. Plain work on copies: safe on any thread.
std::optional<QByteArray> figureBytes(ExportFormat format, const graph::Scene& scene,
                                      const graph::Theme& theme);

// Base name and extension: "graph.svg", "figure.png" on exam figures, …
QString exportFileName(ExportFormat format, bool exam);

// Writes a PNG and an SVG item; when the clipboard refuses the pair, the
// PNG alone.
CopyResult copyFigure(const QByteArray& png, const QByteArray& svg);

class FigureExport : public QObject {
    Q_OBJECT
public:
    // `dark` tells which screen colours the figure uses.
    FigureExport(graph::GraphView* view, std::function<bool()> dark, QWidget* dialogParent);

    // Tests put a stand-in for the system's save dialog.
    void setSaveDialog(SaveDialog dialog) { m_dialog = std::move(dialog); }

    void exportAs(ExportFormat format);
    void copy();
    bool busy() const { return m_busy; }

signals:
    void busyChanged(bool busy); // only after the drawing took longer than a moment
    void finished();             // the file was handed on, or the copy is done
    void saved(app::SaveResult result);
    void copied(app::CopyResult result);
    void drawingFailed();

private:
    // The export scene and theme of the view as it is now.
    graph::Scene exportScene() const;
    graph::Theme exportTheme() const;
    // What a drawing gives back: the file's bytes, and the SVG beside a
    // copied PNG.
    struct Drawn {
        QByteArray bytes;
        QByteArray svg;
    };
    // Runs `work` off this thread, then `done` back here with its result.
    void run(std::function<std::optional<Drawn>()> work, std::function<void(std::optional<Drawn>)> done);
    void setBusy(bool busy);

    graph::GraphView* m_view;
    std::function<bool()> m_dark;
    QWidget* m_dialogParent;
    SaveDialog m_dialog;
    QTimer* m_busyTimer;
    bool m_working = false;
    bool m_busy = false;
};

} // namespace app
