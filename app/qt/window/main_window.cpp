/*
 * Puts the main window together and keeps its views in step with one workspace object, which holds
 * the state. User actions from the bar, the panels, the plane and the dialog are written to the
 * workspace or its line list, and workspaceChanged() then brings the affected views up to date.
 * The top bar and notice bar exist from the start, while the side panel and graph panel come in
 * buildWorkspace(), after the splash screen's first paint if there is one. The calculator, the
 * geometry tool and the settings dialog are made on first use, so code that touches a view has to
 * allow for a null pointer. Pending state is flushed by timer, on close, on quit and on
 * destruction.
 */
#include "app/qt/window/main_window.h"

#include "app/list/line_look.h"
#include "app/qt/calculator/calculator_tool.h"
#include "app/qt/geometry/geometry_tool.h"
#include "app/qt/graph/explain_sheet.h"
#include "app/qt/graph/graph_panel.h"
#include "app/qt/side/lines_tab.h"
#include "app/qt/side/side_panel.h"
#include "app/qt/side/slider_player.h"
#include "app/qt/window/app_palette.h"
#include "app/qt/window/notice_bar.h"
#include "app/qt/window/settings_dialog.h"
#include "app/qt/window/splash_screen.h"
#include "app/qt/window/theme_watcher.h"
#include "app/qt/window/top_bar.h"
#include "app/qt/window/window_shortcuts.h"
#include "app/state/state_load.h"
#include "cas/core/symbolic_resolver.h"
#include "engine/display/exact_form.h"
#include "engine/support/visit.h"
#include "graph/qt/graph_view.h"
#include "graph/scene/scene_options.h"
#include "graph/scene/shown_complex.h"
#include "graph/sliders/slider.h"
#include "graph/style/colour.h"
#include "graph/templates/graph_templates.h"
#include "graph/viewport/viewport.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>
#include <set>

namespace app {

namespace {

// The notice action that works out lines opened held.
constexpr const char* kWorkOutLinesAction = "work-out-lines";
// The notice action after a calculation was sent to the graph.
constexpr const char* kOpenGraphAction = "open-graph";

QString q(const std::string& s) { return QString::fromStdString(s); }

} // namespace

// The write callback names m_workspace while that member is still being built. That works because
// the inner lambda runs from the event loop, when the constructor is done, and the timer's context
// object drops it if the window has gone by then.
MainWindow::MainWindow(SettingsStore& store, IdSource& ids, MainWindowOptions options, QWidget* parent)
    : QWidget(parent), m_options(options),
      // A burst of events handled together is one write, handed to the
      // writer thread as soon as the event loop is free again.
      m_workspace(
          store, ids,
          WorkspaceOptions{options.defaults,
                           options.resolver,
                           {},
                           [this] { QTimer::singleShot(0, this, [this] { m_workspace.writePending(); }); },
                           options.holdLines}),
      m_themeWatcher(new ThemeWatcher(this)), m_topBar(new TopBar(this)), m_noticeBar(new NoticeBar(this)),
      m_body(new QWidget(this)), m_bodyLayout(new QBoxLayout(QBoxLayout::LeftToRight, m_body)),
      m_flushTimer(new QTimer(this)), m_algebraPoll(new QTimer(this)) {
    setObjectName(QStringLiteral("MainWindow"));
    m_workspace.setListener(this);
    // Needed before the splash screen and applyTexts() below, which read their words through
    // m_texts.
    m_texts = textsFor(m_workspace.language());

    fitToScreen();
    m_body->setObjectName(QStringLiteral("Workspace"));
    // Makes this plain widget paint the background from the "#Workspace" style rule, which is the
    // colour that shows through the one-pixel gap set below.
    m_body->setAttribute(Qt::WA_StyledBackground);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_bodyLayout->setSpacing(1); // the workspace's colour shows as the rule between panel and plane
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_topBar);
    column->addWidget(m_noticeBar);
    // The stretch gives the body the height the two bars leave. showTool() adds the other tools to
    // this same column with the same stretch and shows one of the three at a time.
    column->addWidget(m_body, 1);

