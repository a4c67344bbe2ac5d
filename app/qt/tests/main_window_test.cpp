// The main window on the offscreen platform: start-up from empty and from a
// stored state, theme and language, notices, settings, shortcuts through the
// list, the layout by size, and nothing lost on close or on a kill.
#include "app/qt/common/segmented_control.h"
#include "app/qt/graph/graph_panel.h"
#include "app/qt/graph/info_panel.h"
#include "app/qt/graph/plane_focus.h"
#include "app/qt/graph/template_menu.h"
#include "app/qt/graph/zoom_bar.h"
#include "app/qt/side/history_tab.h"
#include "app/qt/side/line_row.h"
#include "app/qt/side/lines_tab.h"
#include "app/qt/side/names_tab.h"
#include "app/qt/side/side_panel.h"
#include "app/qt/side/side_tab_bar.h"
#include "app/qt/tests/widget_app.h"
#include "app/qt/window/app_palette.h"
#include "app/qt/window/main_window.h"
#include "app/qt/window/notice_bar.h"
#include "app/qt/window/settings_dialog.h"
#include "app/qt/window/splash_screen.h"
#include "app/qt/window/top_bar.h"
#include "graph/qt/graph_view.h"
#include "input/qt/keypad_widget.h"
#include "input/qt/math_field.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

using namespace app;

namespace {

// Goes through UTF-8, so the Korean catalogue texts survive the conversion and can be compared
// with what the widgets show.
QString q(const std::string& s) { return QString::fromStdString(s); }

// Google Test builds a fresh fixture for each test, so no stored state leaks from one test to the
// next. Within a test, windows opened one after another share the same store, which is how a
// restart is played out. The windows are locals of the test bodies and therefore go before the
// store and the id source they were given.
class MainWindowTest : public ::testing::Test {
protected:
    // The application object has to exist before the first widget is built. A fatal failure here,
    // also one raised inside openStore(), makes Google Test skip the test body.
    void SetUp() override {
        app::testing::ensureApplication();
        ASSERT_TRUE(dir.isValid());
        openStore();
    }

    // The same path each time, so a store opened again reads what was written before, be it by
    // this process or by the program started in the kill test.
    std::filesystem::path dbPath() const { return dir.filePath(QStringLiteral("mathloom.db")).toStdString(); }
    // An ASSERT leaves just the function it stands in. Called from a test body, a failed open is
    // recorded, but the body goes on.
    void openStore() { ASSERT_EQ(store.open(dbPath()), StoreOpenResult::Ok); }

    // Sets the system language and leaves the other options at their defaults, so there is no
    // start timer and no held lines. Such a window is ready as soon as it is built. Tests that
    // need other options build MainWindow themselves. Rows to be loaded must be put in the store
    // before this call.
    std::unique_ptr<MainWindow> makeWindow(std::string systemLanguage = "en-US") {
        MainWindowOptions options;
        options.defaults.systemLanguage = std::move(systemLanguage);
        auto window = std::make_unique<MainWindow>(store, ids, options);
        window->show();
        return window;
    }

    // Sends the press and the release straight to the given widget, so the test decides which
    // widget the shortcut starts from.
    static void press(QWidget* target, int key, Qt::KeyboardModifiers modifiers) {
        QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
    }

    // Reads the record back from the store, not from a window, so whatever the window still holds
    // must be written first, by flushState() or by closing. A missing record is parsed as empty
    // text.
    StateRecord storedState() {
        const auto text = store.get(kStateKey);
        return readStateRecord(text.value_or(""), {}, ids);
    }

    // Declared before the store, so it is destroyed after it: the directory is not removed while
    // the store object still exists.
    QTemporaryDir dir;
    SettingsStore store;
    RandomIdSource ids;
};

// A widget that stands for a math field: undo in it belongs to the list.
class FakeMathField : public QLineEdit {
public:
    // The property is what sets this box apart from the bare QLineEdit used in the plain text box
    // test; in all else the two are the same widget.
    explicit FakeMathField(QWidget* parent) : QLineEdit(parent) { setProperty("mathField", true); }
};

} // namespace

TEST_F(MainWindowTest, StartsFromEmptyWithOneBlankLineAndTheSystemLanguage) {
    struct Row {
        std::string system;
        Language lang;
    } rows[] = {{"en-US", Language::En}, {"ko-KR", Language::Ko}};
    // Both passes use one store, so the Korean pass also shows that the first window left no
    // language behind that would win over the system's.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.system);
        auto window = makeWindow(row.system);
        ASSERT_TRUE(window->isReady());
        ASSERT_EQ(window->list()->lines().size(), 1u);
        EXPECT_EQ(window->list()->lines()[0].source, "");
        EXPECT_EQ(window->state().lang, row.lang);
        EXPECT_EQ(window->windowTitle(), q(catalogue(CatalogueId::Main, row.lang).text("docTitle")));
        EXPECT_EQ(window->state().theme, Theme::System);
        // 1280 × 820 and at least 360 × 560, as far as the screen has room.
        const QSize room = window->screen()->availableGeometry().size();
        // The wanted size is cut to 95% of the free screen, then raised to the minimum, which is
        // itself cut to the screen. With 1000 × 800 free this gives 950 × 760. With 320 × 480
        // free, 95% would be 304 × 456, and the minimum lifts it back to 320 × 480.
        EXPECT_EQ(window->size(),
                  QSize(1280, 820).boundedTo(room * 0.95).expandedTo(QSize(360, 560).boundedTo(room)));
        EXPECT_EQ(window->minimumSize(), QSize(360, 560).boundedTo(room));
        // The hint is what the layout asks for by itself, apart from the minimum set on the
        // window. Were it taller than the screen, the set minimum would not help.
        EXPECT_LE(window->minimumSizeHint().height(), room.height()) << "the layout fits the screen too";
    }
}

