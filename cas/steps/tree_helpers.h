// Small tree builders and questions shared by the exact helpers and the
// worked steps: every tree they make prints through treeToText.
#pragma once

#include "engine/syntax/node.h"

#include <optional>
#include <string>
#include <string_view>

namespace cas::steps {

inline engine::NodePtr name(std::string n) { return engine::makeIdent(std::move(n)); }
inline engine::NodePtr call(std::string fn, engine::NodePtr arg) {
    return engine::makeCall(std::move(fn), engine::NodeList{std::move(arg)});
}
inline engine::NodePtr neg(engine::NodePtr a) { return engine::makeUnary(std::move(a)); }
inline engine::NodePtr add(engine::NodePtr a, engine::NodePtr b) {
    return engine::makeBinary(engine::BinaryOp::Add, std::move(a), std::move(b));
}
inline engine::NodePtr sub(engine::NodePtr a, engine::NodePtr b) {
    return engine::makeBinary(engine::BinaryOp::Sub, std::move(a), std::move(b));
}
inline engine::NodePtr mul(engine::NodePtr a, engine::NodePtr b) {
    return engine::makeBinary(engine::BinaryOp::Mul, std::move(a), std::move(b));
}
inline engine::NodePtr div(engine::NodePtr a, engine::NodePtr b) {
    return engine::makeBinary(engine::BinaryOp::Div, std::move(a), std::move(b));
}
inline engine::NodePtr pow(engine::NodePtr a, engine::NodePtr b) {
    return engine::makeBinary(engine::BinaryOp::Pow, std::move(a), std::move(b));
}
inline engine::NodePtr equation(engine::NodePtr left, engine::NodePtr right) {
    return engine::makeRel(engine::RelOp::Eq, std::move(left), std::move(right));
}

// Whether an ident with that name occurs anywhere; call names do not count.
bool containsVar(const engine::NodePtr& tree, std::string_view var);
// The value of a number, or of a negation of a numeric tree.
std::optional<double> numericValue(const engine::NodePtr& tree);

// The binary node when tree is one with that operator.
const engine::BinaryNode* asBinary(const engine::NodePtr& tree, engine::BinaryOp op);
bool isName(const engine::NodePtr& tree, std::string_view n);

} // namespace cas::steps
