// The expression list against a real line program: every operation keeps the
// program holding exactly the list's lines, undo steps merge and split as a
// person would expect, and focus lands where the next keystroke should go.
#include "app/list/expression_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

using namespace app;

namespace {

// Hands out n1, n2 and so on, so ids are predictable from run to run. The prefix differs from the
// l1, l2 of records(), which keeps ids made by the list apart from those a test supplies. The
// count runs on when a test starts a second list.
class SequentialIds : public IdSource {
public:
    std::string newId() override { return "n" + std::to_string(++m_count); }

private:
    int m_count = 0;
};

// Builds plain lines with the ids l1, l2, ... in order, counting from 1. Some tests address lines
// by these ids, and calling this twice gives the same ids again, which the replaceAll test relies
// on.
std::vector<LineRecord> records(const std::vector<std::string>& sources) {
    std::vector<LineRecord> out;
    int n = 0;
    for (const auto& source : sources)
        out.push_back(LineRecord{"l" + std::to_string(++n), source, {}, {}, {}, {}, {}});
    return out;
}

// std::to_string writes six decimals, so there is a point to stop at: 2.5 goes from "2.500000" to
// "2.5", and 100 goes from "100.000000" to "100." and then "100". Without that point, trimming
// zeros would eat into whole numbers.
std::string plainWriter(double x) {
    std::string text = std::to_string(x);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
}

// Fixture that joins one real program, one id source and one list under a clock moved by hand. The
// list works on the program and ids declared above it, so it has to stay the last member: members
// are destroyed in reverse order, and the list must go first.
class ListTest : public ::testing::Test {
protected:
    engine::LineProgram program;
    SequentialIds ids;
    // Milliseconds, and they stand still unless a test moves them. Operations without a change of
    // now in between therefore happen at the same instant for the rules that merge undo steps.
    std::int64_t now = 0;
    std::unique_ptr<ExpressionList> list;

    void start(const std::vector<std::string>& sources) { startLines(records(sources)); }
    // May be called again within a test. The new list is then built on a program that still holds
    // the previous list's lines, so expectInStep() afterwards also shows that those were cleared
    // out. The clock is a lambda reading now at each call, so later changes to now reach the list.
    void startLines(std::vector<LineRecord> lines) {
        list = std::make_unique<ExpressionList>(program, ids, std::move(lines), [this] { return now; });
    }

    std::vector<std::string> sources() const {
        std::vector<std::string> out;
        for (const auto& line : list->lines()) out.push_back(line.source);
        return out;
    }
    // There is no bounds check, so i must be a valid position. Positions shift as lines come and
    // go; tests that follow one line keep its id instead.
    std::string idAt(int i) const { return list->lines()[static_cast<std::size_t>(i)].id; }

    // The invariant every operation must keep.
    void expectInStep() const {
        engine::LineIds listIds;
        for (const auto& line : list->lines()) {
            listIds.push_back(line.id);
            // ASSERT leaves only this helper, not the calling test. It stands before the source
            // check so that a line the program does not hold is not asked for its text.
            ASSERT_TRUE(program.has(line.id)) << line.id;
            EXPECT_EQ(program.source(line.id), line.source) << line.id;
        }
        // The loop finds lines missing from the program; this comparison also finds lines the
        // program kept too long and lines in the wrong order.
        EXPECT_EQ(program.ids(), listIds);
    }

    bool graphed(const std::string& id) const {
        for (const auto& graphable : program.graphables())
            if (graphable.id == id) return true;
        return false;
    }

    // Types `text` one character at a time, `gapMs` apart.
    void type(const std::string& id, const std::string& text, std::int64_t gapMs) {
        // setText takes the whole text of the line, so every keystroke sends the old text plus
        // what has been typed so far. The clock moves before each character, which puts the first
        // one gapMs after whatever happened earlier. Characters are single bytes here, so text
        // should be ASCII.
        std::string typed = list->line(id)->source;
        for (char c : text) {
            now += gapMs;
            typed += c;
            list->setText(id, typed);
        }
    }

