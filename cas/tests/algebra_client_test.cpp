// The client's promises, checked against a hand-driven worker: every request
// ends in exactly one record, whatever the worker does or fails to do.
#include "cas/core/algebra_client.h"
#include "fake_transport.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

using cas::AnswerRecord;
using cas::EngineStatus;
using cas::testing::FakeTimers;
using cas::testing::FakeTransport;

class AlgebraClientTest : public ::testing::Test {
protected:
    FakeTransport transport;
    FakeTimers timers;
    std::vector<EngineStatus> statuses;
    cas::AlgebraClient client{transport, timers, [this](EngineStatus s) { statuses.push_back(s); }};

    // Sends a request; the slot fills when its record arrives (and counts how often).
    struct Slot {
        std::optional<AnswerRecord> record;
        int calls = 0;
    };
    std::shared_ptr<Slot> send(const std::string& op = "diff", std::vector<std::string> sources = {"Sym(\"x\")"}) {
        auto slot = std::make_shared<Slot>();
        client.run(op, sources, false, [slot](AnswerRecord r) {
            slot->record = std::move(r);
            ++slot->calls;
        });
        return slot;
    }
};

TEST_F(AlgebraClientTest, FirstRequestStartsTheWorkerWhichThenReportsReady) {
    EXPECT_EQ(client.status(), EngineStatus::Idle);
    EXPECT_TRUE(transport.workers.empty()); // nothing starts before the first request

    auto first = send("diff", {"(Sym(\"x\") ** Integer(3))", "Sym(\"x\")"});
    ASSERT_EQ(transport.workers.size(), 1u);
    EXPECT_EQ(statuses, (std::vector<EngineStatus>{EngineStatus::Loading}));
    ASSERT_EQ(transport.last().sent.size(), 1u);
    EXPECT_EQ(transport.last().sent[0],
              R"js({"id":1,"op":"diff","sources":["(Sym(\"x\") ** Integer(3))","Sym(\"x\")"],"complex":false})js");

    auto second = send(); // waits for the same start
    EXPECT_EQ(transport.workers.size(), 1u);

    transport.last().ready();
    EXPECT_EQ(client.status(), EngineStatus::Ready);
    transport.last().answer(2, R"({"ok": true, "expr": "1"})");
    transport.last().answer(1, R"({"ok": true, "expr": "3x^2"})");
    ASSERT_TRUE(first->record && second->record);
    EXPECT_EQ(first->record->expr, "3x^2");
    EXPECT_EQ(second->record->expr, "1");
    EXPECT_EQ(client.pendingCount(), 0u);
    EXPECT_EQ(timers.running(), 0u); // answered requests keep no timer

    timers.advance(60000);
    EXPECT_EQ(first->calls, 1);
    EXPECT_EQ(statuses, (std::vector<EngineStatus>{EngineStatus::Loading, EngineStatus::Ready}));
}

TEST_F(AlgebraClientTest, TimeOutFailsTheLateRequestAndRestartsForTheOthers) {
    auto slow = send();
    timers.advance(10000);
    auto waiting = send(); // its own limit runs from its own sending
    transport.last().ready();

    timers.advance(19999);
    EXPECT_FALSE(slow->record);
    timers.advance(1);
    ASSERT_TRUE(slow->record && waiting->record);
    EXPECT_EQ(slow->record->error, "This took longer than 30 seconds, so it was stopped");
    EXPECT_EQ(waiting->record->error, "The symbolic engine restarted; edit the line to try again");
    EXPECT_FALSE(transport.last().open); // the worker was killed, not asked
    EXPECT_FALSE(client.hasWorker());
    EXPECT_EQ(client.status(), EngineStatus::Idle);
    EXPECT_EQ(timers.running(), 0u);

    // Nothing more for either of them, ever.
    timers.advance(60000);
    EXPECT_EQ(slow->calls, 1);
    EXPECT_EQ(waiting->calls, 1);

    // The next request starts a new worker, and numbers keep counting.
    auto again = send();
    ASSERT_EQ(transport.workers.size(), 2u);
    EXPECT_EQ(client.status(), EngineStatus::Loading);
    EXPECT_NE(transport.last().sent.at(0).find(R"("id":3)"), std::string::npos);
    transport.last().answer(3, R"({"ok": true, "expr": "0"})");
    EXPECT_EQ(again->record->expr, "0");
}

