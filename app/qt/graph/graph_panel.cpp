/*
 * Lays the tools, cards and menus of the graph over a view that fills the whole panel. What the
 * user does on an overlay is passed to the view, and the view's signals come back through small
 * update methods that read its present state and have placeOverlays arrange the overlays again.
 * The figure record is shared: edits from the options menu, the settings dialog and the guide
 * buttons go through changeFigure, which spreads them with setFigure before it emits
 * figureChanged. An exam figure takes its own branch in many of these methods, with guide buttons
 * in place of the info card, readout and tip.
 */
#include "app/qt/graph/graph_panel.h"

#include "app/qt/graph/crossing_buttons.h"
#include "app/qt/graph/empty_graph_card.h"
#include "app/qt/graph/explain_sheet.h"
#include "app/qt/graph/export_menu.h"
#include "app/qt/graph/figure_export.h"
#include "app/qt/graph/graph_options_menu.h"
#include "app/qt/graph/graph_settings_dialog.h"
#include "app/qt/graph/guide_buttons.h"
#include "app/qt/graph/panel_look.h"
#include "app/qt/graph/plane_focus.h"
#include "app/qt/graph/template_menu.h"
#include "app/qt/graph/tool_bar.h"
#include "app/qt/graph/zoom_bar.h"
#include "app/qt/window/app_palette.h"
#include "graph/interaction/point_snap.h"
#include "graph/qt/graph_view.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace app {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

constexpr int kMargin = 12;
// Height kept free below the info card for the readout.
constexpr int kReadoutRoom = 30;

} // namespace

