// MathField: keys and pointer in, model commands out; the formula is laid
// out again only when its screen TeX changes, so caret moves and the blink
// are plain repaints.
#include "input/qt/math_field.h"

#include "input/mathfield/atom_tex.h"

#include "engine/typeset/tex_to_text.h"
#include "engine/typeset/text_to_tex.h"
#include "typeset/layout/formula_layout.h"
#include "typeset/qt/math_fonts.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QClipboard>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleHints>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace input {

namespace {

// Edits and draws one line of math. Keys and input-method text go through m_router, which collects
// words and raw commands, while pointer actions and outside commands act on m_model directly.
// Editing paths end in refresh(), which lays out the model, scrolls to the caret, prepares the
// outlines and, if the model reported input, emits textEdited. Painting only reads what refresh()
// left behind: the box, its geometry, the painter and a cached picture of the ink. Positions in
// the box are in ems from the baseline; origin() and m_pixelsPerEm turn them into pixels.
constexpr int kPadding = 4;         // between the frame and the math, in pixels
constexpr double kMinAscent = 0.95; // the empty field is as tall as a line of text, in ems
constexpr double kMinDescent = 0.4;
// copy() writes this format and insertFromMime() looks for it; both must use the same name or the
// field's own copies come back as plain text.
const char* const kTexMimeType = "application/x-latex";

// One shared instance for all fields. Layout options carry its address, so it must not be a
// temporary.
const typeset::QtGlyphMeasurer& measurer() {
    static const typeset::QtGlyphMeasurer instance; // stateless
    return instance;
}

std::string calculatorText(const std::string& tex) {
    try {
        return engine::texToText(tex);
    } catch (const std::exception&) {
        return {}; // the conversion does not throw; a line must never break on it
    }
}

// Number of bytes in the character that starts with this byte: 0xE2 gives 3. A stray continuation
// byte gives 1, so the loops that cut text into keys still advance; they also clamp the result to
// the bytes left.
std::size_t utf8Length(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

// Screen readers see an editable text whose value is the line's calculator text.
class MathFieldAccessible : public QAccessibleWidget {
public:
    explicit MathFieldAccessible(MathField* field) : QAccessibleWidget(field, QAccessible::EditableText) {}

    // Only the value is replaced; name, description and the rest come from the base class.
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value)
            return QString::fromStdString(static_cast<const MathField*>(widget())->text());
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = true;
        s.focusable = true;
        s.invalid = static_cast<const MathField*>(widget())->isInvalid();
        return s;
    }
};

// Qt offers each class name to the installed factories; returning null leaves the object to the
// others.
QAccessibleInterface* accessibleFactory(const QString& className, QObject* object) {
    if (className == QLatin1String(MathField::staticMetaObject.className()) && object &&
        object->isWidgetType())
        return new MathFieldAccessible(static_cast<MathField*>(object));
    return nullptr;
}

} // namespace

