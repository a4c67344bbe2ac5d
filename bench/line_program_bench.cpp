// One edit recomputes the whole program: set() and slider steps on
// programs of typical shape (values, functions, cases, points, curves, seq).
#include "engine/program/line_program.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace engine;

std::string lineFor(int k) {
    auto n = [](int j) { return std::to_string(j < 0 ? 0 : j); };
    switch (k % 6) {
    case 0:
        return "let a" + n(k) + " = " + n(k % 11) + "/7 + a" + n(k - 6);
    case 1:
        return "let f" + n(k) + "(x) = x^2 + a" + n(k - 1) + " x";
    case 2:
        return "y = {x < a" + n(k - 2) + ": f" + n(k - 1) + "(x), -x}";
    case 3:
        return "let P" + n(k) + " = (a" + n(k - 3) + ", f" + n(k - 2) + "(a" + n(k - 3) + "))";
    case 4:
        return "y = f" + n(k - 3) + "(x) + sin(x)";
    default:
        return "seq(m^2 + a" + n(k - 5) + ", m, 1, 20)";
    }
}

void fill(LineProgram& program, int lines) {
    program.set("L0", "let a0 = 1");
    for (int k = 1; k < lines; ++k)
        program.set("L" + std::to_string(k), lineFor(k));
}

void BM_SetOneLine(benchmark::State& state) {
    LineProgram program;
    fill(program, static_cast<int>(state.range(0)));
    int tick = 0;
    for (auto _ : state) {
        // An edit of a line near the end, as while typing.
        program.set("L" + std::to_string(state.range(0) - 2), "let b = " + std::to_string(++tick % 10));
    }
}
BENCHMARK(BM_SetOneLine)->Arg(50)->Arg(200)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_SliderStep(benchmark::State& state) {
    LineProgram program;
    fill(program, 200);
    int step = 0;
    for (auto _ : state) {
        // 120 steps of a slider sweep on the value everything depends on.
        program.setValue("a0", (step++ % 120) / 12.0);
    }
}
BENCHMARK(BM_SliderStep)->Unit(benchmark::kMillisecond);

} // namespace
