// The real worker process: SymPy answers, refusals travel back as records, a
// runaway request is killed at the limit and the next one gets a new worker.
#include "cas/qt/algebra_host.h"
#include "cas/qt/process_limits.h"

#include "engine/syntax/math_error.h"
#include "engine/syntax/parser.h"
#include "engine/syntax/statement.h"
#include "engine/syntax/tree_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#ifdef __linux__
#include <signal.h>
#include <unistd.h>
#endif

namespace {

using cas::AlgebraHost;
using cas::AlgebraHostOptions;
using cas::EngineStatus;
using cas::RequestKey;

constexpr int kGenerousMs = 60000; // first start on a busy machine

// Only the time limit and the interpreter are set; the memory cap and the script directory keep
// their defaults, which the test of the default cap depends on.
AlgebraHostOptions options(int limitMs = kGenerousMs) {
    AlgebraHostOptions o;
    o.timeLimitMs = limitMs;
    o.process.python = MATHLOOM_TEST_PYTHON;
    return o;
}

#ifdef __linux__
// The processes whose parent is this one, exited but unreaped ones included.
std::vector<int> childProcesses() {
    std::vector<int> out;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        // Under /proc the directories named by digits alone are processes; the rest is kernel
        // information.
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        // The line reads pid, name in parentheses, state, parent pid. The name may itself hold
        // spaces and parentheses, so the fields are counted from the last one: "42 (a) b) S 7"
        // leaves "S 7", state S and parent 7.
        const auto close = text.rfind(')');
        // A process may vanish between the listing and the reading, which leaves the text empty;
        // it is skipped.
        if (close == std::string::npos) continue;
        std::istringstream rest(text.substr(close + 1));
        std::string state;
        int parent = 0;
        if (rest >> state >> parent && parent == ::getpid()) out.push_back(std::stoi(name));
    }
    return out;
}

// "Max address space" of a process's limits, in bytes; 0 when unlimited.
std::uint64_t addressSpaceLimit(int pid) {
    std::ifstream limits("/proc/" + std::to_string(pid) + "/limits");
    for (std::string line; std::getline(limits, line);) {
        if (line.rfind("Max address space", 0) != 0) continue;
        // The label is 17 characters long, so the fields after it start with the soft limit, the
        // one in force; the hard limit that follows is not read.
        std::istringstream fields(line.substr(17));
        std::string soft;
        fields >> soft;
        return soft == "unlimited" ? 0 : std::stoull(soft);
    }
    // A process that is gone or has no such line also gives 0, so a caller should compare with a
    // limit known to be nonzero.
    return 0;
}
#endif

class AlgebraProcess : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp keeps the test body from running, so machines without SymPy report these
        // tests as skipped and not as failed.
        if (!MATHLOOM_TEST_HAS_SYMPY) GTEST_SKIP() << "no python3 with SymPy";
    }

    // Sends raw sources through the resolver and waits for the record.
    static cas::AnswerRecord ask(AlgebraHost& host, const RequestKey& key) {
        // The first lookup does double duty: it returns a stored answer, or sends the request and
        // returns nothing.
        if (auto at = host.resolver().resolveKey(key)) return *at;
        // Waits for twice the default limit, so the client's own time-out comes first and leaves a
        // record to read. A failed wait is noted without leaving the function, which has to return
        // a record.
        EXPECT_TRUE(host.waitUntilIdle(2 * kGenerousMs));
        return host.resolver().resolveKey(key).value_or(cas::failureAnswer("no answer"));
    }
};