// The router works on m_model, so the model has to be constructed before it.
MathField::MathField(QWidget* parent, const ShortcutTable& shortcuts)
    : QWidget(parent), m_model(shortcuts), m_router(m_model, shortcuts) {
    // The comma expression installs the factory once per process, with the first field.
    static const bool accessibleInstalled = (QAccessible::installFactory(accessibleFactory), true);
    (void)accessibleInstalled;
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setCursor(Qt::IBeamCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    // Only raises a flag. The signal waits for refresh(), so that listeners meet a field whose
    // layout already matches its content.
    m_model.setOnInput([this] { m_inputHappened = true; });
    m_model.setOnMoveOut([this](MoveOut m) { emit moveOut(m == MoveOut::Up ? -1 : 1); });
    m_router.setOnEnter([this] { emit enterPressed(); });
    m_router.setOnBackspaceEmpty([this] { emit backspaceOnEmpty(); });
    // The hint appears at the caret. Without a translating function the refusal's own message is
    // used, and the same wording goes out with the signal.
    m_router.setOnRefused([this](const FieldRefusal& r) {
        const QString reason = m_refusalText ? m_refusalText(r) : QString::fromStdString(r.message());
        QToolTip::showText(mapToGlobal(caretRect().bottomLeft().toPoint()), reason, this);
        emit refused(static_cast<int>(r.kind), reason);
    });

    m_wordTimer.setSingleShot(true);
    m_wordTimer.setInterval(900);
    connect(&m_wordTimer, &QTimer::timeout, this, &MathField::wordTimerFired);

    // Repaints just the caret's surroundings, two pixels wider on each side to cover rounding.
    connect(&m_blinkTimer, &QTimer::timeout, this, [this] {
        m_caretOn = !m_caretOn;
        update(caretRect().toAlignedRect().adjusted(-2, -2, 2, 2));
    });
    // The first refresh creates m_box and the painter, so a field has a layout from the start.
    relayout();
}

MathField::~MathField() = default;

// ---- value ----

void MathField::setText(const std::string& text) { setTex(engine::textToTex(text)); }

std::string MathField::text() const { return calculatorText(m_model.tex()); }

// Letters collected for a word belong to the old content, so the router and its timer are cleared
// with it. The scroll starts again at zero and refresh() then moves it to wherever the caret is.
void MathField::setTex(const std::string& tex) {
    m_model.setTex(tex);
    m_router.reset();
    m_wordTimer.stop();
    m_scrollX = 0;
    refresh();
}

// The hint is typeset once here, at the current pixel size. An empty string removes it. It counts
// in sizeHint(), hence updateGeometry().
void MathField::setPlaceholderTex(const std::string& tex) {
    m_placeholderTex = tex;
    typeset::LayoutOptions options;
    options.fallback = &measurer();
    m_placeholderBox =
        tex.empty() ? nullptr : std::make_shared<const typeset::MathBox>(typeset::typesetTex(tex, options));
    m_placeholderPainter = m_placeholderBox ? typeset::FormulaPainter(*m_placeholderBox, m_pixelsPerEm)
                                            : typeset::FormulaPainter();
    updateGeometry();
    update();
}

void MathField::setInvalid(bool invalid) {
    if (m_invalid == invalid) return;
    m_invalid = invalid;
    update();
}

void MathField::setErrorColor(const QColor& color) {
    m_errorColor = color;
    // The error colour is baked into the cached picture but is not among the things drawInk()
    // compares, so the cache has to be dropped by hand.
    m_inkCache = QPixmap();
    update();
}

void MathField::setMathPixelSize(double pixelsPerEm) {
    if (pixelsPerEm <= 0 || pixelsPerEm == m_pixelsPerEm) return;
    m_pixelsPerEm = pixelsPerEm;
    // The painters hold outlines for one pixel size. relayout() rebuilds the formula's, and the
    // next call rebuilds the hint's; it passes the member to itself, a self-assignment std::string
    // allows.
    relayout();
    setPlaceholderTex(m_placeholderTex);
}

// ---- commands ----

// A command from outside (the keypad) ends the word being typed as it
// stands: the word timer must not later replace letters it did not type.
void MathField::dropPendingWord() {
    // Both halves are needed: the router forgets the letters, and the timer no longer fires for
    // them.
    m_router.reset();
    m_wordTimer.stop();
}

// Goes to the model and not through the router, so keypad text does not start a word or a raw
// command there.
void MathField::typeText(const std::string& text) {
    dropPendingWord();
    m_model.typeText(text);
    refresh();
}

void MathField::insertTex(const std::string& tex) {
    dropPendingWord();
    m_model.insertTex(tex);
    refresh();
}

void MathField::deleteBackward() {
    dropPendingWord();
    m_model.deleteBackward();
    refresh();
}

void MathField::moveLeft() {
    dropPendingWord();
    m_model.moveLeft();
    refresh();
}

void MathField::moveRight() {
    dropPendingWord();
    m_model.moveRight();
    refresh();
}

void MathField::toStart() {
    m_model.toStart();
    refresh();
}

void MathField::toEnd() {
    m_model.toEnd();
    refresh();
}

// The layout is refreshed whether or not a row was added; the result tells the caller which it
// was.
bool MathField::addRowAfter() {
    dropPendingWord();
    const bool added = m_model.addCasesRow();
    refresh();
    return added;
}

void MathField::selectAll() {
    m_router.reset();
    m_model.selectAll();
    refresh();
}

// ---- clipboard ----

void MathField::copy() const {
    // Without a selection the clipboard keeps what it had.
    if (!m_model.hasSelection()) return;
    const std::string tex = m_model.selectedTex();
    // Two forms of the same selection: calculator text for other programs, TeX for a field. The
    // clipboard takes ownership of the object.
    auto* mime = new QMimeData;
    mime->setText(QString::fromStdString(calculatorText(tex)));
    mime->setData(kTexMimeType, QByteArray::fromStdString(tex));
    QGuiApplication::clipboard()->setMimeData(mime);
}

// Copies first, because the deletion takes the selection with it.
void MathField::cut() {
    if (!m_model.hasSelection()) return;
    copy();
    m_model.deleteBackward();
    refresh();
}

void MathField::paste() {
    if (const QMimeData* mime = QGuiApplication::clipboard()->mimeData()) insertFromMime(*mime);
    refresh();
}

// Our own copies carry TeX and come back exactly; anything else is read as
// calculator text, one line of it.
void MathField::insertFromMime(const QMimeData& mime) {
    // A word or raw command in progress ends here, so later keys cannot replace letters that now
    // stand before the pasted part.
    m_router.reset();
    if (mime.hasFormat(kTexMimeType)) {
        m_model.insertTex(mime.data(kTexMimeType).toStdString());
        return;
    }
    if (!mime.hasText()) return;
    QString text = mime.text();
    // Line breaks become spaces: "1+", a newline and "2" are read as "1+ 2". Text that is blank
    // after trimming inserts nothing.
    text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    text = text.trimmed();
    if (text.isEmpty()) return;
    const std::string calc = text.toStdString();
    const std::string tex = engine::textToTex(calc);
    // When the conversion yields nothing the characters are typed as they are, so the paste is not
    // lost.
    if (tex.empty()) {
        m_model.typeText(calc);
    } else {
        m_model.insertTex(tex);
    }
}

// ---- keys ----

bool MathField::event(QEvent* e) {
    // Qt asks this before it tries shortcuts. Accepting the event makes Qt deliver the key to the
    // field as a normal key press; returning true alone does not claim it.
    if (e->type() == QEvent::ShortcutOverride) {
        // Keys the field acts on are not taken by the window's shortcuts;
        // undo, redo and save are left to them.
        auto* k = static_cast<QKeyEvent*>(e);
        // Shift and the keypad flag do not turn a key into a command, so they are masked out
        // before the test for no modifiers.
        const auto mods = k->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
        const bool editing = k == QKeySequence::Copy || k == QKeySequence::Cut || k == QKeySequence::Paste ||
                             k == QKeySequence::SelectAll;
        static constexpr int kEditingKeys[] = {
            Qt::Key_Left,      Qt::Key_Right,  Qt::Key_Up,     Qt::Key_Down,  Qt::Key_Home, Qt::Key_End,
            Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Tab,  Qt::Key_Backtab};
        const bool types = !k->text().isEmpty() && k->text().at(0).isPrint();
        const bool plain = mods == Qt::NoModifier &&
                           (types || std::find(std::begin(kEditingKeys), std::end(kEditingKeys), k->key()) !=
                                         std::end(kEditingKeys));
        // Escape is claimed only while a raw command is open and can be cancelled; at other times
        // a window shortcut on it still works.
        if (editing || plain || (k->key() == Qt::Key_Escape && rawTexActive())) e->accept();
        return true;
    }
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // QWidget::event() would use Tab for the focus chain before keyPressEvent() saw it, so it
        // is tried here first.
        if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
            // Tab moves through a cases block; elsewhere it moves the focus on.
            k->accept();
            keyPressEvent(k);
            if (!k->isAccepted()) {
                // Forward only for Tab without Shift; Backtab, which many platforms send for
                // Shift+Tab, goes back.
                focusNextPrevChild(k->key() == Qt::Key_Tab && !(k->modifiers() & Qt::ShiftModifier));
                k->accept(); // else the parents see the Tab too and move the focus once more
            }
            return true;
        }
    }
    return QWidget::event(e);
}

