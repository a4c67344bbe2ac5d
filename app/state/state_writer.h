// Writes stored values as they change without holding up the interface: a
// thread with its own connection to the store writes each value at once;
// only values that pile up while a write is under way are coalesced.
#pragma once

#include "app/state/settings_store.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace app {

class StateWriter {
public:
    using Clock = std::chrono::steady_clock;

    // Writes go to the file store has open, through a second connection;
    // with no store open they fail.
    explicit StateWriter(SettingsStore& store);
    ~StateWriter(); // writes everything scheduled, then stops: the last edit is never lost on an orderly quit

    StateWriter(const StateWriter&) = delete;
    StateWriter& operator=(const StateWriter&) = delete;

    // Hands the value to the writer and returns at once; a newer value of the
    // same key that arrives before the write starts replaces it.
    void schedule(const std::string& key, std::string value);
    bool hasPending() const; // scheduled values not yet written

    // Waits until everything scheduled so far is written. A failed write is
    // dropped (the caller still holds the state in memory and writes it again
    // on the next change); false when any write since the last flush failed.
    bool flush();
    // Nothing waits for a due time any more: for owners that poll, the same
    // report as flush() without the wait.
    bool flushIfDue(Clock::time_point now = Clock::now());

private:
    void run(std::filesystem::path path);

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<std::string, std::string> m_pending;
    bool m_writing = false;
    bool m_failed = false;
    bool m_stopping = false;
    std::thread m_thread; // last: starts once the members above exist
};

} // namespace app
