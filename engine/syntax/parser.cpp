// Recursive descent over the token list, one method per grammar rule, from
// the loosest binding (statement) to the tightest (primary). Nesting and tree
// height are bounded so no line, however hostile, can exhaust the stack here
// or in any later walk of the tree.
#include "engine/syntax/parser.h"

#include "engine/syntax/math_error.h"
#include "engine/syntax/parenless_functions.h"
#include "engine/syntax/tokenizer.h"

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

namespace engine {

namespace {

// These words end an implicit product. Without the test, the "if" in "x if x > 0" would be taken
// as a factor multiplying x.
bool isKeyword(std::string_view name) {
    return name == "let" || name == "const" || name == "if" || name == "else" || name == "otherwise" ||
           name == "and" || name == "or";
}

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// x, y, a_1, v_max: the names that may stand before a bracketed condition
// (x (x > 0) is a case) instead of being called.
bool isSingleLetterName(std::string_view name) {
    if (name.size() == 1) return isAsciiLetter(name[0]);
    // The shortest name with a subscript has three characters, such as a_1; "ab" and "a_" are
    // refused.
    if (name.size() < 3 || !isAsciiLetter(name[0]) || name[1] != '_') return false;
    return std::all_of(name.begin() + 2, name.end(),
                       [](char c) { return isAsciiLetter(c) || (c >= '0' && c <= '9') || c == '_'; });
}

// Other characters count as 0, so the caller must pass digits that suit its base.
int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

// A decimal literal's value, independent of the C locale. Literals beyond
// the double range become infinity (or zero when far below it).
double decimalValue(std::string_view text) {
    double value = 0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // On a range error from_chars leaves value unchanged and does not say in which direction the
    // literal went out of range, so the text itself has to decide.
    if (result.ec != std::errc::result_out_of_range) return value;
    // Decide overflow or underflow from the decimal magnitude.
    std::size_t ePos = text.find_first_of("eE");
    std::string_view mantissa = text.substr(0, ePos);
    long long exponent = 0;
    if (ePos != std::string_view::npos) {
        std::string_view e = text.substr(ePos + 1);
        bool negative = !e.empty() && e[0] == '-';
        if (!e.empty() && (e[0] == '-' || e[0] == '+')) e.remove_prefix(1);
        // The cap is applied after each digit, so the running value stays near ten billion at most
        // and a very long exponent cannot overflow.
        for (char c : e) exponent = std::min<long long>(exponent * 10 + (c - '0'), 1'000'000'000);
        if (negative) exponent = -exponent;
    }
    std::size_t point = mantissa.find('.');
    if (point == std::string_view::npos) point = mantissa.size();
    std::size_t firstNonZero = mantissa.find_first_of("123456789");
    // A mantissa of zeros is zero whatever its exponent.
    if (firstNonZero == std::string_view::npos) return 0;
    // The power of ten of the first nonzero digit: 123.4 has its point at 3 and that digit at 0,
    // giving 2; 0.005 has them at 1 and 4, giving -3.
    long long magnitude = firstNonZero < point ? static_cast<long long>(point - firstNonZero) - 1
                                               : -static_cast<long long>(firstNonZero - point);
    // 1e400 gives 0 + 400, hence infinity; 1e-400 gives -400, hence zero.
    return magnitude + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
}

NodePtr numberNode(const std::string& literal) {
    // More than two characters means that something follows the prefix. A literal such as 0.5 also
    // enters here, finds no base letter and goes on as a decimal.
    if (literal.size() > 2 && literal[0] == '0') {
        std::optional<int> base;
        switch (literal[1]) {
        case 'b':
        case 'B': base = 2; break;
        case 'o':
        case 'O': base = 8; break;
        case 'x':
        case 'X': base = 16; break;
        default: break;
        }
        if (base) {
            double value = 0;
            // 0x1F goes 0, 1, then 1 * 16 + 15 = 31. Accumulating in a double means that long
            // literals are rounded instead of wrapping around.
            for (std::size_t i = 2; i < literal.size(); ++i) value = value * *base + digitValue(literal[i]);
            return makeNum(value, base);
        }
    }
    return makeNum(decimalValue(literal));
}

// The parser represents -1 as a negation around the number 1, so that shape is matched. A
// bracketed (-1) matches as well, because brackets leave no node of their own.
bool isNegatedOne(const NodePtr& node) {
    const auto* u = node->as<UnaryNode>();
    if (!u) return false;
    const auto* n = u->arg->as<NumNode>();
    return n && n->value == 1;
}

// Messages are built out of line: string building inlined into the
// recursive rules would make every level of recursion cost more stack.
#if defined(__GNUC__)
#define MATHLOOM_COLD __attribute__((noinline, cold))
#elif defined(_MSC_VER)
#define MATHLOOM_COLD __declspec(noinline)
#else
#define MATHLOOM_COLD
#endif

// Being noreturn, it lets callers end a switch case or a function without a break or a return. The
// parts are joined into an owned string, so the views need to last only for the call.
[[noreturn]] MATHLOOM_COLD void fail(int pos, std::initializer_list<std::string_view> parts) {
    std::string message;
    for (std::string_view part : parts) message += part;
    throw MathError(std::move(message), pos);
}

[[noreturn]] MATHLOOM_COLD void failPrimes(int pos, std::string_view name, int primes) {
    // Repeats the mark as typed: f with two primes asks for f''(x).
    fail(pos, {"Write ", name, std::string(static_cast<std::size_t>(primes), '\''), "(x) with an argument"});
}

[[noreturn]] MATHLOOM_COLD void failAmbiguousInverse(int pos, std::string_view f) {
    fail(pos, {f, "^-1 is ambiguous: write arc", f, "(x) for the inverse or (", f, " x)^-1 for 1/", f, " x"});
}

#undef MATHLOOM_COLD

// Tells cases() whether a closing brace is owed at the end.
enum class CasesForm { Braces, AfterValue };

// Walks m_tokens once with the cursor m_pos; each rule leaves the cursor on the first token it did
// not use, and its caller decides what that token means. Rules keep references to tokens across
// next(), so the list must not change after construction. Failures leave as exceptions, and one
// object serves one parse.
class Parser {
public:
    explicit Parser(std::string_view text) : m_tokens(tokenize(text)) {}

    Statement statement();
    NodePtr wholeExpression();

private:
    // --- grammar rules ---
    Statement definition();
    std::optional<NodeList> restriction();
    NodePtr value();
    NodePtr expression();
    NodePtr term();
    bool startsImplicitFactor();
    NodePtr unary();
    NodePtr power();
    NodePtr postfix();
    NodePtr primary();
    NodePtr list();
    NodePtr parenthesised();
    NodePtr absoluteValue();
    NodePtr identifier();
    NodePtr callArguments(const std::string& name, int primes);
    NodePtr argument();
    NodePtr parenlessCall(const Token& nameToken);
    bool bracketHoldsCondition() const;
    NodePtr conditions(NodePtr first);
    NodePtr conditionChain(NodePtr left);
    NodePtr cases(CasesForm form, NodePtr first);
    void expectEnd();

    // --- cursor ---
    const Token& peek() const { return m_pos < m_tokens.size() ? m_tokens[m_pos] : m_tokens.back(); }
    // Returns the current token and then advances, but stays on the last one, so reading at the
    // end repeats it. The list must therefore hold at least one token.
    const Token& next() {
        const Token& t = peek();
        if (m_pos + 1 < m_tokens.size()) ++m_pos;
        return t;
    }
    bool atOp(std::string_view op) const { return peek().type == TokenType::Op && peek().value == op; }
    bool atName(std::string_view name) const {
        return peek().type == TokenType::Ident && peek().value == name;
    }
    std::optional<RelOp> atRelOp() const {
        return peek().type == TokenType::Op ? relOpFromText(peek().value) : std::nullopt;
    }
    void expectOp(std::string_view op);

    [[noreturn]] static void failUnexpected(const Token& t) { fail(t.pos, {"Unexpected \"", t.value, "\""}); }

    // Every node the parser makes passes through here.
    NodePtr built(NodePtr node) const {
        // Long flat input is caught here: a + b + c + ... is read by a loop without nesting, yet
        // each operator makes the left side one level higher.
        if (node->height > kMaxTreeHeight) fail(peek().pos, {"This expression is too long to work with"});
        return node;
    }

    // One level of recursive descent; refuses to go deeper than kMaxNesting.
    class Nest {
    public:
        explicit Nest(Parser& p) : m_parser(p) {
            // Checked before counting: a constructor that throws gets no destructor call, so a
            // raised count would not be lowered again.
            if (m_parser.m_nesting >= kMaxNesting) fail(p.peek().pos, {"This line is nested too deeply"});
            ++m_parser.m_nesting;
        }
        ~Nest() { --m_parser.m_nesting; }
        Nest(const Nest&) = delete;
        Nest& operator=(const Nest&) = delete;

    private:
        Parser& m_parser;
    };

    // Brackets start afresh: a "|" inside them may open a new absolute value.
    class AbsReset {
    public:
        // In |2(a|b|)| the bracket sets the depth from 1 to 0, so the bar after a opens a new
        // value; the closing bracket brings the 1 back and the last bar closes the outer value.
        explicit AbsReset(Parser& p) : m_parser(p), m_saved(p.m_absDepth) { m_parser.m_absDepth = 0; }
        ~AbsReset() { m_parser.m_absDepth = m_saved; }
        AbsReset(const AbsReset&) = delete;
        AbsReset& operator=(const AbsReset&) = delete;

    private:
        Parser& m_parser;
        int m_saved;
    };

    TokenList m_tokens;
    std::size_t m_pos = 0;
    // Absolute values open at the present bracket level.
    int m_absDepth = 0;
    // Number of Nest objects alive, shared by all the recursive rules.
    int m_nesting = 0;
};

void Parser::expectOp(std::string_view op) {
    if (atOp(op)) {
        next();
        return;
    }
    const Token& t = peek();
    // At the end of the line there is no token to quote, so the message names just what is
    // missing.
    if (t.type == TokenType::Eof) fail(t.pos, {"Missing \"", op, "\""});
    fail(t.pos, {"Expected \"", op, "\" but found \"", t.value, "\""});
}

void Parser::expectEnd() {
    const Token& t = peek();
    if (t.type == TokenType::Eof) return;
    if (atOp(")")) fail(t.pos, {"Unmatched \")\""});
    failUnexpected(t);
}

Statement Parser::statement() {
    Statement s;
    // An empty line is a valid statement, not an error.
    if (peek().type == TokenType::Eof) {
        s.body = EmptyStatement{};
        return s;
    }
    if (atName("let") || atName("const")) return definition();
    NodePtr left = value();
    // Takes a single relation: in a < b < c the second "<" is left over and expectEnd() refuses
    // it. Chains belong to conditions and restrictions.
    if (auto op = atRelOp()) {
        next();
        NodePtr right = value();
        s.body = RelationStatement{*op, std::move(left), std::move(right)};
    } else {
        s.body = ExprStatement{std::move(left)};
    }
    // A "{" after a value does not start an implicit factor, so it is still unread here, as in y =
    // x {x > 0}.
    s.restriction = restriction();
    expectEnd();
    return s;
}

NodePtr Parser::wholeExpression() {
    // No relation or restriction is read here, so x = 1 fails at the "=".
    NodePtr node = value();
    expectEnd();
    return node;
}

Statement Parser::definition() {
    DefineStatement def;
    // The caller has already seen let or const, so anything but "let" means const.
    def.isMutable = next().value == "let";
    const Token& nameToken = peek();
    if (nameToken.type != TokenType::Ident) fail(nameToken.pos, {"Expected a name after let/const"});
    def.name = next().value;
    if (atOp("(")) {
        next();
        std::vector<std::string> params;
        if (!atOp(")")) {
            for (;;) {
                const Token& param = peek();
                if (param.type != TokenType::Ident) fail(param.pos, {"Expected a parameter name"});
                // A repeated parameter would make the name ambiguous in the body, so f(x, x) is
                // refused at the second x.
                if (std::find(params.begin(), params.end(), param.value) != params.end())
                    fail(param.pos, {"Parameter \"", param.value, "\" is listed twice"});
                params.push_back(next().value);
                if (!atOp(",")) break;
                next();
            }
        }
        expectOp(")");
        // Assigned only when brackets were written, even empty ones; let a = 2 leaves the field as
        // it was constructed.
        def.params = std::move(params);
    }
    expectOp("=");
    def.body = value();
    Statement s;
    s.body = std::move(def);
    s.restriction = restriction();
    expectEnd();
    return s;
}

// {x > 0, a < x < b} at the end of a line: flat rel nodes, chains sharing
// their middle terms.
std::optional<NodeList> Parser::restriction() {
    // No brace gives nullopt. A list that is returned is never empty, since each round adds a
    // relation or fails.
    if (!atOp("{")) return std::nullopt;
    int bracePos = next().pos;
    NodeList rels;
    for (;;) {
        NodePtr left = expression();
        if (!atRelOp()) fail(bracePos, {"Inside { } write a condition, like {x > 0}"});
        while (auto op = atRelOp()) {
            next();
            NodePtr right = expression();
            // 0 < x < 5 gives 0 < x and x < 5. The pointers are copied rather than moved because
            // the right side serves again as the next left side.
            rels.push_back(built(makeRel(*op, left, right)));
            left = right;
        }
        if (!atOp(",")) break;
        next();
    }
    expectOp("}");
    return rels;
}

NodePtr Parser::value() {
    NodePtr e = expression();
    // expression() stops before "if" and before a bracket holding a condition, so in x^2 (x > 0)
    // the finished x^2 is handed on as the first case's value.
    if (atName("if") || bracketHoldsCondition()) return cases(CasesForm::AfterValue, std::move(e));
    return e;
}

NodePtr Parser::expression() {
    NodePtr left = term();
    while (atOp("+") || atOp("-")) {
        BinaryOp op = next().value == "+" ? BinaryOp::Add : BinaryOp::Sub;
        NodePtr right = term();
        // Folding into left groups from the left: a - b - c is (a - b) - c.
        left = built(makeBinary(op, std::move(left), std::move(right)));
    }
    return left;
}

NodePtr Parser::term() {
    NodePtr left = unary();
    for (;;) {
        if (atOp("*") || atOp("/")) {
            BinaryOp op = next().value == "*" ? BinaryOp::Mul : BinaryOp::Div;
            // A signed operand is allowed after the operator, so 2 * -3 needs no brackets.
            NodePtr right = unary();
            left = built(makeBinary(op, std::move(left), std::move(right)));
        } else if (startsImplicitFactor()) {
            // The implicit factor binds tighter than "/": 1/2x is (1/2)x, 2x^2 is 2(x^2).
            NodePtr right = power();
            // Everything read so far is already in left: for 1/2x that is 1/2, and x multiplies
            // the quotient.
            left = built(makeBinary(BinaryOp::Mul, std::move(left), std::move(right)));
        } else {
            return left;
        }
    }
}

bool Parser::startsImplicitFactor() {
    const Token& t = peek();
    switch (t.type) {
    case TokenType::Ident: return !isKeyword(t.value);
    // Two values side by side multiply, but not when the second is a number: "2 3" and "x 2" are
    // refused. fail() does not return, so no case falls through.
    case TokenType::Num: fail(t.pos, {"Missing operator between numbers"});
    case TokenType::Op:
        // A bracket with a condition belongs to a case, so the product has to end before it.
        if (t.value == "(") return !bracketHoldsCondition();
        if (t.value == "|") return m_absDepth == 0;
        return false;
    case TokenType::Eof: return false;
    }
    return false;
}

NodePtr Parser::unary() {
    if (atOp("-")) {
        // Each sign recurses before its node is built, so the height check would come too late to
        // protect the stack in a long run of signs.
        Nest nest(*this);
        next();
        NodePtr arg = unary();
        return built(makeUnary(std::move(arg)));
    }
    if (atOp("+")) {
        Nest nest(*this);
        next();
        // A plus sign leaves no node: +x is the tree of x.
        return unary();
    }
    return power();
}

NodePtr Parser::power() {
    NodePtr base = postfix();
    if (!atOp("^")) return base;
    next();
    // A bracketed exponent counts once, as its bracket: x^(y^(z…)), the
    // canonical text of x^y^z…, nests no deeper than what was typed.
    std::optional<Nest> nest;
    if (!atOp("(")) nest.emplace(*this);
    // Going through unary() allows 2^-3 and groups to the right: 2^3^2 is 2^(3^2). As unary()
    // calls this rule for its operand, -x^2 is -(x^2).
    NodePtr exponent = unary();
    return built(makeBinary(BinaryOp::Pow, std::move(base), std::move(exponent)));
}

NodePtr Parser::postfix() {
    // Postfix marks are taken before "^" is looked at, so x!^2 is (x!)^2 and 2^3! is 2^(3!).
    NodePtr node = primary();
    for (;;) {
        if (atOp("!")) {
            next();
            node = built(makeFactorial(std::move(node)));
        } else if (atOp("\u00B0")) {
            next();
            // The degree sign has no node kind of its own; 90 with the sign becomes the call
            // degrees(90).
            node = built(makeCall("degrees", NodeList{std::move(node)}));
        } else {
            return node;
        }
    }
}

NodePtr Parser::primary() {
    const Token& t = peek();
    switch (t.type) {
    case TokenType::Num: next(); return built(numberNode(t.value));
    case TokenType::Ident: return identifier();
    case TokenType::Eof: fail(t.pos, {"Expression ends too early"});
    case TokenType::Op: break;
    }
    if (t.value == "[") return list();
    if (t.value == "(") return parenthesised();
    if (t.value == "|") return absoluteValue();
    if (t.value == "{") {
        Nest nest(*this);
        AbsReset reset(*this);
        next();
        // The null value makes cases() read its first entry itself, now that the brace is
        // consumed.
        return cases(CasesForm::Braces, nullptr);
    }
    failUnexpected(t);
}

NodePtr Parser::list() {
    Nest nest(*this);
    AbsReset reset(*this);
    next();
    NodeList items;
    // [] is an empty list, but after a comma another item must follow.
    if (!atOp("]")) {
        for (;;) {
            items.push_back(expression());
            if (!atOp(",")) break;
            next();
        }
    }
    expectOp("]");
    return built(makeList(std::move(items)));
}

NodePtr Parser::parenthesised() {
    Nest nest(*this);
    AbsReset reset(*this);
    next();
    // Reads an expression without a relation, so a condition in brackets is not a value by itself
    // and fails at its relation sign.
    NodePtr first = expression();
    if (!atOp(",")) {
        expectOp(")");
        // Brackets around one value shape the tree but leave no node, so (x) and x are the same
        // tree.
        return first;
    }
    next();
    NodePtr second = expression();
    if (atOp(",")) fail(peek().pos, {"A point has two coordinates: (x, y)"});
    expectOp(")");
    return built(makeTuple(std::move(first), std::move(second)));
}

NodePtr Parser::absoluteValue() {
    Nest nest(*this);
    next();
    // While a bar is open, "|" closes it instead of starting a factor: |x|y, ||x|-1|.
    ++m_absDepth;
    NodePtr inner = expression();
    // The depth is lowered before the closing bar is consumed, so whatever follows is judged by
    // the outer depth: in |x||y| the third bar opens a new factor.
    --m_absDepth;
    expectOp("|");
    return built(makeAbs(std::move(inner)));
}

NodePtr Parser::identifier() {
    const Token& nameToken = next();
    const std::string& name = nameToken.value;
    if (name == "let" || name == "const") fail(nameToken.pos, {"\"", name, "\" can only start a line"});
    int primes = 0;
    while (atOp("'")) {
        next();
        ++primes;
    }
    if (atOp("(")) {
        // For x (x > 0) the name is returned alone and the bracket stays unread for the case rule.
        // With a longer name or a prime mark, the bracket holds arguments.
        bool standsAlone = primes == 0 && isSingleLetterName(name) && bracketHoldsCondition();
        if (!standsAlone) return callArguments(name, primes);
        return built(makeIdent(name));
    }
    // A derivative mark needs a bracketed argument, so f' x is refused.
    if (primes > 0) failPrimes(nameToken.pos, name, primes);
    if (isParenlessFunction(name)) return parenlessCall(nameToken);
    return built(makeIdent(name));
}

NodePtr Parser::callArguments(const std::string& name, int primes) {
    Nest nest(*this);
    AbsReset reset(*this);
    next();
    NodeList args;
    if (!atOp(")")) {
        for (;;) {
            args.push_back(argument());
            if (!atOp(",")) break;
            next();
        }
    }
    expectOp(")");
    return built(makeCall(name, std::move(args), primes));
}

NodePtr Parser::argument() {
    NodePtr e = expression();
    // Lets a call take conditions, so piecewise(x > 0, 1) parses to the same tree as "1 if x > 0".
    if (atRelOp()) return conditions(std::move(e));
    return e;
}

// sin x, sin^2 x, sqrt 2x, ln|x|: one power, extended over following names
// (sin x y is sin(xy)) but never over another parenless function.
NodePtr Parser::parenlessCall(const Token& nameToken) {
    Nest nest(*this);
    const std::string& name = nameToken.value;
    NodePtr exponent;
    if (atOp("^")) {
        next();
        // unary() takes no implicit factor, so in sin^2 x the exponent is 2 and x is left for the
        // argument.
        exponent = unary();
        if (isBasicTrigFunction(name) && isNegatedOne(exponent)) failAmbiguousInverse(nameToken.pos, name);
    }
    // Before a comma or a closing bracket the bare name stands for the function itself, as in
    // f(sin, 2). With an exponent it still needs an argument.
    if (!exponent && (atOp(",") || atOp(")"))) return built(makeIdent(name));
    NodePtr call;
    // A bracket here follows an exponent, as in sin^2(x); identifier() has already handled sin(x).
    if (atOp("(")) {
        call = callArguments(name, 0);
    } else {
        const Token& t = peek();
        // A sign cannot start the argument, so sin -x gets the message below instead of being read
        // as a subtraction.
        bool canStart = t.type == TokenType::Num || t.type == TokenType::Ident ||
                        (t.type == TokenType::Op && (t.value == "|" || t.value == "["));
        if (!canStart) fail(t.pos, {name, " needs an argument"});
        NodePtr arg = power();
        // Only names extend the argument: sin 2x is sin(2x), but sin 2(x) is sin(2) times x. The
        // last test stops at keywords, so "sin x if x > 0" keeps its condition outside.
        while (peek().type == TokenType::Ident && !isParenlessFunction(peek().value) &&
               startsImplicitFactor()) {
            NodePtr factor = power();
            arg = built(makeBinary(BinaryOp::Mul, std::move(arg), std::move(factor)));
        }
        call = built(makeCall(name, NodeList{std::move(arg)}));
    }
    // The exponent goes around the finished call, so sin^2 x is stored as (sin x)^2.
    if (exponent) return built(makeBinary(BinaryOp::Pow, std::move(call), std::move(exponent)));
    return call;
}

// Whether the "(" at the cursor opens a group holding a relation at its own
// level: x (x > 0) is a case, x (y + 1) is a product or a call.
bool Parser::bracketHoldsCondition() const {
    // Looks ahead by index without moving the cursor, so a rule can ask before deciding how to
    // read the bracket.
    if (!atOp("(")) return false;
    int depth = 0;
    for (std::size_t i = m_pos; i < m_tokens.size(); ++i) {
        const Token& t = m_tokens[i];
        if (t.type != TokenType::Op) continue;
        const std::string& v = t.value;
        if (v == "(" || v == "[" || v == "{") {
            // The three bracket kinds share one count; whether they pair up is left to the rules
            // that consume them. In x (f(y > 0)) the relation is at depth 2 and does not count.
            ++depth;
        } else if (v == ")" || v == "]" || v == "}") {
            if (--depth == 0) return false;
        } else if (depth == 1 && relOpFromText(v)) {
            return true;
        }
    }
    return false;
}

// Chains joined by and/or, grouping to the left with equal precedence.
NodePtr Parser::conditions(NodePtr first) {
    NodePtr result = conditionChain(std::move(first));
    while (atName("and") || atName("or")) {
        std::string join = next().value;
        NodePtr more = conditionChain(expression());
        // Joins in reading order: a or b and c becomes and(or(a, b), c).
        result = built(makeCall(join, NodeList{std::move(result), std::move(more)}));
    }
    return result;
}

// a < x < b: one rel per comparison, joined by "and" when there are several.
NodePtr Parser::conditionChain(NodePtr left) {
    // Reached for a bare value where a comparison is due, as in "1 if x" or after "and".
    if (!atRelOp()) fail(peek().pos, {"A condition compares, like x < 0"});
    NodeList rels;
    while (auto op = atRelOp()) {
        next();
        NodePtr right = expression();
        rels.push_back(built(makeRel(*op, left, right)));
        left = std::move(right);
    }
    // A single comparison stays a plain relation. A longer chain becomes one "and" with an
    // argument per comparison: a < b < c < d gives three.
    if (rels.size() == 1) return rels.front();
    return built(makeCall("and", std::move(rels)));
}

// {cond: value, ...}, value if cond, value (cond); an unconditioned value is
// the default and must come last.
NodePtr Parser::cases(CasesForm form, NodePtr first) {
    // Conditions and values alternate here, with the default last, so an odd count means there is
    // a default: {x < 0: -x, x} becomes piecewise(x < 0, -x, x).
    NodeList args;
    NodePtr fallback;
    bool hasCondition = false;
    for (;;) {
        NodePtr e;
        if (first) {
            e = std::move(first);
            // Used up in the first round, so later rounds read their own expression.
            first = nullptr;
        } else {
            if (atName("else") || atName("otherwise")) {
                next();
                if (atOp(":")) next();
            }
            e = expression();
        }
        // A relation right after e means that e was the left side of a condition, so this entry
        // has the form condition: value.
        if (atRelOp()) {
            NodePtr condition = conditions(std::move(e));
            expectOp(":");
            NodePtr result = expression();
            args.push_back(std::move(condition));
            args.push_back(std::move(result));
        } else if (atName("if")) {
            next();
            NodePtr condition = conditions(expression());
            args.push_back(std::move(condition));
            // The value was read first in this form, but the condition still goes in ahead of it
            // to keep the order of args.
            args.push_back(std::move(e));
        } else if (bracketHoldsCondition()) {
            // This bracket is opened here and not by parenthesised(), so it needs its own nesting
            // count and bar reset.
            Nest nest(*this);
            AbsReset reset(*this);
            next();
            NodePtr condition = conditions(expression());
            expectOp(")");
            args.push_back(std::move(condition));
            args.push_back(std::move(e));
        } else {
            // The word may also follow the default value, as in "x otherwise".
            if (atName("otherwise") || atName("else")) next();
            fallback = std::move(e);
            // A default ends the list; an entry after it is left unread and refused by whoever
            // expects the end.
            break;
        }
        hasCondition = true;
        if (!atOp(",") && !atOp(";")) break;
        next();
    }
    if (form == CasesForm::Braces) expectOp("}");
    // {x} gets here with just a default. When a value came first, the caller had already seen the
    // start of a condition.
    if (!hasCondition) fail(peek().pos, {"Cases need a condition, like {x < 0: -x, x}"});
    if (fallback) args.push_back(std::move(fallback));
    return built(makeCall("piecewise", std::move(args)));
}

} // namespace

// Each call has its own Parser, so calls share no cursor or counters. The nodes are
// reference-counted and outlive it.
Statement parseStatement(std::string_view text) { return Parser(text).statement(); }

NodePtr parseExpression(std::string_view text) { return Parser(text).wholeExpression(); }

} // namespace engine
