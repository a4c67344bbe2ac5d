// TeX subset -> math list. A small recursive reader over tokens (control
// words, control symbols, characters, braces, ^ _ & '); it keeps going after
// anything it does not know, so half-typed input still shows.
#include "typeset/layout/tex_parser.h"

#include "typeset/layout/tex_commands.h"

#include "engine/syntax/utf8.h"
#include "engine/typeset/tex_symbols.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

namespace typeset {

namespace {

// The decimal number at the start of a TeX dimension ("1.5pt", " -2 em"), read as strtod would but with '.'
// whatever the C locale (Qt sets it from the system's: a comma in German). No number: length 0, value 0.
std::size_t leadingNumberLength(const std::string& text, double* value = nullptr) {
    // from_chars neither skips blanks nor accepts a leading '+', so both are stepped over here.
    // The length returned counts from the start of text and includes them: " -2 em" gives length 3
    // and value -2.
    std::size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos) return 0;
    if (text[start] == '+') ++start;
    double parsed = 0;
    const auto [end, ec] = std::from_chars(text.data() + start, text.data() + text.size(), parsed);
    if (ec == std::errc::invalid_argument) return 0;
    // For a number out of range from_chars still moves end past its digits. The value becomes 0,
    // but the length covers the number, so a caller that cuts the text there still finds the unit.
    if (value) *value = ec == std::errc() ? parsed : 0;
    return static_cast<std::size_t>(end - text.data());
}

// Text without a number leaves value untouched, hence the 0 it starts with.
double leadingNumber(const std::string& text) {
    double value = 0;
    leadingNumberLength(text, &value);
    return value;
}

// Groups nested deeper than this are shown as an ellipsis: no input can
// exhaust the stack of the reader or of the layout after it.
constexpr int kMaxDepth = 48;

// Only Char uses ch and only Command uses name. A default token is an End token, which peek()
// relies on past the last token.
struct Token {
    enum class Kind : std::uint8_t { Command, Char, Space, Open, Close, Sup, Sub, Align, Prime, End };
    Kind kind = Kind::End;
    char32_t ch = 0;
    std::string name; // command name without the backslash
};

bool isAsciiLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Splits the whole input before any parsing and cannot fail. The parser only moves an index over
// the result and does not change the vector, so a reference taken from peek() stays valid while
// the position advances.
std::vector<Token> tokenize(const std::u32string& s) {
    std::vector<Token> out;
    std::size_t i = 0;
    while (i < s.size()) {
        char32_t c = s[i];
        Token t;
        if (c == '\\') {
            t.kind = Token::Kind::Command;
            std::size_t j = i + 1;
            while (j < s.size() && isAsciiLetter(s[j])) t.name.push_back(static_cast<char>(s[j++]));
            // No letter follows the backslash, so this is a control symbol of exactly one
            // character: "\," gives the name ",". A control word takes the whole run of letters
            // and then drops the blanks after it, as TeX does: "\alpha x" gives alpha and x with
            // no Space token between them.
            if (t.name.empty() && j < s.size()) {
                char32_t symbol = s[j++];
                if (symbol < 0x80) {
                    t.name.push_back(static_cast<char>(symbol));
                } else {
                    // A backslash before a non-ASCII character: keep the character.
                    out.push_back({Token::Kind::Char, '\\', {}});
                    t = {Token::Kind::Char, symbol, {}};
                }
            } else if (!t.name.empty()) {
                while (j < s.size() && (s[j] == ' ' || s[j] == '\t' || s[j] == '\n' || s[j] == '\r')) ++j;
            }
            // A backslash as the very last character has nothing to name, so it becomes a plain
            // character.
            if (t.kind == Token::Kind::Command && t.name.empty()) t = {Token::Kind::Char, '\\', {}};
            i = j;
            out.push_back(std::move(t));
            continue;
        }
        switch (c) {
        case ' ':
        case '\t':
        case '\n':
        case '\r': t.kind = Token::Kind::Space; break;
        case '{': t.kind = Token::Kind::Open; break;
        case '}': t.kind = Token::Kind::Close; break;
        case '^': t.kind = Token::Kind::Sup; break;
        case '_': t.kind = Token::Kind::Sub; break;
        case '&': t.kind = Token::Kind::Align; break;
        case '\'':
        case 0x2032: t.kind = Token::Kind::Prime; break;
        // A tie becomes the same token as a backslash followed by a blank, so spaceCommand handles
        // both in math and textArgument turns both into a blank.
        case '~':
            t.kind = Token::Kind::Command;
            t.name = " ";
            break;
        default:
            t.kind = Token::Kind::Char;
            t.ch = c;
            break;
        }
        out.push_back(std::move(t));
        ++i;
    }
    return out;
}

// What ends the list being read, besides the end of the input.
struct Stops {
    bool group = false;   // }
    bool right = false;   // \right
    // The flags hold for one list and are not inherited. Braces inside a cell start a list with
    // Stops of their own, so an & within them does not end the cell; parseList just steps over it.
    bool cell = false;    // & \\ \end
    bool bracket = false; // ] of an optional argument
};

// Selects the face that charAtom substitutes for typed characters. Symbols written as commands,
// such as \alpha, are built from symbolCommand and do not look at it.
enum class FontMode : std::uint8_t { Math, Roman, Bold, Italic, Blackboard, Calligraphic };

MathNode atomOf(AtomClass cls, Nucleus nucleus) {
    MathNode n;
    n.atomClass = cls;
    n.nucleus = std::move(nucleus);
    return n;
}

MathNode symbolAtom(const MathSymbol& s) {
    MathNode n = atomOf(s.atomClass, MathChar{s.code, s.font, s.negated});
    n.largeOp = s.largeOp;
    n.limits = s.limits;
    return n;
}

// Keeps a problem visible in the picture instead of ending the parse: the text is an ordinary
// atom, and the rest of the formula is laid out around it.
MathNode errorText(std::u32string text) {
    auto node = std::make_shared<TextNode>();
    node->text = std::move(text);
    node->error = true;
    return atomOf(AtomClass::Ord, std::shared_ptr<const TextNode>(std::move(node)));
}

// Widens byte by byte, so it is right only for ASCII. Command names meet that, since tokenize
// stores only characters below 0x80 in them.
std::u32string widen(std::string_view ascii) { return std::u32string(ascii.begin(), ascii.end()); }

// A recursive descent over one token vector with one cursor, m_pos. parseList reads a sequence
// until its Stops apply, command handles each control word, and parseArgument fetches what a
// command or script applies to, calling back into the other two. Each level fills a list of its
// own and moves it into the node being built. m_font and m_depth are shared by all levels, so
// whoever changes them must put them back.
class Parser {
public:
    Parser(std::vector<Token> tokens, FieldCommands fieldCommands)
        : m_tokens(std::move(tokens)), m_fieldCommands(fieldCommands == FieldCommands::On) {}

