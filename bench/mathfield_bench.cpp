// One keystroke in the math field on a line of about 100 characters:
// the model's edit, its TeX and the text conversion the row runs after it.
#include "engine/typeset/tex_to_text.h"
#include "input/mathfield/math_field_model.h"

#include <benchmark/benchmark.h>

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

} // namespace
