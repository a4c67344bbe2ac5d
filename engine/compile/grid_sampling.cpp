// Grid sampling splits a straight-line program by what each value depends on.
// Registers are reused by the compiler, so values are first renamed (one per
// instruction) and then given slots in the file of the part that makes them.
#include "engine/compile/grid_sampling.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace engine::compile {

namespace {

using Instr = Instruction<RealOp>;

constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint32_t kAllLow = std::numeric_limits<std::uint32_t>::max();
constexpr std::size_t kLanes = kRealLanes;

// What a value depends on, as bits.
enum Dep : std::uint8_t { kConstant = 0, kOnX = 1, kOnY = 2, kOnBoth = 3 };

struct SlotValue {
    std::uint32_t slot;
    double value;
};

// The registers of one part: inputs keep theirs for the whole grid, results
// take a free one (linear scan; a result never shares an operand's slot).
class Slots {
public:
    std::uint32_t fixed() { return m_next++; }
    std::uint32_t take() {
        if (m_free.empty()) return m_next++;
        std::uint32_t slot = m_free.back();
        m_free.pop_back();
        return slot;
    }
    void release(std::uint32_t slot) { m_free.push_back(slot); }
    std::uint32_t count() const { return m_next; }

private:
    std::uint32_t m_next = 0;
    std::vector<std::uint32_t> m_free;
};

struct GridPlan {
    // x-only work, run once per column block; slot 0 holds x. Kept for the
    // whole grid, one file per column block.
    std::vector<Instr> columnCode;
    std::vector<SlotValue> columnConstants;
    std::uint32_t columnSlots = 0;
    // y-only work, run once per row on scalars; slot 0 holds y.
    std::vector<Instr> rowCode;
    std::vector<SlotValue> rowConstants;
    std::uint32_t rowSlots = 0;
    // Per cell. Registers below columnSlots are the column block's; register
    // columnSlots + s is slot s of the cell file, which holds the row values
    // the cells read (spread over the lanes once per row), the constants and
    // the cells' own temporaries.
    std::vector<Instr> cellCode;
    std::vector<SlotValue> cellConstants;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> spread; // row slot -> cell slot
    std::uint32_t cellSlots = 0;
    Dep resultDep = kConstant;
    std::uint32_t resultSlot = 0; // in the file of the part that makes it
    double resultValue = 0;
};

std::uint32_t operandOf(const Instr& in, int j) { return j == 0 ? in.a : j == 1 ? in.b : in.c; }

// The code of one part, with slots for registers; operands an instruction
// does not read point at slot 0, which every file has.
Instr placed(const Instr& in, const std::array<std::uint32_t, 3>& operands, std::uint32_t dst) {
    Instr out = in;
    out.a = operands[0];
    out.b = operands[1];
    out.c = operands[2];
    out.dst = dst;
    return out;
}

std::optional<GridPlan> planGrid(const RealProgram& program) {
    if (program.arity != 2) return std::nullopt;
    const auto& code = program.code;
    const auto inputs = static_cast<std::uint32_t>(2 + program.constants.size());
    const std::size_t values = inputs + code.size();

    // Renaming: value v < inputs is register v; instruction i makes value
    // inputs + i. Constant-only work is done here, once.
    std::vector<Dep> dep(values, kConstant);
    dep[0] = kOnX;
    dep[1] = kOnY;
    std::vector<double> constant(values, 0.0);
    std::copy(program.constants.begin(), program.constants.end(), constant.begin() + 2);
    std::vector<std::array<std::uint32_t, 3>> reads(code.size(), {0, 0, 0});
    std::vector<std::uint32_t> current(std::max<std::size_t>(program.registerCount, inputs), kNone);
    for (std::uint32_t r = 0; r < inputs; ++r) current[r] = r;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const Instr& in = code[i];
        if (RealSet::isJump(in.op)) return std::nullopt;
        const int n = RealSet::operandCount(in.op);
        unsigned bits = kConstant;
        std::array<double, 4> scratch{};
        for (int j = 0; j < n; ++j) {
            const std::uint32_t reg = operandOf(in, j);
            if (reg >= current.size() || current[reg] == kNone) return std::nullopt;
            const std::uint32_t v = current[reg];
            reads[i][static_cast<std::size_t>(j)] = v;
            bits |= dep[v];
            scratch[static_cast<std::size_t>(j)] = constant[v];
        }
        if (in.dst >= current.size()) return std::nullopt;
        const auto v = static_cast<std::uint32_t>(inputs + i);
        dep[v] = static_cast<Dep>(bits);
        current[in.dst] = v;
        if (dep[v] == kConstant) {
            Instr one = in;
            one.a = 0;
            one.b = 1;
            one.c = 2;
            one.dst = 3;
            RealSet::run(&one, 1, scratch.data(), program.extra);
            constant[v] = scratch[3];
        }
    }
    if (program.result >= current.size() || current[program.result] == kNone) return std::nullopt;
    const std::uint32_t result = current[program.result];