    MathList parseAll() {
        MathList out;
        while (!atEnd()) {
            // Without stops parseList returns only at the end of the input or at a closing brace.
            // That brace matches no group, so it is stepped over; otherwise the loop would not
            // advance. "a}b" gives two parts that are joined into one list.
            MathList part = parseList({});
            out.insert(out.end(), std::make_move_iterator(part.begin()), std::make_move_iterator(part.end()));
            if (!atEnd()) ++m_pos; // a stray }, \right, & or \\ at the top: skipped
        }
        return out;
    }

private:
    std::vector<Token> m_tokens;
    bool m_fieldCommands = false;
    std::size_t m_pos = 0;
    int m_depth = 0;
    FontMode m_font = FontMode::Math;

    bool atEnd() const { return m_pos >= m_tokens.size(); }
    const Token& peek() const {
        // Past the last token an End token is returned, so callers can test the kind without
        // checking atEnd() first.
        static const Token end;
        return atEnd() ? end : m_tokens[m_pos];
    }
    bool peekCommand(std::string_view name) const {
        return peek().kind == Token::Kind::Command && peek().name == name;
    }
    void skipSpaces() {
        while (!atEnd() && m_tokens[m_pos].kind == Token::Kind::Space) ++m_pos;
    }

    bool stopsHere(const Stops& stops) const {
        const Token& t = peek();
        switch (t.kind) {
        case Token::Kind::End: return true;
        case Token::Kind::Close: return true; // the group's end, or a stray } the caller skips
        case Token::Kind::Align: return stops.cell;
        case Token::Kind::Char: return stops.bracket && t.ch == ']';
        case Token::Kind::Command:
            // \right ends only the body of a \left. Anywhere else it counts as an ordinary
            // command, and command() draws its delimiter as a sign. The next line treats the ends
            // of cells in the same way.
            if (t.name == "right") return stops.right;
            if (t.name == "\\" || t.name == "cr" || t.name == "end") return stops.cell;
            return false;
        case Token::Kind::Space:
        case Token::Kind::Open:
        case Token::Kind::Sup:
        case Token::Kind::Sub:
        case Token::Kind::Prime: return false;
        }
        return false;
    }

    // Skips balanced tokens up to the end of the current group; used past
    // the depth limit.
    void skipGroupRest() {
        // Counts the braces opened while skipping. The closing brace at level 0 is left unread,
        // because parseGroupRest expects to consume it: from "a{b}c}d" the cursor stops on the
        // second closing brace.
        int level = 0;
        while (!atEnd()) {
            const Token& t = peek();
            if (t.kind == Token::Kind::Open) ++level;
            if (t.kind == Token::Kind::Close) {
                if (level == 0) return;
                --level;
            }
            ++m_pos;
        }
    }

