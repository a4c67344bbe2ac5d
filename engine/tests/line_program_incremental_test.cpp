// An edit recomputes only the lines it can reach: random edit sequences are
// applied to one program edit by edit and, after each, to a fresh program in
// one batch; every result, every graphable and the changed ids must agree.
#include "engine/program/line_program.h"

#include "engine/syntax/tree_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace engine {
namespace {

// Answers a request only once the test lets it through, as the algebra
// service answers some time after being asked.
class SlowResolver final : public SymbolicResolver {
public:
    std::set<std::string> waiting;
    // Keys stay released for the life of the resolver, so a request that was let through once is
    // answered at once when it is asked again.
    std::set<std::string> released;

    // Builds a key from the operation and the text of its arguments, so equal requests from
    // different programs share one entry. The answer depends on the key alone, which lets the
    // edited program and the fresh one be compared.
    std::optional<SymbolicAnswer> resolve(std::string_view op, const NodeList& args,
                                          const EngineSettings&) override {
        std::string key(op);
        for (const auto& a : args) key += "|" + treeToText(a);
        if (!released.count(key)) {
            waiting.insert(key);
            return std::nullopt;
        }
        SymbolicAnswer answer;
        answer.ok = true;
        if (op == "solve") {
            answer.display = "x = 1";
        } else if (op == "simplify") {
            // Hands the argument back unchanged, so simplifying adds a round of waiting but no new
            // formula.
            answer.expr = treeToText(args[0]);
        } else {
            answer.expr = "2*(" + treeToText(args[0]) + ")"; // stands for any formula built from the argument
        }
        return answer;
    }

    // Only marks the waiting keys as released. A program takes the answers up when it asks again,
    // so the caller follows this with refresh().
    void answerAll() {
        released.insert(waiting.begin(), waiting.end());
        waiting.clear();
    }
};

// Prints 12 significant digits. Comparing text also lets an undefined sample match: NaN is unequal
// to itself as a double, but its printed form can be equal.
std::string number(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.12g", v);
    return buf;
}

// Flattens a result into one string, so that a difference in any listed field shows up in a single
// comparison. An absent optional prints as "-", and the three name lists use different lead
// characters, so a name that moves from one list to another is noticed.
std::string describe(const LineResult& r) {
    std::string out = std::to_string(static_cast<int>(r.status)) + "|" + r.message + "|" + r.text + "|" +
                      r.exact.value_or("-") + "|" + r.name + "|" + r.formula.value_or("-") + "|" +
                      r.op.value_or("-") + "|" + (r.holds ? "T" : "F") + "|" + r.curve + "|" +
                      (r.graphable ? "G" : "-") + "|" + (r.numeric ? "N" : "-") + "|" +
                      (r.pos ? std::to_string(*r.pos) : "-");
    for (const auto& n : r.undefinedNames) out += "," + n;
    for (const auto& n : r.unknowns) out += ";" + n;
    for (const auto& n : r.params) out += ":" + n;
    return out;
}

// Compiled functions can't be compared directly, so they are sampled at three fixed inputs.
// Implicit graphs are sampled at (x, 1 - x), for example (-1.5, 2.5). Kinds without a branch here
// contribute their id, label, kind and mask only.
std::string describe(const Graphable& g) {
    std::string out = g.id + "|" + g.label + "|" + graphableKindText(g.kind());
    auto at = [](const CompiledFunction& f, std::vector<double> args) {
        return number(f(std::span<const double>(args.data(), args.size())));
    };
    const std::vector<double> xs{-1.5, 0.5, 2.25};
    if (const auto* c = g.as<CurveGraph>())
        for (double x : xs) out += " " + at(c->fn, {x});
    if (const auto* i = g.as<ImplicitGraph>())
        for (double x : xs) out += " " + at(i->fn, {x, 1 - x});
    if (const auto* p = g.as<ParametricGraph>())
        for (double t : xs) out += " " + at(p->fx, {t}) + "," + at(p->fy, {t});
    if (const auto* p = g.as<PointGraph>()) out += " " + number(p->x) + "," + number(p->y);
    if (g.mask)
        for (double x : xs) out += g.mask(x, 0.5, NAN) ? " in" : " out";
    return out;
}

// Lines built from a few names, so that definitions collide, split names
// (ab, ac) read as products once their letters are defined, cycles close and
// open, and symbolic lines wait on answers.
class LineMaker {
public:
    // The seed fixes the random sequence, so a failing seed named in the trace can be run again.
    explicit LineMaker(unsigned seed) : m_rng(seed) {}

    std::string line() {
        switch (pick(16)) {
        case 0: return "let " + name() + " = " + expr();
        case 1: return name() + " = " + expr();
        case 2: return "const " + name() + " = " + std::to_string(pick(5));
        case 3: return "let " + func() + "(x) = " + expr() + " + x";
        case 4: return "y = " + expr() + " x";
        case 5: return expr();
        case 6: return func() + "'(" + atom() + ")";
        case 7: return "diff(" + expr() + " x, x)";
        case 8: return "x^2 = " + expr();
        case 9: return "y < " + expr() + " {x > " + atom() + "}";
        case 10: return "(" + expr() + ", " + atom() + ")";
        case 11: return "let = (";
        case 12: return "";
        case 13: return "let " + name() + " = " + name() + " + 1";
        case 14: return "x + " + name() + " = 3";
        default: return "let P = (" + atom() + ", 2)";
        }
    }
    // Gives a number from 0 to n - 1. n must be at least 1, because 0 - 1 wraps round to the
    // largest unsigned value.
    unsigned pick(unsigned n) { return std::uniform_int_distribution<unsigned>(0, n - 1)(m_rng); }

private:
    std::mt19937 m_rng;