    // Counts by really undoing, so it leaves the list at its oldest reachable state. Callers go on
    // to check the lines in that state.
    int undoDepth() {
        int steps = 0;
        while (list->canUndo()) {
            list->undo();
            ++steps;
        }
        return steps;
    }
};

TEST_F(ListTest, StartsFromTheGivenLinesOrOneEmptyLine) {
    startLines({});
    ASSERT_EQ(list->lines().size(), 1u);
    EXPECT_EQ(list->lines()[0].source, "");
    EXPECT_EQ(list->lastFocused(), idAt(0));
    expectInStep();

    // Lines arriving without an id, or sharing one, get their own.
    auto lines = records({"a = 1", "b = 2", "a + b"});
    // The three lines now have the ids l1, l1 and none. The first holder keeps l1; the other two
    // must be given fresh ones.
    lines[1].id = "l1";
    lines[2].id.clear();
    startLines(lines);
    EXPECT_EQ(idAt(0), "l1");
    EXPECT_NE(idAt(1), "l1");
    EXPECT_FALSE(idAt(2).empty());
    // 1 + 2 gives 3 only if the line that lost its id to the duplicate still reached the program.
    EXPECT_EQ(program.result(idAt(2)).text, "3");
    expectInStep();
    // Loading the starting lines is not a step that can be undone.
    EXPECT_FALSE(list->canUndo());
}

TEST_F(ListTest, EveryOperationKeepsTheProgramInStep) {
    start({"a = 1", "y = a x", "f(x) = x^2"});
    int changes = 0;
    list->setOnChanged([&](const ListChange&) { ++changes; });
    std::vector<HistoryEntry> history;
    // The steps run in this order on one list, each on what the previous one left. fit needs the
    // filled table, movePoint needs the P that addPoint makes, and redo needs the undo before it.
    // The lambdas look up positions and ids when they run, not when the table is built, because
    // the lines have moved by then.
    const std::vector<std::pair<std::string, std::function<void()>>> operations = {
        {"setText", [&] { list->setText(idAt(0), "a = 2"); }},
        {"insertAfter", [&] { list->insertAfter(0, "b = 3"); }},
        {"move", [&] { list->move(0, 3); }},
        {"define", [&] { list->define(1, "k"); }},
        {"enter", [&] { list->enter(0, history); }},
        {"remove", [&] { list->remove(2); }},
        {"append", [&] { list->append("c = 4"); }},
        {"newTable", [&] { list->newTable(); }},
        {"setTable",
         [&] {
             // Two complete pairs, (1, 3) and (2, 5), give the fit in the next step something to
             // work on; fitting an empty table adds no line and would report no change.
             list->setTable(list->lines().back().id, Table{{"1", "2"}, {"3", "5"}});
         }},
        {"fit", [&] { list->fit(static_cast<int>(list->lines().size()) - 1, FitModel::Linreg); }},
        {"newNote", [&] { list->newNote(); }},
        {"newFolder", [&] { list->newFolder(); }},
        {"slide", [&] { list->slide(idAt(0), "a", 5, plainWriter); }},
        {"addPoint", [&] { list->addPoint(1, 2, plainWriter); }},
        {"movePoint", [&] { list->movePoint("P", 3, 4, plainWriter); }},
        {"insertLines",
         [&] {
             list->insertLines({"m = 1", "y = m x"}, "A line");
         }},
        {"undo", [&] { list->undo(); }},
        {"redo", [&] { list->redo(); }},
        {"replaceAll",
         [&] {
             list->replaceAll(records({"x^2 + y^2 = 1", "z = 2"}));
         }},
        {"undo after replaceAll", [&] { list->undo(); }},
    };
    for (const auto& [name, operation] : operations) {
        SCOPED_TRACE(name);
        const int before = changes;
        operation();
        // Asks for at least one notification and not exactly one, so an operation made of several
        // changes may report more than once.
        EXPECT_GT(changes, before);
        expectInStep();
    }
}

TEST_F(ListTest, DeletingTheOnlyLineLeavesOneEmptyFocusedLine) {
    // The second case is a note line. Deleting it must leave a plain math line, not an emptied
    // note.
    for (auto lines :
         {records({"x + 1"}), std::vector<LineRecord>{LineRecord{"n", "", {}, {}, {}, "a note", {}}}}) {
        startLines(lines);
        const std::string id = idAt(0);
        list->remove(0);
        ASSERT_EQ(list->lines().size(), 1u);
        // Comparing the whole record shows that the id stays while the text, note and everything
        // else is cleared.
        EXPECT_EQ(list->lines()[0], (LineRecord{id, "", {}, {}, {}, {}, {}}));
        EXPECT_EQ(list->takeFocusRequest(), (FocusRequest{id, CaretAt::End, FocusRequest::Part::Math}));
        expectInStep();
    }
}

TEST_F(ListTest, DeletingFocusesTheLineBeforeOrTheNewFirst) {
    start({"a", "b", "c"});
    list->remove(0);
    EXPECT_EQ(sources(), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(list->takeFocusRequest()->id, idAt(0));

    // Removes the last line, so focus goes to the one before it, whereas the removal of index 0
    // above had no line before it and went to the new first line.
    list->remove(1);
    EXPECT_EQ(sources(), (std::vector<std::string>{"b"}));
    EXPECT_EQ(list->takeFocusRequest()->id, idAt(0));
    EXPECT_FALSE(list->takeFocusRequest()) << "a request is carried out once";
    expectInStep();
}

TEST_F(ListTest, EnterMovesToTheNextLineOrAddsOne) {
    start({"1 + 1", "  ", "x"});
    std::vector<HistoryEntry> history;

    list->enter(1, history); // blank with a next line: no new line
    EXPECT_EQ(list->lines().size(), 3u);
    EXPECT_EQ(list->takeFocusRequest(), (FocusRequest{idAt(2), CaretAt::End, FocusRequest::Part::Math}));

    list->enter(0, history); // with text: a new line right after it
    ASSERT_EQ(list->lines().size(), 4u);
    EXPECT_EQ(list->lines()[1].source, "");
    EXPECT_EQ(list->takeFocusRequest()->id, idAt(1));

    // Index 3 is "x". The line added after it is index 4 and blank, and Enter there adds index 5,
    // so four lines become six.
    list->enter(3, history); // the last line always adds one
    list->enter(4, history); // even when blank
    EXPECT_EQ(list->lines().size(), 6u);
    EXPECT_EQ(list->takeFocusRequest()->id, idAt(5));
    expectInStep();
}

TEST_F(ListTest, EnterKeepsValuesInTheHistoryOnce) {
    start({"1 + 2", "a = 5", "f(x) = x", "1/0 +", "x"});
    std::vector<HistoryEntry> history;
    list->enter(0, history);
    // The same line with the same value a second time adds no second entry.
    list->enter(0, history);
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].source, "1 + 2");
    EXPECT_EQ(history[0].text, "3");
    EXPECT_FALSE(history[0].id.empty());

