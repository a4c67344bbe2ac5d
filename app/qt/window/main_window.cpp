#include "app/qt/window/main_window.h"

#include "app/list/line_look.h"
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
#include "cas/core/symbolic_resolver.h"
#include "engine/display/exact_form.h"
#include "graph/qt/graph_view.h"
#include "graph/scene/scene_options.h"
#include "graph/scene/shown_complex.h"
#include "graph/sliders/slider.h"
#include "graph/style/colour.h"
#include "graph/viewport/viewport.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>
#include <set>

namespace app {

namespace {

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

} // namespace

MainWindow::MainWindow(SettingsStore& store, IdSource& ids, MainWindowOptions options, QWidget* parent)
    : QWidget(parent), m_store(store), m_ids(ids), m_options(options), m_writer(store),
      m_themeWatcher(new ThemeWatcher(this)), m_topBar(new TopBar(this)), m_noticeBar(new NoticeBar(this)),
      m_workspace(new QWidget(this)), m_workspaceLayout(new QBoxLayout(QBoxLayout::LeftToRight, m_workspace)),
      m_flushTimer(new QTimer(this)) {
    setObjectName(QStringLiteral("MainWindow"));
    const auto stored = m_store.get(kStateKey);
    m_state = readStateRecord(stored.value_or(std::string()), m_options.defaults, m_ids);
    const auto storedForm = m_store.get(kNumberFormKey);
    m_form = numberFormFromStored(storedForm ? std::optional<std::string_view>(*storedForm) : std::nullopt);
    // Only the graph tool exists so far; a stored other tool opens the graph
    // and stays stored until the person switches.
    m_tool = Tool::Graph;
    m_texts = textsFor(m_state.lang);

    resize(1280, 820);
    setMinimumSize(360, 560);
    m_workspace->setObjectName(QStringLiteral("Workspace"));
    m_workspace->setAttribute(Qt::WA_StyledBackground);
    m_workspaceLayout->setContentsMargins(0, 0, 0, 0);
    m_workspaceLayout->setSpacing(1); // the workspace's colour shows as the rule between panel and plane
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_topBar);
    column->addWidget(m_noticeBar);
    column->addWidget(m_workspace, 1);

    connect(m_themeWatcher, &ThemeWatcher::systemPrefersDarkChanged, this, [this] { applyTheme(); });
    connect(m_topBar, &TopBar::toolChosen, this, &MainWindow::chooseTool);
    connect(m_topBar, &TopBar::languagePressed, this,
            [this] { setLanguage(m_state.lang == Language::En ? Language::Ko : Language::En); });
    connect(m_topBar, &TopBar::themePressed, this, [this] { setTheme(nextTheme(m_state.theme)); });
    connect(m_topBar, &TopBar::keypadToggled, this, &MainWindow::setKeypad);
    connect(m_topBar, &TopBar::settingsPressed, this, &MainWindow::openSettings);
    connect(m_topBar, &TopBar::sharePressed, this, [this] {
        // No links from the desktop program. Saving the graph as a file
        // belongs to the projects screen, which this window does not have yet.
        showNotice(Notice{m_texts.main->text("shareNeedsWeb"), {}, {}});
    });
    connect(m_noticeBar, &NoticeBar::restoreRequested, this, [this] {
        if (!m_list || m_restoreLines.empty()) return;
        auto kept = std::move(m_restoreLines);
        m_restoreLines.clear();
        m_list->replaceAll(std::move(kept));
    });

    m_shortcuts = new WindowShortcuts(
        this, ShortcutActions{
                  [this] { return m_tool == Tool::Graph && m_list && !(m_settings && m_settings->isOpen()); },
                  [this] { m_list->undo(); },
                  [this] { m_list->redo(); },
                  // No projects yet: Ctrl+S puts everything pending into the store at once.
                  [this] { flushState(); },
              });