    connect(m_themeWatcher, &ThemeWatcher::systemPrefersDarkChanged, this, [this] { applyTheme(); });
    connect(m_topBar, &TopBar::toolChosen, this, &MainWindow::chooseTool);
    connect(m_topBar, &TopBar::languagePressed, this,
            [this] { setLanguage(m_workspace.language() == Language::En ? Language::Ko : Language::En); });
    // The bar's buttons ask the workspace for the next value and do not change the bar here. Its
    // new state comes back through workspaceChanged(), as it does when the settings dialog makes
    // the change.
    connect(m_topBar, &TopBar::themePressed, this, [this] { setTheme(nextTheme(m_workspace.theme())); });
    connect(m_topBar, &TopBar::keypadToggled, this, &MainWindow::setKeypad);
    connect(m_topBar, &TopBar::settingsPressed, this, &MainWindow::openSettings);
    connect(m_topBar, &TopBar::sharePressed, this, [this] {
        // No links from the desktop program. Saving the graph as a file
        // belongs to the projects screen, which this window does not have yet.
        showNotice(Notice{m_texts.main->text("shareNeedsWeb"), {}, {}});
    });
    // The bar hands back the action id that was given with the notice. A new action needs its id
    // compared here, or pressing it does nothing.
    connect(m_noticeBar, &NoticeBar::actionTriggered, this, [this](const QString& action) {
        if (action == QLatin1String(kWorkOutLinesAction)) m_workspace.workOutLines();
        if (action == QLatin1String(kOpenGraphAction)) chooseTool(Tool::Graph);
    });
    connect(m_noticeBar, &NoticeBar::restoreRequested, this, [this] {
        if (!list() || m_restoreLines.empty()) return;
        // The lines leave the member before the list changes, so an offer can be used once: a
        // second press finds m_restoreLines empty and returns above. The clear() is there because
        // a moved-from vector has no promised content.
        auto kept = std::move(m_restoreLines);
        m_restoreLines.clear();
        list()->replaceAll(std::move(kept));
    });

    m_shortcuts = new WindowShortcuts(
        this, ShortcutActions{
                  [this] {
                      // Says whether undo and redo may act: on the graph tool, with the list open
                      // and the settings dialog not showing. The two callbacks below use list()
                      // without a test of their own and rely on this one.
                      return m_workspace.tool() == Tool::Graph && list() &&
                             !(m_settings && m_settings->isOpen());
                  },
                  [this] { list()->undo(); },
                  [this] { list()->redo(); },
                  // No projects yet: Ctrl+S puts everything pending into the store at once.
                  [this] { flushState(); },
              });

    m_flushTimer->setInterval(250);
    connect(m_flushTimer, &QTimer::timeout, this, [this] { m_workspace.flushIfDue(); });
    m_flushTimer->start();
    // Not started here. watchAlgebra() starts this timer while the resolver is busy and stops it
    // when the work is done, so an idle window does not poll.
    m_algebraPoll->setInterval(200);
    connect(m_algebraPoll, &QTimer::timeout, this, &MainWindow::watchAlgebra);
    connect(qApp, &QCoreApplication::aboutToQuit, this, &MainWindow::flushState);

    // The bar gets the starting values directly; workspaceChanged() passes on later ones.
    m_topBar->setTheme(m_workspace.theme());
    m_topBar->setKeypad(m_workspace.keypad());
    m_topBar->setTool(m_workspace.tool());
    applyTheme();
    applyTexts();

    if (m_options.sinceStart) {
        m_splash = new SplashScreen(this, *m_options.sinceStart, m_options.reducedMotion,
                                    q(m_texts.main->text("appName")));
        // Called a second time because m_splash was still null in the call above, so the splash
        // has no colours yet. The style sheet is not set again, as the theme is the same.
        applyTheme();
        // Building the panels waits for the splash's first paint, so something is on screen before
        // the longer work begins.
        connect(m_splash, &SplashScreen::firstPainted, this, [this] {
            emit firstPainted();
            buildWorkspace();
        });
        connect(m_splash, &SplashScreen::removed, this, [this] {
            // Cleared first, so that neither buildWorkspace() nor a later applyTheme() uses a
            // splash that is gone. If the workspace was built after the first paint, the call
            // below returns at once.
            m_splash = nullptr;
            buildWorkspace(); // in case the window never painted
        });
    } else {
        buildWorkspace();
    }
}

