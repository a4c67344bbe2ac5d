/*
 * Lays checkable buttons over a figure's guide labels and turns clicks, keys and typed text into
 * changed figure records. setLabels turns labels into boxes and rebuild fits a pool of buttons to
 * them; select, placeMenu and startEditing then work from the selected ref. A guide has three
 * states in the record's guides map: no entry leaves it as drawn, a null entry hides it, a text
 * replaces it. m_figure is updated before figureChanged goes out, so the local copy is already
 * current when a listener answers.
 */
#include "app/qt/graph/guide_buttons.h"

#include "engine/typeset/readable_text.h"
#include "graph/style/label_text.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace app {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// Counts code points, not bytes: "π" takes two bytes in UTF-8 but has to widen the box by one
// character.
double characters(const std::string& text) { return static_cast<double>(q(text).toUcs4().size()); }

constexpr double kCharWidth = 8.5;

} // namespace

// A three-character text is 25.5 wide and 18 high. With anchor and baseline Middle at (100, 50)
// its corner is (87.25, 41), and the grown, rounded box is QRect(84, 39, 32, 22).
QRect guideButtonBox(const graph::Label& label) {
    double w = 0, h = 0;
    if (auto parts = graph::fractionParts(label)) {
        const double longer = std::max(characters(parts->numerator), characters(parts->denominator));
        w = std::max(16.0, (longer + 1.5) * kCharWidth);
        h = 30;
    } else {
        w = std::max(16.0, characters(label.text) * kCharWidth);
        h = 18;
    }
    double left = label.x, top = label.y;
    if (label.anchor == graph::Anchor::Middle) left -= w / 2;
    else if (label.anchor == graph::Anchor::End) left -= w;
    if (label.baseline == graph::Baseline::Middle) top -= h / 2;
    else if (label.baseline == graph::Baseline::Bottom) top -= h;
    return QRect(static_cast<int>(std::floor(left - 3)), static_cast<int>(std::floor(top - 2)),
                 static_cast<int>(std::ceil(w + 6)), static_cast<int>(std::ceil(h + 4)));
}

GuideButtons::GuideButtons(QWidget* host)
    : QObject(host), m_host(host), m_menu(new QFrame(host)), m_edit(new QToolButton(m_menu)),
      m_delete(new QToolButton(m_menu)), m_reset(new QToolButton(m_menu)), m_editor(new QLineEdit(host)) {
    m_menu->setObjectName(QStringLiteral("GraphCard"));
    m_menu->setAttribute(Qt::WA_StyledBackground);
    auto* row = new QHBoxLayout(m_menu);
    row->setContentsMargins(3, 3, 3, 3);
    row->setSpacing(2);
    for (auto* b : {m_edit, m_delete, m_reset}) {
        b->setAutoRaise(true);
        row->addWidget(b);
    }
    m_menu->hide();
    m_editor->setObjectName(QStringLiteral("GuideEditor"));
    m_editor->hide();
    m_editor->installEventFilter(this);
    connect(m_edit, &QToolButton::clicked, this, &GuideButtons::startEditing);
    connect(m_delete, &QToolButton::clicked, this, &GuideButtons::hideSelected);
    connect(m_reset, &QToolButton::clicked, this, [this] {
        if (!m_selected) return;
        // Erasing the entry differs from storing null: without an entry the guide is drawn as it
        // was, while null hides it. placeMenu then drops the reset button, as no text is stored
        // any more.
        FigureRecord next = m_figure;
        next.guides.erase(*m_selected);
        m_figure = next;
        emit figureChanged(next);
        placeMenu();
    });
    connect(m_editor, &QLineEdit::returnPressed, this, [this] { finishEditing(true); });
}

void GuideButtons::setTexts(const Catalogue& texts) {
    // The address is kept for the button names made in rebuild, so the catalogue must outlive this
    // object or be replaced by another call.
    m_texts = &texts;
    m_edit->setText(q(texts.text("guideEdit")));
    m_delete->setText(q(texts.text("guideDelete")));
    m_reset->setText(q(texts.text("guideReset")));
    rebuild();
}

