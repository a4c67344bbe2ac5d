// Math list -> boxes, following the rules of The TeXbook's appendix G with
// the font parameters of the KaTeX (Computer Modern) fonts. Rule numbers in
// comments refer to that appendix.
#include "typeset/layout/math_layout.h"

#include "typeset/layout/delimiters.h"

#include "engine/support/visit.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace typeset {

namespace {

// One of TeX's eight styles: D, T, S, SS, each plain or cramped.
struct Style {
    // The comparisons below rely on the levels being ordered from Display down to ScriptScript.
    StyleLevel level = StyleLevel::Text;
    bool cramped = false;

    // Display and text share size 0; the result selects the parameter set in mathParams.
    int size() const { return level <= StyleLevel::Text ? 0 : level == StyleLevel::Script ? 1 : 2; }
    double scale() const { return size() == 0 ? 1.0 : size() == 1 ? 0.7 : 0.5; }
    bool isDisplay() const { return level == StyleLevel::Display; }
    bool isScript() const { return level >= StyleLevel::Script; }

    static StyleLevel smaller(StyleLevel l) {
        return l <= StyleLevel::Text ? StyleLevel::Script : StyleLevel::ScriptScript;
    }
    // A superscript inherits the cramping of its surroundings, while a subscript is cramped in any
    // case.
    Style sup() const { return {smaller(level), cramped}; }
    Style sub() const { return {smaller(level), true}; }
    // A display fraction sets its parts in text style; from text style on they shrink like
    // scripts.
    Style numerator() const {
        return {level == StyleLevel::Display ? StyleLevel::Text : smaller(level), cramped};
    }
    Style denominator() const { return {numerator().level, true}; }
    Style cramp() const { return {level, true}; }
};

// TeX's table of spaces between atom classes (The TeXbook, chapter 18):
// 1 thin, 2 medium, 3 thick; negative only in display and text styles.
constexpr std::array<std::array<int, 8>, 8> kSpacing = {{
    // Ord Op  Bin Rel Open Close Punct Inner
    {0, 1, -2, -3, 0, 0, 0, -1},     // Ord
    {1, 1, 0, -3, 0, 0, 0, -1},      // Op
    {-2, -2, 0, 0, -2, 0, 0, -2},    // Bin
    {-3, -3, 0, 0, -3, 0, 0, -3},    // Rel
    {0, 0, 0, 0, 0, 0, 0, 0},        // Open
    {0, 1, -2, -3, 0, 0, 0, -1},     // Close
    {-1, -1, 0, -1, -1, -1, -1, -1}, // Punct
    {-1, 1, -2, -3, -1, 0, -1, -1},  // Inner
}};

constexpr double kScriptSpace = 0.05;       // \scriptspace
// delimited() weighs this factor against the shortfall below; the factor decides for small bodies,
// the shortfall for tall ones.
constexpr double kDelimiterFactor = 0.901;  // \delimiterfactor / 1000
constexpr double kDelimiterShortfall = 0.5; // \delimitershortfall
constexpr double kTextSpace = 0.3333;       // interword space of the roman text face
constexpr double kBaselineSkip = 1.2;       // array rows: \baselineskip of 12pt at 10pt
constexpr char32_t kNegationSlash = 0xE020;

// A laid-out nucleus and what the script rules need to know about it.
struct Piece {
    // Italic correction and skew stay 0 for anything but a character. isChar tells scripts()
    // whether to start from the box's height and depth or from the baseline.
    MathBox box;
    double italic = 0;
    double skew = 0;
    bool isChar = false;
};

// After one of these classes a binary operator has no left operand: in "= −x" the minus becomes an
// ordinary atom and gets no operator spacing.
bool isBinLeft(AtomClass c) {
    return c == AtomClass::Bin || c == AtomClass::Op || c == AtomClass::Rel || c == AtomClass::Open ||
           c == AtomClass::Punct;
}

// Moves glyphs and rules only, which is enough for the single operator character op() passes in.
void shiftDown(MathBox& box, double dy) {
    for (BoxGlyph& g : box.glyphs) g.y += dy;
    for (BoxRule& r : box.rules) r.y += dy;
    box.height -= dy;
    box.depth += dy;
}

// Lays out by recursion: list() sets a row and calls atom() for its members, atom() goes through
// nucleus(), op() and scripts(), and these return to list() for nested material. It keeps a
// reference to the options, so they must outlive it.
class Layouter {
public:
    explicit Layouter(const LayoutOptions& options) : m_options(options) {}