    // A number definition still records its value; functions, errors and curves do not.
    list->enter(list->indexOf("l2"), history);
    for (const char* id : {"l3", "l4", "l5"}) list->enter(list->indexOf(id), history);
    ASSERT_EQ(history.size(), 2u);
    // The newest entry is at the front: "a = 5" now comes before "1 + 2".
    EXPECT_EQ(history[0].source, "a = 5");
    EXPECT_EQ(history[0].text, "5");
}

TEST_F(ListTest, MoveFocusGoesUpToTheEndAndDownToTheStart) {
    start({"a", "b", "c"});
    list->moveFocus(1, Direction::Up);
    EXPECT_EQ(list->takeFocusRequest(), (FocusRequest{idAt(0), CaretAt::End, FocusRequest::Part::Math}));
    list->moveFocus(1, Direction::Down);
    EXPECT_EQ(list->takeFocusRequest(), (FocusRequest{idAt(2), CaretAt::Start, FocusRequest::Part::Math}));
    // Above the first line, below the last and outside the list there is nowhere to go. The
    // earlier requests have been taken, so an empty request at the end shows that none of these
    // three made one.
    list->moveFocus(0, Direction::Up);
    list->moveFocus(2, Direction::Down);
    list->moveFocus(7, Direction::Up);
    EXPECT_FALSE(list->takeFocusRequest());
}