    std::string name() {
        static const char* names[] = {"a", "b", "c", "ab", "ac", "k"};
        return names[pick(6)];
    }
    std::string func() { return pick(2) ? "f" : "g"; }
    // Three of the six picks fall to the default, so about half the atoms are plain names and the
    // lines depend on each other often.
    std::string atom() {
        switch (pick(6)) {
        case 0: return std::to_string(pick(4) + 1);
        case 1: return func() + "(" + name() + ")";
        case 2: return "P";
        default: return name();
        }
    }
    // Joins one to three atoms. pick(3) runs once, as the loop starts, and gives the number of
    // atoms to append.
    std::string expr() {
        std::string e = atom();
        for (unsigned n = pick(3); n > 0; --n) e += (pick(2) ? " + " : " * ") + atom();
        return e;
    }
};

TEST(LineProgramIncremental, EveryEditAgreesWithARecomputeFromScratch) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        LineMaker maker(seed);
        SlowResolver resolver;
        LineProgram program({}, &resolver);
        std::vector<std::string> order; // the ids as the program should hold them
        std::map<std::string, std::string> sources;
        int nextId = 0;
        for (int step = 0; step < 60; ++step) {
            std::map<std::string, std::string> before;
            // Taken before the edit, as the reference for deciding which lines really changed.
            for (const auto& id : program.ids()) before[id] = describe(program.result(id));
            LineIds changed;
            std::string what;
            // Actions 0 and 1 add a line, 2 to 5 replace one, 6 removes, 7 reorders, and 8 and 9
            // release answers. With fewer than four lines a line is added whatever was picked, so
            // the other branches have ids to choose from.
            unsigned action = order.empty() ? 0 : maker.pick(10);
            if (action <= 1 || order.size() < 4) {
                // The counter only goes up, so a removed id never comes back within a seed.
                std::string id = "n" + std::to_string(nextId++);
                sources[id] = maker.line();
                order.push_back(id);
                what = "add " + id + ": " + sources[id];
                changed = program.set(id, sources[id]);
            } else if (action <= 5) {
                std::string id = order[maker.pick(static_cast<unsigned>(order.size()))];
                sources[id] = maker.line();
                what = "set " + id + ": " + sources[id];
                changed = program.set(id, sources[id]);
            } else if (action == 6) {
                std::string id = order[maker.pick(static_cast<unsigned>(order.size()))];
                order.erase(std::find(order.begin(), order.end(), id));
                sources.erase(id);
                what = "remove " + id;
                changed = program.remove(id);
                // remove() reports the removed id last. It is dropped here because the expected
                // set below is built from the lines that remain.
                EXPECT_EQ(changed.back(), id);
                changed.pop_back();
            } else if (action == 7) {
                // The pick may be the last line itself, in which case the order stays as it was.
                std::swap(order[maker.pick(static_cast<unsigned>(order.size()))], order.back());
                what = "reorder";
                changed = program.setOrder(order);
            } else {
                resolver.answerAll();
                what = "answers arrive";
                changed = program.refresh();
            }
            SCOPED_TRACE("step " + std::to_string(step) + ": " + what);
            ASSERT_EQ(program.ids(), order);

            // Shares the resolver, so both programs see the same released answers. Requests made
            // by this one join the waiting set too.
            LineProgram fresh({}, &resolver);
            LineProgram::Batch batch;
            for (const auto& id : order) batch.set.emplace_back(id, sources[id]);
            fresh.apply(batch);

            std::set<std::string> expectedChanged;
            for (const auto& id : order) {
                SCOPED_TRACE("line " + id + ": " + sources[id]);
                std::string now = describe(program.result(id));
                ASSERT_EQ(now, describe(fresh.result(id)));
                // A line counts as changed if it is new or its description differs from the one
                // before the edit.
                auto old = before.find(id);
                if (old == before.end() || old->second != now) expectedChanged.insert(id);
            }
            // Compared as sets, so neither the order of the reported ids nor a repeat matters.
            EXPECT_EQ(std::set<std::string>(changed.begin(), changed.end()), expectedChanged);
            const Graphables& mine = program.graphables();
            const Graphables& theirs = fresh.graphables();
            ASSERT_EQ(mine.size(), theirs.size());
            for (size_t k = 0; k < mine.size(); ++k) ASSERT_EQ(describe(mine[k]), describe(theirs[k]));
            // Lines that are kept off the graph must give the same reason in both programs.
            for (const auto& id : order) ASSERT_EQ(program.graphIssue(id), fresh.graphIssue(id)) << id;
        }
    }
}

} // namespace
} // namespace engine
