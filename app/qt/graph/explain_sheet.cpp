/*
 * Explains one function as typeset rows under a toggle button. A function that arrives while the
 * sheet is closed waits for opening; one that arrives while it is open is analysed at once or
 * after the rest timer. A fingerprint stored beside the last result tells whether it still fits,
 * so going back to the same function or reopening the sheet costs no new analysis. From the
 * analysis, control runs on to rebuild, which makes the row widgets anew, and then to fitRoom,
 * which sizes the scroll area. Rows appear once texts, an open sheet and an explanation are all
 * present.
 */
#include "app/qt/graph/explain_sheet.h"

#include "app/text/explain_text.h"
#include "engine/typeset/text_to_tex.h"
#include "graph/explain/explain_sheet.h"
#include "typeset/qt/math_label.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace app {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// Pieces of a row side by side, wrapped onto further lines when they do not
// fit the width.
class FlowBox : public QWidget {
public:
    explicit FlowBox(QWidget* parent) : QWidget(parent) {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    // The box becomes the parent and so the owner. Positions are given in resizeEvent, so pieces
    // are added before the box is first shown.
    void add(QWidget* w) {
        w->setParent(this);
        m_items.push_back(w);
        updateGeometry();
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override { return place(w, false); }
    // Both hints take their height at a nominal width of 300; the layout asks heightForWidth for
    // the real one.
    QSize sizeHint() const override { return {300, place(300, false)}; }
    QSize minimumSizeHint() const override { return {100, place(300, false)}; }

protected:
    void resizeEvent(QResizeEvent*) override { place(width(), true); }

private:
    // Items centred on their line, so text and math sit on one middle.
    int place(int width, bool apply) const {
        // Measuring and placing share this one loop, so the height promised to the layout matches
        // the lines really made.
        constexpr int kGap = 6, kLineGap = 2;
        int y = 0;
        std::size_t i = 0;
        while (i < m_items.size()) {
            std::size_t end = i;
            int x = 0, line = 0;
            while (end < m_items.size()) {
                QSize s = m_items[end]->sizeHint();
                // The first item of a line is taken even when it is wider than the box; otherwise
                // end would stay at i and the outer loop would never finish. With a width of 100
                // and items of 40, 50 and 30, the second ends at 96 and fits, and the third would
                // end at 132 and starts a new line.
                if (x > 0 && x + s.width() > width) break;
                x += s.width() + kGap;
                line = std::max(line, s.height());
                ++end;
            }
            if (apply) {
                x = 0;
                for (std::size_t k = i; k < end; ++k) {
                    QSize s = m_items[k]->sizeHint();
                    m_items[k]->setGeometry(x, y + (line - s.height()) / 2, std::min(s.width(), width),
                                            s.height());
                    x += s.width() + kGap;
                }
            }
            y += line + kLineGap;
            i = end;
        }
        // Takes off the gap after the last line; without items the result is 0, not -2.
        return std::max(0, y - kLineGap);
    }
    std::vector<QWidget*> m_items;
};

} // namespace

ExplainSheet::ExplainSheet(QWidget* parent)
    : QWidget(parent), m_rest(new QTimer(this)), m_toggle(new QPushButton(this)),
      m_scroll(new QScrollArea(this)), m_rows(new QWidget), m_rowsLayout(new QVBoxLayout(m_rows)),
      m_note(new QLabel(this)) {
    setObjectName(QStringLiteral("ExplainSheet"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    m_toggle->setObjectName(QStringLiteral("ExplainToggle"));
    m_toggle->setCheckable(true);
    column->addWidget(m_toggle, 0, Qt::AlignLeft);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(6);
    m_scroll->setWidget(m_rows);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    // setWidget switches the fill on for its widget, so this has to come after it.
    m_rows->setAutoFillBackground(false);
    column->addWidget(m_scroll);
    m_note->setObjectName(QStringLiteral("Muted"));
    m_note->setWordWrap(true);
    column->addWidget(m_note);
    m_rest->setSingleShot(true);
    m_rest->setInterval(kRestMs);
    connect(m_rest, &QTimer::timeout, this, &ExplainSheet::analyse);
    // clicked, unlike toggled, stays silent when setOpen calls setChecked, so the handler does not
    // run itself again.
    connect(m_toggle, &QPushButton::clicked, this, [this](bool on) { setOpen(on); });
    m_scroll->hide();
    m_note->hide();
    hide();
}

void ExplainSheet::setTexts(const Catalogue& texts) {
    // Just the address is kept: the catalogue has to outlive its use here.
    m_texts = &texts;
    m_toggle->setText(q(texts.text(m_open ? "explainHide" : "explainShow")));
    rebuild();
}

ExplainSheet::Fingerprint ExplainSheet::fingerprintOf(const engine::CompiledFunction& f) {
    // Values at a few irregular places tell one function from another far
    // more cheaply than the analysis; NaN compares as a value here.
    static constexpr Fingerprint kAt = {-37.3, -11.9, -4.7, -2.3, -0.61, 0, 0.37, 1.3, 2.9, 6.1, 17.7, 43.1};
    Fingerprint out{};
    for (std::size_t i = 0; i < kAt.size(); ++i) {
        double v = f(kAt[i]);
        // NaN differs even from itself. Left as it is, a function undefined at one of these places
        // would never match its own fingerprint and would be analysed again every time.
        out[i] = std::isnan(v) ? 0.123456789e300 : v;
    }
    return out;
}

void ExplainSheet::setFunction(std::optional<engine::CompiledFunction> f) {
    const bool had = m_function.has_value();
    m_function = std::move(f);
    setVisible(m_function.has_value());
    if (had != m_function.has_value()) emit layoutChanged();
    // Kept open with its analysis: a line passing through a half-typed state
    // comes back to its explanation.
    if (!m_function) return;
    if (!m_open) {
        // Analysed when opened.
        m_explanation.reset();
        m_analysed.reset();
        return;
    }
    if (m_analysed && *m_analysed == fingerprintOf(*m_function)) return;
    // The first change after a rest is analysed at once; quicker ones wait.
    const bool resting = !m_lastChange.isValid() || m_lastChange.elapsed() >= kRestMs;
    // Restarted after elapsed() was read above, since it sets the clock back to zero. With changes
    // at 0, 100 and 200 ms, the first is analysed at once, the second starts the timer, the third
    // restarts it, and the analysis runs at 500 ms.
    m_lastChange.start();
    if (resting && !m_rest->isActive()) analyse();
    else m_rest->start();
}

void ExplainSheet::setOpen(bool open) {
    if (open && !m_function) open = false;
    // A click has already flipped the button, so a refused opening must set it back.
    if (open == m_open) {
        m_toggle->setChecked(open);
        return;
    }
    m_open = open;
    m_toggle->setChecked(open);
    if (m_texts) m_toggle->setText(q(m_texts->text(open ? "explainHide" : "explainShow")));
    // m_function is known to hold a value here, because opening without one was turned down above.
    if (open && !(m_analysed && *m_analysed == fingerprintOf(*m_function))) analyse();
    m_scroll->setVisible(open);
    m_note->setVisible(open);
    rebuild();
    emit openChanged(open);
    emit layoutChanged();
}

void ExplainSheet::analyse() {
    // The timer keeps running when the function is taken away, so it can fire with nothing to
    // analyse.
    if (!m_function) return;
    m_explanation = graph::explainFunction(*m_function);
    m_analysed = fingerprintOf(*m_function);
    ++m_analyses;
    rebuild();
}

void ExplainSheet::rebuild() {
    // deleteLater waits for the event loop, so the old rows are hidden first and don't show among
    // the new ones. Their pieces go with them as children; the layout items are freed separately
    // below.
    for (auto* w : m_rows->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        w->hide();
        w->deleteLater();
    }
    while (m_rowsLayout->count()) delete m_rowsLayout->takeAt(0);
    if (!m_texts || !m_open || !m_explanation) {
        m_note->clear();
        return;
    }
    for (const graph::SheetRow& row : graph::explanationRows(*m_explanation)) {
        auto* box = new FlowBox(m_rows);
        box->setObjectName(QStringLiteral("ExplainRow"));
        box->setAccessibleName(q(explainRowText(*m_texts, row)));
        if (!row.label.empty()) {
            auto* label = new QLabel(q(m_texts->sub("explain", row.label)));
            label->setObjectName(QStringLiteral("CardTitle"));
            box->add(label);
        }
        for (const graph::SheetPiece& piece : row.pieces) {
            if (piece.key.empty()) {
                auto* math = new typeset::MathLabel;
                // Display mode writes 3pi/2 as a fraction times pi, not a mixed number.
                math->setTex(q(engine::textToTex(piece.math, true)), q(piece.reading));
                math->setPointSize(12);
                box->add(math);
                // Two math pieces in a row get a sign between them. Looking at the next piece by
                // address needs the pieces to lie side by side in memory, and the test against
                // back() keeps it off the end.
                const bool mathNext = &piece != &row.pieces.back() && (&piece + 1)->key.empty();
                if (mathNext)
                    box->add(new QLabel(row.unionOfMath ? QStringLiteral("∪") : QStringLiteral(",")));
            } else {
                auto* text = new QLabel(q(explainPieceText(*m_texts, piece)));
                box->add(text);
            }
        }
        m_rowsLayout->addWidget(box);
        box->show(); // rows made while the sheet is open are not shown with it
    }
    m_note->setText(q(explainNote(*m_texts, m_explanation->range)));
    // Comes after the note has its text, because the note's height is part of the sum.
    fitRoom();
    emit layoutChanged();
}

void ExplainSheet::setRoom(int height) {
    if (height == m_room) return;
    m_room = height;
    fitRoom();
}

void ExplainSheet::fitRoom() {
    if (!m_open) return;
    // Before the first layout the viewport has no width yet: the card's is used.
    const int viewport = m_scroll->viewport()->width();
    const int width = viewport > 150 ? viewport : 290;
    int rows = 0;
    for (int i = 0; i < m_rowsLayout->count(); ++i)
        if (QWidget* w = m_rowsLayout->itemAt(i)->widget())
            rows += w->heightForWidth(width) + m_rowsLayout->spacing();
    const int others = m_toggle->sizeHint().height() + m_note->heightForWidth(width) + 16;
    // With a room of 400 and 80 for the other parts, rows of 500 get 320 and scroll, while rows of
    // 120 get just 120. In a room of 100 the floor of 60 holds.
    m_scroll->setFixedHeight(std::max(60, std::min(rows, m_room - others)));
}

} // namespace app