// The overlays are the panel's children and not the view's, so they are stacked over it with raise
// and have to be placed by hand. The exporter gets a function for the dark state, so it reads
// m_dark when a figure is drawn and not as it was at construction.
GraphPanel::GraphPanel(const engine::LineProgram& program, QWidget* parent)
    : QWidget(parent), m_view(new graph::GraphView(program, graph::FrameResources::forWindow(), this)),
      m_tools(new ToolBar(this)), m_zoom(new ZoomBar(this)), m_optionsFrame(new QFrame(this)),
      m_optionsButton(new QToolButton(m_optionsFrame)), m_options(new GraphOptionsMenu(this)),
      m_info(new InfoPanel(this)), m_empty(new EmptyGraphCard(this)), m_readout(new QLabel(this)),
      m_tip(new QLabel(this)), m_crossings(new CrossingButtons(this)), m_guides(new GuideButtons(this)),
      m_settings(new GraphSettingsDialog(this)), m_export(new ExportMenu(m_optionsFrame)),
      m_templates(new TemplateMenu(m_optionsFrame)), m_exporter(new FigureExport(
                                                         m_view, [this] { return m_dark; }, this)),
      m_settle(new QTimer(this)), m_ring(new PlaneFocusRing(m_view, this)) {
    installPlaneAccessibility();
    m_optionsFrame->setObjectName(QStringLiteral("ZoomBar"));
    m_optionsFrame->setAttribute(Qt::WA_StyledBackground);
    auto* optionsRow = new QHBoxLayout(m_optionsFrame);
    optionsRow->setContentsMargins(3, 3, 3, 3);
    optionsRow->addWidget(m_templates);
    optionsRow->addWidget(m_export);
    optionsRow->addWidget(m_optionsButton);
    m_optionsButton->setAutoRaise(true);
    m_optionsButton->setCheckable(true);
    m_optionsButton->setIconSize(QSize(18, 18));
    m_options->hide();
    m_readout->setObjectName(QStringLiteral("Readout"));
    // The readout lies over the plane; presses and moves have to pass through it to the view.
    m_readout->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_readout->hide();
    m_tip->setObjectName(QStringLiteral("InterestTip"));
    m_tip->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_tip->hide();
    m_empty->hide();
    // Each start sets the timer back, so during a drag it fires once, 80 ms after the last change
    // of the view.
    m_settle->setSingleShot(true);
    m_settle->setInterval(80);

    m_view->installEventFilter(this);
    m_view->setFocusPolicy(Qt::StrongFocus);

    connect(m_tools, &ToolBar::toolChosen, this, [this](graph::GraphTool tool) { m_view->setTool(tool); });
    connect(m_tools, &ToolBar::finishPen, this, [this] {
        m_view->finishPen();
        updatePen();
    });
    // The two factors undo each other: 1.25 times 0.8 is 1, so one step in and one step out end at
    // the same scale.
    connect(m_zoom, &ZoomBar::zoomIn, this, [this] { m_view->zoomBy(1.25); });
    connect(m_zoom, &ZoomBar::zoomOut, this, [this] { m_view->zoomBy(0.8); });
    connect(m_zoom, &ZoomBar::reset, this, [this] { m_view->resetView(); });
    connect(m_zoom, &ZoomBar::boxToggled, this, [this](bool armed) { m_view->setBoxZoomArmed(armed); });
    connect(m_zoom, &ZoomBar::fit, this, [this] { m_view->fitToGraph(); });
    connect(m_optionsButton, &QToolButton::clicked, this, &GraphPanel::toggleOptions);
    connect(m_options, &GraphOptionsMenu::figureChanged, this, &GraphPanel::changeFigure);
    connectFigureMenus();
    connect(m_options, &GraphOptionsMenu::settingsRequested, this, &GraphPanel::openSettings);
    connect(m_options, &GraphOptionsMenu::closeRequested, this, [this] {
        // toggleOptions flips the state, so a close request for a closed menu would open it.
        if (m_options->isVisible()) toggleOptions();
    });
    connect(m_settings, &GraphSettingsDialog::figureChanged, this, &GraphPanel::changeFigure);
    connect(m_settings, &GraphSettingsDialog::rangeChosen, this, [this](const graph::Range& range) {
        m_view->setViewport(graph::fitRange(m_view->viewport(), range, 1));
        // The dialog is given the range read back from the view, not the one that was asked for.
        m_settings->setVisibleRange(graph::visibleRange(m_view->viewport()));
    });
    connect(m_guides, &GuideButtons::figureChanged, this, &GraphPanel::changeFigure);
    connect(m_guides, &GuideButtons::guideSelected, this, [this] {
        // A guide and a line are never selected together.
        m_view->setSelected(std::nullopt);
        m_info->setLine(std::nullopt);
        updateVisibility();
    });
    connect(m_guides, &GuideButtons::editingDone, this, [this] { m_view->setFocus(Qt::OtherFocusReason); });
    connect(m_crossings, &CrossingButtons::markRequested, this, &GraphPanel::addPointRequested);
    connect(m_info, &InfoPanel::markRequested, this, &GraphPanel::addPointRequested);
    connect(m_info, &InfoPanel::pinRequested, this, [this](std::optional<std::size_t> index) {
        m_view->setPinned(index);
        // The pin lives in the view; the list and the tip are both refreshed from there.
        updateInterest();
        updateHover();
    });
    connect(m_info, &InfoPanel::sliderChosen, this, &GraphPanel::animatedSliderChosen);
    connect(m_info, &InfoPanel::collapsedChanged, this, &GraphPanel::placeOverlays);
    connect(m_info->explainSheet(), &ExplainSheet::layoutChanged, this, &GraphPanel::placeOverlays);
    connect(m_empty, &EmptyGraphCard::exampleChosen, this, &GraphPanel::insertLineRequested);

    connect(m_view, &graph::GraphView::viewportChanged, this, [this] {
        updateCrossings();
        // Keeps the numbers in an open dialog in step while the plane is moved or zoomed.
        if (m_settings->isOpen()) m_settings->setVisibleRange(graph::visibleRange(m_view->viewport()));
        if (isExam()) {
            // Labels move with the view; the buttons come back where they belong once it rests.
            for (auto* b : m_guides->buttons()) b->hide();
            m_guides->menu()->hide();
            m_settle->start();
        }
    });
    connect(m_settle, &QTimer::timeout, this, &GraphPanel::updateGuides);
    connect(m_view, &graph::GraphView::toolChanged, this, [this] {
        // The buttons follow the view's tool, so a change made elsewhere, such as setFigure going
        // back to Select, shows on them too.
        m_tools->setTool(m_view->tool());
        updatePen();
        placeOverlays();
    });
    connect(m_view, &graph::GraphView::boxZoomChanged, m_zoom, &ZoomBar::setBoxArmed);
    connect(m_view, &graph::GraphView::interestChanged, this, [this] {
        updateInterest();
        updateCrossings();
        if (isExam()) updateGuides(); // the view has settled on a new scene
        m_zoom->setFitEnabled(m_view->canFit());
    });
    connect(m_view, &graph::GraphView::hoverChanged, this, [this] {
        updateHover();
        updatePen();
    });
    connect(m_view, &graph::GraphView::selectionChanged, this, [this] {
        // Just a real selection drops the guide. The guideSelected handler clears the line, and
        // without this test a change to no selection could drop the guide that was just picked.
        if (m_view->selected()) m_guides->select(std::nullopt);
        updateInterest();
        updateHover();
    });

    // Comes at the end because it hands colours to the overlays and builds the options icon, so
    // they must exist already.
    setDark(false);
    m_zoom->setFitEnabled(m_view->canFit());
    updateVisibility();
}

