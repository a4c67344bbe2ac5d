// One typed key on a 500-line worksheet: through the workspace alone (the
// list, the line program, the change report), and through the whole window
// (the key event in the line's field, the rows updated, the plane asked for
// a new frame). The counters say how many rows got new input and how many
// frames were asked for per key: one refresh per edit, only what changed.
#include "app/qt/graph/graph_panel.h"
#include "app/qt/side/line_row.h"
#include "app/qt/side/lines_tab.h"
#include "app/qt/side/side_panel.h"
#include "app/qt/window/main_window.h"
#include "app/workspace/workspace.h"
#include "input/qt/math_field.h"

#include "bench/offscreen_app.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

namespace {

constexpr int kLines = 500;
constexpr const char* kTypedLine = "l3"; // near the top: its row is in view

// Value lines with a curve every tenth line, as a long worksheet has.
std::string worksheet() {
    nlohmann::json lines = nlohmann::json::array();
    for (int i = 0; i < kLines; ++i) {
        const std::string source = i % 10 == 0
                                       ? "y = x/" + std::to_string(i + 1) + " + " + std::to_string(i % 7)
                                       : std::to_string(i) + " * 2 + 1";
        lines.push_back({{"id", "l" + std::to_string(i)}, {"source", source}});
    }
    return nlohmann::json{{"lines", lines}}.dump();
}

class NoListener final : public app::WorkspaceListener {
public:
    void workspaceChanged(const app::WorkspaceChange& change) override { lines += change.lines.ids.size(); }
    std::size_t lines = 0;
};

// Alternately types a digit at the end of a line and takes it back.
void BM_WorkspaceKeystroke(benchmark::State& state) {
    QTemporaryDir dir;
    app::SettingsStore store;
    store.open(dir.filePath(QStringLiteral("bench.db")).toStdString());
    store.set(app::kStateKey, worksheet());
    app::RandomIdSource ids;
    app::Workspace workspace(store, ids);
    NoListener listener;
    workspace.setListener(&listener);
    workspace.open();
    app::ExpressionList& list = *workspace.list();
    const std::string base = list.line(kTypedLine)->source;
    bool typed = false;
    for (auto _ : state) {
        list.setText(kTypedLine, typed ? base : base + "1");
        typed = !typed;
    }
    state.counters["changed_lines_per_key"] =
        benchmark::Counter(static_cast<double>(listener.lines), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WorkspaceKeystroke)->Unit(benchmark::kMicrosecond);

void sendKey(QWidget* target, int key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

// The key event in the line's field up to the plane's request for a frame;
// the frame itself is drawn off this thread and not timed.
void BM_WindowKeystrokeToFrameRequest(benchmark::State& state) {
    ensureBenchApplication();
    QTemporaryDir dir;
    app::SettingsStore store;
    store.open(dir.filePath(QStringLiteral("bench.db")).toStdString());
    store.set(app::kStateKey, worksheet());
    app::RandomIdSource ids;
    app::MainWindow window(store, ids, app::MainWindowOptions{});
    window.resize(1280, 820);
    window.show();
    QApplication::processEvents();
    app::LinesTab* tab = window.sidePanel()->linesTab();
    auto* row = dynamic_cast<app::LineRow*>(tab->row(kTypedLine));
    if (!row || !row->field()) {
        state.SkipWithError("the typed line has no row in view");
        return;
    }
    input::MathField* field = row->field();
    field->setFocus();
    sendKey(field, Qt::Key_End, {});
    QApplication::processEvents();

    long rows = 0, refreshes = 0, frames = 0;
    QObject::connect(tab, &app::LinesTab::refreshed, [&](int updated) {
        rows += updated;
        ++refreshes;
    });
    QObject::connect(window.graphPanel(), &app::GraphPanel::refreshed, [&] { ++frames; });
    bool typed = false;
    for (auto _ : state) {
        if (typed) sendKey(field, Qt::Key_Backspace, {});
        else sendKey(field, Qt::Key_1, QStringLiteral("1"));
        typed = !typed;
        benchmark::DoNotOptimize(frames);
        state.PauseTiming();
        QApplication::processEvents(); // the frame drawn meanwhile, the rows laid out
        state.ResumeTiming();
    }
    using benchmark::Counter;
    state.counters["rows_updated_per_key"] = Counter(static_cast<double>(rows), Counter::kAvgIterations);
    state.counters["list_refreshes_per_key"] =
        Counter(static_cast<double>(refreshes), Counter::kAvgIterations);
    state.counters["frames_requested_per_key"] =
        Counter(static_cast<double>(frames), Counter::kAvgIterations);
}
BENCHMARK(BM_WindowKeystrokeToFrameRequest)->Unit(benchmark::kMicrosecond);

} // namespace
