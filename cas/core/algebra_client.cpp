// Request bookkeeping for the algebra worker. State changes always come
// before callbacks, because a callback may send the next request at once.
// The worker is given one request at a time so that requests still waiting
// here can be dropped when newer ones of the same kind supersede them.
#include "cas/core/algebra_client.h"

#include "cas/core/algebra_protocol.h"

#include <algorithm>
#include <cassert>
#include <optional>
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

namespace {

// Skips "Integer(" digits ")" or "Rational('" text "')" starting at pos;
// returns the position after it, or pos when none starts there.
std::size_t numberLiteralEnd(std::string_view text, std::size_t pos) {
    auto startsWith = [&](std::string_view word) { return text.substr(pos, word.size()) == word; };
    if (startsWith("Integer(")) {
        std::size_t k = pos + 8;
        if (k < text.size() && text[k] == '-') ++k;
        const std::size_t digits = k;
        while (k < text.size() && text[k] >= '0' && text[k] <= '9') ++k;
        if (k > digits && k < text.size() && text[k] == ')') return k + 1;
    } else if (startsWith("Rational('")) {
        const std::size_t close = text.find("')", pos + 10);
        if (close != std::string_view::npos) return close + 2;
    }
    return pos;
}

} // namespace

bool endedOutOfMemory(std::string_view message) {
    for (std::string_view sign : {"MemoryError", "Cannot allocate memory", "out of memory", "bad_alloc"})
        if (message.find(sign) != std::string_view::npos) return true;
    return false;
}

std::string requestKind(std::string_view op, const std::vector<std::string>& sources, bool complex) {
    std::string kind(op);
    kind += complex ? "|c" : "|r";
    for (const std::string& source : sources) {
        kind += '|';
        for (std::size_t pos = 0; pos < source.size();) {
            const std::size_t end = numberLiteralEnd(source, pos);
            if (end > pos) {
                kind += '#';
                pos = end;
            } else {
                kind += source[pos++];
            }
        }
    }
    return kind;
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
        openWorker();
    } else if (m_quietWorker) {
        m_quietWorker = false;
        setStatus(EngineStatus::Loading);
        if (m_workerReady) setStatus(EngineStatus::Ready);
    }
    const std::int64_t id = m_nextId++;
    Pending entry;
    entry.done = std::move(done);
    entry.limitMs = m_timeLimitMs;
    // The limit runs from here, waiting included, as if sent at once.
    entry.timer = m_timers.start(m_timeLimitMs, [this, id] { onTimeout(id); });
    m_pending.emplace(id, std::move(entry));
    std::string kind = requestKind(op, sources, complex);
    m_waiting.push_back(Waiting{id, encodeRequest(id, op, sources, complex), kind});
    std::vector<AnswerCallback> dropped = dropSuperseded(kind);
    sendNext();
    for (AnswerCallback& callback : dropped) callback(supersededAnswer());
}

void AlgebraClient::startInBackground() {
    if (!m_worker) openWorker(true);
}

void AlgebraClient::openWorker(bool quiet) {
    const std::uint64_t generation = ++m_generation;
    WorkerEvents events;
    events.line = [this, generation](std::string_view line) { onLine(generation, line); };
    events.ended = [this, generation](std::string message) { onEnded(generation, message); };
    m_worker = m_transport.open(std::move(events));
    assert(m_worker);
    m_workerReady = false;
    m_quietWorker = quiet;
    if (!quiet) setStatus(EngineStatus::Loading);
}

void AlgebraClient::sendNext() {
    if (m_sent != 0 || m_waiting.empty() || !m_worker) return;
    m_inFlight = std::move(m_waiting.front());
    m_waiting.pop_front();
    m_sent = m_inFlight.id;
    m_worker->send(m_inFlight.message);
}

std::vector<AnswerCallback> AlgebraClient::dropSuperseded(const std::string& kind) {
    std::vector<AnswerCallback> dropped;
    const auto ofKind = [&kind](const Waiting& w) { return w.kind == kind; };
    if (static_cast<std::size_t>(std::count_if(m_waiting.begin(), m_waiting.end(), ofKind)) <=
        kMaxWaitingOfAKind)
        return dropped;
    // The newest of the kind is the last one of it in the queue.
    const std::int64_t newest = std::find_if(m_waiting.rbegin(), m_waiting.rend(), ofKind)->id;
    for (auto it = m_waiting.begin(); it != m_waiting.end();) {
        if (it->kind != kind || it->id == newest) {
            ++it;
            continue;
        }
        auto pending = m_pending.find(it->id);
        if (pending != m_pending.end()) {
            m_timers.cancel(pending->second.timer);
            dropped.push_back(std::move(pending->second.done));
            m_pending.erase(pending);
        }
        it = m_waiting.erase(it);
    }
    return dropped;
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
        if (!m_quietWorker) setStatus(EngineStatus::Ready);
        return;
    }
    // Only the request the worker has can be answered; anything else came
    // late, after a time-out or restart.
    if (message->id != m_sent) return;
    auto it = m_pending.find(message->id);
    m_sent = 0;
    if (it == m_pending.end()) return;
    Pending entry = std::move(it->second);
    m_pending.erase(it);
    m_timers.cancel(entry.timer);
    if (!message->answer.ok && message->answer.error == kOutOfMemoryMessage) {
        // What a MemoryError leaves behind (fragments, half-built caches) is
        // not worth keeping: the next request gets a fresh worker.
        dropWorker();
        setStatus(EngineStatus::Idle);
        if (!m_waiting.empty()) openWorker();
    }
    sendNext();
    entry.done(std::move(message->answer));
}

void AlgebraClient::onEnded(std::uint64_t generation, const std::string& message) {
    if (generation != m_generation || !m_worker) return;
    if (!m_workerReady) {
        // A worker that never became ready failed to start: the status stays
        // at loading and the next request tries again.
        PendingTable pending = takeAllPending();
        dropWorker();
        completeAll(pending, kStartFailurePrefix + message);
        return;
    }
    // A worker that had started stopped by itself (killed, crashed, or dead
    // while idle before it read the request sent to it). Requests it never
    // had wait for a new worker; the one it had is sent once more, unless it
    // is what exhausted the memory or it already stopped a worker before.
    dropWorker();
    setStatus(EngineStatus::Idle);
    std::optional<std::pair<Pending, std::string>> failed;
    if (m_sent != 0) {
        Waiting inFlight = std::move(m_inFlight);
        m_sent = 0;
        auto it = m_pending.find(inFlight.id);
        if (it != m_pending.end()) {
            const bool memory = endedOutOfMemory(message);
            if (!memory && !inFlight.resent) {
                inFlight.resent = true;
                m_waiting.push_front(std::move(inFlight));
            } else {
                m_timers.cancel(it->second.timer);
                failed.emplace(std::move(it->second), memory ? kOutOfMemoryMessage : kRestartMessage);
                m_pending.erase(it);
            }
        }
    }
    if (!m_waiting.empty()) {
        openWorker();
        sendNext();
    }
    if (failed) failed->first.done(failureAnswer(failed->second));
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
    m_waiting.clear();
    m_sent = 0;
    for (auto& [id, entry] : taken) m_timers.cancel(entry.timer);
    return taken;
}

void AlgebraClient::dropWorker() {
    m_worker.reset();
    m_workerReady = false;
    m_quietWorker = false;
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
