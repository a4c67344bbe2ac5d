/*
 * Drives a LineProgram as an editor would: lines are set under ids, and their status, text,
 * messages, graphs and reported changes are read back. In the fixture the program sends symbolic
 * requests to a fake resolver, which leaves a request pending until the test stores an answer
 * under the same key. The program takes such an answer up on refresh(), so the order is set lines,
 * store the answer, refresh, read. The later tests build programs of their own to check batches
 * against single edits and to check that work growing exponentially is refused with a message.
 */
#include "engine/program/line_program.h"
#include "engine/syntax/parser.h"
#include "engine/syntax/tree_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace engine {
namespace {

// Canned answers keyed by "op|arg text|arg text"; anything else is pending
// and remembered, as the real resolver would start the request.
class FakeResolver final : public SymbolicResolver {
public:
    std::map<std::string, SymbolicAnswer> answers;
    // Holds the requests in the order they came, answered ones and repeats included, so back() is
    // the latest.
    std::vector<std::string> asked;
    // The argument trees of the latest request, for tests that must tell node types apart where
    // the text alone may not.
    NodeList lastArgs;

    std::optional<SymbolicAnswer> resolve(std::string_view op, const NodeList& args,
                                          const EngineSettings&) override {
        lastArgs = args;
        std::string key(op);
        for (const auto& a : args) key += "|" + treeToText(a);
        asked.push_back(key);
        auto it = answers.find(key);
        if (it == answers.end()) return std::nullopt;
        return it->second;
    }

    // Stores a successful answer with an expression and no display text. It replaces an earlier
    // answer under the same key, and lines see it after the next refresh().
    void answer(const std::string& key, std::string expr) {
        SymbolicAnswer a;
        a.ok = true;
        a.expr = std::move(expr);
        answers[key] = a;
    }
};

class LineProgramTest : public ::testing::Test {
protected:
    // Declared before the program, which keeps its address: members are built in order and
    // destroyed in reverse, so the resolver outlives its user.
    FakeResolver resolver;
    LineProgram program{{}, &resolver};

