/*
 * Decides which parsed relations count as definitions, and picks facts out of a line's raw text.
 * withImplicitDefinition returns what it does not recognise unchanged; restrictionText matches
 * braces as tokens, while startsWithLet looks at bytes alone. None of them keeps state between
 * calls.
 */
#include "engine/program/line_text.h"

#include "engine/library/library_names.h"
#include "engine/program/tree_rewrite.h"
#include "engine/syntax/math_error.h"
#include "engine/syntax/tokenizer.h"
#include "engine/syntax/utf8.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace engine {

namespace {

// A right side that mentions the name would define it through itself, so f(x) = f(x - 1) is turned
// down too.
bool definable(const std::string& name, const NodePtr& right) {
    static const std::set<std::string> kCoordinates = {"x", "y", "z", "r", "θ", "theta"};
    return !kCoordinates.count(name) && !isReservedName(name) && !mentions(right, name);
}

} // namespace

Statement withImplicitDefinition(Statement stmt) {
    const auto* rel = stmt.as<RelationStatement>();
    if (!rel || rel->op != RelOp::Eq) return stmt;
    if (const auto* id = rel->left->as<IdentNode>(); id && definable(id->name, rel->right)) {
        // The temporary copies the name and right side before the assignment replaces the relation
        // that id and rel point into.
        stmt.body = DefineStatement{true, id->name, std::nullopt, rel->right};
        return stmt;
    }
    const auto* call = rel->left->as<CallNode>();
    if (!call || call->primes != 0 || call->args.empty() || !definable(call->name, rel->right)) return stmt;
    std::vector<std::string> params;
    for (const auto& arg : call->args) {
        const auto* p = arg->as<IdentNode>();
        // Parameters must be distinct plain names, so f(2) = 5 and f(x, x) = x stay relations.
        if (!p || std::find(params.begin(), params.end(), p->name) != params.end()) return stmt;
        params.push_back(p->name);
    }
    stmt.body = DefineStatement{true, call->name, std::move(params), rel->right};
    return stmt;
}

std::string restrictionText(const std::string& source) {
    TokenList tokens;
    try {
        tokens = tokenize(source);
    } catch (const MathError&) {
        return {};
    }
    if (tokens.size() < 2) return {};
    size_t last = tokens.size() - 2; // the token before eof
    if (tokens[last].value != "}" || tokens[last].type != TokenType::Op) return {};
    int depth = 0;
    // Walks back to the brace that balances the last one; testing before the decrement keeps the
    // unsigned index from wrapping at 0.
    for (size_t k = last + 1; k-- > 0;) {
        if (tokens[k].type != TokenType::Op) continue;
        if (tokens[k].value == "}") ++depth;
        if (tokens[k].value == "{" && --depth == 0) {
            // Token positions count UTF-16 units but substr needs bytes; after one θ the two
            // already differ by one.
            for (const CodePoint& cp : decodeUtf8(source)) {
                if (cp.utf16Offset != tokens[k].pos) continue;
                std::string tail = source.substr(static_cast<size_t>(cp.byteOffset));
                while (!tail.empty() && (tail.back() == ' ' || tail.back() == '\t')) tail.pop_back();
                return tail;
            }
            return {};
        }
    }
    return {};
}

bool startsWithLet(const std::string& source) {
    size_t k = source.find_first_not_of(" \t");
    if (k == std::string::npos || source.compare(k, 3, "let") != 0) return false;
    size_t after = k + 3;
    if (after >= source.size()) return true;
    unsigned char c = static_cast<unsigned char>(source[after]);
    // The second t rules out "letter = 3", and a byte from 0x80 up belongs to a non-ASCII
    // character that continues the word.
    return !(std::isalnum(c) || c == '_' || c >= 0x80);
}

} // namespace engine