    MathList parseList(const Stops& stops) {
        MathList list;
        // The outermost list enters with m_depth 0 and raises it to 1, so the 47th nested group
        // still enters with 47 and is read, while the 48th enters with 48 and becomes an ellipsis.
        // This return comes before the increment, so the count stays balanced.
        if (m_depth >= kMaxDepth) {
            skipGroupRest();
            list.push_back(errorText(U"\u2026"));
            return list;
        }
        ++m_depth;
        while (!stopsHere(stops)) {
            const Token& t = peek();
            switch (t.kind) {
            case Token::Kind::Space: ++m_pos; break;
            case Token::Kind::Close: break; // stopsHere ends the list first
            case Token::Kind::Align: ++m_pos; break;
            case Token::Kind::Sup:
            case Token::Kind::Sub: {
                bool sup = t.kind == Token::Kind::Sup;
                ++m_pos;
                MathList script = parseArgument();
                // scriptBase returns a reference into list, so it must be used before anything
                // else is added there. The argument was read into a list of its own. When it is
                // missing, as in a half-typed "x^", the script is set but empty.
                MathNode& base = scriptBase(list, sup);
                (sup ? base.sup : base.sub) = std::move(script);
                break;
            }
            case Token::Kind::Prime: {
                // With primes set, an existing superscript is shared instead of starting a new
                // base: x^2' puts the mark after the 2, and f'' collects both marks in one
                // superscript.
                MathNode& base = scriptBase(list, true, true);
                if (!base.sup) base.sup.emplace();
                while (peek().kind == Token::Kind::Prime) {
                    ++m_pos;
                    base.sup->push_back(symbolAtom({0x2032, TexFont::MainRegular, AtomClass::Ord}));
                }
                // A caret right after primes joins the same superscript, so f'^2 shows the prime
                // followed by the 2 on f.
                if (peek().kind == Token::Kind::Sup) {
                    ++m_pos;
                    MathList more = parseArgument();
                    base.sup->insert(base.sup->end(), std::make_move_iterator(more.begin()),
                                     std::make_move_iterator(more.end()));
                }
                break;
            }
            case Token::Kind::Open: {
                ++m_pos;
                MathList group = parseGroupRest();
                // The group stays a single atom, so a script that follows applies to all of it: in
                // {ab}^2 the 2 belongs to the pair, not to b.
                list.push_back(atomOf(AtomClass::Ord, std::move(group)));
                break;
            }
            case Token::Kind::Char: {
                char32_t c = t.ch;
                ++m_pos;
                list.push_back(charAtom(c));
                break;
            }
            case Token::Kind::Command: {
                std::string name = t.name;
                ++m_pos;
                command(name, list);
                break;
            }
            case Token::Kind::End: break;
            }
        }
        --m_depth;
        return list;
    }

    // After "{": the list up to the matching "}", which is consumed.
    MathList parseGroupRest() {
        Stops stops;
        stops.group = true;
        MathList group = parseList(stops);
        // At the end of the input the brace may be missing, and the group then simply ends there.
        if (peek().kind == Token::Kind::Close) ++m_pos;
        return group;
    }

    // One argument: a group, or a single character or command.
    MathList parseArgument() {
        skipSpaces();
        const Token& t = peek();
        MathList list;
        switch (t.kind) {
        case Token::Kind::Open: ++m_pos; return parseGroupRest();
        case Token::Kind::Char: {
            char32_t c = t.ch;
            ++m_pos;
            list.push_back(charAtom(c));
            return list;
        }
        case Token::Kind::Command: {
            // These are left unread so that the enclosing construct still finds its end. In
            // \left(\frac{1}\right) the fraction gets an empty denominator and \right still closes
            // the delimiters.
            if (t.name == "right" || t.name == "end" || t.name == "\\") return list;
            std::string name = t.name;
            ++m_pos;
            command(name, list);
            return list;
        }
        case Token::Kind::Prime:
            ++m_pos;
            list.push_back(symbolAtom({0x2032, TexFont::MainRegular, AtomClass::Ord}));
            return list;
        case Token::Kind::Space:
        case Token::Kind::Close:
        case Token::Kind::Sup:
        case Token::Kind::Sub:
        case Token::Kind::Align:
        // None of these tokens is consumed, so a closing brace after a missing argument still
        // closes the group around it.
        case Token::Kind::End: return list; // missing: an empty argument
        }
        return list;
    }

    // [..] after \sqrt or an environment's \\; nothing when absent.
    std::optional<MathList> parseOptional() {
        skipSpaces();
        // Only blanks have been passed when there is no bracket. That does no harm, as the callers
        // go on to parseArgument, which skips blanks itself.
        if (peek().kind != Token::Kind::Char || peek().ch != '[') return std::nullopt;
        ++m_pos;
        Stops stops;
        // A ] ends this list only at its own level. Braces hide it, because their list does not
        // set bracket: \sqrt[{]}]{x} has ] as its index.
        stops.bracket = true;
        stops.group = true;
        MathList list = parseList(stops);
        if (peek().kind == Token::Kind::Char && peek().ch == ']') ++m_pos;
        return list;
    }

