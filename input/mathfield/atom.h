// The atom tree the math field edits: a branch is a row of atoms, and atoms
// with structure (fractions, scripts, roots, fences, arrays) own branches.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace input {

enum class AtomKind {
    Symbol,      // one character or command: x, +, \pi, \le, \:, '
    Group,       // {…} kept as written
    Fraction,    // \frac / \binom: numerator, denominator
    Script,      // ^{…} or _{…} after whatever precedes it
    Radical,     // \sqrt{body} or \sqrt[index]{body}: branches [body] or [index, body]
    Fence,       // \left( … \right): open and close delimiters
    Word,        // \operatorname{…}, \text{…}, \mathrm{…}, \mathbb{…}: text kept whole
    Accent,      // \vec{…}, \hat{…}, …
    Array,       // \begin{cases|pmatrix|…}: cells row by row, `columns` per row
    Placeholder, // \placeholder{}: a hole to fill
};

struct Atom;
using Branch = std::vector<Atom>;

struct Atom {
    AtomKind kind = AtomKind::Symbol;
    // Symbol: its TeX; Fraction: frac or binom; Script: ^ or _; Fence: the
    // opening delimiter; Word and Accent: the command; Array: the environment.
    std::string name;
    std::string text; // Fence: the closing delimiter; Word: its argument
    std::vector<Branch> branches;
    int columns = 0; // Array only

    bool operator==(const Atom&) const = default;
};

Atom symbolAtom(std::string tex);
Atom placeholderAtom();
Atom fenceAtom(std::string open, std::string close, Branch inside = {});
Atom scriptAtom(std::string_view mark, Branch inside = {});
Atom fractionAtom(Branch numerator, Branch denominator);
Atom arrayAtom(std::string environment, int columns, int rows);

bool isPlaceholder(const Atom& atom);
bool isDigitSymbol(const Atom& atom);
bool isLetterSymbol(const Atom& atom);

enum class LetterShape { Upright, Italic };
// How a letter is set, TeX style: Latin and lower-case Greek italic,
// upper-case Greek and everything else upright.
LetterShape letterShape(std::string_view symbolTex);

} // namespace input