TEST_F(ListTest, IndexesOutsideTheListDoNothing) {
    start({"a", "b"});
    std::vector<HistoryEntry> history;
    // With two lines, 2 is the first position past the end, the likeliest one to slip through a
    // bounds check.
    for (int index : {-1, 2, 100}) {
        SCOPED_TRACE(index);
        // insertAfter returns the id of the new line, and an empty string when nothing was
        // inserted.
        EXPECT_EQ(list->insertAfter(index, "x"), "");
        list->remove(index);
        list->enter(index, history);
        list->define(index, "k");
        list->fit(index, FitModel::Linreg);
        list->move(index, 0);
        list->move(0, index);
    }
    // Moving a line onto its own place changes nothing and must not leave an undo step, which
    // canUndo() below confirms.
    list->move(1, 1);
    list->setText("missing", "x");
    EXPECT_EQ(sources(), (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(list->canUndo());
    EXPECT_FALSE(list->takeFocusRequest());
}

TEST_F(ListTest, QuickTypingInOneLineIsOneUndoStep) {
    start({"y = 2", ""});
    list->setText(idAt(0), "y = 3"); // something to undo first, so the typing below is not merged into it
    now += 5000;
    const std::string id = idAt(1);
    type(id, "x+1", 200);
    EXPECT_EQ(list->line(id)->source, "x+1");
    list->undo();
    EXPECT_EQ(list->line(id)->source, "");
    EXPECT_EQ(list->lines()[0].source, "y = 3");
    expectInStep();
    list->redo();
    EXPECT_EQ(list->line(id)->source, "x+1");
    expectInStep();
}

TEST_F(ListTest, PausingOverASecondMakesSeparateSteps) {
    start({""});
    const std::string id = idAt(0);
    // One millisecond over the second at which typing stops merging, so the three characters make
    // three steps.
    type(id, "x+1", 1001);
    for (const char* expected : {"x+", "x", ""}) {
        list->undo();
        EXPECT_EQ(list->line(id)->source, expected);
    }
    EXPECT_FALSE(list->canUndo());
}

TEST_F(ListTest, TypingInAnotherLineStartsANewStep) {
    start({"", ""});
    // With gaps of 10 ms, time alone would merge everything; the change of line is what splits.
    // "ab" is one step, "c" the second, and "d" the third, since going back to the first line does
    // not rejoin its earlier step.
    type(idAt(0), "ab", 10);
    type(idAt(1), "c", 10);
    type(idAt(0), "d", 10);
    EXPECT_EQ(undoDepth(), 3);
    EXPECT_EQ(sources(), (std::vector<std::string>{"", ""}));
}

TEST_F(ListTest, ChangingALooksIsAlwaysItsOwnStep) {
    start({"y = x"});
    const std::string id = idAt(0);
    type(id, "+1", 10);
    now += 10;
    // Only 10 ms lie on either side of this change, so it is the kind of change, not a pause, that
    // separates "+1", the look and "+2" into three steps.
    list->setLook(id, Look{std::string("c3"), {}, {}, {}, false, false});
    now += 10;
    type(id, "+2", 10);
    EXPECT_EQ(list->line(id)->source, "y = x+1+2");
    list->undo();
    EXPECT_EQ(list->line(id)->source, "y = x+1");
    EXPECT_TRUE(list->line(id)->look);
    list->undo();
    EXPECT_FALSE(list->line(id)->look);
    EXPECT_EQ(list->line(id)->source, "y = x+1");

    // An empty look is no look at all.
    list->setLook(id, Look{});
    EXPECT_FALSE(list->line(id)->look);
}

TEST_F(ListTest, UndoingADeletionMakesTheLineEvaluateAndDrawAgain) {
    start({"a = 2", "y = a x"});
    const std::string curve = idAt(1);
    ASSERT_TRUE(graphed(curve));
    list->remove(1);
    EXPECT_FALSE(program.has(curve));
    EXPECT_FALSE(graphed(curve));
    EXPECT_TRUE(list->canUndo());
    EXPECT_FALSE(list->canRedo());

    // The line comes back under its old id, which is why curve can still be used to find it.
    list->undo();
    expectInStep();
    EXPECT_EQ(program.result(curve).status, engine::LineStatus::Equation);
    EXPECT_TRUE(graphed(curve));
    EXPECT_TRUE(list->canRedo());

    list->redo();
    EXPECT_FALSE(program.has(curve));
    expectInStep();
}

TEST_F(ListTest, ANewChangeClearsRedo) {
    start({"a"});
    list->insertAfter(0, "b");
    list->undo();
    ASSERT_TRUE(list->canRedo());
    list->setText(idAt(0), "c");
    EXPECT_FALSE(list->canRedo());
}

TEST_F(ListTest, UndoKeepsTheNewest200Steps) {
    start({""});
    // The clock stands still through all 205 insertions, and each is still a step of its own: only
    // typing into the same line merges.
    for (int i = 0; i < 205; ++i)
        list->insertAfter(static_cast<int>(list->lines().size()) - 1, std::to_string(i));
    EXPECT_EQ(undoDepth(), 200);
    // The five oldest steps are gone: the list stops at the state after them.
    EXPECT_EQ(list->lines().size(), 6u);
    expectInStep();
}

TEST_F(ListTest, ReplaceAllGivesNewIdsAndUndoRestores) {
    start({"a = 1", "y = a x"});
    const auto before = list->lines();
    // records() hands in l1 and l2, the ids already in use. The check below therefore passes only
    // if replaceAll ignores the given ids and makes its own.
    list->replaceAll(records({"b = 2", "y = b"}));
    EXPECT_EQ(sources(), (std::vector<std::string>{"b = 2", "y = b"}));
    for (const auto& line : list->lines())
        for (const auto& old : before) EXPECT_NE(line.id, old.id);
    expectInStep();

    list->undo();
    EXPECT_EQ(list->lines(), before);
    expectInStep();
    EXPECT_TRUE(graphed(before[1].id));

    list->replaceAll({});
    ASSERT_EQ(list->lines().size(), 1u);
    EXPECT_EQ(list->lines()[0].source, "");
    expectInStep();
}

TEST_F(ListTest, AppendFillsAnEmptyLastLineOrAddsAfterContent) {
    start({"a = 1", ""});
    list->append("b = 2");
    EXPECT_EQ(sources(), (std::vector<std::string>{"a = 1", "b = 2"}));
    EXPECT_EQ(list->takeFocusRequest()->id, idAt(1));

    // An empty note is content: it stays and the text goes after it.
    list->newNote();
    const std::string note = list->lines().back().id;
    list->append("c = 3");
    ASSERT_EQ(list->lines().size(), 4u);
    EXPECT_EQ(list->lines()[2].id, note);
    // An empty note differs from no note: the comparison with an empty string fails when the
    // optional holds nothing.
    EXPECT_EQ(list->lines()[2].note, std::string());
    EXPECT_EQ(list->lines()[3].source, "c = 3");
    expectInStep();
}

TEST_F(ListTest, InsertLinesDropsAnEmptyLastLineAndAnnounces) {
    // The last line is a single space, which counts as empty, so the inserted lines take its
    // place.
    start({"a = 1", " "});
    std::vector<Notice> notices;
    int shown = 0;
    list->setOnNotice([&](const Notice& n) { notices.push_back(n); });
    list->setOnShowLines([&] { ++shown; });

    list->insertLines({"m = 2", "y = m x"}, "A line");
    EXPECT_EQ(sources(), (std::vector<std::string>{"a = 1", "m = 2", "y = m x"}));
    EXPECT_EQ(list->takeFocusRequest()->id, idAt(2));
    EXPECT_EQ(shown, 1);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].text, "A line added. Change its values on the sliders.");
    expectInStep();

    // Only the one sentence this test needs. {label} stands for the second argument of
    // insertLines, so "K" gives "K: 추가됨".
    const Catalogue korean(CatalogueTable{{"linesAdded", std::string("{label}: 추가됨")}});
    list->setTexts(&korean);
    list->insertLines({"k = 1"}, "K");
    EXPECT_EQ(notices.back().text, "K: 추가됨");
    EXPECT_EQ(list->lines().size(), 4u) << "a line with content is kept";
}