// An ignored event travels on to the parent, which is how the owner gets the keys the field leaves
// alone. Every key restarts the full 900 ms while a word is pending and stops the timer otherwise.
void MathField::keyPressEvent(QKeyEvent* e) {
    const bool consumed = handleKey(e);
    e->setAccepted(consumed);
    // A word shortcut may have been replaced even by a key left to the owner.
    if (m_router.wordPending()) m_wordTimer.start();
    else m_wordTimer.stop();
    refresh();
}

// Keeps the caret lit while keys arrive. The result says whether the router used the key.
bool MathField::routeKey(const std::string& key) {
    m_caretOn = true;
    return m_router.key(key);
}

// The order matters: the owner's hook comes first, then the keys left to the window, line moves
// and clipboard commands, then named keys, and typed characters last. False means the key is not
// the field's.
bool MathField::handleKey(QKeyEvent* e) {
    if (m_preKeyHook && m_preKeyHook(e)) return true;
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    const int key = e->key();
    // The list keeps the only undo history, and saving is the window's.
    if (e == QKeySequence::Undo || e == QKeySequence::Redo || e == QKeySequence::Save) return false;
    // The standard sequences differ between platforms, so the plain Ctrl combinations are excluded
    // as well.
    if ((mods & Qt::ControlModifier) && (key == Qt::Key_Z || key == Qt::Key_Y || key == Qt::Key_S))
        return false;
    // The exact comparison means Alt with Shift or Ctrl does not move the line.
    if (mods == Qt::AltModifier && (key == Qt::Key_Up || key == Qt::Key_Down)) {
        emit moveLine(key == Qt::Key_Up ? -1 : 1);
        return true;
    }
    if (e == QKeySequence::SelectAll) return selectAll(), true;
    if (e == QKeySequence::Copy) return copy(), true;
    if (e == QKeySequence::Cut) return cut(), true;
    if (e == QKeySequence::Paste) return paste(), true;

    const bool shift = mods & Qt::ShiftModifier;
    const bool command = mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    switch (key) {
    case Qt::Key_Left: return routeKey(shift ? "S-Left" : "Left");
    case Qt::Key_Right: return routeKey(shift ? "S-Right" : "Right");
    // With Ctrl, Alt or Meta held the router is not called at all and the key goes to the owner.
    case Qt::Key_Up: return !command && routeKey("Up");
    case Qt::Key_Down: return !command && routeKey("Down");
    case Qt::Key_Home:
    case Qt::Key_End:
        // The shifted forms are handled here on the model and do not go through the router.
        if (shift) {
            extendToBranchEnd(key == Qt::Key_End);
            return true;
        }
        return routeKey(key == Qt::Key_Home ? "Home" : "End");
    case Qt::Key_Backspace: return routeKey("Backspace");
    case Qt::Key_Delete: return routeKey("Delete");
    case Qt::Key_Escape: return routeKey("Escape");
    case Qt::Key_Tab: return !command && routeKey(shift ? "S-Tab" : "Tab");
    case Qt::Key_Backtab: return !command && routeKey("S-Tab");
    case Qt::Key_Return:
    // Only the bare key commits; with Shift or a command modifier it stays unconsumed.
    case Qt::Key_Enter: return !shift && !command && routeKey("Enter");
    case Qt::Key_PageUp: return routeKey("PageUp");
    case Qt::Key_PageDown: return routeKey("PageDown");
    default: break;
    }
    // Typed characters; Ctrl+Alt is AltGr on some keyboards and types.
    const bool altGr = (mods & Qt::ControlModifier) && (mods & Qt::AltModifier);
    // Ctrl or Meta alone marks a command for the window. Alt alone passes, since some keyboards
    // type characters with it.
    if ((mods & (Qt::ControlModifier | Qt::MetaModifier)) && !altGr) return false;
    const QString typed = e->text();
    if (typed.isEmpty() || !typed.at(0).isPrint()) return false;
    const std::string utf8 = typed.toStdString();
    // The router takes one character per call, so the text is cut at UTF-8 boundaries: x² is three
    // bytes and becomes the keys x and ². A typed character counts as consumed whatever the router
    // answers.
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t n = std::min(utf8Length(static_cast<unsigned char>(utf8[i])), utf8.size() - i);
        routeKey(utf8.substr(i, n));
        i += n;
    }
    return true;
}

