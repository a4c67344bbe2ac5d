/*
 * Turns raw command-line words into checked values: a time limit, a whole algebra request, and the
 * syntax tree of one operand. The request parser keeps operands as plain text, and argumentTree
 * parses such text as a separate step. Bad options come back as an empty optional with a message
 * in error, while text that is no expression or relation throws MathError.
 */
#include "cli/arguments.h"

#include "engine/support/visit.h"
#include "engine/syntax/math_error.h"
#include "engine/syntax/parser.h"

#include <charconv>

namespace cli {

using namespace engine;

std::optional<int> parseMilliseconds(const std::string* text) {
    if (!text) return std::nullopt;
    int ms = 0;
    auto r = std::from_chars(text->data(), text->data() + text->size(), ms);
    // from_chars stops at the first character it can't use, so the end pointer test refuses 500ms,
    // and the ec test refuses empty or overflowing text.
    if (r.ec != std::errc() || r.ptr != text->data() + text->size() || ms <= 0) return std::nullopt;
    return ms;
}

std::optional<OperationRequest> parseOperationRequest(const std::vector<std::string>& args,
                                                      const OperationSyntax& syntax, std::string& error) {
    OperationRequest o;
    bool haveOp = false;
    for (std::size_t k = 0; k < args.size(); ++k) {
        const std::string& a = args[k];
        if (a == "--complex") {
            o.settings.complex = true;
        } else if (a == "--angle" && syntax.angle) {
            auto unit = k + 1 < args.size() ? angleUnitFromText(args[++k]) : std::nullopt;
            if (!unit) {
                error = "--angle takes rad or deg";
                return std::nullopt;
            }
            o.settings.angle = *unit;
        } else if (a == "--timeout") {
            auto ms = parseMilliseconds(k + 1 < args.size() ? &args[++k] : nullptr);
            if (!ms) {
                error = kTimeoutUsage;
                return std::nullopt;
            }
            o.timeoutMs = *ms;
        } else if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
            // --angle ends here too when syntax.angle is false. A lone -- has only two characters,
            // so it goes on as OP or an operand.
            error = "unknown option " + a;
            return std::nullopt;
        } else if (!haveOp) {
            o.op = a;
            haveOp = true;
        } else {
            o.operands.push_back(a);
        }
    }
    if (!haveOp) {
        error = syntax.missingOp;
        return std::nullopt;
    }
    return o;
}

NodePtr argumentTree(const std::string& text) {
    Statement st = parseStatement(text);
    // A statement with a restriction is refused whatever its body; a null tree ends in the same
    // throw.
    if (!st.restriction) {
        NodePtr tree = visitKinds(
            st.body, [](const ExprStatement& e) { return e.expr; },
            [](const RelationStatement& r) { return makeRel(r.op, r.left, r.right); },
            // An empty text or a definition is no argument.
            onKinds<EmptyStatement, DefineStatement>([](const auto&) { return NodePtr(); }));
        if (tree) return tree;
    }
    throw MathError(text.empty() ? "An argument is empty" : "\"" + text + "\" is not an expression");
}

} // namespace cli