    // Values another part reads (or the result) keep their slot to the end.
    std::vector<std::size_t> lastRead(values, 0);
    std::vector<bool> kept(values, false);
    kept[result] = true;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const int n = RealSet::operandCount(code[i].op);
        for (int j = 0; j < n; ++j) {
            const std::uint32_t v = reads[i][static_cast<std::size_t>(j)];
            lastRead[v] = i;
            if (dep[inputs + i] == kOnBoth && dep[v] != kOnBoth) kept[v] = true;
        }
    }

    GridPlan plan;
    std::vector<bool> released(values, false);
    // Frees the slots of this part's values read for the last time by
    // instruction i, after its result has been placed.
    auto releaseAfter = [&](std::size_t i, Dep part, Slots& slots, const std::vector<std::uint32_t>& slotOf) {
        const int n = RealSet::operandCount(code[i].op);
        for (int j = 0; j < n; ++j) {
            const std::uint32_t v = reads[i][static_cast<std::size_t>(j)];
            if (v < inputs || dep[v] != part || kept[v] || released[v] || lastRead[v] != i) continue;
            released[v] = true;
            slots.release(slotOf[v]);
        }
    };

    // One part whose operands are its own values, its argument (value
    // `argument`, slot 0) or constants.
    auto planPart = [&](Dep part, std::uint32_t argument, std::vector<Instr>& out,
                        std::vector<SlotValue>& constants, std::vector<std::uint32_t>& slotOf) {
        Slots slots;
        slotOf[argument] = slots.fixed();
        for (std::size_t i = 0; i < code.size(); ++i) {
            if (dep[inputs + i] != part) continue;
            const int n = RealSet::operandCount(code[i].op);
            std::array<std::uint32_t, 3> operands{0, 0, 0};
            for (int j = 0; j < n; ++j) {
                const std::uint32_t v = reads[i][static_cast<std::size_t>(j)];
                if (slotOf[v] == kNone) {
                    slotOf[v] = slots.fixed();
                    constants.push_back({slotOf[v], constant[v]});
                }
                operands[static_cast<std::size_t>(j)] = slotOf[v];
            }
            const std::uint32_t dst = slots.take();
            slotOf[inputs + i] = dst;
            out.push_back(placed(code[i], operands, dst));
            releaseAfter(i, part, slots, slotOf);
        }
        return slots.count();
    };
    std::vector<std::uint32_t> columnSlot(values, kNone), rowSlot(values, kNone), cellSlot(values, kNone);
    plan.columnSlots = planPart(kOnX, 0, plan.columnCode, plan.columnConstants, columnSlot);
    plan.rowSlots = planPart(kOnY, 1, plan.rowCode, plan.rowConstants, rowSlot);

    Slots cell;
    const std::uint32_t base = plan.columnSlots;
    auto cellOperand = [&](std::uint32_t v) -> std::uint32_t {
        if (dep[v] == kOnX) return columnSlot[v];
        if (cellSlot[v] == kNone) {
            cellSlot[v] = cell.fixed();
            if (dep[v] == kOnY) plan.spread.emplace_back(rowSlot[v], cellSlot[v]);
            else plan.cellConstants.push_back({cellSlot[v], constant[v]});
        }
        return base + cellSlot[v];
    };
    for (std::size_t i = 0; i < code.size(); ++i) {
        if (dep[inputs + i] != kOnBoth) continue;
        const int n = RealSet::operandCount(code[i].op);
        std::array<std::uint32_t, 3> operands{0, 0, 0};
        for (int j = 0; j < n; ++j)
            operands[static_cast<std::size_t>(j)] = cellOperand(reads[i][static_cast<std::size_t>(j)]);
        const std::uint32_t dst = cell.take();
        cellSlot[inputs + i] = dst;
        plan.cellCode.push_back(placed(code[i], operands, base + dst));
        releaseAfter(i, kOnBoth, cell, cellSlot);
    }
    plan.cellSlots = cell.count();

    plan.resultDep = dep[result];
    switch (plan.resultDep) {
    case kConstant: plan.resultValue = constant[result]; break;
    case kOnX: plan.resultSlot = columnSlot[result]; break;
    case kOnY: plan.resultSlot = rowSlot[result]; break;
    case kOnBoth: plan.resultSlot = cellSlot[result]; break;
    }
    return plan;
}

