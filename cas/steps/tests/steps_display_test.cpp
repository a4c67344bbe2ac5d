// The steps display: which rows and notes each kind of line gets, with the
// texts looked up by key (a fake catalogue that shows the key and slots).
#include "cas/steps/steps_display.h"

#include "engine/syntax/parser.h"

#include <gtest/gtest.h>

using namespace cas::steps;
using engine::makeIdent;
using engine::makeNum;
using engine::parseExpression;

namespace {

// "key" or "key(slot=value, ...)" for the slots the sentence was given.
std::string fakeText(std::string_view key, const StepTextArgs& args) {
    std::string out(key);
    // A key without slots prints bare, so expected texts read "none" and not "none()".
    if (args.empty()) return out;
    out += '(';
    for (size_t k = 0; k < args.size(); ++k) out += (k ? ", " : "") + args[k].first + "=" + args[k].second;
    return out + ')';
}

engine::NodePtr equation(const char* left, const char* right) {
    return engine::makeRel(engine::RelOp::Eq, parseExpression(left), parseExpression(right));
}

// Settings keep their defaults and integralSteps stays empty, which showSteps treats as an answer
// that is still outstanding. Tests that need a point, a mode or a service record set it on the
// returned request.
StepsRequest request(std::string op, engine::NodeList args) {
    StepsRequest r;
    r.call = engine::SymbolicCall{std::move(op), std::move(args), nullptr};
    r.texts = fakeText;
    return r;
}

// Flattens a section to one string: each label indented two spaces per depth, then the notes. A
// row with an empty label still prints its line break, so it appears as a blank line.
std::string rowsOf(const StepsSection& s) {
    std::string out;
    for (const StepRow& row : s.rows)
        out += std::string(static_cast<size_t>(row.depth) * 2, ' ') + row.label + "\n";
    for (const std::string& note : s.notes) out += "note: " + note + "\n";
    return out;
}

cas::StepNode stepNode(std::string rule, std::string integrand, std::string result,
                       std::vector<cas::StepNode> parts = {},
                       std::vector<std::pair<std::string, std::string>> fields = {}) {
    cas::StepNode n;
    n.rule = std::move(rule);
    n.integrand = std::move(integrand);
    // An empty result leaves the optional field unset, as for a record whose rule has no
    // antiderivative text; the row then shows the integral alone, without an equals sign.
    if (!result.empty()) n.result = std::move(result);
    n.parts = std::move(parts);
    n.fields = std::move(fields);
    return n;
}

} // namespace

// An order above one or a point of evaluation does not add rows: the first derivative is worked in
// general form and a note covers the rest. An expression no rule covers gives no rows and the note
// "none".
TEST(StepsDisplay, DerivativeRowsThenTheNotes) {
    StepsRequest second = request("diff", {parseExpression("x^3"), makeIdent("x"), makeNum(2)});
    StepsSection s = showSteps(second);
    EXPECT_EQ(s.title, "section");
    EXPECT_EQ(rowsOf(s), "d/dx x^3 = 3x^2\nnote: higherDerivative\n");
    // Must hold before the row is indexed below.
    ASSERT_EQ(s.rows.size(), 1u);
    EXPECT_EQ(s.rows[0].rule, "power");
    EXPECT_EQ(s.rows[0].sentence, "power(x=x, factor=3)");
    EXPECT_EQ(s.rows[0].tex, "\\frac{d}{dx}\\left(x^{3}\\right)=3x^{2}");

    StepsRequest atTwo = request("diff", {parseExpression("x^2"), makeIdent("x"), makeNum(1)});
    atTwo.call.at = makeNum(2);
    EXPECT_EQ(rowsOf(showSteps(atTwo)), "d/dx x^2 = 2x\nnote: atPoint(x=x, at=2)\n");

    EXPECT_EQ(rowsOf(showSteps(request("diff", {parseExpression("|x|"), makeIdent("x")}))), "note: none\n");
}

// The chain sentence is appended to the rule's own sentence when the inner expression is more than
// the bare variable: t^2 inside sin adds it, while a plain x exponent does not.
TEST(StepsDisplay, NestedDerivativeRowsCarryTheChainSentence) {
    StepsSection s = showSteps(request("diff", {parseExpression("sin(t^2)"), makeIdent("t")}));
    EXPECT_EQ(rowsOf(s), "d/dt sin(t^2) = 2t*cos(t^2)\n  d/dt t^2 = 2t\n");
    EXPECT_EQ(s.rows[0].sentence, "function(x=t, fn=sin, derivative=cos(t)) chain(inner=t^2)");
    EXPECT_TRUE(s.rows[1].nested);
    // Without a variable argument the one unknown is the variable.
    EXPECT_EQ(rowsOf(showSteps(request("diff", {parseExpression("t^3")}))), "d/dt t^3 = 3t^2\n");
    EXPECT_EQ(showSteps(request("diff", {parseExpression("2^(x + 1)"), makeIdent("x")})).rows[0].sentence,
              "exponentialBase(x=x, a=2) chain(inner=x + 1)");
    // The compound base keeps its brackets in the slot, so a sentence that raises it to a power
    // still reads correctly.
    EXPECT_EQ(showSteps(request("diff", {parseExpression("(a + 1)^x"), makeIdent("x")})).rows[0].sentence,
              "exponentialBase(x=x, a=(a + 1))");
}