TEST_F(ListTest, NewPointsTakeTheNextFreeLetter) {
    start({"P = (0, 0)", "R = 2"});
    list->addPoint(1.5, -2, plainWriter);
    EXPECT_EQ(list->lines().back().source, "Q = (1.5, -2)");
    EXPECT_EQ(list->lines().size(), 3u);

    // I is skipped: it reads as the imaginary unit.
    std::vector<std::string> all;
    for (char c : std::string("PQRSTUVWABCDEFGH")) all.push_back(std::string(1, c) + " = (1, 1)");
    start(all);
    // X, Y and Z are free as well at this point, so the result also fixes the order: after W the
    // search goes to A, and J comes ahead of X.
    EXPECT_EQ(ExpressionList::nextPointName(program), "J");

    for (char c : std::string("JKLMNOXYZ")) all.push_back(std::string(1, c) + " = (1, 1)");
    start(all);
    // The 16 letters above and these 9 take every capital except I, so the name has to move on to
    // a subscript.
    EXPECT_EQ(ExpressionList::nextPointName(program), "P_25");
    list->addPoint(0, 0, plainWriter);
    EXPECT_EQ(list->lines().back().source, "P_25 = (0, 0)");
}

TEST_F(ListTest, MovingALineReordersTheProgram) {
    start({"a", "b", "c", "d"});
    const std::string moved = idAt(0);
    // The second argument is the position the line has afterwards: "a" ends at index 2, behind "b"
    // and "c".
    list->move(0, 2);
    EXPECT_EQ(sources(), (std::vector<std::string>{"b", "c", "a", "d"}));
    EXPECT_EQ(list->takeFocusRequest()->id, moved);
    list->move(3, 0);
    EXPECT_EQ(sources(), (std::vector<std::string>{"d", "b", "c", "a"}));
    expectInStep();
}

TEST_F(ListTest, SlideRewritesTheLineAndRefusalsChangeNothing) {
    start({"a = 1", "const c = 2", "f(x) = x", "y = a x + c"});
    // An empty optional means the change was made; a refusal returns the sentence to show.
    EXPECT_EQ(list->slide(idAt(0), "a", 2.5, plainWriter), std::nullopt);
    EXPECT_EQ(list->lines()[0].source, "a = 2.5");
    expectInStep();

    const auto before = list->lines();
    // The slide above already left a step, so this is compared before and after instead of being
    // expected to be false.
    const bool couldUndo = list->canUndo();
    const std::vector<std::pair<std::string, std::string>> refusals = {
        {"c", "c is a const and can't be changed"},
        {"f", "f is a function, not a value"},
        {"nope", "nope is not defined"},
    };
    for (const auto& [name, message] : refusals) {
        SCOPED_TRACE(name);
        EXPECT_EQ(list->slide(idAt(0), name, 3, plainWriter), message);
    }
    EXPECT_EQ(list->movePoint("a", 1, 1, plainWriter), "a is not a point that can be moved");
    EXPECT_EQ(list->lines(), before);
    EXPECT_EQ(list->canUndo(), couldUndo);
    expectInStep();
}

TEST_F(ListTest, DraggingAPointRewritesWhicheverLineHoldsIt) {
    start({"P = (1, 2) {x > 0}", "t = 1", "Q = (t, t^2)"});
    // Coordinates written as numbers are replaced in place, and the condition after the point is
    // kept.
    EXPECT_EQ(list->movePoint("P", 3, -4, plainWriter), std::nullopt);
    EXPECT_EQ(list->lines()[0].source, "P = (3, -4) {x > 0}");
    // Q has no numbers of its own to rewrite, so the drag sets t from the x it is given. The y of
    // 99 has no effect: with t = 2 the point is at (2, 4).
    EXPECT_EQ(list->movePoint("Q", 2, 99, plainWriter), std::nullopt);
    EXPECT_EQ(list->lines()[1].source, "t = 2");
    expectInStep();

    // A drag is a burst of moves: one undo step.
    for (int i = 0; i < 10; ++i) {
        now += 16;
        list->movePoint("P", 3 + i, 0, plainWriter);
    }
    now += 2000;
    list->undo();
    // One undo takes back all ten moves but not the first move of P, which has the move of Q
    // between itself and the burst.
    EXPECT_EQ(list->lines()[0].source, "P = (3, -4) {x > 0}");
}

