// The lookups through which an evaluation sees the person's definitions.
#pragma once

#include "engine/syntax/node.h"
#include "engine/values/value.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct UserFunction {
    std::vector<std::string> params;
    NodePtr body;
};

// Either lookup may throw MathError (the defining line failed) or
// PendingError (its value waits on the algebra service).
class Environment {
public:
    virtual ~Environment() = default;
    virtual std::optional<Value> value(const std::string& name) const = 0;
    virtual std::shared_ptr<const UserFunction> func(const std::string& name) const = 0;
    // The environment outside every local scope (seq's variable, a function's
    // parameters): what a user function's body is evaluated in, beside its
    // own parameters.
    virtual const Environment& outermost() const { return *this; }
};

// For callers without user definitions.
class EmptyEnvironment final : public Environment {
public:
    std::optional<Value> value(const std::string&) const override { return std::nullopt; }
    std::shared_ptr<const UserFunction> func(const std::string&) const override { return nullptr; }
};

} // namespace engine
