// The bar over the lines: New line, the Add menu (table, note, folder), undo
// and redo, and the three calculation choices (angle unit, number system,
// how numbers are shown).
#pragma once

#include "app/text/catalogue.h"
#include "engine/display/number_form.h"
#include "engine/eval/engine_settings.h"

#include <QWidget>

// Declares a bar widget that reports what the user picked through signals and is told what to
// display through three setters. It stores only pointers to its child widgets, so the current
// settings and the undo history live with the owner. After a signal, the owner applies the change
// and calls the matching setter to bring the bar in line.
class QAction;
class QMenu;
class QToolButton;

namespace app {

class SegmentedControl;

class LinesToolbar : public QWidget {
    Q_OBJECT
public:
    explicit LinesToolbar(QWidget* parent = nullptr);

    void setTexts(const Catalogue& main);
    // Shows the given settings in the three choices; nothing is stored, so call it again whenever
    // they change elsewhere.
    void setCalculation(const engine::EngineSettings& settings, engine::NumberForm form);
    void setUndoRedo(bool canUndo, bool canRedo);

    // These accessors hand out child widgets that the bar still owns; callers must not delete
    // them.
    QToolButton* newLineButton() const { return m_newLine; }
    QToolButton* addButton() const { return m_add; }
    QAction* tableAction() const { return m_table; }
    QAction* noteAction() const { return m_note; }
    QAction* folderAction() const { return m_folder; }
    QToolButton* undoButton() const { return m_undo; }
    QToolButton* redoButton() const { return m_redo; }
    SegmentedControl* angleChoice() const { return m_angle; }
    SegmentedControl* numberSystemChoice() const { return m_system; }
    SegmentedControl* numberFormChoice() const { return m_form; }

signals:
    void newLineChosen();
    void newTableChosen();
    void newNoteChosen();
    void newFolderChosen();
    void undoChosen();
    void redoChosen();
    // Carries the engine's own type, so receivers never see the control's string values.
    void angleChosen(engine::AngleUnit unit);
    void numberSystemChosen(bool complex);
    void numberFormChosen(engine::NumberForm form);

private:
    // Filled in by the constructor and owned through Qt's parent chain, hence no destructor.
    QToolButton* m_newLine = nullptr;
    QToolButton* m_add = nullptr;
    QMenu* m_addMenu = nullptr;
    QAction* m_table = nullptr;
    QAction* m_note = nullptr;
    QAction* m_folder = nullptr;
    QWidget* m_history = nullptr;
    QToolButton* m_undo = nullptr;
    QToolButton* m_redo = nullptr;
    SegmentedControl* m_angle = nullptr;
    SegmentedControl* m_system = nullptr;
    SegmentedControl* m_form = nullptr;
};

} // namespace app
