// describeResult follows the line's status; the widget turns the description
// into labels, a typeset formula, a grid or the pending bar.
#include "app/qt/side/result_area.h"

#include "app/list/correction_hint.h"
#include "app/text/engine_message.h"
#include "engine/display/exact_form.h"
#include "engine/display/value_presentation.h"
#include "typeset/qt/math_label.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

namespace app {

namespace {

// A result wider than the panel scrolls sideways instead of being cut; it
// takes the bar's height only when the bar shows.
class SidewaysScroll : public QScrollArea {
public:
    // The content must be complete before it comes here: adjustSize measures it once, and the
    // heights below rest on that measure. The scroll area takes ownership of the content.
    SidewaysScroll(QWidget* content, QWidget* parent) : QScrollArea(parent) {
        setFrameShape(QFrame::NoFrame);
        setFocusPolicy(Qt::NoFocus); // the line's field is the stop; its description reads the result
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The content keeps its natural width; were it resized to the viewport, nothing would be
        // left to scroll.
        setWidgetResizable(false);
        setWidget(content);
        content->adjustSize();
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        viewport()->setAutoFillBackground(false);
        // This has to follow setWidget, which turns background filling on for the widget it is
        // given.
        content->setAutoFillBackground(false);
        fitHeight(width());
    }

    // Asks for the content's full width, while the minimum width of 0 below lets the panel become
    // narrower than the result.
    QSize sizeHint() const override { return {widget()->width(), height()}; }
    QSize minimumSizeHint() const override { return {0, height()}; }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QScrollArea::resizeEvent(event);
        fitHeight(width());
    }

private:
    // The height depends on the width alone. Content of 300 by 40 with a 12 high bar gives 52 when
    // 250 is available and 40 when 320 is.
    void fitHeight(int available) {
        const int bar = widget()->width() > available ? horizontalScrollBar()->sizeHint().height() : 0;
        const int wanted = widget()->height() + bar;
        // Setting the height can cause another resize event, which leads back here; the comparison
        // ends that cycle once the height is right.
        if (height() != wanted) setFixedHeight(wanted);
    }
};

// Markup and notes are shown as rich text, so plain words pass through here first; otherwise a
// less-than sign could be read as the start of a tag.
std::string escaped(const std::string& text) {
    return QString::fromStdString(text).toHtmlEscaped().toStdString();
}

std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& part : parts) {
        if (!out.empty()) out += ", ";
        out += part;
    }
    return out;
}

// Counts Unicode code points, not bytes: a Greek alpha takes two bytes in UTF-8 but is one
// character here. An empty name gives false.
bool isOneCharacter(const std::string& name) { return QString::fromStdString(name).toUcs4().size() == 1; }

// Offers a button for one-character names only: of "a" and "speed", just "a" gets one. The button
// carries the name itself as its value, apart from the translated label.
void addDefineButtons(ResultView& view, const std::vector<std::string>& names, const Catalogue& texts) {
    for (const auto& name : names)
        if (isOneCharacter(name))
            view.buttons.push_back(
                {ResultButton::Kind::Define, name, texts.fill("define", {{"name", name}})});
}

std::string issueNote(const std::string& issue, const Catalogue& texts) {
    return escaped(texts.fill("notGraphed", {{"issue", issue}}));
}

