// The parsed form of a TeX formula: a list of math atoms in TeX's sense
// (ord, op, bin, rel, open, close, punct, inner), each with a nucleus and
// optional scripts, plus spaces and style changes. The layout reads it.
#pragma once

#include "typeset/layout/font_metrics.h"

#include "engine/typeset/tex_symbols.h"

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace typeset {

enum class AtomClass : std::uint8_t { Ord, Op, Bin, Rel, Open, Close, Punct, Inner };

// Where the scripts of an operator go: above and below in display style only
// (TeX's default), always, or never.
enum class Limits : std::uint8_t { Display, Always, Never };

enum class StyleLevel : std::uint8_t { Display, Text, Script, ScriptScript };

struct MathNode;
using MathList = std::vector<MathNode>;

struct MathChar {
    char32_t code = 0;
    TexFont font = TexFont::MainRegular;
    bool negated = false; // drawn struck through, as \ne and \notin
};

struct FractionNode {
    MathList numerator, denominator;
    bool hasRule = true;             // false for \binom
    char32_t left = 0, right = 0;    // delimiters around it (\binom), 0 for none
    std::optional<StyleLevel> style; // \dfrac, \tfrac
};

struct RadicalNode {
    MathList body;
    MathList index; // empty for a square root
};

using AccentKind = engine::AccentShape;

struct AccentNode {
    AccentKind kind = AccentKind::Glyph;
    char32_t accent = 0; // the accent's character for Glyph and Wide
    MathList base;
};

// \left ... \right, and the delimiters of a matrix. 0 is the empty "." side.
struct DelimitedNode {
    char32_t left = 0, right = 0;
    MathList body;
};

// \big( and friends: a delimiter of a fixed size, 1 to 4.
struct SizedDelimiterNode {
    char32_t delimiter = 0;
    int size = 1;
};

struct ArrayNode {
    std::vector<std::vector<MathList>> rows;
    std::vector<double> rowGaps; // extra space below each row (\\[len]), in ems
    std::string columns;         // one of l, c, r per column; the last repeats
    double rowStretch = 1.0;     // \arraystretch
    double columnGap = 1.0;      // between two columns, in ems
    double outerGap = 0.0;       // before the first and after the last column
    bool displayCells = false;   // cells in display style (dcases)
};

struct TextNode {
    std::u32string text;
    TexFont font = TexFont::MainRegular;
    bool error = false; // an unknown command shown by name
};

using Nucleus = std::variant<std::monostate, MathChar, MathList, std::shared_ptr<const FractionNode>,
                             std::shared_ptr<const RadicalNode>, std::shared_ptr<const AccentNode>,
                             std::shared_ptr<const DelimitedNode>, std::shared_ptr<const SizedDelimiterNode>,
                             std::shared_ptr<const ArrayNode>, std::shared_ptr<const TextNode>>;

// The math field's own commands: \fieldmark{n} (a caret place, no atom, so
// spacing skips it), \fieldhole{n} (a placeholder square) and \fieldgap{w}
// (room of w ems for text the field draws). Off everywhere else, so TeX from
// outside cannot produce them.
enum class FieldCommands : std::uint8_t { Off, On };

struct MathNode {
    enum class Kind : std::uint8_t { Atom, Space, Style, Mark };
    Kind kind = Kind::Atom;

    // Atom
    AtomClass atomClass = AtomClass::Ord;
    Limits limits = Limits::Display;
    bool largeOp = false; // a big operator sign: its size follows the style
    Nucleus nucleus;
    std::optional<MathList> sup, sub;

    // Space: in mu (1/18 of the style's quad) or in ems of the style's size
    double space = 0;
    bool spaceInMu = false;

    // Style
    StyleLevel style = StyleLevel::Text;

    // Mark: its id. Atom: a placeholder square's id when not negative.
    int mark = -1;
    // Caret places between the nucleus and its scripts (x|^2).
    std::vector<int> marksBeforeScripts;
};

} // namespace typeset