    // The raw text of a {...} argument: an environment name, a length.
    std::string parseWord() {
        skipSpaces();
        std::string out;
        if (peek().kind != Token::Kind::Open) {
            if (peek().kind == Token::Kind::Char && peek().ch < 0x80)
                out.push_back(static_cast<char>(peek().ch));
            if (!atEnd()) ++m_pos;
            return out;
        }
        ++m_pos;
        int level = 0;
        while (!atEnd()) {
            const Token& t = peek();
            // The brace that matches the opening one ends the word. Inner braces are dropped but
            // their contents stay, so {a{b}c} gives "abc". Blanks are dropped too: {1.5 em} gives
            // "1.5em".
            if (t.kind == Token::Kind::Close && level == 0) {
                ++m_pos;
                break;
            }
            if (t.kind == Token::Kind::Open) ++level;
            if (t.kind == Token::Kind::Close) --level;
            if (t.kind == Token::Kind::Char && t.ch < 0x80) out.push_back(static_cast<char>(t.ch));
            if (t.kind == Token::Kind::Prime) out.push_back('\'');
            if (t.kind == Token::Kind::Command) out += "\\" + t.name;
            ++m_pos;
        }
        return out;
    }

    // The atom that takes a script: the last atom of the list, or a new empty
    // one when there is none or it already has this script.
    MathNode& scriptBase(MathList& list, bool sup, bool primes = false) {
        // Caret marks between a nucleus and its script do not separate them.
        std::size_t end = list.size();
        while (end > 0 && list[end - 1].kind == MathNode::Kind::Mark) --end;
        // Only an atom can carry a script. After a space or a style change the script goes to a
        // new empty atom. Blanks in the input leave nothing in the list, so "x ^2" still raises
        // the 2 on x.
        if (end > 0 && list[end - 1].kind == MathNode::Kind::Atom) {
            MathNode& last = list[end - 1];
            bool taken = sup ? last.sup.has_value() && !primes : last.sub.has_value();
            if (!taken) {
                // The marks move into the atom, in order, before the list is cut back to it. With
                // field commands on, x\fieldmark{1}^2 leaves one atom that holds mark 1 and the
                // superscript. If the script is already taken, the marks stay in the list.
                for (std::size_t i = end; i < list.size(); ++i)
                    last.marksBeforeScripts.push_back(list[i].mark);
                list.resize(end);
                return last;
            }
        }
        // Used for a script at the start of a list and for a repeated one: in x^1^2 the 2 sits on
        // an empty atom after x^1.
        list.push_back(atomOf(AtomClass::Ord, std::monostate{}));
        return list.back();
    }

    // characterSymbol settles the glyph and the class first, and the font mode then replaces only
    // the face. A '+' inside \mathrm therefore keeps its face and still spaces as a binary sign.
    MathNode charAtom(char32_t c) {
        MathSymbol s = characterSymbol(c);
        bool letter = isAsciiLetter(c);
        bool digit = c >= '0' && c <= '9';
        bool capitalGreek = c >= 0x391 && c <= 0x3A9;
        switch (m_font) {
        case FontMode::Math: break;
        case FontMode::Roman:
            if (letter || digit) s.font = TexFont::MainRegular;
            break;
        case FontMode::Bold:
            if (letter || digit || capitalGreek) s.font = TexFont::MainBold;
            break;
        case FontMode::Italic:
            if (letter || digit) s.font = TexFont::MainItalic;
            break;
        case FontMode::Blackboard:
            // A letter takes the special face only if that face has a glyph for it. Digits and
            // letters without one fall back to MainRegular, and other characters keep the face
            // they had.
            if (letter && findGlyph(TexFont::AmsRegular, c)) s.font = TexFont::AmsRegular;
            else if (letter || digit) s.font = TexFont::MainRegular;
            break;
        case FontMode::Calligraphic:
            if (letter && findGlyph(TexFont::Caligraphic, c)) s.font = TexFont::Caligraphic;
            else if (letter || digit) s.font = TexFont::MainRegular;
            break;
        }
        return symbolAtom(s);
    }

    // A font command's argument; one plain atom is returned unwrapped so
    // that \mathrm{d}^2 takes its script like a single letter.
    void fontArgument(FontMode mode, MathList& out) {
        // Saving and restoring makes font commands nest: in \mathbf{a\mathrm{b}c} the b is upright
        // and the c is bold again. parseArgument builds its atoms at once, so the mode has to be
        // in force only while it runs.
        FontMode saved = m_font;
        m_font = mode;
        MathList arg = parseArgument();
        m_font = saved;
        if (arg.size() == 1 && arg[0].kind == MathNode::Kind::Atom && !arg[0].sup && !arg[0].sub) {
            out.push_back(std::move(arg[0]));
            return;
        }
        out.push_back(atomOf(AtomClass::Ord, std::move(arg)));
    }

