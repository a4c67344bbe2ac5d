// Canonical calculator text of a tree. Each node prints with a binding level;
// a child is wrapped in parentheses when its level is below what the parent
// asks for, so the text reads back as the same (or an equivalent) tree.
#include "engine/syntax/tree_text.h"

#include "engine/support/visit.h"
#include "engine/syntax/parenless_functions.h"
#include "engine/syntax/utf8.h"
#include "engine/values/number_format.h"

#include <algorithm>
#include <cmath>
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

// Binding level of a node's text, known without printing it.
double levelOf(const Node& node) {
    return visitKinds(
        node.kind, [](const NumNode& k) { return k.value < 0 ? kNegation : kAtom; },
        [](const UnaryNode&) { return kNegation; }, [](const RelNode&) { return kComparison; },
        [](const BinaryNode& k) {
            switch (k.op) {
            case BinaryOp::Add:
            case BinaryOp::Sub: return kSum;
            case BinaryOp::Mul:
            case BinaryOp::Div: return kProduct;
            case BinaryOp::Pow: return kPower;
            }
            return kAtom;
        },
        onKinds<IdentNode, CallNode, ListNode, TupleNode, AbsNode, FactorialNode>(
            [](const auto&) { return kAtom; }));
}

// Text is appended to one buffer so deep trees cost little stack per level.
void write(std::string& out, const NodePtr& node);

void writeWrapped(std::string& out, const NodePtr& node, double level) {
    bool wrap = levelOf(*node) < level;
    if (wrap) out += '(';
    write(out, node);
    if (wrap) out += ')';
}

void writeNum(std::string& out, const NumNode& n) {
    if (std::isinf(n.value)) {
        out += n.value < 0 ? "-inf" : "inf";
    } else if (n.base && n.value == std::trunc(n.value)) {
        if (n.value < 0) out += '-';
        out += *n.base == 2 ? "0b" : *n.base == 8 ? "0o" : "0x";
        out += digitsInBase(std::fabs(n.value), *n.base);
    } else {
        out += formatReal(n.value);
    }
}

// A parenless function passed by name (iterate(sin, 0.5, 10)) reads back
// bare only where "," or ")" follows it; anywhere else it is bracketed.
const IdentNode* bareFunctionName(const NodePtr& node) {
    const auto* ident = node->as<IdentNode>();
    return ident && isParenlessFunction(ident->name) ? ident : nullptr;
}

// Items of a call or tuple, each followed by "," or ")".
void writeArguments(std::string& out, const NodeList& nodes) {
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (i > 0) out += ", ";
        if (const IdentNode* bare = bareFunctionName(nodes[i])) out += bare->name;
        else write(out, nodes[i]);
    }
}

bool isKeyword(std::string_view name) {
    return name == "let" || name == "const" || name == "if" || name == "else" || name == "otherwise" ||
           name == "and" || name == "or";
}

// Whether a number and the right operand may be written side by side
// (2x, 2(x + 1)) without the reader taking them for something else.
bool numberMayTouch(std::string_view right) {
    if (right.empty()) return false;
    if (right[0] == '(') return true;
    if ((right[0] == 'e' || right[0] == 'E') && right.size() > 1 && right[1] >= '0' && right[1] <= '9')
        return false; // 2e2 would read as a number
    std::vector<CodePoint> cps = decodeUtf8(right);
    if (!isUnicodeLetter(cps.front().value)) return false;
    // A leading keyword would end the product instead of continuing it (2 if(...)).
    std::size_t end = 0;
    while (end < cps.size() &&
           (isUnicodeLetter(cps[end].value) || isUnicodeNumber(cps[end].value) || cps[end].value == '_'))
        ++end;
    std::size_t bytes = end < cps.size() ? static_cast<std::size_t>(cps[end].byteOffset) : right.size();
    return !isKeyword(right.substr(0, bytes));
}

void writeProduct(std::string& out, const BinaryNode& b) {
    std::size_t start = out.size();
    writeWrapped(out, b.left, kProduct);
    bool leftEndsInBracket = out.size() > start && out.back() == ')';
    std::string right;
    writeWrapped(right, b.right, kRightOfProduct);
    bool touch = false;
    if (const auto* n = b.left->as<NumNode>(); n && !n->base && std::isfinite(n->value) && !(n->value < 0))
        // 0 followed by b, o or x would read as a prefixed integer (0x1).
        touch =
            numberMayTouch(right) && !(out.compare(start, std::string::npos, "0") == 0 &&
                                       std::string_view("bBoOxX").find(right[0]) != std::string_view::npos);
    else touch = leftEndsInBracket && !right.empty() && right.front() == '(';
    if (!touch) out += '*';
    out += right;
}

void writeBinary(std::string& out, const BinaryNode& b) {
    switch (b.op) {
    case BinaryOp::Add:
        writeWrapped(out, b.left, kSum);
        if (const auto* u = b.right->as<UnaryNode>()) {
            out += " - ";
            writeWrapped(out, u->arg, kProduct);
        } else {
            out += " + ";
            writeWrapped(out, b.right, kSum);
        }
        return;
    case BinaryOp::Sub:
        writeWrapped(out, b.left, kSum);
        out += " - ";
        writeWrapped(out, b.right, kProduct);
        return;
    case BinaryOp::Mul: writeProduct(out, b); return;
    case BinaryOp::Div:
        writeWrapped(out, b.left, kProduct);
        out += '/';
        writeWrapped(out, b.right, kNegation);
        return;
    case BinaryOp::Pow:
        writeWrapped(out, b.left, kAtom);
        out += '^';
        writeWrapped(out, b.right, kAtom);
        return;
    }
}

void write(std::string& out, const NodePtr& node) {
    visitKinds(
        node->kind, [&out](const NumNode& k) { writeNum(out, k); },
        [&out](const IdentNode& k) {
            bool bracket = isParenlessFunction(k.name);
            if (bracket) out += '(';
            out += k.name;
            if (bracket) out += ')';
        },
        [&out](const UnaryNode& k) {
            out += '-';
            writeWrapped(out, k.arg, kProduct);
        },
        [&out](const BinaryNode& k) { writeBinary(out, k); },
        [&out](const RelNode& k) {
            write(out, k.left);
            out += ' ';
            out += relOpText(k.op);
            out += ' ';
            write(out, k.right);
        },
        [&out](const CallNode& k) {
            out += k.name;
            out.append(static_cast<std::size_t>(std::max(k.primes, 0)), '\'');
            out += '(';
            writeArguments(out, k.args);
            out += ')';
        },
        [&out](const ListNode& k) {
            out += '[';
            for (std::size_t i = 0; i < k.items.size(); ++i) {
                if (i > 0) out += ", ";
                write(out, k.items[i]);
            }
            out += ']';
        },
        [&out](const TupleNode& k) {
            out += '(';
            writeArguments(out, k.items);
            out += ')';
        },
        [&out](const AbsNode& k) {
            out += '|';
            write(out, k.arg);
            out += '|';
        },
        [&out](const FactorialNode& k) {
            writeWrapped(out, k.arg, kAtom);
            out += '!';
        });
}

} // namespace

std::string treeToText(const NodePtr& node) {
    std::string out;
    write(out, node);
    return out;
}

} // namespace engine
