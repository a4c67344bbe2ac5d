// The interface side of the algebra service: numbers requests, starts the
// worker on first use, keeps each request's time limit, and turns every way a
// request can end (answer, time-out, restart, failed start, superseded) into
// one record.
#pragma once

#include "cas/core/algebra_runtime.h"
#include "cas/core/algebra_transport.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace cas {

// idle: no worker; loading: a worker exists and has not said it is ready.
enum class EngineStatus { Idle, Loading, Ready };
std::string_view engineStatusText(EngineStatus status); // "idle", "loading", "ready"

inline constexpr int kDefaultTimeLimitMs = 30000;
inline constexpr const char* kRestartMessage = "The symbolic engine restarted; edit the line to try again";
inline constexpr const char* kStartFailurePrefix = "The symbolic engine couldn't start: ";
// The worker's answer when a request ran past its memory cap, and the client's
// when the worker died of it; either way the worker is replaced.
inline constexpr const char* kOutOfMemoryMessage = "The symbolic engine ran out of memory on this request";

// Whether the last words of a worker that stopped by itself say it ran out of
// memory (a MemoryError, or an allocation that failed below Python).
bool endedOutOfMemory(std::string_view message);

// "This took longer than 30 seconds, so it was stopped" for a 30000 ms limit.
std::string timeoutMessage(int limitMs);

// Requests of one kind: the same operation, flag and sources up to their
// number literals, as a slider dragged under a line produces them.
std::string requestKind(std::string_view op, const std::vector<std::string>& sources, bool complex);

// More unsent requests of one kind than this, and all but the newest of them
// are dropped (superseded): a dragged slider must not build up a queue.
inline constexpr std::size_t kMaxWaitingOfAKind = 3;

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

    // The worker gets one request at a time; the others wait here in arrival
    // order, so a flood of superseded ones can still be dropped unsent.
    void run(const std::string& op, const std::vector<std::string>& sources, bool complex,
             AnswerCallback done) override;

    // Starts the worker ahead of the first request, so its start-up is done
    // by the time a line asks. Nothing is reported while no request has been
    // made: the status stays idle, and the first request moves it on as it
    // would have (loading, then ready). Does nothing when a worker exists.
    void startInBackground();

    // Stops the worker at once; every pending request ends with the restart
    // text. The next request starts a new worker. (A worker that stops by
    // itself is replaced without a word: its request is sent once more to the
    // new worker, so one that died while idle costs no answer.)
    void restart();

    EngineStatus status() const { return m_status; }
    std::size_t pendingCount() const { return m_pending.size(); }
    std::size_t waitingCount() const { return m_waiting.size(); } // not yet sent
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

    struct Waiting {
        std::int64_t id = 0;
        std::string message; // the encoded request line
        std::string kind;
        bool resent = false; // already sent once to a worker that stopped before answering
    };

    void openWorker(bool quiet = false);
    void sendNext();
    // Drops all but the newest waiting request of this kind when too many
    // wait; returns the dropped requests' callbacks for the caller to run.
    std::vector<AnswerCallback> dropSuperseded(const std::string& kind);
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
    bool m_quietWorker = false;    // started in the background, no request made of it yet
    std::int64_t m_nextId = 1;     // never reused, across restarts too
    PendingTable m_pending;        // sent or waiting, until answered
    std::deque<Waiting> m_waiting; // not sent yet, oldest first
    std::int64_t m_sent = 0;       // the request the worker has, 0 for none
    Waiting m_inFlight;            // that request as sent, for sending again to a new worker
    EngineStatus m_status = EngineStatus::Idle;
};

} // namespace cas