    // Works in two passes. The first lays out the items and settles their classes, which can
    // depend on the atom that follows; the second adds the spacing and places the boxes.
    MathBox list(const MathList& items, Style style) {
        struct Laid {
            MathBox box;
            AtomClass cls = AtomClass::Ord;
            Style style;
            bool atom = false;
            bool mark = false;
        };
        std::vector<Laid> laid;
        laid.reserve(items.size());
        Style current = style;
        int previousAtom = -1;
        for (const MathNode& node : items) {
            switch (node.kind) {
            // A style change lasts to the end of this list; the list that contains it keeps its
            // own style.
            case MathNode::Kind::Style: current = {node.style, false}; break;
            case MathNode::Kind::Mark: {
                MathBox mark;
                // The negative ascent and descent say that the height of the row is not known yet;
                // finishMarks fills them in.
                mark.marks.push_back({node.mark, 0, 0, -1, -1, current.scale()});
                laid.push_back({std::move(mark), AtomClass::Ord, current, false, true});
                break;
            }
            case MathNode::Kind::Space: {
                MathBox kern;
                // Mu follow the quad of the current style; other spaces are given in ems and
                // scaled.
                kern.width = node.spaceInMu ? node.space * mu(current) : node.space * current.scale();
                laid.push_back({std::move(kern), AtomClass::Ord, current, false});
                break;
            }
            case MathNode::Kind::Atom: {
                AtomClass cls = node.atomClass;
                // Rules 5 and 6: a binary operator needs an operand on each side.
                if (cls == AtomClass::Bin && (previousAtom < 0 || isBinLeft(laid[previousAtom].cls)))
                    cls = AtomClass::Ord;
                // In "a + =" the plus turns out to have no right operand. Its class can still
                // change after its box is laid out, because atom() only tells operators from the
                // rest.
                if ((cls == AtomClass::Rel || cls == AtomClass::Close || cls == AtomClass::Punct) &&
                    previousAtom >= 0 && laid[previousAtom].cls == AtomClass::Bin)
                    laid[previousAtom].cls = AtomClass::Ord;
                laid.push_back({atom(node, cls, current), cls, current, true});
                // Spaces and marks are not recorded here, so a kern between "a" and "+" does not
                // cost the plus its left operand.
                previousAtom = static_cast<int>(laid.size()) - 1;
                break;
            }
            }
        }
        // An operator at the end of the row has nothing on its right, so "a +" ends in an ordinary
        // atom.
        if (previousAtom >= 0 && laid[previousAtom].cls == AtomClass::Bin)
            laid[previousAtom].cls = AtomClass::Ord;

        // Rule 20: the spaces between atoms. Caret marks take no part in
        // it; one waiting before an atom stands in the middle of the gap.
        MathBox out;
        double x = 0;
        // Empty until the first atom is placed, so no space is added at the start of the row.
        std::optional<AtomClass> previous;
        std::size_t waitingMarks = 0; // out.marks from here on sit at the current x
        for (const Laid& item : laid) {
            if (item.atom) {
                if (previous) {
                    // The gap is measured in the style of the right-hand atom, which matters when
                    // the style changes between the two.
                    const double gap = atomSpace(*previous, item.cls, item.style);
                    for (std::size_t i = waitingMarks; i < out.marks.size(); ++i) out.marks[i].x += gap / 2;
                    x += gap;
                }
                previous = item.cls;
            }
            out.place(item.box, x, 0);
            x += item.box.width;
            // Anything other than a mark fixes the marks placed so far; only those that come after
            // it move with the next gap.
            if (!item.mark) waitingMarks = out.marks.size();
        }
        // place() can only widen the box, so the width is set from the pen position; otherwise a
        // negative space at the end would have no effect.
        out.width = x;
        finishMarks(out);
        return out;
    }

    // Marks of this row take the row's height and depth, at least a strut's
    // of their size, so the caret is as tall as what it stands beside.
    static void finishMarks(MathBox& row) {
        for (BoxMark& m : row.marks) {
            // Marks from nested rows already have their row's size and must not take on that of
            // the outer row.
            if (m.ascent >= 0) continue;
            m.ascent = std::max(row.height - m.y, 0.75 * m.size);
            m.descent = std::max(row.depth + m.y, 0.25 * m.size);
        }
    }

private:
    const LayoutOptions& m_options;

    static const MathParams& params(Style s) { return mathParams(s.size()); }
    // The parameters are in ems of their own size's font, so they are scaled to ems of the
    // formula: 0.25 in script style becomes 0.175.
    static double sigma(Style s, double MathParams::*field) { return params(s).*field * s.scale(); }
    static double axis(Style s) { return sigma(s, &MathParams::axisHeight); }
    // A mu is one eighteenth of the quad.
    static double mu(Style s) { return sigma(s, &MathParams::quad) / 18.0; }

    double atomSpace(AtomClass left, AtomClass right, Style s) const {
        // The enum values index the table directly, so the order of AtomClass has to match its
        // rows and columns.
        int code = kSpacing[static_cast<int>(left)][static_cast<int>(right)];
        if (code == 0 || (code < 0 && s.isScript())) return 0;
        // Maps the table's codes to mu. An ordinary atom before a relation has code −3: 5 mu in
        // text style, nothing in scripts.
        static constexpr double kMu[] = {0, 3, 4, 5};
        return kMu[std::abs(code)] * mu(s);
    }

    // ---- characters ----

