// The one shared source of symbolic answers: translates requests, sends each
// distinct one once, caches every record (failures too) for the life of the
// application, and tells subscribers when answers arrive.
#pragma once

#include "cas/core/algebra_runtime.h"
#include "cas/core/answer_record.h"
#include "cas/core/request_key.h"
#include "engine/program/symbolic_resolver.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace cas {

// Ends a subscription when destroyed or reset; safe to outlive the resolver.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : m_cancel(std::move(cancel)) {}
    Subscription(Subscription&& other) noexcept : m_cancel(std::exchange(other.m_cancel, nullptr)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            reset();
            m_cancel = std::exchange(other.m_cancel, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { reset(); }

    void reset() {
        if (m_cancel) std::exchange(m_cancel, nullptr)();
    }

private:
    std::function<void()> m_cancel;
};

class SymbolicResolver final : public engine::SymbolicResolver {
public:
    // The runtime (normally the AlgebraClient) must outlive the resolver.
    explicit SymbolicResolver(AlgebraRuntime& runtime);
    ~SymbolicResolver() override;
    SymbolicResolver(const SymbolicResolver&) = delete;
    SymbolicResolver& operator=(const SymbolicResolver&) = delete;

    // Nothing while the answer is outstanding (the request has been sent);
    // the cached answer on every later call. A tree that cannot be
    // translated gives a failure at once, which is neither cached nor sent.
    std::optional<engine::SymbolicAnswer> resolve(std::string_view op, const engine::NodeList& args,
                                                  const engine::EngineSettings& settings) override;
    // The same, with the whole record (steps, var and bounds included).
    std::optional<AnswerRecord> resolveRecord(std::string_view op, const engine::NodeList& args,
                                              const engine::EngineSettings& settings);
    std::optional<AnswerRecord> resolveKey(const RequestKey& key);

    // Listeners are called with no arguments, in subscription order, once per
    // answer that arrives later (not for answers returned on the spot).
    [[nodiscard]] Subscription onAnswer(std::function<void()> listener);

    bool busy() const;
    int inFlight() const;
    // Runs done at once when nothing is in flight, else when the count next
    // returns to 0.
    void whenIdle(std::function<void()> done);

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace cas