// Steps with the selection extended until the model reports that it cannot go on. The loop depends
// on that false result at the end of the branch.
void MathField::extendToBranchEnd(bool forward) {
    m_router.reset();
    const auto step = forward ? &MathFieldModel::moveRight : &MathFieldModel::moveLeft;
    while ((m_model.*step)(MathFieldModel::Extend::Yes)) {
    }
}

// No key event follows a timer, so the replacement has to be laid out from here.
void MathField::wordTimerFired() {
    if (!hasFocus()) return;
    m_router.timerFired();
    refresh();
}

// ---- input method ----

void MathField::inputMethodEvent(QInputMethodEvent* e) {
    // Committed text takes the same path as typed keys, so shortcuts apply to it. It is entered
    // before the new preedit is stored, because the preedit is shown at the caret that the commit
    // has just moved.
    const std::string commit = e->commitString().toStdString();
    for (std::size_t i = 0; i < commit.size();) {
        const std::size_t n = std::min(utf8Length(static_cast<unsigned char>(commit[i])), commit.size() - i);
        routeKey(commit.substr(i, n));
        i += n;
    }
    m_preedit = e->preeditString();
    e->accept();
    refresh();
}

QVariant MathField::inputMethodQuery(Qt::InputMethodQuery query) const {
    switch (query) {
    case Qt::ImEnabled: return true;
    // Tells the input method where to open its candidate window.
    case Qt::ImCursorRectangle: return caretRect();
    case Qt::ImFont: return pendingFont();
    case Qt::ImHints: return static_cast<int>(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    // A formula has no linear text to offer, so position, surrounding text and selection are
    // reported as those of an empty line.
    case Qt::ImCursorPosition:
    case Qt::ImAnchorPosition: return 0;
    case Qt::ImSurroundingText:
    case Qt::ImCurrentSelection: return QString();
    default: return QWidget::inputMethodQuery(query);
    }
}

// ---- pointer ----

std::optional<FieldPosition> MathField::placeAt(QPointF point) const {
    // Undoes origin(), which already contains the scroll. At 20 pixels per em and no scroll, x =
    // 25 is (25 - 5) / 20 = 1 em into the formula.
    const QPointF o = origin();
    return m_geometry.hit((point.x() - o.x()) / m_pixelsPerEm, (point.y() - o.y()) / m_pixelsPerEm);
}

void MathField::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    // Comes before the hit test, so a click that meets no position still focuses the field.
    setFocus(Qt::MouseFocusReason);
    const std::optional<FieldPosition> place = placeAt(e->position());
    if (!place) return;
    m_router.reset();
    if (e->modifiers() & Qt::ShiftModifier) {
        // With Shift the fixed end is the anchor of an earlier press if there is one, else the
        // model's own.
        m_model.setSelection(m_dragAnchor.value_or(m_model.anchorPosition()), *place);
    } else {
        m_model.setCaret(*place);
        m_dragAnchor = place;
    }
    m_caretOn = true;
    refresh();
}

