// The steps section under a line: offered only under diff, integrate, solve
// and f'(a) lines that have an answer, its rows in both languages, the
// waiting note until the integration steps arrive, and no working out again
// when its row is redrawn for other reasons. Also writes pictures.
#include "app/qt/side/line_row.h"
#include "app/qt/side/lines_tab.h"
#include "app/qt/side/steps_section.h"
#include "app/qt/tests/recording_owner.h"
#include "app/qt/tests/widget_app.h"
#include "cas/core/symbolic_resolver.h"

#include <QApplication>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace app {
namespace {

using testing::CountingIds;
using testing::records;

// Answers each operation from a table when the test says so.
class TableRuntime final : public cas::AlgebraRuntime {
public:
    // Only queues the request, so a line stays pending until the test calls answer(). The
    // arguments are ignored: what comes back depends on the operation name alone.
    void run(const std::string& op, const std::vector<std::string>&, bool,
             cas::AnswerCallback done) override {
        waiting.emplace_back(op, std::move(done));
    }
    // Answers what waits, except the operation held back.
    void answer(const std::string& held = {}) {
        // The queue is moved out before any callback runs, because a callback may lead to another
        // run(), and adding to the vector being walked would invalidate the loop. Requests made
        // meanwhile therefore wait for the next answer().
        auto due = std::move(waiting);
        waiting.clear();
        for (auto& [op, done] : due) {
            // A held request goes back into the queue with its callback, so a later answer() can
            // still release it.
            if (op == held) waiting.emplace_back(op, std::move(done));
            else done(recordFor(op));
        }
    }
    // An operation without an entry, such as a factor request, still gets a successful record,
    // only with no expression in it.
    static cas::AnswerRecord recordFor(const std::string& op) {
        cas::AnswerRecord r;
        r.ok = true;
        if (op == "diff") r.expr = "3x^2";
        if (op == "solve") {
            r.expr = "[2, 3]";
            r.display = "x = 2, x = 3";
        }
        if (op == "integrate") {
            r.expr = "x^3/3";
            r.constant = true;
        }
        if (op == "integral_steps") {
            r.steps = cas::StepNode{"PowerRule", "x^2", "x^3/3", {}, {}};
            r.var = "x";
        }
        return r;
    }
    std::vector<std::pair<std::string, cas::AnswerCallback>> waiting;
};

// Members are destroyed in reverse order: the tab goes before the list, history and program it was
// given, and the resolver before the runtime it calls. Keep that order when adding members.
class StepsSectionTest : public ::testing::Test {
protected:
    // Leaves the rows built but unanswered. The change callback is set before any test edits the
    // list, so each later setText reaches the tab as a refresh of what changed.
    void open(const std::vector<std::string>& texts) {
        testing::ensureApplication();
        program = std::make_unique<engine::LineProgram>(engine::SettingsPatch{}, &resolver);
        list = std::make_unique<ExpressionList>(*program, ids, records(texts));
        tab = std::make_unique<LinesTab>(*list, *program, history);
        tab->setResolver(&resolver);
        list->setOnChanged([this](const ListChange& change) { tab->refresh(change); });
        tab->setTexts(*textsFor(Language::En).main, "en");
        tab->resize(420, 900);
        tab->show();
        // The workspace's way: answers arrive, the program refreshes, the rows follow.
        answers = resolver.onAnswer([this] {
            // refresh() returns the ids of the lines whose results changed. With none, the tab is
            // left alone, so an answer that changes nothing redraws nothing.
            ListChange change;
            change.ids = program->refresh();
            if (!change.ids.empty()) tab->refresh(change);
        });
    }
    LineRow* row(int index) {
        return dynamic_cast<LineRow*>(tab->row(list->lines().at(static_cast<std::size_t>(index)).id));
    }
    StepsSection* steps(int index) { return row(index)->stepsSection(); }
    // Several passes, so that work queued while handling one event is also done before the test
    // checks anything.
    void settle() {
        for (int k = 0; k < 3; ++k) QApplication::processEvents();
    }

