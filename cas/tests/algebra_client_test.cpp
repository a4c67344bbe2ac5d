// The client's promises, checked against a hand-driven worker: every request
// ends in exactly one record, whatever the worker does or fails to do.
#include "cas/core/algebra_client.h"
#include "cas/core/symbolic_resolver.h"
#include "fake_transport.h"

#include "engine/syntax/parser.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

using cas::AnswerRecord;
using cas::EngineStatus;
using cas::testing::FakeTimers;
using cas::testing::FakeTransport;

// The client is built from transport and timers, and its status callback writes to statuses, so it
// is declared last: members are built in order and destroyed in reverse, which keeps the other
// three alive for the client's whole life.
class AlgebraClientTest : public ::testing::Test {
protected:
    FakeTransport transport;
    FakeTimers timers;
    std::vector<EngineStatus> statuses;
    cas::AlgebraClient client{transport, timers, [this](EngineStatus s) { statuses.push_back(s); }};

    // Sends a request; the slot fills when its record arrives (and counts how often).
    struct Slot {
        std::optional<AnswerRecord> record;
        // Counted apart from the record, because a second delivery would overwrite the first and
        // otherwise go unnoticed.
        int calls = 0;
    };
    // The client numbers requests from 1 in the order they are run, and the tests answer by those
    // numbers: the first send in a test is id 1, the next id 2. The callback shares ownership of
    // the slot, so a late call still writes to live memory even if the test has let go of it.
    std::shared_ptr<Slot> send(const std::string& op = "diff",
                               std::vector<std::string> sources = {"Sym(\"x\")"}) {
        auto slot = std::make_shared<Slot>();
        client.run(op, sources, false, [slot](AnswerRecord r) {
            slot->record = std::move(r);
            ++slot->calls;
        });
        return slot;
    }
};

// Walks two requests through one worker. The first is written to the worker before it reports
// ready, and the second is held back until the first is answered, so sent grows from 1 to 2 only
// after answer 1.
TEST_F(AlgebraClientTest, FirstRequestStartsTheWorkerWhichThenReportsReady) {
    EXPECT_EQ(client.status(), EngineStatus::Idle);
    EXPECT_TRUE(transport.workers.empty()); // nothing starts before the first request

    auto first = send("diff", {"(Sym(\"x\") ** Integer(3))", "Sym(\"x\")"});
    ASSERT_EQ(transport.workers.size(), 1u);
    EXPECT_EQ(statuses, (std::vector<EngineStatus>{EngineStatus::Loading}));
    ASSERT_EQ(transport.last().sent.size(), 1u);
    // The whole line is compared, so the field order, the escaped quotes and the id are all part
    // of what the worker is promised.
    EXPECT_EQ(
        transport.last().sent[0],
        R"js({"id":1,"op":"diff","sources":["(Sym(\"x\") ** Integer(3))","Sym(\"x\")"],"complex":false})js");

    auto second = send(); // waits for the same start, and for the first answer
    EXPECT_EQ(transport.workers.size(), 1u);
    EXPECT_EQ(transport.last().sent.size(), 1u);

    transport.last().ready();
    EXPECT_EQ(client.status(), EngineStatus::Ready);
    // Id 2 exists in the client but still waits in its queue. An answer must match a request the
    // worker really holds, not just a known number.
    transport.last().answer(2, R"({"ok": true, "expr": "not asked yet"})"); // never sent: not believed
    EXPECT_FALSE(second->record);
    transport.last().answer(1, R"({"ok": true, "expr": "3x^2"})");
    ASSERT_EQ(transport.last().sent.size(), 2u);
    transport.last().answer(2, R"({"ok": true, "expr": "1"})");
    ASSERT_TRUE(first->record && second->record);
    EXPECT_EQ(first->record->expr, "3x^2");
    EXPECT_EQ(second->record->expr, "1");
    EXPECT_EQ(client.pendingCount(), 0u);
    EXPECT_EQ(timers.running(), 0u); // answered requests keep no timer

    // Twice the default limit of 30 seconds passes, so a timer left behind by either request would
    // fire here and raise its call count or add a status.
    timers.advance(60000);
    EXPECT_EQ(first->calls, 1);
    EXPECT_EQ(statuses, (std::vector<EngineStatus>{EngineStatus::Loading, EngineStatus::Ready}));
}