// The views are deleted by hand because the QWidget destructor would do it too late: it deletes
// child widgets after this class's members, m_workspace among them, are destroyed. The flush comes
// first, while everything still exists, and the listener is removed so that no change reaches a
// half-taken-down window.
MainWindow::~MainWindow() {
    flushState();
    // The views hold references to the list and the program: they go first.
    m_workspace.setListener(nullptr);
    delete m_calcTool;
    m_calcTool = nullptr;
    delete m_geoTool;
    m_geoTool = nullptr;
    delete m_side;
    delete m_graphPanel;
    m_side = nullptr;
    // Cleared but not deleted: it was borrowed from m_graphPanel->view().
    m_graph = nullptr;
    m_graphPanel = nullptr;
}

// Opens the workspace and makes the two panels that work on it. It may be called more than once,
// and the open workspace marks that it has run. open() has to come before the list and the program
// are used, since the panels keep references to both.
void MainWindow::buildWorkspace() {
    if (m_workspace.isOpen()) return;
    m_workspace.open();
    ExpressionList& lines = *m_workspace.list();
    lines.setOnNotice([this](const Notice& notice) { showNotice(notice); });
    // The list can ask for its tab before the side panel exists, hence the test.
    lines.setOnShowLines([this] {
        if (m_side) m_side->setTab(SideTab::Lines);
    });

    m_side = new SidePanel(lines, *m_workspace.program(), m_workspace.history(), m_body);
    m_side->setTexts(m_texts);
    m_side->setStore(&m_workspace.store());
    m_side->linesTab()->setResolver(m_options.resolver);
    m_side->setCalculation(m_workspace.settings(), m_workspace.numberForm());
    connect(m_side, &SidePanel::angleChosen, this, &MainWindow::setAngle);
    connect(m_side, &SidePanel::numberSystemChosen, this, &MainWindow::setComplex);
    connect(m_side, &SidePanel::numberFormChosen, this, &MainWindow::setNumberForm);
    connect(m_side, &SidePanel::historyChanged, this, [this] { m_workspace.historyEdited(); });
    connect(m_side, &SidePanel::keypadTabChanged, this,
            [this](input::KeypadTab tab) { m_workspace.setKeypadTab(tab); });
    applyKeypad();

    m_graphPanel = new GraphPanel(*m_workspace.program(), m_body);
    m_graph = m_graphPanel->view();
    m_graphPanel->setTexts(*m_texts.main);
    m_graphPanel->setDark(m_dark);
    m_graphPanel->setFigure(m_workspace.figure());
    m_graphPanel->setLineNumber(
        [this](const std::string& id) { return list() ? list()->indexOf(id) + 1 : 0; });
    // Hands out a copy of the source text, so the view keeps no pointer into a list that may
    // change. An id without a line gives no value.
    m_graph->setSourceLookup([this](const std::string& id) -> std::optional<std::string> {
        const LineRecord* line = list() ? list()->line(id) : nullptr;
        if (!line) return std::nullopt;
        return line->source;
    });
    m_graph->setActionHandler([this](const graph::WorksheetAction& action) { graphAction(action); });
    connect(m_graphPanel, &GraphPanel::figureChanged, this, &MainWindow::setFigure);
    connect(m_graphPanel, &GraphPanel::addPointRequested, this,
            [this](double x, double y) { list()->addPoint(x, y, numberWriter()); });
    connect(m_graphPanel, &GraphPanel::insertLineRequested, this,
            [this](const QString& line) { list()->append(line.toStdString()); });
    connect(m_graph, &graph::GraphView::selectionChanged, this, &MainWindow::updateGraphPanel);
    connect(m_graphPanel, &GraphPanel::templateChosen, this, &MainWindow::useTemplate);
    connect(m_graphPanel, &GraphPanel::noticeRequested, this, [this](const QString& text) {
        showNotice(Notice{text.toStdString(), {}, {}});
    });
    // Has to follow the assignment of m_graph above, as it returns without effect while that is
    // null.
    updateGraphOptions();

    // Resize events before this point may already have stored a layout while there were no panels
    // to place. Without the reset applyLayout() would find the same layout, return early and never
    // add the panels to the body.
    m_layout.reset();
    applyLayout();
    m_side->refresh();
    updateGraphPanel();
    m_graphPanel->refresh();
    m_side->show();
    m_graphPanel->show();
    m_side->setFocus(); // the lines take the keys first, not the top bar's first button
    // Comes after the focus was given to the side panel, so that a start on the calculator or
    // geometry tool moves the focus on to that tool.
    showTool();
    if (m_splash) m_splash->windowReady();
    if (m_workspace.linesHeld())
        showNotice(Notice{m_texts.main->text("linesHeld"), m_texts.main->text("workOutLines"),
                          kWorkOutLinesAction, true});
    // The load notice is a key into the texts, not a finished sentence; the stored line limit is
    // offered to it as "limit".
    const std::string loadNotice = m_workspace.takeLoadNotice();
    if (!loadNotice.empty())
        showNotice(
            Notice{m_texts.main->fill(loadNotice, {{"limit", std::to_string(kStoredLineLimit)}}), {}, {}});
    emit ready();
}

