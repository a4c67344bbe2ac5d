// StepSentence: pieces are measured once per font; placing them is a greedy
// fill of lines, each line as tall as its tallest piece.
#include "app/qt/side/step_sentence.h"

#include "engine/typeset/readable_text.h"
#include "engine/typeset/text_to_tex.h"
#include "typeset/layout/formula_layout.h"
#include "typeset/qt/math_fonts.h"

#include <QEvent>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace app {

namespace {

// Splits a sentence into pieces, joins them into words and sets the words in lines. The
// constructor does the splitting and calls measure, which stores the sizes that place works from.
// Both heightForWidth and paintEvent go through place, so the height given to the layout matches
// what is painted. A font change measures again and drops the cached height. The glyph measurer is
// one static object, so the pointer handed to the typesetter stays valid.
const typeset::QtGlyphMeasurer& measurer() {
    static const typeset::QtGlyphMeasurer instance;
    return instance;
}

} // namespace

StepSentence::StepSentence(const std::string& sentence, QWidget* parent) : QWidget(parent) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Layouts ask for heightForWidth only when the size policy carries this flag.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Split at $ signs into words and math; a space ends a word.
    std::string accessible;
    // "so $x$, then" gives four pieces but three words: "so", the math with its comma, and "then".
    // The comma joins the math because no space came between them.
    bool math = false, spaceDue = false;
    std::string text;
    auto flushText = [&] {
        // Returning early leaves spaceDue set, so a space before a $ still starts a new word and
        // several spaces count as one break.
        if (text.empty()) return;
        Piece p;
        p.text = QString::fromStdString(text);
        m_pieces.push_back(std::move(p));
        if (m_words.empty() || spaceDue) m_words.emplace_back();
        spaceDue = false;
        // An index, since m_pieces may move its elements while it grows.
        m_words.back().pieces.push_back(m_pieces.size() - 1);
        text.clear();
    };
    for (std::size_t k = 0; k <= sentence.size(); ++k) {
        // One step past the end acts as a closing $, which flushes the last piece without a second
        // copy of that code.
        const char c = k < sentence.size() ? sentence[k] : '$';
        if (c == '$') {
            if (math && !text.empty()) {
                Piece p;
                p.text = QString::fromStdString(text); // kept for the accessible name
                p.box = std::make_shared<const typeset::MathBox>(
                    typeset::typesetTex(engine::textToTex(text, true), {false, &measurer()}));
                accessible += engine::prettyGuide(text);
                m_pieces.push_back(std::move(p));
                if (m_words.empty() || spaceDue) m_words.emplace_back();
                spaceDue = false;
                m_words.back().pieces.push_back(m_pieces.size() - 1);
                text.clear();
            } else {
                flushText();
            }
            if (k < sentence.size()) math = !math;
            continue;
        }
        if (!math) accessible += c;
        // Spaces inside math stay in its source and never break a line.
        if (!math && c == ' ') {
            flushText();
            spaceDue = true;
            continue;
        }
        text += c;
    }
    setAccessibleName(QString::fromStdString(accessible));
    measure();
}

void StepSentence::measure() {
    const QFontMetricsF metrics(font());
    // Math a little larger than the words, as typeset math reads best.
    const double px = QFontInfo(font()).pixelSize() * 1.1;
    m_space = metrics.horizontalAdvance(QLatin1Char(' '));
    m_ascent = metrics.ascent();
    m_descent = metrics.descent();
    // Box sizes are multiples of the font size, so a new font needs only this scaling and a new
    // painter, not another typesetting.
    for (Piece& p : m_pieces) {
        if (p.box) {
            p.painter = typeset::FormulaPainter(*p.box, px);
            p.width = p.box->width * px;
            p.ascent = p.box->height * px;
            p.descent = p.box->depth * px;
        } else {
            p.width = metrics.horizontalAdvance(p.text);
            p.ascent = m_ascent;
            p.descent = m_descent;
        }
    }
    for (Word& w : m_words) {
        w.width = 0;
        for (std::size_t i : w.pieces) w.width += m_pieces[i].width;
    }
    m_cachedWidth = -1;
}

std::vector<StepSentence::Placed> StepSentence::place(double width, double* height) const {
    std::vector<Placed> out;
    double top = 0;
    std::size_t k = 0;
    while (k < m_words.size()) {
        // One line: as many words as fit, at least one.
        std::size_t end = k;
        double x = 0;
        while (end < m_words.size()) {
            const double next = (end > k ? m_space : 0) + m_words[end].width;
            // With width 100, a space of 5 and words of 50, 40 and 30, the line reaches 50, then
            // 95; the third would make 130 and moves down. A word wider than the line is still
            // taken when it comes first, or the outer loop would never advance.
            if (end > k && x + next > width) break;
            x += next;
            ++end;
        }
        // Starting from the font's own metrics keeps lines of small pieces as tall as ordinary
        // text.
        double ascent = m_ascent, descent = m_descent;
        for (std::size_t w = k; w < end; ++w)
            for (std::size_t i : m_words[w].pieces) {
                ascent = std::max(ascent, m_pieces[i].ascent);
                descent = std::max(descent, m_pieces[i].descent);
            }
        // All pieces of a line share this baseline, so tall math pushes its whole line down
        // instead of overlapping the one above.
        const double baseline = top + ascent;
        x = 0;
        for (std::size_t w = k; w < end; ++w) {
            if (w > k) x += m_space;
            for (std::size_t i : m_words[w].pieces) {
                out.push_back({i, x, baseline});
                x += m_pieces[i].width;
            }
        }
        top = baseline + descent + 1;
        k = end;
    }
    // An empty sentence still takes the height of one text line.
    if (height) *height = std::max(top, m_ascent + m_descent);
    return out;
}

int StepSentence::heightForWidth(int width) const {
    // Only the last width is remembered; measure sets it to -1, which no real width equals.
    if (width != m_cachedWidth) {
        double h = 0;
        place(width, &h);
        m_cachedWidth = width;
        m_cachedHeight = static_cast<int>(std::ceil(h));
    }
    return m_cachedHeight;
}

QSize StepSentence::sizeHint() const {
    double w = 0;
    // Counts one space more than a single line needs, so words of 50, 40 and 30 with a space of 5
    // ask for 135 where 130 would do.
    for (const Word& word : m_words) w += word.width + m_space;
    const int width = std::min(360, static_cast<int>(std::ceil(w)));
    return {width, heightForWidth(width)};
}

QSize StepSentence::minimumSizeHint() const {
    double widest = 0;
    for (const Word& word : m_words) widest = std::max(widest, word.width);
    // A word wider than 120 does not force the panel wider; it runs past the edge instead.
    const int width = std::min(120, static_cast<int>(std::ceil(widest)));
    return {width, static_cast<int>(std::ceil(m_ascent + m_descent))};
}

void StepSentence::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor colour = palette().color(foregroundRole());
    painter.setPen(colour);
    painter.setFont(font());
    for (const Placed& p : place(width(), nullptr)) {
        const Piece& piece = m_pieces[p.piece];
        if (piece.box) piece.painter.draw(painter, QPointF(p.x, p.baseline), colour);
        else painter.drawText(QPointF(p.x, p.baseline), piece.text);
    }
}

void StepSentence::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        // Measuring comes before updateGeometry so that the layout's next questions are answered
        // with the new sizes.
        measure();
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

} // namespace app