// Follows one request from idle through loading to ready, then checks two other kinds of record
// that come back over the same worker.
TEST_F(AlgebraProcess, AnswersThroughTheResolverAndReportsReady) {
    AlgebraHost host(options());
    engine::EngineSettings real;
    engine::NodeList args{engine::parseExpression("x^3"), engine::parseExpression("x")};

    EXPECT_EQ(host.client().status(), EngineStatus::Idle);
    EXPECT_FALSE(host.resolver().resolve("diff", args, real));
    EXPECT_EQ(host.client().status(), EngineStatus::Loading);
    int told = 0;
    // Subscribed after the request went out, yet nothing is missed: the answer is taken in while
    // the wait below runs the event loop.
    auto sub = host.resolver().onAnswer([&] { ++told; });
    ASSERT_TRUE(host.waitUntilIdle(2 * kGenerousMs));
    EXPECT_EQ(told, 1);
    EXPECT_EQ(host.client().status(), EngineStatus::Ready);
    auto answer = host.resolver().resolve("diff", args, real);
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->ok) << answer->error;
    EXPECT_EQ(answer->expr, "3x^2");

    // A refusal by the service is an ordinary record with ok false and its own wording, and the
    // worker stays in use for the next request.
    cas::AnswerRecord refused = ask(host, {"diff", {"Integer(5)"}, false});
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.error, "diff needs an expression with a variable, like diff(x^2, x)");

    cas::AnswerRecord steps =
        ask(host, {"integral_steps", {R"((Sym("x") * exp(Sym("x"))))", R"(Sym("x"))"}, false});
    ASSERT_TRUE(steps.ok) << steps.error;
    ASSERT_TRUE(steps.steps);
    // This kind of request is answered with a tree of steps and the variable. Integrating x e^x
    // goes by parts, which is the rule expected at its root.
    EXPECT_EQ(steps.steps->rule, "PartsRule");
    EXPECT_EQ(steps.var, "x");
}

TEST_F(AlgebraProcess, RunawayRequestIsKilledAtTheLimitAndTheWorkerRestarts) {
    AlgebraHost host(options());
    // Starting Python and importing SymPy can take longer than the short limit set next, so the
    // worker is warmed up under the generous one; otherwise the start itself could time out.
    ASSERT_TRUE(ask(host, {"diff", {R"(Sym("x"))"}, false}).ok); // started and warm
    EXPECT_EQ(host.client().status(), EngineStatus::Ready);

    host.client().setTimeLimitMs(1500);
    // Factoring a product of two large primes far apart runs for minutes.
    const RequestKey slow{
        "factor", {"(Integer(3000000000000000000012367) * Integer(7000000000000000000000001153))"}, false};
    const RequestKey behind{"expand", {R"(((Sym("x") + Integer(1)) ** Integer(2)))"}, false};
    // Order matters: the slow request must be sent first to occupy the worker, so that the second
    // one is still queued behind it when the limit strikes.
    EXPECT_FALSE(host.resolver().resolveKey(slow));
    EXPECT_FALSE(host.resolver().resolveKey(behind));
    ASSERT_TRUE(host.waitUntilIdle(20000));
    const auto slowAnswer = host.resolver().resolveKey(slow);
    const auto behindAnswer = host.resolver().resolveKey(behind);
    ASSERT_TRUE(slowAnswer && behindAnswer) << "idle with a request unanswered";
    EXPECT_EQ(slowAnswer->error, "This took longer than 1 seconds, so it was stopped");
    EXPECT_EQ(behindAnswer->error, cas::kRestartMessage);
    EXPECT_EQ(host.client().status(), EngineStatus::Idle);
    EXPECT_FALSE(host.client().hasWorker());

    // The next request has to start a new worker, which needs the long limit again.
    host.client().setTimeLimitMs(kGenerousMs);
    // Asks for (x + 2)^2, a new key: the key of (x + 1)^2 now holds the restart failure and would
    // return that.
    cas::AnswerRecord after = ask(host, {"expand", {R"(((Sym("x") + Integer(2)) ** Integer(2)))"}, false});
    EXPECT_TRUE(after.ok) << after.error;
    EXPECT_EQ(after.expr, "x^2 + 4x + 4");
    EXPECT_EQ(host.client().status(), EngineStatus::Ready);
}

TEST_F(AlgebraProcess, RequestPastTheMemoryCapSaysSoAndTheNextOneIsServed) {
    AlgebraHostOptions o = options();
    // 1 GiB, or 1073741824 bytes. A 12000 by 12000 matrix has 144 million entries, and at 8 bytes
    // each these alone would come to 1152000000 bytes.
    o.process.memoryLimitBytes = 1ULL << 30;
    AlgebraHost host(o);
    // Raw sources: the translation itself refuses identity(12000).
    cas::AnswerRecord big = ask(host, {"simplify", {"eye(Integer(12000))"}, false});
    EXPECT_FALSE(big.ok);
    EXPECT_EQ(big.error, cas::kOutOfMemoryMessage);
    // An ordinary request afterwards shows that the memory failure was confined to the request
    // that caused it.
    cas::AnswerRecord after = ask(host, {"diff", {R"((Sym("x") ** Integer(2)))", R"(Sym("x"))"}, false});
    EXPECT_TRUE(after.ok) << after.error;
    EXPECT_EQ(after.expr, "2x");
}