// A background start is kept out of sight: status and callback stay as if no worker existed until
// somebody asks.
TEST_F(AlgebraClientTest, WorkerStartedInTheBackgroundReportsNothingUntilTheFirstRequest) {
    client.startInBackground();
    ASSERT_EQ(transport.workers.size(), 1u);
    client.startInBackground(); // one worker only
    EXPECT_EQ(transport.workers.size(), 1u);
    transport.last().ready();
    EXPECT_EQ(client.status(), EngineStatus::Idle);
    EXPECT_TRUE(statuses.empty());

    // Already loaded: the first request goes straight to it, reported as a first request is.
    auto a = send();
    // Both statuses arrive during the send itself, although the worker was ready long before, so a
    // listener sees the same sequence as with a worker started on demand.
    EXPECT_EQ(statuses, (std::vector<EngineStatus>{EngineStatus::Loading, EngineStatus::Ready}));
    ASSERT_EQ(transport.last().sent.size(), 1u);
    transport.last().answer(1, R"({"ok": true, "expr": "1"})");
    ASSERT_TRUE(a->record);
    EXPECT_EQ(a->record->expr, "1");
    EXPECT_EQ(transport.workers.size(), 1u);
}

TEST_F(AlgebraClientTest, BackgroundWorkerStillLoadingOrGoneLeavesTheFirstRequestAsWithoutIt) {
    // Still loading when the line asks: loading now, ready when it says so.
    client.startInBackground();
    auto a = send();
    EXPECT_EQ(statuses, (std::vector<EngineStatus>{EngineStatus::Loading}));
    transport.last().ready();
    transport.last().answer(1, R"({"ok": true, "expr": "1"})");
    EXPECT_TRUE(a->record && a->record->ok);
    EXPECT_EQ(statuses, (std::vector<EngineStatus>{EngineStatus::Loading, EngineStatus::Ready}));

    // Failed to start, or died while nobody had asked: silently gone, and the
    // next request starts a new worker.
    cas::AlgebraClient other{transport, timers, [this](EngineStatus s) { statuses.push_back(s); }};
    // Both clients report into the same vector and share the transport, so the first client's
    // entries are cleared here, and from now on last() means a worker of the second client.
    statuses.clear();
    other.startInBackground();
    // Ending before ready is a failed start; the end after ready further down is a death. With no
    // request to blame or to answer, both leave the client without a worker and without a report.
    transport.last().end("No module named 'sympy'");
    EXPECT_FALSE(other.hasWorker());
    other.startInBackground();
    transport.last().ready();
    transport.last().end("Killed");
    EXPECT_FALSE(other.hasWorker());
    EXPECT_TRUE(statuses.empty());
    EXPECT_EQ(other.status(), EngineStatus::Idle);
    // The transport also keeps the ended workers and those of the first client, so the new start
    // is checked as a difference.
    const std::size_t before = transport.workers.size();
    auto b = std::make_shared<std::optional<AnswerRecord>>();
    other.run("diff", {"Sym(\"x\")"}, false, [b](AnswerRecord r) { *b = std::move(r); });
    EXPECT_EQ(transport.workers.size(), before + 1);
    EXPECT_EQ(statuses, (std::vector<EngineStatus>{EngineStatus::Loading}));
    transport.last().ready();
    // Id 1 again: each client counts its own requests, and the background starts used up no
    // number.
    transport.last().answer(1, R"({"ok": true, "expr": "2"})");
    ASSERT_TRUE(*b);
    EXPECT_EQ((*b)->expr, "2");
    EXPECT_EQ(timers.running(), 0u);
}

