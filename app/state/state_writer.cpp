// The writer thread behind StateWriter. SQLite connections are not shared
// between threads here: the thread opens its own and nothing else uses it.
#include "app/state/state_writer.h"

namespace app {

StateWriter::StateWriter(SettingsStore& store) : m_thread([this, path = store.path()] { run(path); }) {}

StateWriter::~StateWriter() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void StateWriter::schedule(const std::string& key, std::string value) {
    {
        std::lock_guard lock(m_mutex);
        m_pending[key] = std::move(value);
    }
    m_changed.notify_all();
}

bool StateWriter::hasPending() const {
    std::lock_guard lock(m_mutex);
    return m_writing || !m_pending.empty();
}

bool StateWriter::flush() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_writing && m_pending.empty(); });
    const bool ok = !m_failed;
    m_failed = false;
    return ok;
}

bool StateWriter::flushIfDue(Clock::time_point) {
    std::lock_guard lock(m_mutex);
    const bool ok = !m_failed;
    m_failed = false;
    return ok;
}

void StateWriter::run(std::filesystem::path path) {
    SettingsStore connection;
    connection.attach(path); // when this fails every write fails, as with no store
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stopping || !m_pending.empty(); });
        if (m_pending.empty()) return; // stopping, and everything is written
        std::map<std::string, std::string> batch;
        batch.swap(m_pending);
        m_writing = true;
        lock.unlock();
        const bool ok = connection.setMany(batch);
        lock.lock();
        m_writing = false;
        if (!ok) m_failed = true;
        m_changed.notify_all();
    }
}

} // namespace app
