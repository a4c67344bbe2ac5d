// Test doubles for the algebra client's seams: a transport whose workers are
// driven by hand and timers on a clock that only moves when told.
#pragma once

#include "cas/core/algebra_transport.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace cas::testing {

// One worker seen from the test's side: what the client sends piles up in sent, and the methods
// below call the client's own callbacks directly. The transport and the channel share ownership,
// so a test can still inspect a worker, or let it speak late, after the client has dropped it.
struct FakeWorker {
    WorkerEvents events;
    std::vector<std::string> sent;
    bool open = true; // false once the client has discarded it

    void say(const std::string& line) { events.line(line); }
    void ready() { say(R"({"type": "ready"})"); }
    void answer(long long id, const std::string& record) {
        say(R"({"type": "answer", "id": )" + std::to_string(id) + R"(, "answer": )" + record + "}");
    }
    void end(const std::string& why) { events.ended(why); }
};

class FakeTransport final : public AlgebraTransport {
public:
    std::unique_ptr<WorkerChannel> open(WorkerEvents events) override {
        auto worker = std::make_shared<FakeWorker>();
        worker->events = std::move(events);
        workers.push_back(worker);
        return std::make_unique<Channel>(worker);
    }

    // Needs at least one opened worker, since back() on an empty vector is undefined.
    FakeWorker& last() { return *workers.back(); }

    std::vector<std::shared_ptr<FakeWorker>> workers;

private:
    class Channel final : public WorkerChannel {
    public:
        explicit Channel(std::shared_ptr<FakeWorker> w) : m_worker(std::move(w)) {}
        ~Channel() override { m_worker->open = false; }
        void send(std::string_view line) override { m_worker->sent.emplace_back(line); }

    private:
        std::shared_ptr<FakeWorker> m_worker;
    };
};

class FakeTimers final : public AlgebraTimers {
public:
    Id start(int ms, std::function<void()> fire) override {
        const Id id = m_next++;
        m_timers[id] = {m_now + ms, std::move(fire)};
        return id;
    }
    void cancel(Id id) override { m_timers.erase(id); }

    // Fires every timer that falls due, earliest first.
    void advance(long long ms) {
        const long long until = m_now + ms;
        // The search starts afresh each round because a callback may start or cancel timers. With
        // advance(100), a timer due at 40 that starts another of 30 ms sees that one fire at 70 in
        // the same call.
        for (;;) {
            auto due = m_timers.end();
            for (auto it = m_timers.begin(); it != m_timers.end(); ++it)
                if (it->second.at <= until && (due == m_timers.end() || it->second.at < due->second.at))
                    due = it;
            if (due == m_timers.end()) break;
            m_now = due->second.at;
            // Taken out and erased before it runs, so the callback can cancel its own id without
            // destroying the function being executed.
            auto fire = std::move(due->second.fire);
            m_timers.erase(due);
            fire();
        }
        m_now = until;
    }
    std::size_t running() const { return m_timers.size(); }

private:
    struct Timer {
        long long at;
        std::function<void()> fire;
    };
    Id m_next = 1;
    long long m_now = 0;
    std::map<Id, Timer> m_timers;
};

} // namespace cas::testing