// The one place where a change of state reaches the views. A change can carry several flags at
// once, and it can arrive before the panels are built, so parts that may not exist are tested
// first.
void MainWindow::workspaceChanged(const WorkspaceChange& change) {
    const bool dialogShows = change.theme || change.language || change.keypad || change.settings;
    if (change.theme) {
        m_topBar->setTheme(m_workspace.theme());
        applyTheme();
    }
    if (change.language) {
        // The new texts must be in place before applyTexts(), which hands m_texts to each view.
        m_texts = textsFor(m_workspace.language());
        applyTexts();
    }
    if (change.keypad) {
        m_topBar->setKeypad(m_workspace.keypad());
        applyKeypad();
    }
    if (change.tool) {
        m_topBar->setTool(m_workspace.tool());
        showTool();
    }
    if (m_calcTool) {
        if (change.settings) m_calcTool->setNumberForm(m_workspace.numberForm());
        else if (change.calculator) m_calcTool->refresh();
    }
    if (m_geoTool && change.geometry) m_geoTool->refresh();
    if (change.figure) {
        updateGraphOptions();
        if (m_graphPanel) m_graphPanel->setFigure(m_workspace.figure());
    }
    if (change.settings && m_side) m_side->setCalculation(m_workspace.settings(), m_workspace.numberForm());
    // The dialog takes the whole record again, even when the change came from the dialog itself,
    // so it shows what the workspace really holds.
    if (dialogShows && m_settings) m_settings->setValues(m_workspace.record());
    refreshViews(change);
}

void MainWindow::fitToScreen() {
    // Sizes are in device-independent pixels: at a pixel ratio of 2 a
    // 1600 × 1000 screen offers 800 × 500 of them, less the system's bars.
    const QScreen* where = screen() ? screen() : QGuiApplication::primaryScreen();
    // If the 800 × 500 screen above has 800 × 460 free, the minimum becomes 360 × 460. The
    // preferred size is first cut to 95 % of the room, 760 × 437, and then raised to the minimum,
    // which gives 760 × 460. Without a screen the plain defaults stand.
    QSize preferred(1280, 820), minimum(360, 560);
    if (where) {
        const QSize room = where->availableGeometry().size();
        minimum = minimum.boundedTo(room);
        preferred = preferred.boundedTo(room * 0.95).expandedTo(minimum);
    }
    setMinimumSize(minimum);
    resize(preferred);
}

// Does two jobs: it keeps the poll timer running exactly while the resolver is busy, and it tells
// the side panel when the algebra's readiness changes. It runs on each change to the lines and on
// each tick of the timer. The tick that finds the resolver idle stops the timer and still checks
// readiness.
void MainWindow::watchAlgebra() {
    const bool awaited = m_options.resolver && m_options.resolver->busy();
    // start() on a running QTimer begins its interval again. Calls that come faster than every 200
    // ms, as during a playing slider, would then put off the tick for ever, so the timer is
    // touched only when its state has to change.
    if (awaited != m_algebraPoll->isActive()) awaited ? m_algebraPoll->start() : m_algebraPoll->stop();
    const bool ready = m_options.algebraReady && m_options.algebraReady();
    // Without a side panel m_algebraReady stays as it was, so a later call still sees the
    // difference and passes it on.
    if (ready == m_algebraReady || !m_side) return;
    m_algebraReady = ready;
    m_side->setAlgebraReady(ready);
}

void MainWindow::refreshViews(const WorkspaceChange& change) {
    if (!m_side) return;
    // Changed lines may have given the resolver new work, so this is where polling begins.
    if (change.touchesLines()) watchAlgebra();
    if (change.touchesLines() || change.history) m_side->refresh(change);
    if (!change.touchesLines()) return;
    // The options and the panel's labels are renewed before the plane is refreshed, so the frame
    // is asked for with the current colours and hidden lines.
    updateGraphOptions();
    updateGraphPanel();
    // While a slider plays, frames come many times a second: the plane keeps
    // its last frame on screen while the next is drawn.
    m_graphPanel->refresh(!m_side->linesTab()->sliderPlayer()->playing().empty());
}

