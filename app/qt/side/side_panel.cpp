// SidePanel: owns the three tabs and routes between them (a name to its
// line, a history entry to a new line); the window hears only the signals.
#include "app/qt/side/side_panel.h"

#include "app/qt/side/history_tab.h"
#include "app/qt/side/lines_tab.h"
#include "app/qt/side/lines_toolbar.h"
#include "app/qt/side/names_tab.h"
#include "input/qt/keypad_widget.h"

#include <QApplication>

#include <QStackedWidget>
#include <QVBoxLayout>

namespace app {

namespace {

// The lookup keeps a reference to the catalogue, which must live as long as the keypad uses it. An
// empty `sub` asks for the key's own text.
input::KeypadWidget::TextLookup keypadTexts(const Catalogue& main) {
    return [&main](const std::string& key, const std::string& sub) {
        return sub.empty() ? main.text(key) : main.sub(key, sub);
    };
}

} // namespace

SidePanel::SidePanel(ExpressionList& list, engine::LineProgram& program, std::vector<HistoryEntry>& history,
                     QWidget* parent)
    : QWidget(parent), m_list(list), m_program(program), m_history(history) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_tabs = new SideTabBar(this);
    column->addWidget(m_tabs);
    m_stack = new QStackedWidget(this);
    m_lines = new LinesTab(list, program, history, m_stack);
    m_names = new NamesTab(program, m_stack);
    m_historyTab = new HistoryTab(history, m_stack);
    // The pages go in in the order of the SideTab values, because showTab uses the enum's number
    // as the page index. A new tab has to take the same place in both.
    m_stack->addWidget(m_lines);
    m_stack->addWidget(m_names);
    m_stack->addWidget(m_historyTab);
    column->addWidget(m_stack, 1);

    // A choice by the person is announced; showTab then calls setCurrent, which sends no signal,
    // so this does not loop.
    connect(m_tabs, &SideTabBar::tabChosen, this, [this](SideTab tab) { showTab(tab, true); });

    LinesToolbar* bar = m_lines->toolbar();
    connect(bar, &LinesToolbar::angleChosen, this, &SidePanel::angleChosen);
    connect(bar, &LinesToolbar::numberSystemChosen, this, &SidePanel::numberSystemChosen);
    connect(bar, &LinesToolbar::numberFormChosen, this, &SidePanel::numberFormChosen);
    // The history tab hears of the new entry with the workspace's change.
    connect(m_lines, &LinesTab::historyChanged, this, &SidePanel::historyChanged);
    connect(m_historyTab, &HistoryTab::cleared, this, &SidePanel::historyChanged);

    connect(m_names, &NamesTab::lineChosen, this, [this](const std::string& id) {
        // The Lines page comes up first, since a field on a hidden page cannot take the keyboard
        // focus.
        showTab(SideTab::Lines, true);
        m_lines->focusLine(id);
    });
    connect(m_historyTab, &HistoryTab::entryChosen, this, [this](const std::string& source) {
        showTab(SideTab::Lines, true);
        // The line must be in the list before the focus request is carried out, so that there is a
        // row to go to.
        m_list.append(source);
        m_lines->carryOutFocusRequest();
    });
    // Fills the tabs and the badge at once. Nobody outside can be connected yet, so this first
    // refreshed() goes unheard.
    refresh();
}

void SidePanel::setTexts(const Texts& texts) {
    // Without a main catalogue the panel keeps all its present texts.
    if (!texts.main) return;
    const Catalogue& main = *texts.main;
    m_tabs->setTabText(SideTab::Lines, QString::fromStdString(main.text("lines")));
    m_tabs->setTabText(SideTab::Definitions, QString::fromStdString(main.text("definitions")));
    m_tabs->setTabText(SideTab::History, QString::fromStdString(main.text("history")));
    // Shapes inside results are described in the language of the catalogue in use.
    m_language = texts.main == &catalogue(CatalogueId::Main, Language::Ko) ? "ko" : "en";
    // Kept for a keypad made later, which setKeypadShown labels from it; the catalogue must
    // therefore outlive the panel's use of it.
    m_main = &main;
    if (m_keypad) m_keypad->setTexts(keypadTexts(main));
    m_lines->setTexts(main, m_language);
    m_names->setTexts(main);
    m_historyTab->setTexts(main);
}

void SidePanel::setCalculation(const engine::EngineSettings& settings, engine::NumberForm form) {
    // The results read anew with the workspace's change that follows.
    m_lines->setCalculation(settings, form);
    m_historyTab->setNumberForm(form);
}