    Piece glyph(char32_t code, TexFont font, double scale, bool error = false) const {
        // Tries the requested face, then four common ones, and at last the fallback font, so a
        // character missing from the tables still gets a box.
        std::optional<GlyphMetrics> m = font == TexFont::Fallback ? std::nullopt : findGlyph(font, code);
        if (!m) {
            for (TexFont f :
                 {TexFont::MainRegular, TexFont::MathItalic, TexFont::AmsRegular, TexFont::Size1}) {
                if ((m = findGlyph(f, code))) {
                    // The glyph is recorded with the face that really has it, as its metrics and
                    // its drawing must agree.
                    font = f;
                    break;
                }
            }
        }
        if (!m) {
            font = TexFont::Fallback;
            // Without a measurer the size is estimated, so the layout also works where no back end
            // is at hand.
            m = m_options.fallback ? m_options.fallback->measure(code) : estimatedGlyph(code);
        }
        Piece p;
        p.box.width = m->advance * scale;
        p.box.height = m->height * scale;
        p.box.depth = m->depth * scale;
        p.box.glyphs.push_back({0, 0, scale, code, font, error});
        p.italic = m->italic * scale;
        p.skew = m->skew * scale;
        p.isChar = true;
        return p;
    }

    static GlyphMetrics estimatedGlyph(char32_t code) {
        bool wide = code >= 0x1100; // CJK and Hangul are about one em wide
        GlyphMetrics m;
        m.advance = wide ? 1.0 : 0.6;
        m.height = 0.75;
        m.depth = wide ? 0.12 : 0.2;
        m.inkLeft = 0.05;
        // The ink is taken to leave 0.05 free on both sides: 0.05 to 0.95 for a wide character.
        m.inkRight = m.advance - 0.05;
        return m;
    }

    Piece mathChar(const MathChar& c, Style s) const {
        Piece p = glyph(c.code, c.font, s.scale());
        if (!c.negated) return p;
        auto slash = findGlyph(TexFont::MainRegular, kNegationSlash);
        // Looks in the face glyph() settled on, which may differ from the one asked for. A
        // fallback character has no entry there and stays without a slash.
        auto base = findGlyph(p.box.glyphs[0].font, c.code);
        if (!slash || !base) return p;
        double scale = s.scale();
        double centre = (base->inkLeft + base->inkRight) / 2 * scale;
        double slashCentre = (slash->inkLeft + slash->inkRight) / 2 * scale;
        // Lines up the centres of the ink, not of the advances: a base centred at 0.4 and a slash
        // at 0.1 put the slash at x = 0.3. The width is left alone, so negation does not change
        // the spacing.
        p.box.glyphs.push_back({centre - slashCentre, 0, scale, kNegationSlash, TexFont::MainRegular, false});
        p.box.height = std::max(p.box.height, slash->height * scale);
        p.box.depth = std::max(p.box.depth, slash->depth * scale);
        return p;
    }

    // ---- atoms ----

    MathBox atom(const MathNode& node, AtomClass cls, Style s) {
        // Operators go their own way because their scripts may become limits; otherwise a mark
        // number of 0 or more makes the atom a placeholder.
        if (cls == AtomClass::Op) return op(node, s);
        return scripts(node.mark >= 0 ? hole(node.mark, s) : nucleus(node.nucleus, s), node, s);
    }

    // A placeholder: a square of about a capital's height with a little room
    // on each side, drawn by the field.
    static Piece hole(int id, Style s) {
        const double scale = s.scale();
        Piece p;
        p.box.width = 0.72 * scale;
        p.box.height = 0.7 * scale;
        p.box.depth = 0.02 * scale;
        // The square is 0.56 wide with 0.08 on each side, which adds up to the box width of 0.72.
        p.box.holes.push_back({id, 0.08 * scale, 0, 0.56 * scale, 0.66 * scale, 0.02 * scale});
        // Scripts on a placeholder sit as they would on a letter, so they need not jump when one
        // is typed in.
        p.isChar = true;
        return p;
    }

    // Marks standing between a nucleus and its scripts, at the nucleus' end.
    static void placeMarksBeforeScripts(MathBox& box, const MathNode& node, double x, Style s) {
        // These marks are still unfinished; the list that contains the atom gives them their
        // height.
        for (int id : node.marksBeforeScripts) box.marks.push_back({id, x, 0, -1, -1, s.scale()});
    }