// Takes the record without emitting figureChanged, so a listener may hand the same record straight
// back. The menu is the one part that depends on it; label texts arrive through setLabels.
void GuideButtons::setFigure(const FigureRecord& figure) {
    m_figure = figure;
    placeMenu();
}

void GuideButtons::setLabels(const std::vector<graph::Label>& labels, bool show) {
    m_show = show;
    // Pointers returned by guide() point into this vector and are dead from here on. With show off
    // it stays empty, which ends both selection and editing below.
    m_guides.clear();
    if (show)
        for (const graph::Label& label : labels)
            if (label.kind == graph::LabelKind::Guide && !label.ref.empty())
                m_guides.push_back({label.ref, label.text, guideButtonBox(label)});
    if (m_selected && !guide(*m_selected)) m_selected.reset();
    // The guide being edited is gone, so the typed text is dropped instead of being stored under a
    // ref that has no label.
    if (m_editing && !guide(*m_editing)) finishEditing(false);
    rebuild();
}

const GuideButtons::Guide* GuideButtons::guide(const std::string& ref) const {
    for (const Guide& g : m_guides)
        if (g.ref == ref) return &g;
    return nullptr;
}

QToolButton* GuideButtons::button(const std::string& ref) const {
    // The visibility test passes over spare buttons and the one hidden under the editor. It is
    // relative to the host, so it also works before the host itself is shown.
    for (auto* b : m_buttons)
        if (b->property("ref").toString().toStdString() == ref && b->isVisibleTo(m_host)) return b;
    return nullptr;
}

// Buttons are pooled by position: the pool grows to the number of guides and does not shrink.
// Going from five guides to three hides the last two and empties their ref.
void GuideButtons::rebuild() {
    while (m_buttons.size() < m_guides.size()) {
        auto* b = new QToolButton(m_host);
        b->setObjectName(QStringLiteral("GuideButton"));
        b->setCheckable(true);
        b->setFocusPolicy(Qt::StrongFocus);
        b->installEventFilter(this);
        connect(b, &QToolButton::clicked, this, [this, b] {
            // The ref is read at the moment of the click, because rebuild may have given this
            // button to another guide since it was connected. select also checks the button again
            // after a click on the selected guide has toggled it off.
            select(b->property("ref").toString().toStdString());
            emit guideSelected();
        });
        m_buttons.push_back(b);
    }
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        QToolButton* b = m_buttons[i];
        if (i >= m_guides.size()) {
            b->hide();
            b->setProperty("ref", QString());
            continue;
        }
        const Guide& g = m_guides[i];
        b->setProperty("ref", q(g.ref));
        b->setGeometry(g.box);
        b->setChecked(m_selected == g.ref);
        if (m_texts) b->setAccessibleName(q(m_texts->fill("guideLabel", {{"text", g.text}})));
        b->setToolTip(b->accessibleName());
        const bool editingThis = m_editing == g.ref;
        b->setVisible(!editingThis);
        if (!editingThis) b->raise();
    }
    // Comes after the raise() calls above, so that the menu ends up on top of the buttons.
    placeMenu();
}

void GuideButtons::select(std::optional<std::string> ref) {
    // An unknown ref counts as no selection, which keeps m_selected pointing at a listed guide.
    if (ref && !guide(*ref)) ref.reset();
    m_selected = std::move(ref);
    for (std::size_t i = 0; i < m_guides.size() && i < m_buttons.size(); ++i)
        m_buttons[i]->setChecked(m_selected == m_guides[i].ref);
    placeMenu();
}