// One late request costs the whole worker, so the one queued behind it fails too, but with the
// restart text instead of the time-out text.
TEST_F(AlgebraClientTest, TimeOutFailsTheLateRequestAndRestartsForTheOthers) {
    auto slow = send();
    timers.advance(10000);
    auto waiting = send(); // its own limit runs from its own sending
    transport.last().ready();

    // The slow request was sent at 0, and 10000 + 19999 = 29999 ms is one short of its limit. The
    // next millisecond reaches 30000, when the waiting request has used only 20000 of its own.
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
    // Ids 1 and 2 went to the failed requests. Counting on across workers keeps an old worker's
    // late answer from matching a new request.
    EXPECT_NE(transport.last().sent.at(0).find(R"("id":3)"), std::string::npos);
    // No ready came from this worker first; an answer is accepted all the same.
    transport.last().answer(3, R"({"ok": true, "expr": "0"})");
    EXPECT_EQ(again->record->expr, "0");
}

TEST_F(AlgebraClientTest, TimeLimitIsASetting) {
    // Set before the request is sent, so that its timer starts with the new limit.
    client.setTimeLimitMs(1500);
    auto slow = send();
    timers.advance(1500);
    ASSERT_TRUE(slow->record);
    // The text gives whole seconds with the rest cut off: 1500 ms reads as 1, 30000 ms as 30.
    EXPECT_EQ(slow->record->error, "This took longer than 1 seconds, so it was stopped");
    EXPECT_EQ(cas::timeoutMessage(30000), "This took longer than 30 seconds, so it was stopped");
}

TEST_F(AlgebraClientTest, LateAndUnknownAnswersAreDropped) {
    auto one = send();
    cas::testing::FakeWorker& worker = transport.last();
    worker.answer(1, R"({"ok": true, "expr": "first"})");
    // The first answer removed id 1 from the client, so the repeat finds no request, just like id
    // 99. The traceback line below is no answer at all and is passed over as well.
    worker.answer(1, R"({"ok": true, "expr": "again"})");
    worker.answer(99, R"({"ok": true, "expr": "nobody asked"})");
    worker.say("Traceback (most recent call last):");
    EXPECT_EQ(one->calls, 1);
    EXPECT_EQ(one->record->expr, "first");

    // A discarded worker's events are not believed either.
    auto two = send();
    // Copied before the restart, so the test can still fire the old worker's callbacks after the
    // client has discarded it.
    cas::WorkerEvents stale = worker.events;
    client.restart();
    EXPECT_EQ(two->record->error, cas::kRestartMessage);
    auto three = send();
    // Id 3 is the number of the request now running, so the number alone can't expose this line as
    // stale; the client has to tell which worker it came from.
    stale.line(R"({"type": "answer", "id": 3, "answer": {"ok": true, "expr": "stale"}})");
    // A stale end must not count as the death of the current worker, or the third request would be
    // failed or sent again.
    stale.ended("gone");
    EXPECT_FALSE(three->record);
    EXPECT_EQ(client.pendingCount(), 1u);
}

// An end before ready fails everything pending, the queued request included, with the worker's
// last words as the reason. Nothing is retried until somebody asks again, which avoids a loop of
// failing starts.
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
    // Loading appears once although two workers were started: the status never left loading after
    // the failure, and only changes are reported.
    EXPECT_EQ(statuses, (std::vector<EngineStatus>{EngineStatus::Loading, EngineStatus::Ready}));
}

