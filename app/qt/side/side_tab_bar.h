// The row of tabs over the side panel: Expressions, Names (with a count of
// definitions), History. Left and Right walk the tabs, wrapping, and take
// the focus along; a bar under the chosen tab marks it.
#pragma once

#include <QAbstractButton>
#include <QWidget>

#include <array>

namespace app {

enum class SideTab { Lines, Definitions, History };

// One tab: its text and, when the count is above zero, a small badge.
class SideTabButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit SideTabButton(QWidget* parent = nullptr);
    void setBadge(int count);
    int badge() const { return m_badge; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_badge = 0;
};

class SideTabBar : public QWidget {
    Q_OBJECT
public:
    explicit SideTabBar(QWidget* parent = nullptr);

    void setTabText(SideTab tab, const QString& text);
    void setBadge(SideTab tab, int count);
    void setCurrent(SideTab tab); // no signal
    SideTab current() const { return m_current; }
    SideTabButton* button(SideTab tab) const;

signals:
    void tabChosen(app::SideTab tab); // by the person (click or arrow key)

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void choose(SideTab tab);

    std::array<SideTabButton*, 3> m_buttons{};
    SideTab m_current = SideTab::Lines;
};

} // namespace app