void GuideButtons::placeMenu() {
    const Guide* g = m_selected && !m_editing ? guide(*m_selected) : nullptr;
    if (!g || !m_show) {
        m_menu->hide();
        return;
    }
    const auto stored = m_figure.guides.find(g->ref);
    // Offered for a replaced text alone. It has to be set before adjustSize, since the menu's
    // width depends on it.
    m_reset->setVisible(stored != m_figure.guides.end() && stored->second.has_value());
    m_menu->adjustSize();
    const int x = g->box.center().x() - m_menu->width() / 2;
    const int y = g->box.top() - m_menu->height() - 4;
    // The inner max keeps the upper bound from falling below 2, as std::clamp needs ordered
    // bounds. In a host 400 wide a menu of 120 may start from 2 to 278; a guide centred at 20 asks
    // for -40 and gets 2.
    m_menu->move(std::clamp(x, 2, std::max(2, m_host->width() - m_menu->width() - 2)), std::max(2, y));
    m_menu->show();
    m_menu->raise();
}

void GuideButtons::store(const std::string& ref, std::optional<std::string> text) {
    FigureRecord next = m_figure;
    next.guides[ref] = std::move(text);
    // Leaving the editor with the stored text unchanged emits nothing.
    if (next == m_figure) return;
    m_figure = next;
    emit figureChanged(next);
}

void GuideButtons::hideSelected() {
    if (!m_selected) return;
    // Copied, because the reset on the next line destroys the string that m_selected holds.
    const std::string ref = *m_selected;
    m_selected.reset();
    placeMenu();
    store(ref, std::nullopt);
}

bool GuideButtons::isEditing() const { return m_editing.has_value(); }

void GuideButtons::startEditing() {
    const Guide* g = m_selected ? guide(*m_selected) : nullptr;
    if (!g) return;
    m_editing = g->ref;
    const auto stored = m_figure.guides.find(g->ref);
    const std::string text =
        stored != m_figure.guides.end() && stored->second ? *stored->second : engine::plainGuide(g->text);
    m_editor->setText(q(text));
    // A box 32 wide gets the minimum of 96, one 100 wide gets 124.
    const int width = std::max(96, g->box.width() + 24);
    m_editor->adjustSize();
    const int height = std::max(28, m_editor->sizeHint().height());
    m_editor->setGeometry(g->box.left() - 6, g->box.center().y() - height / 2, width, height);
    if (auto* b = button(g->ref)) b->hide();
    m_menu->hide();
    m_editor->show();
    m_editor->raise();
    m_editor->setFocus(Qt::OtherFocusReason);
    m_editor->selectAll();
}

void GuideButtons::finishEditing(bool keep) {
    if (!m_editing) return;
    const std::string ref = *m_editing;
    m_editing.reset(); // first, so that the focus leaving the hidden field does not store twice
    const QString typed = m_editor->text().trimmed();
    m_editor->hide();
    // Text of nothing but spaces is trimmed to empty and stored as null, so clearing the field
    // hides the guide.
    if (keep) store(ref, typed.isEmpty() ? std::nullopt : std::optional<std::string>(typed.toStdString()));
    rebuild();
    emit editingDone();
}

bool GuideButtons::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_editor) {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            finishEditing(false);
            // Consumed, so that Escape does not travel on to the host as well.
            return true;
        }
        // Leaving the field keeps the text. After Enter or Escape m_editing is already empty, so
        // the focus change caused by hiding the field does nothing here.
        if (event->type() == QEvent::FocusOut && m_editing) finishEditing(true);
        return false;
    }
    auto* b = qobject_cast<QToolButton*>(watched);
    // The object name tells the guide buttons from other watched tool buttons; rebuild sets it and
    // the style sheet uses it too.
    if (!b || b->objectName() != QLatin1String("GuideButton")) return false;
    const std::string ref = b->property("ref").toString().toStdString();
    if (event->type() == QEvent::MouseButtonDblClick) {
        select(ref);
        emit guideSelected();
        startEditing();
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            select(ref);
            startEditing();
            return true;
        }
        if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
            select(ref);
            hideSelected();
            return true;
        }
    }
    return false;
}

} // namespace app