// The rule sin -> cos holds for radians only; in degrees the derivative carries a factor of
// pi/180. So the trigonometric line gets no steps, while a power of x is unaffected by the angle
// unit.
TEST(StepsDisplay, DegreeModeTrigonometryHasNoRadianSteps) {
    StepsRequest r = request("diff", {parseExpression("sin(x)"), makeIdent("x")});
    r.settings.angle = engine::AngleUnit::Deg;
    EXPECT_EQ(rowsOf(showSteps(r)), "note: none\n");
    r.call.args[0] = parseExpression("x^2");
    EXPECT_EQ(rowsOf(showSteps(r)), "d/dx x^2 = 2x\n");
}

TEST(StepsDisplay, EquationRowsShowEachMove) {
    StepsSection s = showSteps(request("solve", {equation("x^2", "4"), makeIdent("x")}));
    EXPECT_EQ(rowsOf(s), "x^2 = 4\nx^2 - 4 = 0\nx^2 = 4\nx = -2 or x = 2\n");
    std::vector<std::string> rules;
    for (const StepRow& row : s.rows) rules.push_back(row.rule);
    EXPECT_EQ(rules, (std::vector<std::string>{"given", "collect", "squareRoot", "solutions"}));
    // The solutions row keeps its equations apart here, although the label and the TeX join them
    // with "or".
    EXPECT_EQ(s.rows[3].eqs, (std::vector<std::string>{"x = -2", "x = 2"}));
    EXPECT_EQ(s.rows[3].tex, "x=-2\\quad\\text{or}\\quad x=2");

    // A bare expression is solved as if set equal to zero. With a = 1, b = 1 and c = -1 the
    // discriminant is 1 + 4 = 5.
    StepsSection formula = showSteps(request("solve", {parseExpression("x^2 + x - 1"), makeIdent("x")}));
    EXPECT_EQ(formula.rows[1].rule, "formula");
    EXPECT_EQ(formula.rows[1].label, "x = (-b ± sqrt(b^2 - 4ac))/(2a)");
    EXPECT_EQ(formula.rows[2].label, "b^2 - 4ac = 5");
    EXPECT_EQ(formula.rows[2].sentence, "discriminant(x=x, value=5)");

    StepsRequest complex = request("solve", {equation("x^2 + 1", "0"), makeIdent("x")});
    complex.settings.complex = true;
    EXPECT_EQ(rowsOf(showSteps(complex)), "x^2 + 1 = 0\nx^2 = -1\nx = -i or x = i\n");
    // The last step of an identity carries no equation, so its label is empty and the text ends
    // with a blank line.
    EXPECT_EQ(rowsOf(showSteps(request("solve", {equation("x + 1", "x + 1")}))), "x + 1 = x + 1\n0 = 0\n\n");
}

TEST(StepsDisplay, IntegralRowsFromTheServiceRecord) {
    StepsRequest r = request("integrate", {parseExpression("x^2"), makeIdent("x"), makeNum(0), makeNum(1)});
    // No source has been set yet, so the section is marked as waiting and not as having no steps.
    EXPECT_TRUE(showSteps(r).waiting);
    EXPECT_EQ(rowsOf(showSteps(r)), "note: waiting\n");

    cas::AnswerRecord failed = cas::failureAnswer("No step-by-step method found for this integral");
    // The lambda holds a reference to the local record, which must outlive the calls to showSteps.
    // A failed answer is final: it gives "none", not "waiting".
    r.integralSteps = [&](const engine::NodeList&) { return failed; };
    EXPECT_EQ(rowsOf(showSteps(r)), "note: none\n");

    cas::AnswerRecord power;
    power.ok = true;
    power.steps = stepNode("PowerRule", "x^2", "x^3/3");
    power.var = "x";
    // Bounds add one closing row built from the antiderivative: upper value minus lower value,
    // F(1) - F(0).
    power.bounds = {{"0", "1"}};
    r.integralSteps = [&](const engine::NodeList&) { return power; };
    StepsSection s = showSteps(r);
    EXPECT_EQ(rowsOf(s), "∫ x^2 dx = x^3/3\nF(1) - F(0)\n");
    EXPECT_EQ(s.rows[1].rule, "bounds");
    EXPECT_EQ(s.rows[1].tex, "\\left[\\frac{x^{3}}{3}\\right]_{0}^{1}");
    EXPECT_EQ(s.rows[0].tex, "\\int x^{2}\\,dx=\\frac{x^{3}}{3}");
}

