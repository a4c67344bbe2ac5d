// Reading a name: a bound value or constant, or a product of known letters
// (ab is a·b when a and b are known), with the "Did you mean" hint.
#pragma once

#include "engine/eval/engine_settings.h"
#include "engine/eval/environment.h"
#include "engine/syntax/node.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// The names a name stands for: itself when known, else its letters when the
// name has several characters, all letters, each known. Nothing otherwise.
std::optional<std::vector<std::string>> splitName(const std::string& name,
                                                  const std::function<bool(const std::string&)>& known);

// The value of a constant name (pi, tau, e, i, inf), if it is one.
std::optional<Value> constantValue(const std::string& name);

// Evaluates a name node: whole name, then the splitting rule; otherwise the
// "is a function" or "is not defined" message (with the hint).
Value lookupName(const std::string& name, const Environment& env, const EngineSettings& settings);

// "name is not defined." plus " Did you mean f(rest)?" when a scalar
// function is a proper prefix of the name.
std::string notDefinedMessage(const std::string& name);

// A power of a value call, a(3)^2 with a value a, means a·(3^2): the
// rewritten tree when n is such a power and the call's name denotes a value,
// else null. Shared by evaluation, inlining and compilation.
NodePtr powerOfValueCall(const BinaryNode& n, const std::function<bool(const std::string&)>& denotesValue);

// Splits a UTF-8 name into its characters (code points).
std::vector<std::string> nameCharacters(const std::string& name);

} // namespace engine
