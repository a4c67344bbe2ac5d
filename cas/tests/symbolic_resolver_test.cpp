// The shared resolver in front of a runtime that answers when told: one
// request per distinct question, answers (failures too) kept, listeners told.
#include "cas/core/symbolic_resolver.h"

#include "engine/syntax/parser.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace engine;
using cas::AnswerRecord;

// Holds each request's callback until the test calls it, so a test decides when and in what order
// answers arrive. The two switches replace that: throwOnRun, looked at first, fails the call, and
// answerAtOnce completes it before run returns.
class FakeRuntime final : public cas::AlgebraRuntime {
public:
    struct Call {
        std::string op;
        std::vector<std::string> sources;
        bool complex;
        cas::AnswerCallback done;
    };
    // In order of sending, and never shortened when an answer is given, so its size counts the
    // requests sent so far and an index stays valid.
    std::vector<Call> calls;
    std::optional<AnswerRecord> answerAtOnce; // answer from inside run()
    bool throwOnRun = false;

    void run(const std::string& op, const std::vector<std::string>& sources, bool complex,
             cas::AnswerCallback done) override {
        if (throwOnRun) throw std::runtime_error("the worker pipe is closed");
        if (answerAtOnce) {
            // The callback runs while resolve is still on the stack, and the call is not recorded,
            // so calls stays empty in this mode.
            done(*answerAtOnce);
            return;
        }
        calls.push_back({op, sources, complex, std::move(done)});
    }

    void answer(std::size_t k, const std::string& expr) {
        AnswerRecord r;
        r.ok = true;
        r.expr = expr;
        calls.at(k).done(r);
    }
};

NodeList args(std::initializer_list<const char*> texts) {
    NodeList out;
    for (const char* t : texts) out.push_back(parseExpression(t));
    return out;
}

class SymbolicResolverTest : public ::testing::Test {
protected:
    // Declared before the resolver, which is built on it; members are destroyed in reverse, so the
    // runtime also outlives the resolver.
    FakeRuntime runtime;
    cas::SymbolicResolver resolver{runtime};
    EngineSettings real;
};

TEST_F(SymbolicResolverTest, SendsOnceAndAnswersFromTheCacheAfterwards) {
    // An empty result means the answer is pending; a failure would come back as a record with ok
    // false.
    EXPECT_FALSE(resolver.resolve("diff", args({"x^3", "x"}), real));
    EXPECT_FALSE(resolver.resolve("diff", args({"x^3", "x"}), real)); // still outstanding: not sent again
    ASSERT_EQ(runtime.calls.size(), 1u);
    EXPECT_EQ(runtime.calls[0].op, "diff");
    EXPECT_EQ(runtime.calls[0].sources,
              (std::vector<std::string>{R"((Sym("x") ** Integer(3)))", R"(Sym("x"))"}));
    EXPECT_FALSE(runtime.calls[0].complex);
    EXPECT_TRUE(resolver.busy());

    runtime.answer(0, "3x^2");
    EXPECT_FALSE(resolver.busy());
    auto answer = resolver.resolve("diff", args({"x^3", "x"}), real);
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->ok);
    EXPECT_EQ(answer->expr, "3x^2");
    EXPECT_EQ(runtime.calls.size(), 1u);
}

TEST_F(SymbolicResolverTest, KeyHoldsOperationSourcesAndComplexFlag) {
    EngineSettings complex;
    complex.complex = true;
    EngineSettings degrees;
    degrees.angle = AngleUnit::Deg;

    resolver.resolve("diff", args({"sin(x)", "x"}), real);
    resolver.resolve("diff", args({"sin(x)", "x"}), complex); // complex mode: asked anew
    resolver.resolve("diff", args({"sin(x)", "x"}), degrees); // the angle is in the source
    resolver.resolve("diff", args({"x^2", "x"}), real);
    resolver.resolve("diff", args({"x^2", "x"}), degrees); // no angle in it: the same request
    resolver.resolve("expand", args({"x^2", "x"}), real);
    resolver.resolve("diff", args({"x^2"}), real);
    // Seven calls less the one repeat make 6. The last differs from the fourth only in lacking the
    // second argument, which is enough for a request of its own. None has been answered, so the
    // number in flight is 6 as well.
    EXPECT_EQ(runtime.calls.size(), 6u);
    EXPECT_TRUE(runtime.calls[1].complex);
    EXPECT_EQ(resolver.inFlight(), 6);
}

// Even a timeout is kept: asking again returns the same failure and does not start the slow
// calculation a second time.
TEST_F(SymbolicResolverTest, FailuresAreCachedLikeAnswers) {
    resolver.resolve("limit", args({"1/x", "x", "0"}), real);
    runtime.calls[0].done(cas::failureAnswer("This took longer than 30 seconds, so it was stopped"));
    for (int k = 0; k < 2; ++k) {
        auto answer = resolver.resolve("limit", args({"1/x", "x", "0"}), real);
        ASSERT_TRUE(answer);
        EXPECT_FALSE(answer->ok);
        EXPECT_EQ(answer->error, "This took longer than 30 seconds, so it was stopped");
    }
    EXPECT_EQ(runtime.calls.size(), 1u);
}

// The loop asks twice because the second call must build the failure anew: nothing was cached, and
// nothing was sent that could answer later.
TEST_F(SymbolicResolverTest, UntranslatableArgumentsFailAtOnceAndAreNeitherSentNorKept) {
    for (int k = 0; k < 2; ++k) {
        auto answer = resolver.resolve("diff", args({"(1, 2)", "x"}), real);
        ASSERT_TRUE(answer);
        EXPECT_FALSE(answer->ok);
        EXPECT_EQ(answer->error, "Points can't be used inside diff");
    }
    auto mean = resolver.resolve("integrate", args({"mean(x)", "x"}), real);
    EXPECT_EQ(mean->error, "mean can't be used inside integrate");
    EXPECT_TRUE(runtime.calls.empty());
    EXPECT_FALSE(resolver.busy());
}

