// The start-up layer over the whole window: the mark pops in, its curve
// draws itself and the word slides in; it leaves once the window is ready
// and the minimum time has passed, and hides itself after 4 s regardless.
#pragma once

#include <QElapsedTimer>
#include <QWidget>

class QVariantAnimation;

namespace app {

class SplashScreen : public QWidget {
    Q_OBJECT
public:
    // `sinceStart` measures from process start; `word` is the product name.
    SplashScreen(QWidget* window, const QElapsedTimer& sinceStart, bool reducedMotion, const QString& word);

    void setColours(const QColor& paper, const QColor& ink, const QColor& accent, const QColor& accentInk);
    // The window is ready: leave as soon as the rules allow.
    void windowReady();
    bool isLeaving() const { return m_leaving; }

signals:
    void firstPainted();
    void removed();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void startLeaving();
    void remove();

    const QElapsedTimer& m_sinceStart;
    bool m_reduced;
    QString m_word;
    QColor m_paper, m_ink, m_accent, m_accentInk;
    QVariantAnimation* m_intro;
    QVariantAnimation* m_outro;
    double m_t = 0;     // ms into the intro
    double m_leave = 0; // 0 … 1 of the fade
    bool m_leaving = false;
    bool m_painted = false;
    bool m_removed = false;
};

} // namespace app
