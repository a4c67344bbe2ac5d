/*
 * Judges a typed answer and returns a verdict with a short reason code. An exercise holding a
 * value is compared as one number, the topic "equation" as a set of numbers, and anything else as
 * a function of x. The number paths share one reader. The function path compiles the typed text
 * and a reference taken from the exercise's target, then compares them at fixed points, so
 * differently written but equal functions agree; the stored answer text is not consulted.
 */
#include "learn/generators/check_answer.h"

#include "cas/steps/derivative_steps.h"
#include "engine/compile/compiled_function.h"
#include "engine/eval/evaluator.h"
#include "engine/syntax/math_error.h"
#include "engine/syntax/parser.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <optional>
#include <vector>

namespace learn {

namespace {

Verdict fail(std::string reason) { return {false, std::move(reason)}; }

std::string trim(std::string_view s) {
    std::size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return std::string(s.substr(a, b - a));
}

std::string afterLastEquals(std::string_view s) {
    std::size_t at = s.rfind('=');
    return trim(at == std::string_view::npos ? s : s.substr(at + 1));
}

bool mentions(std::string message, std::initializer_list<const char*> words) {
    std::transform(message.begin(), message.end(), message.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::any_of(words.begin(), words.end(),
                       [&](const char* w) { return message.find(w) != std::string::npos; });
}

// A typed number: the text after its last "=", a plain expression that
// evaluates to a real number. Sets `reason` and returns nothing otherwise.
std::optional<double> readNumber(std::string_view piece, std::string& reason) {
    try {
        engine::Statement st = engine::parseStatement(afterLastEquals(piece));
        const auto* expr = st.as<engine::ExprStatement>();
        if (!expr || st.restriction) {
            reason = "unreadable";
            return std::nullopt;
        }
        engine::Value v = engine::evaluate(expr->expr, engine::EmptyEnvironment(), engine::EngineSettings());
        if (!v.isRealNumber() || !std::isfinite(v.num().re)) {
            reason = "unreadable";
            return std::nullopt;
        }
        return v.num().re;
    } catch (const engine::MathError& e) {
        // Both handlers only set the reason and fall through to the empty return at the end. A
        // message containing "not defined" becomes "names".
        reason = mentions(e.message, {"not defined"}) ? "names" : "unreadable";
    } catch (const std::exception&) {
        reason = "unreadable";
    }
    return std::nullopt;
}

// The tolerance is 1e-9 up to an expected value of 1 and grows with b beyond it: for 405 it is
// 4.05e-7. So 0.333 fails against 1/3, while 0.333333333 passes.
bool near(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(b)); }

// Splits at commas and semicolons outside brackets, and at the words "or"
// and "또는", after dropping braces.
std::vector<std::string> splitAnswers(std::string_view typed) {
    std::string text;
    for (char c : typed)
        if (c != '{' && c != '}') text += c;
    std::vector<std::string> pieces{""};
    // A comma inside brackets must not split, so depth counts both kinds of bracket together. A
    // stray closing bracket leaves it at zero, since a negative depth would stop later splits.
    int depth = 0;
    auto wordAt = [&](std::size_t i, std::string_view w) {
        if (text.compare(i, w.size(), w) != 0) return false;
        auto boundary = [&](std::size_t j) {
            return j >= text.size() || !std::isalnum(static_cast<unsigned char>(text[j]));
        };
        return (i == 0 || boundary(i - 1)) && boundary(i + w.size());
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '(' || c == '[') ++depth;
        else if ((c == ')' || c == ']') && depth > 0) --depth;
        if (depth == 0 && (c == ',' || c == ';')) {
            pieces.emplace_back();
            continue;
        }
        if (depth == 0 && (wordAt(i, "or") || wordAt(i, "또는"))) {
            // The loop's own ++i passes the last byte of the word, so i moves by one less than the
            // word's length in bytes.
            i += text[i] == 'o' ? 1 : std::string_view("또는").size() - 1;
            pieces.emplace_back();
            continue;
        }
        pieces.back() += c;
    }
    std::vector<std::string> out;
    for (const std::string& p : pieces)
        if (!trim(p).empty()) out.push_back(trim(p));
    return out;
}

Verdict checkEquation(const Exercise& e, std::string_view typed) {
    std::vector<double> numbers;
    for (const std::string& piece : splitAnswers(typed)) {
        std::string reason;
        std::optional<double> v = readNumber(piece, reason);
        if (!v) return fail(reason);
        // Repeats are dropped before counting, so "2, 2" counts as one number for a double root,
        // which equationOf also stores once.
        if (std::none_of(numbers.begin(), numbers.end(), [&](double x) { return std::fabs(x - *v) <= 1e-9; }))
            numbers.push_back(*v);
    }
    // Once the counts agree and the solutions differ from one another, a match for each solution
    // leaves no typed number over. Order does not matter.
    if (numbers.size() != e.solutions.size()) return fail("count");
    for (double s : e.solutions)
        if (std::none_of(numbers.begin(), numbers.end(), [&](double x) { return near(x, s); }))
            return fail("wrong");
    return {true, ""};
}

// None of the points is 0 or a whole number, so the pole of 1/x at 0 is not sampled. A function
// such as ln(x) still keeps the six positive ones.
constexpr std::array<double, 8> kSamples = {0.37, 0.81, 1.23, 1.77, 2.31, 2.93, -0.53, -1.41};

double simpson(const engine::CompiledFunction& f, double a, double b) {
    const int n = 200;
    double h = (b - a) / n, sum = f(a) + f(b);
    // Simpson's weights: odd inner points count 4 and even ones 2, which needs n to be even.
    for (int k = 1; k < n; ++k) sum += f(a + k * h) * (k % 2 ? 4 : 2);
    return sum * h / 3;
}

Verdict checkFunction(const Exercise& e, std::string_view typed) {
    std::string text = trim(typed);
    // A trailing "+ C" of an antiderivative.
    if (text.size() >= 1 && (text.back() == 'C' || text.back() == 'c')) {
        // For "x^2 + C" rest is "x^2 +", and the plus goes too, leaving "x^2". A final C without a
        // plus stays in the text.
        std::string rest = trim(std::string_view(text).substr(0, text.size() - 1));
        if (!rest.empty() && rest.back() == '+')
            text = trim(std::string_view(rest).substr(0, rest.size() - 1));
    }
    engine::CompileContext context;
    context.vars = {"x"};
    engine::CompiledFunction typedFn, reference;
    try {
        typedFn = engine::compileReal(engine::parseExpression(afterLastEquals(text)), context);
    } catch (const engine::MathError& err) {
        return fail(mentions(err.message, {"not defined", "unknown", "can't be graphed"}) ? "names"
                                                                                          : "unreadable");
    } catch (const std::exception&) {
        return fail("unreadable");
    }
    if (e.target.empty()) return fail("wrong");
    try {
        // A derivative exercise holds the original function, so the reference has to be
        // differentiated first; otherwise the target is the integrand, which is integrated
        // numerically below.
        engine::NodePtr ref =
            e.topic == "derivative" ? cas::steps::differentiate(e.target[0], "x").result : e.target[0];
        reference = engine::compileReal(ref, context);
    } catch (const std::exception&) {
        return fail("wrong");
    }
    std::vector<double> kept;
    for (double x : kSamples)
        if (std::isfinite(typedFn(x)) && std::isfinite(reference(x))) kept.push_back(x);
    if (kept.size() < 3) return fail("wrong");
    if (e.topic == "derivative") {
        for (double x : kept) {
            double r = reference(x);
            if (std::fabs(typedFn(x) - r) > 1e-6 * std::max(1.0, std::fabs(r))) return fail("wrong");
        }
        return {true, ""};
    }
    // An antiderivative is fixed only up to a constant, so differences between neighbouring points
    // are compared: for 2x, both x^2 and x^2 + 7 rise by the same amount. Each pair is put in
    // order because the negative points come after the positive ones in the list.
    for (std::size_t k = 0; k + 1 < kept.size(); ++k) {
        double a = std::min(kept[k], kept[k + 1]), b = std::max(kept[k], kept[k + 1]);
        double s = simpson(reference, a, b);
        if (std::fabs(typedFn(b) - typedFn(a) - s) > 1e-6 * std::max(1.0, std::fabs(s))) return fail("wrong");
    }
    return {true, ""};
}

} // namespace

Verdict checkAnswer(const Exercise& exercise, std::string_view typed) {
    if (trim(typed).empty()) return fail("empty");
    if (exercise.value) {
        std::string reason;
        std::optional<double> v = readNumber(typed, reason);
        if (!v) return fail(reason);
        return near(*v, *exercise.value) ? Verdict{true, ""} : fail("wrong");
    }
    if (exercise.topic == "equation") return checkEquation(exercise, typed);
    return checkFunction(exercise, typed);
}

} // namespace learn