engine::NumberWriter MainWindow::numberWriter() const {
    // The form is copied into the writer, which therefore depends on neither the window nor a
    // later change of the setting.
    return [form = m_workspace.numberForm()](double v) { return engine::formNumber(v, form); };
}

// Turns what the user did on the plane into edits of the line list. Nothing is redrawn here.
// Coordinates are written through numberWriter(), so the text of a line follows the chosen number
// form.
void MainWindow::graphAction(const graph::WorksheetAction& action) {
    ExpressionList* lines = list();
    if (!lines) return;
    engine::visitKinds(
        action, [&](const graph::AddSeed& a) { lines->addSeed(a.id, a.x, a.y, numberWriter()); },
        [&](const graph::AddPoint& a) { lines->addPoint(a.x, a.y, numberWriter()); },
        [&](const graph::MovePoint& a) {
            // A refused drag ("A is a const…") is said once, not on every move.
            const auto refusal = lines->movePoint(a.name, a.x, a.y, numberWriter());
            // Dragging a fixed point over thirty moves gives the same refusal thirty times but one
            // notice. A move that succeeds stores an empty text below, so the next refusal is
            // shown again.
            if (refusal && *refusal != m_lastRefusal) showNotice(Notice{*refusal, {}, {}});
            m_lastRefusal = refusal.value_or(std::string());
        },
        [&](const graph::SetSource& a) { lines->setText(a.id, a.text); },
        [&](const graph::InsertLine& a) { lines->append(a.text); },
        [&](const graph::DeleteLine& a) {
            // The line may have gone since the plane was drawn; a negative index means there is
            // nothing to remove.
            const int index = lines->indexOf(a.id);
            if (index >= 0) lines->remove(index);
        },
        [](const graph::ClickedEmpty&) {}); // no pictures yet
}

// Rebuilds the words around the plane from the program's current results: labels, the legend,
// sliders and the details of the selected line. Everything is computed anew on each call, so
// nothing old stays behind, and it does nothing until both the panel and the list exist.
void MainWindow::updateGraphPanel() {
    ExpressionList* lines = list();
    const engine::LineProgram* program = m_workspace.program();
    if (!m_graphPanel || !lines) return;
    const engine::Graphables& all = program->graphables();
    const std::set<std::string> hidden = hiddenFromGraph(lines->lines());
    std::vector<QString> labels;
    engine::Graphables visible;
    const auto selected = m_graph->selected();
    for (const engine::Graphable& g : all) {
        if (hidden.count(g.id)) continue;
        visible.push_back(g);
        const LineRecord* line = lines->line(g.id);
        // A point labelled A reads as "A (x, y)" and one without a label as "(x, y)". Other graphs
        // are named by the source of their line, and one whose id has no line gets no label.
        if (const auto* p = g.as<engine::PointGraph>()) {
            labels.push_back(q(g.label.empty() ? std::string() : g.label + " ") + QStringLiteral("(") +
                             q(graph::formatCoord(p->x)) + QStringLiteral(", ") +
                             q(graph::formatCoord(p->y)) + QStringLiteral(")"));
        } else if (line) {
            labels.push_back(q(line->source));
        }
    }
    m_graphPanel->setGraphLabels(labels);
    // The legend names the complex function the plane is coloured with.
    const auto complex = graph::shownComplex(visible, selected);
    const LineRecord* complexLine = complex ? lines->line(*complex) : nullptr;
    m_graphPanel->setComplexLabel(complexLine ? q(complexLine->source) : QString());

    std::vector<QString> sliders;
    // A line counts as a slider when it has a plain value as its result and its source reads as a
    // slider. has() is asked first, so result() is not called for a line the program does not
    // know.
    for (const LineRecord& line : lines->lines())
        if (program->has(line.id) && program->result(line.id).status == engine::LineStatus::Value)
            if (auto slider = graph::sliderOf(line.source)) sliders.push_back(q(slider->name));
    m_graphPanel->setSliders(sliders);

    std::optional<LineInfo> info;
    std::optional<engine::CompiledFunction> explained;
    if (selected)
        for (const engine::Graphable& g : all) {
            // This loop goes over all graphs, not just the visible ones, so a selected line that
            // is hidden still has its details shown.
            if (g.id != *selected) continue;
            const LineRecord* line = lines->line(g.id);
            LineInfo li;
            li.id = g.id;
            li.label = line ? q(line->source) : QString();
            const graph::LineStyle style = line && line->look ? lineStyleOf(*line->look) : graph::LineStyle{};
            const int slot = lines->colourSlot(g.id).value_or(0);
            // If the swatch text cannot be read as a colour, li.colour keeps its default.
            if (auto c = graph::parseColour(graph::swatchColor(style, slot, m_dark)))
                li.colour = QColor(c->r, c->g, c->b);
            const auto* curve = g.as<engine::CurveGraph>();
            // Only a curve in the Y direction counts as explicit. A curve in another direction
            // falls to Other, and then no function reaches the explain sheet.
            li.kind = curve && curve->dir == engine::CurveDir::Y ? LineInfoKind::ExplicitCurve
                      : g.kind() == engine::GraphableKind::Field ? LineInfoKind::Field
                                                                 : LineInfoKind::Other;
            if (li.kind == LineInfoKind::ExplicitCurve) explained = curve->fn;
            info = li;
            break;
        }
    // With nothing selected both values are empty, which takes the details of the last selection
    // away.
    m_graphPanel->setLineInfo(info);
    m_graphPanel->infoPanel()->explainSheet()->setFunction(explained);
}