QString GraphPanel::animatedSlider() const { return m_info->animatedSlider(); }

bool GraphPanel::isExam() const { return m_figure.style == FigureStyleChoice::Exam; }

void GraphPanel::setTexts(const Catalogue& texts) {
    // The address is kept for the tip, the notices and the accessible names, so the catalogue must
    // live as long as the panel uses it.
    m_texts = &texts;
    m_tools->setTexts(texts);
    m_zoom->setTexts(texts);
    m_options->setTexts(texts);
    m_settings->setTexts(texts);
    m_info->setTexts(texts, m_lineNumber);
    m_empty->setTexts(texts);
    m_crossings->setTexts(texts);
    m_guides->setTexts(texts);
    m_export->setTexts(texts);
    // The language is told by identity, not by content: the Korean main catalogue itself gives Ko,
    // and another object, even an equal copy, gives En.
    m_templates->setTexts(texts, &texts == &catalogue(CatalogueId::Main, Language::Ko) ? Language::Ko
                                                                                       : Language::En);
    m_optionsButton->setAccessibleName(q(texts.text("graphOptions")));
    m_optionsButton->setToolTip(m_optionsButton->accessibleName());
    updateAccessibleTexts();
    updateCrossings();
    updateHover();
    placeOverlays();
}

void GraphPanel::setDark(bool dark) {
    m_dark = dark;
    setStyleSheet(panelStyleSheet(dark));
    m_view->setDark(dark);
    m_ring->setColour(tokenQColor(Token::Focus, dark));
    m_tools->setDark(dark);
    m_zoom->setDark(dark);
    m_options->setDark(dark);
    m_settings->setDark(dark);
    m_info->setDark(dark);
    m_optionsButton->setIcon(panelIcon(PanelIcon::Options, tokenQColor(Token::Ink2, dark)));
}

// Spreads a record to the overlays without emitting figureChanged itself, so it also serves
// records that come from outside. The guide buttons are refreshed near the end, after the tool and
// the dialog have been brought in line with the style.
void GraphPanel::setFigure(const FigureRecord& figure) {
    m_figure = figure;
    m_options->setFigure(figure);
    m_settings->setFigure(figure);
    m_guides->setFigure(figure);
    m_tools->setExam(isExam());
    if (isExam()) {
        // Exam figures work with the Select tool alone, and their settings dialog is closed, as
        // openSettings would refuse to open it.
        if (m_view->tool() != graph::GraphTool::Select) m_view->setTool(graph::GraphTool::Select);
        if (m_settings->isOpen()) m_settings->close();
        m_settle->start(); // in case the window gives the view its new options after this
    } else {
        m_guides->select(std::nullopt);
    }
    updateGuides();
    updateVisibility();
}

void GraphPanel::setLineNumber(LineNumberLookup lineNumber) {
    m_lineNumber = std::move(lineNumber);
    // The info card takes the lookup together with the texts, so a new lookup means sending both
    // again. Before the first setTexts it just waits in m_lineNumber.
    if (m_texts) m_info->setTexts(*m_texts, m_lineNumber);
}

void GraphPanel::setLineInfo(std::optional<LineInfo> info) {
    m_info->setLine(std::move(info));
    updateInterest();
    // The card may have gained or lost its content, which decides whether it shows at all.
    updateVisibility();
}

