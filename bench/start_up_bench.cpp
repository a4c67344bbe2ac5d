// Start-up with many stored lines: reading the state record, the line
// program's first recompute, and opening the expression list over them.
// Each should grow linearly with the number of lines (see the BigO rows).
#include "app/list/expression_list.h"
#include "app/state/state_record.h"
#include "engine/program/line_program.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace app;

// The shapes a long worksheet holds: values, functions, curves, points, notes.
std::string storedRecord(int lines) {
    nlohmann::json out = nlohmann::json::array();
    for (int k = 0; k < lines; ++k) {
        const std::string n = std::to_string(k);
        const std::string before = std::to_string(k > 0 ? k - 1 : 0);
        switch (k % 5) {
        case 0:
            out.push_back({{"id", "a" + n}, {"source", "let a" + n + " = " + std::to_string(k % 7) + "/3"}});
            break;
        case 1: out.push_back({{"id", "f" + n}, {"source", "let f" + n + "(x) = x^2 + a" + before}}); break;
        case 2: out.push_back({{"id", "y" + n}, {"source", "y = f" + before + "(x) - " + n}}); break;
        case 3:
            out.push_back({{"id", "p" + n}, {"source", "(" + n + ", a" + std::to_string(k - 3) + ")"}});
            break;
        default: out.push_back({{"id", "n" + n}, {"source", ""}, {"note", "note " + n}});
        }
    }
    return nlohmann::json{{"lines", out}}.dump();
}

class CountingIds : public IdSource {
public:
    std::string newId() override { return "z" + std::to_string(++m_count); }

private:
    int m_count = 0;
};

// Read without the stored-line cap's help: lines past it are still cleaned.
void BM_ReadStateRecord(benchmark::State& state) {
    const std::string text = storedRecord(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CountingIds ids;
        StateReadReport report;
        benchmark::DoNotOptimize(readStateRecord(text, {}, ids, report));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadStateRecord)
    ->RangeMultiplier(4)
    ->Range(1000, 64000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// The lines as the list holds them, ids included, without the cap.
std::vector<LineRecord> storedLines(int count) {
    std::vector<LineRecord> lines;
    const auto stored = nlohmann::json::parse(storedRecord(count))["lines"];
    for (const auto& element : stored) {
        LineRecord line = *cleanLine(element);
        line.id = element["id"].get<std::string>();
        lines.push_back(std::move(line));
    }
    return lines;
}

void BM_FirstRecompute(benchmark::State& state) {
    engine::LineProgram::Batch batch;
    engine::LineIds order;
    for (const auto& line : storedLines(static_cast<int>(state.range(0)))) {
        batch.set.emplace_back(line.id, line.source);
        order.push_back(line.id);
    }
    batch.order = order;
    for (auto _ : state) {
        engine::LineProgram program;
        benchmark::DoNotOptimize(program.apply(batch));
        benchmark::DoNotOptimize(program.graphables().size());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FirstRecompute)
    ->RangeMultiplier(2)
    ->Range(500, 8000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// What the window does with the record: the program and the list over it.
void BM_OpenList(benchmark::State& state) {
    const std::vector<LineRecord> lines = storedLines(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        engine::LineProgram program;
        CountingIds ids;
        ExpressionList list(program, ids, lines);
        benchmark::DoNotOptimize(list.lines().size());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_OpenList)->RangeMultiplier(2)->Range(500, 8000)->Unit(benchmark::kMillisecond)->Complexity();

// Every line a curve, so every line takes a colour slot.
void BM_OpenListOfCurves(benchmark::State& state) {
    std::vector<LineRecord> lines;
    for (int k = 0; k < state.range(0); ++k)
        lines.push_back(
            LineRecord{"c" + std::to_string(k), "y = x + " + std::to_string(k), {}, {}, {}, {}, {}});
    for (auto _ : state) {
        engine::LineProgram program;
        CountingIds ids;
        ExpressionList list(program, ids, lines);
        benchmark::DoNotOptimize(list.colourSlot(lines.back().id));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_OpenListOfCurves)
    ->RangeMultiplier(2)
    ->Range(500, 16000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

} // namespace