// After ready, the end of a worker is taken as bad luck once: the request it held is sent again to
// a replacement under its old id, and the queue behind it keeps its order.
TEST_F(AlgebraClientTest, WorkerThatDiesIsReplacedAndItsRequestServedByTheNewOne) {
    // Dead while idle: the request went to a worker that was already gone.
    auto a = send();
    auto b = send();
    transport.last().ready();
    transport.last().end("Killed");
    EXPECT_FALSE(a->record);
    EXPECT_FALSE(b->record);
    ASSERT_EQ(transport.workers.size(), 2u);
    EXPECT_FALSE(transport.workers[0]->open);
    ASSERT_EQ(transport.last().sent.size(), 1u); // a again, then b behind it
    EXPECT_NE(transport.last().sent[0].find("\"id\":1,"), std::string::npos) << transport.last().sent[0];
    transport.last().ready();
    transport.last().answer(1, R"({"ok": true, "expr": "1"})");
    transport.last().answer(2, R"({"ok": true, "expr": "2"})");
    ASSERT_TRUE(a->record && b->record);
    EXPECT_EQ(a->record->expr, "1");
    EXPECT_EQ(b->record->expr, "2");
    // The death itself shows as idle between the two starts, even though the replacement is
    // started at once.
    EXPECT_EQ(statuses,
              (std::vector<EngineStatus>{EngineStatus::Loading, EngineStatus::Ready, EngineStatus::Idle,
                                         EngineStatus::Loading, EngineStatus::Ready}));

    // A request that stops a second worker too is not sent a third time.
    auto c = send();
    // This request has id 3 and goes to the second worker. Its first loss starts a third worker
    // and resends it; the second loss ends it with the restart text, and with nothing left to
    // serve no fourth worker is started.
    transport.last().end("Segmentation fault");
    EXPECT_FALSE(c->record);
    transport.last().ready();
    transport.last().end("Segmentation fault");
    ASSERT_TRUE(c->record);
    EXPECT_EQ(c->record->error, cas::kRestartMessage);
    EXPECT_EQ(transport.workers.size(), 3u);
    EXPECT_EQ(client.status(), EngineStatus::Idle);
    EXPECT_EQ(timers.running(), 0u);
}

// Running out of memory is not retried, unlike other deaths, since the same request would fill the
// next worker too. The client knows it from the error text of an answer or from the last words of
// a dead worker.
TEST_F(AlgebraClientTest, RunningOutOfMemoryAnswersSoAndReplacesTheWorker) {
    const std::string memoryRecord =
        std::string(R"({"ok": false, "error": ")") + cas::kOutOfMemoryMessage + "\"}";
    struct Row {
        const char* how;
        bool raised; // a MemoryError answered, else the worker died of it
        const char* lastWords;
    };
    // The rows use ids 1 and 2, 3 and 4, 5 and 6; the big request takes the odd one.
    long long id = 1; // two requests a row, numbers never reused
    for (const Row& row :
         {Row{"raised", true, ""}, Row{"died in Python", false, "MemoryError"},
          Row{"died below Python", false, "terminate called after throwing std::bad_alloc"}}) {
        SCOPED_TRACE(row.how);
        const std::size_t before = transport.workers.size();
        auto big = send("simplify", {"eye(Integer(12000))"});
        auto behind = send("expand");
        cas::testing::FakeWorker& worker = transport.last();
        worker.ready();
        if (row.raised) worker.answer(id, memoryRecord);
        else worker.end(row.lastWords);
        ASSERT_TRUE(big->record);
        EXPECT_EQ(big->record->error, cas::kOutOfMemoryMessage);
        // Holds for the raised row too: a worker that answered with the memory error is still
        // closed, not used again.
        EXPECT_FALSE(worker.open);
        // One start for the big request and one for the request behind it, which is sent to the
        // new worker before that one reports ready.
        ASSERT_EQ(transport.workers.size(), before + 2); // the one behind goes to a fresh worker
        EXPECT_EQ(transport.last().sent.size(), 1u);
        EXPECT_FALSE(behind->record);
        // Clears the request still pending and its worker, so the next row begins with a fresh
        // start and its count of two holds.
        client.restart();
        id += 2;
    }
}