    // Text-mode argument: characters kept with their spaces.
    std::u32string textArgument() {
        skipSpaces();
        std::u32string text;
        if (peek().kind != Token::Kind::Open) {
            if (peek().kind == Token::Kind::Char) text.push_back(peek().ch);
            // Without braces one token is taken, but a closing brace is left for the group that
            // contains the command.
            if (!atEnd() && peek().kind != Token::Kind::Close) ++m_pos;
            return text;
        }
        ++m_pos;
        int level = 0;
        while (!atEnd()) {
            const Token& t = peek();
            ++m_pos;
            switch (t.kind) {
            case Token::Kind::Close:
                if (level == 0) return text;
                --level;
                break;
            case Token::Kind::Open: ++level; break;
            case Token::Kind::Space:
                // The tokenizer makes one Space token for each blank or line break, so a run of
                // them is folded into a single blank here.
                if (text.empty() || text.back() != ' ') text.push_back(' ');
                break;
            case Token::Kind::Char: text.push_back(t.ch); break;
            case Token::Kind::Sup: text.push_back('^'); break;
            case Token::Kind::Sub: text.push_back('_'); break;
            case Token::Kind::Align: text.push_back('&'); break;
            case Token::Kind::Prime: text.push_back(0x2019); break;
            case Token::Kind::Command:
                // Commands are not carried out in text. An escaped sign gives the sign, so
                // \text{50\%} reads 50%, a spacing command gives a blank, and anything unknown is
                // kept as typed with its backslash.
                if (t.name == "textbackslash") text.push_back('\\');
                else if (t.name.size() == 1 &&
                         std::string_view("%_{}$&#").find(t.name[0]) != std::string_view::npos)
                    text.push_back(static_cast<char32_t>(t.name[0]));
                else if (t.name == " " || spaceCommand(t.name)) text.push_back(' ');
                else if (t.name == "textasciitilde") text.push_back('~');
                else if (t.name == "textasciicircum") text.push_back('^');
                else text += U"\\" + widen(t.name);
                break;
            case Token::Kind::End: break;
            }
        }
        return text;
    }

    // The delimiter after \left, \right, \big...; 0 for "." or nothing usable.
    char32_t delimiterToken() {
        skipSpaces();
        const Token& t = peek();
        if (t.kind == Token::Kind::Char) {
            ++m_pos;
            // A character that is no delimiter is consumed and counts as ".". A command that is
            // none is left unread instead, so after \left it becomes the first item of the body.
            return delimiterCharacter(t.ch).value_or(0);
        }
        if (t.kind == Token::Kind::Command) {
            if (auto d = delimiterCommand(t.name)) {
                ++m_pos;
                return *d;
            }
            if (t.name == "lbrack" || t.name == "rbrack" || t.name == "{" || t.name == "}") {
                ++m_pos;
                return t.name == "lbrack"   ? U'['
                       : t.name == "rbrack" ? U']'
                                            : static_cast<char32_t>(t.name[0]);
            }
        }
        return 0;
    }

    void operatorAtom(std::string_view text, Limits limits, MathList& out) {
        MathList letters;
        for (char c : text) {
            // The blank in "lim sup" becomes a 3 mu space, as wide as \,. The letters and the gap
            // together form one Op atom, so limits are placed against the whole name.
            if (c == ' ') {
                MathNode space;
                space.kind = MathNode::Kind::Space;
                space.space = 3;
                space.spaceInMu = true;
                letters.push_back(space);
                continue;
            }
            letters.push_back(symbolAtom({static_cast<char32_t>(c), TexFont::MainRegular, AtomClass::Ord}));
        }
        MathNode op = atomOf(AtomClass::Op, std::move(letters));
        op.limits = limits;
        out.push_back(std::move(op));
    }

    void fraction(MathList& out, bool rule, std::optional<StyleLevel> style, char32_t left, char32_t right) {
        auto f = std::make_shared<FractionNode>();
        // The numerator must be read first, since both calls move the same cursor. A missing part
        // comes back as an empty list, so \frac{1} still gives a fraction.
        f->numerator = parseArgument();
        f->denominator = parseArgument();
        f->hasRule = rule;
        f->style = style;
        f->left = left;
        f->right = right;
        // LaTeX wraps \frac and \binom in a group, so they space as ordinary
        // atoms (\frac{1}{2}x has no gap), not as TeX's inner fractions.
        out.push_back(atomOf(AtomClass::Ord, std::shared_ptr<const FractionNode>(std::move(f))));
    }