    m_flushTimer->setInterval(250);
    connect(m_flushTimer, &QTimer::timeout, this, [this] { m_writer.flushIfDue(); });
    m_flushTimer->start();
    connect(qApp, &QCoreApplication::aboutToQuit, this, &MainWindow::flushState);

    m_topBar->setTheme(m_state.theme);
    m_topBar->setKeypad(m_state.keypad);
    m_topBar->setTool(m_tool);
    applyTheme();
    applyTexts();

    if (m_options.sinceStart) {
        m_splash = new SplashScreen(this, *m_options.sinceStart, m_options.reducedMotion,
                                    q(m_texts.main->text("appName")));
        applyTheme();
        connect(m_splash, &SplashScreen::firstPainted, this, [this] {
            emit firstPainted();
            buildWorkspace();
        });
        connect(m_splash, &SplashScreen::removed, this, [this] {
            m_splash = nullptr;
            buildWorkspace(); // in case the window never painted
        });
    } else {
        buildWorkspace();
    }
}

MainWindow::~MainWindow() {
    flushState();
    // The views hold references to the list and the program: they go first.
    m_answers.reset();
    delete m_side;
    delete m_graphPanel;
    m_side = nullptr;
    m_graph = nullptr;
    m_graphPanel = nullptr;
}

void MainWindow::buildWorkspace() {
    if (m_list) return;
    m_program = std::make_unique<engine::LineProgram>(
        engine::SettingsPatch{m_state.settings.angle, m_state.settings.complex}, m_options.resolver);
    m_list = std::make_unique<ExpressionList>(*m_program, m_ids, m_state.lines);
    m_state.lines = m_list->lines();
    m_list->setTexts(m_texts.main);
    m_list->setOnChanged([this] { linesChanged(); });
    m_list->setOnNotice([this](const Notice& notice) { showNotice(notice); });
    m_list->setOnShowLines([this] {
        if (m_side) m_side->setTab(SideTab::Lines);
    });

    m_side = new SidePanel(*m_list, *m_program, m_state.history, m_workspace);
    m_side->setTexts(m_texts);
    m_side->setStore(&m_store);
    m_side->setCalculation(m_state.settings, m_form);
    connect(m_side, &SidePanel::angleChosen, this, &MainWindow::setAngle);
    connect(m_side, &SidePanel::numberSystemChosen, this, &MainWindow::setComplex);
    connect(m_side, &SidePanel::numberFormChosen, this, &MainWindow::setNumberForm);
    connect(m_side, &SidePanel::historyChanged, this, &MainWindow::saveState);
    connect(m_side, &SidePanel::keypadTabChanged, this, [this](input::KeypadTab tab) {
        m_store.set(kKeypadTabKey, input::keypadTabName(tab)); // failures are ignored
    });
    applyKeypad();

    m_figure = readFigureSettings(m_store.get(kFigureKey).value_or(std::string()));
    m_graphPanel = new GraphPanel(*m_program, m_workspace);
    m_graph = m_graphPanel->view();
    m_graphPanel->setTexts(*m_texts.main);
    m_graphPanel->setDark(m_dark);
    m_graphPanel->setFigure(m_figure);
    m_graphPanel->setLineNumber(
        [this](const std::string& id) { return m_list ? m_list->indexOf(id) + 1 : 0; });
    m_graph->setSourceLookup([this](const std::string& id) -> std::optional<std::string> {
        const LineRecord* line = m_list ? m_list->line(id) : nullptr;
        if (!line) return std::nullopt;
        return line->source;
    });
    m_graph->setActionHandler([this](const graph::WorksheetAction& action) { graphAction(action); });
    connect(m_graphPanel, &GraphPanel::figureChanged, this, &MainWindow::setFigure);
    connect(m_graphPanel, &GraphPanel::addPointRequested, this,
            [this](double x, double y) { m_list->addPoint(x, y, numberWriter()); });
    connect(m_graphPanel, &GraphPanel::insertLineRequested, this,
            [this](const QString& line) { m_list->append(line.toStdString()); });
    connect(m_graph, &graph::GraphView::selectionChanged, this, &MainWindow::updateGraphPanel);
    updateGraphOptions();

    if (m_options.resolver)
        m_answers =
            std::make_unique<cas::Subscription>(m_options.resolver->onAnswer([this] { answersArrived(); }));

    m_layout.reset();
    applyLayout();
    m_side->refresh();
    updateGraphPanel();
    m_graphPanel->refresh();
    m_side->show();
    m_graphPanel->show();
    m_side->setFocus(); // the lines take the keys first, not the top bar's first button
    if (m_splash) m_splash->windowReady();
    emit ready();
}

