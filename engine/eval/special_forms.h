// The forms the evaluator handles itself rather than through a table:
// seq, iterate and cobweb.
#pragma once

#include "engine/eval/engine_settings.h"
#include "engine/eval/environment.h"
#include "engine/syntax/node.h"
#include "engine/values/value.h"

#include <functional>

namespace engine {

inline constexpr int kMaxSeqTerms = 10000;
inline constexpr int kMaxIterateSteps = 10000;

// Evaluates a tree in an environment; lets the forms recurse into the
// evaluator without knowing it.
using Evaluate = std::function<Value(const NodePtr&, const Environment&)>;

Value evaluateSeq(const NodeList& args, const Environment& env, const EngineSettings& s,
                  const Evaluate& eval);
Value evaluateIterate(const std::string& name, const NodeList& args, const Environment& env,
                      const EngineSettings& s, const Evaluate& eval);

// An environment that binds some names to values and otherwise defers to a
// parent; a bound name hides any function of that name.
class ScopeEnvironment final : public Environment {
public:
    explicit ScopeEnvironment(const Environment& parent) : m_parent(parent), m_root(parent.outermost()) {}
    void bind(std::string name, Value v);
    // Looking a function body's names up through its caller's scopes would
    // let a caller's parameter stand in for a definition, and cost every
    // lookup the depth of the calls.
    const Environment& outermost() const override { return m_root; }
    std::optional<Value> value(const std::string& name) const override;
    std::shared_ptr<const UserFunction> func(const std::string& name) const override;

private:
    const Environment& m_parent;
    const Environment& m_root;
    std::vector<std::pair<std::string, Value>> m_bindings;
};

} // namespace engine
