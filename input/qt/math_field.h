// The editable math field of a line: the editing model painted with the
// formula renderer, with caret, selection, clipboard, the word timer and the
// input method. The line rows, keypad and calculator drive it through the
// commands below and hear from it through the signals.
#pragma once

#include "input/mathfield/field_geometry.h"
#include "input/mathfield/field_key_router.h"
#include "input/mathfield/field_layout.h"
#include "input/mathfield/math_field_model.h"

#include "typeset/layout/math_box.h"
#include "typeset/qt/formula_painter.h"

#include <QColor>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QMimeData;

namespace input {

class MathField : public QWidget {
    Q_OBJECT

public:
    explicit MathField(QWidget* parent = nullptr, const ShortcutTable& shortcuts = defaultShortcutTable());
    ~MathField() override;

    // Value. setText and setTex are outside changes: no textEdited.
    void setText(const std::string& text);
    std::string text() const;
    void setTex(const std::string& tex);
    std::string tex() const { return m_model.tex(); }

    // Shown typeset in the muted colour while the field is empty.
    void setPlaceholderTex(const std::string& tex);
    void setInvalid(bool invalid);
    bool isInvalid() const { return m_invalid; }
    void setErrorColor(const QColor& color);
    // Pixels per em of the math; about 19 reads like body text.
    void setMathPixelSize(double pixelsPerEm);
    double mathPixelSize() const { return m_pixelsPerEm; }
    // Runs before any rule; returning true consumes the key.
    void setPreKeyHook(std::function<bool(QKeyEvent*)> hook) { m_preKeyHook = std::move(hook); }
    // How long a typed word waits before its shortcut applies (900 ms).
    void setWordTimerInterval(int ms) { m_wordTimer.setInterval(ms); }
    // The longest calculator text typing may make (the stored limit by default).
    void setTextLimit(std::size_t units) { m_model.setTextLimit(units); }
    // The text shown for a refused key, from the owner's catalogue.
    void setRefusalText(std::function<QString(const FieldRefusal&)> text) { m_refusalText = std::move(text); }

    // Commands of the list and keypad; each counts as input.
    void typeText(const std::string& text);
    void insertTex(const std::string& tex);
    void deleteBackward();
    void moveLeft();
    void moveRight();
    void toStart();
    void toEnd();
    bool addRowAfter();
    void selectAll();

    // Queries.
    bool caretAtEnd() const { return m_model.caretAtEnd(); }
    bool isEmpty() const { return m_model.empty(); }
    bool holdsCases() const { return m_model.holdsCases(); }
    bool hasSelection() const { return m_model.hasSelection(); }
    bool rawTexActive() const { return m_router.rawTex().has_value(); }
    const MathFieldModel& model() const { return m_model; }
    // Where the caret is drawn, in widget pixels.
    QRectF caretRect() const;
    // The caret place under a widget point.
    std::optional<FieldPosition> placeAt(QPointF point) const;

    void copy() const;
    void cut();
    void paste();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

signals:
    void textEdited(const QString& text);
    void enterPressed();
    void backspaceOnEmpty();
    void moveOut(int direction); // -1 up, +1 down
    void moveLine(int delta);    // Alt+Up, Alt+Down
    void focused();
    // A key was refused (a raw command the field cannot keep, a line at its
    // length limit): `kind` is a FieldRefusal::Kind, `reason` the English
    // sentence the field shows beside the caret unless setRefusalText
    // supplies the catalogue's.
    void refused(int kind, const QString& reason);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void dropPendingWord();
    bool handleKey(QKeyEvent* event);
    bool routeKey(const std::string& key);
    void insertFromMime(const QMimeData& mime);
    void extendToBranchEnd(bool forward);
    // After every edit or caret move: lay out again if the screen TeX
    // changed, keep the caret in view, restart the blink, tell the owner.
    void refresh();
    void relayout();
    void ensureCaretVisible();
    // Prepares the painter's outlines for the part of the formula around
    // the view; a long line is drawn a window at a time.
    void updatePaintWindow();
    void restartBlink();
    void wordTimerFired();
    QPointF origin() const;      // the formula's baseline start, in widget pixels
    QString pendingText() const; // raw TeX being typed, or the input method's preedit
    QFont pendingFont() const;
    void drawInk(QPainter& painter, QPointF origin, const QColor& color);

    MathFieldModel m_model;
    FieldKeyRouter m_router;
    bool m_inputHappened = false;

    // Layout of the current screen TeX, rebuilt only when it changes; a
    // long line a run of atoms at a time.
    FieldLayout m_layout;
    std::string m_screenTex;
    std::shared_ptr<const typeset::MathBox> m_box;
    typeset::FormulaPainter m_painter;
    // The formula's x range, in ems, whose outlines m_painter holds; all of
    // it unless the line is long.
    double m_paintFrom = 0, m_paintTo = 0;
    bool m_windowed = false;
    // The formula's ink drawn once per layout and colour, so the caret's
    // blink only copies pixels.
    mutable QPixmap m_inkCache;
    mutable QColor m_inkCacheColor;
    QPointF m_inkCacheOffset;
    FieldGeometry m_geometry;
    std::string m_placeholderTex;
    std::shared_ptr<const typeset::MathBox> m_placeholderBox;
    typeset::FormulaPainter m_placeholderPainter;

    double m_pixelsPerEm = 19;
    double m_scrollX = 0;
    bool m_invalid = false;
    QColor m_errorColor{204, 0, 0};
    QString m_preedit;

    QTimer m_blinkTimer;
    bool m_caretOn = true;
    QTimer m_wordTimer;
    std::optional<FieldPosition> m_dragAnchor;
    std::function<bool(QKeyEvent*)> m_preKeyHook;
    std::function<QString(const FieldRefusal&)> m_refusalText;
};

} // namespace input