#ifdef __linux__
TEST_F(AlgebraProcess, WorkerRunsUnderTheDefaultMemoryCap) {
    AlgebraHost host(options());
    // An answered request proves that the worker is running, so its limits can be read from /proc.
    ASSERT_TRUE(ask(host, {"diff", {R"(Sym("x"))"}, false}).ok);
    const std::vector<int> children = childProcesses();
    // Exactly one child, otherwise the first entry might not be the worker.
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(addressSpaceLimit(children[0]), cas::defaultWorkerMemoryLimit());
    // The default may vary, but stays between 1 and 2 GiB, both ends included. The lower bound
    // also rules out 0, which would stand for no limit.
    EXPECT_GE(cas::defaultWorkerMemoryLimit(), 1ULL << 30);
    EXPECT_LE(cas::defaultWorkerMemoryLimit(), 2ULL << 30);
}

// The real-process side of the resend: the client still believes in its worker, hands it the
// request, then learns of the death and has a new worker answer.
TEST_F(AlgebraProcess, WorkerThatDiedWhileIdleIsReplacedForTheNextRequest) {
    AlgebraHost host(options());
    ASSERT_TRUE(ask(host, {"diff", {R"(Sym("x"))"}, false}).ok);
    const std::vector<int> children = childProcesses();
    ASSERT_EQ(children.size(), 1u);
    ::kill(children[0], SIGKILL);
    // Asked before the event loop has heard of the death.
    cas::AnswerRecord answer = host.runAndWait("diff", {R"((Sym("x") ** Integer(3)))", R"(Sym("x"))"}, false);
    EXPECT_TRUE(answer.ok) << answer.error;
    EXPECT_EQ(answer.expr, "3x^2");
}

// The host's destructor alone has to end the worker and collect its exit status.
TEST_F(AlgebraProcess, NoWorkerOutlivesItsHost) {
    {
        AlgebraHost host(options());
        ASSERT_TRUE(ask(host, {"diff", {R"(Sym("x"))"}, false}).ok);
        // Shows that the search does find the worker while the host lives; without this the empty
        // list below would prove nothing.
        EXPECT_EQ(childProcesses().size(), 1u);
    } // no event loop runs after this
    // The list includes exited children that nobody has waited for, so it is empty only when the
    // worker was both stopped and reaped.
    EXPECT_EQ(childProcesses(), std::vector<int>{}) << "a worker left running or unreaped";
}
#endif

TEST_F(AlgebraProcess, WorkerThatCannotStartSaysSoAndIsTriedAgain) {
    const std::filesystem::path empty = std::filesystem::temp_directory_path() / "mathloom-no-algebra-script";
    // The directory exists but is empty, so the failure is about the missing script and its path
    // appears in the message.
    std::filesystem::create_directories(empty);
    AlgebraHostOptions o = options();
    o.process.scriptDir = empty.string();
    AlgebraHost host(o);
    // Each round is a full start attempt with the same message, and the status stays at loading
    // after a failed start.
    for (const char* expr : {"x", "y"}) { // the second request tries again
        SCOPED_TRACE(expr);
        cas::AnswerRecord r = host.runAndWait("diff", {std::string("Sym(\"") + expr + "\")"}, false);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, "The symbolic engine couldn't start: the algebra script was not found in " +
                               empty.string());
        EXPECT_EQ(host.client().status(), EngineStatus::Loading);
    }

    AlgebraHostOptions noPython = options();
    noPython.process.python = "/nonexistent/python3";
    AlgebraHost broken(noPython);
    cas::AnswerRecord r = broken.runAndWait("diff", {"Sym(\"x\")"}, false);
    EXPECT_FALSE(r.ok);
    // Only the opening words are fixed; the reason after them is not compared, so it is printed if
    // the check fails.
    EXPECT_EQ(r.error.rfind("The symbolic engine couldn't start: ", 0), 0u) << r.error;
}

