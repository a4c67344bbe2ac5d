// Compile-time bookkeeping shared by the real and complex compilers: the
// parameters of an inlined user function, memo keys that keep inlining
// linear, and caches of the context's answers.
#pragma once

#include "engine/compile/program_builder.h"
#include "engine/syntax/node.h"
#include "engine/syntax/utf8.h"

#include <cstddef>
#include <functional>
#include <numbers>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine::compile {

// Deeper than this, user functions calling each other are refused.
inline constexpr int kMaxInlineDepth = 64;
// Compile steps before a formula is refused as too large (a guard against
// definitions whose inlined size grows exponentially). Each step is about one
// instruction run per sample, and a curve takes thousands of samples, so the
// bound keeps one line's drawing to a fraction of a second.
inline constexpr std::size_t kMaxCompileSteps = 20'000;

inline constexpr double kEuler = std::numbers::e;

// The parameters of one inlined call, bound to the registers of its
// arguments. Names not found here are the formula's own (a parameter hides
// a variable or a value of the same name).
struct Scope {
    std::uint32_t id = 0;
    std::vector<std::pair<std::string, Reg>> params;

    const Reg* find(const std::string& name) const {
        for (const auto& [param, reg] : params)
            if (param == name) return &reg;
        return nullptr;
    }
};

// A tree node compiled in one scope. Trees may share subtrees, and the same
// subtree in the same scope is compiled once.
struct NodeKey {
    const Node* node;
    std::uint32_t scope;
    bool operator==(const NodeKey&) const = default;
};
struct NodeKeyHash {
    std::size_t operator()(const NodeKey& k) const {
        return static_cast<std::size_t>(mixHash(reinterpret_cast<std::uintptr_t>(k.node), k.scope));
    }
};

// A user function applied to given argument registers: f(x) + f(x) inlines
// f once, so chains of functions that each call the previous twice stay
// linear.
struct CallKey {
    std::string name;
    int depth;
    std::vector<Reg> args;
    bool operator==(const CallKey&) const = default;
};
struct CallKeyHash {
    std::size_t operator()(const CallKey& k) const {
        std::uint64_t h = std::hash<std::string>{}(k.name);
        h = mixHash(h, static_cast<std::uint64_t>(k.depth));
        for (Reg r : k.args) h = mixHash(h, r);
        return static_cast<std::size_t>(h);
    }
};

struct CompileMemos {
    ScopedMemo<NodeKey, NodeKeyHash> nodes;
    ScopedMemo<CallKey, CallKeyHash> calls;
    void push() {
        nodes.push();
        calls.push();
    }
    void pop() {
        nodes.pop();
        calls.pop();
    }
};

// Each name is asked of the context once per compile.
template <class T> class NameCache {
public:
    template <class Load> T get(const std::string& name, Load&& load) {
        if (auto it = m_map.find(name); it != m_map.end()) return it->second;
        T value = load();
        m_map.emplace(name, value);
        return value;
    }

private:
    std::unordered_map<std::string, T> m_map;
};

// The letters of a name for the splitting rule (ab is a·b); empty when some
// character is not a letter.
inline std::vector<std::string> nameLetters(const std::string& name) {
    std::vector<std::string> out;
    for (const CodePoint& cp : decodeUtf8(name)) {
        if (!isUnicodeLetter(cp.value)) return {};
        out.push_back(
            name.substr(static_cast<std::size_t>(cp.byteOffset), static_cast<std::size_t>(cp.byteLength)));
    }
    return out;
}

} // namespace engine::compile
