// The style menu of one line, opened from its swatch: palette chips, any
// colour with recent colours, exact colour in dark mode, dash, thickness,
// fill and reset. Every change goes straight to the row's owner.
#pragma once

#include "app/qt/side/row_input.h"

#include <QAbstractButton>
#include <QFrame>

#include <array>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QVBoxLayout;

namespace app {

class SegmentedControl;

// A round colour chip; checked draws a ring around it.
class ColourChip : public QAbstractButton {
    Q_OBJECT
public:
    explicit ColourChip(QWidget* parent = nullptr);
    void setColour(const QColor& colour);
    QColor colour() const { return m_colour; }
    void setRing(const QColor& ring, const QColor& focus);
    QSize sizeHint() const override { return {28, 28}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_colour, m_ring, m_focus;
};

inline constexpr double kMenuRadius = 10;

class StyleMenu : public QFrame {
    Q_OBJECT
public:
    StyleMenu(const RowInput& input, RowOwner& owner, std::string id, QWidget* parent = nullptr);

    // Shows the menu under the anchor (above it when there is no room
    // below), kept inside the anchor's screen; the menu deletes itself once
    // closed.
    void popupBelow(QWidget* anchor);
    // The row changed from elsewhere (undo, the list's own slot choice).
    void setInput(const RowInput& input);

    const std::optional<Look>& look() const { return m_look; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    void setTexts();
    void change(std::optional<Look> next);
    void applyHex(const std::string& hex);
    void pickColour();
    void updateParts();
    QLabel* sectionLabel();

    RowOwner& m_owner;
    std::string m_id;
    std::optional<Look> m_look;
    int m_slot = 0;
    bool m_dark = false;
    bool m_drawsPoint = false;
    bool m_fillable = false;
    int m_lineNumber = 1;
    const Catalogue* m_texts = nullptr;
    std::vector<std::string> m_recent;

    QVBoxLayout* m_column = nullptr;
    QCheckBox* m_show = nullptr;
    QLabel* m_coloursLabel = nullptr;
    std::array<ColourChip*, 8> m_chips{};
    QLabel* m_anyLabel = nullptr;
    ColourChip* m_picker = nullptr;
    QLineEdit* m_hex = nullptr;
    QLabel* m_recentLabel = nullptr;
    QWidget* m_recentRow = nullptr;
    std::array<ColourChip*, 8> m_recentChips{};
    QCheckBox* m_exact = nullptr;
    QWidget* m_lineBox = nullptr;
    QLabel* m_lineLabel = nullptr;
    SegmentedControl* m_dash = nullptr;
    QLabel* m_thicknessLabel = nullptr;
    QLabel* m_thicknessValue = nullptr;
    QSlider* m_thickness = nullptr;
    QWidget* m_fillBox = nullptr;
    QLabel* m_fillLabel = nullptr;
    QLabel* m_fillValue = nullptr;
    QSlider* m_fill = nullptr;
    QPushButton* m_reset = nullptr;
};

} // namespace app
