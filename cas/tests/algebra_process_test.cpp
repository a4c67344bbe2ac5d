// The real worker process: SymPy answers, refusals travel back as records, a
// runaway request is killed at the limit and the next one gets a new worker.
#include "cas/qt/algebra_host.h"

#include "engine/syntax/parser.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace {

using cas::AlgebraHost;
using cas::AlgebraHostOptions;
using cas::EngineStatus;
using cas::RequestKey;

constexpr int kGenerousMs = 60000; // first start on a busy machine

AlgebraHostOptions options(int limitMs = kGenerousMs) {
    AlgebraHostOptions o;
    o.timeLimitMs = limitMs;
    o.process.python = MATHLOOM_TEST_PYTHON;
    return o;
}

class AlgebraProcess : public ::testing::Test {
protected:
    void SetUp() override {
        if (!MATHLOOM_TEST_HAS_SYMPY) GTEST_SKIP() << "no python3 with SymPy";
    }

    // Sends raw sources through the resolver and waits for the record.
    static cas::AnswerRecord ask(AlgebraHost& host, const RequestKey& key) {
        if (auto at = host.resolver().resolveKey(key)) return *at;
        EXPECT_TRUE(host.waitUntilIdle(2 * kGenerousMs));
        return host.resolver().resolveKey(key).value_or(cas::failureAnswer("no answer"));
    }
};

TEST_F(AlgebraProcess, AnswersThroughTheResolverAndReportsReady) {
    AlgebraHost host(options());
    engine::EngineSettings real;
    engine::NodeList args{engine::parseExpression("x^3"), engine::parseExpression("x")};

    EXPECT_EQ(host.client().status(), EngineStatus::Idle);
    EXPECT_FALSE(host.resolver().resolve("diff", args, real));
    EXPECT_EQ(host.client().status(), EngineStatus::Loading);
    int told = 0;
    auto sub = host.resolver().onAnswer([&] { ++told; });
    ASSERT_TRUE(host.waitUntilIdle(2 * kGenerousMs));
    EXPECT_EQ(told, 1);
    EXPECT_EQ(host.client().status(), EngineStatus::Ready);
    auto answer = host.resolver().resolve("diff", args, real);
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->ok) << answer->error;
    EXPECT_EQ(answer->expr, "3x^2");

    cas::AnswerRecord refused = ask(host, {"diff", {"Integer(5)"}, false});
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.error, "diff needs an expression with a variable, like diff(x^2, x)");

    cas::AnswerRecord steps = ask(host, {"integral_steps", {R"((Sym("x") * exp(Sym("x"))))", R"(Sym("x"))"}, false});
    ASSERT_TRUE(steps.ok) << steps.error;
    ASSERT_TRUE(steps.steps);
    EXPECT_EQ(steps.steps->rule, "PartsRule");
    EXPECT_EQ(steps.var, "x");
}

TEST_F(AlgebraProcess, RunawayRequestIsKilledAtTheLimitAndTheWorkerRestarts) {
    AlgebraHost host(options());
    ASSERT_TRUE(ask(host, {"diff", {R"(Sym("x"))"}, false}).ok); // started and warm
    EXPECT_EQ(host.client().status(), EngineStatus::Ready);

    host.client().setTimeLimitMs(1500);
    // Factoring a product of two large primes far apart runs for minutes.
    const RequestKey slow{"factor", {"(Integer(3000000000000000000012367) * Integer(7000000000000000000000001153))"}, false};
    const RequestKey behind{"expand", {R"(((Sym("x") + Integer(1)) ** Integer(2)))"}, false};
    EXPECT_FALSE(host.resolver().resolveKey(slow));
    EXPECT_FALSE(host.resolver().resolveKey(behind));
    ASSERT_TRUE(host.waitUntilIdle(20000));
    EXPECT_EQ(host.resolver().resolveKey(slow)->error, "This took longer than 1 seconds, so it was stopped");
    EXPECT_EQ(host.resolver().resolveKey(behind)->error, cas::kRestartMessage);
    EXPECT_EQ(host.client().status(), EngineStatus::Idle);
    EXPECT_FALSE(host.client().hasWorker());

    host.client().setTimeLimitMs(kGenerousMs);
    cas::AnswerRecord after = ask(host, {"expand", {R"(((Sym("x") + Integer(2)) ** Integer(2)))"}, false});
    EXPECT_TRUE(after.ok) << after.error;
    EXPECT_EQ(after.expr, "x^2 + 4x + 4");
    EXPECT_EQ(host.client().status(), EngineStatus::Ready);
}

TEST_F(AlgebraProcess, WorkerThatCannotStartSaysSoAndIsTriedAgain) {
    const std::filesystem::path empty = std::filesystem::temp_directory_path() / "mathloom-no-algebra-script";
    std::filesystem::create_directories(empty);
    AlgebraHostOptions o = options();
    o.process.scriptDir = empty.string();
    AlgebraHost host(o);
    for (const char* expr : {"x", "y"}) { // the second request tries again
        SCOPED_TRACE(expr);
        cas::AnswerRecord r = host.runAndWait("diff", {std::string("Sym(\"") + expr + "\")"}, false);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, "The symbolic engine couldn't start: the algebra script was not found in " + empty.string());
        EXPECT_EQ(host.client().status(), EngineStatus::Loading);
    }

    AlgebraHostOptions noPython = options();
    noPython.process.python = "/nonexistent/python3";
    AlgebraHost broken(noPython);
    cas::AnswerRecord r = broken.runAndWait("diff", {"Sym(\"x\")"}, false);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error.rfind("The symbolic engine couldn't start: ", 0), 0u) << r.error;
}

} // namespace
