// Cutting a long line into runs, laying each out once, and placing them side
// by side as one box with the caret marks of the whole line.
#include "input/mathfield/field_layout.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <utility>
#include <vector>

namespace input {

namespace {

constexpr std::size_t kRun = 128; // atoms a run holds before it looks for a seam

bool isAlphanumeric(const Atom& a) {
    return a.kind == AtomKind::Symbol && a.name.size() == 1 &&
           (std::isalnum(static_cast<unsigned char>(a.name[0])) != 0 || a.name == ".");
}

bool isSpace(const Atom& a) { return a.kind == AtomKind::Symbol && a.name == "\\:"; }

// Signs, relations and commas: TeX spaces them by their neighbours. A run
// that starts with one is laid out after an empty group, so it is spaced
// as after the atom before it.
bool isSpacedSign(const Atom& a) {
    static constexpr std::string_view kSigns[] = {"+",    "-",    "=",      "<",       ">",     ",",   "\\le",
                                                  "\\ge", "\\ne", "\\cdot", "\\times", "\\div", "\\pm"};
    return a.kind == AtomKind::Symbol &&
           std::find(std::begin(kSigns), std::end(kSigns), a.name) != std::end(kSigns);
}

// Scripts, primes and postfix signs belong to the atom before them.
bool attachesBefore(const Atom& a) {
    return a.kind == AtomKind::Script ||
           (a.kind == AtomKind::Symbol && (a.name == "'" || a.name == "!" || a.name == "°"));
}

// Where runs start, after kRun atoms: between two letters or digits (no
// spacing there), or at a sign after an operand (spaced as before by the
// empty group); anywhere an atom stands on its own after four times that.
std::vector<std::size_t> runStarts(const Branch& root) {
    std::vector<std::size_t> starts{0};
    for (std::size_t i = 1; i < root.size(); ++i) {
        const std::size_t length = i - starts.back();
        if (length < kRun || attachesBefore(root[i])) continue;
        std::size_t before = i - 1;
        while (before > starts.back() && isSpace(root[before])) --before;
        const Atom& p = root[before];
        const bool operand = !isSpace(p) && !isSpacedSign(p) && p.kind != AtomKind::Word;
        if ((isAlphanumeric(root[i - 1]) && isAlphanumeric(root[i])) || (isSpacedSign(root[i]) && operand) ||
            length >= 4 * kRun)
            starts.push_back(i);
    }
    return starts;
}

FieldPosition shifted(FieldPosition p, int by) {
    if (p.path.empty()) p.index += by;
    else p.path[0].atom += by;
    return p;
}

} // namespace

FieldLayout::Result FieldLayout::layout(const Branch& root, const std::optional<ScreenGap>& gap,
                                        typeset::LayoutOptions options) {
    options.fieldCommands = typeset::FieldCommands::On;
    if (root.size() <= kWholeLimit) {
        m_runs.clear();
        Result whole;
        whole.screen = screenTexOf(root, gap);
        if (!m_whole || whole.screen.tex != m_wholeTex) {
            m_wholeTex = whole.screen.tex;
            m_whole = std::make_shared<const typeset::MathBox>(typeset::typesetTex(m_wholeTex, options));
        }
        whole.box = m_whole;
        return whole;
    }
    m_whole.reset();

    const std::vector<std::size_t> starts = runStarts(root);
    std::unordered_map<std::string, std::shared_ptr<const typeset::MathBox>> used;
    auto box = std::make_shared<typeset::MathBox>();
    Result out;
    double x = 0;
    int markBase = 0;
    int holeBase = 0;
    for (std::size_t k = 0; k < starts.size(); ++k) {
        const std::size_t start = starts[k];
        const std::size_t end = k + 1 < starts.size() ? starts[k + 1] : root.size();
        const bool last = k + 1 == starts.size();
        const int from = static_cast<int>(start);
        // The gap goes to the run holding the caret; a place on a seam is the later run's.
        std::optional<ScreenGap> local;
        if (gap) {
            const int at = gap->at.path.empty() ? gap->at.index : gap->at.path[0].atom;
            if (at >= from && (at < static_cast<int>(end) || (last && at == static_cast<int>(end))))
                local = ScreenGap{shifted(gap->at, -from), gap->ems};
        }
        const Branch run(root.begin() + static_cast<std::ptrdiff_t>(start),
                         root.begin() + static_cast<std::ptrdiff_t>(end));
        ScreenTex screen = screenTexOf(run, local);
        if (k > 0 && isSpacedSign(root[start])) screen.tex.insert(0, "{}");
        std::shared_ptr<const typeset::MathBox>& laid = used[screen.tex];
        if (!laid) {
            const auto kept = m_runs.find(screen.tex);
            laid = kept != m_runs.end()
                       ? kept->second
                       : std::make_shared<const typeset::MathBox>(typeset::typesetTex(screen.tex, options));
        }
        // A run's end place is the next run's first: kept once.
        const int marks = static_cast<int>(screen.marks.size()) - (last ? 0 : 1);
        for (typeset::BoxGlyph g : laid->glyphs) {
            g.x += x;
            box->glyphs.push_back(g);
        }
        for (typeset::BoxRule r : laid->rules) {
            r.x += x;
            box->rules.push_back(r);
        }
        for (typeset::BoxMark m : laid->marks) {
            if (m.id >= marks) continue;
            m.x += x;
            m.id += markBase;
            box->marks.push_back(m);
        }
        for (typeset::BoxHole h : laid->holes) {
            h.x += x;
            h.id += holeBase;
            box->holes.push_back(h);
        }
        for (int i = 0; i < marks; ++i)
            out.screen.marks.push_back(shifted(screen.marks[static_cast<std::size_t>(i)], from));
        for (const FieldPosition& h : screen.holes) out.screen.holes.push_back(shifted(h, from));
        markBase += marks;
        holeBase += static_cast<int>(screen.holes.size());
        x += laid->width;
        box->height = std::max(box->height, laid->height);
        box->depth = std::max(box->depth, laid->depth);
        out.screen.tex += screen.tex;
        out.screen.tex += '\n'; // the runs' texts together: a key for "has anything changed"
    }
    box->width = x;
    m_runs = std::move(used);
    out.box = std::move(box);
    return out;
}

} // namespace input
