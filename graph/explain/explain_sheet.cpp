// Which facts the sheet shows and how each is written: one period's points
// with the note, the domain in the simplest form that is true, asymptotes by
// side.
#include "graph/explain/explain_sheet.h"

#include "engine/typeset/readable_text.h"

#include <algorithm>
#include <string_view>

namespace graph {

namespace {

// Lays a finished explanation out as display rows, from top to bottom. explanationRows walks the
// facts in a fixed order and either builds a row itself or hands the fact to a helper. Each piece
// comes from text, which carries a catalogue key and perhaps a count, or from math, which carries
// calculator text and its reading, so one piece never holds both. Row order matters, because an
// empty label continues the row above. Long lists end in a counted "more" piece.
SheetPiece text(std::string key, long long count = -1) { return {std::move(key), count, {}, {}}; }

// The search resumes after the inserted text, so a replacement is not itself searched again. The
// text to replace must not be empty, as an empty one matches everywhere and the loop would not
// end.
void replaceAll(std::string& s, std::string_view from, std::string_view to) {
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

// The reading is made before m is moved into the piece; it gets real symbols where the guide still
// holds "!=" or "pi".
SheetPiece math(std::string m) {
    std::string reading = engine::prettyGuide(m);
    replaceAll(reading, "!=", "≠");
    replaceAll(reading, "pi", "π");
    return {{}, -1, std::move(m), std::move(reading)};
}

std::string number(const Recognised& r) { return r.approx ? "≈" + r.text : r.text; }

// A missing end is infinite and gets a round bracket whatever its closed flag says: no lo and a
// closed hi of 2 give "(-inf, 2]".
std::string intervalText(const ExplainInterval& i) {
    return std::string(i.lo && i.loClosed ? "[" : "(") + (i.lo ? number(*i.lo) : "-inf") + ", " +
           (i.hi ? number(*i.hi) : "inf") + (i.hi && i.hiClosed ? "]" : ")");
}

// "x = 2", or "x ≈ 2.317" for a value without an exact form.
std::string equation(const char* name, const Recognised& r) {
    return std::string(name) + (r.approx ? " ≈ " : " = ") + r.text;
}

// With 12 shown of 30 this adds a "more" piece counting 18. The comparison also keeps the unsigned
// subtraction from wrapping when nothing was left out.
void addMore(SheetRow& row, std::size_t shown, std::size_t count) {
    if (count > shown) row.pieces.push_back(text("more", static_cast<long long>(count - shown)));
}

// Capped like the points, so that a fast wave stays readable.
void addIntervals(SheetRow& row, const std::vector<ExplainInterval>& list) {
    for (std::size_t i = 0; i < list.size() && i < kExplainListCap; ++i)
        row.pieces.push_back(math(intervalText(list[i])));
    // Interval lists arrive whole, so their own size is the true count; point lists arrive already
    // capped, which is why addPoints takes the count separately.
    addMore(row, std::min(list.size(), kExplainListCap), list.size());
}

void addPoints(std::vector<SheetRow>& rows, const char* label, const std::vector<ExplainPoint>& list,
               std::size_t count) {
    if (list.empty()) return;
    SheetRow row{label, {}};
    for (const ExplainPoint& p : list)
        row.pieces.push_back(math("(" + number(p.x) + ", " + number(p.y) + ")"));
    addMore(row, list.size(), count);
    rows.push_back(std::move(row));
}

const char* sideKey(AsymptoteSide side) {
    switch (side) {
    case AsymptoteSide::Both: return "asBoth";
    case AsymptoteSide::Left: return "asLeft";
    case AsymptoteSide::Right: return "asRight";
    }
    return "asBoth";
}

// y = m x + b written as a person would: y = x, y = -x + 1, y = 2x - 3.
std::string slantText(const ObliqueAsymptote& a) {
    std::string m = a.m.text;
    std::string out = "y = ";
    if (m == "1") out += "x";
    else if (m == "-1") out += "-x";
    else out += (a.m.approx ? "≈" : "") + m + " x";
    // Only an exact zero offset is dropped. Otherwise the minus sign moves from the number into
    // the operator: m = "2" and b = "-3" give "y = 2 x - 3", not "+ -3".
    if (a.b.value == 0 && !a.b.approx) return out;
    bool negative = a.b.value < 0;
    std::string b = a.b.text;
    if (negative && !b.empty() && b[0] == '-') b.erase(0, 1);
    return out + (negative ? " - " : " + ") + (a.b.approx ? "≈" : "") + b;
}

// The first case that holds wins. A regular series of gaps is tested before the plain list, so
// gaps at pi/2 with step pi become one piece, "x != pi/2 + pi n". The empty domain must be caught
// before the last branch, which would leave the row without pieces.
void addDomain(std::vector<SheetRow>& rows, const FunctionExplanation& e) {
    SheetRow row{"domain", {}};
    if (e.allReals) {
        row.pieces.push_back(text("allReals"));
    } else if (e.excludedEvery) {
        row.pieces.push_back(
            math("x != " + number(e.excludedEvery->start) + " + " + number(e.excludedEvery->step) + " n"));
        row.pieces.push_back(text("everyWholeNumber"));
    } else if (!e.excluded.empty()) {
        for (const Recognised& r : e.excluded) row.pieces.push_back(math("x != " + number(r)));
    } else if (e.domain.empty()) {
        row.pieces.push_back(text("noValues"));
    } else {
        row.unionOfMath = true;
        addIntervals(row, e.domain);
    }
    rows.push_back(std::move(row));
}

} // namespace

// The domain and the two intercept rows always appear, if only to say that there is nothing; the
// other rows are added when their fact is present.
std::vector<SheetRow> explanationRows(const FunctionExplanation& e) {
    std::vector<SheetRow> rows;
    addDomain(rows, e);
    if (e.period) {
        rows.push_back({"repeatsEvery", {math(number(*e.period))}});
        rows.push_back({"", {text("periodNote")}});
    }

    SheetRow crossY{"intercepts", {text("crossesY")}};
    crossY.pieces.push_back(e.yIntercept ? math("(0, " + number(*e.yIntercept) + ")") : text("none"));
    rows.push_back(std::move(crossY));
    SheetRow crossX{"", {}};
    if (e.xIntercepts.empty()) {
        crossX.pieces.push_back(text("noCrossX"));
    } else {
        crossX.pieces.push_back(text("crossesX"));
        for (const Recognised& r : e.xIntercepts) crossX.pieces.push_back(math(equation("x", r)));
        addMore(crossX, e.xIntercepts.size(), e.xInterceptCount);
    }
    rows.push_back(std::move(crossX));

    if (e.constant) {
        rows.push_back({"increasing", {text("constantNote")}});
    } else {
        if (!e.increasing.empty()) {
            SheetRow row{"increasing", {}};
            addIntervals(row, e.increasing);
            rows.push_back(std::move(row));
        }
        if (!e.decreasing.empty()) {
            SheetRow row{"decreasing", {}};
            addIntervals(row, e.decreasing);
            rows.push_back(std::move(row));
        }
    }
    addPoints(rows, "maximum", e.maxima, e.maximumCount);
    addPoints(rows, "minimum", e.minima, e.minimumCount);

    // A straight curve gets one note in place of both concavity rows, and its inflections are
    // skipped too.
    if (e.straight) {
        rows.push_back({"concaveUp", {text("straightNote")}});
    } else {
        if (!e.concaveUp.empty()) {
            SheetRow row{"concaveUp", {}};
            addIntervals(row, e.concaveUp);
            rows.push_back(std::move(row));
        }
        if (!e.concaveDown.empty()) {
            SheetRow row{"concaveDown", {}};
            addIntervals(row, e.concaveDown);
            rows.push_back(std::move(row));
        }
        addPoints(rows, "inflection", e.inflections, e.inflectionCount);
    }

    if (!e.vertical.empty()) {
        SheetRow row{"vertical", {}};
        for (const Recognised& r : e.vertical) row.pieces.push_back(math(equation("x", r)));
        rows.push_back(std::move(row));
    }
    // These asymptotes take a row each, unlike the vertical ones, because each carries its own
    // side.
    for (const HorizontalAsymptote& a : e.horizontal)
        rows.push_back({"horizontal", {math(equation("y", a.y)), text(sideKey(a.side))}});
    for (const ObliqueAsymptote& a : e.oblique)
        rows.push_back({"slant", {math(slantText(a)), text(sideKey(a.side))}});

    if (e.symmetry == Symmetry::Even) rows.push_back({"evenLabel", {text("evenText")}});
    if (e.symmetry == Symmetry::Odd) rows.push_back({"oddLabel", {text("oddText")}});
    return rows;
}

} // namespace graph