// A matrix typeset as a matrix: real entries in the exact form as fractions
// where one reproduces them (3/2, −1/2), every other entry as the grid
// writes it (the decimal form, complex entries).
std::optional<std::string> matrixTex(const engine::ValuePresentation& p, const engine::LineResult& r,
                                     engine::NumberForm form) {
    // Returning nothing means that the caller shows the grid instead, so each doubt about the
    // value or its shape ends that way.
    if (!r.value) return std::nullopt;
    const auto* matrix = r.value->as<engine::MatrixValue>();
    if (!matrix || !matrix->m) return std::nullopt;
    const engine::Matrix& m = *matrix->m;
    // The presented grid must have the matrix's shape, since grid cell i, j supplies the text for
    // matrix entry i, j. The column count is checked row by row below.
    if (static_cast<int>(p.grid.size()) != m.rows) return std::nullopt;
    // An empty result means refusal: characters with a meaning in TeX would change the formula, so
    // one of them in a cell makes the whole matrix fall back to the grid.
    auto texOfText = [](std::string text) {
        std::string out;
        for (char c : text) {
            if (c == '-') out += "-";
            else if (c == '{' || c == '}' || c == '\\' || c == '&' || c == '%' || c == '#' || c == '_' ||
                     c == '^')
                return std::string(); // not a plain number: leave the grid
            else out += c;
        }
        return out;
    };
    std::string tex = "\\begin{pmatrix}";
    for (int i = 0; i < m.rows; ++i) {
        if (static_cast<int>(p.grid[static_cast<std::size_t>(i)].size()) != m.cols) return std::nullopt;
        for (int j = 0; j < m.cols; ++j) {
            const engine::Complex z = m.at(i, j);
            std::string cell;
            // Only an imaginary part of exactly 0 qualifies; even a tiny one leaves the entry to
            // the grid's text.
            if (form == engine::NumberForm::Exact && z.im == 0)
                if (const auto fraction = engine::fractionText(z.re)) {
                    // The sign goes in front of the fraction, not into its numerator: "-3/2" gives
                    // body "3/2", a slash at index 1, and so a minus followed by 3 over 2.
                    const bool negative = (*fraction)[0] == '-';
                    const std::string body = negative ? fraction->substr(1) : *fraction;
                    const std::size_t slash = body.find('/');
                    cell = (negative ? "-" : "") + std::string("\\frac{") + body.substr(0, slash) + "}{" +
                           body.substr(slash + 1) + "}";
                }
            // Reached in decimal form, for complex entries, and for reals without a fraction.
            if (cell.empty())
                cell = texOfText(p.grid[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)].plain());
            if (cell.empty()) return std::nullopt;
            // Separators stand between cells and between rows only, so neither the last column nor
            // the last row gets one.
            tex += cell + (j + 1 < m.cols ? "&" : "");
        }
        if (i + 1 < m.rows) tex += "\\\\";
    }
    return tex + "\\end{pmatrix}";
}

// Truth values and point sets are settled before the engine's presentation is asked for, and
// return early without a note. Other values take the kind of display that presentValue picks.
void describeValue(const RowInput& in, const Catalogue& texts, ResultView& view) {
    const engine::LineResult& r = in.result;
    // Words the value shows by itself (truth values, point counts) come from
    // the catalogue so that they follow the interface language.
    if (r.value && r.value->kind() == engine::ValueKind::Bool) {
        view.main = ResultView::Main::Text;
        view.markup = escaped(texts.text(r.value->boolean() ? "yes" : "no"));
        return;
    }
    if (r.value && r.value->kind() == engine::ValueKind::Points) {
        view.main = ResultView::Main::Text;
        view.markup = escaped(texts.count("pointsNote", static_cast<long long>(r.value->pointSet().size())));
        return;
    }
    // The source line, number form and language all shape the presentation, so the same value can
    // look different from one line to another.
    const engine::ValuePresentation p = engine::presentValue(r, in.line.source, in.form, in.language);
    switch (p.kind) {
    // Leaves the view as it was, and skips the note below as well.
    case engine::PresentationKind::Hidden: return;
    case engine::PresentationKind::Text:
        view.main = ResultView::Main::Text;
        view.markup = p.text.html();
        break;
    case engine::PresentationKind::Math:
        view.main = ResultView::Main::Math;
        view.math = p.math;
        break;
    case engine::PresentationKind::Grid:
        // A typeset matrix is tried first; the grid is the fallback for what matrixTex refuses.
        if (const auto tex = matrixTex(p, r, in.form)) {
            view.main = ResultView::Main::Math;
            view.math = *tex;
            // This flag decides two things later: rebuild hands the text over as TeX, and
            // resultText reads the accessible text in place of the formula.
            view.mathIsTex = true;
            view.accessible = p.accessible;
            break;
        }
        view.main = ResultView::Main::Grid;
        for (const auto& row : p.grid) {
            std::vector<std::string> cells;
            for (const auto& cell : row) cells.push_back(cell.html());
            view.grid.push_back(std::move(cells));
        }
        view.accessible = p.accessible;
        break;
    }
    // One note is recognised by its exact English wording and swapped for the catalogue's. If the
    // engine's wording changed, this comparison would miss it and the English would show through.
    if (!p.note.empty())
        view.note =
            p.note.plain() == "found numerically" ? escaped(texts.text("numericNote")) : p.note.html();
}

} // namespace