TEST_F(ListTest, SwitchFactorExpandChangesOnlyTheLeadingWord) {
    start({""});
    const std::string id = idAt(0);
    // Each case is the text, the word to switch to and the expected text. Spaces around the word
    // survive. The text stays as it is when a longer name merely begins with the word (factorial),
    // when the word is not at the start, when no parenthesis follows it, and when the new word is
    // neither factor nor expand.
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        {"factor(x^2 - 1)", "expand", "expand(x^2 - 1)"},
        {"  expand  (x+1)^2", "factor", "  factor  (x+1)^2"},
        {"expand(x)", "expand", "expand(x)"},
        {"factorial(3)", "expand", "factorial(3)"},
        {"2 factor(x)", "expand", "2 factor(x)"},
        {"factor x", "expand", "factor x"},
        {"factor(x)", "solve", "factor(x)"},
    };
    for (const auto& [text, word, expected] : cases) {
        SCOPED_TRACE(text);
        list->setText(id, text);
        list->switchFactorExpand(id, word);
        EXPECT_EQ(list->line(id)->source, expected);
    }
    expectInStep();
}

TEST_F(ListTest, AddSeedPutsThePointInsideTheLastParenthesis) {
    start({"slopefield(x y)  ", "y = x"});
    list->addSeed(idAt(0), 1, -0.5, plainWriter);
    // The point goes in before the closing parenthesis, and the two spaces behind it stay. The
    // next line has no parenthesis, so there is no place for a point and its text is unchanged.
    EXPECT_EQ(list->lines()[0].source, "slopefield(x y, (1, -0.5))  ");
    list->addSeed(idAt(1), 1, 1, plainWriter);
    EXPECT_EQ(list->lines()[1].source, "y = x");
    expectInStep();
}

TEST_F(ListTest, TablesWriteTheirPointsAndFitThem) {
    start({"a = 1"});
    list->newTable();
    const std::string id = list->lines().back().id;
    EXPECT_EQ(list->takeFocusRequest(), (FocusRequest{id, CaretAt::End, FocusRequest::Part::FirstTableCell}));
    EXPECT_EQ(list->line(id)->table, (Table{{"", "", ""}, {"", "", ""}}));

    list->fit(1, FitModel::Quadreg);
    EXPECT_EQ(list->lines().size(), 2u) << "nothing to fit in an empty table";

    // "x" is not a number, so its whole pair goes, including the 5 below it; otherwise the
    // remaining values would pair up wrongly. The last cell uses the Unicode minus sign, which is
    // read as a negative number and written with a plain hyphen.
    list->setTable(id, Table{{"1", "2", "x", "\u22124"}, {"2", "3", "5", "8"}});
    EXPECT_EQ(list->line(id)->source, "points([1, 2, -4], [2, 3, 8])");
    expectInStep();

    const std::vector<std::pair<FitModel, std::string>> models = {{FitModel::Linreg, "linreg"},
                                                                  {FitModel::Quadreg, "quadreg"},
                                                                  {FitModel::Expreg, "expreg"},
                                                                  {FitModel::Logreg, "logreg"}};
    for (const auto& [model, name] : models) {
        SCOPED_TRACE(name);
        list->fit(1, model);
        // Each fit is inserted directly below the table, pushing the earlier ones down, so the
        // newest is at index 2 every time. Two lines and four fits make the six counted below.
        EXPECT_EQ(list->lines()[2].source, name + "([1, 2, -4], [2, 3, 8])");
    }
    list->fit(0, FitModel::Linreg); // not a table
    EXPECT_EQ(list->lines().size(), 6u);
    expectInStep();
}

TEST_F(ListTest, NewTableNoteAndFolderReplaceAnEmptyLastLine) {
    start({"a = 1", ""});
    const std::string empty = idAt(1);
    list->newNote();
    ASSERT_EQ(list->lines().size(), 2u);
    // The blank line is replaced, not turned into a note, so the id changes.
    EXPECT_NE(idAt(1), empty);
    EXPECT_EQ(list->lines()[1].note, std::string());
    EXPECT_EQ(list->takeFocusRequest()->part, FocusRequest::Part::Note);

    list->newFolder();
    ASSERT_EQ(list->lines().size(), 3u);
    EXPECT_EQ(list->lines()[2].folder, Folder{});
    EXPECT_EQ(list->takeFocusRequest()->part, FocusRequest::Part::FolderTitle);

    list->setFolder(idAt(2), Folder{"Parabolas", true, false});
    EXPECT_EQ(list->lines()[2].folder->title, "Parabolas");
    list->setNote(idAt(1), "Look at the vertex");
    EXPECT_EQ(list->lines()[1].note, "Look at the vertex");
    // A math line does not turn into a note or a folder by accident.
    list->setNote(idAt(0), "x");
    list->setFolder(idAt(0), Folder{"x", false, false});
    EXPECT_FALSE(list->lines()[0].note);
    EXPECT_FALSE(list->lines()[0].folder);
    expectInStep();
}

