// Coalesces bursts of writes (slider ticks, typing) into one transaction:
// only the newest value per key is kept until the owner flushes.
#pragma once

#include "app/state/settings_store.h"

#include <chrono>
#include <map>
#include <optional>
#include <string>

namespace app {

class StateWriter {
public:
    using Clock = std::chrono::steady_clock;

    explicit StateWriter(SettingsStore& store,
                         std::chrono::milliseconds delay = std::chrono::milliseconds(300))
        : m_store(store), m_delay(delay) {}
    ~StateWriter() { flush(); } // the last edit is never lost on an orderly quit

    StateWriter(const StateWriter&) = delete;
    StateWriter& operator=(const StateWriter&) = delete;

    void schedule(const std::string& key, std::string value, Clock::time_point now = Clock::now());
    bool hasPending() const { return !m_pending.empty(); }
    // When the oldest pending value has waited the delay; nothing when idle.
    std::optional<Clock::time_point> dueAt() const;

    // Writes everything pending in one transaction. A failed write is dropped:
    // the caller still holds the state in memory and writes it again on the next change.
    bool flush();
    bool flushIfDue(Clock::time_point now = Clock::now());

private:
    SettingsStore& m_store;
    std::chrono::milliseconds m_delay;
    std::map<std::string, std::string> m_pending;
    std::optional<Clock::time_point> m_firstPending;
};

} // namespace app