// The order decides if more than one part is set: table, then note, then folder. A line with none
// of them is a math line.
RowKind rowKind(const LineRecord& line) {
    if (line.table) return RowKind::Table;
    if (line.note) return RowKind::Note;
    if (line.folder) return RowKind::Folder;
    return RowKind::Math;
}

// Builds the view from the input alone and touches no widget, so setView can compare the outcome
// with the last one. Each status sets only the fields it needs; the rest keep their defaults. The
// correction hint is worked out after the switch, whatever the status.
ResultView describeResult(const RowInput& in) {
    ResultView view;
    static const Catalogue none;
    // Without texts an empty catalogue is used; it is static because the reference outlives this
    // statement.
    const Catalogue& texts = in.texts ? *in.texts : none;
    const engine::LineResult& r = in.result;
    switch (r.status) {
    case engine::LineStatus::Empty: break;
    case engine::LineStatus::Value:
        // A slider line's slider row says its value.
        if (!in.slider) describeValue(in, texts, view);
        break;
    case engine::LineStatus::Symbolic:
        view.main = ResultView::Main::Math;
        // An antiderivative is fixed only up to a constant, so x^2/2 is shown as x^2/2 + C when
        // the result says so.
        view.math = r.constant ? r.text + " + C" : r.text;
        // Factoring and expanding undo each other, so each result offers the other. The button's
        // value is the plain operation word, independent of the language.
        if (r.op == "factor")
            view.buttons.push_back({ResultButton::Kind::Switch, "expand", texts.text("toExpand")});
        if (r.op == "expand")
            view.buttons.push_back({ResultButton::Kind::Switch, "factor", texts.text("toFactor")});
        break;
    case engine::LineStatus::Solved: {
        // An absent special case becomes an empty string and so falls to the last branch, which
        // shows the solution itself.
        const std::string special = r.special.value_or("");
        if (special == "none") {
            view.main = ResultView::Main::Text;
            view.markup = escaped(texts.text("noSolution"));
        } else if (special == "all") {
            view.main = ResultView::Main::Text;
            view.markup = escaped(texts.text("allNumbers"));
        } else {
            view.main = ResultView::Main::Math;
            view.math = r.text;
        }
        std::vector<std::string> notes;
        if (r.periodic) notes.push_back(escaped(texts.text("periodicNote")));
        if (r.numeric) notes.push_back(escaped(texts.text("numericNote")));
        // With both notes present the text reads "periodic; numeric" with the catalogue's words; a
        // single note gets no separator.
        for (const auto& n : notes) view.note += (view.note.empty() ? "" : "; ") + n;
        break;
    }
    case engine::LineStatus::Pending:
        view.main = ResultView::Main::Pending;
        // The bar appears even without a note; the note only explains the wait.
        if (!in.pendingNote.empty()) view.note = escaped(in.pendingNote);
        break;
    case engine::LineStatus::Function: {
        const std::string params = joined(r.params);
        const std::string of =
            r.params.empty() ? texts.text("functionPlain") : texts.fill("functionOf", {{"params", params}});
        if (r.formula) {
            view.main = ResultView::Main::Math;
            // Name f with parameters x and y gives "f(x, y) = " followed by the formula.
            view.math = r.name + "(" + params + ") = " + *r.formula;
            view.note = escaped(of);
        } else if (r.params.size() == 1 && r.params.front() == "z") {
            // Without a formula, a single parameter named z marks a complex function; any other
            // parameter list gets the general wording.
            view.note = escaped(texts.text("complexFunction"));
        } else {
            view.note = escaped(of);
        }
        // The line break is added outside the escaped pieces, since it has to work as markup in
        // the note.
        if (in.graphIssue) view.note += "<br>" + issueNote(*in.graphIssue, texts);
        break;
    }
    case engine::LineStatus::Relation:
        view.main = ResultView::Main::Text;
        view.markup = escaped(texts.text(r.holds ? "yes" : "no"));
        break;
    case engine::LineStatus::Curve:
        // A graph issue comes before the description of the curve. A curve kind not listed here
        // gets no note.
        if (in.graphIssue) view.note = issueNote(*in.graphIssue, texts);
        else if (r.curve == "field") view.note = escaped(texts.text("fieldCurve"));
        else if (r.curve == "surface") view.note = escaped(texts.text("surfaceCurve"));
        else if (r.curve == "polar") view.note = escaped(texts.fill("polarCurve", {{"range", in.rangeText}}));
        else if (r.curve == "parametric")
            view.note = escaped(texts.fill("parametricCurve", {{"range", in.rangeText}}));
        break;
    case engine::LineStatus::Equation:
        if (r.graphable) {
            // The order matters: an issue is reported even for a hidden line, and only a line with
            // neither counts as graphed.
            view.note = in.graphIssue        ? issueNote(*in.graphIssue, texts)
                        : in.hiddenFromGraph ? escaped(texts.text("hiddenLine"))
                                             : escaped(texts.text("graphed"));
        } else {
            // x and y are the plane's own: only the other unknowns need defining.
            const std::vector<std::string>& names = r.undefinedNames.empty() ? r.unknowns : r.undefinedNames;
            // The sentence lists every name, while the buttons that follow cover only those of one
            // character.
            view.note = escaped(texts.fill("defineToGraph", {{"names", joined(names)}}));
            addDefineButtons(view, names, texts);
        }
        break;
    case engine::LineStatus::Error:
        // An unknown language code falls back to English. Unlike notes, the message is not
        // escaped, and resultText passes it on as it stands.
        view.error =
            engineMessageText(r.message, texts, languageFromText(in.language).value_or(Language::En));
        addDefineButtons(view, r.undefinedNames, texts);
        break;
    }
    // Tables, notes and folders are left out, as their source is not a typed formula.
    if (rowKind(in.line) == RowKind::Math) {
        if (const std::optional<CorrectionHint> hint = correctionHint(in.line.source, r)) {
            switch (hint->kind) {
            case CorrectionHint::Kind::DidYouMean:
                // The button's value holds the corrected line and its label the question, so the
                // text put in place does not depend on the translation.
                view.fix = ResultButton{ResultButton::Kind::Fix, hint->fixed,
                                        texts.fill("didYouMean", {{"text", hint->fixed}})};
                break;
            case CorrectionHint::Kind::EndsEarly: view.hint = texts.text("endsEarlyHint"); break;
            case CorrectionHint::Kind::Percent: view.hint = texts.text("percentHint"); break;
            }
        }
    }
    return view;
}

