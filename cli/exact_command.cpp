// mathloom-cli exact: the exact helpers and the worked steps on their own,
// without the algebra service: the shallow simplifier, the derivative step
// tree, and the equation steps with their solutions, as JSON.
#include "cli/arguments.h"
#include "cli/command.h"
#include "cli/value_json.h"

#include "cas/steps/derivative_steps.h"
#include "cas/steps/equation_steps.h"
#include "cas/steps/exact_steps_error.h"
#include "cas/steps/simplify.h"
#include "engine/syntax/math_error.h"
#include "engine/syntax/tree_text.h"

#include <iostream>
#include <optional>

namespace cli {

using namespace engine;
using namespace cas::steps;

namespace {

// Answers one simplify, diff or solve request with one line of JSON. The arguments become an
// action, a TEXT and a variable; the TEXT is parsed to a tree, the chosen helper works on it, and
// its steps are turned into JSON with every expression written back as text. Failures raised while
// parsing or working become a JSON object with an "error" key on standard output, and the exit
// code is still 0. Only bad arguments leave through the usage error.
struct ExactOptions {
    std::string action; // simplify, diff, solve
    std::string text;
    std::string var = "x";
    bool complex = false;
};

std::optional<ExactOptions> parseExactOptions(const Args& args, std::string& error) {
    ExactOptions o;
    // Kept apart from the text itself, so an empty TEXT argument still counts as given.
    bool haveText = false;
    for (size_t k = 0; k < args.size(); ++k) {
        const std::string& a = args[k];
        if (a == "--var") {
            if (k + 1 >= args.size()) {
                error = "--var takes a variable name, like x";
                return std::nullopt;
            }
            o.var = args[++k];
        } else if (a == "--complex") {
            o.complex = true;
        } else if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
            // Only a double dash marks an option, so a TEXT such as -x^2 gets through.
            error = "unknown option " + a;
            return std::nullopt;
        } else if (o.action.empty()) {
            o.action = a;
        } else if (!haveText) {
            o.text = a;
            haveText = true;
        } else {
            error = "exact takes one TEXT";
            return std::nullopt;
        }
    }
    // Checked after the loop because options may stand before, between or after the action and
    // TEXT.
    if (o.action != "simplify" && o.action != "diff" && o.action != "solve") {
        error = "exact needs simplify, diff or solve, like exact diff 'x^3'";
        return std::nullopt;
    }
    if (!haveText) {
        error = "exact " + o.action + " needs a TEXT";
        return std::nullopt;
    }
    return o;
}

std::string text(const NodePtr& tree) { return treeToText(tree); }

// Calls itself for the sub-steps, so the JSON nests just as the step tree does. "factor", "inner"
// and "fn" appear only when the step has them, but "sub" is written even when empty.
nlohmann::ordered_json derivativeJson(const DerivativeStep& s) {
    nlohmann::ordered_json j{
        {"expr", text(s.expr)}, {"rule", derivativeRuleName(s.rule)}, {"result", text(s.result)}};
    if (s.factor) j["factor"] = text(s.factor);
    if (s.inner) j["inner"] = text(s.inner);
    if (!s.fn.empty()) j["fn"] = s.fn;
    nlohmann::ordered_json sub = nlohmann::ordered_json::array();
    for (const DerivativeStep& child : s.sub) sub.push_back(derivativeJson(child));
    j["sub"] = sub;
    return j;
}

nlohmann::ordered_json equationJson(const EquationResult& r) {
    nlohmann::ordered_json steps = nlohmann::ordered_json::array();
    for (const EquationStep& s : r.steps) {
        nlohmann::ordered_json eqs = nlohmann::ordered_json::array();
        for (const NodePtr& eq : s.eqs) eqs.push_back(text(eq));
        nlohmann::ordered_json step{{"rule", equationRuleName(s.rule)}, {"eqs", eqs}};
        if (s.value) step["value"] = text(s.value);
        if (s.tex) step["tex"] = *s.tex;
        steps.push_back(step);
    }
    nlohmann::ordered_json j{{"steps", steps}};
    if (r.solutions) {
        nlohmann::ordered_json roots = nlohmann::ordered_json::array();
        for (const NodePtr& root : *r.solutions) roots.push_back(text(root));
        j["solutions"] = roots;
    } else {
        // Null says that no solution list was produced, which differs from an empty array, a list
        // with no roots in it. Keep the two apart.
        j["solutions"] = nullptr;
    }
    j["all"] = r.all;
    return j;
}

} // namespace

int runExact(const Args& args) {
    std::string error;
    auto options = parseExactOptions(args, error);
    if (!options) return usageError(error);
    nlohmann::ordered_json out;
    try {
        NodePtr tree = argumentTree(options->text);
        if (options->action == "simplify") {
            out = {{"text", text(simplify(tree))}};
        } else if (options->action == "diff") {
            out = derivativeJson(differentiate(tree, options->var));
        } else {
            // Anything but an equation is solved as equal to zero: x^2 - 4 gives left x^2 - 4 and
            // right 0, while x^2 = 4 gives left x^2 and right 4.
            NodePtr left = tree, right = makeNum(0);
            if (const auto* rel = tree->as<RelNode>(); rel && rel->op == RelOp::Eq) {
                // The tree variable still holds the relation node, so rel stays valid while left
                // is replaced.
                left = rel->left;
                right = rel->right;
            }
            out = equationJson(solveSteps(left, right, options->var, options->complex));
        }
    } catch (const MathError& e) {
        out = {{"error", e.message}};
        // The key is present for each MathError, with null when no position is known; the other
        // error kind has no "pos".
        out["pos"] = e.pos ? nlohmann::ordered_json(*e.pos) : nlohmann::ordered_json(nullptr);
    } catch (const ExactStepsError& e) {
        out = {{"error", e.what()}};
    }
    std::cout << dumpLine(out) << "\n";
    return 0;
}

} // namespace cli