// The selection is always taken from the fixed anchor to the pointer, so dragging back shrinks it
// again.
void MathField::mouseMoveEvent(QMouseEvent* e) {
    if (!(e->buttons() & Qt::LeftButton) || !m_dragAnchor) return QWidget::mouseMoveEvent(e);
    if (const std::optional<FieldPosition> place = placeAt(e->position())) {
        m_model.setSelection(*m_dragAnchor, *place);
        refresh();
    }
}

// A double click selects the row under the pointer: a numerator, a cell, the line.
void MathField::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QWidget::mouseDoubleClickEvent(e);
    const std::optional<FieldPosition> place = placeAt(e->position());
    if (!place) return;
    // Puts the caret at the start of the row that was hit and extends to its end. The path names
    // the row, so a click in a numerator selects only that numerator.
    m_model.setCaret({place->path, 0});
    extendToBranchEnd(true);
    // Without an anchor mouseMoveEvent() does nothing, so a small movement of the held button does
    // not destroy the selection just made.
    m_dragAnchor.reset();
    refresh();
}

// ---- focus and state ----

void MathField::focusInEvent(QFocusEvent* e) {
    QWidget::focusInEvent(e);
    m_caretOn = true;
    restartBlink();
    update();
    emit focused();
}

// refresh() is still needed after the reset: the gap kept for a raw command or preedit has to
// close.
void MathField::focusOutEvent(QFocusEvent* e) {
    QWidget::focusOutEvent(e);
    // The pending word and raw command end with the focus.
    m_router.reset();
    m_wordTimer.stop();
    m_blinkTimer.stop();
    if (!m_preedit.isEmpty()) m_preedit.clear();
    refresh();
}

void MathField::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // Colours are looked up while painting, and drawInk() notices a changed text colour, so a
    // repaint is enough.
    if (e->type() == QEvent::PaletteChange || e->type() == QEvent::EnabledChange) update();
}

void MathField::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Must run before the next call, which chooses the outlines from m_scrollX.
    ensureCaretVisible();
    updatePaintWindow();
}

// ---- layout ----

QString MathField::pendingText() const {
    // An open raw command takes precedence over a preedit. Its backslash is added here, so the
    // name fra shows as \fra and an empty name as a lone backslash.
    if (auto raw = m_router.rawTex()) return QLatin1Char('\\') + QString::fromStdString(*raw);
    return m_preedit;
}

QFont MathField::pendingFont() const {
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // At 20 pixels per em this is 16. The lower bound is there because Qt rejects a pixel size of
    // zero.
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(0.8 * m_pixelsPerEm))));
    return f;
}

// Brings everything that is derived from the model up to date. The steps build on each other:
// layout, then scroll, then the outlines for the visible part, then the repaint, and the signal
// last.
void MathField::refresh() {
    const QString pending = pendingText();
    std::optional<ScreenGap> gap;
    // Text not yet in the model needs room at the caret. Its pixel width plus two is turned into
    // ems for the layout, so the formula parts to let it in.
    if (!pending.isEmpty()) {
        const double width = QFontMetricsF(pendingFont()).horizontalAdvance(pending) + 2;
        gap = ScreenGap{m_model.caret(), width / m_pixelsPerEm};
    }
    typeset::LayoutOptions options;
    options.fallback = &measurer();
    options.display = true; // full-size fractions, readable while typing
    FieldLayout::Result laid = m_layout.layout(m_model.root(), gap, options);
    // Equal screen TeX keeps the old box, geometry and outlines. The test for a missing box covers
    // the first call and relayout().
    if (laid.screen.tex != m_screenTex || !m_box) {
        // Taken before m_box is replaced, so that the parent layout is only disturbed when the
        // wanted size really changes.
        const QSize before = sizeHint();
        m_screenTex = std::move(laid.screen.tex);
        m_box = std::move(laid.box);
        m_paintFrom = m_paintTo = 0; // prepared again below
        // The TeX string has been moved out of laid.screen by now; the geometry may use only its
        // other parts.
        m_geometry = FieldGeometry(*m_box, laid.screen);
        if (sizeHint() != before) updateGeometry();
    }
    ensureCaretVisible();
    updatePaintWindow();
    restartBlink();
    update();
    if (m_inputHappened) {
        // Cleared before the signal, so a slot that calls back into the field does not make the
        // same input be announced twice.
        m_inputHappened = false;
        emit textEdited(QString::fromStdString(text()));
    }
}

