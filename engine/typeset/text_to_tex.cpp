// Calculator text -> TeX. The token list is read with the parser's own
// precedence where it matters for meaning (what a "/" divides, what a
// parenless function takes, what an exponent holds), so the typeset formula
// never says something the line does not.
#include "engine/typeset/text_to_tex.h"

#include "engine/syntax/math_error.h"
#include "engine/syntax/parenless_functions.h"
#include "engine/syntax/tokenizer.h"
#include "engine/syntax/utf8.h"
#include "engine/typeset/tex_symbols.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

namespace engine {

namespace {

// Deeper nesting than this is written out token by token, so no line can
// exhaust the stack here.
constexpr int kMaxDepth = 200;

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

bool isDigits(std::string_view s) { return !s.empty() && std::all_of(s.begin(), s.end(), isAsciiDigit); }

// Names that end the argument of a parenless function. parenlessArgument would otherwise take the
// "and" after sin x as one more factor of the argument.
bool isKeyword(std::string_view name) {
    return name == "let" || name == "const" || name == "if" || name == "else" || name == "otherwise" ||
           name == "and" || name == "or";
}

// Whether the TeX ends in a control word (\pi, \cdot): a letter written
// right after it would become part of the command's name.
bool endsWithControlWord(std::string_view s) {
    std::size_t i = s.size();
    while (i > 0 && isAsciiLetter(s[i - 1])) --i;
    if (i == s.size() || i == 0) return false;
    std::size_t backslashes = 0;
    while (i > backslashes && s[i - 1 - backslashes] == '\\') ++backslashes;
    return backslashes % 2 == 1;
}

// Joins TeX so that two pieces cannot fuse into another command: \pi followed by x becomes "\pi
// x", while \pi followed by 2 stays "\pi2". Code that adds text which may start with a letter
// should go through here and not through +=.
void appendTex(std::string& out, std::string_view piece) {
    if (!piece.empty() && isAsciiLetter(piece.front()) && endsWithControlWord(out)) out += ' ';
    out += piece;
}

std::string escapeUnderscores(std::string_view s) {
    std::string out;
    for (char c : s) {
        if (c == '_') out += '\\';
        out += c;
    }
    return out;
}

// x_1, v_max, alpha_0: the base (a letter, then letters or digits) and the
// subscript (letters, digits, underscores).
std::optional<std::pair<std::string_view, std::string_view>> baseAndSubscript(std::string_view name) {
    // The split is at the first underscore, so v_max_1 gives v and max_1. A leading or trailing
    // underscore gives no split, which also guarantees that the base has a character for front()
    // below.
    std::size_t cut = name.find('_');
    if (cut == std::string_view::npos || cut == 0 || cut + 1 >= name.size()) return std::nullopt;
    std::string_view base = name.substr(0, cut);
    std::string_view sub = name.substr(cut + 1);
    std::vector<CodePoint> baseCps = decodeUtf8(base);
    if (!isUnicodeLetter(baseCps.front().value)) return std::nullopt;
    for (const CodePoint& cp : baseCps)
        if (!isUnicodeLetter(cp.value) && !isUnicodeNumber(cp.value)) return std::nullopt;
    for (const CodePoint& cp : decodeUtf8(sub))
        if (!isUnicodeLetter(cp.value) && !isUnicodeNumber(cp.value) && cp.value != '_') return std::nullopt;
    return std::pair{base, sub};
}

// The first rule that fits wins, so the order matters: symbols and Greek names come before
// operator names, and those before the subscript split. The split calls back for its base, so
// alpha_0 gives \alpha_{0}; the base holds no underscore, so this goes one level deep. What is
// left stands as it is if it is one character, or goes upright in \mathrm with its underscores
// escaped.
std::string renderName(std::string_view name) {
    if (auto tex = texForCharacter(name)) return *tex + " ";
    // pi, tau, inf and the Greek letters typed as characters (α, ε).
    if (const TexSymbol* s = symbolForText(name)) return "\\" + std::string(s->name);
    // Greek letters spelt out: alpha, epsilon, Gamma.
    if (const TexSymbol* s = findTexSymbol(name); s && s->symbolClass == SymbolClass::Greek)
        return "\\" + std::string(name);
    if (isOperatorName(name)) return "\\operatorname{" + std::string(name) + "}";
    if (auto split = baseAndSubscript(name))
        return renderName(split->first) + "_{" + escapeUnderscores(split->second) + "}";
    if (decodeUtf8(name).size() == 1) return std::string(name);
    return "\\mathrm{" + escapeUnderscores(name) + "}";
}

// The trailing space ends the command, so a letter written next stays apart from it. For "=", "<"
// and ">" the result is a view of the caller's own string and must not outlive it.
std::optional<std::string_view> relationTex(std::string_view op) {
    if (op == "<=") return "\\le ";
    if (op == ">=") return "\\ge ";
    if (op == "!=") return "\\ne ";
    if (op == "=" || op == "<" || op == ">") return op;
    return std::nullopt;
}

// A variable of an integral or derivative: one letter or one TeX command.
bool isTexVariable(std::string_view tex) {
    // \alpha passes, but \mathrm{ab} and x_{1} do not, because of their braces. A refusal makes
    // specialForm give up and the call is written out as typed.
    if (tex.size() > 1 && tex[0] == '\\') return std::all_of(tex.begin() + 1, tex.end(), isAsciiLetter);
    std::vector<CodePoint> cps = decodeUtf8(tex);
    return cps.size() == 1 && isUnicodeLetter(cps[0].value);
}

bool hasSpecialForm(std::string_view name) {
    return name == "integrate" || name == "diff" || name == "limit" || name == "nCr" || name == "root" ||
           isAccentFunction(name);
}

// One translated item of a sequence.
struct Piece {
    // Kept apart from the body so that fraction() can move a minus in front of the bar: -x/2 gives
    // -\frac{x}{2}.
    std::string sign; // a leading "-" or "+" of a signed atom
    std::string body;
    // Set when the brackets may be dropped because a fraction bar or a raised exponent already
    // groups the content. It must be cleared as soon as anything is attached to the group.
    std::optional<std::string> parenInner; // the body is one "( … )" group around this
    bool spacer = false;                   // "\:" or "\," set between two factors
    bool isOperator = false;               // "+", "\cdot ", "=", ","
    bool isNumber = false;                 // the body is a number's text
    // A further superscript then needs braces around the body, since TeX rejects two superscripts
    // on one base.
    bool endsWithSuperscript = false;
    bool bracketed = false;      // an operator put in brackets for a power after it
    bool parenlessCall = false;  // sin x, ln|x|: a function with its argument
    bool startsWithWord = false; // the first token is a name or number
    bool endsWithWord = false;   // the last token is a name or number

