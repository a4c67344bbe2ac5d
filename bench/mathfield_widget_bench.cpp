// The math field on screen: one keystroke on a line of about 100 characters
// through the model and the layout (and the painter's outlines), a whole key
// event in the widget, and a repaint that lays nothing out.
#include "input/mathfield/atom_tex.h"
#include "input/mathfield/field_geometry.h"
#include "input/mathfield/field_layout.h"
#include "input/mathfield/math_field_model.h"
#include "input/qt/math_field.h"

#include "bench/offscreen_app.h"
#include "typeset/layout/formula_layout.h"
#include "typeset/qt/formula_painter.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>

#include <benchmark/benchmark.h>

#include <string>

namespace {

const char* const kLongLine =
    "\\operatorname{let}\\:f\\left(x\\right)\\:=\\:\\frac{x^{3}\\:-\\:3x}{\\sqrt{x^{2}+1}}\\:+\\:"
    "\\operatorname{sin}\\left(2x\\right)\\:-\\:\\frac{1}{2}\\left|x\\:-\\:4\\right|\\:+\\:e^{-x}\\:+\\:7x";

// What the widget does after a key, without Qt: model edit, screen TeX,
// layout with caret marks, caret geometry.
void layoutOnce(const input::MathFieldModel& model) {
    const input::ScreenTex screen = input::screenTexOf(model.root());
    typeset::LayoutOptions options;
    options.display = true;
    options.fieldCommands = typeset::FieldCommands::On;
    const typeset::MathBox box = typeset::typesetTex(screen.tex, options);
    const input::FieldGeometry geometry(box, screen);
    benchmark::DoNotOptimize(geometry.caret(model.caret()));
}

// Alternately types a letter and deletes it: every iteration is one keystroke.
void BM_KeystrokeModelAndLayout(benchmark::State& state) {
    input::MathFieldModel model;
    model.setTex(kLongLine);
    bool typed = false;
    for (auto _ : state) {
        if (typed) model.deleteBackward();
        else model.typeText("y");
        typed = !typed;
        layoutOnce(model);
    }
}
BENCHMARK(BM_KeystrokeModelAndLayout)->Unit(benchmark::kMicrosecond);

// The same with the painter's outlines prepared, as the widget does.
void BM_KeystrokeModelLayoutAndOutlines(benchmark::State& state) {
    ensureBenchApplication();
    input::MathFieldModel model;
    model.setTex(kLongLine);
    bool typed = false;
    for (auto _ : state) {
        if (typed) model.deleteBackward();
        else model.typeText("y");
        typed = !typed;
        const input::ScreenTex screen = input::screenTexOf(model.root());
        typeset::LayoutOptions options;
        options.display = true;
        options.fieldCommands = typeset::FieldCommands::On;
        const typeset::MathBox box = typeset::typesetTex(screen.tex, options);
        const typeset::FormulaPainter painter(box, 19);
        benchmark::DoNotOptimize(painter.boxRect());
    }
}
BENCHMARK(BM_KeystrokeModelLayoutAndOutlines)->Unit(benchmark::kMicrosecond);

// A key event into the widget and the repaint it causes, rendered into an image.
void BM_WidgetKeystrokeAndRepaint(benchmark::State& state) {
    ensureBenchApplication();
    input::MathField field;
    field.resize(900, 80);
    field.setTex(kLongLine);
    QImage image(field.size(), QImage::Format_ARGB32_Premultiplied);
    bool typed = false;
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, typed ? Qt::Key_Backspace : Qt::Key_Y, Qt::NoModifier,
                        typed ? QString() : QStringLiteral("y"));
        QApplication::sendEvent(&field, &press);
        typed = !typed;
        field.render(&image);
    }
}
BENCHMARK(BM_WidgetKeystrokeAndRepaint)->Unit(benchmark::kMicrosecond);

// A line of about 6000 characters of calculator text, as in mathfield_bench.
std::string veryLongLineTex() {
    std::string tex;
    for (int i = 0; i < 273; ++i)
        tex += "x^{2}\\:+\\:\\frac{1}{3}\\:-\\:\\operatorname{sin}\\left(2x\\right)\\:+\\:";
    return tex + "1";
}

// The model's edit and the layout with caret geometry on that line, without
// painting: laid out whole (as the engine lays out any formula), and in the
// field's runs of atoms, of which a key lays out one.
void BM_KeystrokeModelAndLayoutOnVeryLongLine(benchmark::State& state) {
    input::MathFieldModel model;
    model.setTex(veryLongLineTex());
    model.setTextLimit(10000); // keys are taken, as on a line stored before the limit
    bool typed = false;
    for (auto _ : state) {
        if (typed) model.deleteBackward();
        else model.typeText("+");
        typed = !typed;
        layoutOnce(model);
    }
}
BENCHMARK(BM_KeystrokeModelAndLayoutOnVeryLongLine)->Unit(benchmark::kMillisecond);

void BM_KeystrokeModelAndRunLayoutOnVeryLongLine(benchmark::State& state) {
    input::MathFieldModel model;
    model.setTex(veryLongLineTex());
    model.setTextLimit(10000);
    input::FieldLayout layout;
    typeset::LayoutOptions options;
    options.display = true;
    bool typed = false;
    for (auto _ : state) {
        if (typed) model.deleteBackward();
        else model.typeText("+");
        typed = !typed;
        const input::FieldLayout::Result laid = layout.layout(model.root(), std::nullopt, options);
        const input::FieldGeometry geometry(*laid.box, laid.screen);
        benchmark::DoNotOptimize(geometry.caret(model.caret()));
    }
}
BENCHMARK(BM_KeystrokeModelAndRunLayoutOnVeryLongLine)->Unit(benchmark::kMillisecond);

// A key event at the end of that line and the repaint it causes: what the
// person waits for on every key.
void BM_WidgetKeystrokeOnVeryLongLine(benchmark::State& state) {
    ensureBenchApplication();
    input::MathField field;
    field.resize(900, 80);
    field.setTex(veryLongLineTex());
    field.setTextLimit(10000); // keys are taken, as on a line stored before the limit
    QImage image(field.size(), QImage::Format_ARGB32_Premultiplied);
    bool typed = false;
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, typed ? Qt::Key_Backspace : Qt::Key_Plus, Qt::NoModifier,
                        typed ? QString() : QStringLiteral("+"));
        QApplication::sendEvent(&field, &press);
        typed = !typed;
        field.render(&image);
    }
}
BENCHMARK(BM_WidgetKeystrokeOnVeryLongLine)->Unit(benchmark::kMillisecond);

// A repaint alone (the caret blinking): no layout.
void BM_WidgetRepaint(benchmark::State& state) {
    ensureBenchApplication();
    input::MathField field;
    field.resize(900, 80);
    field.setTex(kLongLine);
    QImage image(field.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) field.render(&image);
}
BENCHMARK(BM_WidgetRepaint)->Unit(benchmark::kMicrosecond);

} // namespace
