// The cache in front of the algebra service. Answers are written into the
// cache before anyone is told, so a listener that recomputes finds them.
#include "cas/core/symbolic_resolver.h"

#include "cas/core/sympy_source.h"
#include "engine/syntax/math_error.h"

#include <exception>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace cas {

RequestKey makeRequestKey(std::string_view op, const engine::NodeList& args,
                          const engine::EngineSettings& settings) {
    RequestKey key;
    key.op = std::string(op);
    key.sources.reserve(args.size());
    const std::set<std::string> products = plainSymbols(args);
    for (const engine::NodePtr& arg : args) key.sources.push_back(toSympySource(arg, settings, op, products));
    key.complex = settings.complex;
    return key;
}

struct SymbolicResolver::State {
    explicit State(AlgebraRuntime& r) : runtime(r) {}

    AlgebraRuntime& runtime;
    std::map<RequestKey, std::optional<AnswerRecord>> cache; // nullopt: sent, not answered yet
    std::vector<std::pair<std::uint64_t, std::function<void()>>> listeners;
    std::uint64_t nextListener = 1;
    int inFlight = 0;
    std::vector<std::function<void()>> idleWaiters;

    // A request dropped unsent leaves no trace: the key is forgotten, so
    // the next evaluation that needs it asks again. False when the key was
    // not awaiting an answer.
    bool forget(const RequestKey& key) {
        auto it = cache.find(key);
        if (it == cache.end() || it->second) return false;
        cache.erase(it);
        --inFlight;
        return true;
    }

    // Stores the record; false when it is not the one awaited (a second
    // answer for the same request).
    bool store(const RequestKey& key, AnswerRecord record) {
        auto it = cache.find(key);
        if (it == cache.end() || it->second) return false;
        it->second = std::move(record);
        --inFlight;
        return true;
    }

    void notifyListeners() {
        // A listener may subscribe or unsubscribe others while we walk.
        std::vector<std::uint64_t> ids;
        for (const auto& entry : listeners) ids.push_back(entry.first);
        for (std::uint64_t id : ids) {
            for (const auto& entry : listeners) {
                if (entry.first != id) continue;
                std::function<void()> call = entry.second;
                call();
                break;
            }
        }
    }

    void releaseIdleWaiters() {
        if (inFlight != 0) return;
        std::vector<std::function<void()>> waiters;
        waiters.swap(idleWaiters);
        for (auto& w : waiters) w();
    }
};

SymbolicResolver::SymbolicResolver(AlgebraRuntime& runtime) : m_state(std::make_shared<State>(runtime)) {}

SymbolicResolver::~SymbolicResolver() = default;

std::optional<engine::SymbolicAnswer> SymbolicResolver::resolve(std::string_view op,
                                                                const engine::NodeList& args,
                                                                const engine::EngineSettings& settings) {
    std::optional<AnswerRecord> record = resolveRecord(op, args, settings);
    if (!record) return std::nullopt;
    return toSymbolicAnswer(*record);
}

std::optional<AnswerRecord> SymbolicResolver::resolveRecord(std::string_view op, const engine::NodeList& args,
                                                            const engine::EngineSettings& settings) {
    RequestKey key;
    try {
        key = makeRequestKey(op, args, settings);
    } catch (const engine::MathError& e) {
        return failureAnswer(e.message);
    }
    return resolveKey(key);
}

std::optional<AnswerRecord> SymbolicResolver::resolveKey(const RequestKey& key) {
    State& s = *m_state;
    if (auto it = s.cache.find(key); it != s.cache.end()) return it->second;

    s.cache.emplace(key, std::nullopt);
    ++s.inFlight;
    // An answer given from inside run() is returned here instead of being
    // announced: the caller is in the middle of an evaluation and has it.
    auto inside = std::make_shared<bool>(true);
    std::weak_ptr<State> weak = m_state;
    AnswerCallback done = [weak, key, inside](AnswerRecord record) {
        std::shared_ptr<State> state = weak.lock();
        if (!state) return;
        if (record.superseded) {
            // Nobody is told: nothing new can be shown, and the newer request
            // that took its place will bring the next answer.
            if (state->forget(key)) state->releaseIdleWaiters();
            return;
        }
        if (!state->store(key, std::move(record))) return;
        if (!*inside) state->notifyListeners();
        state->releaseIdleWaiters();
    };
    try {
        s.runtime.run(key.op, key.sources, key.complex, done);
    } catch (const std::exception& e) {
        *inside = false;
        if (s.store(key, failureAnswer(e.what()))) s.releaseIdleWaiters();
        auto it = s.cache.find(key);
        return it == s.cache.end() ? std::nullopt : it->second;
    }
    *inside = false;
    auto it = s.cache.find(key);
    return it == s.cache.end() ? std::nullopt : it->second;
}

Subscription SymbolicResolver::onAnswer(std::function<void()> listener) {
    const std::uint64_t id = m_state->nextListener++;
    m_state->listeners.emplace_back(id, std::move(listener));
    std::weak_ptr<State> weak = m_state;
    return Subscription([weak, id] {
        if (std::shared_ptr<State> state = weak.lock()) {
            auto& list = state->listeners;
            for (auto it = list.begin(); it != list.end(); ++it) {
                if (it->first == id) {
                    list.erase(it);
                    break;
                }
            }
        }
    });
}

bool SymbolicResolver::busy() const { return m_state->inFlight > 0; }

int SymbolicResolver::inFlight() const { return m_state->inFlight; }

void SymbolicResolver::whenIdle(std::function<void()> done) {
    if (m_state->inFlight == 0) {
        done();
        return;
    }
    m_state->idleWaiters.push_back(std::move(done));
}

} // namespace cas