// Dropping the box and the stored TeX forces refresh() to rebuild both.
void MathField::relayout() {
    m_layout = FieldLayout();
    m_box.reset();
    m_screenTex.clear();
    refresh();
}

// Outlines for twice the view around what is shown, so a key on a line
// of thousands of characters prepares and draws only what can be seen.
void MathField::updatePaintWindow() {
    if (!m_box) return;
    const double view = std::max(1, width()) / m_pixelsPerEm;
    const double from = m_scrollX / m_pixelsPerEm;
    // Only a box more than four views wide is cut into windows. At 600 pixels and 20 per em a view
    // is 30 ems, so that starts above 120 ems.
    const bool wide = m_box->width > 4 * view;
    // The first comparison fails after refresh() has set both ends to zero, which is how a new box
    // forces new outlines.
    const bool covered = m_paintTo > m_paintFrom && m_windowed == wide &&
                         (!wide || (from >= m_paintFrom && from + view <= m_paintTo));
    if (covered) return;
    m_windowed = wide;
    if (!wide) {
        m_painter = typeset::FormulaPainter(*m_box, m_pixelsPerEm);
        m_paintFrom = 0;
        // Keeps the end above the start for an empty formula too; otherwise it would count as
        // uncovered at every call.
        m_paintTo = std::max(m_box->width, 1e-9);
    } else {
        // Half a view before and a full view after what is shown. With a view of 30 ems scrolled
        // to 100 the window is 85 to 145 and holds until the scroll leaves 85 to 115.
        m_paintFrom = from - view / 2;
        m_paintTo = from + 1.5 * view;
        typeset::MathBox window;
        // Glyphs keep their place in the whole line, so the window's width is its right end, and
        // drawing needs no other origin.
        window.width = m_paintTo;
        window.height = m_box->height;
        window.depth = m_box->depth;
        // A glyph is at most a few ems wide: one em of slack keeps edges whole.
        for (const typeset::BoxGlyph& g : m_box->glyphs)
            if (g.x >= m_paintFrom - 1 && g.x <= m_paintTo + 1) window.glyphs.push_back(g);
        // A rule is kept whole if any part of it overlaps; a fraction bar may be longer than the
        // window.
        for (const typeset::BoxRule& r : m_box->rules)
            if (r.x + r.width >= m_paintFrom && r.x <= m_paintTo) window.rules.push_back(r);
        m_painter = typeset::FormulaPainter(window, m_pixelsPerEm);
    }
    // The cached picture was drawn with the previous painter.
    m_inkCache = QPixmap();
}

// The flash time is a full on and off cycle, so the timer runs at half of it. Zero or less means
// no blinking, and the caret then stays lit.
void MathField::restartBlink() {
    m_caretOn = true;
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    if (hasFocus() && flash > 0) {
        m_blinkTimer.start(flash / 2);
    } else {
        m_blinkTimer.stop();
    }
}

// Ascent and descent are compared separately because formula and hint share a baseline. An empty
// field at 10 pixels per em is ceil(13.5) + 8 = 22 pixels high.
QSize MathField::sizeHint() const {
    double width = m_box ? m_box->width : 0;
    double ascent = std::max(kMinAscent, m_box ? m_box->height : 0);
    double descent = std::max(kMinDescent, m_box ? m_box->depth : 0);
    if (m_placeholderBox) {
        width = std::max(width, m_placeholderBox->width);
        ascent = std::max(ascent, m_placeholderBox->height);
        descent = std::max(descent, m_placeholderBox->depth);
    }
    return {static_cast<int>(std::ceil(width * m_pixelsPerEm)) + 2 * kPadding + 2,
            static_cast<int>(std::ceil((ascent + descent) * m_pixelsPerEm)) + 2 * kPadding};
}