    std::string tex() const {
        std::string out = sign;
        appendTex(out, body);
        return out;
    }
};

Piece operatorPiece(std::string_view tex) {
    Piece p;
    p.body = tex;
    p.isOperator = true;
    return p;
}

Piece spacerPiece(std::string_view tex) {
    Piece p;
    p.body = tex;
    p.spacer = true;
    return p;
}

std::string joinPieces(const std::vector<Piece>& pieces) {
    std::string out;
    for (const Piece& p : pieces) appendTex(out, p.tex());
    return out;
}

struct CallArguments {
    std::vector<std::string> args;
    bool closed = false;
    bool useLeft = false;

    // An opened \left must be matched or the TeX does not compile, so an unclosed call ends in the
    // invisible \right. delimiter. An unclosed plain "(" needs no partner and is left open, as
    // typed.
    std::string render() const {
        std::string out = useLeft ? "\\left(" : "(";
        for (std::size_t k = 0; k < args.size(); ++k) {
            if (k > 0) out += ',';
            appendTex(out, args[k]);
        }
        if (closed) appendTex(out, useLeft ? "\\right)" : ")");
        else if (useLeft) appendTex(out, "\\right.");
        return out;
    }
};

class TexWriter {
public:
    // The tokens have to be in m_tokens before markSpaces runs, because it sizes its table by
    // them. The text itself is not kept.
    TexWriter(std::string_view text, TokenList tokens, bool display)
        : m_tokens(std::move(tokens)), m_display(display) {
        markSpaces(text);
    }

    // With no stop tokens the sequence runs to the Eof token. The cursor is not rewound, so a
    // writer serves for one run.
    std::string run() { return sequence({}); }

private:
    using Stops = std::initializer_list<std::string_view>;

    std::string sequence(Stops stops);
    void fraction(std::vector<Piece>& pieces);
    void multiply(std::vector<Piece>& pieces);
    std::optional<Piece> atom();
    Piece nameAtom();
    Piece parenlessAtom(const std::string& name);
    std::string parenlessArgument(bool& bracketed);
    std::optional<std::string> specialForm(const std::string& name,
                                           const std::vector<std::string>& args) const;
    bool sumOfSeqAhead() const;
    std::string sumOfSeq(const std::string& name);
    CallArguments callArguments();
    Piece parenGroup();
    bool matrixAhead() const;
    std::string matrix();
    std::string bracketList();
    bool colonInsideBraces() const;
    std::string braces();
    std::string cases();
    std::string absoluteValue();
    std::string exponent();
    void postfixes(Piece& p);
    void addPiece(std::vector<Piece>& pieces, Piece piece, std::size_t start) const;

    // Looking past the end yields the last token, so lookahead needs no bounds check, but the list
    // must not be empty.
    const Token& peek(std::size_t k = 0) const {
        return m_pos + k < m_tokens.size() ? m_tokens[m_pos + k] : m_tokens.back();
    }
    const Token& next() {
        // The reference stays valid after the cursor moves, since the token list is not changed
        // once the writer is built. On the last token the cursor stays put, so loops that call
        // next() must test for the end themselves.
        const Token& t = peek();
        if (m_pos + 1 < m_tokens.size()) ++m_pos;
        return t;
    }
    bool atEnd() const { return peek().type == TokenType::Eof; }
    bool atOp(std::string_view op) const { return peek().type == TokenType::Op && peek().value == op; }
    bool atName(std::string_view name) const {
        return peek().type == TokenType::Ident && peek().value == name;
    }
    const Token* previous() const { return m_pos > 0 ? &m_tokens[m_pos - 1] : nullptr; }
    // The bounds check also turns away an index that wrapped below zero.
    bool isWordToken(std::size_t index) const {
        return index < m_tokens.size() &&
               (m_tokens[index].type == TokenType::Ident || m_tokens[index].type == TokenType::Num);
    }
    // Must be asked before the opening bracket is consumed, because afterwards previous() would be
    // that very bracket. In f(g(x)) the call of f gets plain brackets and the call of g gets
    // \left( and \right).
    bool useLeftParen() const {
        const Token* prev = previous();
        return m_parenDepth > 0 ||
               (prev && prev->type == TokenType::Op && (prev->value == "(" || prev->value == ","));
    }
    // Index of the token closing the bracket at `open`, or the Eof token's.
    std::size_t matchingClose(std::size_t open) const;

