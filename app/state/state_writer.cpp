// The coalescing writer in front of the settings store.
#include "app/state/state_writer.h"

namespace app {

void StateWriter::schedule(const std::string& key, std::string value, Clock::time_point now) {
    m_pending[key] = std::move(value);
    // Only the first value of a burst starts the clock, so later edits cannot push the write back:
    // with the default delay, edits at 0 and 200 ms are both due at 300 ms.
    if (!m_firstPending) m_firstPending = now;
}

std::optional<StateWriter::Clock::time_point> StateWriter::dueAt() const {
    if (!m_firstPending) return std::nullopt;
    return *m_firstPending + m_delay;
}

bool StateWriter::flush() {
    if (m_pending.empty()) return true;
    const bool ok = m_store.setMany(m_pending);
    m_pending.clear();
    m_firstPending.reset();
    return ok;
}

bool StateWriter::flushIfDue(Clock::time_point now) {
    const auto due = dueAt();
    if (!due || now < *due) return true;
    return flush();
}

} // namespace app