TEST_F(ListTest, ANewLineAfterACollapsedFolderOpensIt) {
    const std::vector<std::pair<std::string, std::function<void()>>> adds = {
        {"new line", [&] { list->insertAfter(static_cast<int>(list->lines().size()) - 1); }},
        {"new note", [&] { list->newNote(); }},
        {"template", [&] { list->insertLines({"y = x"}, "Line"); }},
    };
    for (const auto& [name, add] : adds) {
        SCOPED_TRACE(name);
        // The middle line becomes the folder in the next statement, which puts "y = 2" and
        // whatever is added at the end inside it.
        auto lines = records({"y = x^2", "", "y = 2"});
        lines[1].folder = Folder{"Parabolas", true, true};
        startLines(std::move(lines));
        add();
        ASSERT_TRUE(list->lines()[1].folder);
        EXPECT_FALSE(list->lines()[1].folder->collapsed) << "the new line is in sight";
        EXPECT_TRUE(list->lines()[1].folder->hidden) << "what the graph leaves out stays the person's choice";
    }
    // A new folder is not inside the one before it.
    auto lines = records({"", "y = 2"});
    lines[0].folder = Folder{"Closed", true, false};
    startLines(std::move(lines));
    list->newFolder();
    EXPECT_TRUE(list->lines()[0].folder->collapsed);
}

TEST_F(ListTest, DefineInsertsALetLineBeforeTheLine) {
    start({"k + 1"});
    // An undefined k makes this an error first; with the inserted k = 1 the line gives 1 + 1 = 2.
    ASSERT_EQ(program.result(idAt(0)).status, engine::LineStatus::Error);
    list->define(0, "k");
    EXPECT_EQ(sources(), (std::vector<std::string>{"let k = 1", "k + 1"}));
    EXPECT_EQ(list->takeFocusRequest()->id, idAt(0));
    EXPECT_EQ(program.result(idAt(1)).text, "2");
}

TEST_F(ListTest, ColourSlotsStayWithTheirLines) {
    start({"y = x", "(1, 2)", "y = x^2", "a = 3"});
    list->refreshColourSlots();
    // Slots count from 0 and go only to lines that draw a curve. The point between the two curves
    // uses none, so the second curve has slot 1.
    EXPECT_EQ(list->colourSlot(idAt(0)), 0);
    EXPECT_EQ(list->colourSlot(idAt(1)), std::nullopt) << "points show a point swatch";
    EXPECT_EQ(list->colourSlot(idAt(2)), 1);
    EXPECT_EQ(list->colourSlot(idAt(3)), std::nullopt);

    // The first curve stops drawing: the second keeps its colour, and the
    // next new curve takes the freed slot.
    const std::string second = idAt(2);
    list->setText(idAt(0), "b = 1");
    EXPECT_EQ(list->colourSlot(second), 1);
    list->append("y = 2x");
    EXPECT_EQ(list->colourSlot(list->lines().back().id), 0);

    // A palette colour names its slot; clearing it gives the remembered one back.
    list->setLook(second, Look{std::string("c5"), {}, {}, {}, false, false});
    // Palette names count from 1 and slots from 0, so c5 is slot 4. A colour outside the palette
    // names no slot, and the remembered 1 shows again.
    EXPECT_EQ(list->colourSlot(second), 4);
    list->setLook(second, Look{std::string("#ff0000"), {}, {}, {}, false, false});
    EXPECT_EQ(list->colourSlot(second), 1);
    list->setLook(second, std::nullopt);
    EXPECT_EQ(list->colourSlot(second), 1);
}

// Answers nothing until told to, then the derivative of x^2 for every request.
class HeldResolver : public engine::SymbolicResolver {
public:
    bool answering = false;
    std::optional<engine::SymbolicAnswer> resolve(std::string_view, const engine::NodeList&,
                                                  const engine::EngineSettings&) override {
        // Giving no answer is what makes a line Pending. The request itself is ignored, so one
        // answer serves every question the test asks.
        if (!answering) return std::nullopt;
        engine::SymbolicAnswer answer;
        answer.ok = true;
        answer.expr = "2x";
        return answer;
    }
};