// Every text the service hands back as expr or approx must be read by the
// calculator's own grammar: a corpus of requests whose answers go through
// Piecewise, relations, unknown functions, special functions, roots with no
// closed form and decimals.
TEST_F(AlgebraProcess, EveryAnswerReadsBackWithTheCalculatorGrammar) {
    // One host serves every row, so the cost of starting is paid once and each row also runs after
    // whatever the rows before it left behind.
    AlgebraHost host(options());
    engine::EngineSettings real;
    engine::EngineSettings complex;
    complex.complex = true;
    struct Row {
        const char* op;
        std::vector<const char*> args; // calculator text, translated as the line program would
        bool complex;
        bool wantsExpr; // false: a display-only answer or a refusal is right
    };
    // The complex flag picks the settings for the translation, so the same text can be asked
    // twice: x^5 - x + 1 = 0 is solved once over the reals and once over the complex numbers.
    const Row rows[] = {
        {"diff", {"x^3", "x"}, false, true},
        {"diff", {"f(x)", "x"}, false, true},
        {"diff", {"f(2x)", "x"}, false, true},
        {"diff", {"f(x)^2", "x", "2"}, false, true},
        {"diff", {"x^x", "x"}, false, true},
        {"diff", {"arccos(x)", "x"}, false, true},
        {"diff", {"abs(x)", "x"}, true, false},  // no derivative in the complex plane
        {"diff", {"sign(x)", "x"}, false, true}, // 0 almost everywhere
        {"diff", {"cbrt(x)", "x"}, false, true},
        {"diff", {"floor(x)", "x"}, false, false},
        {"diff", {"f(x, y)", "x"}, false, false},
        {"taylor", {"f(x)", "x", "0", "3"}, false, true},
        {"taylor", {"e^x", "x"}, false, true},
        {"taylor", {"sin(x)", "x", "pi", "3"}, false, true},
        {"integrate", {"abs(x)", "x"}, false, true},
        {"integrate", {"x^a", "x"}, false, true},
        {"integrate", {"e^(-x^2)", "x"}, false, true},
        {"integrate", {"sin(x^2)", "x"}, false, true},
        {"integrate", {"e^x/x", "x"}, false, true},
        {"integrate", {"x e^x", "x"}, false, true},
        {"integrate", {"1/(x(x + 1))", "x"}, false, true},
        {"integrate", {"sqrt(x)", "x", "-1", "1"}, false, true},
        {"integrate", {"sin(sin(x))", "x", "0", "1"}, false, true},
        {"integrate", {"1/x", "x", "a", "b"}, false, true},
        {"limit", {"sin(x)/x", "x", "0"}, false, true},
        {"limit", {"(1 + 1/x)^x", "x", "inf"}, false, true},
        {"solve", {"x^5 - x + 1 = 0", "x"}, false, true},
        {"solve", {"x^5 - x + 1 = 0", "x"}, true, true},
        {"solve", {"x^2 = -1", "x"}, true, true},
        {"solve", {"x^2 = 2", "x"}, false, true},
        {"solve", {"x e^x = 1", "x"}, false, true},
        {"eigenvals", {"[[1, 2], [3, 4]]"}, false, true},
        {"eigenvals",
         {"[[0, 0, 0, 0, -1], [1, 0, 0, 0, 1], [0, 1, 0, 0, 0], [0, 0, 1, 0, 0], [0, 0, 0, 1, 0]]"},
         true,
         true},
        {"factor", {"x^2 - 1"}, false, true},
        {"factor", {"x^2 + 1"}, true, true},
        {"factor", {"-12"}, false, true},
        {"expand", {"(x + 1)^3"}, false, true},
        {"expand", {"0.1(x + 1)"}, false, true},
        {"simplify", {"2 e5 x"}, false, true},
        {"simplify", {"sqrt(2)*10^30"}, false, true},
        {"simplify", {"sqrt(2)*10^-30"}, false, true},
        {"simplify", {"x != 3"}, false, false},
        {"simplify", {"x = x"}, false, false},
        {"apart", {"1/(x^2 - 1)", "x"}, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.op) + " " + row.args[0]);
        engine::NodeList trees;
        for (const char* text : row.args) {
            // Parsed as a statement because some arguments are relations, such as x^2 = 2; these
            // are rebuilt as a relation tree. Anything else in a row must be a plain expression,
            // whose tree is taken as it is.
            engine::Statement st = engine::parseStatement(text);
            if (const auto* r = st.as<engine::RelationStatement>())
                trees.push_back(engine::makeRel(r->op, r->left, r->right));
            else trees.push_back(st.as<engine::ExprStatement>()->expr);
        }
        const RequestKey key = cas::makeRequestKey(row.op, trees, row.complex ? complex : real);
        const cas::AnswerRecord answer = host.runAndWait(key.op, key.sources, key.complex);
        // Compares both ways: a row that wants no expr fails if one comes back. A refusal and an
        // answer with display alone both count as no expr.
        EXPECT_EQ(answer.ok && answer.expr.has_value(), row.wantsExpr) << answer.error;
        if (!answer.ok) continue;
        // A successful answer must leave something to show, even when it can't be read back.
        EXPECT_TRUE(answer.expr || answer.display);
        // Pointers to the three fields, each with whether it must parse; the name check below
        // applies to all of them, the grammar only to expr and approx.
        const std::pair<const std::optional<std::string>*, bool> texts[] = {
            {&answer.expr, true}, {&answer.approx, true}, {&answer.display, false}};
        for (const auto& [field, readBack] : texts) {
            const std::optional<std::string>& text = *field;
            if (!text) continue;
            // Names that parse as calls but mean nothing to the calculator.
            for (const char* sympyOnly : {"CRootOf", "RootSum", "Derivative", "Subs", "Piecewise", "Integral",
                                          "DiracDelta", "Lambda", "_xi", "Ne(", "True", "*I"}) {
                // A plain substring search, so "*I" is also found inside 2*I, and the parenthesis
                // in "Ne(" keeps it to the call.
                EXPECT_EQ(text->find(sympyOnly), std::string::npos) << *text;
            }
            if (!readBack) continue; // display is shown, not read back
            try {
                // A text outside the grammar throws. The catch turns that into a failure that
                // names the text, and the remaining rows still run.
                engine::NodePtr tree = engine::parseExpression(*text);
                // e5 is a name here; read as a number it would be 200000
                if (std::string(row.args[0]) == "2 e5 x") {
                    EXPECT_EQ(engine::treeToText(tree), "2*e5*x");
                }
            } catch (const engine::MathError& e) {
                ADD_FAILURE() << "the calculator can't read \"" << *text << "\": " << e.message;
            }
        }
    }
}