    // Reads the name, picks the column pattern and delimiters from it, then collects cells into
    // rows until \end, a closing brace or the end of the input. The finished array is wrapped in a
    // DelimitedNode only when the name calls for delimiters; a name not listed gives a plain
    // one-pattern array without them.
    void environment(MathList& out) {
        std::string env = parseWord();
        auto array = std::make_shared<ArrayNode>();
        char32_t left = 0, right = 0;
        bool delimited = false;
        if (env == "cases" || env == "dcases" || env == "rcases") {
            array->columns = "ll";
            array->rowStretch = 1.2;
            array->displayCells = env == "dcases";
            (env == "rcases" ? right : left) = env == "rcases" ? U'}' : U'{';
            delimited = true;
        } else if (env == "array") {
            // Only the alignment letters are kept, so a specification like {|l|c|} gives "lc" and
            // draws no vertical rules.
            for (char c : parseWord())
                if (c == 'l' || c == 'c' || c == 'r') array->columns.push_back(c);
            array->outerGap = 0.5;
        } else if (env == "aligned" || env == "align" || env == "align*" || env == "gathered" ||
                   env == "split") {
            array->columns = env == "gathered" ? "c" : "rl";
            array->columnGap = 0;
            array->displayCells = true;
        } else {
            array->columns = "c";
            if (env == "pmatrix") left = '(', right = ')';
            else if (env == "bmatrix") left = '[', right = ']';
            else if (env == "Bmatrix") left = '{', right = '}';
            else if (env == "vmatrix") left = '|', right = '|';
            else if (env == "Vmatrix") left = 0x2225, right = 0x2225;
            delimited = left != 0;
        }
        // Ensures that at least one column letter exists, for instance after \begin{array}{}.
        if (array->columns.empty()) array->columns = "c";

        Stops stops;
        stops.cell = true;
        std::vector<MathList> row;
        while (true) {
            row.push_back(parseList(stops));
            const Token& t = peek();
            if (t.kind == Token::Kind::Align) {
                ++m_pos;
                continue;
            }
            bool endOfRow = t.kind == Token::Kind::Command && (t.name == "\\" || t.name == "cr");
            if (endOfRow) {
                ++m_pos;
                double gap = 0;
                if (auto len = parseLength()) gap = *len;
                array->rows.push_back(std::move(row));
                // rowGaps gets one entry for each row pushed, here and after the loop, so the same
                // index serves both vectors.
                array->rowGaps.push_back(gap);
                row.clear();
                continue;
            }
            if (t.kind == Token::Kind::Command && t.name == "end") {
                ++m_pos;
                parseWord();
            }
            // Otherwise the input or the group around the environment ended
            // before \end: the rows read so far stand.
            break;
        }
        bool lastRowEmpty = row.size() == 1 && row[0].empty();
        if (!lastRowEmpty || array->rows.empty()) {
            array->rows.push_back(std::move(row));
            array->rowGaps.push_back(0);
        }
        MathNode node = atomOf(AtomClass::Ord, std::shared_ptr<const ArrayNode>(std::move(array)));
        if (!delimited) {
            out.push_back(std::move(node));
            return;
        }
        auto d = std::make_shared<DelimitedNode>();
        d->left = left;
        d->right = right;
        d->body.push_back(std::move(node));
        out.push_back(atomOf(AtomClass::Inner, std::shared_ptr<const DelimitedNode>(std::move(d))));
    }

    // [2pt], [1em], [0.5ex] after \\: the length in ems.
    std::optional<double> parseLength() {
        std::size_t save = m_pos;
        skipSpaces();
        if (peek().kind != Token::Kind::Char || peek().ch != '[') {
            m_pos = save;
            return std::nullopt;
        }
        ++m_pos;
        std::string text;
        while (!atEnd() && !(peek().kind == Token::Kind::Char && peek().ch == ']')) {
            if (peek().kind == Token::Kind::Char && peek().ch < 0x80)
                text.push_back(static_cast<char>(peek().ch));
            ++m_pos;
        }
        if (!atEnd()) ++m_pos;
        const double value = leadingNumber(text);
        // The text after the number is the unit: "1.5pt" has a number of length 3, leaving "pt",
        // and gives 0.15 em at 10 pt to the em.
        std::string unit = text.substr(leadingNumberLength(text));
        unit.erase(std::remove(unit.begin(), unit.end(), ' '), unit.end());
        if (unit == "pt") return value / 10.0;
        if (unit == "ex") return value * 0.431;
        if (unit == "mm") return value * 2.845 / 10.0;
        return value; // em, or no unit
    }

