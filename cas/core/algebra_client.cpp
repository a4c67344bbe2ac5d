// Request bookkeeping for the algebra worker. State changes always come
// before callbacks, because a callback may send the next request at once.
#include "cas/core/algebra_client.h"

#include "cas/core/algebra_protocol.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace cas {

std::string_view engineStatusText(EngineStatus status) {
    switch (status) {
    case EngineStatus::Idle: return "idle";
    case EngineStatus::Loading: return "loading";
    case EngineStatus::Ready: return "ready";
    }
    return "idle";
}

std::string timeoutMessage(int limitMs) {
    return "This took longer than " + std::to_string(limitMs / 1000) + " seconds, so it was stopped";
}

AlgebraClient::AlgebraClient(AlgebraTransport& transport, AlgebraTimers& timers, StatusCallback onStatus,
                             int timeLimitMs)
    : m_transport(transport), m_timers(timers), m_onStatus(std::move(onStatus)),
      m_timeLimitMs(std::max(1, timeLimitMs)) {}

AlgebraClient::~AlgebraClient() {
    takeAllPending();
    m_worker.reset();
}

void AlgebraClient::setTimeLimitMs(int ms) { m_timeLimitMs = std::max(1, ms); }

void AlgebraClient::run(const std::string& op, const std::vector<std::string>& sources, bool complex,
                        AnswerCallback done) {
    if (!m_worker) {
        const std::uint64_t generation = ++m_generation;
        WorkerEvents events;
        events.line = [this, generation](std::string_view line) { onLine(generation, line); };
        events.ended = [this, generation](std::string message) { onEnded(generation, message); };
        m_worker = m_transport.open(std::move(events));
        assert(m_worker);
        m_workerReady = false;
        setStatus(EngineStatus::Loading);
    }
    const std::int64_t id = m_nextId++;
    Pending entry;
    entry.done = std::move(done);
    entry.limitMs = m_timeLimitMs;
    entry.timer = m_timers.start(m_timeLimitMs, [this, id] { onTimeout(id); });
    m_pending.emplace(id, std::move(entry));
    m_worker->send(encodeRequest(id, op, sources, complex));
}

void AlgebraClient::restart() {
    PendingTable pending = takeAllPending();
    dropWorker();
    setStatus(EngineStatus::Idle);
    completeAll(pending, kRestartMessage);
}

void AlgebraClient::onLine(std::uint64_t generation, std::string_view line) {
    if (generation != m_generation || !m_worker) return;
    std::optional<WorkerMessage> message = decodeWorkerMessage(line);
    if (!message) return; // not protocol: nothing to complete
    if (message->type == WorkerMessage::Type::Ready) {
        m_workerReady = true;
        setStatus(EngineStatus::Ready);
        return;
    }
    auto it = m_pending.find(message->id);
    if (it == m_pending.end()) return; // answered late, after a time-out or restart
    Pending entry = std::move(it->second);
    m_pending.erase(it);
    m_timers.cancel(entry.timer);
    entry.done(std::move(message->answer));
}

void AlgebraClient::onEnded(std::uint64_t generation, const std::string& message) {
    if (generation != m_generation || !m_worker) return;
    const bool started = m_workerReady;
    PendingTable pending = takeAllPending();
    dropWorker();
    // A worker that never became ready failed to start: the status stays at
    // loading and the next request tries again.
    if (started) setStatus(EngineStatus::Idle);
    completeAll(pending, started ? std::string(kRestartMessage) : kStartFailurePrefix + message);
}

void AlgebraClient::onTimeout(std::int64_t id) {
    auto it = m_pending.find(id);
    if (it == m_pending.end()) return;
    Pending expired = std::move(it->second);
    m_pending.erase(it);
    PendingTable others = takeAllPending();
    dropWorker();
    setStatus(EngineStatus::Idle);
    expired.done(failureAnswer(timeoutMessage(expired.limitMs)));
    completeAll(others, kRestartMessage);
}

AlgebraClient::PendingTable AlgebraClient::takeAllPending() {
    PendingTable taken;
    taken.swap(m_pending);
    for (auto& [id, entry] : taken) m_timers.cancel(entry.timer);
    return taken;
}

void AlgebraClient::dropWorker() {
    m_worker.reset();
    m_workerReady = false;
}

void AlgebraClient::setStatus(EngineStatus status) {
    if (status == m_status) return;
    m_status = status;
    if (m_onStatus) m_onStatus(status);
}

void AlgebraClient::completeAll(PendingTable& pending, const std::string& message) {
    for (auto& [id, entry] : pending) entry.done(failureAnswer(message));
}

} // namespace cas
