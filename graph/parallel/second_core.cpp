/*
 * Runs two callables in parallel by lending one to a single detached helper thread, and falls back
 * to running both in turn on the caller's thread. A caller publishes a pointer to its task under
 * m_mutex, wakes the loop, does its own share, then sleeps until m_done. Holding m_owner
 * throughout keeps a second caller from overwriting m_task.
 */
#include "graph/parallel/second_core.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace graph {

namespace {

class Helper {
public:
    Helper() {
        // Never joined: the helper waits for work until the program ends.
        std::thread([this] { loop(); }).detach();
    }

    // Hands the task over unless another caller has the helper.
    bool tryRun(const std::function<void()>& task, const std::function<void()>& mine) {
        std::unique_lock<std::mutex> owner(m_owner, std::try_to_lock);
        if (!owner.owns_lock()) return false;
        {
            std::lock_guard lock(m_mutex);
            // Only the address is stored, so the callable must outlive the run; the wait on m_done
            // below keeps the caller here until then.
            m_task = &task;
            m_done = false;
        }
        m_wake.notify_one();
        mine();
        std::unique_lock lock(m_mutex);
        m_finished.wait(lock, [this] { return m_done; });
        return true;
    }

private:
    void loop() {
        for (;;) {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_task != nullptr; });
            const std::function<void()>* task = m_task;
            lock.unlock();
            (*task)();
            lock.lock();
            // Clearing the pointer stops the next wait from running the same task again.
            m_task = nullptr;
            m_done = true;
            lock.unlock();
            m_finished.notify_one();
        }
    }

    std::mutex m_owner; // one caller at a time
    std::mutex m_mutex;
    std::condition_variable m_wake, m_finished;
    const std::function<void()>* m_task = nullptr;
    bool m_done = true;
};

Helper* helper() {
    static Helper* instance = std::thread::hardware_concurrency() >= 2 ? new Helper : nullptr;
    return instance;
}

} // namespace

void splitWithSecondCore(const std::function<void()>& mine, const std::function<void()>& theirs) {
    if (Helper* h = helper(); h && h->tryRun(theirs, mine)) return;
    mine();
    theirs();
}

} // namespace graph