void broadcast(double* lanes, double value) { std::fill_n(lanes, kLanes, value); }

// Row by row, as sampleRealProgram runs each row, with one register file
// for the whole grid.
void sampleRows(const RealProgram& program, std::span<const double> xs, std::span<const double> ys,
                std::span<double> out) {
    const std::size_t cols = xs.size();
    std::vector<double> r(std::size_t{program.registerCount} * kLanes);
    for (std::size_t j = 0; j < program.constants.size(); ++j)
        broadcast(r.data() + (program.arity + j) * kLanes, program.constants[j]);
    for (std::size_t row = 0; row < ys.size(); ++row) {
        broadcast(r.data() + kLanes, ys[row]);
        for (std::size_t start = 0; start < cols; start += kLanes) {
            const std::size_t n = std::min(kLanes, cols - start);
            std::copy_n(xs.begin() + static_cast<std::ptrdiff_t>(start), n, r.begin());
            std::fill(r.begin() + static_cast<std::ptrdiff_t>(n), r.begin() + kLanes, 0.0);
            runRealLanes(program.code.data(), program.code.size(), r.data(), kAllLow, r.data(),
                         program.extra);
            std::copy_n(r.data() + std::size_t{program.result} * kLanes, n, out.data() + row * cols + start);
        }
    }
}

} // namespace

void sampleRealGrid(const RealProgram& program, std::span<const double> xs, std::span<const double> ys,
                    std::span<double> out) {
    const std::size_t cols = xs.size(), rows = ys.size();
    if (cols == 0 || rows == 0) return;
    const std::optional<GridPlan> found = planGrid(program);
    if (!found) {
        sampleRows(program, xs, ys, out);
        return;
    }
    const GridPlan& plan = *found;
    const std::size_t blocks = (cols + kLanes - 1) / kLanes;
    const std::size_t columnFile = std::size_t{plan.columnSlots} * kLanes;
    // One allocation for the call: every column block's file, the cell file,
    // then the row's scalars.
    std::vector<double> memory(blocks * columnFile + std::size_t{plan.cellSlots} * kLanes + plan.rowSlots);
    double* columns = memory.data();
    double* cell = columns + blocks * columnFile;
    double* row = cell + std::size_t{plan.cellSlots} * kLanes;

    for (std::size_t b = 0; b < blocks; ++b) {
        double* file = columns + b * columnFile;
        const std::size_t start = b * kLanes, n = std::min(kLanes, cols - start);
        std::copy_n(xs.data() + start, n, file);
        std::fill(file + n, file + kLanes, 0.0);
        for (const SlotValue& k : plan.columnConstants)
            broadcast(file + std::size_t{k.slot} * kLanes, k.value);
        runRealLanes(plan.columnCode.data(), plan.columnCode.size(), file, kAllLow, file, program.extra);
    }
    for (const SlotValue& k : plan.cellConstants) broadcast(cell + std::size_t{k.slot} * kLanes, k.value);
    for (const SlotValue& k : plan.rowConstants) row[k.slot] = k.value;

    for (std::size_t j = 0; j < rows; ++j) {
        double* line = out.data() + j * cols;
        row[0] = ys[j];
        RealSet::run(plan.rowCode.data(), plan.rowCode.size(), row, program.extra);
        switch (plan.resultDep) {
        case kConstant: std::fill_n(line, cols, plan.resultValue); continue;
        case kOnY: std::fill_n(line, cols, row[plan.resultSlot]); continue;
        case kOnX:
            for (std::size_t b = 0; b < blocks; ++b) {
                const std::size_t start = b * kLanes, n = std::min(kLanes, cols - start);
                std::copy_n(columns + b * columnFile + std::size_t{plan.resultSlot} * kLanes, n,
                            line + start);
            }
            continue;
        case kOnBoth: break;
        }
        for (const auto& [from, to] : plan.spread) broadcast(cell + std::size_t{to} * kLanes, row[from]);
        const double* result = cell + std::size_t{plan.resultSlot} * kLanes;
        for (std::size_t b = 0; b < blocks; ++b) {
            const std::size_t start = b * kLanes, n = std::min(kLanes, cols - start);
            runRealLanes(plan.cellCode.data(), plan.cellCode.size(), columns + b * columnFile,
                         plan.columnSlots, cell, program.extra);
            std::copy_n(result, n, line + start);
        }
    }
}

} // namespace engine::compile