void GraphPanel::setComplexLabel(const QString& label) {
    m_info->setComplexLabel(label);
    updateVisibility();
}

void GraphPanel::setSliders(const std::vector<QString>& names) {
    m_info->setSliders(names);
    updateVisibility();
}

void GraphPanel::setGraphLabels(const std::vector<QString>& labels) {
    m_labels = labels;
    updateAccessibleTexts();
    updateVisibility();
}

void GraphPanel::refresh(bool animated) {
    // The view goes first, since the updates below read their points, crossings and labels from
    // it. The signal goes out when the overlays have caught up.
    if (animated) m_view->refreshAnimated();
    else m_view->refresh();
    m_zoom->setFitEnabled(m_view->canFit());
    updateInterest();
    updateCrossings();
    updateGuides();
    updateHover();
    emit refreshed();
}

void GraphPanel::changeFigure(const FigureRecord& figure) {
    // An unchanged record ends here, so a listener that sends the same figure back cannot start a
    // loop.
    if (figure == m_figure) return;
    setFigure(figure);
    emit figureChanged(figure);
}

void GraphPanel::toggleOptions() {
    const bool open = !m_options->isVisible();
    // Set before placeOverlays, which skips a hidden menu and would leave it at its old place.
    // Keyboard focus moves into the menu on opening and back to its button on closing.
    m_options->setVisible(open);
    m_optionsButton->setChecked(open);
    placeOverlays();
    if (open) {
        m_options->raise();
        m_options->setFocus(Qt::PopupFocusReason);
    } else {
        m_optionsButton->setFocus(Qt::OtherFocusReason);
    }
}

void GraphPanel::openSettings() {
    if (isExam()) return;
    // The menu is closed first, so the dialog does not open with the menu beside it.
    if (m_options->isVisible()) toggleOptions();
    m_settings->setFigure(m_figure);
    m_settings->open();
    m_settings->setVisibleRange(graph::visibleRange(m_view->viewport()));
}

void GraphPanel::updateHover() {
    const auto world = m_view->hoverWorld();
    const bool screen = !isExam();
    // The readout needs both a screen figure and a pointer position; without a position it keeps
    // its old text but is hidden.
    m_readout->setVisible(screen && world.has_value());
    if (world) {
        m_readout->setText(q(graph::readoutText(*world)));
        m_readout->adjustSize();
    }
    // The tip follows the hovered point of interest, else stays on the pinned one.
    const auto& points = m_view->pointsOfInterest();
    std::optional<std::size_t> shown = m_view->hoveredInterest();
    if (!shown) shown = m_view->pinned();
    // The index is checked against the present list, so one that lies past its end hides the tip
    // instead of reading beyond it.
    if (!screen || !shown || *shown >= points.size() || !m_texts) {
        m_tip->hide();
    } else {
        const graph::PointOfInterest& point = points[*shown];
        m_tip->setText(interestKindLabel(*m_texts, point, m_lineNumber) + QLatin1Char('\n') +
                       q(graph::readoutText({point.x, point.y})));
        m_tip->adjustSize();
        const graph::Viewport& vp = m_view->viewport();
        const int px = static_cast<int>(std::lround(graph::toScreenX(vp, point.x)));
        const int py = static_cast<int>(std::lround(graph::toScreenY(vp, point.y)));
        // The tip prefers the upper right of the point and flips on each axis by itself. In a
        // panel 600 wide, a tip of 100 by 40 for a point at (550, 30) would start at 562 and pass
        // 596, so x becomes 438; y would be -22, so it becomes 42. The final clamp keeps it at
        // least 4 from the left and top edges.
        int x = px + 12, y = py - 12 - m_tip->height();
        if (x + m_tip->width() > width() - 4) x = px - 12 - m_tip->width();
        if (y < 4) y = py + 12;
        m_tip->move(std::max(4, x), std::max(4, y));
        m_tip->show();
        m_tip->raise();
    }
    placeOverlays();
}

void GraphPanel::updateInterest() {
    m_info->setInterest(m_view->pointsOfInterest(), m_view->pinned());
    placeOverlays();
}

void GraphPanel::updateCrossings() { m_crossings->update(m_view->crossings(), m_view->viewport(), true); }