QSize MathField::minimumSizeHint() const {
    // The width may shrink to four ems, since the content scrolls; the height may not, as there is
    // no vertical scrolling.
    return {static_cast<int>(4 * m_pixelsPerEm), sizeHint().height()};
}

// Pixel position of the left end of the baseline. Scrolling only shifts x, and y is rounded so
// that strokes do not blur.
QPointF MathField::origin() const {
    const double ascent = std::max(kMinAscent, m_box ? m_box->height : 0) * m_pixelsPerEm;
    const double descent = std::max(kMinDescent, m_box ? m_box->depth : 0) * m_pixelsPerEm;
    // Centred when the row gives more height than asked for.
    const double top = std::max<double>(kPadding, (height() - ascent - descent) / 2);
    return {kPadding + 1 - m_scrollX, std::round(top + ascent)};
}

QRectF MathField::caretRect() const {
    const std::optional<CaretPlace> c = m_geometry.caret(m_model.caret());
    const QPointF o = origin();
    // Without a known place the caret is a line-high bar at the start of the formula.
    if (!c)
        return QRectF(o.x(), o.y() - kMinAscent * m_pixelsPerEm, 1.5,
                      (kMinAscent + kMinDescent) * m_pixelsPerEm);
    double x = o.x() + c->x * m_pixelsPerEm;
    const QString pending = pendingText();
    // The caret stands behind the pending text, whose width shrinks with the script size at that
    // place.
    if (!pending.isEmpty()) x += c->size * QFontMetricsF(pendingFont()).horizontalAdvance(pending) + 2;
    const double top = o.y() + (c->y - c->ascent) * m_pixelsPerEm;
    // Whole pixels: a crisp stroke, two pixels wide at reading sizes.
    const double width = std::max(1.0, std::round(m_pixelsPerEm / 12));
    return QRectF(std::round(x - width / 2), std::round(top), width,
                  std::round((c->ascent + c->descent) * m_pixelsPerEm));
}

// With a field 110 wide the view is 100. A caret at 150 in the content sets the scroll to 150 -
// 100 + 2 = 52, which leaves two pixels for the stroke itself.
void MathField::ensureCaretVisible() {
    const double view = width() - 2.0 * kPadding - 2;
    const double content = (m_box ? m_box->width : 0) * m_pixelsPerEm;
    const QRectF caret = caretRect();
    // Adding the scroll back gives a place in the content that does not depend on where the view
    // is now.
    const double caretX = caret.center().x() - (kPadding + 1) + m_scrollX; // in content pixels
    if (caretX - m_scrollX > view - 2) m_scrollX = caretX - view + 2;
    if (caretX - m_scrollX < 0) m_scrollX = caretX;
    // The upper end allows for a caret just past the content. If everything fits the range is zero
    // to zero and the scroll returns to the start; the inner maximum also keeps the bounds in the
    // order std::clamp requires.
    m_scrollX = std::round(std::clamp(m_scrollX, 0.0, std::max(0.0, std::max(content, caretX + 2) - view)));
}

// ---- painting ----

void MathField::drawInk(QPainter& painter, QPointF o, const QColor& color) {
    const qreal ratio = devicePixelRatioF();
    if (m_inkCache.isNull() || m_inkCacheColor != color || m_inkCache.devicePixelRatio() != ratio) {
        // Ink may lean out of the box (italic overhang): a margin all round.
        // Whole-pixel corners, so the copy lands exactly where drawing would.
        // A window of a long line: only its ink, never the whole line's box.
        const QRectF ink = m_windowed ? m_painter.inkRect() : m_painter.boxRect().united(m_painter.inkRect());
        const QRectF area(QPointF(std::floor(ink.left()) - 2, std::floor(ink.top()) - 2),
                          QPointF(std::ceil(ink.right()) + 2, std::ceil(ink.bottom()) + 2));
        // Counted in device pixels. At least one by one, because a null pixmap could not be
        // painted on and would look like a missing cache each time.
        const QSize size = (area.size() * ratio).toSize().expandedTo(QSize(1, 1));
        m_inkCache = QPixmap(size);
        // Set before the painter is opened, so that drawing goes on in logical pixels.
        m_inkCache.setDevicePixelRatio(ratio);
        m_inkCache.fill(Qt::transparent);
        QPainter cache(&m_inkCache);
        m_painter.draw(cache, -area.topLeft(), color, m_errorColor);
        m_inkCacheColor = color;
        m_inkCacheOffset = area.topLeft();
    }
    painter.drawPixmap(o + m_inkCacheOffset, m_inkCache);
}