TEST(StepsDisplay, IntegralWalkTakesTheFirstAlternativeAndRenamesInsideSubstitution) {
    cas::AnswerRecord parts;
    parts.ok = true;
    parts.var = "x";
    // AlternativeRule itself makes no row: its first branch takes its place at depth 0 and the
    // second is dropped. Below URule the integration variable changes to u, so the innermost line
    // ends in du.
    parts.steps = stepNode("AlternativeRule", "x*e^x", "",
                           {stepNode("PartsRule", "x*e^x", "x*e^x - e^x",
                                     {stepNode("ExpRule", "e^x", "e^x"),
                                      stepNode("URule", "e^(2x)", "e^(2x)/2",
                                               {stepNode("ExpRule", "e^u", "e^u")}, {{"u_func", "2x"}})},
                                     {{"u", "x"}, {"dv", "e^x"}}),
                            stepNode("RiskchRule", "x*e^x", "")});
    StepsRequest r = request("integrate", {parseExpression("x e^x"), makeIdent("x")});
    r.integralSteps = [&](const engine::NodeList&) { return parts; };
    StepsSection s = showSteps(r);
    EXPECT_EQ(rowsOf(s),
              "∫ x*e^x dx = x*e^x - e^x\n  ∫ e^x dx = e^x\n  ∫ e^(2x) dx = e^(2x)/2\n    ∫ e^u du = e^u\n");
    // Integral sentences receive the full set of slots, with unused ones empty. Here u is the part
    // chosen for integration by parts, not a substitution variable.
    EXPECT_EQ(s.rows[0].sentence, "PartsRule(x=x, constant=, u_func=, u=x, dv=e^x, rewritten=)");
    EXPECT_EQ(s.rows[2].sentence, "URule(x=x, constant=, u_func=2x, u=, dv=, rewritten=)");
    EXPECT_EQ(s.rows[3].sentence, "ExpRule(x=u, constant=, u_func=, u=, dv=, rewritten=)");

    cas::AnswerRecord other;
    other.ok = true;
    other.steps = stepNode("TrigSubstitutionRule", "sqrt(1 - x^2)", "");
    // Captured by reference, so the later assignments to other.steps reach showSteps without
    // setting the source again. The record has no variable of its own, yet the label still ends in
    // dx.
    r.integralSteps = [&](const engine::NodeList&) { return other; };
    // A rule without its own sentence falls back to a general one: the method's name, a standard
    // integral or a special function.
    EXPECT_EQ(showSteps(r).rows[0].sentence, "method(name=trig substitution)");
    EXPECT_EQ(showSteps(r).rows[0].label, "∫ sqrt(1 - x^2) dx");
    other.steps = stepNode("SinRule", "sin(x)", "-cos(x)");
    EXPECT_EQ(showSteps(r).rows[0].sentence, "standardIntegral");
    other.steps = stepNode("ErfRule", "e^(-x^2)", "");
    EXPECT_EQ(showSteps(r).rows[0].sentence, "specialFunction");
}

// Only the operation and the status decide, so an empty argument list is enough for this check.
TEST(StepsDisplay, OfferedOnlyUnderFinishedDiffIntegrateAndSolveLines) {
    engine::LineResult done;
    done.status = engine::LineStatus::Symbolic;
    engine::SymbolicCall diff{"diff", {}, nullptr};
    EXPECT_TRUE(stepsOffered(done, diff));
    EXPECT_FALSE(stepsOffered(done, engine::SymbolicCall{"factor", {}, nullptr}));
    EXPECT_FALSE(stepsOffered(done, std::nullopt));
    for (auto status : {engine::LineStatus::Error, engine::LineStatus::Pending, engine::LineStatus::Empty}) {
        engine::LineResult r;
        r.status = status;
        EXPECT_FALSE(stepsOffered(r, diff));
    }
    // An operation without steps yields the "none" note instead of failing.
    EXPECT_EQ(rowsOf(showSteps(request("limit", {parseExpression("x")}))), "note: none\n");
    EXPECT_EQ(methodName("PiecewiseRule"), "piecewise");
    EXPECT_EQ(methodName("HeavisideRule"), "heaviside");
}