    // Sets lines L1, L2, ... in order.
    void lines(std::initializer_list<const char*> sources) {
        int k = 0;
        // Each line is an edit of its own, so early lines are first worked out without the later
        // ones and must be updated as those arrive.
        for (const char* s : sources) program.set("L" + std::to_string(++k), s);
    }
    // Counts from 1, like lines(). It asks the program each time, so a call after refresh() reads
    // the new result.
    const LineResult& at(int line) { return program.result("L" + std::to_string(line)); }
};

// The first line uses a and b before either is defined. It comes to 2 + 3 = 5, and f(b) to 3^2 + 2
// = 11.
TEST_F(LineProgramTest, DefinitionsAreSharedWhateverTheirOrder) {
    lines({"a + b", "let a = 2", "b = 3", "let f(x) = x^2 + a", "f(b)"});
    EXPECT_EQ(at(1).status, LineStatus::Value);
    EXPECT_EQ(at(1).text, "5");
    EXPECT_EQ(at(3).text, "3"); // b = 3 defines b
    EXPECT_EQ(at(4).status, LineStatus::Function);
    EXPECT_EQ(at(4).params, std::vector<std::string>{"x"});
    EXPECT_EQ(at(5).text, "11");
}

// Held lines are parsed but not worked out, and nothing is drawn; released,
// every result is what a program that was never held gives.
TEST_F(LineProgramTest, HeldLinesAreNotWorkedOutUntilReleased) {
    const std::initializer_list<const char*> sources = {"let a = 2", "y = a x", "", "a +", "lcm(a, 6)"};
    ASSERT_TRUE(program.setHeld(true).empty()) << "nothing to change yet";
    lines(sources);
    EXPECT_TRUE(program.held());
    EXPECT_EQ(at(1).status, LineStatus::Error);
    EXPECT_EQ(at(1).message, kHeldMessage);
    EXPECT_EQ(at(2).message, kHeldMessage);
    EXPECT_EQ(at(3).status, LineStatus::Empty);
    EXPECT_NE(at(4).message, kHeldMessage) << "a line that doesn't parse says why";
    EXPECT_EQ(at(5).message, kHeldMessage);
    EXPECT_TRUE(program.graphables().empty());

    const LineIds changed = program.setHeld(false);
    // The empty line and the one that doesn't parse had their final results while held, so
    // releasing reports only the other three.
    EXPECT_EQ(changed, (LineIds{"L1", "L2", "L5"}));
    LineProgram fresh;
    int k = 0;
    for (const char* s : sources) fresh.set("L" + std::to_string(++k), s);
    for (int line = 1; line <= 5; ++line) {
        SCOPED_TRACE(line);
        EXPECT_EQ(at(line).status, fresh.result("L" + std::to_string(line)).status);
        EXPECT_EQ(at(line).text, fresh.result("L" + std::to_string(line)).text);
        EXPECT_EQ(at(line).message, fresh.result("L" + std::to_string(line)).message);
    }
    EXPECT_EQ(program.graphables().size(), fresh.graphables().size());
}

TEST_F(LineProgramTest, RedefinitionsAndBuiltInsErrOnTheLaterLineOnly) {
    struct Row {
        const char* first;
        const char* second;
        const char* message; // of the second line
    };
    // Where the second line clashes with a built-in name, the first is an unrelated definition, so
    // that each row can expect a good line A beside a failing line B.
    const Row rows[] = {
        {"let a = 2", "let a = 3", "a is already defined on another line"},
        {"const a = 2", "let a = 3", "a is a const and can't be redefined"},
        {"let q = 1", "let pi = 3", "pi is a built-in name and can't be redefined"},
        {"let q = 1", "let sin = 1", "sin is a built-in name and can't be redefined"},
        {"let q = 1", "let diff(x) = x", "diff is a built-in name and can't be redefined"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.second);
        LineProgram p;
        p.set("A", row.first);
        p.set("B", row.second);
        EXPECT_EQ(p.result("A").status, LineStatus::Value);
        EXPECT_EQ(p.result("B").status, LineStatus::Error);
        EXPECT_EQ(p.result("B").message, row.message);
    }
    LineProgram p;
    // area is not reserved, so a line may define it.
    p.set("A", "let area = 3");
    EXPECT_EQ(p.result("A").text, "3");
}

// Both members of the loop show the same path, starting at a, even on the line that defines b. A
// line that merely uses a is told that a has an error, and a line outside the loop is untouched.
TEST_F(LineProgramTest, CyclesAreReportedOnEveryMember) {
    lines({"let a = b", "let b = a", "let f(x) = f(x)", "a + 1", "let c = 1"});
    EXPECT_EQ(at(1).message, "Circular definition: a \u2192 b \u2192 a");
    EXPECT_EQ(at(2).message, "Circular definition: a \u2192 b \u2192 a");
    EXPECT_EQ(at(3).message, "Circular definition: f \u2192 f");
    EXPECT_EQ(at(4).message, "Uses a, which has an error");
    EXPECT_EQ(at(5).text, "1");
}

TEST_F(LineProgramTest, UndefinedNamesAreListedSorted) {
    // In a definition x is a name like any other and must be defined. The second line mentions q
    // before p, yet the message lists p first.
    lines({"let a = x^2", "let b = q + p", "f(2)", "a + 1"});
    EXPECT_EQ(at(1).message, "x is not defined");
    EXPECT_EQ(at(1).undefinedNames, std::vector<std::string>{"x"});
    EXPECT_EQ(at(2).message, "p, q are not defined");
    EXPECT_EQ(at(2).undefinedNames, (std::vector<std::string>{"p", "q"}));
    EXPECT_EQ(at(3).message, "f is not defined");
    // The line that uses a points to a and doesn't repeat that x is missing.
    EXPECT_EQ(at(4).message, "Uses a, which has an error");
}

TEST_F(LineProgramTest, RelationsAreClassifiedByTheirUnknowns) {
    lines({"x + y = 3", "x + k = 3", "2 + 2 = 4", "r = 2", "z = x y", "(cos t, sin t)", "1 = 2", "[1] < 2",
           "slopefield(x y)", "vectorfield(1)"});
    EXPECT_EQ(at(1).status, LineStatus::Equation);
    EXPECT_TRUE(at(1).graphable);
    EXPECT_EQ(at(1).unknowns, (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(at(2).status, LineStatus::Equation);
    // k is neither a coordinate nor defined, so the line keeps its status as an equation but can't
    // be drawn.
    EXPECT_FALSE(at(2).graphable);
    EXPECT_EQ(at(2).undefinedNames, std::vector<std::string>{"k"});
    EXPECT_EQ(at(3).status, LineStatus::Relation);
    EXPECT_TRUE(at(3).holds);
    EXPECT_EQ(at(4).curve, "polar");
    EXPECT_EQ(at(5).curve, "surface");
    EXPECT_EQ(at(6).curve, "parametric");
    // A comparison of plain numbers that is false is still a valid line: it just doesn't hold.
    EXPECT_FALSE(at(7).holds);
    EXPECT_EQ(at(8).message, "< compares numbers, not a list");
    EXPECT_EQ(at(9).curve, "field");
    EXPECT_EQ(at(10).message, "Write vectorfield(P, Q), for the arrows (P, Q) at (x, y)");
}

TEST_F(LineProgramTest, OneUnknownIsSolvedThroughTheResolver) {
    lines({"x^2 - 5x + 6 = 0"});
    EXPECT_EQ(at(1).status, LineStatus::Pending);
    ASSERT_EQ(resolver.asked.back(), "solve|x^2 - 5x + 6 = 0");
    // Built by hand because answer() sets no display text, and the display text is what the solved
    // line shows.
    SymbolicAnswer a;
    a.ok = true;
    a.expr = "[2, 3]";
    a.display = "x = 2, x = 3";
    resolver.answers["solve|x^2 - 5x + 6 = 0"] = a;
    EXPECT_EQ(program.refresh(), LineIds{"L1"});
    EXPECT_EQ(at(1).status, LineStatus::Solved);
    EXPECT_EQ(at(1).text, "x = 2, x = 3");
    // Without a resolver the same line is an equation in x.
    LineProgram plain;
    plain.set("A", "x^2 - 5x + 6 = 0");
    EXPECT_EQ(plain.result("A").status, LineStatus::Equation);
}

TEST_F(LineProgramTest, PrimesAskForTheDerivativeAndUseTheAnswer) {
    lines({"let f(x) = x^3", "f'(x)", "f'(2)"});
    EXPECT_EQ(at(2).status, LineStatus::Pending);
    // A primed call sends a third argument, 1 here, which a written diff(x^3, x) does not. The two
    // therefore have different keys and need separate answers.
    EXPECT_EQ(resolver.asked.back(), "diff|x^3|x|1");
    resolver.answer("diff|x^3|x|1", "3x^2");
    program.refresh();
    EXPECT_EQ(at(2).status, LineStatus::Symbolic);
    EXPECT_EQ(at(2).text, "3x^2");
    // The derivative is asked for in x and 2 is put in afterwards, so one answer serves both f'(x)
    // and f'(2): 3*2^2 is 12.
    EXPECT_EQ(at(3).status, LineStatus::Value);
    EXPECT_EQ(at(3).text, "12");
    EXPECT_FALSE(at(3).exact) << "shown at once; the exact form waits for its simplification";
    EXPECT_EQ(resolver.asked.back(), "simplify|3*2^2");
    resolver.answer("simplify|3*2^2", "12");
    program.refresh();
    EXPECT_FALSE(at(3).exact) << "12 says no more than the value";
}

TEST_F(LineProgramTest, AnswersCombinedWithOtherTermsAreSimplifiedOnce) {
    lines({"let f(x) = x^3 - 3x", "let a = 2", "2 diff(x^3, x)", "f'(a)", "f'(x)",
           "let g(x) = 2 diff(x^3, x)", "f'(1/3) + a"});
    // The written diff has no third argument in its key, while the primed calls on f do.
    resolver.answer("diff|x^3|x", "3x^2");
    resolver.answer("diff|x^3 - 3x|x|1", "3x^2 - 3");
    program.refresh();
    EXPECT_EQ(at(3).status, LineStatus::Pending) << "a formula waits for its simplified form";
    EXPECT_EQ(at(4).text, "9");
    EXPECT_FALSE(at(4).exact) << "never 3a^2 - 3, which names the value a";
    EXPECT_EQ(at(5).text, "3x^2 - 3") << "an answer as it came is not sent again";
    resolver.answer("simplify|2(3x^2)", "6x^2");
    resolver.answer("simplify|3*2^2 - 3", "9");
    // The request for f'(1/3) + a has both the argument and the value of a filled in. 3/9 - 3 + 2
    // is -2/3, which the decimal can't show exactly, so it appears as the exact form.
    resolver.answer("simplify|3(1/3)^2 - 3 + 2", "-2/3");
    program.refresh();
    EXPECT_EQ(at(3).status, LineStatus::Symbolic);
    EXPECT_EQ(at(3).text, "6x^2");
    EXPECT_EQ(at(4).text, "9");
    EXPECT_FALSE(at(4).exact);
    EXPECT_EQ(at(6).formula, "6x^2");
    EXPECT_EQ(at(7).text, "-0.666666666667");
    EXPECT_EQ(at(7).exact, "-2/3");
    // Replaces an answer that was already in use. The next refresh asks for it again, so the line
    // can fall back from 6x^2.
    SymbolicAnswer refused;
    refused.ok = false;
    refused.error = "no";
    resolver.answers["simplify|2(3x^2)"] = refused;
    program.refresh();
    EXPECT_EQ(at(3).text, "2(3x^2)") << "a refused simplification leaves the formula as it stands";
}

TEST_F(LineProgramTest, ExactAnswerShowsBesideItsValue) {
    lines({"integrate(x^2, x, 0, 1)"});
    EXPECT_EQ(at(1).status, LineStatus::Pending);
    resolver.answer("integrate|x^2|x|0|1", "1/3");
    program.refresh();
    EXPECT_EQ(at(1).status, LineStatus::Value);
    // The decimal is cut to 12 digits, so the fraction says more than the value and is kept beside
    // it.
    EXPECT_EQ(at(1).text, "0.333333333333");
    EXPECT_EQ(at(1).exact, "1/3");
}

TEST_F(LineProgramTest, DefinedValuesAreInlinedIntoRequests) {
    lines({"let a = 2", "let g(x) = diff(x^2 + a x, x)", "g(1)"});
    // a is replaced by its value, so the request stands on its own. The parameter x stays a name,
    // being what the derivative is taken in.
    EXPECT_EQ(resolver.asked.back(), "diff|x^2 + 2x|x");
    resolver.answer("diff|x^2 + 2x|x", "2x + 2");
    program.refresh();
    EXPECT_EQ(at(2).status, LineStatus::Function);
    EXPECT_EQ(at(2).formula, "2x + 2");
    // With the answer in place, g(1) is 2*1 + 2.
    EXPECT_EQ(at(3).text, "4");
}

TEST_F(LineProgramTest, FailedAnswersAndMissingResolverAreErrors) {
    SymbolicAnswer failed;
    failed.ok = false;
    failed.error = "This limit does not exist";
    // Stored before the line is set, so the very first request is refused and no refresh is
    // needed.
    resolver.answers["limit|1/x|x|0"] = failed;
    lines({"limit(1/x, x, 0)"});
    EXPECT_EQ(at(1).message, "This limit does not exist");
    LineProgram plain;
    plain.set("A", "factor(x^2 - 1)");
    EXPECT_EQ(plain.result("A").message, "factor needs the symbolic engine, which isn't loaded here");
}

TEST_F(LineProgramTest, ChangedIdsNameOnlyLinesWhoseResultsChanged) {
    lines({"let a = 2", "a + 1", "5"});
    // Lists the edited line and the one that depends on it, but not the unrelated third line.
    EXPECT_EQ(program.set("L1", "let a = 3"), (LineIds{"L1", "L2"}));
    // The source text differs only by a trailing comment. The result is the same, so nothing is
    // reported.
    EXPECT_EQ(program.set("L3", "5 // same"), LineIds{});
    // The line that depended on a comes first and the removed id last.
    EXPECT_EQ(program.remove("L1"), (LineIds{"L2", "L1"}));
    EXPECT_EQ(program.result("L2").message, "a is not defined");
}

TEST_F(LineProgramTest, SettingsChangesReachEveryLine) {
    lines({"sin(90)", "sqrt(-4)", "y = sin(x)"});
    EXPECT_EQ(at(1).text, "0.893996663601");
    // The curve's result record is the same in degrees, but it draws differently.
    EXPECT_EQ(program.updateSettings({AngleUnit::Deg, true}), (LineIds{"L1", "L2", "L3"}));
    EXPECT_EQ(at(1).text, "1");
    EXPECT_EQ(at(2).text, "2i");
    // The same angle unit with no second value changes nothing, so no id is reported.
    EXPECT_EQ(program.updateSettings({AngleUnit::Deg, std::nullopt}), LineIds{});
}

TEST_F(LineProgramTest, ChainsOfDoublingValuesStayCheap) {
    // Each value is the previous one plus itself: naive inlining would build
    // 2^30 nodes for the request below.
    program.set("V0", "let a0 = 1");
    for (int k = 1; k <= 30; ++k)
        program.set("V" + std::to_string(k), "let a" + std::to_string(k) + " = a" + std::to_string(k - 1) +
                                                 " + a" + std::to_string(k - 1));
    // Thirty doublings of 1 give 2^30.
    program.set("S", "a30");
    EXPECT_EQ(program.result("S").text, "1073741824");
    program.set("D", "diff(a5 x, x)");
    // Pending means the request was built and handed to the resolver instead of being refused as
    // too large.
    EXPECT_EQ(program.result("D").status, LineStatus::Pending);
}

TEST_F(LineProgramTest, SlidersRewriteTheDefiningLine) {
    lines({"a = 2", "let b = 1 {b > 0}", "const c = 1", "let f(x) = x"});
    program.setValue("a", 0.5);
    // The line keeps its form: no let is added to one written without it.
    EXPECT_EQ(program.source("L1"), "a = 0.5");
    program.setValue("b", 1.0 / 3);
    // A third is written with 15 significant digits, and the new definition carries no {b > 0}.
    EXPECT_EQ(program.source("L2"), "let b = 0.333333333333333");
    // Returns the refusal's message, or a fixed text if nothing was thrown, so a missing refusal
    // fails the comparison instead of passing.
    auto refusal = [&](const char* name) {
        try {
            program.setValue(name, 1);
        } catch (const MathError& e) {
            return e.message;
        }
        return std::string("no refusal");
    };
    EXPECT_EQ(refusal("c"), "c is a const and can't be changed");
    EXPECT_EQ(refusal("f"), "f is a function, not a value");
    EXPECT_EQ(refusal("zz"), "zz is not defined");
}

TEST_F(LineProgramTest, DraggedPointsKeepTheirRestrictionOrMoveTheirParameter) {
    lines({"let P = (1, 2) {x > 0}", "let a = 1", "let f(x) = x^2", "let Q = (a, f(a))", "let R = (1, a)"});
    program.movePoint("P", 3, -1.5);
    // Both coordinates are plain numbers, so they are rewritten in place and the restriction
    // stays.
    EXPECT_EQ(program.source("L1"), "let P = (3, -1.5) {x > 0}");
    // Q's x is the value a, so the move rewrites the line of a instead of Q's own. The requested
    // height 99 has no effect, because y is f(a) = 2^2 = 4.
    program.movePoint("Q", 2, 99);
    EXPECT_EQ(program.source("L2"), "let a = 2");
    EXPECT_EQ(at(4).text, "(2, 4)");
    // The optional function decides how coordinates are written: it gives 1/2 for 0.5 and 3 for
    // the other one.
    program.movePoint("P", 0.5, 3,
                      [](double x) { return x == 0.5 ? std::string("1/2") : std::to_string(int(x)); });
    EXPECT_EQ(program.source("L1"), "let P = (1/2, 3) {x > 0}");
    // In R only the y coordinate is a name and x is a fixed 1, and such a point refuses to move.
    EXPECT_THROW(program.movePoint("R", 1, 1), MathError);
}

TEST_F(LineProgramTest, DefinitionsAndNameQueries) {
    lines({"let a = 2", "let a = 3", "const f(x, y) = x y", "1 + 1"});
    auto defs = program.definitions();
    // The second definition of a is an error and isn't listed, so a belongs to L1.
    ASSERT_EQ(defs.size(), 2u);
    EXPECT_EQ(defs[0].name, "a");
    EXPECT_EQ(defs[0].id, "L1");
    EXPECT_EQ(defs[1].name, "f");
    EXPECT_FALSE(defs[1].isMutable);
    EXPECT_TRUE(program.known("a"));
    EXPECT_TRUE(program.known("pi"));
    EXPECT_FALSE(program.known("b"));
    EXPECT_TRUE(program.isFunction("f"));
    EXPECT_FALSE(program.isFunction("a"));
    EXPECT_TRUE(program.isFunction("sin"));
    EXPECT_TRUE(program.isFunction("log_2"));
    // a and f are defined and q is bound by diff, which leaves b, x and y. In the next check seq
    // binds n in the same way, so only k is unknown.
    EXPECT_EQ(program.unknownNames(parseExpression("a x + f(b, y) + diff(q, q)")),
              (std::set<std::string>{"b", "x", "y"}));
    EXPECT_EQ(program.unknownNames(parseExpression("seq(n k, n, 1, 3)")), std::set<std::string>{"k"});
}

TEST_F(LineProgramTest, SymbolicCallRecordsTheOperationSelfContained) {
    lines({"let a = 3", "let f(x) = a x^2", "f''(a)", "taylor(sin(x), x, 0, a)", "2 + 2"});
    auto d = program.symbolicCall("L3");
    // Stops the test before the pointer is used if there is no call.
    ASSERT_TRUE(d);
    EXPECT_EQ(d->op, "diff");
    // a x^2 with a = 3 becomes 3x^2, and the point a becomes 3, so the record can be read without
    // the other lines. It is available even though the resolver has no answer.
    EXPECT_EQ(treeToText(d->args[0]), "3x^2");
    EXPECT_EQ(treeToText(d->at), "3");
    auto t = program.symbolicCall("L4");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->op, "taylor");
    EXPECT_EQ(treeToText(t->args[3]), "3");
    EXPECT_FALSE(program.symbolicCall("L5"));
}

TEST_F(LineProgramTest, ParseErrorsKeepTheirPosition) {
    lines({"2 + * 3"});
    EXPECT_EQ(at(1).status, LineStatus::Error);
    EXPECT_EQ(at(1).message, "Unexpected \"*\"");
    // Positions count from 0: in "2 + * 3" the star is at index 4.
    EXPECT_EQ(at(1).pos, 4);
}

TEST_F(LineProgramTest, ImplicitDefinitionsOnlyWhereTheyCanBeMeant) {
    lines({"y = 2x", "a = a + 1", "g(a, b) = a b", "h(x, x) = 1", "g(2, 3)"});
    EXPECT_EQ(at(1).status, LineStatus::Equation);
    // Read as a definition this line would refer to itself, so without let it is taken as a
    // relation instead.
    EXPECT_EQ(at(2).status, LineStatus::Pending) << "a relation in a, handed to solve";
    EXPECT_EQ(resolver.asked.back(), "solve|a = a + 1");
    EXPECT_EQ(at(3).status, LineStatus::Function);
    // A repeated parameter can't belong to a definition, so the line stays an equation.
    EXPECT_EQ(at(4).status, LineStatus::Equation);
    EXPECT_EQ(at(5).text, "6");
}

TEST_F(LineProgramTest, InfiniteAnswersReadInfWhilePlainArithmeticStaysUndefined) {
    lines({"limit(1/x^2, x, 0)", "limit(-x, x, inf)", "let L = limit(1/x^2, x, 0)", "2 limit(1/x^2, x, 0)",
           "1/0", "171!"});
    resolver.answer("limit|1/x^2|x|0", "inf");
    resolver.answer("limit|-x|x|inf", "-inf");
    program.refresh();
    EXPECT_EQ(at(1).text, "inf");
    EXPECT_FALSE(at(1).exact) << "no exact inf beside an undefined decimal";
    EXPECT_EQ(at(2).text, "-inf");
    // The infinite value survives being stored under a name, and the next line shows it surviving
    // a multiplication by 2.
    EXPECT_EQ(at(3).text, "inf");
    EXPECT_EQ(at(4).text, "inf");
    EXPECT_EQ(at(5).text, "undefined");
    // 171! is beyond the range of a double, the largest factorial that fits being 170!. It reads
    // as undefined and not as infinity.
    EXPECT_EQ(at(6).text, "undefined");
}

TEST_F(LineProgramTest, ParametersWithParenthesesAreProductsInRequests) {
    lines({"let g(a) = diff(a(x + 1), x)"});
    // Stops the test before the arguments are indexed. Node types are checked because a(x + 1) may
    // be written the same way as a product and as a call.
    ASSERT_EQ(resolver.lastArgs.size(), 2u);
    const auto* product = resolver.lastArgs[0]->as<BinaryNode>();
    ASSERT_TRUE(product) << "a(x + 1) is a times x + 1";
    EXPECT_EQ(product->op, BinaryOp::Mul);
    program.set("L1", "let h(a) = diff(f(a), a)");
    ASSERT_EQ(resolver.lastArgs.size(), 2u);
    EXPECT_TRUE(resolver.lastArgs[0]->is<CallNode>()) << "f is no parameter: an unknown function";
}

TEST_F(LineProgramTest, TransposeNeedsNoDefinitionOfT) {
    // T is not defined here, so ^T means transpose, both on a written matrix and on a name that
    // holds one.
    lines({"[[1, 2], [3, 4]]^T", "let A = [[1, 2], [3, 4]]", "A^T", "let B = A^T", "B", "5^T"});
    EXPECT_EQ(at(1).text, "[[1, 3], [2, 4]]");
    EXPECT_EQ(at(3).text, "[[1, 3], [2, 4]]");
    EXPECT_EQ(at(4).text, "[[1, 3], [2, 4]]");
    EXPECT_EQ(at(5).text, "[[1, 3], [2, 4]]");
    EXPECT_EQ(at(6).message, "^T needs a matrix, not a number");

    LineProgram withT;
    withT.set("a", "let T = 3");
    withT.set("b", "2^T");
    // The parameter T hides the T defined as 3: f(4) gives 2^4 = 16, where the outer T would give
    // 8.
    withT.set("c", "let f(T) = 2^T");
    withT.set("d", "f(4)");
    EXPECT_EQ(withT.result("b").text, "8") << "a defined T is a power";
    EXPECT_EQ(withT.result("d").text, "16") << "a bound T is a power";
}

} // namespace
} // namespace engine

