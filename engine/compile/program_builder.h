// The back end shared by the real and complex compilers: three-address code
// over a flat register file, with constant folding, value numbering (each
// distinct computation once), dead-code removal and register reuse.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine::compile {

using Reg = std::uint32_t;
using Label = std::uint32_t;

template <class Op> struct Instruction {
    Op op{};
    std::uint8_t aux = 0; // comparison operator, power mode
    std::uint32_t dst = 0;
    std::uint32_t a = 0, b = 0, c = 0;
    std::uint32_t index = 0; // jump target, native slot
    double k = 0;            // immediate operand
};

// What the interpreter runs. Registers [0, arity) hold the arguments,
// [arity, arity + constants) the constants, the rest temporaries.
template <class Set> struct Program {
    using Scalar = typename Set::Scalar;
    std::vector<Instruction<typename Set::Op>> code;
    std::vector<Scalar> constants;
    typename Set::Extra extra{};
    std::uint32_t arity = 0;
    std::uint32_t registerCount = 0;
    std::uint32_t result = 0;
};

// A hash map whose entries made inside a block are forgotten when the block
// closes: what was computed in one branch is not available in another.
template <class Key, class Hash> class ScopedMemo {
public:
    const Reg* find(const Key& key) const {
        auto it = m_map.find(key);
        return it == m_map.end() ? nullptr : &it->second;
    }
    void insert(const Key& key, Reg reg) {
        if (m_map.emplace(key, reg).second) m_log.push_back(key);
    }
    void push() { m_marks.push_back(m_log.size()); }
    void pop() {
        std::size_t mark = m_marks.back();
        m_marks.pop_back();
        while (m_log.size() > mark) {
            m_map.erase(m_log.back());
            m_log.pop_back();
        }
    }

private:
    std::unordered_map<Key, Reg, Hash> m_map;
    std::vector<Key> m_log;
    std::vector<std::size_t> m_marks;
};

inline std::uint64_t mixHash(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h;
}

inline std::uint64_t doubleBits(double x) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