TEST_F(AlgebraClientTest, ARequestSentFromAnAnswerCallbackGoesToAFreshWorker) {
    // A subscriber that recomputes at once may ask again while the client is
    // still handling the time-out that answered it.
    std::shared_ptr<Slot> followUp;
    // The callback runs inside the client's own time-out handling and calls back into run, so
    // followUp gets id 3 while the restart is still under way.
    client.run("diff", {"Sym(\"x\")"}, false, [&](AnswerRecord) { followUp = send("expand"); });
    auto other = send();
    // Both older requests reach their limit at this same moment. The first one handled takes the
    // worker down, so the other gets the restart text and not a time-out of its own.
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

TEST_F(AlgebraClientTest, WorkerGetsOneRequestAtATimeInArrivalOrder) {
    auto a = send("diff");
    auto b = send("expand");
    auto c = send("factor");
    cas::testing::FakeWorker& worker = transport.last();
    ASSERT_EQ(worker.sent.size(), 1u);
    // Waiting means not yet sent, so the request the worker is busy with is left out: three sent
    // by the test, two waiting.
    EXPECT_EQ(client.waitingCount(), 2u);
    worker.answer(1, R"({"ok": true, "expr": "a"})");
    ASSERT_EQ(worker.sent.size(), 2u);
    EXPECT_NE(worker.sent[1].find(R"("id":2,"op":"expand")"), std::string::npos);
    worker.answer(2, R"({"ok": true, "expr": "b"})");
    worker.answer(3, R"({"ok": true, "expr": "c"})");
    EXPECT_EQ(a->record->expr, "a");
    EXPECT_EQ(b->record->expr, "b");
    EXPECT_EQ(c->record->expr, "c");
    EXPECT_EQ(client.waitingCount(), 0u);
}

// diff(x^3 + a x, x) with the slider's value of a.
std::vector<std::string> sliderRequest(int value) {
    // The value changes nothing but the digits inside Integer(...), so all these requests are of
    // one kind as requestKind sees it.
    return {"((Sym(\"x\") ** Integer(3)) + (Integer(" + std::to_string(value) + ") * Sym(\"x\")))",
            "Sym(\"x\")"};
}

TEST_F(AlgebraClientTest, DraggedSliderKeepsOnlyTheNewestWaitingRequestOfItsKind) {
    auto first = send("diff", sliderRequest(1)); // the worker has it
    auto other = send("expand");                 // another line's request, never dropped
    std::vector<std::shared_ptr<Slot>> drag;
    // Values 2 to 5 get ids 3 to 6. Each new one replaces the waiting one before it; the request
    // for value 1 is of the same kind but is already with the worker, so it stays.
    for (int v = 2; v <= 5; ++v) drag.push_back(send("diff", sliderRequest(v)));
    // The fourth waiting diff pushed out the three before it, unsent.
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        ASSERT_TRUE(drag[k]->record);
        EXPECT_EQ(drag[k]->calls, 1);
        // The flag lets a caller tell a dropped request from a real failure, since ok is false for
        // both.
        EXPECT_TRUE(drag[k]->record->superseded);
        EXPECT_FALSE(drag[k]->record->ok);
        EXPECT_EQ(drag[k]->record->error, cas::kSupersededMessage);
    }
    EXPECT_FALSE(drag[3]->record);
    EXPECT_EQ(client.waitingCount(), 2u); // expand, then the newest diff
    // Pending counts the one at the worker as well: value 1, the expand and value 5.
    EXPECT_EQ(client.pendingCount(), 3u);
    EXPECT_EQ(timers.running(), 3u); // dropped requests keep no timer

    cas::testing::FakeWorker& worker = transport.last();
    worker.answer(1, R"({"ok": true, "expr": "3x^2 + 1"})");
    worker.answer(2, R"({"ok": true, "expr": "x"})");
    ASSERT_EQ(worker.sent.size(), 3u);
    EXPECT_NE(worker.sent[2].find("Integer(5)"), std::string::npos);
    // Ids 3, 4 and 5 were used up by the dropped requests, so the third line sent carries id 6.
    worker.answer(6, R"({"ok": true, "expr": "3x^2 + 5"})");
    EXPECT_EQ(first->record->expr, "3x^2 + 1");
    EXPECT_EQ(other->record->expr, "x");
    EXPECT_EQ(drag[3]->record->expr, "3x^2 + 5");
    for (const auto& slot : drag) EXPECT_EQ(slot->calls, 1);
}

