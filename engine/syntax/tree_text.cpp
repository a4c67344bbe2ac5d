// Canonical calculator text of a tree. Each node prints with a binding level;
// a child is wrapped in parentheses when its level is below what the parent
// asks for, so the text reads back as the same (or an equivalent) tree.
#include "engine/syntax/tree_text.h"

#include "engine/syntax/parenless_functions.h"
#include "engine/syntax/utf8.h"
#include "engine/values/number_format.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <vector>

namespace engine {

namespace {

constexpr double kComparison = 0;
constexpr double kSum = 1;
constexpr double kProduct = 2;
constexpr double kRightOfProduct = 2.5;
constexpr double kNegation = 3;
constexpr double kPower = 4;
constexpr double kAtom = 6;

struct Printed {
    std::string text;
    double level;
};

template <class> inline constexpr bool kAlwaysFalse = false;

Printed print(const NodePtr& node);

std::string wrapBelow(const NodePtr& node, double level) {
    Printed p = print(node);
    return p.level < level ? "(" + p.text + ")" : p.text;
}

// A parenless function passed by name (iterate(sin, 0.5, 10)) reads back
// bare only where "," or ")" follows it; anywhere else it is bracketed.
const IdentNode* bareFunctionName(const NodePtr& node) {
    const auto* ident = node->as<IdentNode>();
    return ident && isParenlessFunction(ident->name) ? ident : nullptr;
}

// Items of a call or tuple, each followed by "," or ")".
std::string joined(const NodeList& nodes) {
    std::string out;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (i > 0) out += ", ";
        const IdentNode* bare = bareFunctionName(nodes[i]);
        out += bare ? bare->name : print(nodes[i]).text;
    }
    return out;
}

Printed printNum(const NumNode& n) {
    if (std::isinf(n.value)) return {n.value < 0 ? "-inf" : "inf", n.value < 0 ? kNegation : kAtom};
    double level = n.value < 0 ? kNegation : kAtom;
    if (n.base && std::isfinite(n.value) && n.value == std::trunc(n.value)) {
        const char* prefix = *n.base == 2 ? "0b" : *n.base == 8 ? "0o" : "0x";
        return {(n.value < 0 ? "-" : "") + std::string(prefix) + digitsInBase(std::fabs(n.value), *n.base), level};
    }
    return {formatReal(n.value), level};
}

bool isKeyword(std::string_view name) {
    return name == "let" || name == "const" || name == "if" || name == "else" || name == "otherwise" ||
           name == "and" || name == "or";
}

// Whether "2" and the right operand may be written side by side (2x, 2(x + 1))
// without the reader taking them for something else.
bool numberMayTouch(std::string_view right) {
    if (right.empty()) return false;
    if (right[0] == '(') return true;
    if ((right[0] == 'e' || right[0] == 'E') && right.size() > 1 && right[1] >= '0' && right[1] <= '9')
        return false; // 2e2 would read as a number
    std::vector<CodePoint> cps = decodeUtf8(right);
    if (!isUnicodeLetter(cps.front().value)) return false;
    // A leading keyword would end the product instead of continuing it (2 if(...)).
    std::size_t end = 0;
    while (end < cps.size() && (isUnicodeLetter(cps[end].value) || isUnicodeNumber(cps[end].value) ||
                                cps[end].value == '_'))
        ++end;
    std::size_t bytes = end < cps.size() ? static_cast<std::size_t>(cps[end].byteOffset) : right.size();
    return !isKeyword(right.substr(0, bytes));
}

Printed printProduct(const BinaryNode& b) {
    std::string left = wrapBelow(b.left, kProduct);
    std::string right = wrapBelow(b.right, kRightOfProduct);
    bool touch = false;
    if (const auto* n = b.left->as<NumNode>(); n && !n->base && std::isfinite(n->value) && !(n->value < 0))
        touch = numberMayTouch(right);
    else if (!left.empty() && left.back() == ')' && !right.empty() && right.front() == '(')
        touch = true;
    return {left + (touch ? "" : "*") + right, kProduct};
}

Printed printBinary(const BinaryNode& b) {
    switch (b.op) {
    case BinaryOp::Add:
        if (const auto* u = b.right->as<UnaryNode>())
            return {wrapBelow(b.left, kSum) + " - " + wrapBelow(u->arg, kProduct), kSum};
        return {wrapBelow(b.left, kSum) + " + " + wrapBelow(b.right, kSum), kSum};
    case BinaryOp::Sub: return {wrapBelow(b.left, kSum) + " - " + wrapBelow(b.right, kSum), kSum};
    case BinaryOp::Mul: return printProduct(b);
    case BinaryOp::Div: return {wrapBelow(b.left, kProduct) + "/" + wrapBelow(b.right, kNegation), kProduct};
    case BinaryOp::Pow: return {wrapBelow(b.left, kAtom) + "^" + wrapBelow(b.right, kAtom), kPower};
    }
    return {"", kAtom};
}

Printed print(const NodePtr& node) {
    return std::visit(
        [](const auto& k) -> Printed {
            using T = std::decay_t<decltype(k)>;
            if constexpr (std::is_same_v<T, NumNode>) {
                return printNum(k);
            } else if constexpr (std::is_same_v<T, IdentNode>) {
                return {isParenlessFunction(k.name) ? "(" + k.name + ")" : k.name, kAtom};
            } else if constexpr (std::is_same_v<T, UnaryNode>) {
                return {"-" + wrapBelow(k.arg, kProduct), kNegation};
            } else if constexpr (std::is_same_v<T, BinaryNode>) {
                return printBinary(k);
            } else if constexpr (std::is_same_v<T, RelNode>) {
                return {print(k.left).text + " " + std::string(relOpText(k.op)) + " " + print(k.right).text,
                        kComparison};
            } else if constexpr (std::is_same_v<T, CallNode>) {
                return {k.name + std::string(static_cast<std::size_t>(std::max(k.primes, 0)), '\'') + "(" +
                            joined(k.args) + ")",
                        kAtom};
            } else if constexpr (std::is_same_v<T, ListNode>) {
                std::string items;
                for (std::size_t i = 0; i < k.items.size(); ++i) items += (i ? ", " : "") + print(k.items[i]).text;
                return {"[" + items + "]", kAtom};
            } else if constexpr (std::is_same_v<T, TupleNode>) {
                return {"(" + joined(k.items) + ")", kAtom};
            } else if constexpr (std::is_same_v<T, AbsNode>) {
                return {"|" + print(k.arg).text + "|", kAtom};
            } else if constexpr (std::is_same_v<T, FactorialNode>) {
                return {wrapBelow(k.arg, kAtom) + "!", kAtom};
            } else {
                static_assert(kAlwaysFalse<T>, "unhandled node kind");
            }
        },
        node->kind);
}

} // namespace

std::string treeToText(const NodePtr& node) { return print(node).text; }

} // namespace engine