TEST_F(MainWindowTest, StartsFromStoredLinesWithTheStoredThemeApplied) {
    // The stored language differs from the en-US that makeWindow() passes, so the Korean title at
    // the end shows that the stored choice wins over the system's.
    store.set(kStateKey,
              R"({"lines":[{"id":"aaaa1111","source":"let a = 2"},{"id":"bbbb2222","source":"y = a x"}],
                            "theme":"dark","lang":"ko","settings":{"angle":"deg"}})");
    // This value is kept as a JSON string, so the quotes belong to it.
    store.set(kNumberFormKey, "\"decimal\"");
    auto window = makeWindow();
    ASSERT_EQ(window->list()->lines().size(), 2u);
    EXPECT_EQ(window->list()->lines()[1].id, "bbbb2222");
    // The list and the program each hold the source. The stored id must reach both unchanged,
    // since it is the key that ties a row to its result.
    EXPECT_EQ(window->program()->source("bbbb2222"), "y = a x");
    EXPECT_EQ(window->program()->settings().angle, engine::AngleUnit::Deg);
    EXPECT_EQ(window->numberForm(), engine::NumberForm::Decimal);
    EXPECT_TRUE(window->isDark());
    EXPECT_EQ(window->palette().color(QPalette::Window), tokenQColor(Token::Bg, true));
    EXPECT_EQ(window->windowTitle(), q(catalogue(CatalogueId::Main, Language::Ko).text("docTitle")));
}

TEST_F(MainWindowTest, StoredRecordThatCannotBeReadIsToldOnceAndKept) {
    // Well-formed JSON whose second line is unusable: its source is an array and it has no id. The
    // first line must still be loaded, so one bad entry does not cost the whole worksheet.
    const std::string damaged = R"({"lines":[{"id":"aaaa1111","source":"y = x"},{"source":["broken"]}]})";
    store.set(kStateKey, damaged);
    {
        auto window = makeWindow();
        ASSERT_EQ(window->list()->lines().size(), 1u);
        EXPECT_EQ(window->noticeBar()->shownText(),
                  q(catalogue(CatalogueId::Main, Language::En).text("stateUnreadable")));
        // The damaged text is kept unaltered under a key of its own, the state key with a suffix,
        // so saving the readable rest does not destroy it.
        EXPECT_EQ(store.get(std::string(kStateKey) + ".unreadable-1"), damaged);
    }
    // The first window went at the end of the block above, so this is a second start on the same
    // store: the good line is still there and the notice does not come back.
    auto again = makeWindow();
    EXPECT_EQ(again->list()->lines()[0].source, "y = x");
    EXPECT_TRUE(again->noticeBar()->shownText().isEmpty());
}

// After a start that never became interactive the lines open held, with a
// notice that stays until the person works them out.
TEST_F(MainWindowTest, LinesOpenedHeldAreWorkedOutFromTheNotice) {
    store.set(kStateKey,
              R"({"lines":[{"id":"aaaa1111","source":"let a = 3"},{"id":"bbbb2222","source":"a^2"}]})");
    // Built by hand because makeWindow() has no way to ask for held lines.
    MainWindowOptions options;
    options.defaults.systemLanguage = "en-US";
    options.holdLines = true;
    auto window = std::make_unique<MainWindow>(store, ids, options);
    window->show();
    const Catalogue& texts = catalogue(CatalogueId::Main, Language::En);
    // The source is loaded but not evaluated: the result carries the held message in place of a
    // value.
    EXPECT_EQ(window->program()->result("bbbb2222").message, engine::kHeldMessage);
    EXPECT_EQ(window->noticeBar()->shownText(), q(texts.text("linesHeld")));
    QPushButton* workOut = window->noticeBar()->actionButton();
    ASSERT_TRUE(workOut->isVisibleTo(window.get()));
    EXPECT_EQ(workOut->text(), q(texts.text("workOutLines")));
    QTest::mouseClick(workOut, Qt::LeftButton);
    // Needs both lines worked out: a is 3 in the first, so a^2 gives 9. The notice goes with the
    // same click.
    EXPECT_EQ(window->program()->result("bbbb2222").text, "9");
    EXPECT_TRUE(window->noticeBar()->shownText().isEmpty());
}