TEST_F(AlgebraClientTest, TimeLimitIsASetting) {
    client.setTimeLimitMs(1500);
    auto slow = send();
    timers.advance(1500);
    ASSERT_TRUE(slow->record);
    EXPECT_EQ(slow->record->error, "This took longer than 1 seconds, so it was stopped");
    EXPECT_EQ(cas::timeoutMessage(30000), "This took longer than 30 seconds, so it was stopped");
}

TEST_F(AlgebraClientTest, LateAndUnknownAnswersAreDropped) {
    auto one = send();
    cas::testing::FakeWorker& worker = transport.last();
    worker.answer(1, R"({"ok": true, "expr": "first"})");
    worker.answer(1, R"({"ok": true, "expr": "again"})");
    worker.answer(99, R"({"ok": true, "expr": "nobody asked"})");
    worker.say("Traceback (most recent call last):");
    EXPECT_EQ(one->calls, 1);
    EXPECT_EQ(one->record->expr, "first");

    // A discarded worker's events are not believed either.
    auto two = send();
    cas::WorkerEvents stale = worker.events;
    client.restart();
    EXPECT_EQ(two->record->error, cas::kRestartMessage);
    auto three = send();
    stale.line(R"({"type": "answer", "id": 3, "answer": {"ok": true, "expr": "stale"}})");
    stale.ended("gone");
    EXPECT_FALSE(three->record);
    EXPECT_EQ(client.pendingCount(), 1u);
}

TEST_F(AlgebraClientTest, FailedStartIsReportedAndTriedAgainWithTheNextRequest) {
    auto a = send();
    auto b = send();
    transport.last().end("No module named 'sympy'");
    ASSERT_TRUE(a->record && b->record);
    EXPECT_EQ(a->record->error, "The symbolic engine couldn't start: No module named 'sympy'");
    EXPECT_EQ(b->record->error, "The symbolic engine couldn't start: No module named 'sympy'");
    EXPECT_EQ(client.status(), EngineStatus::Loading); // a failed start leaves the status at loading
    EXPECT_EQ(timers.running(), 0u);

    auto c = send();
    EXPECT_EQ(transport.workers.size(), 2u);
    transport.last().ready();
    transport.last().answer(3, R"({"ok": true, "expr": "1"})");
    EXPECT_TRUE(c->record->ok);
    EXPECT_EQ(statuses, (std::vector<EngineStatus>{EngineStatus::Loading, EngineStatus::Ready}));
}

TEST_F(AlgebraClientTest, WorkerThatStopsAfterStartingEndsPendingRequestsWithTheRestartText) {
    auto a = send();
    transport.last().ready();
    transport.last().end("Killed");
    ASSERT_TRUE(a->record);
    EXPECT_EQ(a->record->error, cas::kRestartMessage);
    EXPECT_EQ(client.status(), EngineStatus::Idle);
}

TEST_F(AlgebraClientTest, ARequestSentFromAnAnswerCallbackGoesToAFreshWorker) {
    // A subscriber that recomputes at once may ask again while the client is
    // still handling the time-out that answered it.
    std::shared_ptr<Slot> followUp;
    client.run("diff", {"Sym(\"x\")"}, false, [&](AnswerRecord) { followUp = send("expand"); });
    auto other = send();
    timers.advance(30000);
    ASSERT_TRUE(followUp);
    EXPECT_FALSE(followUp->record); // not swept away by the restart
    EXPECT_EQ(other->record->error, cas::kRestartMessage);
    ASSERT_EQ(transport.workers.size(), 2u);
    EXPECT_TRUE(transport.last().open);
    EXPECT_EQ(client.status(), EngineStatus::Loading);
    transport.last().answer(3, R"({"ok": true, "expr": "x"})");
    EXPECT_EQ(followUp->record->expr, "x");
}

TEST_F(AlgebraClientTest, StatusTextsAreTheStoredWords) {
    EXPECT_EQ(cas::engineStatusText(EngineStatus::Idle), "idle");
    EXPECT_EQ(cas::engineStatusText(EngineStatus::Loading), "loading");
    EXPECT_EQ(cas::engineStatusText(EngineStatus::Ready), "ready");
}

} // namespace