void MainWindow::linesChanged() {
    m_state.lines = m_list->lines();
    saveState();
    refreshViews();
}

void MainWindow::answersArrived() {
    if (!m_program) return;
    if (m_program->refresh().empty()) return;
    m_list->refreshColourSlots();
    refreshViews();
}

void MainWindow::refreshViews() {
    if (!m_side) return;
    m_side->refresh();
    updateGraphOptions();
    updateGraphPanel();
    // While a slider plays, frames come many times a second: the plane keeps
    // its last frame on screen while the next is drawn.
    m_graphPanel->refresh(!m_side->linesTab()->sliderPlayer()->playing().empty());
}

engine::NumberWriter MainWindow::numberWriter() const {
    return [form = m_form](double v) { return engine::formNumber(v, form); };
}

void MainWindow::graphAction(const graph::WorksheetAction& action) {
    if (!m_list) return;
    std::visit(
        [this](const auto& a) {
            using T = std::decay_t<decltype(a)>;
            if constexpr (std::is_same_v<T, graph::AddSeed>) {
                m_list->addSeed(a.id, a.x, a.y, numberWriter());
            } else if constexpr (std::is_same_v<T, graph::AddPoint>) {
                m_list->addPoint(a.x, a.y, numberWriter());
            } else if constexpr (std::is_same_v<T, graph::MovePoint>) {
                // A refused drag ("A is a const…") is said once, not on every move.
                const auto refusal = m_list->movePoint(a.name, a.x, a.y, numberWriter());
                if (refusal && *refusal != m_lastRefusal) showNotice(Notice{*refusal, {}, {}});
                m_lastRefusal = refusal.value_or(std::string());
            } else if constexpr (std::is_same_v<T, graph::SetSource>) {
                m_list->setText(a.id, a.text);
            } else if constexpr (std::is_same_v<T, graph::InsertLine>) {
                m_list->append(a.text);
            } else if constexpr (std::is_same_v<T, graph::DeleteLine>) {
                const int index = m_list->indexOf(a.id);
                if (index >= 0) m_list->remove(index);
            }
        },
        action);
}

