// MathLabel: lays the formula out when its text changes, prepares glyph
// runs when the size changes, and only draws on repaint.
#include "typeset/qt/math_label.h"

#include "engine/typeset/readable_text.h"
#include "engine/typeset/text_to_tex.h"
#include "typeset/layout/formula_layout.h"
#include "typeset/qt/math_fonts.h"

#include <QEvent>
#include <QPainter>

#include <cmath>

namespace typeset {

namespace {

// Keeps a formula in two prepared stages: a box in ems, which depends on the text, and a painter
// in pixels, which also depends on point size and screen. Both setters end in relayout(), which
// rebuilds the two in that order, while a change of size or screen rebuilds only the painter.
// Colour belongs to neither, so changing it needs just a repaint.
const QtGlyphMeasurer& measurer() {
    static const QtGlyphMeasurer instance; // stateless
    return instance;
}

} // namespace

// Starts with an empty box, never a null pointer, so sizeHint(), box() and painting work before
// any text is set.
MathLabel::MathLabel(QWidget* parent) : QWidget(parent), m_box(std::make_shared<const MathBox>()) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void MathLabel::setMathText(const QString& text, bool block) {
    std::string calc = text.toStdString();
    std::string tex = engine::textToTex(calc, true);
    // setTex() recognises this prefix, so passing tex() back to it keeps the block setting.
    if (block) tex = "\\displaystyle " + tex;
    m_tex = QString::fromStdString(tex);
    m_block = block;
    setAccessibleName(QString::fromStdString(engine::prettyGuide(calc)));
    relayout();
}

void MathLabel::setTex(const QString& tex, const QString& label) {
    m_tex = tex;
    m_block = tex.trimmed().startsWith(QLatin1String("\\displaystyle"));
    setAccessibleName(label);
    relayout();
}

void MathLabel::setColor(const QColor& color) {
    m_color = color;
    update();
}

void MathLabel::setPointSize(qreal points) {
    // The layout is in ems and survives a new size; only the outlines and the size hint change.
    if (points <= 0 || points == m_pointSize) return;
    m_pointSize = points;
    m_painter = FormulaPainter(*m_box, pixelsPerEm());
    updateGeometry();
    update();
}

// A point is 1/72 inch: 14 pt at 96 dpi is 18.67 px per em.
double MathLabel::pixelsPerEm() const { return m_pointSize * logicalDpiY() / 72.0; }

// Rounded up to whole pixels: 18.67 px per em gives 2.8, so 3 on each side.
int MathLabel::padding() const { return static_cast<int>(std::ceil(0.15 * pixelsPerEm())); }

void MathLabel::relayout() {
    LayoutOptions options;
    options.display = m_block;
    options.fallback = &measurer();
    m_box = std::make_shared<const MathBox>(typesetTex(m_tex.toStdString(), options));
    m_painter = FormulaPainter(*m_box, pixelsPerEm());
    updateGeometry();
    update();
}

QSize MathLabel::sizeHint() const {
    double px = pixelsPerEm();
    int pad = padding();
    return {static_cast<int>(std::ceil(m_box->width * px)) + 2 * pad,
            static_cast<int>(std::ceil((m_box->height + m_box->depth) * px)) + 2 * pad};
}

QSize MathLabel::minimumSizeHint() const { return sizeHint(); }

void MathLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Looked up at each paint, so a palette or enabled change needs only update().
    QColor color = m_color.isValid() ? m_color : palette().color(foregroundRole());
    double px = pixelsPerEm();
    double contentHeight = (m_box->height + m_box->depth) * px;
    // Centred vertically when the label is taller than the formula.
    double top = std::max(0.0, (height() - contentHeight) / 2);
    // If the label is shorter than the formula, the top offset stays 0 and the overflow is cut off
    // here.
    painter.setClipRect(rect());
    m_painter.draw(painter, QPointF(padding(), top + m_box->height * px), color);
}

void MathLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::EnabledChange) update();
    // The new screen may have another logical dpi, which changes pixelsPerEm() but not the box.
    if (event->type() == QEvent::ScreenChangeInternal) {
        m_painter = FormulaPainter(*m_box, pixelsPerEm());
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

} // namespace typeset