namespace {

// Expects a numerator and denominator parted by a slash: "-7/4" gives a minus followed by 7 over
// 4.
std::string fractionTex(const std::string& fraction) {
    const bool negative = !fraction.empty() && fraction[0] == '-';
    const std::string body = negative ? fraction.substr(1) : fraction;
    const std::size_t slash = body.find('/');
    return (negative ? "-" : "") + std::string("\\frac{") + body.substr(0, slash) + "}{" +
           body.substr(slash + 1) + "}";
}

// One entry as the history wrote it, in the number form; nothing for text
// that is not a plain number.
std::optional<std::string> entryTex(const std::string& entry, engine::NumberForm form) {
    // Only digits, signs, points, slashes, blanks and the letters e and i pass. A refusal here
    // makes matrixTextTex give up on the whole matrix.
    if (entry.empty() || entry.find_first_not_of("0123456789.-+e/i ") != std::string::npos)
        return std::nullopt;
    const std::size_t slash = entry.find('/');
    if (slash != std::string::npos) {
        // In exact form a written fraction is kept as it is, with no detour through a rounded
        // number.
        if (form == engine::NumberForm::Exact) return fractionTex(entry);
        char* end = nullptr;
        // strtod stops at the slash, so "3/4" gives p = 3, and the second call starts just after
        // the slash and gives q = 4; the entry becomes 0.75.
        const double p = std::strtod(entry.c_str(), &end),
                     q = std::strtod(entry.c_str() + slash + 1, nullptr);
        return engine::formNumber(p / q, engine::NumberForm::Decimal);
    }
    if (form == engine::NumberForm::Exact) {
        char* end = nullptr;
        const double x = std::strtod(entry.c_str(), &end);
        // The whole entry must have been read as a number. "1+2i" stops at the plus sign and is
        // therefore returned unchanged below.
        if (end && *end == '\0')
            if (const auto fraction = engine::fractionText(x)) return fractionTex(*fraction);
    }
    return entry;
}

} // namespace

