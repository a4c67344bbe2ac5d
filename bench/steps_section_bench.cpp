// The "Working" section under a line: opening it on a derivative of ten
// rows, working the steps out, building the rows and laying them out at the
// side panel's width, as one frame would.
#include "app/qt/side/steps_section.h"
#include "bench/offscreen_app.h"
#include "engine/syntax/parser.h"

#include <QLayout>

#include <benchmark/benchmark.h>

namespace {

void BM_StepsSectionTenRows(benchmark::State& state) {
    ensureBenchApplication();
    app::StepsOffer offer;
    offer.call.op = "diff";
    // Sum, then a power and a multiple with its power per term: ten rows.
    offer.call.args = {engine::parseExpression("x^3 + 2x^5 + 4x^2 + x^7 + x"), engine::parseExpression("x")};
    for (auto _ : state) {
        app::StepsSection section;
        section.resize(340, 100);
        section.setOffer(offer, "en");
        section.setOpen(true);
        section.layout()->activate();
        const int height =
            section.heightForWidth(340) > 0 ? section.heightForWidth(340) : section.sizeHint().height();
        section.resize(340, height);
        section.layout()->activate();
        benchmark::DoNotOptimize(height);
        state.counters["rows"] = static_cast<double>(section.steps().rows.size());
    }
}
BENCHMARK(BM_StepsSectionTenRows)->Unit(benchmark::kMillisecond);

} // namespace
