/*
 * Shows the selected line, its points of interest, a colour legend and a slider chooser in one
 * foldable card. The setters store their piece of state and end in updateParts, which works out
 * the visibility, texts and heights of the parts from all of it together. The rows of points are
 * made separately by rebuildInterest, which runs when the texts, the line or the points change.
 * setTexts has to come first for rows and notes to appear. Pinning and marking are only requested
 * by signal; the pinned row changes when the owner calls setInterest again.
 */
#include "app/qt/graph/info_panel.h"

#include "app/qt/graph/explain_sheet.h"
#include "app/qt/graph/panel_look.h"
#include "app/qt/window/app_palette.h"
#include "graph/interaction/point_snap.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace app {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

constexpr int kWidth = 330;

QLabel* wrapped(QWidget* parent, const char* name = nullptr) {
    auto* l = new QLabel(parent);
    l->setWordWrap(true);
    if (name) l->setObjectName(QLatin1String(name));
    return l;
}

} // namespace

QString interestKindLabel(const Catalogue& texts, const graph::PointOfInterest& point,
                          const LineNumberLookup& lineNumber) {
    QString kind = q(texts.sub("poiKind", graph::interestKindText(point.kind)));
    if (point.kind == graph::InterestKind::Intersection && point.ids.size() > 1 && lineNumber) {
        const int n = lineNumber(point.ids[1]);
        // One template for the whole label: word order differs between languages.
        if (n > 0) kind = q(texts.fill("poiWith", {{"n", std::to_string(n)}}));
    }
    return kind;
}

