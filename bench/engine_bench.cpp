// Reading and evaluating typical lines: tokenize, parse, evaluate, format.
#include "engine/eval/evaluator.h"
#include "engine/syntax/parser.h"
#include "engine/syntax/tokenizer.h"
#include "engine/values/number_format.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace engine;

// The language's worked readings plus lines a student types every day.
const std::vector<std::string> kLines = {
    "2x",
    "sin x",
    "-x^2",
    "3!",
    "|x - 1|",
    "30°",
    "{x < 0: -x, x}",
    "x^2 if x > 0, -x otherwise",
    "let f(x, y) = x y",
    "[[1, 2], [3, 4]]",
    "0x1F",
    "y = x^2 {x > 0}",
    "sqrt(2)/2 + sin(pi/4)",
    "nCr(52, 5) / nPr(10, 3)",
    "det([[2, 1, 0], [1, 3, 1], [0, 1, 4]])",
    "seq(n^2, n, 1, 20)",
    "(1 + 2)(3 - 4) / 5^2 - sin(30°)",
};

// Every line here can be evaluated with nothing defined: the n in seq is bound by the call itself.
// Lines of kLines with a free x, such as "2x", or with a definition, such as "let f(x, y) = x y",
// need more than the empty environment used below.
const std::vector<std::string> kExpressions = {
    "sqrt(2)/2 + sin(pi/4)", "nCr(52, 5) / nPr(10, 3)",         "det([[2, 1, 0], [1, 3, 1], [0, 1, 4]])",
    "seq(n^2, n, 1, 20)",    "(1 + 2)(3 - 4) / 5^2 - sin(30°)", "{3 < 0: -3, 3}",
    "max([3, 1, 4, 1, 5])",  "[[1, 2], [3, 4]]^-1 * [1, 1]",    "e^(2) - ln(7) + 3!",
};

void BM_Tokenize(benchmark::State& state) {
    for (auto _ : state)
        for (const auto& line : kLines) benchmark::DoNotOptimize(tokenize(line));
    // One iteration reads the whole list, so items are lines: 10 iterations over the 17 lines
    // count as 170, and the reported rate is lines per second.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kLines.size()));
}
BENCHMARK(BM_Tokenize);

// Starts from the raw text, not from tokens made beforehand, so the time covers the whole way from
// a line to its statement.
void BM_ParseStatement(benchmark::State& state) {
    for (auto _ : state)
        for (const auto& line : kLines) benchmark::DoNotOptimize(parseStatement(line));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kLines.size()));
}
BENCHMARK(BM_ParseStatement);

void BM_ParseEvaluateFormat(benchmark::State& state) {
    // Built once outside the timed loop, so only the work on the lines is measured.
    EmptyEnvironment env;
    EngineSettings settings;
    for (auto _ : state)
        for (const auto& line : kExpressions)
            benchmark::DoNotOptimize(formatValue(evaluate(parseExpression(line), env, settings)));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kExpressions.size()));
}
BENCHMARK(BM_ParseEvaluateFormat);

void BM_EvaluateParsed(benchmark::State& state) {
    EmptyEnvironment env;
    EngineSettings settings;
    std::vector<NodePtr> trees;
    // Parsing happens before timing starts and the same trees are evaluated in every iteration.
    // The gap to BM_ParseEvaluateFormat is therefore the cost of parsing and formatting.
    for (const auto& line : kExpressions) trees.push_back(parseExpression(line));
    for (auto _ : state)
        for (const auto& tree : trees) benchmark::DoNotOptimize(evaluate(tree, env, settings));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(trees.size()));
}
BENCHMARK(BM_EvaluateParsed);

} // namespace
