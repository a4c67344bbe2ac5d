// The algebra service as the interface sees it: the first answer after the
// worker starts (process, SymPy import, request) and the round trip of a warm
// request. cas/script/tools/time_service.py times the same SymPy calls inside
// Python; the difference is the cost of the process boundary.
#include "cas/qt/algebra_host.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Request {
    const char* op;
    std::vector<std::string> sources;
};

const Request kRequests[] = {
    {"diff", {R"((Sym("x") ** Integer(3)))", R"(Sym("x"))"}},
    {"integrate", {R"((Sym("x") ** Integer(2)))", R"(Sym("x"))"}},
    {"solve", {R"(Eq((Sym("x") ** Integer(2)), Integer(4)))", R"(Sym("x"))"}},
    {"factor", {R"(((Sym("x") ** Integer(2)) - Integer(1)))"}},
    {"integral_steps", {R"((Sym("x") * exp(Sym("x"))))", R"(Sym("x"))"}},
    // Almost no SymPy work: the round trip is nearly all overhead.
    {"factor", {"Integer(7)"}},
};

void checked(benchmark::State& state, const cas::AnswerRecord& record) {
    if (!record.ok) state.SkipWithError(record.error.c_str());
}

void BM_FirstAnswerAfterStart(benchmark::State& state) {
    for (auto _ : state) {
        auto host = std::make_unique<cas::AlgebraHost>();
        const Request& r = kRequests[0];
        checked(state, host->runAndWait(r.op, r.sources, false));
        state.PauseTiming(); // stopping the worker is not part of the answer
        host.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstAnswerAfterStart)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// As in the window: the worker is started in the background, and the first
// symbolic line comes a second later.
void BM_FirstAnswerAfterBackgroundStart(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto host = std::make_unique<cas::AlgebraHost>();
        host->client().startInBackground();
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 1000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        state.ResumeTiming();
        const Request& r = kRequests[0];
        checked(state, host->runAndWait(r.op, r.sources, false));
        state.PauseTiming();
        host.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstAnswerAfterBackgroundStart)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// One worker for all warm measurements, started and left idle until its own
// warm-up is done, so no warm-up step is interrupted while we measure.
cas::AlgebraHost& warmHost() {
    static std::unique_ptr<cas::AlgebraHost> host = [] {
        auto h = std::make_unique<cas::AlgebraHost>();
        h->runAndWait(kRequests[0].op, kRequests[0].sources, false);
        std::this_thread::sleep_for(std::chrono::seconds(10));
        for (const Request& r : kRequests) h->runAndWait(r.op, r.sources, false);
        return h;
    }();
    return *host;
}

void BM_WarmRoundTrip(benchmark::State& state) {
    const Request& r = kRequests[state.range(0)];
    state.SetLabel(std::string(r.op) + " " + r.sources[0]);
    cas::AlgebraHost& host = warmHost();
    for (auto _ : state) checked(state, host.runAndWait(r.op, r.sources, false));
}
BENCHMARK(BM_WarmRoundTrip)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
