// Edits on programs of typical shape (values, functions, cases, points,
// curves, seq) at growing sizes: an edit works out only the lines it reaches,
// so an edit near the end or of an independent line stays flat while a slider
// on the value everything depends on grows with the program.
#include "engine/program/line_program.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace engine;

std::string lineFor(int k) {
    auto n = [](int j) { return std::to_string(j < 0 ? 0 : j); };
    switch (k % 6) {
    case 0: return "let a" + n(k) + " = " + n(k % 11) + "/7 + a" + n(k - 6);
    case 1: return "let f" + n(k) + "(x) = x^2 + a" + n(k - 1) + " x";
    case 2: return "y = {x < a" + n(k - 2) + ": f" + n(k - 1) + "(x), -x}";
    case 3: return "let P" + n(k) + " = (a" + n(k - 3) + ", f" + n(k - 2) + "(a" + n(k - 3) + "))";
    case 4: return "y = f" + n(k - 3) + "(x) + sin(x)";
    default: return "seq(m^2 + a" + n(k - 5) + ", m, 1, 20)";
    }
}

void fill(LineProgram& program, int lines) {
    LineProgram::Batch batch;
    batch.set.emplace_back("L0", "let a0 = 1");
    for (int k = 1; k < lines; ++k) batch.set.emplace_back("L" + std::to_string(k), lineFor(k));
    program.apply(batch);
}

// Sizes from a short worksheet to a long one, to show the growth.
void sizes(benchmark::internal::Benchmark* b) {
    for (int n : {50, 200, 500, 1000, 2000}) b->Arg(n);
    b->Unit(benchmark::kMillisecond);
}

void BM_EditNearEnd(benchmark::State& state) {
    LineProgram program;
    int lines = static_cast<int>(state.range(0));
    fill(program, lines);
    int k = (lines - 8) / 6 * 6; // a value in the chain; the lines after it depend on it
    int tick = 0;
    for (auto _ : state)
        program.set("L" + std::to_string(k), "let a" + std::to_string(k) + " = " +
                                                 std::to_string(++tick % 10) + "/7 + a" +
                                                 std::to_string(k - 6));
}
BENCHMARK(BM_EditNearEnd)->Apply(sizes);

void BM_EditIndependentLine(benchmark::State& state) {
    LineProgram program;
    fill(program, static_cast<int>(state.range(0)));
    program.set("Z", "let b = 0");
    int tick = 0;
    for (auto _ : state) program.set("Z", "let b = " + std::to_string(++tick % 10));
}
BENCHMARK(BM_EditIndependentLine)->Apply(sizes);

void BM_EditNearEndWithGraphables(benchmark::State& state) {
    LineProgram program;
    int lines = static_cast<int>(state.range(0));
    fill(program, lines);
    program.graphables();
    int k = (lines - 8) / 6 * 6;
    int tick = 0;
    for (auto _ : state) {
        program.set("L" + std::to_string(k), "let a" + std::to_string(k) + " = " +
                                                 std::to_string(++tick % 10) + "/7 + a" +
                                                 std::to_string(k - 6));
        benchmark::DoNotOptimize(program.graphables().size());
    }
}
BENCHMARK(BM_EditNearEndWithGraphables)->Apply(sizes);

void BM_SliderStep(benchmark::State& state) {
    LineProgram program;
    fill(program, static_cast<int>(state.range(0)));
    int step = 0;
    for (auto _ : state) {
        // A slider sweep on the value everything depends on: every line is reached.
        program.setValue("a0", (step++ % 120) / 12.0);
    }
}
BENCHMARK(BM_SliderStep)->Apply(sizes);

} // namespace