void GraphPanel::updateGuides() {
    // The labels come from the scene the view holds at this moment, so this has to run after the
    // view has rebuilt it. Outside exam figures an empty list clears the buttons.
    if (isExam()) m_guides->setLabels(m_view->scene().labels, true);
    else m_guides->setLabels({}, false);
}

void GraphPanel::updatePen() {
    // Finishing is offered from two anchors on; with one, or with another tool, the button stays
    // off.
    m_tools->setCanFinish(m_view->tool() == graph::GraphTool::Pen && m_view->penAnchorCount() >= 2);
    placeOverlays();
}

void GraphPanel::updateVisibility() {
    const bool exam = isExam();
    m_info->setVisible(!exam && m_info->hasContent());
    // The empty card goes by the graph labels, so it shows until setGraphLabels brings at least
    // one.
    m_empty->setVisible(m_labels.empty());
    if (exam) {
        m_readout->hide();
        m_tip->hide();
    }
    // Last, because placeOverlays passes over the info card and the empty card while they are
    // hidden.
    placeOverlays();
}

void GraphPanel::updateAccessibleTexts() {
    // Labels may arrive before the texts; setTexts calls this again, so nothing is lost.
    if (!m_texts) return;
    QString name;
    if (m_labels.empty()) {
        name = q(m_texts->text("graphEmptyLabel"));
    } else {
        QStringList parts;
        // Labels "y = x" and "y = 2x" are read as "y = x; y = 2x" inside the translated sentence.
        for (const QString& label : m_labels) parts << label;
        name = q(m_texts->fill("graphOf", {{"labels", parts.join(QStringLiteral("; ")).toStdString()}}));
    }
    m_view->setAccessibleTexts(name, q(m_texts->text("graphHelp")));
}

void GraphPanel::placeOverlays() {
    // Sizes are settled before positions, as the right-hand overlays are placed by their own width
    // and the lower ones by the height of those above. With a panel 600 wide and an options frame
    // of 80 by 30, the frame sits at (508, 12), and a zoom bar 36 wide goes below it at (552, 50).
    const int w = width(), h = height();
    m_tools->adjustSize();
    m_tools->move(kMargin, kMargin);
    m_optionsFrame->adjustSize();
    m_optionsFrame->move(w - kMargin - m_optionsFrame->width(), kMargin);
    m_zoom->adjustSize();
    m_zoom->move(w - kMargin - m_zoom->width(), kMargin + m_optionsFrame->height() + 8);
    if (m_options->isVisible()) {
        m_options->adjustSize();
        m_options->move(std::max(kMargin, w - kMargin - m_optionsFrame->width() - 8 - m_options->width()),
                        kMargin);
        m_options->raise();
    }
    m_readout->move(kMargin, h - kMargin - m_readout->height());
    if (m_info->isVisible()) {
        // Bottom-left above the readout, which keeps its place whether shown or not.
        const int bottom = h - kMargin - kReadoutRoom;
        const int top = m_tools->y() + m_tools->height() + 8;
        // With a height of 400 and a tool bar 40 high, top is 60 and bottom 358, so the card may
        // take 298. At a height of 150 bottom is 108 and just 48 would be left; the floor of 100
        // applies, and the card starts at top and may reach down over the readout.
        m_info->setAvailableHeight(std::max(100, bottom - top));
        m_info->adjustSize();
        m_info->move(kMargin, std::max(top, bottom - m_info->height()));
        // A card taller than its room would cover the readout: the readout
        // moves beside it instead.
        if (m_info->geometry().bottom() >= m_readout->y())
            m_readout->move(m_info->geometry().right() + 8, m_readout->y());
    }
    if (m_empty->isVisible()) {
        m_empty->adjustSize();
        m_empty->move((w - m_empty->width()) / 2, std::max(kMargin, (h - m_empty->height()) / 2));
    }
    // Each raise puts a widget above those before it, so the order of the list is the stacking
    // order: the empty card lowest, the options menu highest. The tip and an open settings dialog
    // are raised after it and lie above them.
    for (QWidget* over : {static_cast<QWidget*>(m_empty), static_cast<QWidget*>(m_tools),
                          static_cast<QWidget*>(m_zoom), m_optionsFrame, static_cast<QWidget*>(m_info),
                          static_cast<QWidget*>(m_readout), static_cast<QWidget*>(m_options)})
        over->raise();
    if (m_tip->isVisible()) m_tip->raise();
    if (m_settings->isOpen()) m_settings->raise();
}