// m_body and m_animation are the parents of later members, so they must stay declared ahead of
// them in the class. m_interestList starts without a parent and is owned by the scroll area from
// setWidget on.
InfoPanel::InfoPanel(QWidget* parent)
    : QFrame(parent), m_swatch(new QLabel(this)), m_title(new QLabel(this)),
      m_collapse(new QToolButton(this)), m_body(new QWidget(this)), m_fieldHint(wrapped(m_body)),
      m_interestScroll(new QScrollArea(m_body)), m_interestList(new QWidget),
      m_interestRows(new QVBoxLayout(m_interestList)), m_interestNote(wrapped(m_body, "Muted")),
      m_explain(new ExplainSheet(m_body)), m_legend(wrapped(m_body)), m_animation(new QWidget(m_body)),
      m_animationTitle(new QLabel(m_animation)), m_chooserLabel(new QLabel(m_animation)),
      m_chooser(new QComboBox(m_animation)), m_sliderName(new QLabel(m_animation)) {
    setObjectName(QStringLiteral("GraphCard"));
    setAttribute(Qt::WA_StyledBackground);
    setFixedWidth(kWidth);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 8, 10);
    column->setSpacing(6);
    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    m_swatch->setObjectName(QStringLiteral("Swatch"));
    m_swatch->setFixedSize(14, 14);
    m_title->setObjectName(QStringLiteral("CardTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_collapse->setAutoRaise(true);
    m_collapse->setObjectName(QStringLiteral("IconButton"));
    head->addWidget(m_swatch);
    head->addWidget(m_title, 1);
    head->addWidget(m_collapse);
    column->addLayout(head);
    column->addWidget(m_body);

    auto* body = new QVBoxLayout(m_body);
    body->setContentsMargins(0, 0, 4, 0);
    body->setSpacing(8);
    m_interestList->setObjectName(QStringLiteral("InterestList"));
    m_interestScroll->setWidget(m_interestList);
    m_interestScroll->setWidgetResizable(true);
    m_interestScroll->setFrameShape(QFrame::NoFrame);
    m_interestScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_interestScroll->viewport()->setAutoFillBackground(false);
    // Must follow setWidget, which switches the background fill of its widget on; otherwise the
    // list would cover the card's own background.
    m_interestList->setAutoFillBackground(false);
    m_interestRows->setContentsMargins(0, 0, 0, 0);
    m_interestRows->setSpacing(1);
    body->addWidget(m_fieldHint);
    body->addWidget(m_interestScroll);
    body->addWidget(m_interestNote);
    body->addWidget(m_explain);
    body->addWidget(m_legend);
    body->addWidget(m_animation);

    auto* animation = new QVBoxLayout(m_animation);
    animation->setContentsMargins(0, 4, 0, 0);
    animation->setSpacing(4);
    m_animationTitle->setObjectName(QStringLiteral("CardTitle"));
    m_chooserLabel->setObjectName(QStringLiteral("Muted"));
    m_chooserLabel->setBuddy(m_chooser);
    animation->addWidget(m_animationTitle);
    auto* chooserRow = new QHBoxLayout;
    chooserRow->addWidget(m_chooserLabel);
    chooserRow->addWidget(m_chooser, 1);
    animation->addLayout(chooserRow);
    animation->addWidget(m_sliderName);

    // Opening the explanation hides the list and closing it brings the list back, so the parts are
    // worked out anew.
    connect(m_explain, &ExplainSheet::layoutChanged, this, [this] { updateParts(); });
    connect(m_collapse, &QToolButton::clicked, this, [this] { setCollapsed(!m_collapsed); });
    connect(m_chooser, &QComboBox::currentTextChanged, this, [this](const QString& name) {
        // Emptying the chooser reports an empty name, and choosing the slider already animated is
        // no change; neither may go out as a choice.
        if (name.isEmpty() || name == m_animated) return;
        m_animated = name;
        emit sliderChosen(name);
    });
    setDark(false);
    updateParts();
}

// Both arguments are used again whenever rows are rebuilt: the catalogue is kept by address and
// must outlive the panel or be replaced, the lookup is copied. The rows hold translated text,
// hence the rebuild.
void InfoPanel::setTexts(const Catalogue& texts, const LineNumberLookup& lineNumber) {
    m_texts = &texts;
    m_lineNumber = lineNumber;
    m_fieldHint->setText(q(texts.text("fieldHint")));
    m_animationTitle->setText(q(texts.text("animation")));
    m_chooserLabel->setText(q(texts.text("animateWhich")));
    m_chooser->setAccessibleName(m_chooserLabel->text());
    m_explain->setTexts(texts);
    rebuildInterest();
    updateParts();
}

void InfoPanel::setDark(bool dark) {
    m_dark = dark;
    updateParts();
}

void InfoPanel::setLine(std::optional<LineInfo> line) {
    // Has to be worked out before the move below replaces m_line. Two empty values count as the
    // same, and the ids are compared only when both exist.
    const bool same = line.has_value() == m_line.has_value() && (!line || line->id == m_line->id);
    m_line = std::move(line);
    // Points of another line must not stand under the new title, so the list stays empty until
    // setInterest. A new colour or label for the same id keeps them.
    if (!same) m_points.clear();
    if (!m_line || m_line->kind != LineInfoKind::ExplicitCurve) m_explain->setFunction(std::nullopt);
    rebuildInterest();
    updateParts();
}

void InfoPanel::setInterest(const std::vector<graph::PointOfInterest>& points,
                            std::optional<std::size_t> pinned) {
    // pinned is an index into this same vector, so the two are replaced together.
    m_points = points;
    m_pinned = pinned;
    rebuildInterest();
    updateParts();
}

void InfoPanel::setComplexLabel(const QString& label) {
    m_complex = label;
    updateParts();
}

void InfoPanel::setSliders(const std::vector<QString>& names) {
    m_sliders = names;
    // The chosen slider is kept while it exists, else the first is animated.
    const bool kept = std::find(names.begin(), names.end(), m_animated) != names.end();
    const QString before = m_animated;
    // With "b" animated, a change to {"a", "c"} moves to "a" and emits sliderChosen, while {"c",
    // "b"} keeps "b" silently. An empty list clears the name without a signal.
    if (!kept) m_animated = names.empty() ? QString() : names.front();
    {
        // Without the blocker, adding the first item to the emptied box would select it, and the
        // connected lambda would overwrite m_animated and announce a choice nobody made.
        const QSignalBlocker quiet(m_chooser);
        m_chooser->clear();
        for (const QString& name : names) m_chooser->addItem(name);
        m_chooser->setCurrentText(m_animated);
    }
    m_sliderName->setText(m_animated);
    if (m_animated != before && !m_animated.isEmpty()) emit sliderChosen(m_animated);
    updateParts();
}

// A single slider does not count as content, since there is nothing to choose.
bool InfoPanel::hasContent() const { return m_line || !m_complex.isEmpty() || offersAnimation(); }

bool InfoPanel::offersAnimation() const {
    // One slider is the one animated: there is nothing to choose.
    return m_sliders.size() > 1;
}

void InfoPanel::setCollapsed(bool collapsed) {
    // Stops a repeated value here, so collapsedChanged goes out for real changes only and a
    // listener may call back with the same state.
    if (collapsed == m_collapsed) return;
    m_collapsed = collapsed;
    updateParts();
    emit collapsedChanged(collapsed);
}

void InfoPanel::setAvailableHeight(int height) {
    if (height == m_available) return;
    m_available = height;
    updateParts();
}

void InfoPanel::rebuildInterest() {
    // Later, not now: the entry that asked for this may still be in its click.
    for (auto* w : m_interestList->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Hidden at once, because deletion waits for the event loop and old rows would show beside
        // the new ones until then.
        w->hide();
        w->deleteLater();
    }
    while (m_interestRows->count()) delete m_interestRows->takeAt(0);
    // The old buttons are about to be deleted, so the accessors must not hand them out any longer.
    m_entries.clear();
    m_marks.clear();
    if (!m_texts || !m_line || m_line->kind != LineInfoKind::ExplicitCurve) return;
    const QColor ink = tokenQColor(Token::Ink2, m_dark);
    for (std::size_t i = 0; i < m_points.size(); ++i) {
        const graph::PointOfInterest& point = m_points[i];
        const QString coords = q(graph::readoutText({point.x, point.y}));
        auto* row = new QWidget(m_interestList);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(2);
        auto* entry = new QPushButton(row);
        entry->setObjectName(QStringLiteral("InterestEntry"));
        entry->setCheckable(true);
        // An empty m_pinned equals no index, so no entry is checked then.
        entry->setChecked(m_pinned == i);
        entry->setFlat(true);
        // Ignoring the text's width keeps a long label from widening the list, which has no
        // horizontal scroll bar.
        entry->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        entry->setText(interestKindLabel(*m_texts, point, m_lineNumber) + QStringLiteral("  ") + coords);
        entry->setAccessibleName(q(m_texts->fill("pinPoint", {{"point", coords.toStdString()}})));
        auto* mark = new QToolButton(row);
        mark->setObjectName(QStringLiteral("MarkButton"));
        mark->setAutoRaise(true);
        mark->setFixedSize(28, 28);
        mark->setIcon(panelIcon(PanelIcon::ZoomIn, ink, 14));
        mark->setAccessibleName(q(m_texts->fill("markPoint", {{"point", coords.toStdString()}})));
        mark->setToolTip(mark->accessibleName());
        line->addWidget(entry, 1);
        line->addWidget(mark);
        m_interestRows->addWidget(row);
        // Shown now, not when the layout gets round to it: until then the
        // layout counts the row as empty and the list is measured as no rows
        // high (after a change of language the list vanished that way).
        row->show();
        // Clicking the pinned entry asks for no pin: with 2 pinned, a click on 2 requests nothing
        // and a click on 0 requests 0. The captured index stays right because new points bring new
        // rows.
        connect(entry, &QPushButton::clicked, this, [this, i] {
            emit pinRequested(m_pinned == i ? std::nullopt : std::optional<std::size_t>(i));
        });
        // The coordinates are copied, so the button does not depend on m_points staying as it is.
        connect(mark, &QToolButton::clicked, this,
                [this, x = point.x, y = point.y] { emit markRequested(x, y); });
        m_entries.push_back(entry);
        m_marks.push_back(mark);
    }
}

void InfoPanel::updateParts() {
    const bool line = m_line.has_value();
    // Other is also the value without a line, so tests on kind below are paired with line.
    const LineInfoKind kind = line ? m_line->kind : LineInfoKind::Other;
    m_swatch->setVisible(line);
    if (line) {
        m_swatch->setStyleSheet(QStringLiteral("background: %1;").arg(m_line->colour.name(QColor::HexRgb)));
        // Leaves 240 px for the label; a longer one is cut with an ellipsis and is readable in
        // full in the tooltip.
        const int room = kWidth - 90;
        m_title->setText(m_title->fontMetrics().elidedText(m_line->label, Qt::ElideRight, room));
        m_title->setToolTip(m_line->label);
    } else {
        // Without a line the header names the animation section, unless a complex function is
        // shown; then it stays empty.
        m_title->setText(offersAnimation() && m_complex.isEmpty() ? m_animationTitle->text() : QString());
        m_title->setToolTip(QString());
    }
    m_fieldHint->setVisible(line && kind == LineInfoKind::Field);
    // The open explanation takes the place of the list.
    const bool explaining = m_explain->isOpen() && m_explain->hasFunction();
    const bool list = line && kind == LineInfoKind::ExplicitCurve && !m_points.empty() && !explaining;
    m_interestScroll->setVisible(list);
    if (list) {
        // The list takes what the card leaves, never less than three rows.
        const int rows = m_interestRows->sizeHint().height();
        // With 400 available, a choice of sliders and no complex function this gives 400 - 90 - 70
        // = 240. A curve that can be explained takes 40 more, so a list 300 high is held to 200
        // and scrolls, while one of 150 keeps its height.
        const int room =
            std::max(90, m_available - 90 - (offersAnimation() ? 70 : 0) - (m_complex.isEmpty() ? 0 : 90));
        m_interestScroll->setFixedHeight(std::min(rows, room - (m_explain->hasFunction() ? 40 : 0)));
    }
    // With 400 available, two sliders and a complex function the sheet gets 400 - 60 - 70 - 90 =
    // 180; it is not given less than 120.
    if (explaining)
        m_explain->setRoom(
            std::max(120, m_available - 60 - (m_sliders.empty() ? 0 : 70) - (m_complex.isEmpty() ? 0 : 90)));
    if (m_texts) {
        // An explicit curve without points and a line of kind Other each have their own note. A
        // field is covered by its hint, and an empty note is hidden below.
        if (line && kind == LineInfoKind::ExplicitCurve && m_points.empty() && !explaining)
            m_interestNote->setText(q(m_texts->text("poiNone")));
        else if (line && kind == LineInfoKind::Other)
            m_interestNote->setText(q(m_texts->text("poiOnlyExplicit")));
        else m_interestNote->clear();
        m_legend->setText(m_complex.isEmpty()
                              ? QString()
                              : q(m_texts->fill("domainLegend", {{"label", m_complex.toStdString()}})));
        m_collapse->setAccessibleName(q(m_texts->text(m_collapsed ? "infoShow" : "infoHide")));
        m_collapse->setToolTip(m_collapse->accessibleName());
    }
    m_interestNote->setVisible(!m_interestNote->text().isEmpty());
    m_legend->setVisible(!m_complex.isEmpty());
    m_animation->setVisible(offersAnimation());
    // With the title already saying "Animation", the section does not repeat it.
    m_animationTitle->setVisible(line || !m_complex.isEmpty());
    m_sliderName->hide();
    // Hiding the body hides the parts in it without touching their own visibility, so unfolding
    // shows the state worked out above.
    m_body->setVisible(!m_collapsed);
    m_collapse->setIcon(
        panelIcon(m_collapsed ? PanelIcon::Expand : PanelIcon::Collapse, tokenQColor(Token::Ink2, m_dark)));
    // Fits the card to the parts now visible; folded, it shrinks to its header.
    adjustSize();
}

} // namespace app