void MainWindow::updateGraphPanel() {
    if (!m_graphPanel || !m_list) return;
    const engine::Graphables& all = m_program->graphables();
    const std::set<std::string> hidden = hiddenFromGraph(m_list->lines());
    std::vector<QString> labels;
    engine::Graphables visible;
    const auto selected = m_graph->selected();
    for (const engine::Graphable& g : all) {
        if (hidden.count(g.id)) continue;
        visible.push_back(g);
        const LineRecord* line = m_list->line(g.id);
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
    const LineRecord* complexLine = complex ? m_list->line(*complex) : nullptr;
    m_graphPanel->setComplexLabel(complexLine ? q(complexLine->source) : QString());

    std::vector<QString> sliders;
    for (const LineRecord& line : m_list->lines())
        if (m_program->has(line.id) && m_program->result(line.id).status == engine::LineStatus::Value)
            if (auto slider = graph::sliderOf(line.source)) sliders.push_back(q(slider->name));
    m_graphPanel->setSliders(sliders);

    std::optional<LineInfo> info;
    if (selected)
        for (const engine::Graphable& g : all) {
            if (g.id != *selected) continue;
            const LineRecord* line = m_list->line(g.id);
            LineInfo li;
            li.id = g.id;
            li.label = line ? q(line->source) : QString();
            const graph::LineStyle style = line && line->look ? lineStyleOf(*line->look) : graph::LineStyle{};
            const int slot = m_list->colourSlot(g.id).value_or(0);
            if (auto c = graph::parseColour(graph::swatchColor(style, slot, m_dark)))
                li.colour = QColor(c->r, c->g, c->b);
            const auto* curve = g.as<engine::CurveGraph>();
            li.kind = curve && curve->dir == engine::CurveDir::Y ? LineInfoKind::ExplicitCurve
                      : g.kind() == engine::GraphableKind::Field ? LineInfoKind::Field
                                                                 : LineInfoKind::Other;
            info = li;
            break;
        }
    m_graphPanel->setLineInfo(info);
}

void MainWindow::setFigure(const FigureRecord& figure) {
    const std::string before = writeFigureSettings(m_figure);
    m_figure = figure;
    const std::string after = writeFigureSettings(m_figure);
    if (after != before) m_store.set(kFigureKey, after); // failures are ignored
    updateGraphOptions();
    if (m_graphPanel) m_graphPanel->setFigure(m_figure);
}

void MainWindow::updateGraphOptions() {
    if (!m_graph) return;
    graph::SceneOptions options;
    ExpressionList* list = m_list.get();
    options.series = [list](const std::string& id) { return list->colourSlot(id).value_or(0); };
    const bool dark = m_dark;
    options.look = [list, dark](const std::string& id) -> std::optional<graph::Look> {
        const LineRecord* line = list->line(id);
        if (!line || !line->look) return std::nullopt;
        return graph::lookFor(lineStyleOf(*line->look), dark);
    };
    auto hidden = std::make_shared<const std::set<std::string>>(hiddenFromGraph(list->lines()));
    options.hidden = [hidden](const std::string& id) { return hidden->count(id) > 0; };
    options.coord = graph::coordinateFormatter(m_form);
    applyFigure(m_figure, options);
    m_graph->setOptions(std::move(options));
}

void MainWindow::saveState() {
    m_writer.schedule(kStateKey, writeStateRecord(m_state));
}

void MainWindow::flushState() {
    m_writer.flush();
}

void MainWindow::chooseTool(Tool tool) {
    m_tool = tool;
    m_writer.schedule(kToolKey, std::string(toolText(tool)));
    m_topBar->setTool(tool);
}

void MainWindow::setTheme(Theme theme) {
    m_state.theme = theme;
    saveState();
    m_topBar->setTheme(theme);
    if (m_settings) m_settings->setValues(m_state);
    applyTheme();
}

void MainWindow::setLanguage(Language lang) {
    if (m_state.lang == lang) return;
    m_state.lang = lang;
    saveState();
    m_texts = textsFor(lang);
    applyTexts();
    if (m_settings) m_settings->setValues(m_state);
}

void MainWindow::setKeypad(bool on) {
    m_state.keypad = on;
    saveState();
    m_topBar->setKeypad(on);
    if (m_settings) m_settings->setValues(m_state);
    applyKeypad();
}

void MainWindow::applyKeypad() {
    if (!m_side) return;
    const auto stored = m_store.get(kKeypadTabKey);
    m_side->setKeypadShown(m_state.keypad, input::keypadTabFromStored(stored.value_or(std::string())));
    m_side->linesTab()->setPointerOnly(m_state.keypad && m_options.defaults.touchFirst);
}

void MainWindow::setAngle(engine::AngleUnit unit) {
    if (m_state.settings.angle == unit) return;
    m_state.settings.angle = unit;
    saveState();
    if (m_program) {
        m_program->updateSettings({unit, std::nullopt});
        m_list->refreshColourSlots();
        m_side->setCalculation(m_state.settings, m_form);
        refreshViews();
    }
    if (m_settings) m_settings->setValues(m_state);
}

void MainWindow::setComplex(bool complex) {
    if (m_state.settings.complex == complex) return;
    m_state.settings.complex = complex;
    saveState();
    if (m_program) {
        m_program->updateSettings({std::nullopt, complex});
        m_list->refreshColourSlots();
        m_side->setCalculation(m_state.settings, m_form);
        refreshViews();
    }
    if (m_settings) m_settings->setValues(m_state);
}

void MainWindow::setNumberForm(engine::NumberForm form) {
    if (m_form == form) return;
    m_form = form;
    m_store.set(kNumberFormKey, numberFormToStored(form)); // failures are ignored
    if (m_side) {
        m_side->setCalculation(m_state.settings, m_form);
        refreshViews();
    }
}

void MainWindow::showNotice(const Notice& notice) {
    m_noticeBar->showNotice(notice);
}

void MainWindow::offerRestore(std::vector<LineRecord> kept, const QString& message) {
    m_restoreLines = std::move(kept);
    m_noticeBar->showRestoreOffer(message, !m_restoreLines.empty());
}

SettingsDialog* MainWindow::settingsDialog() {
    if (!m_settings) {
        m_settings = new SettingsDialog(this);
        m_settings->setTexts(m_texts);
        m_settings->setValues(m_state);
        m_settings->setDark(m_dark);
        connect(m_settings, &SettingsDialog::angleChosen, this, &MainWindow::setAngle);
        connect(m_settings, &SettingsDialog::numberSystemChosen, this, &MainWindow::setComplex);
        connect(m_settings, &SettingsDialog::themeChosen, this, &MainWindow::setTheme);
        connect(m_settings, &SettingsDialog::languageChosen, this, &MainWindow::setLanguage);
        connect(m_settings, &SettingsDialog::keypadChosen, this, &MainWindow::setKeypad);
    }
    return m_settings;
}

void MainWindow::openSettings() {
    settingsDialog()->open();
}

void MainWindow::applyTheme() {
    m_dark = isDarkTheme(m_state.theme, m_themeWatcher->systemPrefersDark());
    applyApplicationStyle(m_dark);
    m_topBar->setDark(m_dark);
    if (m_graph) {
        updateGraphOptions(); // custom colours are lightened in the dark theme
        m_graphPanel->setDark(m_dark);
        updateGraphPanel();
    }
    if (m_settings) m_settings->setDark(m_dark);
    if (m_splash)
        m_splash->setColours(tokenQColor(Token::Paper, m_dark), tokenQColor(Token::Ink, m_dark),
                             tokenQColor(Token::Accent, m_dark), tokenQColor(Token::AccentInk, m_dark));
    emit themeChanged(m_dark);
}

void MainWindow::applyTexts() {
    setWindowTitle(q(m_texts.main->text("docTitle")));
    m_topBar->setTexts(m_texts);
    m_noticeBar->setTexts(m_texts);
    if (m_list) m_list->setTexts(m_texts.main);
    if (m_side) m_side->setTexts(m_texts);
    if (m_graphPanel) m_graphPanel->setTexts(*m_texts.main);
    if (m_settings) m_settings->setTexts(m_texts);
}

void MainWindow::applyLayout() {
    const WindowLayout layout = layoutFor(width(), height());
    if (m_layout == layout) return;
    const bool turned = !m_layout || m_layout->twoColumns != layout.twoColumns;
    m_layout = layout;
    m_topBar->applyLayout(layout);
    if (!m_side) return;
    if (turned) {
        m_workspaceLayout->removeWidget(m_side);
        m_workspaceLayout->removeWidget(m_graphPanel);
        if (layout.twoColumns) {
            m_workspaceLayout->setDirection(QBoxLayout::LeftToRight);
            m_workspaceLayout->addWidget(m_side);
            m_workspaceLayout->addWidget(m_graphPanel, 1);
        } else {
            m_workspaceLayout->setDirection(QBoxLayout::TopToBottom);
            m_workspaceLayout->addWidget(m_graphPanel);
            m_workspaceLayout->addWidget(m_side, 1);
        }
    }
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
    flushState();
    QWidget::closeEvent(event);
}

} // namespace app
