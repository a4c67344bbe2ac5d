/*
 * Callers put a batch of numbered bands on a shared queue, wake helpers and then work through
 * their own batch alongside them. One mutex guards the queue, the band counters and the idle
 * count, while the bands themselves run unlocked. A batch lives on its caller's stack, so the
 * caller waits until every band is done.
 */
#include "graph/parallel/work_pool.h"

#include "graph/parallel/usable_cores.h"

#include <algorithm>

namespace graph {

WorkPool::WorkPool(unsigned helpers) {
    m_threads.reserve(helpers);
    // Helpers start at once, so they rely on the mutex, queue and flags being declared before
    // m_threads.
    for (unsigned i = 0; i < helpers; ++i) m_threads.emplace_back([this] { loop(); });
}

// usableCores() is at least 1, so the unsigned subtraction cannot wrap.
unsigned WorkPool::helpersForThisProcess() { return usableCores() - 1; }

WorkPool::~WorkPool() {
    {
        // Without the lock, a helper between testing the predicate and sleeping would miss the
        // wake-up and join() would hang.
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_work.notify_all();
    for (auto& thread : m_threads) thread.join();
}

bool WorkPool::take(Batch*& batch, std::size_t& index) {
    if (m_queue.empty()) return false;
    batch = m_queue.front();
    index = batch->next++;
    // Nobody may see a batch once its last band is taken: its caller may
    // return as soon as that band is done.
    if (batch->next == batch->bands) m_queue.pop_front();
    return true;
}

void WorkPool::finish(Batch& batch) {
    std::lock_guard lock(m_mutex);
    // Counting and notifying under the lock keeps the caller from destroying the batch while it is
    // still in use here.
    if (++batch.done == batch.bands) m_finished.notify_all();
}

void WorkPool::loop() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        ++m_idle;
        m_work.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
        --m_idle;
        if (m_stopping) return;
        Batch* batch = nullptr;
        std::size_t index = 0;
        if (!take(batch, index)) continue;
        lock.unlock();
        (*batch->band)(index);
        finish(*batch);
        lock.lock();
    }
}

void WorkPool::run(std::size_t bands, const std::function<void(std::size_t)>& band) {
    if (bands == 0) return;
    if (bands == 1 || m_threads.empty()) {
        for (std::size_t i = 0; i < bands; ++i) band(i);
        return;
    }
    Batch batch;
    batch.band = &band;
    batch.bands = bands;
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(&batch);
    }
    const std::size_t wake = std::min<std::size_t>(bands - 1, m_threads.size());
    for (std::size_t i = 0; i < wake; ++i) m_work.notify_one();
    // This thread takes bands of its own batch until none is left; the
    // helpers take the others.
    for (;;) {
        std::size_t index = 0;
        {
            std::lock_guard lock(m_mutex);
            if (batch.next == batch.bands) break;
            index = batch.next++;
            // Other callers' batches may stand ahead of this one, so it is not necessarily at the
            // front.
            if (batch.next == batch.bands) m_queue.erase(std::find(m_queue.begin(), m_queue.end(), &batch));
        }
        band(index);
        finish(batch);
    }
    std::unique_lock lock(m_mutex);
    m_finished.wait(lock, [&] { return batch.done == batch.bands; });
}

void WorkPool::split(const std::function<void()>& mine, const std::function<void()>& theirs) {
    bool idle = false;
    {
        std::lock_guard lock(m_mutex);
        // Each queued batch is taken to claim one helper: 2 idle and 1 queued passes, 1 and 1 does
        // not.
        idle = m_idle > m_queue.size();
    }
    if (!idle) {
        mine();
        theirs();
        return;
    }
    run(2, [&](std::size_t i) { i == 0 ? mine() : theirs(); });
}

void forRowBands(WorkPool* pool, std::size_t rows, std::size_t cols,
                 const std::function<void(std::size_t, std::size_t)>& bandFn, std::size_t most) {
    const std::size_t width = pool ? pool->width() : 1;
    const std::size_t bands = rows * cols < kBandedWork ? 1 : std::min({width, rows, most});
    if (bands <= 1) {
        bandFn(0, rows);
        return;
    }
    // 10 rows in 3 bands give 0–3, 3–6 and 6–10, without gaps or overlap.
    pool->run(bands, [&](std::size_t b) { bandFn(rows * b / bands, rows * (b + 1) / bands); });
}

} // namespace graph