TEST_F(MainWindowTest, ThemeButtonCyclesThroughThreeThemesAndIsStored) {
    // Starts from a stored theme, as an empty store would begin at System and shift the whole
    // cycle. From here the clicks give Dark, System and Light again.
    store.set(kStateKey, R"({"theme":"light"})");
    auto window = makeWindow();
    QToolButton* button = window->topBar()->themeButton();
    // Kept from before the first click, so the third click can be checked to bring back the very
    // same label.
    const QString lightLabel = button->toolTip();
    EXPECT_FALSE(window->isDark());

    button->click();
    EXPECT_EQ(window->state().theme, Theme::Dark);
    EXPECT_TRUE(window->isDark());
    EXPECT_EQ(window->palette().color(QPalette::Base), tokenQColor(Token::Paper, true));
    EXPECT_EQ(button->toolTip(), "Theme: Dark");
    button->click();
    // isDark() is not checked at this step, because under System it follows the platform the test
    // runs on.
    EXPECT_EQ(window->state().theme, Theme::System);
    EXPECT_EQ(button->toolTip(), "Theme: Match system");
    button->click();
    EXPECT_EQ(window->state().theme, Theme::Light);
    EXPECT_EQ(button->toolTip(), lightLabel);

    // storedState() looks in the store, so the window's state has to be written out before the
    // check.
    window->flushState();
    EXPECT_EQ(storedState().theme, Theme::Light);
}

TEST_F(MainWindowTest, LanguageButtonRelabelsEverythingButTheNoticeShown) {
    auto window = makeWindow();
    // Puts up a notice while the window is in English. Its sentence was made in that language and
    // has to stay, while the buttons around it are relabelled.
    window->topBar()->shareButton()->click();
    const QString englishNotice = window->noticeBar()->shownText();
    EXPECT_EQ(englishNotice,
              "Links need the web version of this app. Save the graph as a file to send it instead.");

    QToolButton* language = window->topBar()->languageButton();
    // The button names the language it switches to, not the one in use, so it reads "English" once
    // the window is Korean.
    EXPECT_EQ(language->text(), "한국어");
    language->click();
    const Catalogue& ko = catalogue(CatalogueId::Main, Language::Ko);
    EXPECT_EQ(window->state().lang, Language::Ko);
    EXPECT_EQ(window->windowTitle(), q(ko.text("docTitle")));
    EXPECT_EQ(language->text(), "English");
    EXPECT_EQ(window->topBar()->shareButton()->text(), q(ko.text("share")));
    EXPECT_EQ(window->noticeBar()->dismissButton()->text(), q(ko.text("dismiss")));
    EXPECT_EQ(window->noticeBar()->shownText(), englishNotice);

    language->click();
    EXPECT_EQ(window->topBar()->shareButton()->text(), "Share");
}

TEST_F(MainWindowTest, SelectedCurveKeepsItsPointsOfInterestAcrossALanguageSwitch) {
    store.set(kStateKey,
              R"json({"lines":[{"id":"c1","source":"y = x^2 - 4"},{"id":"c2","source":"y = 5"}]})json");
    auto window = makeWindow();
    window->resize(1280, 820);
    // Lets the resize reach the layout. The click below is computed from the plane's viewport,
    // which must belong to the final size.
    QApplication::processEvents();
    graph::GraphView* plane = window->graphView();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // Selected as a person does it: a click on the curve, at (1, -3).
    const graph::Viewport& v = plane->viewport();
    // The point lies on the first curve, since 1 − 4 = −3, and well away from y = 5, so the hit is
    // not in doubt. Coordinates are rounded to the nearest pixel; a bare cast would cut towards
    // zero.
    QTest::mouseClick(plane, Qt::LeftButton, {},
                      QPoint(static_cast<int>(std::lround(graph::toScreenX(v, 1))),
                             static_cast<int>(std::lround(graph::toScreenY(v, -3)))));
    plane->settleNow();
    QApplication::processEvents();
    InfoPanel* info = window->graphPanel()->infoPanel();
    // The entries a person can see: shown and within the list's scrolled view.
    auto shown = [&] {
        QStringList texts;
        const QWidget* view = info->findChild<QScrollArea*>()->viewport();
        for (auto* e : info->interestEntries())
            if (e->isVisibleTo(info) &&
                view->rect().intersects(QRect(e->mapTo(view, QPoint(0, 0)), e->size())))
                texts << e->text();
        return texts;
    };
    ASSERT_EQ(plane->selected(), std::optional<std::string>("c1"));
    ASSERT_TRUE(shown().contains(QStringLiteral("Local minimum  (0, -4)")))
        << shown().join('|').toStdString();
    // The count is compared after the switch as well as the text, so an entry that got lost or was
    // listed twice would show even if the minimum is still there.
    const qsizetype count = shown().size();

    QToolButton* language = window->topBar()->languageButton();
    language->click();
    QApplication::processEvents();
    const Catalogue& ko = catalogue(CatalogueId::Main, Language::Ko);
    // The Korean label comes from the catalogue while the coordinates are written out: the words
    // change with the language, the numbers do not.
    const QString minimum = q(ko.sub("poiKind", "min"));
    EXPECT_EQ(shown().size(), count) << shown().join('|').toStdString();
    EXPECT_TRUE(shown().contains(minimum + QStringLiteral("  (0, -4)"))) << shown().join('|').toStdString();
    EXPECT_FALSE(info->interestNote()->isVisibleTo(info)) << info->interestNote()->text().toStdString();

    language->click();
    QApplication::processEvents();
    EXPECT_TRUE(shown().contains(QStringLiteral("Local minimum  (0, -4)")))
        << shown().join('|').toStdString();
}

