// The expression tree: one immutable, freely shared representation of math
// walked by evaluation, graphing, symbolic translation and typesetting.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

struct Node;
using NodePtr = std::shared_ptr<const Node>;
using NodeList = std::vector<NodePtr>;

enum class BinaryOp { Add, Sub, Mul, Div, Pow };
enum class RelOp { Eq, Lt, Gt, Le, Ge, Ne };

struct NumNode {
    double value = 0;
    std::optional<int> base; // 2, 8 or 16 when written with 0b, 0o or 0x
};
struct IdentNode {
    std::string name;
};
struct UnaryNode { // negation; the only unary operator is "-"
    NodePtr arg;
};
struct BinaryNode {
    BinaryOp op;
    NodePtr left, right;
};
struct RelNode {
    RelOp op;
    NodePtr left, right;
};
struct CallNode {
    std::string name;
    NodeList args;
    int primes = 0;
};
struct ListNode {
    NodeList items;
};
struct TupleNode { // a point (x, y): always two items
    NodeList items;
};
struct AbsNode {
    NodePtr arg;
};
struct FactorialNode {
    NodePtr arg;
};

using NodeKind = std::variant<NumNode, IdentNode, UnaryNode, BinaryNode, RelNode, CallNode, ListNode,
                              TupleNode, AbsNode, FactorialNode>;

struct Node {
    NodeKind kind;
    int height = 1; // 1 for a leaf; bounded by the parser so recursive walks stay shallow

    // The stored lower-case word of the kind: "num", "ident", "unary", ...
    std::string_view typeName() const;

    template <class T> const T* as() const { return std::get_if<T>(&kind); }
    template <class T> bool is() const { return std::holds_alternative<T>(kind); }
};

// Factories: the only way nodes are made, so heights stay right.
NodePtr makeNum(double value, std::optional<int> base = std::nullopt);
NodePtr makeIdent(std::string name);
NodePtr makeUnary(NodePtr arg);
NodePtr makeBinary(BinaryOp op, NodePtr left, NodePtr right);
NodePtr makeRel(RelOp op, NodePtr left, NodePtr right);
NodePtr makeCall(std::string name, NodeList args, int primes = 0);
NodePtr makeList(NodeList items);
NodePtr makeTuple(NodePtr x, NodePtr y);
NodePtr makeAbs(NodePtr arg);
NodePtr makeFactorial(NodePtr arg);

// The operator texts used by the tokens, the JSON form and treeToText.
std::string_view binaryOpText(BinaryOp op); // "+", "-", "*", "/", "^"
std::string_view relOpText(RelOp op);       // "=", "<", ">", "<=", ">=", "!="
std::optional<BinaryOp> binaryOpFromText(std::string_view text);
std::optional<RelOp> relOpFromText(std::string_view text);
// The same relation with its sides swapped: a < b is b > a.
RelOp mirroredRelOp(RelOp op);

// Structural equality of two trees (numbers compared exactly).
bool sameTree(const NodePtr& a, const NodePtr& b);

} // namespace engine
