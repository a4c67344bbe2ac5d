// A row of mutually exclusive options with a highlight that slides to the
// chosen one; used by the tool switch, the settings rows
// and the calculation choices over the lines.
#pragma once

#include <QColor>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <vector>

class QButtonGroup;
class QToolButton;
class QVariantAnimation;

namespace app {

class SegmentedControl : public QWidget {
    Q_OBJECT
public:
    // `values` are the stored words of the options, in order.
    explicit SegmentedControl(std::vector<QString> values, QWidget* parent = nullptr);

    void setLabels(const std::vector<QString>& labels);
    void setGroupName(const QString& name); // read out for the whole group
    void setValue(const QString& value);    // no signal
    QString value() const;
    QToolButton* button(const QString& value) const;
    void setHighlight(const QColor& fill, const QColor& edge);
    void setAnimated(bool animated) { m_animated = animated; }

signals:
    void chosen(const QString& value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QRectF targetRect() const;
    void slideTo(bool animate);

    std::vector<QString> m_values;
    std::vector<QToolButton*> m_buttons;
    QButtonGroup* m_group;
    QVariantAnimation* m_slide;
    QRectF m_highlight;
    QColor m_fill, m_edge;
    bool m_animated = true;
};

} // namespace app