    // Turns any kind of nucleus into a Piece. Only a character carries italic correction and skew;
    // an empty nucleus gives an empty box, and the structures contribute just their box.
    Piece nucleus(const Nucleus& n, Style s) {
        return engine::visitKinds(
            n, [](std::monostate) { return Piece{}; }, [&](const MathChar& c) { return mathChar(c, s); },
            [&](const MathList& l) { return Piece{list(l, s)}; },
            [&](const std::shared_ptr<const FractionNode>& f) { return Piece{fraction(*f, s)}; },
            [&](const std::shared_ptr<const RadicalNode>& r) { return Piece{radical(*r, s)}; },
            [&](const std::shared_ptr<const AccentNode>& a) { return Piece{accent(*a, s)}; },
            [&](const std::shared_ptr<const DelimitedNode>& d) { return Piece{delimited(*d, s)}; },
            [&](const std::shared_ptr<const SizedDelimiterNode>& d) { return Piece{sizedDelimiter(*d, s)}; },
            [&](const std::shared_ptr<const ArrayNode>& a) { return Piece{array(*a, s)}; },
            [&](const std::shared_ptr<const TextNode>& t) { return Piece{text(*t, s)}; });
    }

    // Rule 18: superscripts and subscripts.
    MathBox scripts(Piece base, const MathNode& node, Style s) {
        MathBox box = std::move(base.box);
        // Placed before the italic correction is added, so the marks stand at the end of the
        // nucleus proper.
        placeMarksBeforeScripts(box, node, box.width, s);
        double delta = base.italic;
        if (!node.sub) {
            // With a subscript the correction stays out of the width, so the subscript tucks in
            // under the slant and only the superscript is moved right by it.
            box.width += delta; // the italic correction, kept when nothing hangs below
            delta = 0;
        }
        if (!node.sup && !node.sub) return box;

        const double xHeight = sigma(s, &MathParams::xHeight);
        double u = 0, v = 0;
        // On a box the scripts hang from its top and bottom edges, so they follow a tall nucleus;
        // on a character both shifts start at 0 and the minimums below decide.
        if (!base.isChar) {
            u = box.height - sigma(s.sup(), &MathParams::supDrop);
            v = box.depth + sigma(s.sub(), &MathParams::subDrop);
        }
        const double w = box.width;
        MathBox result = box;

        if (!node.sup) { // 18b
            MathBox z = list(*node.sub, s.sub());
            z.width += kScriptSpace;
            // Besides the font's minimum drop, this keeps the top of the subscript no higher than
            // four fifths of the x-height.
            v = std::max({v, sigma(s, &MathParams::sub1), z.height - 0.8 * xHeight});
            result.place(z, w, v);
            return result;
        }

        MathBox x = list(*node.sup, s.sup()); // 18c
        x.width += kScriptSpace;
        // Display style raises a superscript by its own amount, and cramped styles have a separate
        // value as well.
        double p = s.isDisplay() ? sigma(s, &MathParams::sup1)
                   : s.cramped   ? sigma(s, &MathParams::sup3)
                                 : sigma(s, &MathParams::sup2);
        // The last term keeps the bottom of the superscript at least a quarter of the x-height
        // above the baseline.
        u = std::max({u, p, x.depth + 0.25 * xHeight});

        if (!node.sub) { // 18d
            result.place(x, w, -u);
            return result;
        }

        MathBox y = list(*node.sub, s.sub()); // 18e
        y.width += kScriptSpace;
        v = std::max(v, sigma(s, &MathParams::sub2));
        double theta = sigma(s, &MathParams::ruleThickness);
        // The scripts need four rule thicknesses between them. With theta 0.04, u 0.4, v 0.2, no
        // depth above and a subscript height of 0.5, the gap is 0.1, so v grows to 0.26 and the
        // gap to 0.16.
        if ((u - x.depth) - (y.height - v) < 4 * theta) {
            v = 4 * theta - u + x.depth + y.height;
            double psi = 0.8 * xHeight - (u - x.depth);
            // If the superscript's bottom lies below four fifths of the x-height, both scripts
            // rise by the same amount, which keeps the gap just set.
            if (psi > 0) {
                u += psi;
                v -= psi;
            }
        }
        // Only the superscript is moved past the slant of the nucleus.
        result.place(x, w + delta, -u);
        result.place(y, w, v);
        return result;
    }