    void markSpaces(std::string_view text);

    // Raises a counter for the length of a scope and restores it on each way out, including early
    // returns and exceptions. It serves both the recursion depth and the bracket depth.
    class Deeper {
    public:
        explicit Deeper(int& depth) : m_depth(depth) { ++m_depth; }
        ~Deeper() { --m_depth; }
        Deeper(const Deeper&) = delete;
        Deeper& operator=(const Deeper&) = delete;

    private:
        int& m_depth;
    };

    TokenList m_tokens;
    std::vector<bool> m_spaceBefore; // white space right before each token
    std::size_t m_pos = 0;
    bool m_display = false;
    // Number of enclosing round brackets being read, calls and roots included; it only picks the
    // bracket style. m_depth below counts nested atom() calls and limits the recursion.
    int m_parenDepth = 0;
    int m_depth = 0;
};

void TexWriter::markSpaces(std::string_view text) {
    std::vector<CodePoint> cps = decodeUtf8(text);
    m_spaceBefore.assign(m_tokens.size(), false);
    for (std::size_t i = 0; i < m_tokens.size(); ++i) {
        int pos = m_tokens[i].pos;
        // Token positions are UTF-16 offsets, so they are compared with utf16Offset and not with
        // byte offsets. The search finds the code point where the token starts, and the one before
        // it decides: in "2 x" the token x is at 2 and the code point at 1 is a space. A token at
        // the very start has nothing before it and stays false.
        auto it = std::lower_bound(cps.begin(), cps.end(), pos,
                                   [](const CodePoint& cp, int p) { return cp.utf16Offset < p; });
        if (it != cps.begin()) m_spaceBefore[i] = isUnicodeSpace(std::prev(it)->value);
    }
}

std::size_t TexWriter::matchingClose(std::size_t open) const {
    // All three bracket kinds share one count, so "(a]" closes at "]". A caller that cares about
    // the kind has to look at the token it gets back.
    int depth = 0;
    for (std::size_t i = open; i < m_tokens.size(); ++i) {
        const Token& t = m_tokens[i];
        if (t.type != TokenType::Op) continue;
        if (t.value == "(" || t.value == "[" || t.value == "{") ++depth;
        else if ((t.value == ")" || t.value == "]" || t.value == "}") && --depth == 0) return i;
    }
    return m_tokens.size() - 1;
}

void TexWriter::addPiece(std::vector<Piece>& pieces, Piece piece, std::size_t start) const {
    // start is the index of the piece's first token and the cursor already stands behind its last
    // one, so both word flags come from the tokens and not from the TeX. Call this straight after
    // atom(), before anything else is consumed.
    piece.startsWithWord = isWordToken(start);
    piece.endsWithWord = m_pos > start && isWordToken(m_pos - 1);
    // A bracketed operator after a name would read back as the name's call
    // arguments (x (…)^2): the product is written out.
    if (piece.bracketed && !pieces.empty() && pieces.back().endsWithWord && start > 0 &&
        m_tokens[start - 1].type == TokenType::Ident) {
        pieces.push_back(operatorPiece("\\cdot "));
    } else if (!pieces.empty() && pieces.back().endsWithWord && piece.startsWithWord &&
               m_spaceBefore[start]) {
        // Two factors the person wrote apart (2 x, sin x) stay visibly apart.
        pieces.push_back(spacerPiece("\\:"));
    } else if (start > 0 && m_tokens[start - 1].type == TokenType::Num &&
               (piece.body == "e" || piece.body == "E") && (peek().value == "+" || peek().value == "-") &&
               peek().type == TokenType::Op) {
        // 2e+10 would read back as one number: 2\,e+10 keeps e a factor.
        pieces.push_back(spacerPiece("\\,"));
    }
    pieces.push_back(std::move(piece));
}

std::string TexWriter::sequence(Stops stops) {
    // The stop token is left unread, and the loop also ends at Eof. Each caller therefore has to
    // check which of the two happened and consume its own closer.
    std::vector<Piece> pieces;
    while (!atEnd()) {
        const Token& t = peek();
        if (t.type == TokenType::Op) {
            const std::string& v = t.value;
            bool isStop = std::find(stops.begin(), stops.end(), v) != stops.end();
            // A bar closes an absolute value only after an operand; before
            // one it opens a nested value, as in ||x| - 1|.
            bool operandBefore = !pieces.empty() && !pieces.back().isOperator && !pieces.back().spacer;
            if (isStop && (v != "|" || operandBefore)) break;
            if (v == "/") {
                next();
                fraction(pieces);
                continue;
            }
            if (v == "*") {
                multiply(pieces);
                continue;
            }
            if (auto rel = relationTex(v)) {
                next();
                pieces.push_back(operatorPiece(*rel));
                continue;
            }
            if (v == ",") {
                next();
                pieces.push_back(operatorPiece(","));
                continue;
            }
            if (v == "-" || v == "+") {
                // The token before the sign decides. After an operand, as in a-b, it is a separate
                // operator. Elsewhere, as in a*-b or at the start, it falls through to atom(),
                // which makes it the sign of the piece that follows.
                const Token* prev = previous();
                bool binary =
                    prev &&
                    (prev->type == TokenType::Ident || prev->type == TokenType::Num ||
                     (prev->type == TokenType::Op &&
                      (prev->value == ")" || prev->value == "]" || prev->value == "}" || prev->value == "|" ||
                       prev->value == "!" || prev->value == "'" || prev->value == "\u00B0")));
                if (binary) {
                    next();
                    pieces.push_back(operatorPiece(v));
                    continue;
                }
            }
        }
        // Remembered before atom() moves the cursor, because addPiece needs the first token of the
        // piece.
        std::size_t start = m_pos;
        if (std::optional<Piece> a = atom()) {
            addPiece(pieces, std::move(*a), start);
            continue;
        }
        // atom() refused the token, either because nothing starts with it or because the nesting
        // limit was reached. Taking exactly one token here keeps the loop moving. Braces are
        // escaped, as bare ones would be TeX grouping and would not show.
        const Token& raw = next();
        if (raw.value == "{") pieces.push_back(operatorPiece("\\{"));
        else if (raw.value == "}") pieces.push_back(operatorPiece("\\}"));
        else pieces.push_back(operatorPiece(raw.value));
    }
    return joinPieces(pieces);
}

// "/" divides the piece before it by the unary after it, as the parser does:
// sin x/2 is (sin x)/2, 1/x^2 is 1/(x^2), 1/2x is (1/2)x.
void TexWriter::fraction(std::vector<Piece>& pieces) {
    // The "/" is already consumed. Only the last piece becomes the numerator, and the result goes
    // back as one piece, so a/b/c nests to the left: \frac{\frac{a}{b}}{c}. With nothing before or
    // after the slash that part of the fraction is empty.
    Piece num;
    if (!pieces.empty()) {
        num = std::move(pieces.back());
        pieces.pop_back();
    }
    std::string den;
    if (std::optional<Piece> d = atom()) den = d->sign.empty() && d->parenInner ? *d->parenInner : d->tex();

    // After sin x, the brackets of (a)/b keep a from joining the argument.
    std::size_t before = pieces.size();
    if (before > 0 && pieces[before - 1].spacer) --before;
    if (before > 0 && pieces[before - 1].parenlessCall) num.parenInner.reset();

    std::string sign;
    std::string top;
    // A lone minus goes in front of the bar, so -(a+b)/2 gives -\frac{a+b}{2}. Stacked signs and a
    // plus stay in the numerator: --x/2 gives \frac{--x}{2}.
    bool singleMinus = num.sign == "-" && num.body.rfind("-", 0) != 0 && num.body.rfind("+", 0) != 0;
    if (singleMinus) {
        sign = "-";
        top = num.parenInner ? *num.parenInner : num.body;
    } else if (num.sign.empty()) {
        top = num.parenInner ? *num.parenInner : num.body;
    } else {
        top = num.tex();
    }

    // Display mode: 2x/3 reads as ⅔x.
    if (m_display && num.sign.empty() && !num.isOperator && isDigits(den) && !num.body.empty() &&
        !isAsciiDigit(num.body.front()) && num.body.front() != '.') {
        // For 2x/3 the numerator popped above is x and the piece before it is 2, so the result is
        // \frac{2}{3} followed by x. A spacer between the two is skipped here and dropped by the
        // resize below. The coefficient must be plain digits, so 2.5x/3 keeps x over 3. Its minus
        // moves to the merged piece: -2x/3 gives -\frac{2}{3}x.
        std::size_t k = pieces.size();
        if (k > 0 && pieces[k - 1].spacer) --k;
        if (k > 0 && pieces[k - 1].isNumber && isDigits(pieces[k - 1].body) && pieces[k - 1].sign != "+") {
            Piece merged;
            merged.sign = pieces[k - 1].sign;
            merged.body = "\\frac{" + pieces[k - 1].body + "}{" + den + "}";
            appendTex(merged.body, num.body);
            // In print the merged piece ends with the old numerator, so a name written apart after
            // it still gets its visible space.
            merged.endsWithWord = num.endsWithWord;
            pieces.resize(k - 1);
            pieces.push_back(std::move(merged));
            return;
        }
    }
    Piece f;
    f.sign = sign;
    f.body = "\\frac{" + top + "}{" + den + "}";
    pieces.push_back(std::move(f));
}

void TexWriter::multiply(std::vector<Piece>& pieces) {
    // Taken before next(), which would make the "*" itself the previous token.
    const Token* prev = previous();
    next();
    const Token& after = peek();
    // Display mode sets 2*x as 2\,x. The dot stays when a number follows, because 2*3 with only a
    // thin space would look like 23.
    bool thin = m_display && prev &&
                (prev->type == TokenType::Ident || prev->type == TokenType::Num ||
                 (prev->type == TokenType::Op && prev->value == ")")) &&
                (after.type == TokenType::Ident || (after.type == TokenType::Op && after.value == "("));
    pieces.push_back(thin ? spacerPiece("\\,") : operatorPiece("\\cdot "));
}

std::optional<Piece> TexWriter::atom() {
    // Every nested construct passes through here, so this one test bounds the recursion of the
    // whole writer. Nothing is consumed on refusal; sequence() then writes the tokens singly, and
    // the other callers treat the operand as absent.
    if (m_depth >= kMaxDepth) return std::nullopt;
    Deeper deeper(m_depth);
    const Token& t = peek();
    switch (t.type) {
    case TokenType::Num: {
        next();
        Piece p;
        p.body = t.value;
        p.isNumber = true;
        postfixes(p);
        return p;
    }
    case TokenType::Ident: return nameAtom();
    case TokenType::Eof: return std::nullopt;
    case TokenType::Op: break;
    }
    Piece p;
    if (t.value == "(") {
        p = parenGroup();
    } else if (t.value == "[") {
        p.body = matrixAhead() ? matrix() : bracketList();
    } else if (t.value == "{") {
        p.body = braces();
    } else if (t.value == "|") {
        p.body = absoluteValue();
    } else if (t.value == "-" || t.value == "+") {
        // The operand is read with its own postfixes, so -x^2 is a minus before x^{2}, and none
        // are looked for again here. A second sign ends up in the body, which is what fraction()
        // tests for. A sign with nothing after it stands alone.
        p.sign = next().value;
        if (std::optional<Piece> inner = atom()) {
            p.body = inner->tex();
            p.isNumber = inner->isNumber && inner->sign.empty();
            if (inner->sign.empty()) p.parenInner = inner->parenInner;
        }
        return p;
    } else {
        return std::nullopt;
    }
    postfixes(p);
    return p;
}

void TexWriter::postfixes(Piece& p) {
    for (;;) {
        if (atOp("^")) {
            next();
            std::string e = exponent();
            // 30°^2 would put two superscripts on 30, so the first is closed off in braces:
            // {30^{\circ}}^{2}. A "!" in between ends the superscript and makes the braces
            // unnecessary.
            if (p.endsWithSuperscript) p.body = "{" + p.body + "}";
            p.body += "^{" + e + "}";
            p.endsWithSuperscript = true;
        } else if (atOp("!")) {
            next();
            p.body += "!";
            p.endsWithSuperscript = false;
        } else if (atOp("\u00B0")) {
            next();
            if (p.endsWithSuperscript) p.body = "{" + p.body + "}";
            p.body += "^{\\circ}";
            p.endsWithSuperscript = true;
        } else {
            return;
        }
        // The body is now more than a group or a number. Without the reset, (a+b)^2/c would lose
        // both its brackets and its power in the numerator.
        p.parenInner.reset();
        p.isNumber = false;
    }
}

// The exponent is a unary, as in the parser: 2^3^2 is 2^(3^2), 2^3! is
// 2^(3!), 2^-x is 2^(-x).
std::string TexWriter::exponent() {
    std::optional<Piece> a = atom();
    if (!a) return "";
    // Raising already groups the content, so 2^(x+1) gives 2^{x+1}. After a sign the brackets
    // carry meaning and stay: 2^-(x+1) gives 2^{-(x+1)}.
    if (a->sign.empty() && a->parenInner) return *a->parenInner;
    return a->tex();
}

Piece TexWriter::nameAtom() {
    // From here the cursor is on the token after the name. The forms with a notation of their own
    // are tried first, and each returns; ordinary calls, primed names and parenless functions
    // share the end of the method.
    const std::string name = next().value;
    Piece p;
    if (atOp("(")) {
        if ((name == "sum" || name == "prod") && sumOfSeqAhead()) {
            p.body = sumOfSeq(name);
            // Without brackets a following power would attach to the summand's closing bracket and
            // seem to raise the summand, not the whole sum.
            if (atOp("^") || atOp("!") || atOp("\u00B0")) {
                p.body = "\\left(" + p.body + "\\right)";
                p.bracketed = true;
            }
            postfixes(p);
            return p;
        }
        if (name == "sqrt" || name == "cbrt") {
            next();
            std::string inner;
            {
                // The root's own brackets are not printed, but they still count as a level while
                // the content is read. The scope ends before the postfixes, so that an exponent
                // after the root is not treated as being inside it.
                Deeper paren(m_parenDepth);
                inner = sequence({")"});
            }
            if (atOp(")")) next();
            p.body = (name == "sqrt" ? "\\sqrt{" : "\\sqrt[3]{") + inner + "}";
            postfixes(p);
            return p;
        }
        if (hasSpecialForm(name)) {
            // This consumes the arguments whatever happens next. If the form does not fit, because
            // the count is wrong or the bracket is open, the same rendered arguments are written
            // as an ordinary call and nothing is read twice.
            CallArguments call = callArguments();
            std::optional<std::string> special = call.closed ? specialForm(name, call.args) : std::nullopt;
            if (special) {
                // \int … dx^{2} would square the differential: bracket the
                // operator when a power or factorial follows.
                bool bigOperator = name == "integrate" || name == "diff" || name == "limit";
                p.bracketed = bigOperator && (atOp("^") || atOp("!") || atOp("\u00B0"));
                p.body = p.bracketed ? "\\left(" + *special + "\\right)" : *special;
            } else {
                p.body = renderName(name);
                appendTex(p.body, call.render());
            }
            postfixes(p);
            return p;
        }
    }
    int primes = 0;
    // Primes come between the name and its brackets, as in f'(x). A primed name is never taken as
    // a parenless function.
    while (atOp("'")) {
        next();
        ++primes;
    }
    if (primes == 0 && isParenlessFunction(name) && !atOp("(")) return parenlessAtom(name);
    p.body = renderName(name) + std::string(static_cast<std::size_t>(primes), '\'');
    if (atOp("(")) appendTex(p.body, callArguments().render());
    postfixes(p);
    return p;
}

// sin x, sin^2 x, sqrt 2x, ln|x|: the function and its argument form one
// piece, so a following "/" divides the whole call, as it does when parsed.
Piece TexWriter::parenlessAtom(const std::string& name) {
    Piece p;
    p.body = renderName(name);
    std::optional<std::string> power;
    if (atOp("^")) {
        next();
        power = exponent();
    }
    // A bare function name before a comma or a closing bracket stands for itself and takes no
    // argument.
    if (!power && (atOp(",") || atOp(")"))) return p;
    if (power) p.body += "^{" + *power + "}";
    // Only reached after a power, as in sin^2(x), since nameAtom deals with a bracket right after
    // the name. The brackets end the argument, so the piece is not marked as a parenless call.
    if (atOp("(")) {
        appendTex(p.body, callArguments().render());
        postfixes(p);
        return p;
    }
    const Token& a = peek();
    // A sign is not in this list, so in sin -x the name stands alone and sequence() writes the
    // minus as an operator.
    bool canStart = a.type == TokenType::Num || a.type == TokenType::Ident ||
                    (a.type == TokenType::Op && (a.value == "|" || a.value == "["));
    if (!canStart) return p;
    std::size_t argStart = m_pos;
    p.parenlessCall = true;
    bool bracketed = false;
    std::string arg = parenlessArgument(bracketed);
    // The radical encloses its argument, so no brackets or spacing are needed: sqrt 2x gives
    // \sqrt{2x}. With a power, as in sqrt^2 x, the name is written out like any other function.
    if (!power && (name == "sqrt" || name == "cbrt")) {
        p.body = (name == "sqrt" ? "\\sqrt{" : "\\sqrt[3]{") + arg + "}";
        return p;
    }
    // A bracketed operator in the argument would read back as the call's own
    // brackets (sin (…)^2) or end the argument early: bracket it all.
    if (bracketed) arg = "\\left(" + arg + "\\right)";
    // The token before the argument is the function's name or the end of its power, so sin x and
    // sin^2 x both get the visible space.
    if (m_spaceBefore[argStart] && isWordToken(argStart) && isWordToken(argStart - 1)) p.body += "\\:";
    appendTex(p.body, arg);
    return p;
}

// One power, then more powers while names follow: sin x y is sin(xy), but
// sin x cos x stops before cos.
std::string TexWriter::parenlessArgument(bool& bracketed) {
    std::vector<Piece> pieces;
    std::size_t start = m_pos;
    std::optional<Piece> first = atom();
    if (!first) return "";
    // Tells the caller to put the whole argument in brackets. The early return above leaves it
    // untouched, so the caller has to initialise it.
    bracketed = first->bracketed;
    addPiece(pieces, std::move(*first), start);
    // Only names extend the argument. A number, a bracket or an operator ends it, and so does
    // another parenless function or a keyword.
    while (peek().type == TokenType::Ident && !isParenlessFunction(peek().value) &&
           !isKeyword(peek().value)) {
        start = m_pos;
        // x^2 y reads back as x^2*y, which would end the argument after x^2.
        bool afterPower = pieces.back().endsWithSuperscript;
        std::optional<Piece> factor = atom();
        if (!factor) break;
        bracketed = bracketed || factor->bracketed || afterPower;
        addPiece(pieces, std::move(*factor), start);
    }
    return joinPieces(pieces);
}

CallArguments TexWriter::callArguments() {
    CallArguments call;
    // The style is settled before next() consumes the bracket and before the depth is raised, so
    // it reflects the surroundings of the call and not its inside.
    call.useLeft = useLeftParen();
    next();
    Deeper paren(m_parenDepth);
    if (atOp(")")) {
        next();
        call.closed = true;
        return call;
    }
    for (;;) {
        // An empty argument is kept as an empty string, so f(a,) is written back with its comma.
        // At the end of the text the loop stops with closed still false.
        call.args.push_back(sequence({",", ")"}));
        if (atOp(",")) {
            next();
            continue;
        }
        call.closed = atOp(")");
        if (call.closed) next();
        return call;
    }
}

std::optional<std::string> TexWriter::specialForm(const std::string& name,
                                                  const std::vector<std::string>& args) const {
    // Works on arguments that are already TeX. Returning nullopt is not an error: nameAtom then
    // writes the call with its name and brackets.
    const std::size_t n = args.size();
    if (name == "integrate") {
        // integrate(x^2, x) gives \int x^{2}\,\mathrm{d}x, and a third and fourth argument become
        // the lower and upper limits. Other counts have no integral notation.
        if ((n != 2 && n != 4) || !isTexVariable(args[1])) return std::nullopt;
        std::string out = "\\int";
        if (n == 4) out += "_{" + args[2] + "}^{" + args[3] + "}";
        appendTex(out, args[0]);
        out += "\\,\\mathrm{d}";
        appendTex(out, args[1]);
        return out;
    }
    if (name == "diff") {
        if (n < 1 || n > 3) return std::nullopt;
        // A missing variable is shown as x. With an order, diff(x^3, x, 2) writes the 2 both on
        // the upper d and on the variable below; the order has to be plain digits.
        std::string v = n >= 2 ? args[1] : "x";
        if (!isTexVariable(v) || (n == 3 && !isDigits(args[2]))) return std::nullopt;
        std::string out;
        if (n == 3) {
            out = "\\frac{\\mathrm{d}^{" + args[2] + "}}{\\mathrm{d}";
            appendTex(out, v);
            out += "^{" + args[2] + "}}";
        } else {
            out = "\\frac{\\mathrm{d}}{\\mathrm{d}";
            appendTex(out, v);
            out += "}";
        }
        out += "\\left(";
        appendTex(out, args[0]);
        appendTex(out, "\\right)");
        return out;
    }
    if (name == "limit") {
        if (n != 3) return std::nullopt;
        std::string out = "\\lim_{" + args[1] + "\\to ";
        appendTex(out, args[2]);
        out += "}\\left(";
        appendTex(out, args[0]);
        appendTex(out, "\\right)");
        return out;
    }
    if (name == "nCr") {
        if (n != 2) return std::nullopt;
        return "\\binom{" + args[0] + "}{" + args[1] + "}";
    }
    if (name == "root") {
        if (n != 2) return std::nullopt;
        // The arguments swap places, as TeX wants the index first: root(x, 3) gives \sqrt[3]{x}.
        return "\\sqrt[" + args[1] + "]{" + args[0] + "}";
    }
    if (isAccentFunction(name) && n == 1) return "\\" + name + "{" + args[0] + "}";
    return std::nullopt;
}

// sum(seq(expr, v, a, b)) with nothing else inside the sum.
bool TexWriter::sumOfSeqAhead() const {
    if (!(peek(1).type == TokenType::Ident && peek(1).value == "seq")) return false;
    if (!(peek(2).type == TokenType::Op && peek(2).value == "(")) return false;
    // Called with the cursor on the outer "(", and only looks ahead. If seq's bracket is never
    // closed, matchingClose gives the last token and the bounds test below rejects it.
    std::size_t open = m_pos + 2;
    std::size_t close = matchingClose(open);
    if (close + 1 >= m_tokens.size()) return false;
    const Token& after = m_tokens[close + 1];
    if (!(after.type == TokenType::Op && after.value == ")")) return false;
    int depth = 0;
    int commas = 0;
    for (std::size_t i = open; i <= close; ++i) {
        const Token& t = m_tokens[i];
        if (t.type != TokenType::Op) continue;
        if (t.value == "(" || t.value == "[" || t.value == "{") ++depth;
        else if (t.value == ")" || t.value == "]" || t.value == "}") --depth;
        else if (t.value == "," && depth == 1) ++commas;
    }
    // Three commas at seq's own level mean four arguments. Commas inside nested brackets are at a
    // greater depth and are not counted.
    return commas == 3;
}

std::string TexWriter::sumOfSeq(const std::string& name) {
    next(); // the sum's "("
    next(); // seq
    Deeper paren(m_parenDepth);
    // sum(seq(k^2, k, 1, n)) yields the arguments in the order expression, variable, from, to, and
    // is written as \sum_{k=1}^{n}\left(k^{2}\right).
    CallArguments seq = callArguments();
    if (atOp(")")) next();
    std::vector<std::string> a = seq.args;
    // Keeps the four index reads below in bounds even if fewer arguments came back.
    a.resize(4);
    std::string out = name == "sum" ? "\\sum" : "\\prod";
    out += "_{" + a[1] + "=" + a[2] + "}^{" + a[3] + "}\\left(";
    appendTex(out, a[0]);
    appendTex(out, "\\right)");
    return out;
}

Piece TexWriter::parenGroup() {
    bool useLeft = useLeftParen();
    next();
    std::string inner;
    {
        Deeper paren(m_parenDepth);
        inner = sequence({")"});
    }
    bool closed = atOp(")");
    if (closed) next();
    Piece p;
    p.body = useLeft ? "\\left(" : "(";
    appendTex(p.body, inner);
    if (closed) appendTex(p.body, useLeft ? "\\right)" : ")");
    else if (useLeft) appendTex(p.body, "\\right.");
    // Only a closed group may lose its brackets in a fraction or an exponent; an unclosed one has
    // to show the bracket that was typed.
    if (closed) p.parenInner = inner;
    return p;
}

// [[a, b], [c, d]]: rows of bracketed cells, all of one length. Decided on
// the tokens before anything is translated, so no text is read twice.
bool TexWriter::matrixAhead() const {
    if (!(peek(1).type == TokenType::Op && peek(1).value == "[")) return false;
    std::size_t close = matchingClose(m_pos);
    const Token& end = m_tokens[close];
    // matchingClose ignores the bracket kind and falls back to the last token, so the closer has
    // to be checked here.
    if (!(end.type == TokenType::Op && end.value == "]")) return false;
    std::size_t i = m_pos + 1;
    int width = -1;
    while (i < close) {
        const Token& open = m_tokens[i];
        if (!(open.type == TokenType::Op && open.value == "[")) return false;
        std::size_t rowClose = matchingClose(i);
        // Rejects a row that is unclosed, closed by another kind of bracket, or empty.
        if (rowClose >= close || m_tokens[rowClose].value != "]" || rowClose == i + 1) return false;
        int cells = 1;
        int depth = 0;
        // Counting starts on the row's own "[", so its cells are separated by the commas at depth
        // 1. [[a, b], [c]] counts 2 and then 1, is refused, and is typeset as a plain list.
        for (std::size_t k = i; k <= rowClose; ++k) {
            const Token& t = m_tokens[k];
            if (t.type != TokenType::Op) continue;
            if (t.value == "(" || t.value == "[" || t.value == "{") ++depth;
            else if (t.value == ")" || t.value == "]" || t.value == "}") --depth;
            else if (t.value == "," && depth == 1) ++cells;
        }
        if (width >= 0 && cells != width) return false;
        width = cells;
        i = rowClose + 1;
        if (i < close) {
            if (!(m_tokens[i].type == TokenType::Op && m_tokens[i].value == ",")) return false;
            ++i;
            // A comma with no row after it also makes the text a list.
            if (i == close) return false;
        }
    }
    return width > 0;
}

std::string TexWriter::matrix() {
    // Relies on matrixAhead having accepted the brackets. [[a, b], [c, d]] becomes a&b\\c&d
    // between the \begin and \end of pmatrix.
    next(); // outer "["
    std::string out = "\\begin{pmatrix}";
    bool firstRow = true;
    while (atOp("[")) {
        next();
        if (!firstRow) out += "\\\\";
        firstRow = false;
        bool firstCell = true;
        for (;;) {
            std::string cell = sequence({",", "]"});
            if (!firstCell) out += '&';
            firstCell = false;
            appendTex(out, cell);
            if (atOp(",")) {
                next();
                continue;
            }
            if (atOp("]")) next();
            break;
        }
        if (atOp(",")) next();
    }
    if (atOp("]")) next();
    appendTex(out, "\\end{pmatrix}");
    return out;
}

std::string TexWriter::bracketList() {
    next();
    std::string out = "\\lbrack";
    appendTex(out, sequence({"]"}));
    // A missing "]" is tolerated, and \rbrack is written either way.
    if (atOp("]")) next();
    appendTex(out, "\\rbrack");
    return out;
}

bool TexWriter::colonInsideBraces() const {
    // Starts on the "{" itself, so a colon at depth 1 belongs to these braces and one inside
    // nested brackets is passed over. The colon counts even if the braces are not closed yet.
    int depth = 0;
    for (std::size_t i = m_pos; i < m_tokens.size(); ++i) {
        const Token& t = m_tokens[i];
        if (t.type != TokenType::Op) continue;
        if (t.value == "(" || t.value == "[" || t.value == "{") ++depth;
        else if ((t.value == ")" || t.value == "]" || t.value == "}") && --depth == 0) return false;
        else if (t.value == ":" && depth == 1) return true;
    }
    return false;
}

std::string TexWriter::braces() {
    if (colonInsideBraces()) return cases();
    next();
    std::string out = "\\lbrace";
    appendTex(out, sequence({"}"}));
    if (atOp("}")) next();
    appendTex(out, "\\rbrace");
    return out;
}

// {c1: v1, c2: v2, default} as rows value&(condition), the default last.
std::string TexWriter::cases() {
    next();
    std::vector<std::string> rows;
    for (;;) {
        // The keyword and its optional colon are dropped. What follows is then read as a value
        // without a condition, the same as a bare default.
        if (atName("else") || atName("otherwise")) {
            next();
            if (atOp(":")) next();
        }
        std::string first = sequence({":", ",", ";", "}"});
        // The condition is read first but printed second: {x>0: 1, 2} gives the rows 1&(x>0) and
        // 2&. The "&" is written in both kinds of row so that the columns line up.
        if (atOp(":")) {
            next();
            std::string value = sequence({",", ";", "}"});
            rows.push_back(value + "&(" + first + ")");
        } else {
            rows.push_back(first + "&");
        }
        if (atOp(",") || atOp(";")) {
            next();
            continue;
        }
        if (atOp("}")) next();
        break;
    }
    std::string out = "\\begin{cases}";
    for (std::size_t k = 0; k < rows.size(); ++k) {
        if (k > 0) out += "\\\\";
        appendTex(out, rows[k]);
    }
    appendTex(out, "\\end{cases}");
    return out;
}

std::string TexWriter::absoluteValue() {
    next();
    std::string out = "\\left|";
    appendTex(out, sequence({"|"}));
    bool closed = atOp("|");
    if (closed) next();
    // The invisible \right. pairs with \left when the closing bar is missing.
    appendTex(out, closed ? "\\right|" : "\\right.");
    return out;
}

std::string escapeText(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\textbackslash{}"; break;
        case '^': out += "\\^{}"; break;
        case '~': out += "\\~{}"; break;
        case '{':
        case '}':
        case '$':
        case '&':
        case '#':
        case '_':
        case '%':
            out += '\\';
            out += c;
            break;
        default: out += c;
        }
    }
    return out;
}