namespace engine {
namespace {

TEST(LineProgramBatch, OrderTakesKnownIdsOnceThenTheRestAsTheyWere) {
    LineProgram program;
    for (const char* id : {"a", "b", "c", "d"}) program.set(id, "1");
    // The unknown id and the repeated c are skipped. The ids that aren't named, b and d, follow in
    // their old order.
    program.setOrder({"c", "unknown", "c", "a"});
    EXPECT_EQ(program.ids(), (LineIds{"c", "a", "b", "d"}));
    // The order may name e although the same batch adds it, so it is applied after the additions.
    // Removing an unknown id does nothing.
    program.apply({{"b", "unknown"}, {{"e", "2"}}, LineIds{"e", "d", "d"}});
    EXPECT_EQ(program.ids(), (LineIds{"e", "d", "c", "a"}));
}

// A batch must leave the program exactly as the same changes made one by one.
TEST(LineProgramBatch, ApplyMatchesOneChangeAtATime) {
    LineProgram stepwise;
    stepwise.set("a", "let k = 2");
    stepwise.set("b", "k + 1");
    stepwise.set("c", "y = k x");
    stepwise.remove("a");
    stepwise.set("d", "let k = 5");
    stepwise.set("b", "k * 10");
    stepwise.setOrder({"d", "c", "b"});

    LineProgram batched;
    batched.set("a", "let k = 2");
    batched.set("b", "k + 1");
    batched.set("c", "y = k x");
    // Line d defines k, as line a did. With a removed in the same batch there is no clash, and b
    // becomes 5 * 10.
    LineIds changed = batched.apply({{"a"}, {{"d", "let k = 5"}, {"b", "k * 10"}}, LineIds{"d", "c", "b"}});

    EXPECT_EQ(batched.ids(), stepwise.ids());
    for (const auto& id : stepwise.ids()) {
        SCOPED_TRACE(id);
        EXPECT_EQ(batched.source(id), stepwise.source(id));
        EXPECT_EQ(batched.result(id).text, stepwise.result(id).text);
    }
    EXPECT_EQ(batched.result("b").text, "50");
    EXPECT_EQ(batched.graphables().size(), stepwise.graphables().size());
    EXPECT_EQ(changed.back(), "a"); // the removed id comes last
    EXPECT_FALSE(batched.has("a"));
}

// let f0(x) = f1(x) + f1(ARG), …, let fN(x) = x: naively 2^N calls, and as
// inlined trees 2^N nodes.
std::vector<std::string> doublingChain(int levels, const std::string& arg) {
    std::vector<std::string> out;
    for (int k = 0; k + 1 < levels; ++k)
        out.push_back("let f" + std::to_string(k) + "(x) = f" + std::to_string(k + 1) + "(x) + f" +
                      std::to_string(k + 1) + "(" + arg + ")");
    out.push_back("let f" + std::to_string(levels - 1) + "(x) = x");
    return out;
}

// Each of these ran for minutes or hours (and the graph's expansion took
// gigabytes); a hang here ends at the test runner's time-out.
TEST(LineProgramBudget, WorkWithoutBoundIsTooLargeToFinishAndHonestWorkAnswers) {
    struct Row {
        int levels;
        const char* arg;
        const char* line;
        const char* want; // the value, or nothing for "too large"
    };
    // 12 levels mean 11 doublings: with x each one adds two equal values, 2^11 = 2048, and with 2x
    // each multiplies by 1 + 2 = 3. The last row has a long chain but uses only its end, 3 + (1 +
    // 1) = 5, so it is the work done that counts and not the number of lines.
    const Row rows[] = {
        {41, "x", "f0(1)", nullptr},       {41, "2x", "f0(1)", nullptr},  {25, "x", "f0(1)", nullptr},
        {12, "x", "f0(1)", "2048"},        {12, "2x", "f0(1)", "177147"}, // 3^11
        {41, "x", "f40(3) + f39(1)", "5"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.levels) + " levels, " + row.arg + ": " + row.line);
        LineProgram program;
        LineProgram::Batch batch;
        std::vector<std::string> sources = doublingChain(row.levels, row.arg);
        sources.push_back(row.line);
        for (std::size_t k = 0; k < sources.size(); ++k)
            batch.set.emplace_back("L" + std::to_string(k), sources[k]);
        program.apply(batch);
        // The tested expression was added after the chain, so it has the last id.
        const LineResult& r = program.result("L" + std::to_string(sources.size() - 1));
        if (row.want) {
            EXPECT_EQ(r.status, LineStatus::Value) << r.message;
            EXPECT_EQ(r.text, row.want);
        } else {
            EXPECT_EQ(r.status, LineStatus::Error);
            EXPECT_EQ(r.message, "This calculation is too large to finish");
        }
        // Every function line is a curve: each compiles and finds its edges
        // within bounds, or is kept off the graph with a sentence.
        const Graphables& drawn = program.graphables();
        // Stops before the last line, which is the expression and not a function.
        for (std::size_t k = 0; k + 1 < sources.size(); ++k) {
            const std::string id = "L" + std::to_string(k);
            const bool isDrawn =
                std::any_of(drawn.begin(), drawn.end(), [&](const Graphable& g) { return g.id == id; });
            EXPECT_TRUE(isDrawn || program.graphIssue(id)) << id;
        }
    }
}

TEST_F(LineProgramTest, FunctionBodiesSeeTheDefinitionsNotTheCallersParameters) {
    lines({"let a = 5", "let f(x) = x + a", "let g(a) = f(1)", "g(2)", "iterate(f, 0, 2)",
           "let h(a) = iterate(f, 0, 1)", "h(100)"});
    // f reads the defined a, 5, and not g's parameter of 2, which would give 3.
    EXPECT_EQ(at(4).text, "6");
    EXPECT_EQ(at(5).text, "[0, 5, 10]");
    // The same rule holds when f is passed by name: the step adds 5 and not the 100 given to h.
    EXPECT_EQ(at(7).text, "[0, 5]");
}

TEST(LineProgramBudget, ListsCountTowardsTheBudget) {
    LineProgram program;
    program.set("a", "sum(seq(j, j, 1, 10000))");
    EXPECT_EQ(program.result("a").text, "50005000");
    // The outer list repeats a list of 10000 entries 10000 times, which makes 10^8 entries.
    program.set("b", "sum(seq(sum(seq(j, j, 1, 10000)), k, 1, 10000))");
    EXPECT_EQ(program.result("b").message, "This calculation is too large to finish");
    // Few nodes, but each one makes a list of 10000 entries.
    program.set("c", "let g(x) = x + x + x + x + x + x + x + x");
    program.set("L", "L = seq(j, j, 1, 10000)");
    // g does 7 additions on 10000 entries, so ten calls handle about 700000 entries and pass. The
    // 10000 calls further down come to a thousand times as many.
    program.set("d", "sum(seq(sum(g(L)), k, 1, 10))");
    EXPECT_EQ(program.result("d").status, LineStatus::Value) << program.result("d").message;
    program.set("d", "sum(seq(sum(g(L)), k, 1, 10000))");
    EXPECT_EQ(program.result("d").message, "This calculation is too large to finish");
    // A function that reads a whole list (a median sorts it) pays for its entries.
    program.set("e", "sum(seq(median(L), k, 1, 10))");
    // The median of 1 to 10000 is 5000.5, taken ten times.
    EXPECT_EQ(program.result("e").text, "50005");
    program.set("e", "sum(seq(median(L), k, 1, 10000))");
    EXPECT_EQ(program.result("e").message, "This calculation is too large to finish");
}

TEST_F(LineProgramTest, SymbolicRequestOfAnExponentialChainIsTooLargeToAsk) {
    std::vector<std::string> sources = doublingChain(41, "2x");
    sources.push_back("diff(f0(x), x)");
    LineProgram::Batch batch;
    for (std::size_t k = 0; k < sources.size(); ++k)
        batch.set.emplace_back("L" + std::to_string(k), sources[k]);
    program.apply(batch);
    // The chain fills L0 to L40, so the diff line is L41.
    const LineResult& r = program.result("L41");
    EXPECT_EQ(r.status, LineStatus::Error);
    EXPECT_EQ(r.message, "This calculation is too large to finish");
    // The request is refused while it is being built, before the resolver is called.
    EXPECT_TRUE(resolver.asked.empty());
}

} // namespace
} // namespace engine
