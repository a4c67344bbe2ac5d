#include "cli/arguments.h"

#include "engine/syntax/math_error.h"
#include "engine/syntax/parser.h"

#include <charconv>

namespace cli {

using namespace engine;

std::optional<int> parseMilliseconds(const std::string* text) {
    if (!text) return std::nullopt;
    int ms = 0;
    auto r = std::from_chars(text->data(), text->data() + text->size(), ms);
    if (r.ec != std::errc() || r.ptr != text->data() + text->size() || ms <= 0) return std::nullopt;
    return ms;
}

NodePtr argumentTree(const std::string& text) {
    Statement st = parseStatement(text);
    if (const auto* e = st.as<ExprStatement>(); e && !st.restriction) return e->expr;
    if (const auto* r = st.as<RelationStatement>(); r && !st.restriction) return makeRel(r->op, r->left, r->right);
    throw MathError(text.empty() ? "An argument is empty" : "\"" + text + "\" is not an expression");
}

} // namespace cli