    // Rule 13: large operators, their size and their limits.
    MathBox op(const MathNode& node, Style s) {
        Piece base;
        const auto* c = std::get_if<MathChar>(&node.nucleus);
        if (c && node.largeOp) {
            // Display style takes the second size; text and script styles the
            // first, scaled down with the style.
            if (s.isDisplay() && findGlyph(TexFont::Size2, c->code))
                base = glyph(c->code, TexFont::Size2, 1.0);
            else if (findGlyph(TexFont::Size1, c->code)) base = glyph(c->code, TexFont::Size1, s.scale());
            else base = mathChar(*c, s);
            // Large operators are centred on the axis, in line with fraction bars and delimiters,
            // whatever their height.
            shiftDown(base.box, (base.box.height - base.box.depth) / 2 - axis(s));
        } else {
            base = nucleus(node.nucleus, s);
            if (!c) base.italic = 0;
        }
        base.isChar = false; // an operator takes its scripts as a box does (rule 18a)

        // Limits of the Display kind go above and below only in display style; elsewhere they are
        // set as ordinary scripts.
        bool limits = node.limits == Limits::Always || (node.limits == Limits::Display && s.isDisplay());
        if (!limits || (!node.sup && !node.sub)) {
            if (!node.sup && !node.sub) {
                // With no scripts to place, the italic correction simply becomes part of the
                // width, as scripts() does for other atoms.
                base.box.width += base.italic;
                return std::move(base.box);
            }
            return scripts(std::move(base), node, s);
        }

        // 13a: limits above and below, centred, slanted by half the italic correction.
        double delta = base.italic;
        MathBox op = std::move(base.box);
        op.width += delta;
        std::optional<MathBox> sup, sub;
        if (node.sup) sup = list(*node.sup, s.sup());
        if (node.sub) sub = list(*node.sub, s.sub());
        // Operator and limits are all centred within the widest of the three.
        double width = std::max({op.width, sup ? sup->width : 0.0, sub ? sub->width : 0.0});
        MathBox out;
        out.place(op, (width - op.width) / 2, 0);
        // This is the right end of the centred operator, not of the whole box, which a long limit
        // may make wider.
        placeMarksBeforeScripts(out, node, (width + op.width) / 2, s);
        if (sup) {
            // Two minimums apply: one for the clear gap, the other for the distance from the
            // operator to the limit's baseline. A limit with little depth is governed by the
            // second.
            double gap = std::max(sigma(s, &MathParams::bigOpSpacing1),
                                  sigma(s, &MathParams::bigOpSpacing3) - sup->depth);
            double baseline = -(op.height + gap + sup->depth);
            out.place(*sup, (width - sup->width) / 2 + delta / 2, baseline);
            // Extra room beyond the limit, so that material above does not touch it; the lower
            // limit gets the same below.
            out.height += sigma(s, &MathParams::bigOpSpacing5);
        }
        if (sub) {
            double gap = std::max(sigma(s, &MathParams::bigOpSpacing2),
                                  sigma(s, &MathParams::bigOpSpacing4) - sub->height);
            double baseline = op.depth + gap + sub->height;
            out.place(*sub, (width - sub->width) / 2 - delta / 2, baseline);
            out.depth += sigma(s, &MathParams::bigOpSpacing5);
        }
        // The shift by half the italic correction can push a limit past the edge; resetting the
        // width keeps that from spreading the row.
        out.width = width;
        return out;
    }

    // Rule 15: fractions, and \binom without a bar.
    MathBox fraction(const FractionNode& f, Style outer) {
        // A style given by the fraction itself replaces the surrounding one and starts out
        // uncramped.
        Style s = f.style ? Style{*f.style, false} : outer;
        MathBox num = list(f.numerator, s.numerator());
        MathBox den = list(f.denominator, s.denominator());
        const double ruleThickness = sigma(s, &MathParams::ruleThickness);
        // The thickness is 0 without a bar, while the font's own value still sets the clearance in
        // that case.
        const double theta = f.hasRule ? ruleThickness : 0;
        const double a = axis(s);
        double u, v;
        if (s.isDisplay()) {
            u = sigma(s, &MathParams::num1);
            v = sigma(s, &MathParams::denom1);
        } else {
            u = f.hasRule ? sigma(s, &MathParams::num2) : sigma(s, &MathParams::num3);
            v = sigma(s, &MathParams::denom2);
        }
        if (!f.hasRule) {
            double phi = s.isDisplay() ? 7 * ruleThickness : 3 * ruleThickness;
            // The space between numerator and denominator. A shortage is shared equally: 0.18
            // where 0.28 is needed moves each part by 0.05.
            double psi = (u - num.depth) - (den.height - v);
            if (psi < phi) {
                u += (phi - psi) / 2;
                v += (phi - psi) / 2;
            }
        } else {
            double phi = s.isDisplay() ? 3 * theta : theta;
            // With a bar the clearances above and below it are checked one by one, and each part
            // moves only as far as its own side requires.
            double psi = (u - num.depth) - (a + theta / 2);
            if (psi < phi) u += phi - psi;
            psi = (a - theta / 2) - (den.height - v);
            if (psi < phi) v += phi - psi;
        }
        double width = std::max(num.width, den.width);
        // The height of the delimiters depends on the style alone, not on the contents, as usual
        // for binomials.
        double delimSize = s.isDisplay() ? sigma(s, &MathParams::delim1) : sigma(s, &MathParams::delim2);
        MathBox left = makeDelimiter(f.left, delimSize, a, s.scale());
        MathBox right = makeDelimiter(f.right, delimSize, a, s.scale());

        MathBox out;
        out.place(left, 0, 0);
        double x = left.width;
        out.place(num, x + (width - num.width) / 2, -u);
        out.place(den, x + (width - den.width) / 2, v);
        if (theta > 0) {
            // The bar is centred on the axis and spans the wider part. A rule's position is its
            // top-left corner, hence the half thickness above the axis.
            out.rules.push_back({x, -(a + theta / 2), width, theta});
            out.height = std::max(out.height, a + theta / 2);
        }
        out.place(right, x + width, 0);
        // Absent delimiters still take up their null width on both sides, which keeps neighbouring
        // fractions apart.
        out.width = x + width + right.width;
        return out;
    }

