// One typed key in the calculator with 200 calculations on the tape (50 of
// them definitions the others use): the calculator alone (the program kept
// in step, the live result read), and the whole tool (the key event in the
// field, the tape's shown entries compared, the live result shown). The
// median is what a person feels; the target is 8 ms. And reading a damaged
// stored tape of 100000 entries with three 1 MB sources (target 50 ms).
#include "app/qt/calculator/answer_view.h"
#include "app/qt/calculator/calculator_tool.h"
#include "app/text/catalogue.h"
#include "input/calculator/calculator.h"
#include "input/qt/math_field.h"

#include "bench/offscreen_app.h"

#include <QApplication>
#include <QKeyEvent>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

std::vector<input::TapeEntry> tape() {
    std::vector<input::TapeEntry> out;
    for (int k = 0; k < 200; ++k) {
        input::TapeEntry e;
        e.id = "e" + std::to_string(k);
        if (k % 4 == 0) {
            const std::string name = "a" + std::to_string(k / 4);
            e.source = "let " + name + " = " + std::to_string(k) + "/7";
            e.def = name;
        } else {
            e.source = "a" + std::to_string(k / 4) + "^2 + sin(" + std::to_string(k) + ")";
        }
        e.text = "0"; // shown from the program, not from here
        out.push_back(std::move(e));
    }
    return out;
}

std::unique_ptr<input::Calculator> calculator() {
    input::Calculator::Options options;
    int next = 0;
    options.newId = [next]() mutable { return "n" + std::to_string(++next); };
    return std::make_unique<input::Calculator>(tape(), options);
}

void BM_CalculatorKeystroke(benchmark::State& state) {
    auto calc = calculator();
    const std::string base = "a3 * 2 + sqrt(2)/";
    calc->setInput(base);
    bool typed = false;
    for (auto _ : state) {
        calc->setInput(typed ? base : base + "3");
        typed = !typed;
        benchmark::DoNotOptimize(calc->live());
    }
}
BENCHMARK(BM_CalculatorKeystroke)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void sendKey(QWidget* target, int key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

void BM_CalculatorToolKeystrokeToLiveResult(benchmark::State& state) {
    ensureBenchApplication();
    auto calc = calculator();
    app::CalculatorTool tool(*calc);
    tool.setTexts(app::textsFor(app::Language::En));
    tool.resize(1280, 820);
    tool.show();
    input::MathField* field = tool.field();
    field->setFocus();
    for (char c : std::string("a3*2+")) sendKey(field, 0, QString(QLatin1Char(c)));
    QApplication::processEvents();
    bool typed = false;
    for (auto _ : state) {
        if (typed) sendKey(field, Qt::Key_Backspace, {});
        else sendKey(field, Qt::Key_1, QStringLiteral("1"));
        typed = !typed;
        benchmark::DoNotOptimize(tool.live()->shownText());
        state.PauseTiming();
        QApplication::processEvents(); // painting, not timed
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CalculatorToolKeystrokeToLiveResult)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_ReadingAHugeStoredTape(benchmark::State& state) {
    nlohmann::json stored = nlohmann::json::array();
    for (int k = 0; k < 100000; ++k)
        stored.push_back({{"id", "e" + std::to_string(k)}, {"source", std::to_string(k)}, {"text", "1"}});
    const std::string big(std::size_t{1} << 20, '7');
    for (int k = 0; k < 3; ++k) stored.push_back({{"source", big}, {"text", big}});
    stored.push_back({{"source", 5}, {"text", nlohmann::json::array()}});
    const std::string text = stored.dump();
    for (auto _ : state) benchmark::DoNotOptimize(input::readTape(text));
}
BENCHMARK(BM_ReadingAHugeStoredTape)->Unit(benchmark::kMillisecond);

} // namespace
