// Threads made once for the whole run that share banded work (rows of the
// implicit and region grids, the complex colouring, a frame's bands) with
// the thread that asks: a thread started per pass costs more than a small
// grid takes, and a fresh one tends to wait for its maker's core.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace graph {

class WorkPool {
public:
    // `helpers` threads besides the callers; none runs everything on the
    // thread that asks.
    explicit WorkPool(unsigned helpers);
    // One helper fewer than the cores this process may run on (its
    // affinity), so that the asking thread and the helpers fill them.
    static unsigned helpersForThisProcess();
    ~WorkPool();
    WorkPool(const WorkPool&) = delete;
    WorkPool& operator=(const WorkPool&) = delete;

    // How many threads can work on one call at once: the caller and the helpers.
    unsigned width() const { return static_cast<unsigned>(m_threads.size()) + 1; }

    // Runs band(0) … band(bands - 1), each once, on this thread and free
    // helpers; returns when all are done. Any number of threads may call at
    // once: a caller works through its own bands too, so a busy pool slows
    // it down but never stalls it.
    void run(std::size_t bands, const std::function<void(std::size_t)>& band);

    // `mine` here and `theirs` on a helper when one is idle, else both here
    // at once: a frame's second band is not worth queueing behind other work.
    void split(const std::function<void()>& mine, const std::function<void()>& theirs);

private:
    struct Batch {
        const std::function<void(std::size_t)>* band = nullptr;
        std::size_t bands = 0;
        std::size_t next = 0; // the first band nobody took yet
        std::size_t done = 0;
    };

    // The next band of the oldest batch with bands left, under m_mutex.
    bool take(Batch*& batch, std::size_t& index);
    void finish(Batch& batch);
    void loop();

    std::mutex m_mutex;
    std::condition_variable m_work, m_finished;
    std::deque<Batch*> m_queue; // batches with bands nobody took yet
    bool m_stopping = false;
    std::size_t m_idle = 0; // helpers waiting for work
    std::vector<std::thread> m_threads;
};

// Runs bandFn(lo, hi) over [0, rows) in bands on `pool` when the work
// (rows × cols) is large enough to pay for it, else at once on this thread.
// At most `most` bands.
void forRowBands(WorkPool* pool, std::size_t rows, std::size_t cols,
                 const std::function<void(std::size_t, std::size_t)>& bandFn, std::size_t most = 8);

// Below this much work per call (grid cells, pixels) bands cost more than they save.
inline constexpr std::size_t kBandedWork = 20000;

} // namespace graph