bool isBlank(std::string_view text) {
    // Empty text counts as blank, so two symbols side by side put nothing between them.
    for (const CodePoint& cp : decodeUtf8(text))
        if (!isUnicodeSpace(cp.value)) return false;
    return true;
}

// Text the lexer refuses: symbol characters are typeset, the rest is shown
// as plain text.
std::string untokenisableToTex(std::string_view text, bool display) {
    std::vector<CodePoint> cps = decodeUtf8(text);
    bool anySymbol = std::any_of(cps.begin(), cps.end(), [&](const CodePoint& cp) {
        return texForCharacter(text.substr(cp.byteOffset, cp.byteLength)).has_value();
    });
    // This also ends the recursion through textToTex below. The pieces passed there contain no
    // symbol character, so one that the lexer still refuses ends here as plain text.
    if (!anySymbol) return "\\text{" + escapeText(text) + "}";
    std::string out;
    std::size_t pieceStart = 0;
    auto flush = [&](std::size_t end) {
        std::string_view piece = text.substr(pieceStart, end - pieceStart);
        if (!isBlank(piece)) appendTex(out, textToTex(piece, display));
    };
    for (const CodePoint& cp : cps) {
        std::string_view ch = text.substr(cp.byteOffset, cp.byteLength);
        if (auto tex = texForCharacter(ch)) {
            // The text before the symbol has to be written first to keep the order. The next piece
            // then starts behind the symbol's last byte, and the flush after the loop writes the
            // tail.
            flush(cp.byteOffset);
            appendTex(out, *tex + " ");
            pieceStart = cp.byteOffset + cp.byteLength;
        }
    }
    flush(text.size());
    return out;
}

} // namespace

// The result is assigned only when the writer finishes, so a MathError leaves nothing half-written
// before the fallback runs. Spaces that commands such as \cdot carry to stay apart from the next
// letter are stripped at the very end, where nothing follows them.
std::string textToTex(std::string_view text, bool display) {
    std::string tex;
    try {
        tex = TexWriter(text, tokenize(text), display).run();
    } catch (const MathError&) {
        tex = untokenisableToTex(text, display);
    }
    while (!tex.empty() && tex.back() == ' ') tex.pop_back();
    return tex;
}

} // namespace engine