void MainWindow::useTemplate(const QString& id) {
    const graph::GraphTemplate* t = graph::findGraphTemplate(id.toStdString());
    if (!t || !list() || !m_graphPanel) return;
    // applyTemplate() changes the list and returns the lines to offer back, which offerRestore()
    // holds until the notice's restore button is pressed. An unknown template id has already
    // returned above with the list untouched.
    std::vector<LineRecord> kept = m_workspace.applyTemplate(*t);
    const std::string name = t->name.in(m_workspace.language() == Language::Ko ? "ko" : "en");
    offerRestore(std::move(kept),
                 QString::fromStdString(m_texts.main->fill("templateStarted", {{"name", name}})));
    m_graphPanel->showRange(t->range);
    if (m_side) m_side->setTab(SideTab::Lines);
}

void MainWindow::setFigure(const FigureRecord& figure) { m_workspace.setFigure(figure); }

// Packs the look of the lines into callbacks for the plane. They hold the list's pointer, which is
// one reason the graph panel must be deleted before the workspace. The theme, the hidden lines and
// the number form are fixed at the time of the call, so it has to run again when they change.
void MainWindow::updateGraphOptions() {
    if (!m_graph) return;
    graph::SceneOptions options;
    ExpressionList* list = m_workspace.list();
    options.series = [list](const std::string& id) { return list->colourSlot(id).value_or(0); };
    const bool dark = m_dark;
    options.look = [list, dark](const std::string& id) -> std::optional<graph::Look> {
        const LineRecord* line = list->line(id);
        if (!line || !line->look) return std::nullopt;
        return graph::lookFor(lineStyleOf(*line->look), dark);
    };
    // A snapshot behind a shared pointer: copying the callback copies the pointer, not the set.
    auto hidden = std::make_shared<const std::set<std::string>>(hiddenFromGraph(list->lines()));
    options.hidden = [hidden](const std::string& id) { return hidden->count(id) > 0; };
    options.coord = graph::coordinateFormatter(m_workspace.numberForm());
    applyFigure(m_workspace.figure(), options);
    m_graph->setOptions(std::move(options));
}

void MainWindow::flushState() { m_workspace.flush(); }

// Records the choice and no more; showTool() does the visible switch when the workspace reports
// it.
void MainWindow::chooseTool(Tool tool) { m_workspace.setTool(tool); }

