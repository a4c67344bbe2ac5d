// Atom constructors and the letter-shape rule the renderer asks for.
#include "input/mathfield/atom.h"

#include "engine/typeset/tex_symbols.h"

#include <cctype>

namespace input {

// Builds atoms with the branches their kind calls for, and sorts symbols into digits, letters and
// letter shapes. Code that walks the tree indexes branches without checking, so the counts set
// here matter: one for a fence or a script, two for a fraction.
Atom symbolAtom(std::string tex) { return Atom{AtomKind::Symbol, std::move(tex), {}, {}, 0}; }

Atom placeholderAtom() { return Atom{AtomKind::Placeholder, "placeholder", {}, {}, 0}; }

Atom fenceAtom(std::string open, std::string close, Branch inside) {
    return Atom{AtomKind::Fence, std::move(open), std::move(close), {std::move(inside)}, 0};
}

Atom scriptAtom(std::string_view mark, Branch inside) {
    return Atom{AtomKind::Script, std::string(mark), {}, {std::move(inside)}, 0};
}

Atom fractionAtom(Branch numerator, Branch denominator) {
    return Atom{AtomKind::Fraction, "frac", {}, {std::move(numerator), std::move(denominator)}, 0};
}

Atom arrayAtom(std::string environment, int columns, int rows) {
    Atom a{AtomKind::Array, std::move(environment), {}, {}, columns};
    // Cells lie row by row, and each starts with a placeholder instead of empty, so 2 columns and
    // 3 rows give six holes.
    a.branches.assign(static_cast<std::size_t>(columns * rows), Branch{placeholderAtom()});
    return a;
}

bool isPlaceholder(const Atom& atom) { return atom.kind == AtomKind::Placeholder; }

bool isDigitSymbol(const Atom& atom) {
    // The decimal point counts as a digit.
    return atom.kind == AtomKind::Symbol && atom.name.size() == 1 &&
           (std::isdigit(static_cast<unsigned char>(atom.name[0])) || atom.name[0] == '.');
}

bool isLetterSymbol(const Atom& atom) {
    return atom.kind == AtomKind::Symbol && atom.name.size() == 1 &&
           std::isalpha(static_cast<unsigned char>(atom.name[0]));
}

LetterShape letterShape(std::string_view tex) {
    // Counts bytes: a Greek letter given as a UTF-8 character is longer than one and ends up
    // upright.
    if (tex.size() == 1)
        return std::isalpha(static_cast<unsigned char>(tex[0])) ? LetterShape::Italic : LetterShape::Upright;
    if (tex.size() > 1 && tex[0] == '\\') {
        // The table is searched without the backslash. The case of the name's first letter
        // separates \delta from \Delta.
        const engine::TexSymbol* s = engine::findTexSymbol(tex.substr(1));
        if (s && s->symbolClass == engine::SymbolClass::Greek &&
            std::islower(static_cast<unsigned char>(s->name[0])))
            return LetterShape::Italic;
    }
    return LetterShape::Upright;
}

} // namespace input
