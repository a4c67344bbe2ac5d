// The application's one window: top bar, notice bar and the graph tool
// (side panel beside the plane). It owns the state record, the line
// program and the expression list, writes every change to the settings
// store, and applies theme and language.
#pragma once

#include "app/list/expression_list.h"
#include "app/shell/window_rules.h"
#include "app/state/figure_record.h"
#include "app/state/settings_store.h"
#include "app/state/state_record.h"
#include "app/state/state_writer.h"
#include "app/text/catalogue.h"
#include "engine/display/number_form.h"
#include "engine/program/line_program.h"
#include "graph/interaction/graph_gestures.h"

#include <QElapsedTimer>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QBoxLayout;
class QTimer;

namespace cas {
class SymbolicResolver;
class Subscription;
} // namespace cas

namespace graph {
class GraphView;
}

namespace app {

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
};

class MainWindow : public QWidget {
    Q_OBJECT
public:
    MainWindow(SettingsStore& store, IdSource& ids, MainWindowOptions options, QWidget* parent = nullptr);
    ~MainWindow() override;

    const StateRecord& state() const { return m_state; }
    Tool tool() const { return m_tool; }
    engine::NumberForm numberForm() const { return m_form; }
    bool isDark() const { return m_dark; }
    bool isReady() const { return m_list != nullptr; }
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
    void openSettings();
    void flushState(); // writes what is pending at once

    TopBar* topBar() const { return m_topBar; }
    NoticeBar* noticeBar() const { return m_noticeBar; }
    SettingsDialog* settingsDialog(); // made on first use
    SidePanel* sidePanel() const { return m_side; }
    graph::GraphView* graphView() const { return m_graph; }
    GraphPanel* graphPanel() const { return m_graphPanel; }
    const FigureRecord& figure() const { return m_figure; }
    void setFigure(const FigureRecord& figure);
    ExpressionList* list() const { return m_list.get(); }
    engine::LineProgram* program() const { return m_program.get(); }

signals:
    void ready();        // the workspace is built and takes input
    void firstPainted(); // the first frame is on screen
    void themeChanged(bool dark);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildWorkspace();
    void applyTheme();
    void applyTexts();
    void applyLayout();
    void linesChanged();
    void answersArrived();
    void refreshViews();
    void updateGraphOptions();
    void applyKeypad();
    void graphAction(const graph::WorksheetAction& action);
    void updateGraphPanel(); // what the panel shows about the lines
    engine::NumberWriter numberWriter() const;
    void saveState();
    void chooseTool(Tool tool);

    SettingsStore& m_store;
    IdSource& m_ids;
    MainWindowOptions m_options;
    StateWriter m_writer;
    StateRecord m_state;
    engine::NumberForm m_form = engine::NumberForm::Exact;
    Tool m_tool = Tool::Graph;
    Texts m_texts;
    bool m_dark = false;
    std::optional<WindowLayout> m_layout;
    std::vector<LineRecord> m_restoreLines;

    std::unique_ptr<engine::LineProgram> m_program;
    std::unique_ptr<ExpressionList> m_list;
    std::unique_ptr<cas::Subscription> m_answers;

    ThemeWatcher* m_themeWatcher;
    TopBar* m_topBar;
    NoticeBar* m_noticeBar;
    QWidget* m_workspace;
    QBoxLayout* m_workspaceLayout;
    SidePanel* m_side = nullptr;
    graph::GraphView* m_graph = nullptr; // inside the graph panel
    GraphPanel* m_graphPanel = nullptr;
    FigureRecord m_figure;
    std::string m_lastRefusal; // a drag the program refused: said once
    SettingsDialog* m_settings = nullptr;
    SplashScreen* m_splash = nullptr;
    WindowShortcuts* m_shortcuts;
    QTimer* m_flushTimer;
};

} // namespace app
