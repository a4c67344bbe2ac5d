// Worked steps: a 20-term polynomial differentiated with every rule
// recorded, then turned into the rows the window shows (sentences and TeX),
// and a cubic solved step by step. The derivative's steps should stay well
// under a millisecond.
#include "cas/steps/derivative_steps.h"
#include "cas/steps/equation_steps.h"
#include "cas/steps/steps_display.h"

#include "engine/syntax/parser.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// 3x^20 - 5x^19 + ... : twenty terms with coefficients and powers.
engine::NodePtr twentyTerms() {
    std::string text;
    for (int k = 20; k >= 1; --k) {
        if (k < 20) text += k % 2 ? " - " : " + ";
        text += std::to_string(k % 7 + 2) + "x^" + std::to_string(k);
    }
    return engine::parseExpression(text);
}

std::string keyOnly(std::string_view key, const cas::steps::StepTextArgs&) { return std::string(key); }

void BM_DerivativeSteps(benchmark::State& state) {
    const engine::NodePtr tree = twentyTerms();
    for (auto _ : state) {
        cas::steps::DerivativeStep step = cas::steps::differentiate(tree, "x");
        benchmark::DoNotOptimize(cas::steps::flattenSteps(step));
    }
}
BENCHMARK(BM_DerivativeSteps)->Unit(benchmark::kMicrosecond);

void BM_DerivativeRows(benchmark::State& state) {
    const engine::NodePtr tree = twentyTerms();
    const cas::steps::StepTexts texts = keyOnly;
    for (auto _ : state) {
        cas::steps::DerivativeStep step = cas::steps::differentiate(tree, "x");
        benchmark::DoNotOptimize(cas::steps::derivativeRows(step, "x", texts));
    }
}
BENCHMARK(BM_DerivativeRows)->Unit(benchmark::kMicrosecond);

void BM_CubicEquationSteps(benchmark::State& state) {
    const engine::NodePtr left = engine::parseExpression("2x^3 - 3x^2 - 11x + 6");
    const engine::NodePtr right = engine::parseExpression("0");
    for (auto _ : state) benchmark::DoNotOptimize(cas::steps::solveSteps(left, right, "x"));
}
BENCHMARK(BM_CubicEquationSteps)->Unit(benchmark::kMicrosecond);

} // namespace
