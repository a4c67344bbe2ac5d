/*
 * Paints the start-up animation from two numbers, m_t for the intro and m_leave for the fade,
 * which two animations advance while asking for repaints. The first paint starts the intro and
 * reports firstPainted. windowReady() then schedules startLeaving(), which fades out and schedules
 * remove(). A separate time limit, set in the constructor, also ends in remove(), so flags keep
 * each step from taking effect twice.
 */
#include "app/qt/window/splash_screen.h"

#include "app/qt/window/app_palette.h"
#include "app/qt/window/window_icons.h"
#include "app/shell/window_rules.h"

#include <QEasingCurve>
#include <QEvent>
#include <QPainter>
#include <QTimer>
#include <QVariantAnimation>

#include <algorithm>

namespace app {

namespace {

constexpr double kIntroMs = 1060; // the word's slide ends last: 260 + 480

// 0 … 1 of a stage that starts at `from` and lasts `length` ms, eased out.
double stage(double t, double from, double length) {
    static const QEasingCurve ease(QEasingCurve::OutCubic);
    // The clamp holds a stage at 0 before it starts and at 1 after it ends. For t = 500, from =
    // 260 and length = 480 the progress is 0.5, which OutCubic eases to 1 - 0.5³ = 0.875.
    return ease.valueForProgress(std::clamp((t - from) / length, 0.0, 1.0));
}

} // namespace

// The elapsed timer is kept by reference, so the caller's timer must outlive the splash.
SplashScreen::SplashScreen(QWidget* window, const QElapsedTimer& sinceStart, bool reducedMotion,
                           const QString& word)
    : QWidget(window), m_sinceStart(sinceStart), m_reduced(reducedMotion), m_word(word),
      m_intro(new QVariantAnimation(this)), m_outro(new QVariantAnimation(this)) {
    setGeometry(window->rect());
    // The splash sits in no layout, so it watches the window's resize events to keep covering it.
    window->installEventFilter(this);
    // With reduced motion the intro never runs; starting at its end makes the stages complete in
    // the first frame.
    m_t = m_reduced ? kIntroMs : 0;
    m_intro->setStartValue(0.0);
    // The end value equals the duration and the default easing is linear, so the animated value is
    // simply the milliseconds elapsed.
    m_intro->setEndValue(kIntroMs);
    m_intro->setDuration(static_cast<int>(kIntroMs));
    connect(m_intro, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_t = v.toDouble();
        update();
    });
    m_outro->setStartValue(0.0);
    m_outro->setEndValue(1.0);
    m_outro->setDuration(static_cast<int>(kSplashFadeMs));
    connect(m_outro, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_leave = v.toDouble();
        update();
    });
    // Whatever happens, the splash does not outstay 4 s.
    QTimer::singleShot(static_cast<int>(std::max<qint64>(0, kSplashHardHideMs - m_sinceStart.elapsed())),
                       this, &SplashScreen::remove);
    setColours(tokenQColor(Token::Paper, false), tokenQColor(Token::Ink, false),
               tokenQColor(Token::Accent, false), tokenQColor(Token::AccentInk, false));
}

void SplashScreen::setColours(const QColor& paper, const QColor& ink, const QColor& accent,
                              const QColor& accentInk) {
    m_paper = paper;
    m_ink = ink;
    m_accent = accent;
    m_accentInk = accentInk;
    update();
}

void SplashScreen::windowReady() {
    if (m_leaving || m_removed) return;
    // The window underneath takes pointer input while the splash still shows.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    QTimer::singleShot(static_cast<int>(splashLeaveDelay(m_sinceStart.elapsed(), m_reduced)), this,
                       &SplashScreen::startLeaving);
}

void SplashScreen::startLeaving() {
    if (m_leaving || m_removed) return;
    m_leaving = true;
    if (!m_reduced) m_outro->start();
    else m_leave = 1;
    update();
    QTimer::singleShot(static_cast<int>(m_reduced ? 0 : kSplashRemoveMs), this, &SplashScreen::remove);
}

void SplashScreen::remove() {
    // Both the time limit and the normal exit can arrive here; the flag lets removed() go out
    // once.
    if (m_removed) return;
    m_removed = true;
    hide();
    emit removed();
    deleteLater();
}

bool SplashScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void SplashScreen::paintEvent(QPaintEvent*) {
    if (!m_painted) {
        m_painted = true;
        // Starting at the first paint rather than at construction keeps the opening frames from
        // being lost while the window is still coming up.
        if (!m_reduced) m_intro->start();
        // The zero timer delays the signal until this paint event has returned, so heavy work
        // connected to it does not run inside painting.
        QTimer::singleShot(0, this, &SplashScreen::firstPainted);
    }
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const double fade = 1 - m_leave;
    p.setOpacity(fade);
    p.fillRect(rect(), m_paper);

    QFont font = interfaceFont(30, QFont::DemiBold);
    font.setLetterSpacing(QFont::PercentageSpacing, 99);
    const QFontMetricsF metrics(font);
    const double wordWidth = metrics.horizontalAdvance(m_word);
    const double markSize = 52, gap = 14;
    const double total = markSize + gap + wordWidth;
    // Mark, gap and word are centred as one block: in a 1000 px window a 134 px word gives a total
    // of 200 and a left edge at 400.
    const QPointF origin((width() - total) / 2, (height() - markSize) / 2);

    p.save();
    // Growing to 103% while fading out.
    const double grow = m_reduced ? 1 : 1 + 0.03 * m_leave;
    // Moving the origin to the centre and back makes the growth spread from the middle of the
    // window.
    p.translate(width() / 2.0, height() / 2.0);
    p.scale(grow, grow);
    p.translate(-width() / 2.0, -height() / 2.0);

    // The mark pops in from 82% and a −6° turn over 0.52 s.
    const double pop = stage(m_t, 0, 520);
    const QPointF markCentre = origin + QPointF(markSize / 2, markSize / 2);
    p.save();
    p.translate(markCentre);
    p.rotate(-6 * (1 - pop));
    p.scale(0.82 + 0.18 * pop, 0.82 + 0.18 * pop);
    // setOpacity replaces the earlier value instead of multiplying it, so the fade is factored in
    // again here and for the word.
    p.setOpacity(fade * std::min(1.0, m_t / 200));
    paintBrandMark(p, QRectF(-markSize / 2, -markSize / 2, markSize, markSize), m_accent, m_accentInk,
                   stage(m_t, 160, 700));
    p.restore();

    // The word slides in from the left over 0.48 s, starting at 0.26 s.
    const double slide = stage(m_t, 260, 480);
    p.setOpacity(fade * slide);
    p.setFont(font);
    p.setPen(m_ink);
    // Centres the text's height on the mark: with ascent 28 and descent 8 the baseline lies 10
    // below the mark's middle.
    const double baseline = origin.y() + markSize / 2 + (metrics.ascent() - metrics.descent()) / 2;
    p.drawText(QPointF(origin.x() + markSize + gap - 10 * (1 - slide), baseline), m_word);
    p.restore();
}

} // namespace app