std::optional<std::string> matrixTextTex(const std::string& text, engine::NumberForm form) {
    const std::size_t open = text.find(": [[");
    // The 6 counts the four characters of the opening and the two closing brackets. Checking it
    // first keeps the unsigned length below from wrapping around.
    if (open == std::string::npos || text.size() < open + 6 || text.compare(text.size() - 2, 2, "]]") != 0)
        return std::nullopt;
    // For "A: [[1, 2], [3, 4]]" open is 1 and the size 19, so the body is the 12 characters from
    // index 5: "1, 2], [3, 4".
    const std::string body = text.substr(open + 4, text.size() - open - 6);
    std::string tex = "\\begin{pmatrix}";
    std::size_t start = 0;
    bool firstRow = true;
    while (start <= body.size()) {
        // min turns "not found" into the end of the body. In the example the first row ends at 4,
        // the next starts at 8 and ends at 12, and start = 16 ends the loop.
        const std::size_t end = std::min(body.find("], [", start), body.size());
        const std::string row = body.substr(start, end - start);
        if (!firstRow) tex += "\\\\";
        firstRow = false;
        std::size_t cellStart = 0;
        bool firstCell = true;
        // Less-or-equal lets an empty row yield one empty cell, which entryTex refuses; an empty
        // matrix thus gives nothing, not a pair of bare brackets.
        while (cellStart <= row.size()) {
            const std::size_t cellEnd = std::min(row.find(", ", cellStart), row.size());
            const auto cell = entryTex(row.substr(cellStart, cellEnd - cellStart), form);
            if (!cell) return std::nullopt;
            tex += (firstCell ? "" : "&") + *cell;
            firstCell = false;
            // Skips the comma and blank; after the last cell this lands beyond the row's end and
            // stops the loop.
            cellStart = cellEnd + 2;
        }
        start = end + 4;
    }
    return tex + "\\end{pmatrix}";
}

// Gives the view as one plain sentence sequence: result, error, note, correction, hint. The labels
// of ordinary buttons are left out, but the correction's label is included.
std::string resultText(const ResultView& view) {
    std::vector<std::string> parts;
    // Undoes what escaped and the presentation's html added: tags vanish and character codes
    // become characters again.
    auto plain = [](const std::string& markup) {
        return QTextDocumentFragment::fromHtml(QString::fromStdString(markup)).toPlainText().toStdString();
    };
    switch (view.main) {
    case ResultView::Main::None:
    // A pending result has no words of its own, though its note is still added below.
    case ResultView::Main::Pending: break;
    case ResultView::Main::Math:
        parts.push_back(view.mathIsTex ? view.accessible : view.math); // TeX is not read out
        break;
    case ResultView::Main::Text: parts.push_back(plain(view.markup)); break;
    case ResultView::Main::Grid: parts.push_back(view.accessible); break;
    }
    if (!view.error.empty()) parts.push_back(view.error);
    if (!view.note.empty()) parts.push_back(plain(view.note));
    if (view.fix) parts.push_back(view.fix->label);
    if (!view.hint.empty()) parts.push_back(view.hint);
    std::string out;
    for (const auto& part : parts) {
        // Empty parts are dropped before the separator is chosen, so "x = 2", "" and "hidden" give
        // "x = 2. hidden".
        if (part.empty()) continue;
        if (!out.empty()) out += ". ";
        out += part;
    }
    return out;
}