TEST_F(MainWindowTest, NoticeShowsAndDismissClosesIt) {
    auto window = makeWindow();
    NoticeBar* bar = window->noticeBar();
    EXPECT_FALSE(bar->isVisible());
    window->showNotice(Notice{"One", {}, {}});
    // The second field is the label of the action button and the third names the action. The first
    // notice leaves both empty.
    window->showNotice(Notice{"Two", "Open graph", "open-graph"}); // replaces
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->shownText(), "Two");
    EXPECT_TRUE(bar->actionButton()->isVisible());
    // One dismissal must empty the bar. Had the first notice been queued instead of replaced, it
    // would come back here and hasNotice() would stay true.
    bar->dismissButton()->click();
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(bar->hasNotice());
}

TEST_F(MainWindowTest, RestoreOfferBringsBackTheKeptLines) {
    auto window = makeWindow();
    // Gives the list something to lose. After the restore there must be one line, y = x^2, which
    // shows that the kept lines replace the current ones and are not added to them.
    window->list()->setText(window->list()->lines()[0].id, "y = 5");
    LineRecord kept{"keep0001", "y = x^2", {}, {}, {}, {}, {}};
    window->offerRestore({kept});
    NoticeBar* bar = window->noticeBar();
    EXPECT_EQ(bar->shownText(), "You opened a shared worksheet.");
    ASSERT_TRUE(bar->restoreButton()->isVisible());
    EXPECT_EQ(bar->restoreButton()->text(), "Bring back my worksheet");
    bar->restoreButton()->click();
    ASSERT_EQ(window->list()->lines().size(), 1u);
    EXPECT_EQ(window->list()->lines()[0].source, "y = x^2");
    EXPECT_FALSE(bar->isVisible());

    // An offer with no lines shows its message but no button.
    window->offerRestore({}, "Opened a template.");
    EXPECT_EQ(bar->shownText(), "Opened a template.");
    EXPECT_FALSE(bar->restoreButton()->isVisible());
}

TEST_F(MainWindowTest, ATemplateReplacesTheLinesOnTheExamFigureAndOffersThemBack) {
    auto window = makeWindow();
    window->resize(1200, 800);
    window->list()->setText(window->list()->lines()[0].id, "y = 5");
    ASSERT_NE(window->graphPanel(), nullptr);
    QMenu* menu = window->graphPanel()->templateMenu()->menu();
    // Picks the template by its place at the end of the menu; the line count, the first and last
    // lines and the notice text below all belong to that entry.
    menu->actions().back()->trigger(); // "Triangle in a circle"
    QApplication::processEvents();
    const auto& lines = window->list()->lines();
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines.front().source, "let r = 3");
    EXPECT_EQ(lines.back().source, "let O = (0, 0)");
    // A template brings its figure settings along with its lines: the exam style and no axes.
    EXPECT_EQ(window->workspace().figure().style, FigureStyleChoice::Exam);
    EXPECT_FALSE(window->workspace().figure().axes);
    NoticeBar* bar = window->noticeBar();
    EXPECT_EQ(bar->shownText(),
              "Started from the Triangle in a circle template. Change its numbers with the sliders.");
    ASSERT_TRUE(bar->restoreButton()->isVisible());
    // The offer has to hold the lines as they were before the template, so the single y = 5 comes
    // back in place of the ten lines.
    bar->restoreButton()->click();
    ASSERT_EQ(window->list()->lines().size(), 1u);
    EXPECT_EQ(window->list()->lines()[0].source, "y = 5");
}

TEST_F(MainWindowTest, SettingsDialogAppliesAtOnceAndClosesByEscapeOrOutsideClick) {
    auto window = makeWindow();
    window->openSettings();
    // Taken once and used again after each close, so closing has to hide the dialog and
    // openSettings() has to show the same widget.
    SettingsDialog* dialog = window->settingsDialog();
    ASSERT_TRUE(dialog->isOpen());
    // Each choice is checked in the window or the program right after its click, with the dialog
    // still open: there is no confirming step that could apply them later.
    dialog->angleChoice()->button("deg")->click();
    EXPECT_EQ(window->program()->settings().angle, engine::AngleUnit::Deg);
    dialog->numberChoice()->button("complex")->click();
    EXPECT_TRUE(window->state().settings.complex);
    dialog->keypadBox()->click();
    EXPECT_TRUE(window->state().keypad);
    // The keypad can be switched from two places, so the button in the top bar must follow a
    // change made in the dialog.
    EXPECT_TRUE(window->topBar()->keypadButton()->isChecked());
    dialog->languageChoice()->button("ko")->click();
    EXPECT_EQ(window->state().lang, Language::Ko);

    // The key is sent to a button inside the dialog, so Escape has to work from a child that holds
    // the focus, not just on the dialog itself.
    QTest::keyClick(dialog->angleChoice()->button("deg"), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isOpen());

    window->openSettings();
    // The dialog widget covers more than the box it draws. A press at (5, 5) lands on the surround
    // and closes it, while the next one, at the middle of the box, must not.
    QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(5, 5)); // outside the box
    EXPECT_FALSE(dialog->isOpen());
    window->openSettings();
    QTest::mouseClick(dialog, Qt::LeftButton, {}, dialog->box()->geometry().center());
    EXPECT_TRUE(dialog->isOpen());
    dialog->closeButton()->click();
    EXPECT_FALSE(dialog->isOpen());
}