    // Tries the groups of commands in a fixed order and stops at the first that knows the name, so
    // a name found in two of them belongs to the earlier one. The result is appended to out, and
    // arguments are read from the shared cursor. Some commands append nothing, so callers must not
    // count on a new item.
    void command(const std::string& name, MathList& out) {
        if (m_fieldCommands && fieldCommand(name, out)) return;
        if (auto space = spaceCommand(name)) {
            MathNode n;
            n.kind = MathNode::Kind::Space;
            n.space = space->amount;
            n.spaceInMu = space->inMu;
            out.push_back(n);
            return;
        }
        if (name == "displaystyle" || name == "textstyle" || name == "scriptstyle" ||
            name == "scriptscriptstyle") {
            MathNode n;
            n.kind = MathNode::Kind::Style;
            n.style = name == "displaystyle"  ? StyleLevel::Display
                      : name == "textstyle"   ? StyleLevel::Text
                      : name == "scriptstyle" ? StyleLevel::Script
                                              : StyleLevel::ScriptScript;
            out.push_back(n);
            return;
        }
        if (name == "frac" || name == "cfrac") return fraction(out, true, std::nullopt, 0, 0);
        if (name == "dfrac") return fraction(out, true, StyleLevel::Display, 0, 0);
        if (name == "tfrac") return fraction(out, true, StyleLevel::Text, 0, 0);
        if (name == "binom") return fraction(out, false, std::nullopt, '(', ')');
        if (name == "dbinom") return fraction(out, false, StyleLevel::Display, '(', ')');
        if (name == "tbinom") return fraction(out, false, StyleLevel::Text, '(', ')');
        if (name == "sqrt") {
            auto r = std::make_shared<RadicalNode>();
            // The optional index comes before the body in the input, so it has to be read first:
            // \sqrt[3]{x} gets index 3 and body x.
            if (auto index = parseOptional()) r->index = std::move(*index);
            r->body = parseArgument();
            out.push_back(atomOf(AtomClass::Ord, std::shared_ptr<const RadicalNode>(std::move(r))));
            return;
        }
        if (name == "left") {
            auto d = std::make_shared<DelimitedNode>();
            d->left = delimiterToken();
            Stops stops;
            stops.right = true;
            d->body = parseList(stops);
            // The body may also have ended at a closing brace or at the end of the input. The
            // delimiters are then kept without reading a right one, and that brace stays for the
            // group it closes.
            if (peekCommand("right")) {
                ++m_pos;
                d->right = delimiterToken();
            }
            out.push_back(atomOf(AtomClass::Inner, std::shared_ptr<const DelimitedNode>(std::move(d))));
            return;
        }
        if (name == "right" || name == "middle") {
            // A \right without its \left: the delimiter as a plain sign.
            char32_t d = delimiterToken();
            // Zero, from "." or something unusable, draws nothing.
            if (d) out.push_back(symbolAtom(characterSymbol(d)));
            return;
        }
        if (auto size = bigDelimiterSize(name)) {
            auto d = std::make_shared<SizedDelimiterNode>();
            d->delimiter = delimiterToken();
            d->size = size->first;
            out.push_back(atomOf(size->second, std::shared_ptr<const SizedDelimiterNode>(std::move(d))));
            return;
        }
        if (name == "operatorname" || name == "operatornamewithlimits") {
            bool limits = name == "operatornamewithlimits";
            // The star can be tested without skipping blanks, because the tokenizer has already
            // dropped those after the control word. It has the same effect as the longer command
            // name.
            if (peek().kind == Token::Kind::Char && peek().ch == '*') {
                ++m_pos;
                limits = true;
            }
            FontMode saved = m_font;
            m_font = FontMode::Roman;
            MathList arg = parseArgument();
            m_font = saved;
            MathNode op = atomOf(AtomClass::Op, std::move(arg));
            op.limits = limits ? Limits::Display : Limits::Never;
            out.push_back(std::move(op));
            return;
        }
        if (auto op = operatorCommand(name)) return operatorAtom(op->text, op->limits, out);
        if (name == "limits" || name == "nolimits" || name == "displaylimits") {
            // Changes the operator just before it, as in \sum\limits_{i}. After anything else, or
            // at the start of a list, the command has no effect.
            if (!out.empty() && out.back().kind == MathNode::Kind::Atom &&
                out.back().atomClass == AtomClass::Op)
                out.back().limits = name == "limits"     ? Limits::Always
                                    : name == "nolimits" ? Limits::Never
                                                         : Limits::Display;
            return;
        }
        if (auto mode = fontCommand(name)) return fontArgument(*mode, out);
        if (name == "text" || name == "textrm" || name == "textnormal" || name == "mbox" || name == "hbox" ||
            name == "textup" || name == "textsf" || name == "texttt" || name == "textit" ||
            name == "textbf" || name == "textmd") {
            auto t = std::make_shared<TextNode>();
            t->text = textArgument();
            // The text commands without a face of their own here, \textsf and \texttt among them,
            // use MainRegular.
            t->font = name == "textit"   ? TexFont::MainItalic
                      : name == "textbf" ? TexFont::MainBold
                                         : TexFont::MainRegular;
            out.push_back(atomOf(AtomClass::Ord, std::shared_ptr<const TextNode>(std::move(t))));
            return;
        }
        if (const engine::TexAccent* accent = engine::findTexAccent(name)) {
            auto a = std::make_shared<AccentNode>();
            a->kind = accent->shape;
            a->accent = accent->mark;
            a->base = parseArgument();
            out.push_back(atomOf(AtomClass::Ord, std::shared_ptr<const AccentNode>(std::move(a))));
            return;
        }
        if (name == "begin") return environment(out);
        if (name == "end") {
            parseWord();
            return;
        }
        if (name == "not") {
            MathList next = parseArgument();
            if (next.size() == 1 && next[0].kind == MathNode::Kind::Atom) {
                // Sets the flag on the character itself, so \not= gives the same struck-through
                // '=' as \ne. The class becomes a relation whatever it was before.
                if (auto* c = std::get_if<MathChar>(&next[0].nucleus)) {
                    c->negated = true;
                    next[0].atomClass = AtomClass::Rel;
                }
                out.push_back(std::move(next[0]));
            } else {
                out.push_back(symbolAtom({'/', TexFont::MainRegular, AtomClass::Rel}));
            }
            return;
        }
        if (auto cls = classCommand(name)) {
            MathList arg = parseArgument();
            // A single atom without scripts changes its class in place, as in \mathbin{x}. Several
            // atoms or a scripted one are wrapped, so the new class covers them as one unit.
            if (arg.size() == 1 && arg[0].kind == MathNode::Kind::Atom && !arg[0].sup && !arg[0].sub) {
                arg[0].atomClass = *cls;
                out.push_back(std::move(arg[0]));
            } else {
                out.push_back(atomOf(*cls, std::move(arg)));
            }
            return;
        }
        if (auto symbol = symbolCommand(name)) {
            out.push_back(symbolAtom(*symbol));
            return;
        }
        if (name == "placeholder") {
            // Both arguments are read and dropped, so their contents do not appear in the formula.
            parseOptional();
            parseArgument();
            return;
        }
        if (name == "color") {
            parseWord();
            return;
        }
        if (name == "textcolor" || name == "colorbox") {
            // The colour name is read only to get past it; the content is kept as one group.
            parseWord();
            MathList arg = parseArgument();
            out.push_back(atomOf(AtomClass::Ord, std::move(arg)));
            return;
        }
        if (name == "boxed" || name == "mathstrut" || name == "smash") {
            if (name != "mathstrut") out.push_back(atomOf(AtomClass::Ord, parseArgument()));
            return;
        }
        if (name == "\\" || name == "newline" || name == "cr" || name == "nobreak" || name == "allowbreak" ||
            name == "relax" || name == "displaylimits") {
            return;
        }
        // The name is shown with its backslash as error text, so a command still being typed stays
        // visible. Its arguments are not consumed and are read as normal input.
        out.push_back(errorText(U"\\" + widen(name)));
    }