// Painted from back to front: ground, selection band, holes, ink, the selected ink once more,
// hint, pending text, caret, and the frame last.
void MathField::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QPalette& pal = palette();
    p.fillRect(rect(), pal.color(QPalette::Base));
    const QPointF o = origin();
    const double px = m_pixelsPerEm;
    auto toPixels = [&](const EmRect& r) {
        return QRectF(o.x() + r.left * px, o.y() + r.top * px, (r.right - r.left) * px,
                      (r.bottom - r.top) * px);
    };

    p.save();
    // Keeps scrolled content off the frame; the matching restore comes before the frame is drawn.
    p.setClipRect(rect().adjusted(1, 1, -1, -1));

    // The selection: a band behind the selected atoms, or a filled square
    // when it is one placeholder.
    const MathFieldModel::Span selection = m_model.selection();
    std::optional<QRectF> band;
    std::optional<FieldPosition> selectedHole;
    // Equal ends mean a bare caret. The path is followed from the root, each step naming an atom
    // and one of its branches, to reach the row that holds the selection.
    if (selection.from < selection.to) {
        const Branch* b = &m_model.root();
        for (const PathStep& s : selection.path)
            b = &(*b)[static_cast<std::size_t>(s.atom)].branches[static_cast<std::size_t>(s.branch)];
        // Remembered instead of painted, so that the loop over the holes below can fill that one
        // square.
        if (selection.to - selection.from == 1 &&
            isPlaceholder((*b)[static_cast<std::size_t>(selection.from)])) {
            selectedHole = FieldPosition{selection.path, selection.from};
        } else if (auto r = m_geometry.span(selection.path, selection.from, selection.to)) {
            band = toPixels(*r);
            p.fillRect(*band, pal.color(QPalette::Highlight));
        }
    }

    const QColor muted = pal.color(QPalette::PlaceholderText);
    for (const FieldGeometry::Hole& hole : m_geometry.holes()) {
        const QRectF r = toPixels(hole.rect);
        if (selectedHole && hole.place == *selectedHole) {
            p.fillRect(r, pal.color(QPalette::Highlight));
            continue;
        }
        QColor fill = muted;
        fill.setAlphaF(0.12f);
        p.fillRect(r, fill);
        QPen pen(muted, 1, Qt::DotLine);
        p.setPen(pen);
        p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
    }

    drawInk(p, o, pal.color(QPalette::Text));
    // Draws the same formula again in the highlight's text colour, clipped to the band, so a glyph
    // on its edge changes colour part way through.
    if (band) {
        p.save();
        p.setClipRect(*band, Qt::IntersectClip);
        m_painter.draw(p, o, pal.color(QPalette::HighlightedText), m_errorColor);
        p.restore();
    }

    const QString pending = pendingText();
    // The hint gives way as soon as a raw command or preedit is on screen, though the model is
    // still empty then.
    if (m_model.empty() && m_placeholderBox && pending.isEmpty())
        m_placeholderPainter.draw(p, o + QPointF(2, 0), muted, muted);

    const QRectF caret = caretRect();
    if (!pending.isEmpty()) {
        const std::optional<CaretPlace> c = m_geometry.caret(m_model.caret());
        QFont f = pendingFont();
        const double scale = c ? c->size : 1.0;
        // Follows the script size at the caret: 20 pixels per em at scale 0.7 gives 11.
        f.setPixelSize(std::max(1, static_cast<int>(std::lround(0.8 * px * scale))));
        p.setFont(f);
        p.setPen(muted);
        const double baseline = c ? o.y() + c->y * px : o.y();
        const double x = c ? o.x() + c->x * px : o.x();
        p.drawText(QPointF(x + 1, baseline), pending);
        // Underlines text the input method has not committed yet, up to the caret behind it.
        if (!m_preedit.isEmpty())
            p.drawLine(QPointF(x + 1, baseline + 2), QPointF(caret.left(), baseline + 2));
    }
    // A selection is shown by its band or filled hole alone, without a caret.
    if (hasFocus() && m_caretOn && !m_model.hasSelection()) {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.fillRect(caret, pal.color(QPalette::Text));
    }
    p.restore();

    // Frame: the highlight colour while focused; an invalid line shows an
    // error edge on the left and bottom.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(hasFocus() ? pal.color(QPalette::Highlight) : pal.color(QPalette::Mid));
    p.setBrush(Qt::NoBrush);
    // QRect outlines are drawn one pixel beyond the right and bottom, so the rectangle is one
    // smaller to stay inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    if (m_invalid) {
        p.fillRect(QRect(0, 0, 2, height()), m_errorColor);
        p.fillRect(QRect(0, height() - 2, width(), 2), m_errorColor);
    }
}

} // namespace input