    // Rule 11, and plain TeX's \root for the index.
    MathBox radical(const RadicalNode& r, Style s) {
        MathBox body = list(r.body, s.cramp());
        double theta = 0.04 * s.scale();
        double phi = s.isDisplay() ? sigma(s, &MathParams::xHeight) : theta;
        // The least clearance between body and bar. In full-size text style both terms come from
        // 0.04, giving 0.04 + 0.01 = 0.05.
        double psi = theta + std::abs(phi) / 4;
        Surd surd = makeSurd(body.height + body.depth + psi + theta, s.scale());
        // The bar takes the thickness of the chosen sign's stroke, so that the two join without a
        // step.
        theta = surd.stroke;
        double excess = (surd.box.depth - theta) - (body.height + body.depth + psi);
        // Signs come in fixed sizes and are often taller than asked for. Half of the surplus goes
        // above the body, the rest remains below it.
        if (excess > 0) psi += excess / 2;
        double top = body.height + psi + theta; // top of the bar, above the baseline

        MathBox rad;
        // The sign's box has its top at y = 0, so moving it up by this amount brings it level with
        // the top of the bar.
        rad.place(surd.box, 0, -top);
        rad.place(body, surd.ruleStart, 0);
        rad.rules.push_back({surd.ruleStart, -top, body.width, theta});
        // Leaves one more thickness of room above the bar, which keeps stacked radicals apart.
        rad.height = std::max(rad.height, top + theta);
        rad.width = surd.ruleStart + body.width;
        if (r.index.empty()) return rad;

        MathBox index = list(r.index, Style{StyleLevel::ScriptScript, false});
        // The index is raised by 60% of the difference between the radical's height and depth.
        double raise = 0.6 * (rad.height - rad.depth);
        double indexX = 5 * mu(s);
        // Going back 10 mu lets the index reach over the sign's hook. With a mu of 0.056 and an
        // index 0.2 wide, the sign would start at about −0.08.
        double radicalX = indexX + index.width - 10 * mu(s);
        // A short index would leave the sign left of the origin; everything then moves right until
        // the leftmost part starts at 0.
        double shift = -std::min({0.0, indexX, radicalX});
        MathBox out;
        out.place(index, indexX + shift, -raise);
        out.place(rad, radicalX + shift, 0);
        out.width = std::max(indexX + index.width, radicalX + rad.width) + shift;
        return out;
    }

    // Rule 12, and rules 9 and 10 for \overline and \underline.
    MathBox accent(const AccentNode& a, Style s) {
        const double scale = s.scale();
        if (a.kind == AccentKind::Overline || a.kind == AccentKind::Underline) {
            MathBox x = list(a.base, a.kind == AccentKind::Overline ? s.cramp() : s);
            double theta = sigma(s, &MathParams::ruleThickness);
            MathBox out = x;
            if (a.kind == AccentKind::Overline) {
                out.rules.push_back({0, -(x.height + 3 * theta + theta), x.width, theta});
                // Five thicknesses in all: three of clearance, one for the rule and one of room
                // beyond it. The underline is built the same way downward.
                out.height = x.height + 5 * theta;
            } else {
                out.rules.push_back({0, x.depth + 3 * theta, x.width, theta});
                out.depth = x.depth + 5 * theta;
            }
            return out;
        }

        Piece base;
        const MathChar* single = nullptr;
        const MathNode* only = nullptr; // the one atom of the base, caret marks aside
        std::size_t atoms = 0;
        for (const MathNode& n : a.base) {
            if (n.kind == MathNode::Kind::Mark) continue;
            ++atoms;
            only = &n;
        }
        // A base with scripts, or with more than one atom, is treated as a box, because the skew
        // describes a lone letter.
        if (atoms == 1 && only->kind == MathNode::Kind::Atom && !only->sup && !only->sub)
            single = std::get_if<MathChar>(&only->nucleus);
        if (single && a.base.size() == 1) {
            base = mathChar(*single, s.cramp());
        } else if (single) {
            // The math field's caret marks around one letter: set as the
            // letter alone, the marks at its two sides.
            base = mathChar(*single, s.cramp());
            bool after = false;
            for (const MathNode& n : a.base) {
                // All the other nodes here are marks, so those before the letter go to its left
                // end and those after it to its right end.
                if (&n == only) after = true;
                else base.box.marks.push_back({n.mark, after ? base.box.width : 0, 0, -1, -1, s.scale()});
            }
        } else {
            // A composite base is laid out as a row, whose own list() call has already finished
            // its marks.
            base.box = list(a.base, s.cramp());
        }
        const double u = base.box.width;
        const double skew = single ? base.skew : 0;

        if (a.kind == AccentKind::Arrow) return arrowAccent(base.box, a.accent, s);

        char32_t code = a.accent;
        TexFont face = TexFont::MainRegular;
        std::optional<GlyphMetrics> m = findGlyph(face, code);
        if (a.kind == AccentKind::Wide) {
            // The first size at least as wide as the base, else the widest.
            for (TexFont f :
                 {TexFont::MainRegular, TexFont::Size1, TexFont::Size2, TexFont::Size3, TexFont::Size4}) {
                auto candidate = findGlyph(f, code);
                if (!candidate) continue;
                face = f;
                m = candidate;
                // Nine tenths of the width is enough: a base 2 wide accepts ink of 1.8. If the
                // loop runs out, the last face found stays selected.
                if ((candidate->inkRight - candidate->inkLeft) * scale >= u * 0.9) break;
            }
        }
        // Without a glyph for the accent the base is returned unaccented.
        if (!m) return base.box;
        // Accent glyphs are drawn to sit above a letter of x-height. With an x-height of 0.43, a
        // base 0.7 high raises the accent by 0.27, while a lower base leaves it in place.
        double delta = std::min(base.box.height, sigma(s, &MathParams::xHeight));
        double inkCentre = (m->inkLeft + m->inkRight) / 2 * scale;
        // Centres the accent's ink over the base and moves it by the skew, so that it follows the
        // slant of the letter.
        double x = skew + u / 2 - inkCentre;
        double baseline = -(base.box.height - delta);
        MathBox out = base.box;
        out.glyphs.push_back({x, baseline, scale, code, face, false});
        out.height = std::max(out.height, m->height * scale - baseline);
        // The accent may stick out at the sides without pushing the neighbours away.
        out.width = u;
        return out;
    }

