// Rows are built from the step records alone; every text comes from the
// StepTexts handed in, so the same rows serve both languages and the CLI.
#include "cas/steps/steps_display.h"

#include "cas/steps/exact_steps_error.h"
#include "cas/steps/simplify.h"
#include "cas/steps/tree_helpers.h"
#include "engine/syntax/node_children.h"
#include "engine/syntax/tree_text.h"
#include "engine/typeset/tex_to_text.h"
#include "engine/typeset/text_to_tex.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <set>

namespace cas::steps {

using namespace engine;

namespace {

// Turns a diff, solve or integrate call into a titled section of display rows. showSteps picks the
// branch by operation: derivatives and equations are worked out on the spot, while integral steps
// come from a callback that may have no answer yet. Each branch turns step records into rows
// holding a sentence, TeX and a plain label. Rule names serve as keys into StepTexts, so
// stepTextKeys has to stay in line with the keys the sentence builders use. When no steps can be
// shown, noSteps leaves the title and a single note.
std::string tex(const std::string& text) { return textToTex(text, true); }
// A null tree gives an empty string, so optional parts of a step can be passed without a test.
std::string text(const NodePtr& tree) { return tree ? treeToText(tree) : std::string(); }

// The names that stand for constants in the algebra service, not unknowns.
bool isConstantName(const std::string& n) {
    return n == "pi" || n == "e" || n == "i" || n == "tau" || n == "inf";
}

// Gathers each unknown once, however often it occurs. Only identifier nodes count, so the function
// name of a call is not taken for an unknown.
void collectNames(const NodePtr& tree, std::set<std::string>& out) {
    if (const auto* ident = tree->as<IdentNode>()) {
        if (!isConstantName(ident->name)) out.insert(ident->name);
        return;
    }
    forEachChild(*tree, [&](const NodePtr& child) { collectNames(child, out); });
}

// The variable of an operation: its second argument when that is a name;
// without one, the only unknown of the first, as the algebra service picks
// it; else x.
std::string variableOf(const NodeList& args) {
    if (args.size() > 1) {
        // A name given explicitly is taken as it stands, even one that isConstantName would leave
        // out.
        if (const auto* ident = args[1]->as<IdentNode>()) return ident->name;
        return "x";
    }
    if (args.size() == 1) {
        std::set<std::string> names;
        collectNames(args[0], names);
        // t^2 + 1 gives t, but a*t has two unknowns and falls through to x.
        if (names.size() == 1) return *names.begin();
    }
    return "x";
}

// Searches the whole tree for a function whose value depends on the angle unit; hyperbolic
// functions are not in the set because they do not.
bool usesAngles(const NodePtr& tree) {
    static const std::set<std::string, std::less<>> trig = {
        "sin", "cos", "tan", "sec", "csc", "cot", "arcsin", "arccos", "arctan", "asin", "acos", "atan"};
    if (const auto* c = tree->as<CallNode>(); c && trig.count(c->name)) return true;
    return anyChild(*tree, [](const NodePtr& child) { return usesAngles(child); });
}

std::string derivativeSentence(const DerivativeStep& s, std::string_view var, const StepTexts& texts) {
    const std::string x(var);
    StepTextArgs args{{"x", x}};
    // Null when the expression is not a binary node. The Product and Quotient cases use it
    // unchecked, so steps with those rules must carry a binary expression.
    const auto* b = s.expr->as<BinaryNode>();
    switch (s.rule) {
    case DerivativeRule::ConstantMultiple:
    case DerivativeRule::Power: args.emplace_back("factor", text(s.factor)); break;
    case DerivativeRule::Product:
        args.emplace_back("first", text(b->left));
        args.emplace_back("second", text(b->right));
        break;
    case DerivativeRule::Quotient:
        args.emplace_back("numerator", text(b->left));
        args.emplace_back("denominator", text(b->right));
        break;
    case DerivativeRule::ExponentialBase:
        if (b && b->op == BinaryOp::Pow) {
            // The base goes in front of ^x, so anything but a name or a
            // number keeps its brackets.
            const bool atom = b->left->is<IdentNode>() || b->left->is<NumNode>();
            args.emplace_back("a", atom ? text(b->left) : "(" + text(b->left) + ")");
        } else {
            // With no power to read a base from, the sentence speaks of a general a.
            args.emplace_back("a", "a");
        }
        break;
    case DerivativeRule::Function:
        args.emplace_back("fn", s.fn);
        // Shows the derivative with the plain variable as argument, whatever the real argument is;
        // an inner expression is covered by the chain sentence added at the end.
        args.emplace_back("derivative", text(simplify(functionDerivative(s.fn, name(x)))));
        break;
    // These sentences need no value beyond x. With no default in the switch, compilers that check
    // enum coverage can point out a newly added rule.
    case DerivativeRule::Constant:
    case DerivativeRule::Variable:
    case DerivativeRule::Negation:
    case DerivativeRule::Sum:
    case DerivativeRule::Exponential:
    case DerivativeRule::GeneralPower: break;
    }
    std::string sentence = texts(derivativeRuleName(s.rule), args);
    if (s.inner) sentence += " " + texts("chain", {{"inner", text(s.inner)}});
    return sentence;
}

// The integration rules with a sentence of their own, and the fields their
// sentences show.
constexpr std::array kStandardIntegrals = {"SinRule",    "CosRule",  "Sec2Rule", "Csc2Rule", "SecTanRule",
                                           "CscCotRule", "SinhRule", "CoshRule", "TanRule",  "CotRule"};
// Rules in this list share one sentence, as do the standard integrals above. A name found in none
// of the three lists gets the general method sentence, built from the rule name.
constexpr std::array kSpecialFunctions = {
    "ErfRule", "FresnelSRule", "FresnelCRule", "LiRule",         "EiRule",        "SiRule",       "CiRule",
    "ShiRule", "ChiRule",      "PolylogRule",  "UpperGammaRule", "EllipticFRule", "EllipticERule"};
// These names are themselves text keys, so adding one here means StepTexts must have a sentence
// for it.
constexpr std::array kOwnSentence = {"AddRule",         "ConstantTimesRule", "ConstantRule", "PowerRule",
                                     "ExpRule",         "ReciprocalRule",    "URule",        "PartsRule",
                                     "CyclicPartsRule", "RewriteRule",       "ArctanRule"};

// Comparing with a string_view compares the characters, not the addresses of the literals.
template <class List> bool listed(const List& list, std::string_view rule) {
    return std::find(list.begin(), list.end(), rule) != list.end();
}

std::string integralSentence(const StepNode& s, std::string_view var, const StepTexts& texts) {
    if (listed(kStandardIntegrals, s.rule)) return texts("standardIntegral", {});
    if (listed(kSpecialFunctions, s.rule)) return texts("specialFunction", {});
    if (!listed(kOwnSentence, s.rule)) return texts("method", {{"name", methodName(s.rule)}});
    StepTextArgs args{{"x", std::string(var)}};
    // Every field is passed, empty when the step lacks it, so a sentence can name any of them. If
    // a key occurs twice, the last value wins.
    for (const char* field : {"constant", "u_func", "u", "dv", "rewritten"}) {
        std::string value;
        for (const auto& [key, v] : s.fields)
            if (key == field) value = v;
        args.emplace_back(field, value);
    }
    return texts(s.rule, args);
}

void addIntegralRows(const StepNode& given, const std::string& var, int depth, const StepTexts& texts,
                     std::vector<StepRow>& rows) {
    // An AlternativeRule node gets no row of its own: its first part stands in for it at the same
    // depth, also when such nodes are nested. One without parts is shown as it is.
    const StepNode* s = &given;
    while (s->rule == "AlternativeRule" && !s->parts.empty()) s = &s->parts.front();
    StepRow row;
    row.depth = depth;
    row.nested = depth > 0;
    row.rule = s->rule;
    row.sentence = integralSentence(*s, var, texts);
    row.tex = "\\int " + tex(s->integrand) + "\\,d" + var;
    row.label = "∫ " + s->integrand + " d" + var;
    // Without a result the row shows just the integral, with no equals sign.
    if (s->result) {
        row.tex += "=" + tex(*s->result);
        row.label += " = " + *s->result;
    }
    // The row goes in before its parts are visited, so each step stands directly above the steps
    // it depends on.
    rows.push_back(std::move(row));
    // After a substitution the parts are integrals in u, so their rows must end in du. Other rules
    // pass on the current variable, which keeps u in use further down.
    const std::string partsVar = s->rule == "URule" ? "u" : var;
    for (const StepNode& part : s->parts) addIntegralRows(part, partsVar, depth + 1, texts, rows);
}

// Clears rows and replaces earlier notes, so a section never shows partial work beside the note
// that there are no steps. The title stays.
StepsSection noSteps(StepsSection section, const StepTexts& texts) {
    section.rows.clear();
    section.notes = {texts("none", {})};
    return section;
}

StepsSection diffSteps(const StepsRequest& request, StepsSection section) {
    const NodeList& args = request.call.args;
    if (args.empty()) return noSteps(std::move(section), request.texts);
    const std::string var = variableOf(args);
    // A third argument that is not a plain number leaves the order at 1.
    double order = 1;
    if (args.size() > 2) {
        if (const auto* n = args[2]->as<NumNode>()) order = n->value;
    }
    // The differentiator works in radians; in degrees its trigonometric
    // rows would not lead to the answer shown above them.
    if (request.settings.angle == AngleUnit::Deg && usesAngles(args[0]))
        return noSteps(std::move(section), request.texts);
    // An expression the differentiator has no rule for ends as the "none" note, not as an error.
    try {
        section.rows = derivativeRows(differentiate(args[0], var), var, request.texts);
    } catch (const ExactStepsError&) {
        return noSteps(std::move(section), request.texts);
    }
    // The rows cover a single differentiation, so a higher order gets a note about that. It takes
    // precedence over the note about the point of evaluation, so the two never appear together.
    if (order > 1) section.notes.push_back(request.texts("higherDerivative", {}));
    else if (request.call.at)
        section.notes.push_back(request.texts("atPoint", {{"x", var}, {"at", text(request.call.at)}}));
    return section;
}

StepsSection solveStepsSection(const StepsRequest& request, StepsSection section) {
    const NodeList& args = request.call.args;
    if (args.empty()) return noSteps(std::move(section), request.texts);
    // An expression without an equals sign is solved as equal to zero: x^2 - 4 is treated as x^2 -
    // 4 = 0.
    NodePtr left = args[0], right = makeNum(0);
    if (const auto* rel = args[0]->as<RelNode>(); rel && rel->op == RelOp::Eq) {
        left = rel->left;
        right = rel->right;
    }
    const std::string var = variableOf(args);
    try {
        section.rows =
            equationRows(solveSteps(left, right, var, request.settings.complex), var, request.texts);
    } catch (const ExactStepsError&) {
        return noSteps(std::move(section), request.texts);
    }
    return section;
}

StepsSection integrateSteps(const StepsRequest& request, StepsSection section) {
    // The callback itself may be unset, which counts the same as an answer that has not arrived.
    std::optional<AnswerRecord> answer =
        request.integralSteps ? request.integralSteps(request.call.args) : std::nullopt;
    if (!answer) {
        // Waiting is kept apart from having no steps: here an answer may still come, while the
        // next check covers one that came but failed or carries no steps.
        section.notes = {request.texts("waiting", {})};
        section.waiting = true;
        return section;
    }
    if (!answer->ok || !answer->steps) return noSteps(std::move(section), request.texts);
    // The variable recorded with the answer goes first, since the steps were written for it;
    // guessing from the arguments is the fallback.
    const std::string var = answer->var ? *answer->var : variableOf(request.call.args);
    section.rows = integralRows(*answer->steps, var, request.texts);
    // For a definite integral the steps end at the antiderivative, so a closing row applies the
    // bounds. With bounds 0 and 2 the label reads F(2) - F(0). Without an antiderivative there is
    // nothing to apply them to.
    if (answer->bounds && answer->steps->result) {
        const auto& [a, b] = *answer->bounds;
        StepRow row;
        row.rule = "bounds";
        row.tex = "\\left[" + tex(*answer->steps->result) + "\\right]_{" + textToTex(a) + "}^{" +
                  textToTex(b) + "}";
        row.label = "F(" + b + ") - F(" + a + ")";
        section.rows.push_back(std::move(row));
    }
    return section;
}

} // namespace

bool stepsOffered(const LineResult& result, const std::optional<SymbolicCall>& call) {
    if (!call) return false;
    if (result.status == LineStatus::Error || result.status == LineStatus::Pending ||
        result.status == LineStatus::Empty)
        return false;
    // These are the operations showSteps has a branch for; a new one has to be added in both
    // places.
    return call->op == "diff" || call->op == "integrate" || call->op == "solve";
}

std::string methodName(std::string_view rule) {
    std::string_view base = rule;
    // The length test keeps the bare name "Rule" from becoming empty.
    if (base.size() > 4 && base.substr(base.size() - 4) == "Rule") base.remove_suffix(4);
    std::string out;
    for (std::size_t k = 0; k < base.size(); ++k) {
        const char c = base[k];
        // A space goes only where a capital follows a small letter, so "NestedPowRule" becomes
        // "nested pow" and runs of capitals stay together. The casts are needed because the
        // character functions are undefined for negative char values.
        if (k > 0 && std::isupper(static_cast<unsigned char>(c)) &&
            std::islower(static_cast<unsigned char>(base[k - 1])))
            out += ' ';
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

std::vector<StepRow> derivativeRows(const DerivativeStep& root, std::string_view var,
                                    const StepTexts& texts) {
    std::vector<StepRow> rows;
    const std::string v(var);
    // flattenSteps fixes the order and depth of the rows; the rows themselves hold no links to
    // each other.
    for (const FlatStep& f : flattenSteps(root)) {
        const std::string e = text(f.step->expr), r = text(f.step->result);
        StepRow row;
        row.depth = f.depth;
        row.nested = f.depth > 0;
        row.rule = std::string(derivativeRuleName(f.step->rule));
        row.sentence = derivativeSentence(*f.step, var, texts);
        row.tex = "\\frac{d}{d" + v + "}\\left(" + tex(e) + "\\right)=" + tex(r);
        row.label = "d/d" + v + " " + e + " = " + r;
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<StepRow> equationRows(const EquationResult& result, std::string_view var,
                                  const StepTexts& texts) {
    std::vector<StepRow> rows;
    const std::string orWord = texts("or", {});
    for (const EquationStep& s : result.steps) {
        StepRow row;
        row.rule = std::string(equationRuleName(s.rule));
        // The sentence gets an empty value when the step has none.
        row.sentence = texts(row.rule, {{"x", std::string(var)}, {"value", text(s.value)}});
        for (const NodePtr& eq : s.eqs) {
            row.eqs.push_back(text(eq));
            row.eqsTex.push_back(tex(row.eqs.back()));
        }
        // Three sources in order of preference: TeX stored with the step, its equations joined by
        // the word for "or", or the discriminant's value. A step with none of these keeps only its
        // sentence.
        if (s.tex) {
            row.tex = *s.tex;
            row.label = texToText(*s.tex);
        } else if (!row.eqs.empty()) {
            for (std::size_t k = 0; k < row.eqs.size(); ++k) {
                if (k > 0) {
                    row.tex += "\\quad\\text{" + orWord + "}\\quad ";
                    row.label += " " + orWord + " ";
                }
                row.tex += row.eqsTex[k];
                row.label += row.eqs[k];
            }
        } else if (s.rule == EquationRule::Discriminant && s.value) {
            // The label is set first because the TeX is converted from it.
            row.label = "b^2 - 4ac = " + text(s.value);
            row.tex = tex(row.label);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<StepRow> integralRows(const StepNode& root, std::string_view var, const StepTexts& texts) {
    std::vector<StepRow> rows;
    addIntegralRows(root, std::string(var), 0, texts, rows);
    return rows;
}

std::vector<std::string> stepTextKeys() {
    // These fixed keys are the ones requested by literal name in this code; the rest are derived
    // from the rules below.
    std::vector<std::string> keys = {"section", "none", "waiting",          "higherDerivative", "atPoint",
                                     "chain",   "or",   "standardIntegral", "specialFunction",  "method"};
    // Counts from 0 up to Function, and the next loop up to Unsolved, so an enumerator placed
    // after either would be missing from the keys until the bound is moved.
    for (int k = 0; k <= static_cast<int>(DerivativeRule::Function); ++k)
        keys.emplace_back(derivativeRuleName(static_cast<DerivativeRule>(k)));
    for (int k = 0; k <= static_cast<int>(EquationRule::Unsolved); ++k)
        keys.emplace_back(equationRuleName(static_cast<EquationRule>(k)));
    keys.insert(keys.end(), kOwnSentence.begin(), kOwnSentence.end());
    return keys;
}

StepsSection showSteps(const StepsRequest& request) {
    StepsSection section;
    // Set before branching, so sections that end up waiting or without steps still carry their
    // title.
    section.title = request.texts("section", {});
    const std::string& op = request.call.op;
    if (op == "diff") return diffSteps(request, std::move(section));
    if (op == "solve") return solveStepsSection(request, std::move(section));
    if (op == "integrate") return integrateSteps(request, std::move(section));
    return noSteps(std::move(section), request.texts);
}

} // namespace cas::steps