namespace {

// Stands in for a result that is still being worked out.
class PendingBar : public QWidget {
public:
    explicit PendingBar(QWidget* parent) : QWidget(parent) {
        setFixedHeight(8);
        // The bar fills a narrow panel but stops growing at 160.
        setMaximumWidth(160);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // The colour is looked up on each paint, so a palette change shows without a rebuild.
        p.setBrush(palette().color(QPalette::Mid));
        // One pixel is taken off above and below, which leaves 6 of the 8; a radius of 3 then
        // makes the ends fully round.
        p.drawRoundedRect(QRectF(rect()).adjusted(0, 1, 0, -1), 3, 3);
    }
};

// A wrapped rich-text label lays its text out afresh on every height
// query, and a long list asks each row many times per layout pass; the
// answer only changes with the width or the text.
class WrappedLabel final : public QLabel {
public:
    using QLabel::QLabel;
    int heightForWidth(int width) const override {
        // Both parts of the key are compared, so a new text at the same width is measured again.
        // The members are mutable because the query is const.
        if (width != m_width || text() != m_text) {
            m_width = width;
            m_text = text();
            m_height = QLabel::heightForWidth(width);
        }
        return m_height;
    }

private:
    mutable int m_width = -1;
    mutable int m_height = -1;
    mutable QString m_text;
};

// The string is taken as markup, so plain text has to be escaped by the caller. Wrapping is on by
// default here; grid cells turn it off again.
QLabel* richLabel(const std::string& markup, QWidget* parent) {
    auto* label = new WrappedLabel(QString::fromStdString(markup), parent);
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

ResultArea::ResultArea(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 2);
    layout->setSpacing(2);
    // Hidden until a view with something to show arrives, so an empty line takes no room for its
    // result.
    hide();
}

// Returns whether the widgets were rebuilt. An equal view and colour keep the present labels,
// along with any text selected in them.
bool ResultArea::setView(const ResultView& view, const QColor& errorColour) {
    // m_built makes the first call build even if the view equals the default one.
    if (m_built && view == m_view && errorColour == m_errorColour) return false;
    // Stored before rebuild, which reads the members and takes no arguments.
    m_view = view;
    m_errorColour = errorColour;
    m_built = true;
    rebuild();
    return true;
}

void ResultArea::rebuild() {
    // The cast relies on the constructor having installed a QVBoxLayout.
    auto* box = static_cast<QVBoxLayout*>(layout());
    // Later, not now: the old parts may be in the middle of a click that led here.
    auto discard = [](QWidget* w) {
        // Hidden before it loses its parent, since a widget without a parent counts as a window.
        // Deletion waits for the event loop.
        w->hide();
        w->setParent(nullptr);
        w->deleteLater();
    };
    // takeAt hands over ownership of the item, so it must be deleted here, but the widget inside
    // it is separate and goes through discard.
    while (QLayoutItem* item = box->takeAt(0)) {
        if (QWidget* w = item->widget()) discard(w);
        // The button row is a nested layout. Its widgets belong to this area and not to the
        // layout, so deleting the row alone would leave the buttons behind.
        if (QLayout* l = item->layout()) {
            while (QLayoutItem* inner = l->takeAt(0)) {
                if (inner->widget()) discard(inner->widget());
                delete inner;
            }
        }
        delete item;
    }
    setVisible(m_view.shown());
    // Nothing is built for an empty view; the old parts are gone by now.
    if (!m_view.shown()) return;

    switch (m_view.main) {
    case ResultView::Main::None: break;
    case ResultView::Main::Math: {
        auto* math = new typeset::MathLabel(this);
        // Display style: a result's fractions are read, not squeezed into a text line.
        if (m_view.mathIsTex)
            math->setTex(QStringLiteral("\\displaystyle ") + QString::fromStdString(m_view.math),
                         QString::fromStdString(m_view.accessible));
        else math->setMathText(QString::fromStdString(m_view.math), true);
        math->setPointSize(13);
        // Text and point size are set first because SidewaysScroll measures the formula in its
        // constructor.
        box->addWidget(new SidewaysScroll(math, this));
        break;
    }
    case ResultView::Main::Text: {
        QLabel* label = richLabel(m_view.markup, this);
        // The font is set before the label joins the layout, because WrappedLabel remembers
        // heights by width and text, not by font.
        QFont f = label->font();
        f.setPointSizeF(f.pointSizeF() * 1.1);
        label->setFont(f);
        box->addWidget(label);
        break;
    }
    case ResultView::Main::Grid: {
        auto* grid = new QWidget(this);
        auto* cells = new QGridLayout(grid);
        cells->setContentsMargins(8, 2, 8, 2);
        cells->setHorizontalSpacing(14);
        cells->setVerticalSpacing(2);
        for (std::size_t r = 0; r < m_view.grid.size(); ++r)
            for (std::size_t c = 0; c < m_view.grid[r].size(); ++c) {
                QLabel* cell = richLabel(m_view.grid[r][c], grid);
                // Cells stay on one line so that wide columns keep their natural width and the
                // grid scrolls sideways.
                cell->setWordWrap(false);
                cell->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                cells->addWidget(cell, static_cast<int>(r), static_cast<int>(c));
            }
        grid->setAccessibleName(QString::fromStdString(m_view.accessible));
        // Wrapped only once all cells are in, since the size is taken at this point.
        box->addWidget(new SidewaysScroll(grid, this));
        break;
    }
    case ResultView::Main::Pending: box->addWidget(new PendingBar(this)); break;
    }
    if (!m_view.error.empty()) {
        auto* error = new QLabel(QString::fromStdString(m_view.error), this);
        error->setWordWrap(true);
        error->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // Starts from the label's own palette and replaces just the text colour. The colour is
        // fixed here, which is why setView compares it too.
        QPalette pal = error->palette();
        pal.setColor(QPalette::WindowText, m_errorColour);
        error->setPalette(pal);
        error->setObjectName(QStringLiteral("resultError"));
        box->addWidget(error);
    }
    if (!m_view.note.empty()) {
        QLabel* note = richLabel(m_view.note, this);
        // A palette role, not a fixed colour, so the note follows the theme without a rebuild.
        note->setForegroundRole(QPalette::PlaceholderText);
        note->setObjectName(QStringLiteral("resultNote"));
        box->addWidget(note);
    }
    if (!m_view.buttons.empty()) {
        auto* row = new QHBoxLayout;
        row->setSpacing(6);
        for (const ResultButton& b : m_view.buttons) {
            auto* button = new QPushButton(QString::fromStdString(b.label), this);
            button->setObjectName(QStringLiteral("Outline")); // looks pressable: edge, hover, focus, pressed
            button->setAccessibleName(button->text());
            button->setCursor(Qt::PointingHandCursor);
            // The button's data is captured by value: a click can lead to a new view, which
            // replaces m_view and its buttons while the handler runs.
            connect(button, &QPushButton::clicked, this, [this, b] { emit buttonPressed(b); });
            row->addWidget(button);
        }
        // The stretch takes the spare width, so the buttons keep their size at the left.
        row->addStretch(1);
        box->addLayout(row);
    }
    if (m_view.fix) {
        // A link that puts the corrected line in place of the typed one.
        auto* fix = new QToolButton(this);
        fix->setText(QString::fromStdString(m_view.fix->label));
        fix->setAccessibleName(fix->text());
        fix->setAutoRaise(true);
        fix->setCursor(Qt::PointingHandCursor);
        fix->setObjectName(QStringLiteral("resultFix"));
        fix->setToolButtonStyle(Qt::ToolButtonTextOnly);
        QFont f = fix->font();
        f.setUnderline(true);
        fix->setFont(f);
        // Flush with the error text above it, coloured as a link.
        fix->setStyleSheet(
            QStringLiteral("QToolButton { padding: 0px; border: none; color: palette(link); }"));
        // Copied for the same reason as the buttons above, and sent through the same signal; the
        // kind tells the receiver which action is meant.
        const ResultButton b = *m_view.fix;
        connect(fix, &QToolButton::clicked, this, [this, b] { emit buttonPressed(b); });
        // Aligned left so that the clickable area is as wide as the link's text, not the whole
        // panel.
        box->addWidget(fix, 0, Qt::AlignLeft);
    }
    // Placed last and without an action: it explains what may be wrong when there is no single
    // corrected text to offer.
    if (!m_view.hint.empty()) {
        auto* hint = new QLabel(QString::fromStdString(m_view.hint), this);
        hint->setWordWrap(true);
        hint->setForegroundRole(QPalette::PlaceholderText);
        hint->setObjectName(QStringLiteral("resultHint"));
        box->addWidget(hint);
    }
}

} // namespace app