TEST_F(MainWindowTest, CtrlZUndoesAndRedoesTheListOutsidePlainTextBoxes) {
    auto window = makeWindow();
    // Focus and window shortcuts depend on the window being active, so nothing is typed before
    // that.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    ExpressionList* list = window->list();
    const std::string id = list->lines()[0].id;
    list->setText(id, "x + 1");

    auto* field = new FakeMathField(window.get());
    field->show();
    field->setFocus();
    // Nothing was typed into this box, so the undo has to reach the list, where it takes back
    // setText() and leaves the blank line of the start.
    press(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(list->lines()[0].source, "");
    press(field, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(list->lines()[0].source, "x + 1");
    press(field, Qt::Key_Z, Qt::ControlModifier);
    // The undo just before gives Ctrl+Y something to redo; it must do the same as Ctrl+Shift+Z
    // above.
    press(field, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(list->lines()[0].source, "x + 1");
    // With Alt the key means something else and is left alone.
    press(field, Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(list->lines()[0].source, "x + 1");
}

// A typed key refreshes each view that shows its line once, and only the
// rows of the lines it changed (its own, and those that use what it
// defines); the Names tab only when a definition is typed in, the History
// tab not at all.
TEST_F(MainWindowTest, EachTypedKeyRefreshesEachViewOnceAndOnlyWhatChanged) {
    store.set(kStateKey, R"json({"lines":[{"id":"a","source":"let a = 2"},{"id":"b","source":"y = x^2"},
                                          {"id":"c","source":"1 + 1"},{"id":"d","source":"a + 4"}]})json");
    auto window = makeWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QApplication::processEvents();
    SidePanel* side = window->sidePanel();
    // The spies are attached after the event loop has run, so refreshes from the start-up are not
    // counted.
    QSignalSpy rows(side->linesTab(), &LinesTab::refreshed);
    QSignalSpy panel(side, &SidePanel::refreshed);
    QSignalSpy names(side->namesTab(), &NamesTab::refreshed);
    QSignalSpy history(side->historyTab(), &HistoryTab::refreshed);
    QSignalSpy plane(window->graphPanel(), &GraphPanel::refreshed);
    // Found by id at each use. The result is null if there is no such row or it is of another
    // kind, so it is checked before use.
    auto rowOf = [&](const char* id) { return dynamic_cast<LineRow*>(side->linesTab()->row(id)); };

    struct Key {
        const char* line;
        Qt::Key key;
        int rowsUpdated;
        int namesRefreshes;
    };
    // Typing 0 turns "1 + 1" into "1 + 10" and Backspace takes it back; no other line depends on
    // it, so one row changes. The same goes for 5 after "a + 4". Typing 7 makes a 27, which
    // touches its own row and the row of "a + 45": two rows, and one refresh of the names. The
    // curve y = x^2 does not use a and stays out of it.
    for (const Key& k : {Key{"c", Qt::Key_0, 1, 0}, Key{"c", Qt::Key_Backspace, 1, 0},
                         Key{"d", Qt::Key_5, 1, 0}, Key{"a", Qt::Key_7, 2, 1}}) {
        SCOPED_TRACE(std::string(k.line) + " " + std::to_string(k.key));
        LineRow* row = rowOf(k.line);
        ASSERT_NE(row, nullptr);
        row->field()->setFocus();
        // Moves the caret to the end so that the key is appended. The events caused by focus and
        // caret are run before the spies are cleared, or they would be counted as the key's.
        QTest::keyClick(row->field(), Qt::Key_End);
        QApplication::processEvents();
        const std::string before = window->list()->line(k.line)->source;
        for (QSignalSpy* spy : {&rows, &panel, &names, &history, &plane}) spy->clear();
        QTest::keyClick(row->field(), k.key);
        ASSERT_NE(window->list()->line(k.line)->source, before) << "the key changed the line";
        ASSERT_EQ(rows.count(), 1);
        // The signal's first argument is the number of rows that were given new input.
        EXPECT_EQ(rows.at(0).at(0).toInt(), k.rowsUpdated) << "only the rows of changed lines get new input";
        EXPECT_EQ(panel.count(), 1);
        EXPECT_EQ(plane.count(), 1) << "one new frame asked of the plane";
        EXPECT_EQ(names.count(), k.namesRefreshes);
        EXPECT_EQ(history.count(), 0);
    }
    // The line that uses the definition shows its new result.
    EXPECT_EQ(window->list()->line("a")->source, "let a = 27");
    EXPECT_EQ(window->list()->line("d")->source, "a + 45");
    // 27 + 45 = 72: the row typed in earlier takes up the later change of a without being edited
    // itself.
    EXPECT_EQ(rowOf("d")->result()->view().markup, "72");
}

TEST_F(MainWindowTest, CtrlZInAPlainTextBoxLeavesTheListAlone) {
    auto window = makeWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    ExpressionList* list = window->list();
    list->setText(list->lines()[0].id, "x + 1");

    auto* words = new QLineEdit(window.get()); // like the "Type in words" box
    words->show();
    words->setFocus();
    QTest::keyClicks(words, "ab");
    // QLineEdit joins characters typed in a row into one undo step, so a single Ctrl+Z clears
    // "ab". If the window took the key, the list would lose its text instead.
    press(words, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(list->lines()[0].source, "x + 1");
    EXPECT_EQ(words->text(), ""); // the box undid its own typing
}

TEST_F(MainWindowTest, LayoutStacksThePanelUnderThePlaneWhenNarrow) {
    auto window = makeWindow();
    SidePanel* side = window->sidePanel();
    QWidget* plane = window->graphPanel(); // the plane and what lies over it
    window->resize(1280, 820);             // wider than the test screen offers
    QApplication::processEvents();
    // Wide layout: the panel has a fixed width and stands to the left of the plane.
    EXPECT_EQ(side->width(), 416);
    EXPECT_LT(side->x(), plane->x());

    window->resize(800, 900);
    QApplication::processEvents();
    EXPECT_LT(plane->y(), side->y());
    // The share is taken from the full height of the window, top bar included.
    EXPECT_EQ(plane->height(), 468); // 52% of 900
    EXPECT_TRUE(window->topBar()->wordMark()->isVisible());

    // Narrower still, the top bar drops its word mark and the language and theme buttons to make
    // room; sharing stays within reach.
    window->resize(600, 900);
    QApplication::processEvents();
    EXPECT_FALSE(window->topBar()->wordMark()->isVisible());
    EXPECT_FALSE(window->topBar()->languageButton()->isVisible());
    EXPECT_FALSE(window->topBar()->themeButton()->isVisible());
    EXPECT_TRUE(window->topBar()->shareButton()->isVisible());
}

TEST_F(MainWindowTest, EverythingIsInTheStoreAfterClosing) {
    {
        auto window = makeWindow();
        ExpressionList* list = window->list();
        list->setText(list->lines()[0].id, "let a = 3");
        list->append("y = a x");
        window->setKeypad(true);
        // The chosen tool is stored under a key of its own, outside the state record, so it is
        // checked separately at the end.
        window->topBar()->toolSwitch()->button("graph")->click();
        // No flushState() before this: closing by itself has to write whatever is pending.
        window->close();
    }
    // Opening the store afresh makes the checks read what reached the file, not what the store
    // object had in memory.
    store.close();
    openStore();
    const StateRecord state = storedState();
    ASSERT_EQ(state.lines.size(), 2u);
    EXPECT_EQ(state.lines[0].source, "let a = 3");
    EXPECT_EQ(state.lines[1].source, "y = a x");
    EXPECT_TRUE(state.keypad);
    EXPECT_EQ(store.get(kToolKey), "graph");
}

TEST_F(MainWindowTest, SplashBuildsTheWorkspaceAfterItsFirstPaintAndLeavesAtOnceWithReducedMotion) {
    // Declared before the window, which is handed its address, so it outlives the window.
    QElapsedTimer sinceStart;
    sinceStart.start();
    MainWindowOptions options;
    // Passing a start time is what makes this window begin with the splash; windows from
    // makeWindow() have none and are ready at once.
    options.sinceStart = &sinceStart;
    options.reducedMotion = true;
    MainWindow window(store, ids, options);
    EXPECT_FALSE(window.isReady()); // nothing heavy before the first frame
    ASSERT_NE(window.findChild<SplashScreen*>(), nullptr);
    window.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isReady(); }, 3000));
    // Gone within a few turns of the event loop, not after the minimum time
    // (when it leaves is window_rules_test's): counted in turns, not in
    // milliseconds, so a slow machine cannot make it fail.
    for (int turn = 0; turn < 20 && window.findChild<SplashScreen*>(); ++turn) {
        QApplication::processEvents();
        // processEvents() does not by itself carry out deleteLater() at this level, so deferred
        // deletions are sent by hand. Without this the splash could still be found as a child
        // after it had left.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(window.findChild<SplashScreen*>(), nullptr);
}

// The plane in the window as a person uses it: a named point dragged on the
// grid rewrites its line, a box drawn with the zoom toggle zooms to it, and
// a playing slider moves its line and the curve that uses it. Pictures of
// each step are written beside the test program.
TEST_F(MainWindowTest, PlaneDragsAPointZoomsToABoxAndPlaysASlider) {
    store.set(kStateKey,
              R"json({"lines":[{"id":"p1","source":"let P = (1, 2)"},{"id":"c1","source":"y = x^2 - 4"},
                                          {"id":"s1","source":"let a = 1"},{"id":"c2","source":"y = a x"}]})json");
    auto window = makeWindow();
    window->resize(1280, 820);
    QApplication::processEvents();
    graph::GraphView* plane = window->graphView();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // Asks for the viewport at each call, so the same lambda still gives the right pixels after
    // the plane has been zoomed.
    auto at = [&](double x, double y) {
        const graph::Viewport& v = plane->viewport();
        return QPoint(static_cast<int>(std::lround(graph::toScreenX(v, x))),
                      static_cast<int>(std::lround(graph::toScreenY(v, y))));
    };
    auto shot = [&](const char* name) {
        window->grab().save(QStringLiteral(APP_QT_TEST_OUT "/") + QString::fromUtf8(name) +
                            QStringLiteral(".png"));
    };
    shot("plane_start");

    // Drag P from (1, 2) by about (+1, −1): it snaps to half units (the minor step at 40 px).
    const QPoint from = at(1, 2), to = at(2.1, 0.9);
    QTest::mousePress(plane, Qt::LeftButton, {}, from);
    // Moves in five equal steps, the last one on the end point, so the plane sees a drag and not a
    // jump from press to release.
    for (int k = 1; k <= 5; ++k) QTest::mouseMove(plane, from + (to - from) * k / 5);
    QTest::mouseRelease(plane, Qt::LeftButton, {}, to);
    EXPECT_EQ(window->list()->line("p1")->source, "let P = (2, 1)");
    EXPECT_EQ(window->program()->source("p1"), "let P = (2, 1)");
    shot("plane_dragged");

    // Zoom to the box from (−2, 2) to (2, −2).
    const double scaleBefore = plane->viewport().scale;
    // The toggle is good for one box: it is armed by the click and must be off again after the
    // release, so that the next drag is an ordinary one.
    QTest::mouseClick(window->graphPanel()->zoomBar()->boxButton(), Qt::LeftButton);
    EXPECT_TRUE(plane->boxZoomArmed());
    const QPoint corner = at(-2, 2), other = at(2, -2);
    QTest::mousePress(plane, Qt::LeftButton, {}, corner);
    for (int k = 1; k <= 5; ++k) QTest::mouseMove(plane, corner + (other - corner) * k / 5);
    QTest::mouseRelease(plane, Qt::LeftButton, {}, other);
    EXPECT_FALSE(plane->boxZoomArmed());
    EXPECT_GT(plane->viewport().scale, scaleBefore * 1.5);
    // The box runs from −2 to 2, so its middle is x = 0; the tolerance leaves room for corners
    // rounded to whole pixels.
    EXPECT_NEAR(plane->viewport().cx, 0, 0.05);
    shot("plane_zoomed");

    // Play the slider for a moment, then pause it.
    auto* slider = dynamic_cast<LineRow*>(window->sidePanel()->linesTab()->row("s1"));
    ASSERT_NE(slider, nullptr);
    // Searches by accessible name at each call, because the name changes with the state: "Play a"
    // while at rest, "Pause a" while running.
    auto button = [&](const char* name) -> QAbstractButton* {
        for (auto* b : slider->findChildren<QAbstractButton*>())
            if (b->accessibleName() == QString::fromUtf8(name)) return b;
        return nullptr;
    };
    ASSERT_NE(button("Play a"), nullptr);
    QTest::mouseClick(button("Play a"), Qt::LeftButton);
    // Polls until the first step has reached the list, as the pace of a playing slider depends on
    // the event loop.
    QTRY_VERIFY_WITH_TIMEOUT(window->list()->line("s1")->source != "let a = 1", 3000);
    QTest::qWait(300);
    shot("plane_playing");
    ASSERT_NE(button("Pause a"), nullptr);
    QTest::mouseClick(button("Pause a"), Qt::LeftButton);
    // Read after the pause. The event loop then runs for another 200 ms, so a timer still going
    // would change the line and fail the check.
    const std::string paused = window->list()->line("s1")->source;
    QTest::qWait(200);
    EXPECT_EQ(window->list()->line("s1")->source, paused);
    EXPECT_EQ(window->program()->source("s1"), paused);
}