TEST_F(SymbolicResolverTest, ListenersHearEachAnswerAfterItIsCached) {
    std::vector<std::string> heard;
    // This listener asks the resolver again from inside the notification. Hearing "first:3x^2" and
    // not "first:pending" proves that the cache is filled before anyone is told.
    auto first = resolver.onAnswer([&] {
        auto answer = resolver.resolve("diff", args({"x^3", "x"}), real);
        heard.push_back(answer ? "first:" + answer->expr.value_or("") : "first:pending");
    });
    auto second = resolver.onAnswer([&] { heard.push_back("second"); });

    resolver.resolve("diff", args({"x^3", "x"}), real);
    resolver.resolve("diff", args({"x^3", "x"}), real); // two lines, one request
    EXPECT_TRUE(heard.empty());
    runtime.answer(0, "3x^2");
    EXPECT_EQ(heard, (std::vector<std::string>{"first:3x^2", "second"}));

    second.reset();
    resolver.resolve("diff", args({"x^4", "x"}), real);
    runtime.answer(1, "4x^3");
    // Two entries from the first answer and one from the second, which only the first listener
    // still hears. It asks about x^3 again, so its new entry repeats the old text.
    EXPECT_EQ(heard.size(), 3u);
}

TEST_F(SymbolicResolverTest, ListenerMayUnsubscribeOthersWhileBeingTold) {
    // Declared ahead of the early listener so that its lambda can capture it; it is filled in two
    // lines further on.
    cas::Subscription later;
    int laterCalls = 0;
    auto early = resolver.onAnswer([&] { later.reset(); });
    later = resolver.onAnswer([&] { ++laterCalls; });
    resolver.resolve("factor", args({"x^2 - 1"}), real);
    runtime.answer(0, "(x - 1)(x + 1)");
    // Listeners are told in the order they subscribed, so early runs first. Dropping later must
    // count within the same round; walking a plain copy of the list would still call it.
    EXPECT_EQ(laterCalls, 0);
}

// The answers come in reverse order: after request 1 is done, request 0 is still out, so the count
// stays at 1. The final 2 also shows that each callback runs once, since a rerun of the first
// would make it 3.
TEST_F(SymbolicResolverTest, WhenIdleWaitsForEveryRequestInFlight) {
    int released = 0;
    resolver.whenIdle([&] { ++released; });
    EXPECT_EQ(released, 1); // nothing in flight: at once

    resolver.resolve("expand", args({"(x + 1)^2"}), real);
    resolver.resolve("expand", args({"(x + 2)^2"}), real);
    resolver.whenIdle([&] { ++released; });
    runtime.answer(1, "x^2 + 4x + 4");
    EXPECT_EQ(released, 1);
    runtime.answer(0, "x^2 + 2x + 1");
    EXPECT_EQ(released, 2);
    EXPECT_EQ(resolver.inFlight(), 0);
}

// The exception must not leave the request counted as in flight, or busy would stay true and
// whenIdle would wait for ever.
TEST_F(SymbolicResolverTest, RuntimeThatThrowsGivesAFailureRecord) {
    runtime.throwOnRun = true;
    auto answer = resolver.resolve("simplify", args({"x"}), real);
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->ok);
    EXPECT_EQ(answer->error, "the worker pipe is closed");
    EXPECT_FALSE(resolver.busy());
}

// The caller gets this answer as the return value, so listeners, who otherwise learn that a
// pending question can be asked again, have nothing to hear.
TEST_F(SymbolicResolverTest, AnswerGivenDuringTheCallIsReturnedWithoutNotifying) {
    int told = 0;
    auto sub = resolver.onAnswer([&] { ++told; });
    AnswerRecord r;
    r.ok = true;
    r.expr = "2x";
    runtime.answerAtOnce = r;
    auto answer = resolver.resolve("diff", args({"x^2", "x"}), real);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->expr, "2x");
    EXPECT_EQ(told, 0);
    EXPECT_FALSE(resolver.busy());
}

TEST_F(SymbolicResolverTest, FullRecordKeepsSteps) {
    resolver.resolve("integral_steps", args({"x", "x"}), real);
    AnswerRecord r;
    r.ok = true;
    // The empty braces are the child steps; the pairs after them are the remaining texts in order.
    r.steps = cas::StepNode{"PowerRule", "x", "x^2/2", {}, {{"base", "x"}, {"exp", "1"}}};
    r.var = "x";
    runtime.calls[0].done(r);
    // Asked through resolve and read through resolveRecord: the record can only come from a cache
    // both share, as the runtime answered once.
    auto record = resolver.resolveRecord("integral_steps", args({"x", "x"}), real);
    ASSERT_TRUE(record && record->steps);
    EXPECT_EQ(record->steps->rule, "PowerRule");
    EXPECT_EQ(record->var, "x");
}

// Does without the fixture because the resolver has to die before the runtime, which still holds
// the callback. Calling that callback must not reach into the destroyed object.
TEST(SymbolicResolver, AnswerArrivingAfterTheResolverIsGoneIsIgnored) {
    FakeRuntime runtime;
    auto resolver = std::make_unique<cas::SymbolicResolver>(runtime);
    cas::Subscription sub = resolver->onAnswer([] { FAIL() << "told after destruction"; });
    resolver->resolve("diff", args({"x^2", "x"}), EngineSettings{});
    resolver.reset();
    runtime.answer(0, "2x");
    sub.reset(); // unsubscribing from a resolver that is gone is harmless
}

} // namespace