TEST_F(ListTest, ColourSlotsAreTheSameAfterARestartWhileAnswersAreAwaited) {
    // Slots as a long session left them: every line was typed while the
    // answers were known.
    HeldResolver resolver;
    resolver.answering = true;
    program.setResolver(&resolver);
    // A symbolic request shown as text and a failing calculation come first:
    // they draw nothing, pending or not.
    const std::vector<std::string> sources = {
        "factor(x^2 - 1)",     "k + 1",     "y = x",        "y = diff(x^2, x)",
        "(x - 1)^2 + y^2 = 4", "y = 1/0 +", "x^2 + y^2 = 9"};
    // The first append fills this line instead of adding one, so positions in the list match
    // positions in sources.
    start({}); // one empty line, which the first append fills
    for (const auto& source : sources) {
        list->append(source);
        list->refreshColourSlots();
    }
    std::vector<std::optional<int>> before;
    for (int i = 0; i < static_cast<int>(sources.size()); ++i) before.push_back(list->colourSlot(idAt(i)));
    EXPECT_EQ(before[5], std::nullopt) << "a failing line shows no colour";
    EXPECT_EQ(before[2], 0) << "the first line that draws has the first colour";

    // The next start: the derivative is pending at first, then arrives.
    engine::LineProgram restarted;
    HeldResolver later;
    restarted.setResolver(&later);
    // The copy keeps the ids, so the same line can be looked up in both lists and its slots
    // compared.
    auto lines = list->lines();
    ExpressionList again(restarted, ids, lines, [this] { return now; });
    again.refreshColourSlots();
    ASSERT_EQ(restarted.result(lines[0].id).status, engine::LineStatus::Pending);
    ASSERT_EQ(restarted.result(lines[3].id).status, engine::LineStatus::Pending);
    EXPECT_EQ(again.colourSlot(lines[3].id), std::nullopt) << "nothing drawn yet";
    // The derivative above is still unanswered and shows no colour, yet this line already has its
    // final one. A slot must be kept back for the pending curve, or this line would take it and
    // change colour once the answer came.
    EXPECT_EQ(again.colourSlot(lines[4].id), before[4]);
    EXPECT_EQ(again.colourSlot(lines[6].id), before[6]);
    later.answering = true;
    // Handing over the resolver again gets the waiting lines evaluated with the answers; no line
    // of the list is edited.
    restarted.setResolver(&later);
    again.refreshColourSlots();
    for (std::size_t i = 0; i < sources.size(); ++i) {
        SCOPED_TRACE(sources[i]);
        EXPECT_EQ(again.colourSlot(lines[i].id), before[i]);
    }
}

TEST(CurveRangeLabel, WritesBoundsAsMultiplesOfPiInRadians) {
    const double pi = std::numbers::pi;
    // Each case is the two bounds, whether the curve is polar (θ instead of t), the angle unit and
    // the label. In radians, simple fractions of π are written as such; other values get six
    // significant digits, so 1/3 reads 0.333333. In degrees π is an ordinary number, 3.14159.
    const std::vector<std::tuple<double, double, bool, engine::AngleUnit, std::string>> cases = {
        {0, 2 * pi, false, engine::AngleUnit::Rad, "0 \u2264 t \u2264 2\u03c0"},
        {-2 * pi / 3, pi, true, engine::AngleUnit::Rad, "\u22122\u03c0/3 \u2264 \u03b8 \u2264 \u03c0"},
        {-pi / 6, pi / 4, false, engine::AngleUnit::Rad, "\u2212\u03c0/6 \u2264 t \u2264 \u03c0/4"},
        {-1.5, 1.0 / 3, false, engine::AngleUnit::Rad, "\u22121.5 \u2264 t \u2264 0.333333"},
        {0, 360, true, engine::AngleUnit::Deg, "0 \u2264 \u03b8 \u2264 360"},
        {-pi, pi, false, engine::AngleUnit::Deg, "\u22123.14159 \u2264 t \u2264 3.14159"},
    };
    for (const auto& [tmin, tmax, polar, angle, expected] : cases) {
        SCOPED_TRACE(expected);
        EXPECT_EQ(curveRangeLabel(tmin, tmax, polar, angle), expected);
    }
}

} // namespace

namespace app {
namespace {

TEST(HiddenFromGraph, LooksAndHiddenFoldersHideTheirLines) {
    auto line = [](std::string id) {
        LineRecord r;
        r.id = std::move(id);
        r.source = "y = x";
        return r;
    };
    LineRecord hiddenLook = line("b");
    // The look is optional, so it needs a value before its hidden field can be set.
    hiddenLook.look = Look{};
    hiddenLook.look->hidden = true;
    LineRecord hiddenFolder = line("f1");
    hiddenFolder.folder = Folder{"", false, true};
    LineRecord openFolder = line("f2");
    openFolder.folder = Folder{};
    const std::vector<LineRecord> lines{line("a"), hiddenLook, hiddenFolder, line("c"),
                                        line("d"), openFolder, line("e")};
    // A folder's lines run up to the next folder: f1 hides c and d, and f2 ends its reach, so e is
    // drawn. Here b is hidden by its own look. The folder lines themselves are not in the set.
    EXPECT_EQ(hiddenFromGraph(lines), (std::set<std::string>{"b", "c", "d"}));
}

} // namespace
} // namespace app
