// mathloom-cli explain: the numeric explanation of y = f(x) over −50 ≤ x ≤ 50,
// as the analysis record in JSON or as the sheet's text in a language.
#include "cli/command.h"

#include "app/state/state_record.h"
#include "app/text/catalogue.h"
#include "app/text/explain_text.h"
#include "engine/compile/compiled_function.h"
#include "engine/syntax/math_error.h"
#include "engine/syntax/parser.h"
#include "graph/explain/explain_function.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <iostream>

namespace cli {

namespace {

using nlohmann::json;

// Explains one function of x, as JSON or as text in a chosen language. The TEXT is parsed, reduced
// to the expression for y, compiled with x as its variable and handed to the analysis, whose
// record is then written out. The JSON side is built from small converters that share one form for
// a number: its value, its text and whether it is approximate. Parse and compile errors are caught
// together before the analysis starts.
json numberJson(const graph::Recognised& r) {
    // JSON has no infinity: the text says which one.
    json value = std::isfinite(r.value) ? json(r.value) : json(nullptr);
    return {{"value", value}, {"text", r.text}, {"approx", r.approx}};
}

// An absent number is a bare null. An infinite one is still an object, with a null value and its
// text, so readers can tell the two apart.
json optionalNumber(const std::optional<graph::Recognised>& r) { return r ? numberJson(*r) : json(nullptr); }

json numbersJson(const std::vector<graph::Recognised>& list) {
    json out = json::array();
    for (const graph::Recognised& r : list) out.push_back(numberJson(r));
    return out;
}

// An end without a number is written as null, and the closed flags are written either way.
json intervalsJson(const std::vector<graph::ExplainInterval>& list) {
    json out = json::array();
    for (const graph::ExplainInterval& i : list) {
        out.push_back({{"lo", optionalNumber(i.lo)},
                       {"hi", optionalNumber(i.hi)},
                       {"loClosed", i.loClosed},
                       {"hiClosed", i.hiClosed}});
    }
    return out;
}

json pointsJson(const std::vector<graph::ExplainPoint>& list) {
    json out = json::array();
    for (const graph::ExplainPoint& p : list) out.push_back({{"x", numberJson(p.x)}, {"y", numberJson(p.y)}});
    return out;
}

// Keys are written whether or not the function has the feature: missing single values become null
// and empty lists stay as []. A reader can therefore rely on the full set of keys.
json explanationJson(const graph::FunctionExplanation& e) {
    json horizontal = json::array(), oblique = json::array();
    for (const auto& a : e.horizontal)
        horizontal.push_back({{"side", graph::asymptoteSideText(a.side)}, {"y", numberJson(a.y)}});
    for (const auto& a : e.oblique)
        oblique.push_back(
            {{"side", graph::asymptoteSideText(a.side)}, {"m", numberJson(a.m)}, {"b", numberJson(a.b)}});
    json every = e.excludedEvery ? json{{"start", numberJson(e.excludedEvery->start)},
                                        {"step", numberJson(e.excludedEvery->step)}}
                                 : json(nullptr);
    // The null pointer stands for neither even nor odd. It has to be tested before it becomes
    // JSON, since a string can't be built from a null character pointer.
    const char* symmetry = e.symmetry == graph::Symmetry::Even  ? "even"
                           : e.symmetry == graph::Symmetry::Odd ? "odd"
                                                                : nullptr;
    // The numbers under "counts" are copied from their own fields, not taken from the lengths of
    // the lists beside them.
    return {{"range", e.range},
            {"domain", intervalsJson(e.domain)},
            {"allReals", e.allReals},
            {"excluded", numbersJson(e.excluded)},
            {"excludedEvery", every},
            {"yIntercept", optionalNumber(e.yIntercept)},
            {"xIntercepts", numbersJson(e.xIntercepts)},
            {"increasing", intervalsJson(e.increasing)},
            {"decreasing", intervalsJson(e.decreasing)},
            {"constant", e.constant},
            {"maxima", pointsJson(e.maxima)},
            {"minima", pointsJson(e.minima)},
            {"inflections", pointsJson(e.inflections)},
            {"concaveUp", intervalsJson(e.concaveUp)},
            {"concaveDown", intervalsJson(e.concaveDown)},
            {"straight", e.straight},
            {"vertical", numbersJson(e.vertical)},
            {"horizontal", horizontal},
            {"oblique", oblique},
            {"symmetry", symmetry ? json(symmetry) : json(nullptr)},
            {"period", optionalNumber(e.period)},
            {"counts",
             {{"xIntercepts", e.xInterceptCount},
              {"maxima", e.maximumCount},
              {"minima", e.minimumCount},
              {"inflections", e.inflectionCount}}}};
}

// TEXT is f itself or y = f; a restriction is left out, as on the sheet.
engine::NodePtr functionTree(const std::string& text) {
    engine::Statement statement = engine::parseStatement(text);
    if (const auto* e = statement.as<engine::ExprStatement>()) return e->expr;
    if (const auto* rel = statement.as<engine::RelationStatement>()) {
        // Null unless the left side is a plain name, so y = x^2 passes but 2y = x^2 does not.
        const auto* left = rel->left->as<engine::IdentNode>();
        if (rel->op == engine::RelOp::Eq && left && left->name == "y") return rel->right;
    }
    // Other statements and relations end here, among them y < x and x = y. The caller catches this
    // together with the parser's own errors.
    throw engine::MathError("Write the function as an expression in x, or as y = an expression in x.");
}

} // namespace

int runExplain(const Args& args) {
    bool asJson = false;
    app::Language lang = app::Language::En;
    // Points into args, which outlives it; null means that no TEXT has been seen. An empty TEXT is
    // therefore still a TEXT.
    const std::string* text = nullptr;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--json") {
            asJson = true;
        } else if (args[i] == "--lang") {
            // A --lang at the very end and an unknown language both give nullopt, and so the same
            // usage error.
            std::optional<app::Language> chosen =
                i + 1 < args.size() ? app::languageFromText(args[i + 1]) : std::nullopt;
            if (!chosen) return usageError("--lang takes en or ko");
            lang = *chosen;
            // Steps over the language, which would otherwise be read as TEXT.
            ++i;
        } else if (!text) {
            text = &args[i];
        } else {
            return usageError("explain takes exactly one TEXT argument");
        }
    }
    if (!text) return usageError("explain takes exactly one TEXT argument");
    // Declared outside the try block because the analysis below needs it after compiling has
    // succeeded.
    engine::CompiledFunction f;
    try {
        engine::CompileContext context;
        context.vars = {"x"};
        f = engine::compileReal(functionTree(*text), context);
    } catch (const engine::MathError& e) {
        // The error goes to standard output in the form that was asked for, and the exit code 1
        // marks the failure.
        if (asJson) std::cout << json{{"error", e.message}}.dump() << "\n";
        else std::cout << "error: " << e.message << "\n";
        return 1;
    }
    graph::FunctionExplanation e = graph::explainFunction(f);
    if (asJson) std::cout << explanationJson(e).dump(2) << "\n";
    else std::cout << app::explainSheetText(app::catalogue(app::CatalogueId::Main, lang), e);
    return 0;
}

} // namespace cli