    // \overrightarrow: an arrow head with a shaft drawn as a rule, so it
    // spans any width.
    MathBox arrowAccent(const MathBox& base, char32_t arrow, Style s) {
        const double scale = s.scale();
        auto m = findGlyph(TexFont::MainRegular, arrow);
        if (!m) return base;
        constexpr double kShaftBottom = 0.23, kShaftTop = 0.27; // the shaft of → and ← in Main-Regular
        double inkWidth = (m->inkRight - m->inkLeft) * scale;
        // The arrow is never shorter than its own glyph, even over a narrow base.
        double length = std::max(base.width, inkWidth);
        double left = (base.width - length) / 2;             // start of the arrow's ink
        double baseline = -(base.height + m->depth * scale); // the head's lower barb just clears the base
        MathBox out = base;
        bool pointsRight = arrow == 0x2192;
        // The glyph goes to the end the arrow points to; the rule covers the rest.
        double glyphX = pointsRight ? left + length - m->inkRight * scale : left - m->inkLeft * scale;
        out.glyphs.push_back({glyphX, baseline, scale, arrow, TexFont::MainRegular, false});
        if (length > inkWidth) {
            // The rule reaches to the middle of the glyph and so overlaps its shaft, which hides
            // the joint. Its thickness and height are chosen to match that shaft.
            double half = inkWidth / 2;
            double ruleX = pointsRight ? left : left + half;
            out.rules.push_back(
                {ruleX, baseline - kShaftTop * scale, length - half, (kShaftTop - kShaftBottom) * scale});
        }
        out.height = std::max(out.height, m->height * scale - baseline);
        // Over a base 0.5 wide, an arrow 1 wide starts at −0.25; the shift brings its start to 0
        // and the width becomes that of the arrow.
        if (left < 0) {
            for (BoxGlyph& g : out.glyphs) g.x -= left;
            for (BoxRule& r : out.rules) r.x -= left;
            out.width = length;
        }
        return out;
    }

    // Rule 19: \left ... \right, sized to cover the body around the axis.
    MathBox delimited(const DelimitedNode& d, Style s) {
        MathBox body = list(d.body, s);
        double a = axis(s);
        // The larger reach from the axis, up or down. Doubling it gives a sign that is centred on
        // the axis and covers the body on its taller side.
        double delta = std::max(body.height - a, body.depth + a);
        // The sign may fall a little short of the body. A reach of 1 asks for max(1.802, 1.5) =
        // 1.802, a reach of 4 for max(7.208, 7.5) = 7.5.
        double size = std::max(delta * 2 * kDelimiterFactor, 2 * delta - kDelimiterShortfall);
        MathBox left = makeDelimiter(d.left, size, a, s.scale());
        MathBox right = makeDelimiter(d.right, size, a, s.scale());
        MathBox out;
        out.place(left, 0, 0);
        out.place(body, left.width, 0);
        out.place(right, left.width + body.width, 0);
        out.width = left.width + body.width + right.width;
        return out;
    }

    MathBox sizedDelimiter(const SizedDelimiterNode& d, Style s) {
        static constexpr double kTotals[] = {1.2, 1.8, 2.4, 3.0};
        // The small reduction lets a glyph of just the nominal height pass the comparison in
        // makeDelimiter despite rounding. Sizes outside 1 to 4 take the nearest one.
        double total = kTotals[std::clamp(d.size, 1, 4) - 1] - 0.01;
        return makeDelimiter(d.delimiter, total, axis(s), s.scale());
    }