TEST(RequestKind, DiffersOnlyWhereMoreThanANumberDiffers) {
    const std::string base = cas::requestKind("diff", {"(Integer(2) * Sym(\"x\"))", "Sym(\"x\")"}, false);
    struct Row {
        const char* op;
        std::vector<std::string> sources;
        bool complex;
        bool sameKind;
    };
    // The first two rows swap one number for another, with a sign or as a Rational, and stay the
    // same kind. Each of the others changes one thing besides: a symbol, an operator, the count of
    // sources, the op or the complex flag.
    const Row rows[] = {
        {"diff", {"(Integer(-17) * Sym(\"x\"))", "Sym(\"x\")"}, false, true},
        {"diff", {"(Rational('0.25') * Sym(\"x\"))", "Sym(\"x\")"}, false, true},
        {"diff", {"(Integer(2) * Sym(\"y\"))", "Sym(\"x\")"}, false, false},
        {"diff", {"(Integer(2) + Sym(\"x\"))", "Sym(\"x\")"}, false, false},
        {"diff", {"(Integer(2) * Sym(\"x\"))", "Sym(\"x\")", "Integer(2)"}, false, false},
        {"integrate", {"(Integer(2) * Sym(\"x\"))", "Sym(\"x\")"}, false, false},
        {"diff", {"(Integer(2) * Sym(\"x\"))", "Sym(\"x\")"}, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.sources[0]);
        EXPECT_EQ(cas::requestKind(row.op, row.sources, row.complex) == base, row.sameKind);
    }
}

TEST_F(AlgebraClientTest, ResolverForgetsSupersededRequestsSoTheyAreAskedAgain) {
    cas::SymbolicResolver resolver(client);
    int told = 0;
    auto sub = resolver.onAnswer([&] { ++told; });
    engine::EngineSettings real;
    auto line = [](int a) {
        return engine::NodeList{engine::parseExpression("x^3 + " + std::to_string(a) + "x"),
                                engine::parseExpression("x")};
    };
    // An empty result means the request is under way. The value 1 goes to the worker, 2 to 4 are
    // pushed out in turn and 5 waits, which leaves ids 1 and 5 in flight.
    for (int a = 1; a <= 5; ++a) EXPECT_FALSE(resolver.resolve("diff", line(a), real));
    // a = 2, 3, 4 were dropped unsent: not cached, nobody told, not in flight.
    EXPECT_EQ(told, 0);
    EXPECT_EQ(resolver.inFlight(), 2);
    cas::testing::FakeWorker& worker = transport.last();
    worker.answer(1, R"({"ok": true, "expr": "3x^2 + 1"})");
    worker.answer(5, R"({"ok": true, "expr": "3x^2 + 5"})");
    EXPECT_EQ(told, 2);
    EXPECT_FALSE(resolver.busy());
    // Served from the resolver's stored answers: nothing is sent for it, as the count of three
    // lines below confirms.
    EXPECT_EQ(resolver.resolve("diff", line(5), real)->expr, "3x^2 + 5");

    // Dragging back to a = 3 asks the service again instead of showing a failure.
    EXPECT_FALSE(resolver.resolve("diff", line(3), real));
    // The lines sent are ids 1, 5 and now 6. Had the dropped request been stored as an answer,
    // resolve would have returned its failure and sent nothing.
    ASSERT_EQ(worker.sent.size(), 3u);
    EXPECT_NE(worker.sent[2].find("Integer(3)"), std::string::npos);
    worker.answer(6, R"({"ok": true, "expr": "3x^2 + 3"})");
    EXPECT_EQ(resolver.resolve("diff", line(3), real)->expr, "3x^2 + 3");
}

TEST_F(AlgebraClientTest, StatusTextsAreTheStoredWords) {
    EXPECT_EQ(cas::engineStatusText(EngineStatus::Idle), "idle");
    EXPECT_EQ(cas::engineStatusText(EngineStatus::Loading), "loading");
    EXPECT_EQ(cas::engineStatusText(EngineStatus::Ready), "ready");
}

} // namespace
