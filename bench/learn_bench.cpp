// The practice tools' speed: a whole mock exam, and checking typed answers
// of each kind (an exam number, an equation, a derivative, an integral).
#include "learn/generators/check_answer.h"
#include "learn/generators/mock_exam.h"
#include "learn/generators/template_catalogue.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

// Times building a mock exam and checking answers. Each exam iteration takes the next seed,
// starting from 0, so a run averages over different exams yet repeats the same sequence next time.
// Argument 0 selects "calc2" and 1 selects "stats". The answer checks share one helper and differ
// just in the template key.
void BM_MockExam(benchmark::State& state) {
    std::uint32_t seed = 0;
    for (auto _ : state) {
        learn::SeededRandom r(seed++);
        benchmark::DoNotOptimize(
            learn::mockExam(state.range(0) ? "stats" : "calc2", [&] { return r.fraction(); }));
    }
}
BENCHMARK(BM_MockExam)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The exercise is made once, outside the timing, from a fixed seed. Its own stored answer is
// passed in as the typed one, so the loop measures checkAnswer alone.
void checkTemplate(benchmark::State& state, const char* key) {
    learn::Exercise e = learn::makeExercise(key, 11);
    for (auto _ : state) benchmark::DoNotOptimize(learn::checkAnswer(e, e.answer));
}

void BM_CheckExamNumber(benchmark::State& state) { checkTemplate(state, "exam-dice"); }
void BM_CheckEquation(benchmark::State& state) { checkTemplate(state, "equation-cubic"); }
void BM_CheckDerivative(benchmark::State& state) { checkTemplate(state, "derivative-power-of-trig"); }
void BM_CheckIntegral(benchmark::State& state) { checkTemplate(state, "integral-parts"); }
BENCHMARK(BM_CheckExamNumber)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CheckEquation)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CheckDerivative)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CheckIntegral)->Unit(benchmark::kMicrosecond);

} // namespace
