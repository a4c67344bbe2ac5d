// On exam figures every guide label gets a transparent button over it: a
// click selects the guide (with a small Edit / Delete / As drawn menu), a
// double-click, Edit or Enter edits its text in place, Delete hides it.
// Every change goes out as a whole new figure record.
#pragma once

#include "app/state/figure_record.h"
#include "app/text/catalogue.h"
#include "graph/viewport/frame.h"

#include <QObject>
#include <QRect>

#include <optional>
#include <string>
#include <vector>

class QFrame;
class QLineEdit;
class QToolButton;
class QWidget;

namespace app {

// The button's box over a guide label: fractions 30 high and
// (longer part + 1.5) × 8.5 wide, other texts 18 high and 8.5 per
// character (at least 16 wide), placed by anchor and baseline, then grown
// by 3 px left and right and 2 px up and down.
QRect guideButtonBox(const graph::Label& label);

class GuideButtons : public QObject {
    Q_OBJECT
public:
    explicit GuideButtons(QWidget* host);

    void setTexts(const Catalogue& texts);
    void setFigure(const FigureRecord& figure);
    // The scene's labels; buttons go over those with a guide key while `show`.
    void setLabels(const std::vector<graph::Label>& labels, bool show);

    const std::optional<std::string>& selected() const { return m_selected; }
    void select(std::optional<std::string> ref);
    void startEditing(); // the selected guide
    void hideSelected(); // stores null for the selected guide
    bool isEditing() const;

    const std::vector<QToolButton*>& buttons() const { return m_buttons; }
    QToolButton* button(const std::string& ref) const;
    QLineEdit* editor() const { return m_editor; }
    QFrame* menu() const { return m_menu; }
    QToolButton* editButton() const { return m_edit; }
    QToolButton* deleteButton() const { return m_delete; }
    QToolButton* resetButton() const { return m_reset; }

signals:
    void figureChanged(const app::FigureRecord& figure);
    void guideSelected(); // the line selection is cleared
    void editingDone();   // the plane takes the focus back

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Guide {
        std::string ref;
        std::string text; // as shown
        QRect box;
    };
    void rebuild();
    void placeMenu();
    void store(const std::string& ref, std::optional<std::string> text);
    void finishEditing(bool keep);
    const Guide* guide(const std::string& ref) const;

    QWidget* m_host;
    const Catalogue* m_texts = nullptr;
    FigureRecord m_figure;
    std::vector<Guide> m_guides;
    bool m_show = false;
    std::optional<std::string> m_selected;
    std::optional<std::string> m_editing;
    std::vector<QToolButton*> m_buttons;
    QFrame* m_menu;
    QToolButton* m_edit;
    QToolButton* m_delete;
    QToolButton* m_reset;
    QLineEdit* m_editor;
};

} // namespace app
