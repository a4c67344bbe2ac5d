// A small group of mutually exclusive options shown side by side (Rad/Deg,
// Real/Complex, Exact/Decimal); the chosen one sits on a highlight.
#pragma once

#include <QWidget>

#include <vector>

class QButtonGroup;
class QToolButton;

namespace app {

class SegmentedChoice : public QWidget {
    Q_OBJECT
public:
    explicit SegmentedChoice(int options, QWidget* parent = nullptr);

    void setLabel(const QString& label); // read out for the whole group
    void setOptionText(int option, const QString& text);
    void setChosen(int option); // no signal
    int chosen() const;
    QToolButton* option(int option) const { return m_options.at(static_cast<std::size_t>(option)); }

signals:
    void chosenChanged(int option); // by the person

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<QToolButton*> m_options;
    QButtonGroup* m_group = nullptr;
};

} // namespace app