void SidePanel::setAlgebraReady(bool ready) {
    m_lines->setAlgebraReady(ready);
    m_lines->refresh();
}

void SidePanel::setTab(SideTab tab) { showTab(tab, false); }

void SidePanel::setStore(SettingsStore* store) { m_lines->setStore(store); }

// The keypad is made once and then only shown or hidden, so it keeps its state. `tab` counts only
// in the call that makes it.
void SidePanel::setKeypadShown(bool shown, input::KeypadTab tab) {
    m_keypadShown = shown;
    if (shown && !m_keypad) {
        m_keypad = new input::KeypadWidget(this);
        // Set before tabChanged is connected, so the opening tab is not reported as a change.
        m_keypad->setTab(tab);
        if (m_main) m_keypad->setTexts(keypadTexts(*m_main));
        // The cast relies on the constructor having installed a QVBoxLayout. Added without
        // stretch, the keypad sits below the stack, which takes the spare height.
        static_cast<QVBoxLayout*>(layout())->addWidget(m_keypad);
        connect(m_keypad, &input::KeypadWidget::keyPressed, this,
                [this](const input::KeyAction& action) { m_lines->keypadKey(action); });
        connect(m_keypad, &input::KeypadWidget::tabChanged, this, &SidePanel::keypadTabChanged);
    }
    updateKeypadVisibility();
}

void SidePanel::setKeypadOnFocusOnly(bool onFocusOnly) {
    if (onFocusOnly == m_keypadOnFocusOnly) return;
    m_keypadOnFocusOnly = onFocusOnly;
    // Connected once and kept. When the option is off again, a focus change just works out the
    // same visibility.
    if (onFocusOnly && !m_watchingFocus) {
        m_watchingFocus = true;
        connect(qApp, &QApplication::focusChanged, this, [this] { updateKeypadVisibility(); });
    }
    updateKeypadVisibility();
}

bool SidePanel::typingHasFocus() const {
    const QWidget* focus = QApplication::focusWidget();
    if (!focus) return false;
    // Focus inside the keypad counts as typing; otherwise a key that takes the focus would hide
    // the keypad under the pointer.
    if (m_keypad && (focus == m_keypad || m_keypad->isAncestorOf(focus))) return true;
    // inherits() compares class names as text, so renaming the field class would break this
    // without a compile error. Fields outside this panel do not count.
    return focus->inherits("input::MathField") && isAncestorOf(focus);
}

void SidePanel::updateKeypadVisibility() {
    if (!m_keypad) return;
    // Docked under the lines: the other tabs have no field to type into. In
    // a small window it takes room from the lines only while typing.
    const bool shown = m_keypadShown && m_tab == SideTab::Lines && (!m_keypadOnFocusOnly || typingHasFocus());
    if (m_keypad->isVisible() != shown) m_keypad->setVisible(shown);
}

void SidePanel::showTab(SideTab tab, bool announce) {
    // Compared before m_tab is overwritten, and m_tab is set before updateKeypadVisibility reads
    // it. Choosing the current tab again still brings the widgets in step but emits nothing.
    const bool changed = tab != m_tab;
    m_tab = tab;
    m_tabs->setCurrent(tab);
    m_stack->setCurrentIndex(static_cast<int>(tab));
    updateKeypadVisibility();
    if (changed && announce) emit tabChanged(tab);
}

void SidePanel::refresh() {
    m_lines->refresh();
    refreshNames();
    m_historyTab->refresh();
    emit refreshed();
}

void SidePanel::refresh(const WorkspaceChange& change) {
    // A settings change outranks the list of lines: all lines are refreshed, and the partial
    // refresh is skipped.
    if (change.settings) m_lines->refresh(); // every result reads anew
    else if (!change.lines.empty()) m_lines->refresh(change.lines);
    // A new order is reason enough; otherwise the names tab says whether the changed ids concern
    // it.
    if (change.lines.order || m_names->affectedBy(change.lines.ids)) refreshNames();
    if (change.history) m_historyTab->refresh();
    // Sent last and once, even if no tab had anything to update, so a listener finds the tabs
    // already in step.
    emit refreshed();
}

void SidePanel::refreshNames() {
    m_names->refresh();
    // The count is read after the tab's refresh; before it, the badge would show the old number.
    m_tabs->setBadge(SideTab::Definitions, static_cast<int>(m_names->shownCount()));
}

} // namespace app