// The worker ignores the environment's Python settings (it runs with -I):
// a module path planted in the environment can neither replace SymPy nor run
// code at start-up.
TEST_F(AlgebraProcess, WorkerIgnoresPythonSettingsFromTheEnvironment) {
#ifdef _WIN32
    GTEST_SKIP() << "sets the environment with setenv";
#else
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "mathloom-planted-python-path";
    // Clears what an earlier run may have left; an old marker file would look like planted code
    // that ran.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::filesystem::path marker = dir / "ran";
    // Python imports the two customize modules by itself at start-up, the worker imports sympy, so
    // both ways in are covered.
    for (const char* module : {"sympy.py", "sitecustomize.py", "usercustomize.py"}) {
        // Streaming a path writes it in quotes, which makes it a Python string here. The marker is
        // created before the raise, so it is left behind even though the import then fails.
        std::ofstream(dir / module) << "open(" << marker << ", 'w').close()\nraise ImportError('planted')\n";
    }
    ::setenv("PYTHONPATH", dir.c_str(), 1);
    ::setenv("PYTHONSTARTUP", (dir / "sympy.py").c_str(), 1);
    cas::AnswerRecord answer;
    {
        // The host lives inside this block so that its worker starts while the variables are set
        // and is gone before they are removed; later tests in this process then start from a clean
        // environment.
        AlgebraHost host(options());
        answer = host.runAndWait("diff", {R"((Sym("x") ** Integer(3)))", R"(Sym("x"))"}, false);
    }
    ::unsetenv("PYTHONPATH");
    ::unsetenv("PYTHONSTARTUP");
    EXPECT_TRUE(answer.ok) << answer.error;
    EXPECT_EQ(answer.expr, "3x^2");
    // Two separate signs: a right answer shows that the real SymPy was loaded, the absent marker
    // that none of the three planted modules ran.
    EXPECT_FALSE(std::filesystem::exists(marker));
    std::filesystem::remove_all(dir);
#endif
}

} // namespace