    TableRuntime runtime;
    cas::SymbolicResolver resolver{runtime};
    cas::Subscription answers;
    CountingIds ids;
    std::unique_ptr<engine::LineProgram> program;
    std::vector<HistoryEntry> history;
    std::unique_ptr<ExpressionList> list;
    std::unique_ptr<LinesTab> tab;
};

TEST_F(StepsSectionTest, OfferedUnderAnsweredStepLinesOnly) {
    // Covers each reason for offering nothing: a definition, plain arithmetic, an unfinished call,
    // an empty line, and a factor request, which is algebra but not one of the kinds with steps.
    open({"diff(x^3, x)", "let f(x) = x^3", "f'(2)", "solve(x^2 - 5x + 6 = 0, x)", "integrate(x^2, x)",
          "2 + 3", "diff(", "", "factor(x^2 - 1)"});
    EXPECT_TRUE(steps(0)->isHidden()) << "pending lines offer no steps";
    // The integral's own answer arrives while its steps are held back. The integrate line, index
    // 4, must still offer the section, since the offer depends on the answer and not on the steps.
    runtime.answer("integral_steps");
    settle();
    const std::vector<bool> offered = {true, false, true, true, true, false, false, false, false};
    for (std::size_t k = 0; k < offered.size(); ++k)
        EXPECT_EQ(!steps(static_cast<int>(k))->isHidden(), offered[k]) << "line " << k + 1;
    EXPECT_EQ(steps(0)->toggle()->text().toStdString(), "Show steps");
    // Being offered costs nothing: the steps are worked out when the section is opened, which the
    // redraw test counts from 1.
    EXPECT_EQ(steps(0)->timesWorkedOut(), 0) << "closed sections work nothing out";
}

TEST_F(StepsSectionTest, RowsAndNotesInBothLanguages) {
    open({"diff(x^3, x)", "let f(x) = x^3", "f'(2)", "solve(x^2 - 5x + 6 = 0, x)"});
    runtime.answer();
    settle();
    steps(0)->toggle()->click();
    steps(2)->toggle()->click();
    steps(3)->toggle()->click();
    ASSERT_TRUE(steps(0)->isOpen());
    EXPECT_EQ(steps(0)->toggle()->text().toStdString(), "Hide steps");
    EXPECT_FALSE(steps(0)->working()->isHidden());
    // A reference into the section, read only before the language changes; the checks after that
    // call steps() again.
    const cas::steps::StepsSection& d = steps(0)->steps();
    EXPECT_EQ(d.title, "Working");
    ASSERT_EQ(d.rows.size(), 1u);
    // The sentence marks its math with dollar signs, while the label below is plain math without
    // them. For x^3 the exponent 3 comes down and 2 is left, giving the 3x^2 of the answer table.
    EXPECT_EQ(d.rows[0].sentence, "Power rule: bring down the exponent $3$ and lower it by 1.");
    EXPECT_EQ(d.rows[0].label, "d/dx x^3 = 3x^2");
    // For f'(2) the note names the point put into the derivative, here x = 2, and it must be the
    // only note.
    EXPECT_EQ(steps(2)->steps().notes, std::vector<std::string>{"Put in $x = 2$."});
    EXPECT_EQ(steps(3)->steps().rows.front().sentence, "The equation.");
    EXPECT_EQ(steps(3)->steps().rows.back().sentence, "So:");
    // Typeset rows and sentences are in the section, numbered.
    EXPECT_EQ(steps(0)->working()->findChildren<QWidget*>("stepRow").size(), 1);

    // Switched while three sections are open: they must stay open and reword title, sentences and
    // notes without another click. The toggle then reads the Korean for hiding, not for showing.
    tab->setTexts(*textsFor(Language::Ko).main, "ko");
    settle();
    EXPECT_EQ(steps(0)->toggle()->text().toStdString(), "풀이 숨기기");
    EXPECT_EQ(steps(0)->steps().title, "풀이");
    EXPECT_EQ(steps(0)->steps().rows[0].sentence,
              "거듭제곱 법칙: 지수 $3$을(를) 앞으로 내리고 지수를 1 줄입니다.");
    EXPECT_EQ(steps(2)->steps().notes, std::vector<std::string>{"$x = 2$을(를) 대입합니다."});
    EXPECT_EQ(steps(3)->steps().rows.back().sentence, "따라서:");

    steps(0)->toggle()->click();
    EXPECT_EQ(steps(0)->toggle()->text().toStdString(), "풀이 보기");
    EXPECT_TRUE(steps(0)->working()->isHidden());
}

TEST_F(StepsSectionTest, IntegralStepsWaitThenReplaceTheNote) {
    open({"integrate(x^2, x)"});
    // Holding back integral_steps gives the state in between: the integral is answered and its
    // section can be opened, but there is no step tree to show yet.
    runtime.answer("integral_steps");
    settle();
    steps(0)->toggle()->click();
    EXPECT_TRUE(steps(0)->steps().waiting);
    EXPECT_EQ(steps(0)->steps().notes, std::vector<std::string>{"Working out the steps…"});
    // Releases the held request. The open section must swap its note for rows by itself, with no
    // second click.
    runtime.answer();
    settle();
    EXPECT_FALSE(steps(0)->steps().waiting);
    ASSERT_EQ(steps(0)->steps().rows.size(), 1u);
    EXPECT_EQ(steps(0)->steps().rows[0].rule, "PowerRule");
    // Built from the step node, whose integrand is x^2 and result x^3/3, with x as the variable.
    // The label carries no constant of integration, although the integral's record sets constant.
    EXPECT_EQ(steps(0)->steps().rows[0].label, "∫ x^2 dx = x^3/3");
}

TEST_F(StepsSectionTest, RedrawsOfTheRowWorkNothingOutAgain) {
    open({"diff(x^3, x)", "2 + 3"});
    runtime.answer();
    settle();
    steps(0)->toggle()->click();
    ASSERT_EQ(steps(0)->timesWorkedOut(), 1);
    // Each edit of the second line goes through the change callback to the tab, while the open
    // section sits on the first line. Its count must stay at 1 through all three edits, the full
    // refresh and the repeated setTexts.
    for (const char* text : {"2 + 4", "2 + 45", "2 + 456"}) list->setText(list->lines()[1].id, text);
    tab->refresh(); // every row anew (a palette change)
    tab->setTexts(*textsFor(Language::En).main, "en");
    settle();
    EXPECT_EQ(steps(0)->timesWorkedOut(), 1);

    // The table answers every diff with 3x^2, which is also right for x^3 + 1, so the result text
    // is the same as before. The steps must still be worked out anew, because the line now starts
    // with the sum rule.
    list->setText(list->lines()[0].id, "diff(x^3 + 1, x)");
    runtime.answer();
    settle();
    EXPECT_EQ(steps(0)->timesWorkedOut(), 2) << "a new answer: new steps";
    EXPECT_EQ(steps(0)->steps().rows.front().rule, "sum");

    QImage picture = tab->grab().toImage();
    // The output folder is a string literal joined to the file name by the preprocessor. It has to
    // exist already, since save() creates no folders and returns false when it cannot write.
    EXPECT_TRUE(picture.save(QStringLiteral(APP_QT_TEST_OUT "/steps_section_en.png")));
}

} // namespace
} // namespace app
