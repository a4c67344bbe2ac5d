/*
 * Takes expressions from text through parsing, evaluation and formatting and compares the final
 * text with case files, then checks values, comparisons and thrown errors directly. runCaseFile
 * carries one settings object and one environment from line to line, so a case depends on the
 * directives above it and the order of lines matters. MapEnvironment hands the definitions made
 * there to the evaluator by name. Refusals become text in outcome, so a case can expect an error
 * just as it expects a value.
 */
#include "engine/eval/evaluator.h"
#include "engine/syntax/math_error.h"
#include "engine/syntax/parser.h"
#include "engine/tests/case_file.h"
#include "engine/values/number_format.h"

#include <gtest/gtest.h>

#include <map>

namespace engine {
namespace {

// Definitions for the case files: values are evaluated when defined.
class MapEnvironment final : public Environment {
public:
    std::map<std::string, Value> values;
    std::map<std::string, std::shared_ptr<const UserFunction>> functions;

    std::optional<Value> value(const std::string& name) const override {
        auto it = values.find(name);
        return it == values.end() ? std::nullopt : std::optional<Value>(it->second);
    }
    std::shared_ptr<const UserFunction> func(const std::string& name) const override {
        auto it = functions.find(name);
        return it == functions.end() ? nullptr : it->second;
    }
};

// Only MathError becomes text. Any other exception, PendingError included, leaves this function
// and fails the running test.
std::string outcome(const std::string& text, const Environment& env, const EngineSettings& settings) {
    try {
        return formatValue(evaluate(parseExpression(text), env, settings));
    } catch (const MathError& e) {
        return "error " + e.message;
    }
}

void runCaseFile(const std::string& name) {
    std::string path = testing::casePath(name);
    auto lines = testing::readCaseLines(path);
    // Without this check a file that yields no lines would run no case and still pass.
    ASSERT_FALSE(lines.empty()) << "no cases in " << path;
    EngineSettings settings;
    MapEnvironment env;
    for (const auto& [number, text] : lines) {
        SCOPED_TRACE(path + ":" + std::to_string(number) + ": " + text);
        if (text.rfind("@settings ", 0) == 0) {
            // Both settings are rewritten by each directive, so one that is not named falls back:
            // a line with only "complex" also returns the angle to radians.
            settings.angle = text.find("deg") != std::string::npos ? AngleUnit::Deg : AngleUnit::Rad;
            settings.complex = text.find("complex") != std::string::npos;
        } else if (text == "@clear") {
            // Definitions go, but the settings in force stay.
            env = MapEnvironment{};
        } else if (text.rfind("@define ", 0) == 0) {
            // The eight characters of "@define " are replaced by "let ", so definitions pass
            // through the ordinary statement parser.
            Statement stmt = parseStatement("let " + text.substr(8));
            const auto& def = *stmt.as<DefineStatement>();
            // A function keeps its unevaluated body for later calls. A value is computed here
            // under the current settings, so a later @settings line does not change it.
            if (def.params)
                env.functions[def.name] = std::make_shared<UserFunction>(UserFunction{*def.params, def.body});
            else env.values[def.name] = evaluate(def.body, env, settings);
        } else {
            // The first arrow splits the line, and the text after its four characters must match
            // exactly, spaces included.
            auto arrow = text.find(" => ");
            ASSERT_NE(arrow, std::string::npos) << "a case needs ' => '";
            EXPECT_EQ(outcome(text.substr(0, arrow), env, settings), text.substr(arrow + 4));
        }
    }
}

TEST(Evaluator, ArithmeticValuesAndMessagesFollowTheCaseFile) { runCaseFile("eval_cases.txt"); }

TEST(Evaluator, LibraryFunctionsFollowTheCaseFile) { runCaseFile("library_cases.txt"); }

TEST(Evaluator, RealProductsKeepAnExactlyZeroImaginaryPart) {
    EngineSettings complexMode{AngleUnit::Rad, true};
    Value v = evaluate(parseExpression("exp(i pi) * 3"), EmptyEnvironment{}, complexMode);
    // exp(i pi) must be exactly (-1, 0) before the product, or a residue near 1e-16 would be
    // multiplied into the imaginary part.
    EXPECT_EQ(v.num(), Complex(-3, 0));
    Value w = evaluate(parseExpression("sin(pi)"), EmptyEnvironment{}, EngineSettings{});
    EXPECT_EQ(w.num().re, 0.0);
}

TEST(Evaluator, PrefixedLiteralKeepsItsBaseUntilArithmetic) {
    EmptyEnvironment env;
    EXPECT_EQ(evaluate(parseExpression("0x1F"), env, {}).base(), 16);
    EXPECT_EQ(evaluate(parseExpression("0x1F + 0"), env, {}).base(), std::nullopt);
    // List items compare as plain Complex numbers, so the prefixed literal is just 31 here.
    EXPECT_EQ(evaluate(parseExpression("[0x1F]"), env, {}).items()[0], Complex(31));
}

TEST(Evaluator, ToleranceDiffersBetweenCasesAndRelationLines) {
    // A case condition counts values within 1e-9 as equal...
    EXPECT_FALSE(compareTolerant(RelOp::Lt, 1, 1 + 1e-12));
    EXPECT_TRUE(compareTolerant(RelOp::Le, 1, 1 + 1e-12));
    // These differ by 1, which only a tolerance relative to their size accepts: 1 / 1e12 is 1e-12,
    // under 1e-9.
    EXPECT_TRUE(compareTolerant(RelOp::Eq, 1e12, 1e12 + 1));
    EXPECT_FALSE(compareTolerant(RelOp::Ne, 0.1 + 0.2, 0.3));
    // ...while a relation line's ordering is exact and its equality 1e-12.
    EXPECT_TRUE(compareValues(RelOp::Lt, Value::number(1), Value::number(1 + 1e-12)));
    EXPECT_TRUE(compareValues(RelOp::Eq, Value::number(0.1 + 0.2), Value::number(0.3)));
    EXPECT_FALSE(compareValues(RelOp::Eq, Value::number(1), Value::number(1 + 1e-9)));
    // Different kinds are simply unequal; true is not read as 1 and nothing is thrown.
    EXPECT_FALSE(compareValues(RelOp::Eq, Value::number(1), Value::boolean(true)));
}

TEST(Evaluator, OrderingRefusesWhatCannotBeOrdered) {
    struct Row {
        Value a, b;
        const char* message;
    };
    const Row rows[] = {
        {Value::number(1), Value::list({1}), "< compares numbers, not a list"},
        {Value::point(1, 2), Value::number(1), "< compares numbers, not a point"},
        {Value::number(Complex(0, 1)), Value::number(1), "Complex numbers can't be compared with <"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.message);
        try {
            compareValues(RelOp::Lt, row.a, row.b);
            // ADD_FAILURE records the problem and lets the loop go on to the remaining rows, where
            // FAIL would leave the test.
            ADD_FAILURE() << "expected a MathError";
        } catch (const MathError& e) {
            EXPECT_EQ(e.message, row.message);
        }
    }
}

TEST(Evaluator, RunawayRecursionIsStoppedWithAMessage) {
    MapEnvironment env;
    // f has no end condition, so without a depth limit in the evaluator this call would exhaust
    // the stack and end the whole test process.
    env.functions["f"] = std::make_shared<UserFunction>(UserFunction{{"x"}, parseExpression("f(x) + 1")});
    try {
        evaluate(parseExpression("f(1)"), env, {});
        FAIL() << "expected a MathError";
    } catch (const MathError& e) {
        EXPECT_NE(e.message.find("too deep"), std::string::npos) << e.message;
    }
}

TEST(Evaluator, PendingAnswersPassThroughUnchanged) {
    class Waiting final : public Environment {
    public:
        std::optional<Value> value(const std::string& name) const override {
            // The lookup sits inside an addition, so the exception has to travel out through the
            // operator without being swallowed or turned into a MathError.
            if (name == "w") throw PendingError{};
            return std::nullopt;
        }
        std::shared_ptr<const UserFunction> func(const std::string&) const override { return nullptr; }
    };
    EXPECT_THROW(evaluate(parseExpression("1 + w"), Waiting{}, {}), PendingError);
}

} // namespace
} // namespace engine