// Shows the body or one of the two other tools, making the tool on its first use. applyTexts() and
// applyTheme() skip a tool that does not exist yet, so a new one needs the current texts, theme
// and settings handed to it here.
void MainWindow::showTool() {
    if (!m_side) return; // shown once the workspace is built
    const bool calc = m_workspace.tool() == Tool::Calc;
    if (calc && !m_calcTool) {
        m_calcTool = new CalculatorTool(m_workspace.calculator(), this);
        m_calcTool->setTexts(m_texts);
        m_calcTool->setDark(m_dark);
        m_calcTool->setNumberForm(m_workspace.numberForm());
        m_calcTool->setKeypadTab(m_workspace.keypadTab());
        connect(m_calcTool, &CalculatorTool::numberFormChosen, this, &MainWindow::setNumberForm);
        connect(m_calcTool, &CalculatorTool::sendToGraph, this, &MainWindow::sendToGraph);
        connect(m_calcTool, &CalculatorTool::notice, this, [this](const QString& text) {
            showNotice(Notice{text.toStdString(), {}, {}});
        });
        connect(m_calcTool, &CalculatorTool::keypadTabChanged, this,
                [this](input::KeypadTab tab) { m_workspace.setKeypadTab(tab); });
        // The cast relies on the window's own layout being the QVBoxLayout made in the
        // constructor.
        static_cast<QBoxLayout*>(layout())->addWidget(m_calcTool, 1);
    }
    const bool geo = m_workspace.tool() == Tool::Geo;
    if (geo && !m_geoTool) {
        m_geoTool = new GeometryTool(m_workspace.geometry(), this);
        m_geoTool->setTexts(m_texts);
        m_geoTool->setDark(m_dark);
        connect(m_geoTool, &GeometryTool::sendToGraph, this, &MainWindow::sendLinesToGraph);
        static_cast<QBoxLayout*>(layout())->addWidget(m_geoTool, 1);
    }
    m_body->setVisible(!calc && !geo);
    if (m_calcTool) m_calcTool->setVisible(calc);
    if (m_geoTool) m_geoTool->setVisible(geo);
    if (calc) m_calcTool->focusField();
    if (geo) m_geoTool->focusBoard();
}

// Adds the lines but stays on the geometry tool; the notice offers the way to the graph. An empty
// list gives neither an edit nor a notice.
void MainWindow::sendLinesToGraph(const QStringList& lines) {
    if (!list() || lines.isEmpty()) return;
    std::vector<std::string> texts;
    for (const QString& line : lines) texts.push_back(line.toStdString());
    list()->insertLines(texts, m_texts.geometry->text("sendToGraph"));
    showNotice(Notice{m_texts.geometry->count("sent", static_cast<long long>(texts.size())),
                      m_texts.geometry->text("openGraph"), kOpenGraphAction});
}

void MainWindow::sendToGraph(const QString& text) {
    if (!list()) return;
    list()->append(text.toStdString());
    showNotice(
        Notice{m_texts.tools->text("sentToGraph"), m_texts.tools->text("openGraph"), kOpenGraphAction});
}

// This setter and those for language, keypad, angle, number system and number form write to the
// workspace and leave the views alone. Every control for a setting thus takes the same path.
void MainWindow::setTheme(Theme theme) { m_workspace.setTheme(theme); }

void MainWindow::setLanguage(Language lang) { m_workspace.setLanguage(lang); }

void MainWindow::setKeypad(bool on) { m_workspace.setKeypad(on); }

void MainWindow::applyKeypad() {
    if (!m_side) return;
    m_side->setKeypadShown(m_workspace.keypad(), m_workspace.keypadTab());
    // Pointer-only entry needs both: the on-screen keypad shown and a setup meant for touch first.
    m_side->linesTab()->setPointerOnly(m_workspace.keypad() && m_options.defaults.touchFirst);
}

void MainWindow::setAngle(engine::AngleUnit unit) { m_workspace.setAngle(unit); }

void MainWindow::setComplex(bool complex) { m_workspace.setComplex(complex); }

void MainWindow::setNumberForm(engine::NumberForm form) { m_workspace.setNumberForm(form); }

void MainWindow::showNotice(const Notice& notice) { m_noticeBar->showNotice(notice); }

void MainWindow::offerRestore(std::vector<LineRecord> kept, const QString& message) {
    m_restoreLines = std::move(kept);
    // Tests the member, because kept was moved from on the line before. A new offer replaces the
    // lines of an older one, so just the latest can be restored.
    m_noticeBar->showRestoreOffer(message, !m_restoreLines.empty());
}