// Set supplies: Scalar, Op, Extra; operandCount(op) (registers read from a,
// b, c in that order); isPure(op) (may be folded and numbered: not a jump
// or a move); isJump(op); isCommutative(op); constantKey(scalar) -> a pair of
// 64-bit words; run(code, count, registers, extra).
template <class Set> class ProgramBuilder {
public:
    using Scalar = typename Set::Scalar;
    using Op = typename Set::Op;
    using Instr = Instruction<Op>;

    explicit ProgramBuilder(std::uint32_t arity) : m_arity(arity) {
        for (std::uint32_t i = 0; i < arity; ++i) m_regs.push_back({RegKind::Variable, Scalar{}});
    }

    typename Set::Extra& extra() { return m_extra; }
    std::size_t size() const { return m_code.size(); }

    Reg variable(std::uint32_t i) const { return i; }

    Reg constant(Scalar v) {
        auto key = Set::constantKey(v);
        if (auto it = m_constants.find(key); it != m_constants.end()) return it->second;
        Reg r = newReg(RegKind::Constant, v);
        m_constants.emplace(key, r);
        return r;
    }

    const Scalar* constantValue(Reg r) const {
        return m_regs[r].kind == RegKind::Constant ? &m_regs[r].value : nullptr;
    }

    // A pure computation: folded when every operand is a constant, shared
    // when the same computation was made before in a reachable block.
    Reg emit(Op op, Reg a = 0, Reg b = 0, Reg c = 0, double k = 0, std::uint8_t aux = 0,
             std::uint32_t index = 0) {
        int n = Set::operandCount(op);
        std::array<Reg, 3> ops{n > 0 ? a : 0, n > 1 ? b : 0, n > 2 ? c : 0};
        if (Set::isCommutative(op) && ops[0] > ops[1]) std::swap(ops[0], ops[1]);
        bool allConstant = true;
        for (int j = 0; j < n; ++j)
            allConstant = allConstant && m_regs[ops[static_cast<std::size_t>(j)]].kind == RegKind::Constant;
        Instr in;
        in.op = op;
        in.aux = aux;
        in.a = ops[0];
        in.b = ops[1];
        in.c = ops[2];
        in.index = index;
        in.k = k;
        if (allConstant) {
            std::array<Scalar, 4> scratch{};
            Instr one = in;
            for (int j = 0; j < n; ++j)
                scratch[static_cast<std::size_t>(j)] = m_regs[ops[static_cast<std::size_t>(j)]].value;
            one.a = 0;
            one.b = 1;
            one.c = 2;
            one.dst = 3;
            Set::run(&one, 1, scratch.data(), m_extra);
            return constant(scratch[3]);
        }
        InstrKey key{static_cast<std::uint8_t>(op), aux, in.a, in.b, in.c, in.index, doubleBits(k)};
        if (const Reg* known = m_numbered.find(key)) return *known;
        in.dst = newReg(RegKind::Temporary, Scalar{});
        m_code.push_back(in);
        m_numbered.insert(key, in.dst);
        return in.dst;
    }

    // A register written on several branches, read after they join.
    Reg newMerge() { return newReg(RegKind::Temporary, Scalar{}); }

    void move(Reg dst, Reg src, Op moveOp) {
        Instr in;
        in.op = moveOp;
        in.dst = dst;
        in.a = src;
        m_code.push_back(in);
    }

    void moveImmediate(Reg dst, double k, Op moveOp) {
        Instr in;
        in.op = moveOp;
        in.dst = dst;
        in.k = k;
        m_code.push_back(in);
    }

    Label newLabel() {
        m_labels.push_back(kUnbound);
        return static_cast<Label>(m_labels.size() - 1);
    }
    void bind(Label label) { m_labels[label] = m_code.size(); }

    void jump(Op op, Label target, Reg a = 0, Reg b = 0, double k = 0, std::uint8_t aux = 0) {
        Instr in;
        in.op = op;
        in.a = a;
        in.b = b;
        in.k = k;
        in.aux = aux;
        in.index = target;
        m_code.push_back(in);
    }

    void pushBlock() { m_numbered.push(); }
    void popBlock() { m_numbered.pop(); }

    Program<Set> finish(Reg result) {
        std::vector<Instr> code = liveCode(result);
        Program<Set> program;
        program.arity = m_arity;

        // Constants still read get the registers after the arguments.
        std::vector<Reg> physical(m_regs.size(), kUnmapped);
        for (std::uint32_t i = 0; i < m_arity; ++i) physical[i] = i;
        auto mapConstant = [&](Reg r) {
            if (m_regs[r].kind != RegKind::Constant || physical[r] != kUnmapped) return;
            physical[r] = m_arity + static_cast<Reg>(program.constants.size());
            program.constants.push_back(m_regs[r].value);
        };
        for (const Instr& in : code)
            for (int j = 0; j < Set::operandCount(in.op); ++j) mapConstant(operand(in, j));
        mapConstant(result);

        // Temporaries: linear scan over live ranges. Jumps only go forward,
        // so a value is live exactly from its first write to its last read.
        constexpr std::size_t kForever = static_cast<std::size_t>(-1);
        std::vector<std::size_t> lastRead(m_regs.size(), 0);
        for (std::size_t pos = 0; pos < code.size(); ++pos)
            for (int j = 0; j < Set::operandCount(code[pos].op); ++j) lastRead[operand(code[pos], j)] = pos;
        lastRead[result] = kForever;
        Reg next = m_arity + static_cast<Reg>(program.constants.size());
        std::vector<Reg> free;
        std::vector<bool> released(m_regs.size(), false);
        for (std::size_t pos = 0; pos < code.size(); ++pos) {
            Instr& in = code[pos];
            int n = Set::operandCount(in.op);
            std::array<Reg, 3> virtualOps{in.a, in.b, in.c};
            for (int j = 0; j < n; ++j) setOperand(in, j, physical[virtualOps[static_cast<std::size_t>(j)]]);
            if (!Set::isJump(in.op)) {
                Reg v = in.dst;
                if (physical[v] == kUnmapped) {
                    if (free.empty()) {
                        physical[v] = next++;
                    } else {
                        physical[v] = free.back();
                        free.pop_back();
                    }
                }
                in.dst = physical[v];
            }
            // An operand read for the last time frees its register, after
            // the result is placed: a result never shares an operand's
            // register, so the block interpreter's loops can be vectorised.
            for (int j = 0; j < n; ++j) {
                Reg v = virtualOps[static_cast<std::size_t>(j)];
                if (m_regs[v].kind == RegKind::Temporary && lastRead[v] == pos && !released[v]) {
                    released[v] = true;
                    free.push_back(physical[v]);
                }
            }
        }
        program.result = physical[result];
        program.registerCount = next;
        program.code = std::move(code);
        program.extra = std::move(m_extra);
        return program;
    }

private:
    enum class RegKind : std::uint8_t { Variable, Constant, Temporary };
    struct RegInfo {
        RegKind kind;
        Scalar value;
    };
    struct InstrKey {
        std::uint8_t op, aux;
        std::uint32_t a, b, c, index;
        std::uint64_t k;
        bool operator==(const InstrKey&) const = default;
    };
    struct InstrKeyHash {
        std::size_t operator()(const InstrKey& key) const {
            std::uint64_t h = key.op;
            h = mixHash(h, key.aux);
            h = mixHash(h, (std::uint64_t{key.a} << 32) | key.b);
            h = mixHash(h, (std::uint64_t{key.c} << 32) | key.index);
            h = mixHash(h, key.k);
            return static_cast<std::size_t>(h);
        }
    };
    struct PairHash {
        std::size_t operator()(const std::pair<std::uint64_t, std::uint64_t>& p) const {
            return static_cast<std::size_t>(mixHash(p.first, p.second));
        }
    };

    static constexpr std::size_t kUnbound = static_cast<std::size_t>(-1);
    static constexpr Reg kUnmapped = static_cast<Reg>(-1);

    std::uint32_t m_arity;
    std::vector<RegInfo> m_regs;
    std::vector<Instr> m_code;
    std::vector<std::size_t> m_labels;
    std::unordered_map<std::pair<std::uint64_t, std::uint64_t>, Reg, PairHash> m_constants;
    ScopedMemo<InstrKey, InstrKeyHash> m_numbered;
    typename Set::Extra m_extra{};

    Reg newReg(RegKind kind, Scalar value) {
        m_regs.push_back({kind, value});
        return static_cast<Reg>(m_regs.size() - 1);
    }

    static Reg operand(const Instr& in, int j) { return j == 0 ? in.a : j == 1 ? in.b : in.c; }
    static void setOperand(Instr& in, int j, Reg r) { (j == 0 ? in.a : j == 1 ? in.b : in.c) = r; }

    // Drops computations nobody reads (an unused argument of a user
    // function, say) and turns labels into instruction positions.
    std::vector<Instr> liveCode(Reg result) {
        std::vector<bool> needed(m_regs.size(), false);
        std::vector<bool> keep(m_code.size(), false);
        needed[result] = true;
        for (std::size_t pos = m_code.size(); pos-- > 0;) {
            const Instr& in = m_code[pos];
            if (!Set::isJump(in.op) && !needed[in.dst]) continue;
            keep[pos] = true;
            for (int j = 0; j < Set::operandCount(in.op); ++j) needed[operand(in, j)] = true;
        }
        std::vector<std::size_t> newPosition(m_code.size() + 1, 0);
        std::vector<Instr> out;
        for (std::size_t pos = 0; pos < m_code.size(); ++pos) {
            newPosition[pos] = out.size();
            if (keep[pos]) out.push_back(m_code[pos]);
        }
        newPosition[m_code.size()] = out.size();
        for (Instr& in : out)
            if (Set::isJump(in.op)) in.index = static_cast<std::uint32_t>(newPosition[m_labels[in.index]]);
        return out;
    }
};

} // namespace engine::compile
