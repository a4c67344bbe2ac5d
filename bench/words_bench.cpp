// Reading a worded request runs on every keystroke of the words box: each
// phrase must read in well under a millisecond, the worst ones included.
#include "input/words/words_to_math.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

const std::vector<std::string>& phrases() {
    static const std::vector<std::string> list{
        "What is the derivative of x cubed?",
        "integral of x squared from 0 to 2",
        "limit of sin x over x as x approaches 0",
        "mean of 1, 2 and 3",
        "compute 2 times open paren 3 plus 4 close paren",
        "x^2-5x+6=0 풀어",
        "x^2을 0부터 2까지 적분해 줘",
        "x가 0으로 갈 때 sin x / x의 극한값은?",
        "괄호 열고 x 플러스 1 괄호 닫고 의 제곱",
        "2, 4, 4, 5의 표준편차",
    };
    return list;
}

void BM_WordsTypicalPhrase(benchmark::State& state) {
    const std::string& phrase = phrases()[static_cast<std::size_t>(state.range(0))];
    for (auto _ : state) benchmark::DoNotOptimize(input::wordsToMath(phrase));
    state.SetLabel(phrase);
}
BENCHMARK(BM_WordsTypicalPhrase)->DenseRange(0, 9)->Unit(benchmark::kMicrosecond);

// Near the line limit, built to make the lazy captures try many splits.
void BM_WordsLongPhrase(benchmark::State& state) {
    std::string phrase;
    if (state.range(0) == 0) {
        phrase = "integral of ";
        for (int i = 0; i < 250; ++i) phrase += "x from 1 to d ";
        phrase += "from";
    } else if (state.range(0) == 1) {
        for (int i = 0; i < 300; ++i) phrase += "x가 1로 갈 때 ";
        phrase += "극한";
    } else {
        for (int i = 0; i < 390; ++i) phrase += "x plus 1 ";
    }
    for (auto _ : state) benchmark::DoNotOptimize(input::wordsToMath(phrase));
}
BENCHMARK(BM_WordsLongPhrase)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

} // namespace