// Makes the dialog on first use with the current texts, values and theme, then returns the same
// one each time. Later changes reach it through the m_settings tests elsewhere.
SettingsDialog* MainWindow::settingsDialog() {
    if (!m_settings) {
        m_settings = new SettingsDialog(this);
        m_settings->setTexts(m_texts);
        m_settings->setValues(m_workspace.record());
        m_settings->setDark(m_dark);
        connect(m_settings, &SettingsDialog::angleChosen, this, &MainWindow::setAngle);
        connect(m_settings, &SettingsDialog::numberSystemChosen, this, &MainWindow::setComplex);
        connect(m_settings, &SettingsDialog::themeChosen, this, &MainWindow::setTheme);
        connect(m_settings, &SettingsDialog::languageChosen, this, &MainWindow::setLanguage);
        connect(m_settings, &SettingsDialog::keypadChosen, this, &MainWindow::setKeypad);
    }
    return m_settings;
}

void MainWindow::openSettings() { settingsDialog()->open(); }

void MainWindow::applyTheme() {
    // Worked out first, since everything below reads m_dark, updateGraphOptions() and
    // updateGraphPanel() included.
    m_dark = isDarkTheme(m_workspace.theme(), m_themeWatcher->systemPrefersDark());
    applyApplicationStyle(m_dark);
    m_topBar->setDark(m_dark);
    if (m_graph) {
        updateGraphOptions(); // custom colours are lightened in the dark theme
        m_graphPanel->setDark(m_dark);
        updateGraphPanel();
    }
    if (m_settings) m_settings->setDark(m_dark);
    if (m_calcTool) m_calcTool->setDark(m_dark);
    if (m_geoTool) m_geoTool->setDark(m_dark);
    if (m_splash)
        m_splash->setColours(tokenQColor(Token::Paper, m_dark), tokenQColor(Token::Ink, m_dark),
                             tokenQColor(Token::Accent, m_dark), tokenQColor(Token::AccentInk, m_dark));
    emit themeChanged(m_dark);
}

void MainWindow::applyTexts() {
    setWindowTitle(q(m_texts.main->text("docTitle")));
    m_topBar->setTexts(m_texts);
    m_noticeBar->setTexts(m_texts);
    if (m_side) m_side->setTexts(m_texts);
    if (m_graphPanel) m_graphPanel->setTexts(*m_texts.main);
    if (m_settings) m_settings->setTexts(m_texts);
    if (m_calcTool) m_calcTool->setTexts(m_texts);
    if (m_geoTool) m_geoTool->setTexts(m_texts);
}

void MainWindow::applyLayout() {
    const WindowLayout layout = layoutFor(width(), height());
    if (m_layout == layout) return;
    // True when the number of columns changed or no layout was known. Only then are the panels
    // taken out and put back; a mere change of width adjusts the sizes further down.
    const bool turned = !m_layout || m_layout->twoColumns != layout.twoColumns;
    m_layout = layout;
    m_topBar->applyLayout(layout);
    // The top bar follows the layout even before the panels exist. The layout is already stored by
    // now, which is why buildWorkspace() resets it.
    if (!m_side) return;
    m_side->setKeypadOnFocusOnly(!layout.twoColumns);
    if (turned) {
        m_bodyLayout->removeWidget(m_side);
        m_bodyLayout->removeWidget(m_graphPanel);
        if (layout.twoColumns) {
            m_bodyLayout->setDirection(QBoxLayout::LeftToRight);
            m_bodyLayout->addWidget(m_side);
            m_bodyLayout->addWidget(m_graphPanel, 1);
        } else {
            m_bodyLayout->setDirection(QBoxLayout::TopToBottom);
            m_bodyLayout->addWidget(m_graphPanel);
            m_bodyLayout->addWidget(m_side, 1);
        }
    }
    // Each branch also lifts the limits the other one set. Otherwise the side panel would keep its
    // column width after a turn to one column, or the plane its fixed height after a turn to two.
    if (layout.twoColumns) {
        m_side->setMinimumWidth(layout.panelWidth);
        m_side->setMaximumWidth(layout.panelWidth);
        m_graphPanel->setMinimumHeight(0);
        m_graphPanel->setMaximumHeight(QWIDGETSIZE_MAX);
    } else {
        m_side->setMinimumWidth(0);
        m_side->setMaximumWidth(QWIDGETSIZE_MAX);
        m_graphPanel->setFixedHeight(layout.stageHeight);
    }
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyLayout();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Written before the base class handles the event, so pending state is stored even if the
    // close goes on to destroy the window.
    flushState();
    QWidget::closeEvent(event);
}

} // namespace app
