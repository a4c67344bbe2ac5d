// One keystroke in the math field on a line of about 100 characters:
// the model's edit, its TeX and the text conversion the row runs after it.
#include "engine/typeset/tex_to_text.h"
#include "input/mathfield/math_field_model.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

const char* const kLongLine =
    "\\operatorname{let}\\:f\\left(x\\right)\\:=\\:\\frac{x^{3}\\:-\\:3x}{\\sqrt{x^{2}+1}}\\:+\\:"
    "\\operatorname{sin}\\left(2x\\right)\\:-\\:\\frac{1}{2}\\left|x\\:-\\:4\\right|\\:+\\:e^{-x}\\:+\\:7x";

void BM_KeystrokeOnLongLine(benchmark::State& state) {
    input::MathFieldModel model;
    model.setTex(kLongLine);
    for (auto _ : state) {
        model.typeText("y");
        std::string text = engine::texToText(model.tex());
        benchmark::DoNotOptimize(text);
        model.deleteBackward();
    }
}
BENCHMARK(BM_KeystrokeOnLongLine);

void BM_ParseAndWriteLongLine(benchmark::State& state) {
    input::MathFieldModel model;
    for (auto _ : state) {
        model.setTex(kLongLine);
        benchmark::DoNotOptimize(model.tex());
    }
}
BENCHMARK(BM_ParseAndWriteLongLine);

// A line of about 6000 characters of calculator text (sums of powers,
// fractions and calls), typed into from its end.
std::string veryLongLineTex() {
    std::string tex;
    for (int i = 0; i < 273; ++i)
        tex += "x^{2}\\:+\\:\\frac{1}{3}\\:-\\:\\operatorname{sin}\\left(2x\\right)\\:+\\:";
    return tex + "1";
}

// One keystroke at the end of the very long line: the model's edit and the
// calculator text the row reads after it.
void BM_KeystrokeOnVeryLongLine(benchmark::State& state) {
    input::MathFieldModel model;
    model.setTex(veryLongLineTex());
    model.setTextLimit(10000); // keys are taken, as on a line stored before the limit
    state.counters["chars"] = static_cast<double>(engine::texToText(model.tex()).size());
    for (auto _ : state) {
        model.typeText("+");
        std::string text = engine::texToText(model.tex());
        benchmark::DoNotOptimize(text);
        model.deleteBackward();
    }
}
BENCHMARK(BM_KeystrokeOnVeryLongLine)->Unit(benchmark::kMillisecond);

} // namespace