void GraphPanel::connectFigureMenus() {
    connect(m_export, &ExportMenu::exportChosen, m_exporter, &FigureExport::exportAs);
    connect(m_export, &ExportMenu::copyChosen, m_exporter, &FigureExport::copy);
    // The plane's own shortcut: Ctrl+C belongs to the lines and fields.
    auto* copyKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), m_view);
    // The keys work while the view itself has the focus, not while a child or another widget of
    // the window has it.
    copyKey->setContext(Qt::WidgetShortcut);
    connect(copyKey, &QShortcut::activated, m_exporter, &FigureExport::copy);
    connect(m_templates, &TemplateMenu::templateChosen, this, &GraphPanel::templateChosen);
    // The button is disabled once the busy state begins, which a quick export never reaches; until
    // then the exporter itself drops a second request.
    connect(m_exporter, &FigureExport::busyChanged, this, [this](bool busy) { m_export->setEnabled(!busy); });
    auto notice = [this](const char* key) {
        // Without texts there is nothing to show, so the notice is left out.
        if (m_texts) emit noticeRequested(q(m_texts->text(key)));
    };
    connect(m_exporter, &FigureExport::drawingFailed, this, [notice] { notice("figureNotDrawn"); });
    connect(m_exporter, &FigureExport::saved, this, [notice](SaveResult result) {
        // Saving speaks up just for a failure, while copying gives a notice for every result, as
        // no dialog tells the user that it worked.
        if (result == SaveResult::Failed) notice("figureNotSaved");
    });
    connect(m_exporter, &FigureExport::copied, this, [notice](CopyResult result) {
        notice(result == CopyResult::Vector  ? "figureCopied"
               : result == CopyResult::Image ? "figureCopiedAsImage"
                                             : "figureCopyFailed");
    });
}

void GraphPanel::showRange(const graph::Range& range) {
    // A newer range replaces one still waiting. It is applied at once if the panel is visible and
    // has a size, else by the first showEvent or resizeEvent that finds both.
    m_pendingRange = range;
    applyPendingRange();
}

void GraphPanel::applyPendingRange() {
    if (!m_pendingRange || !isVisible() || width() <= 0 || height() <= 0) return;
    // The view's own size may not have arrived yet while the panel is hidden.
    graph::Viewport view = m_view->viewport();
    view.width = width();
    view.height = height();
    m_view->setViewport(graph::fitRange(view, *m_pendingRange, 0.92));
    // Applied once and then forgotten; otherwise each later resize would throw away the user's own
    // panning and zooming.
    m_pendingRange.reset();
}

void GraphPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    applyPendingRange();
}

void GraphPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The view gets its new size first, because the pending range and the crossings below work
    // from its viewport.
    m_view->setGeometry(rect());
    applyPendingRange();
    updateCrossings();
    if (isExam()) m_settle->start();
    placeOverlays();
}

// The filter sees the view's events before the view does. Returning true keeps an event from it,
// which happens just for the keys a selected guide uses; presses, releases and other keys still
// reach the view.
bool GraphPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_view) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // A press on the plane closes the menu and leaves a selected guide.
        if (m_options->isVisible()) toggleOptions();
        m_guides->select(std::nullopt);
        break;
    // Runs ahead of the view's own handling, so the anchor count read here is the one left by
    // earlier events.
    case QEvent::MouseButtonRelease: updatePen(); break;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (m_guides->selected()) {
            // The guide has its turn before the selected line.
            if (key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace) {
                m_guides->hideSelected();
                // Swallowed, so the same key does not act on the view as well.
                return true;
            }
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                m_guides->startEditing();
                return true;
            }
            // No return here: the same Escape also closes an open options menu below and then goes
            // on to the view.
            if (key->key() == Qt::Key_Escape) m_guides->select(std::nullopt);
        }
        if (key->key() == Qt::Key_Escape && m_options->isVisible()) toggleOptions();
        break;
    }
    case QEvent::KeyRelease: updatePen(); break;
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace app