    // Arrays (cases, matrices): rows of cells on struts, columns aligned,
    // the whole centred on the axis.
    MathBox array(const ArrayNode& a, Style s) {
        // Cells keep the script size inside scripts and otherwise use text style, unless the array
        // asks for display cells; they are never cramped.
        Style cellStyle = a.displayCells ? Style{StyleLevel::Display, false}
                          : s.isScript() ? Style{s.level, false}
                                         : Style{StyleLevel::Text, false};
        const double scale = s.scale();
        // The struts give a row its least height and depth. With a stretch of 1 these are 0.84 and
        // 0.36, so plain rows stand 1.2 apart.
        const double strutHeight = 0.7 * kBaselineSkip * a.rowStretch * scale;
        const double strutDepth = 0.3 * kBaselineSkip * a.rowStretch * scale;

        // Rows may have different numbers of cells; the longest one sets the number of columns.
        std::size_t columns = 0;
        for (const auto& row : a.rows) columns = std::max(columns, row.size());
        std::vector<std::vector<MathBox>> cells(a.rows.size());
        std::vector<double> colWidth(columns, 0.0);
        std::vector<double> rowHeight(a.rows.size(), strutHeight), rowDepth(a.rows.size(), strutDepth);
        for (std::size_t r = 0; r < a.rows.size(); ++r) {
            for (std::size_t c = 0; c < a.rows[r].size(); ++c) {
                MathBox cell = list(a.rows[r][c], cellStyle);
                colWidth[c] = std::max(colWidth[c], cell.width);
                rowHeight[r] = std::max(rowHeight[r], cell.height);
                rowDepth[r] = std::max(rowDepth[r], cell.depth);
                cells[r].push_back(std::move(cell));
            }
        }
        std::vector<double> colX(columns, 0.0);
        double x = a.outerGap * scale;
        for (std::size_t c = 0; c < columns; ++c) {
            colX[c] = x;
            // The gap goes between columns only; the outer gap takes care of both edges.
            x += colWidth[c] + (c + 1 < columns ? a.columnGap * scale : 0);
        }
        double width = x + a.outerGap * scale;

        MathBox out;
        double y = 0; // baseline of the current row, downward from the first row's
        double top = rowHeight.empty() ? 0 : rowHeight[0];
        for (std::size_t r = 0; r < cells.size(); ++r) {
            // The distance between two baselines is the depth of the upper row, the height of the
            // lower one and the extra gap stored for that boundary.
            if (r > 0) y += rowDepth[r - 1] + rowHeight[r] + a.rowGaps[r - 1] * scale;
            for (std::size_t c = 0; c < cells[r].size(); ++c) {
                // Columns beyond the specification repeat its last letter, so it must hold at
                // least one wherever there are cells.
                char align = a.columns[std::min(c, a.columns.size() - 1)];
                double slack = colWidth[c] - cells[r][c].width;
                double cx = colX[c] + (align == 'l' ? 0 : align == 'r' ? slack : slack / 2);
                // Only the items are copied, because the size of the array comes from the struts
                // and column widths worked out above.
                out.placeItems(cells[r][c], cx, y);
            }
        }
        double bottom = cells.empty() ? 0 : y + rowDepth.back();
        // Centre the rows on the axis, as \vcenter does.
        double totalHeight = top + bottom;
        // Two plain rows have top 0.84 and bottom 1.56. With the axis at 0.25 the first baseline
        // lies at −0.61, giving height 1.45 and depth 0.95, whose middle is at 0.25.
        double firstBaseline = -(axis(s) + totalHeight / 2) + top; // y of the first row's baseline
        MathBox centred;
        centred.placeItems(out, 0, firstBaseline);
        centred.width = width;
        centred.height = -(firstBaseline - top);
        centred.depth = firstBaseline + bottom;
        return centred;
    }

    // \text: the roman face (or the one asked for), spaces kept.
    MathBox text(const TextNode& t, Style s) {
        const double scale = s.scale();
        MathBox out;
        double x = 0;
        for (char32_t c : t.text) {
            if (c == ' ') {
                // A space moves the pen without adding a glyph. Since the width is taken from the
                // pen at the end, trailing spaces count too.
                x += kTextSpace * scale;
                continue;
            }
            // The error flag travels with each glyph, so unreadable input is shown in red by the
            // back end.
            Piece p = glyph(c, t.font, scale, t.error);
            out.place(p.box, x, 0);
            x += p.box.width;
        }
        out.width = x;
        return out;
    }
};

} // namespace

// The formula starts uncramped; cramping arises further in, for instance under a radical or in a
// denominator.
MathBox layoutMathList(const MathList& list, const LayoutOptions& options) {
    Layouter layouter(options);
    Style style{options.display ? StyleLevel::Display : StyleLevel::Text, false};
    return layouter.list(list, style);
}

} // namespace typeset
