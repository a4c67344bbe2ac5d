// A small recursive reader for the field's TeX subset, and its writer.
#include "input/mathfield/atom_tex.h"

#include "engine/typeset/tex_symbols.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace input {

namespace {

// Reads TeX into a tree of atoms and writes the tree back as text. The reader is a recursive
// descent over one shared position: a branch stops in front of whatever closes it, and the code
// that opened the structure consumes the closer. Broken input is not refused; a missing closer is
// tolerated and a stray one at the top level is kept as a symbol. The writer has a plain mode for
// texOf and a screen mode for screenTexOf, which also records the position behind every numbered
// mark and hole it writes.
bool isAlpha(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

// A stray continuation byte counts as length 1, so malformed text still moves the reader forward.
// The length may run past the end of broken text, so callers have to clamp it.
std::size_t utf8Length(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

// Commands whose argument is kept as raw text instead of being read into atoms.
bool isWordCommand(std::string_view name) {
    static constexpr std::string_view kWords[] = {"operatorname", "text", "mathrm", "mathit", "mathbf",
                                                  "mathbb",       "Bbb",  "textrm", "mathcal"};
    return std::find(std::begin(kWords), std::end(kWords), name) != std::end(kWords);
}

class Reader {
public:
    explicit Reader(std::string_view tex) : m_tex(tex) {}

    // Reads atoms until the end, a closing brace, `stop` (a ] for a root
    // index), & or \\ or \end or \right; none of those is consumed.
    Branch branch(char stop = '\0') {
        Branch out;
        while (true) {
            skipSpace();
            if (atEnd()) return out;
            const char c = m_tex[m_pos];
            // An & ends a branch only inside an array; elsewhere it becomes an ordinary symbol.
            // `stop` is not passed down, so a ] inside braces within a root index does not end the
            // index.
            if (c == '}' || (stop != '\0' && c == stop) || (c == '&' && m_depthArray > 0)) return out;
            if (c == '\\') {
                const std::string_view cmd = peekCommand();
                // \right and \end stop a branch at any depth, so an unclosed inner structure can't
                // swallow the closer of an outer one.
                if (cmd == "right" || cmd == "end" || (cmd == "\\" && m_depthArray > 0)) return out;
            }
            if (!atom(out)) return out;
        }
    }

    bool atEnd() const { return m_pos >= m_tex.size(); }
    void skipStray() { ++m_pos; }
    char current() const { return m_tex[m_pos]; }
    std::string_view rest() const { return m_tex.substr(m_pos); }

private:
    void skipSpace() {
        while (!atEnd() && (m_tex[m_pos] == ' ' || m_tex[m_pos] == '\n' || m_tex[m_pos] == '\t')) ++m_pos;
    }

    // The command at the caret without its backslash: letters, or one character.
    std::string_view peekCommand() const {
        // Does not move the reader. \alpha+ gives alpha, \: gives the colon, and a lone backslash
        // at the end gives an empty view. The view points into the source text, so it stays valid
        // after the position moves.
        std::size_t end = m_pos + 1;
        if (end >= m_tex.size()) return {};
        if (!isAlpha(m_tex[end]))
            return m_tex.substr(end, utf8Length(static_cast<unsigned char>(m_tex[end])));
        while (end < m_tex.size() && isAlpha(m_tex[end])) ++end;
        return m_tex.substr(m_pos + 1, end - m_pos - 1);
    }

    std::string readToken() {
        skipSpace();
        if (atEnd()) return {};
        if (m_tex[m_pos] == '\\') {
            const std::string_view cmd = peekCommand();
            m_pos += 1 + cmd.size();
            return "\\" + std::string(cmd);
        }
        // Clamped because the text may end in the middle of a character.
        const std::size_t n =
            std::min(utf8Length(static_cast<unsigned char>(m_tex[m_pos])), m_tex.size() - m_pos);
        std::string token(m_tex.substr(m_pos, n));
        m_pos += n;
        return token;
    }

    // A braced group's atoms, or the single atom that stands for it.
    Branch argument() {
        skipSpace();
        if (atEnd()) return {};
        if (m_tex[m_pos] == '{') {
            ++m_pos;
            Branch inside = branch();
            // The branch may have stopped at something other than a brace, or at the end, so the
            // closer is consumed only if it is there.
            if (!atEnd() && m_tex[m_pos] == '}') ++m_pos;
            return inside;
        }
        // Without braces exactly one atom is taken, as in TeX: \frac12 reads 1 and then 2.
        Branch one;
        atom(one);
        return one;
    }

    // The raw text of a braced argument, braces balanced.
    std::string rawArgument() {
        skipSpace();
        if (atEnd() || m_tex[m_pos] != '{') return readToken();
        int depth = 0;
        // The loop starts on the opening brace itself, which brings depth to 1; the text starts
        // one character later.
        const std::size_t start = m_pos + 1;
        for (; m_pos < m_tex.size(); ++m_pos) {
            const char c = m_tex[m_pos];
            // An escaped character is stepped over, so \} does not close the argument. When the
            // text ends in a backslash, the position can land one past the end, which is why the
            // length below is clamped and atEnd compares with >=.
            if (c == '\\') {
                ++m_pos;
                continue;
            }
            if (c == '{') ++depth;
            if (c == '}' && --depth == 0) break;
        }
        std::string text(m_tex.substr(start, std::min(m_pos, m_tex.size()) - start));
        if (!atEnd()) ++m_pos;
        return text;
    }

    std::string delimiter() {
        std::string d = readToken();
        return d;
    }

    // Expects the position to be on a character, not at the end; both callers check this first.
    bool atom(Branch& out) {
        const char c = m_tex[m_pos];
        if (c == '^' || c == '_') {
            ++m_pos;
            // The script does not contain its base: x^2 becomes two neighbouring atoms, x and the
            // script.
            out.push_back(scriptAtom(std::string_view(&c, 1), argument()));
            return true;
        }
        if (c == '{') {
            ++m_pos;
            Atom group{AtomKind::Group, "{", {}, {branch()}, 0};
            if (!atEnd() && m_tex[m_pos] == '}') ++m_pos;
            out.push_back(std::move(group));
            return true;
        }
        if (c != '\\') {
            out.push_back(symbolAtom(readToken()));
            return true;
        }
        const std::string token = readToken();
        const std::string_view name = std::string_view(token).substr(1);
        if (name == "frac" || name == "dfrac" || name == "tfrac" || name == "binom" || name == "dbinom") {
            // Read in two statements because the order in which function arguments are evaluated
            // is not fixed, and the numerator has to be read first.
            Branch num = argument();
            Branch den = argument();
            Atom f = fractionAtom(std::move(num), std::move(den));
            // fractionAtom names every fraction frac; the command that was read is put back so
            // that \dfrac or \binom is written out again as itself.
            f.name = std::string(name);
            out.push_back(std::move(f));
        } else if (name == "sqrt") {
            Atom r{AtomKind::Radical, "sqrt", {}, {}, 0};
            skipSpace();
            if (!atEnd() && m_tex[m_pos] == '[') {
                ++m_pos;
                r.branches.push_back(branch(']'));
                if (!atEnd() && m_tex[m_pos] == ']') ++m_pos;
            }
            // The body is added last, with or without an index, and the writer relies on that by
            // taking the last branch as the body.
            r.branches.push_back(argument());
            out.push_back(std::move(r));
        } else if (name == "left") {
            std::string open = delimiter();
            Branch inside = branch();
            std::string close;
            if (!atEnd() && m_tex[m_pos] == '\\' && peekCommand() == "right") {
                readToken();
                close = delimiter();
            } else {
                // The point is TeX's empty delimiter. "\left(x" without a \right becomes a fence
                // that opens with a parenthesis and closes with nothing visible.
                close = ".";
            }
            out.push_back(fenceAtom(std::move(open), std::move(close), std::move(inside)));
        } else if (isWordCommand(name)) {
            out.push_back(Atom{AtomKind::Word, std::string(name), rawArgument(), {}, 0});
        } else if (engine::isAccentFunction(name)) {
            out.push_back(Atom{AtomKind::Accent, std::string(name), {}, {argument()}, 0});
        } else if (name == "placeholder") {
            skipSpace();
            // An optional bracketed part and the braced argument are passed over and their
            // contents dropped; each placeholder becomes the same plain atom.
            if (!atEnd() && m_tex[m_pos] == '[') {
                while (!atEnd() && m_tex[m_pos] != ']') ++m_pos;
                if (!atEnd()) ++m_pos;
            }
            skipSpace();
            if (!atEnd() && m_tex[m_pos] == '{') rawArgument();
            out.push_back(placeholderAtom());
        } else if (name == "begin") {
            out.push_back(array(rawArgument()));
        } else {
            // Unknown commands survive as symbols, backslash included, so they are written back
            // unchanged.
            out.push_back(symbolAtom(token));
        }
        return true;
    }

    Atom array(std::string environment) {
        ++m_depthArray;
        std::vector<Branch> rows;
        std::vector<std::vector<Branch>> table(1);
        while (true) {
            table.back().push_back(branch());
            if (atEnd()) break;
            if (m_tex[m_pos] == '&') {
                ++m_pos;
                continue;
            }
            if (m_tex[m_pos] != '\\') { // a stray closing brace inside the array
                ++m_pos;
                continue;
            }
            const std::string_view cmd = peekCommand();
            readToken();
            if (cmd == "\\") {
                table.emplace_back();
                continue;
            }
            // The name after \end is consumed without being compared; the array keeps the name
            // from its \begin.
            if (cmd == "end") rawArgument();
            break; // \end, or \right without its \left
        }
        --m_depthArray;
        // A trailing \\ leaves one empty cell as a last row: not a row.
        if (table.size() > 1 && table.back().size() == 1 && table.back()[0].empty()) table.pop_back();
        // Short rows are padded with empty cells to the longest one, so that the cell at row r and
        // column c sits at r * columns + c. The writer derives its separators from this layout.
        std::size_t columns = 1;
        for (const auto& row : table) columns = std::max(columns, row.size());
        Atom a{AtomKind::Array, std::move(environment), {}, {}, static_cast<int>(columns)};
        for (auto& row : table) {
            row.resize(columns);
            for (Branch& cell : row) a.branches.push_back(std::move(cell));
        }
        return a;
    }

    std::string_view m_tex;
    std::size_t m_pos = 0;
    // The number of arrays currently being read.
    int m_depthArray = 0;
};

// Commands that read as a relation or operator: followed by a space, as the
// text conversion writes them.
bool isSpacedCommand(std::string_view name) {
    return name == "le" || name == "ge" || name == "ne" || name == "cdot" ||
           engine::symbolCharacter(name).has_value();
}

class Writer {
public:
    Writer() = default;
    // The screen form: caret marks, placeholder squares and the gap.
    Writer(ScreenTex* screen, const ScreenGap* gap) : m_screen(screen), m_gap(gap) {}

    void put(std::string_view piece) {
        if (piece.empty()) return;
        // A space is added only when the next piece arrives, because only then is it known to be
        // needed: \pi followed by x needs one to stay readable, and \le gets one before anything,
        // as in \le 2. An empty piece leaves the question open.
        if (m_afterCommand) {
            if (m_spaced || isAlpha(piece[0])) m_out += ' ';
            m_afterCommand = false;
        }
        m_out += piece;
    }
    // A piece that ends in a letter command, so the next letter is kept apart.
    void putCommand(std::string_view command) {
        put(command);
        m_afterCommand = command.size() > 1 && command[0] == '\\' && isAlpha(command.back());
        m_spaced = m_afterCommand && isSpacedCommand(command.substr(1));
    }
    void branch(const Branch& b) {
        for (std::size_t i = 0; i < b.size(); ++i) {
            // One mark goes before each atom and one after the last, so a row of three atoms has
            // four. A space that is not shown still gets its mark and remains a caret position.
            mark(static_cast<int>(i));
            if (m_screen && isQuietSpace(b, i)) continue;
            atom(b[i], static_cast<int>(i));
        }
        mark(static_cast<int>(b.size()));
        // What follows a branch is a closer or a separator, so a command in last place needs no
        // space after it.
        m_afterCommand = false;
    }
    // Branch `index` of the atom at `atomIndex` in the branch being written.
    void inner(const Branch& b, int atomIndex, std::size_t index) {
        // The path names the way from the root to the branch being written; marks and holes copy
        // it. Each push needs its pop, or later positions would point into the wrong branch.
        if (m_screen) m_path.push_back({atomIndex, static_cast<int>(index)});
        branch(b);
        if (m_screen) m_path.pop_back();
    }
    void braced(const Branch& b, int atomIndex, std::size_t index) {
        put("{");
        inner(b, atomIndex, index);
        put("}");
    }

    void atom(const Atom& a, int at = 0) {
        switch (a.kind) {
        case AtomKind::Symbol:
            if (m_screen && isScreenCommand(a.name)) {
                put("\\backslash\\mathrm{" + a.name.substr(1) + "}");
                break;
            }
            putCommand(a.name);
            break;
        case AtomKind::Group: braced(a.branches[0], at, 0); break;
        case AtomKind::Fraction:
            put("\\" + a.name);
            m_afterCommand = false;
            braced(a.branches[0], at, 0);
            braced(a.branches[1], at, 1);
            break;
        case AtomKind::Script:
            put(a.name);
            braced(a.branches[0], at, 0);
            break;
        case AtomKind::Radical:
            put("\\sqrt");
            // Two branches mean that the index comes first.
            if (a.branches.size() == 2) {
                put("[");
                inner(a.branches[0], at, 0);
                put("]");
            }
            braced(a.branches.back(), at, a.branches.size() - 1);
            break;
        case AtomKind::Fence:
            put("\\left");
            putCommand(a.name);
            if (m_screen) {
                // Going through inner gives the contents their marks and path, which plain text
                // does without.
                inner(a.branches[0], at, 0);
            } else {
                for (const Atom& x : a.branches[0]) atom(x);
            }
            m_afterCommand = false;
            put("\\right");
            putCommand(a.text);
            break;
        case AtomKind::Word: put("\\" + a.name + "{" + a.text + "}"); break;
        case AtomKind::Accent:
            put("\\" + a.name);
            braced(a.branches[0], at, 0);
            break;
        case AtomKind::Array: {
            put("\\begin{" + a.name + "}");
            // Keeps the remainder below from dividing by zero, as an atom's column count defaults
            // to 0.
            const std::size_t columns = static_cast<std::size_t>(std::max(a.columns, 1));
            for (std::size_t i = 0; i < a.branches.size(); ++i) {
                // With two columns, cell 1 is preceded by &, cell 2 by a row break and cell 3 by &
                // again.
                if (i > 0) put(i % columns == 0 ? "\\\\" : "&");
                inner(a.branches[i], at, i);
            }
            put("\\end{" + a.name + "}");
            break;
        }
        case AtomKind::Placeholder:
            if (m_screen) {
                // The number is the size before the push, so \fieldhole{0} belongs to holes[0].
                // The order of these two lines keeps number and index equal.
                put("\\fieldhole{" + std::to_string(m_screen->holes.size()) + "}");
                m_screen->holes.push_back({m_path, at});
                break;
            }
            put("\\placeholder{}");
            break;
        }
    }

    // Moves the text out, so this is the last call on a writer.
    std::string take() { return std::move(m_out); }

private:
    // On screen a space shows only where it keeps two names or numbers
    // apart (x y, sin x): elsewhere TeX spaces the operators itself, and the
    // line looks as it will when it is next read from its text.
    static bool isQuietSpace(const Branch& b, std::size_t i) {
        if (b[i].kind != AtomKind::Symbol || b[i].name != "\\:") return false;
        // Also thins out runs: the second of two spaces follows a space, which is not word-like,
        // so only the first can show.
        if (i == 0 || !isWordLike(b[i - 1])) return true;
        std::size_t next = i + 1;
        while (next < b.size() && b[next].kind == AtomKind::Symbol && b[next].name == "\\:") ++next;
        if (next == b.size() || !isWordLike(b[next])) return true;
        // A number directly before a name reads well without a gap, so the space in "2 x" is
        // hidden while those in "2 3" and "x 2" are kept.
        return isDigitSymbol(b[i - 1]) && !isDigitSymbol(b[next]);
    }
    static bool isWordLike(const Atom& a) {
        if (a.kind == AtomKind::Word) return true;
        if (a.kind != AtomKind::Symbol || a.name.empty()) return false;
        if (isLetterSymbol(a) || isDigitSymbol(a)) return true;
        // Letter commands count as names unless they are relations or operators, so a space next
        // to \cdot or \le stays hidden.
        return a.name.size() > 1 && a.name[0] == '\\' && isAlpha(a.name[1]) &&
               !isSpacedCommand(a.name.substr(1));
    }

    // The layout's own commands, typed in as raw TeX: shown, never obeyed.
    static bool isScreenCommand(std::string_view name) {
        return name == "\\fieldmark" || name == "\\fieldhole" || name == "\\fieldgap";
    }

    void mark(int index) {
        if (!m_screen) return;
        // As with holes, the number written is the index that the position gets in marks further
        // down.
        put("\\fieldmark{" + std::to_string(m_screen->marks.size()) + "}");
        m_afterCommand = false;
        FieldPosition here{m_path, index};
        // The gap is written right after the mark of its position, and only where path and index
        // both match.
        if (m_gap && m_gap->at == here) {
            char ems[32];
            // to_chars ignores the locale, so the decimal separator is a point as TeX expects; 0.5
            // is written as 0.500.
            const auto end =
                std::to_chars(ems, ems + sizeof ems, m_gap->ems, std::chars_format::fixed, 3).ptr;
            put("\\fieldgap{" + std::string(ems, end) + "}");
        }
        m_screen->marks.push_back(std::move(here));
    }

    // Null in plain mode; this pointer is what tells the two modes apart.
    ScreenTex* m_screen = nullptr;
    const ScreenGap* m_gap = nullptr;
    std::vector<PathStep> m_path;
    std::string m_out;
    bool m_afterCommand = false;
    bool m_spaced = false;
};

} // namespace

Branch texToAtoms(std::string_view tex) {
    Reader reader(tex);
    Branch out;
    while (true) {
        Branch part = reader.branch();
        // Each turn appends what was readable and then turns the token that stopped the reader
        // into a symbol, so the position advances and the loop ends.
        out.insert(out.end(), std::make_move_iterator(part.begin()), std::make_move_iterator(part.end()));
        if (reader.atEnd()) return out;
        // Whatever stopped the top level has no opener here: keep it as a symbol.
        if (reader.current() == '\\') {
            // "x\right)y" gives x, then \right as one symbol, then the parenthesis and y.
            std::string_view rest = reader.rest();
            std::size_t n = 1;
            while (n < rest.size() && isAlpha(rest[n])) ++n;
            if (n == 1 && rest.size() > 1) n = 2;
            out.push_back(symbolAtom(std::string(rest.substr(0, n))));
            for (std::size_t i = 0; i < n; ++i) reader.skipStray();
        } else {
            // Only a closing brace gets here, since no stop character is passed and & does not
            // stop outside an array: "a}b" keeps its brace as a symbol.
            out.push_back(symbolAtom(std::string(1, reader.current())));
            reader.skipStray();
        }
    }
}

std::string texOf(const Branch& branch) {
    Writer w;
    w.branch(branch);
    return w.take();
}

ScreenTex screenTexOf(const Branch& root, const std::optional<ScreenGap>& gap) {
    ScreenTex out;
    // The writer fills marks and holes in `out` through the pointer while the text collects in the
    // writer itself, so the text has to be taken at the end.
    Writer w(&out, gap ? &*gap : nullptr);
    w.branch(root);
    out.tex = w.take();
    return out;
}

// Writes the atom without going through branch, as there is no row around it.
std::string texOf(const Atom& atom) {
    Writer w;
    w.atom(atom);
    return w.take();
}

} // namespace input