    // Tried before all other commands, but only with FieldCommands::On. Returns true once it has
    // consumed the command and its argument; false leaves the cursor untouched for the other
    // groups.
    bool fieldCommand(std::string_view name, MathList& out) {
        if (name == "fieldmark") {
            MathNode n;
            n.kind = MathNode::Kind::Mark;
            n.mark = std::atoi(parseWord().c_str());
            out.push_back(std::move(n));
            return true;
        }
        if (name == "fieldhole") {
            // Unlike \fieldmark, which adds a Mark that scriptBase looks past, this adds an empty
            // atom carrying the number, so a script typed after it attaches to the hole.
            MathNode n = atomOf(AtomClass::Ord, std::monostate{});
            n.mark = std::atoi(parseWord().c_str());
            out.push_back(std::move(n));
            return true;
        }
        if (name == "fieldgap") {
            MathNode n;
            n.kind = MathNode::Kind::Space;
            const double ems = leadingNumber(parseWord());
            // from_chars also accepts "inf" and "nan", so the range test matters: both fail it and
            // give 0, as do negative gaps and those of 100 or more.
            n.space = ems > 0 && ems < 100 ? ems : 0; // NaN too
            out.push_back(std::move(n));
            return true;
        }
        return false;
    }

    static std::optional<FontMode> fontCommand(std::string_view name) {
        if (name == "mathrm" || name == "rm" || name == "mathsf" || name == "mathtt" || name == "mathup")
            return FontMode::Roman;
        if (name == "mathbf" || name == "bf" || name == "boldsymbol" || name == "bm") return FontMode::Bold;
        if (name == "mathit" || name == "it") return FontMode::Italic;
        if (name == "mathbb" || name == "Bbb") return FontMode::Blackboard;
        if (name == "mathcal" || name == "mathscr") return FontMode::Calligraphic;
        // Switches back to the default faces, which matters inside another font command: in
        // \mathbf{a\mathnormal{b}} the b is math italic.
        if (name == "mathnormal") return FontMode::Math;
        return std::nullopt;
    }

    static std::optional<AtomClass> classCommand(std::string_view name) {
        if (name == "mathord") return AtomClass::Ord;
        if (name == "mathop") return AtomClass::Op;
        if (name == "mathbin") return AtomClass::Bin;
        if (name == "mathrel") return AtomClass::Rel;
        if (name == "mathopen") return AtomClass::Open;
        if (name == "mathclose") return AtomClass::Close;
        if (name == "mathpunct") return AtomClass::Punct;
        if (name == "mathinner") return AtomClass::Inner;
        return std::nullopt;
    }

    static std::optional<std::pair<int, AtomClass>> bigDelimiterSize(std::string_view name) {
        static constexpr std::string_view kBases[] = {"big", "Big", "bigg", "Bigg"};
        for (int i = 0; i < 4; ++i) {
            std::string_view base = kBases[i];
            // A prefix match alone does not decide. "biggl" first matches "big" with the rest
            // "gl", which is no suffix, and goes on to "bigg" with the rest "l": size 3, Open. A
            // name like "bigcup" matches no suffix and stays free for the symbol table.
            if (name.substr(0, base.size()) != base) continue;
            std::string_view rest = name.substr(base.size());
            if (rest.empty()) return std::pair{i + 1, AtomClass::Ord};
            if (rest == "l") return std::pair{i + 1, AtomClass::Open};
            if (rest == "r") return std::pair{i + 1, AtomClass::Close};
            if (rest == "m") return std::pair{i + 1, AtomClass::Rel};
        }
        return std::nullopt;
    }
};

} // namespace

MathList texToMathList(std::string_view tex, FieldCommands fieldCommands) {
    std::u32string text;
    text.reserve(tex.size());
    // Works on code points rather than bytes, so a character such as ≤ reaches the tokenizer as
    // one unit and can be looked up by its code.
    for (const engine::CodePoint& cp : engine::decodeUtf8(tex)) text.push_back(cp.value);
    return Parser(tokenize(text), fieldCommands).parseAll();
}

} // namespace typeset
