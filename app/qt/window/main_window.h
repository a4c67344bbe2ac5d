// The application's one window: top bar, notice bar and the graph tool
// (side panel beside the plane). It holds the Workspace (the document) and
// is a view of it: it passes the person's choices to the workspace and
// updates its parts from each change the workspace reports.
#pragma once

#include "app/list/expression_list.h"
#include "app/shell/window_rules.h"
#include "app/state/figure_record.h"
#include "app/state/settings_store.h"
#include "app/state/state_record.h"
#include "app/text/catalogue.h"
#include "app/workspace/workspace.h"
#include "engine/display/number_form.h"
#include "engine/program/line_program.h"
#include "graph/interaction/graph_gestures.h"

#include <QElapsedTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QBoxLayout;
class QTimer;

namespace cas {
class SymbolicResolver;
} // namespace cas

namespace graph {
class GraphView;
}

namespace app {

class CalculatorTool;
class GeometryTool;
class GraphPanel;
class NoticeBar;
class SettingsDialog;
class SidePanel;
class SplashScreen;
class ThemeWatcher;
class TopBar;
class WindowShortcuts;

struct MainWindowOptions {
    StateDefaults defaults;                    // the system's language and pointer
    cas::SymbolicResolver* resolver = nullptr; // symbolic answers; none leaves such lines pending
    // With a clock from process start the splash shows, and the workspace is
    // built after its first paint.
    const QElapsedTimer* sinceStart = nullptr;
    bool reducedMotion = false;
    // The last start never became interactive: open the lines held.
    bool holdLines = false;
    // Whether the algebra service has said it is ready; asked while answers
    // are awaited, so pending lines can say "Calculating…".
    std::function<bool()> algebraReady;
};

class MainWindow : public QWidget, private WorkspaceListener {
    Q_OBJECT
public:
    MainWindow(SettingsStore& store, IdSource& ids, MainWindowOptions options, QWidget* parent = nullptr);
    ~MainWindow() override;

    Workspace& workspace() { return m_workspace; }
    StateRecord state() const { return m_workspace.record(); }
    Tool tool() const { return m_workspace.tool(); }
    engine::NumberForm numberForm() const { return m_workspace.numberForm(); }
    bool isDark() const { return m_dark; }
    bool isReady() const { return m_workspace.isOpen(); }
    const Texts& texts() const { return m_texts; }

    void setTheme(Theme theme);
    void setLanguage(Language lang);
    void setKeypad(bool on);
    void setAngle(engine::AngleUnit unit);
    void setComplex(bool complex);
    void setNumberForm(engine::NumberForm form);
    void showNotice(const Notice& notice);
    // Lines a shared worksheet or template replaced, offered back.
    void offerRestore(std::vector<LineRecord> kept, const QString& message = {});
    // Replaces the lines with a template's (the old ones offered back), on
    // the exam figure at the template's range.
    void useTemplate(const QString& id);
    void openSettings();
    void flushState(); // writes what is pending at once

    TopBar* topBar() const { return m_topBar; }
    NoticeBar* noticeBar() const { return m_noticeBar; }
    SettingsDialog* settingsDialog(); // made on first use
    SidePanel* sidePanel() const { return m_side; }
    graph::GraphView* graphView() const { return m_graph; }
    GraphPanel* graphPanel() const { return m_graphPanel; }
    CalculatorTool* calculatorTool() const { return m_calcTool; } // null until first opened
    GeometryTool* geometryTool() const { return m_geoTool; }      // null until first opened
    const FigureRecord& figure() const { return m_workspace.figure(); }
    void setFigure(const FigureRecord& figure);
    ExpressionList* list() const { return m_workspace.list(); }
    engine::LineProgram* program() const { return m_workspace.program(); }

signals:
    void ready();        // the workspace is built and takes input
    void firstPainted(); // the first frame is on screen
    void themeChanged(bool dark);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void workspaceChanged(const WorkspaceChange& change) override;
    void buildWorkspace();
    void applyTheme();
    void applyTexts();
    void applyLayout();
    void refreshViews(const WorkspaceChange& change);
    void updateGraphOptions();
    void applyKeypad();
    void graphAction(const graph::WorksheetAction& action);
    void updateGraphPanel(); // what the panel shows about the lines
    engine::NumberWriter numberWriter() const;
    void chooseTool(Tool tool);
    void showTool(); // the open tool's view, made on first use
    void sendToGraph(const QString& text);
    void watchAlgebra();
    void fitToScreen();
    void sendLinesToGraph(const QStringList& lines);

    MainWindowOptions m_options;
    Workspace m_workspace;
    Texts m_texts;
    bool m_dark = false;
    std::optional<WindowLayout> m_layout;
    std::vector<LineRecord> m_restoreLines;

    ThemeWatcher* m_themeWatcher;
    TopBar* m_topBar;
    NoticeBar* m_noticeBar;
    QWidget* m_body; // side panel and plane
    QBoxLayout* m_bodyLayout;
    SidePanel* m_side = nullptr;
    graph::GraphView* m_graph = nullptr; // inside the graph panel
    GraphPanel* m_graphPanel = nullptr;
    CalculatorTool* m_calcTool = nullptr;
    GeometryTool* m_geoTool = nullptr;
    std::string m_lastRefusal; // a drag the program refused: said once
    SettingsDialog* m_settings = nullptr;
    SplashScreen* m_splash = nullptr;
    WindowShortcuts* m_shortcuts;
    QTimer* m_flushTimer;
    QTimer* m_algebraPoll; // while answers are awaited
    bool m_algebraReady = false;
};

} // namespace app
