// The writers run on a copy of the export scene in a pool thread, so a
// large PNG never holds up the interface; the save dialog and the
// clipboard are used back on the interface thread.
#include "app/qt/graph/figure_export.h"

#include "graph/export/pdf_writer.h"
#include "graph/export/svg_writer.h"
#include "graph/export/tikz_writer.h"
#include "graph/qt/graph_view.h"
#include "graph/qt/png_export.h"
#include "graph/scene/build_scene.h"

#include <QApplication>
#include <QClipboard>
#include <QFutureWatcher>
#include <QImage>
#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

namespace app {

namespace {

constexpr double kPngFactor = 3;  // PNG figures are drawn at three times the drawing size
constexpr int kBusyAfterMs = 300; // a quick export shows no busy state at all

QByteArray bytesOf(const std::string& text) {
    // The length is passed along, so zero bytes inside a PNG or PDF don't cut the data short.
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

std::optional<QByteArray> figureBytes(ExportFormat format, const graph::Scene& scene,
                                      const graph::Theme& theme) {
    switch (format) {
    case ExportFormat::Svg: return bytesOf(graph::sceneToSvg(scene, theme));
    case ExportFormat::Pdf: return bytesOf(graph::vectorPdf(scene, theme));
    case ExportFormat::Tikz: return bytesOf(graph::tikz(scene, theme));
    case ExportFormat::Png:
        // The size is checked before drawing starts. A size problem and a failed write both come
        // back as nothing, which exportAs and copy report in their own ways.
        if (graph::pngSizeProblem(scene, kPngFactor)) return std::nullopt;
        if (auto png = graph::scenePngBytes(scene, theme, kPngFactor)) return bytesOf(*png);
        return std::nullopt;
    }
    return std::nullopt;
}

QString exportFileName(ExportFormat format, bool exam) {
    const QString base = exam ? QStringLiteral("figure") : QStringLiteral("graph");
    switch (format) {
    case ExportFormat::Svg: return base + QStringLiteral(".svg");
    case ExportFormat::Png: return base + QStringLiteral(".png");
    case ExportFormat::Pdf: return base + QStringLiteral(".pdf");
    case ExportFormat::Tikz: return base + QStringLiteral(".tex");
    }
    return base;
}

CopyResult copyFigure(const QByteArray& png, const QByteArray& svg) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return CopyResult::Failed;
    QImage image = QImage::fromData(png, "PNG");
    auto* both = new QMimeData;
    both->setData(QStringLiteral("image/png"), png);
    both->setData(QStringLiteral("image/svg+xml"), svg);
    // Offers a plain bitmap as well, for programs that read neither of the two named formats.
    if (!image.isNull()) both->setImageData(image);
    // The clipboard takes ownership of the data, so it is not deleted here.
    clipboard->setMimeData(both);
    // setMimeData reports no result, so the clipboard is read back to learn what it really holds.
    // Vector needs both formats to be present.
    const QMimeData* now = clipboard->mimeData();
    if (now && now->hasFormat(QStringLiteral("image/svg+xml")) && now->hasFormat(QStringLiteral("image/png")))
        return CopyResult::Vector;
    if (image.isNull()) return CopyResult::Failed;
    clipboard->setImage(image);
    now = clipboard->mimeData();
    return now && now->hasImage() ? CopyResult::Image : CopyResult::Failed;
}

// Being a child of the view, the exporter is destroyed with it.
FigureExport::FigureExport(graph::GraphView* view, std::function<bool()> dark, QWidget* dialogParent)
    : QObject(view), m_view(view), m_dark(std::move(dark)), m_dialogParent(dialogParent),
      m_dialog(systemSaveDialog), m_busyTimer(new QTimer(this)) {
    m_busyTimer->setSingleShot(true);
    m_busyTimer->setInterval(kBusyAfterMs);
    connect(m_busyTimer, &QTimer::timeout, this, [this] { setBusy(true); });
}

graph::Scene FigureExport::exportScene() const {
    // A copy of the options, so the finer sampling does not touch the view on screen.
    graph::SceneOptions options = m_view->options();
    options.sampleStep = 0.5; // exports sample at half pixels
    options.sampleBeyond = graph::kSampleBeyond;
    return graph::buildScene(m_view->shownGraphables(), m_view->viewport(), options);
}

graph::Theme FigureExport::exportTheme() const {
    // An empty m_dark counts as light.
    return graph::exportTheme(m_view->options().style,
                              m_dark && m_dark() ? graph::ThemeMode::Dark : graph::ThemeMode::Light);
}

void FigureExport::run(std::function<std::optional<Drawn>()> work,
                       std::function<void(std::optional<Drawn>)> done) {
    m_working = true;
    m_busyTimer->start();
    auto* watcher = new QFutureWatcher<std::optional<Drawn>>(this);
    // With this object as context the handler runs on its thread. The busy state and m_working are
    // cleared before done, so the save dialog opens without the busy cursor and a listener may
    // start the next export. If the exporter goes first, the watcher goes with it and done is not
    // called.
    connect(watcher, &QFutureWatcher<std::optional<Drawn>>::finished, this, [this, watcher, done] {
        auto result = watcher->result();
        watcher->deleteLater();
        m_busyTimer->stop();
        setBusy(false);
        m_working = false;
        done(std::move(result));
        emit finished();
    });
    watcher->setFuture(QtConcurrent::run(std::move(work)));
}

void FigureExport::exportAs(ExportFormat format) {
    // A request during a running export is dropped without a signal.
    if (m_working) return;
    // Read now, so the file name matches the drawn figure even if the style changes meanwhile.
    const bool exam = m_view->options().style == graph::FigureStyle::Exam;
    // The scene and theme are built in the capture list, on the calling thread; the pool thread
    // gets finished copies and never touches the view.
    run(
        [format, scene = exportScene(), theme = exportTheme()]() -> std::optional<Drawn> {
            auto bytes = figureBytes(format, scene, theme);
            if (!bytes) return std::nullopt;
            return Drawn{std::move(*bytes), {}};
        },
        [this, format, exam](std::optional<Drawn> drawn) {
            if (!drawn) {
                emit drawingFailed();
                return;
            }
            emit saved(saveFile(m_dialogParent, drawn->bytes, exportFileName(format, exam), m_dialog));
        });
}

void FigureExport::copy() {
    if (m_working) return;
    run(
        [scene = exportScene(), theme = exportTheme()]() -> std::optional<Drawn> {
            auto png = figureBytes(ExportFormat::Png, scene, theme);
            // Without a PNG the SVG is not tried, and the copy is reported as Failed through
            // copied rather than drawingFailed.
            if (!png) return std::nullopt;
            return Drawn{std::move(*png), bytesOf(graph::sceneToSvg(scene, theme))};
        },
        [this](std::optional<Drawn> drawn) {
            emit copied(drawn ? copyFigure(drawn->bytes, drawn->svg) : CopyResult::Failed);
        });
}

void FigureExport::setBusy(bool busy) {
    // Qt stacks override cursors, so each one set needs exactly one restore. run calls
    // setBusy(false) even after a quick export that never became busy; without this check that
    // would take away a cursor set elsewhere.
    if (busy == m_busy) return;
    m_busy = busy;
    if (busy) QApplication::setOverrideCursor(Qt::BusyCursor);
    else QApplication::restoreOverrideCursor();
    emit busyChanged(busy);
}

} // namespace app