#ifdef MATHLOOM_EXECUTABLE
TEST_F(MainWindowTest, KilledDuringABurstOfEditsTheStoreHoldsTheEarlierOnes) {
    // Lets go of the file, since the program started below opens the same directory and is to be
    // its sole writer.
    store.close();
    QProcess process;
    // Starts from the full environment and adds to it, so the child keeps the paths it needs to
    // load its libraries.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("MATHLOOM_REDUCED_MOTION"), QStringLiteral("1"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(MATHLOOM_EXECUTABLE),
                  {QStringLiteral("--data-dir"), dir.path(), QStringLiteral("--self-test-edits"),
                   QStringLiteral("2000")});
    ASSERT_TRUE(process.waitForStarted(10000));
    // Kill it in the middle: well after the first writes, long before the end.
    int made = 0;
    QByteArray out;
    // Output comes in pieces of any size, so it is gathered and the line ends are counted over the
    // whole, one for each edit. The loop also ends when nothing arrives for 20 seconds or the
    // process stops; the check below then reports its error output.
    while (made < 150 && process.waitForReadyRead(20000)) {
        out += process.readAllStandardOutput();
        made = static_cast<int>(out.count('\n'));
    }
    ASSERT_GE(made, 150) << process.readAllStandardError().toStdString();
    // Ends the process without giving it a chance to save or close anything, which is what
    // separates this from the closing test.
    process.kill();
    // The file may be opened here only after the other process is really gone.
    ASSERT_TRUE(process.waitForFinished(10000));

    ASSERT_EQ(store.open(dbPath()), StoreOpenResult::Ok);
    const StateRecord state = storedState();
    // The edits 1, 2, 3 … in order, with none missing in between (the
    // first may have gone into the blank line the window started with).
    std::vector<std::string> sources;
    // Blank lines are left out, so it does not matter whether the first edit filled the starting
    // line or was added after it.
    for (const auto& line : state.lines)
        if (!line.source.empty()) sources.push_back(line.source);
    ASSERT_GE(sources.size(), 1u);
    // How many edits were saved depends on timing, so just the bounds are fixed. Fewer than 2000
    // confirms that the kill came in the middle of the burst.
    EXPECT_LT(sources.size(), 2000u);
    for (std::size_t i = 0; i < sources.size(); ++i) {
        SCOPED_TRACE(i);
        // Entry 0 must be "1", entry 1 "2" and so on. A gap would mean that a later edit was saved
        // without an earlier one. Stops at the first mismatch, as the rest would be shifted too.
        ASSERT_EQ(sources[i], std::to_string(i + 1));
    }
}
#endif

