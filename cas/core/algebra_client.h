// The interface side of the algebra service: numbers requests, starts the
// worker on first use, keeps each request's time limit, and turns every way a
// request can end (answer, time-out, restart, failed start) into one record.
#pragma once

#include "cas/core/algebra_runtime.h"
#include "cas/core/algebra_transport.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace cas {

// idle: no worker; loading: a worker exists and has not said it is ready.
enum class EngineStatus { Idle, Loading, Ready };
std::string_view engineStatusText(EngineStatus status); // "idle", "loading", "ready"

inline constexpr int kDefaultTimeLimitMs = 30000;
inline constexpr const char* kRestartMessage = "The symbolic engine restarted; edit the line to try again";
inline constexpr const char* kStartFailurePrefix = "The symbolic engine couldn't start: ";

// "This took longer than 30 seconds, so it was stopped" for a 30000 ms limit.
std::string timeoutMessage(int limitMs);

class AlgebraClient final : public AlgebraRuntime {
public:
    using StatusCallback = std::function<void(EngineStatus)>;

    // The transport and timers must outlive the client. onStatus hears every
    // change of status.
    AlgebraClient(AlgebraTransport& transport, AlgebraTimers& timers, StatusCallback onStatus = {},
                  int timeLimitMs = kDefaultTimeLimitMs);
    // Stops the worker; requests still pending are dropped without an answer.
    ~AlgebraClient() override;
    AlgebraClient(const AlgebraClient&) = delete;
    AlgebraClient& operator=(const AlgebraClient&) = delete;

    void run(const std::string& op, const std::vector<std::string>& sources, bool complex,
             AnswerCallback done) override;

    // Stops the worker at once; every pending request ends with the restart
    // text. The next request starts a new worker.
    void restart();

    EngineStatus status() const { return m_status; }
    std::size_t pendingCount() const { return m_pending.size(); }
    bool hasWorker() const { return m_worker != nullptr; }
    int timeLimitMs() const { return m_timeLimitMs; }
    // Applies to requests sent from now on.
    void setTimeLimitMs(int ms);

private:
    struct Pending {
        AnswerCallback done;
        AlgebraTimers::Id timer = 0;
        int limitMs = 0; // as it was when the request was sent
    };
    using PendingTable = std::map<std::int64_t, Pending>;

    void onLine(std::uint64_t generation, std::string_view line);
    void onEnded(std::uint64_t generation, const std::string& message);
    void onTimeout(std::int64_t id);
    // Empties the table and stops every timer; the callbacks are run by the
    // caller once the client's own state is settled, so a callback that
    // sends a new request finds a consistent client.
    PendingTable takeAllPending();
    void dropWorker();
    void setStatus(EngineStatus status);
    static void completeAll(PendingTable& pending, const std::string& message);

    AlgebraTransport& m_transport;
    AlgebraTimers& m_timers;
    StatusCallback m_onStatus;
    int m_timeLimitMs;
    std::unique_ptr<WorkerChannel> m_worker;
    std::uint64_t m_generation = 0; // tells the current worker's events from a discarded one's
    bool m_workerReady = false;
    std::int64_t m_nextId = 1; // never reused, across restarts too
    PendingTable m_pending;
    EngineStatus m_status = EngineStatus::Idle;
};

} // namespace cas