// Tab runs through the top bar, the lines and the plane; every stop is a
// control the person can see and hear, and the plane shows a ring.
TEST_F(MainWindowTest, TabVisitsTheTopBarTheLinesAndThePlaneWithFocusShown) {
    auto window = makeWindow();
    window->resize(1280, 820);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->list()->append("y = x^2");
    QApplication::processEvents();
    auto* plane = window->findChild<graph::GraphView*>();
    ASSERT_NE(plane, nullptr);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(plane);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::Graphic);
    // The name is built from the curves shown, so a screen reader says what is drawn; the blank
    // line adds nothing to it.
    EXPECT_EQ(face->text(QAccessible::Name).toStdString(), "Graph of y = x^2");
    EXPECT_EQ(face->text(QAccessible::Description).toStdString(), window->texts().main->text("graphHelp"));

    // Starts within the top bar, so the first recorded stop is "top" and the path can be followed
    // from a known place.
    window->topBar()->languageButton()->setFocus(Qt::TabFocusReason);
    std::vector<std::string> order;
    // Forty presses are more than one round needs. Each stop is checked for being visible and
    // named, also those of other kinds, which are not recorded in the order.
    for (int i = 0; i < 40; ++i) {
        QWidget* f = QApplication::focusWidget();
        ASSERT_NE(f, nullptr);
        SCOPED_TRACE(f->metaObject()->className());
        EXPECT_TRUE(f->isVisible());
        QAccessibleInterface* stop = QAccessible::queryAccessibleInterface(f);
        EXPECT_FALSE(stop->text(QAccessible::Name).isEmpty()) << "a stop says what it is";
        if (f == plane) {
            // The ring is a widget of its own and not part of the plane's drawing, so it has to be
            // shown with the focus and match the plane's rectangle exactly.
            auto* ring = window->findChild<PlaneFocusRing*>();
            ASSERT_NE(ring, nullptr);
            EXPECT_TRUE(ring->isVisible());
            EXPECT_EQ(ring->geometry(), plane->geometry());
            order.push_back("plane");
        } else if (f->inherits("input::MathField")) {
            order.push_back("line");
        } else if (window->topBar()->isAncestorOf(f)) {
            // Neighbouring stops in the top bar are folded into one entry, so the number of its
            // buttons does not matter. Stops on lines are not folded: a second one before the
            // plane would break the expected order.
            if (order.empty() || order.back() != "top") order.push_back("top");
        }
        QTest::keyClick(f, Qt::Key_Tab);
    }
    // The ring may be visible just while the plane has the focus.
    EXPECT_FALSE(window->findChild<PlaneFocusRing*>()->isVisible() && !plane->hasFocus());
    // From the top bar: the line, the plane, round to the top bar again.
    ASSERT_GE(order.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 4),
              (std::vector<std::string>{"top", "line", "plane", "top"}));
}

// Below 60 rem the keypad takes the lines' room only while typing.
TEST_F(MainWindowTest, InASmallWindowTheKeypadShowsOnlyWhileTyping) {
    auto window = makeWindow();
    window->resize(620, 880);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // Turns the keypad on as a setting. Whether it is seen in a small window then depends on where
    // the focus is, which the steps below change.
    window->setKeypad(true);
    QApplication::processEvents();
    SidePanel* side = window->sidePanel();
    ASSERT_NE(side->keypad(), nullptr);
    auto* plane = window->findChild<graph::GraphView*>();
    // The plane takes focus but no typing, so the keypad has to give its room back to the lines.
    plane->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_FALSE(side->keypad()->isVisible());

    auto* field = window->findChild<input::MathField*>();
    ASSERT_NE(field, nullptr);
    field->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_TRUE(side->keypad()->isVisible());
    EXPECT_GE(side->tabBar()->height(), 30) << "the tab row keeps its place";

    // A wide window keeps it docked whatever has the focus.
    window->resize(1280, 820);
    // The focus is moved off the line on purpose: in the small window this same step hid the
    // keypad.
    plane->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_TRUE(side->keypad()->isVisible());
}
