// Rows that are not math: a note (a growing text box), a folder heading
// (fold toggle, title, count, hide toggle) and a table of points (x and y
// cells, with buttons that fit a curve through the points).
#pragma once

#include "app/qt/side/row_widget.h"

#include <QPlainTextEdit>

#include <array>
#include <vector>

class QLabel;
class QLineEdit;
class QGridLayout;
class QToolButton;

namespace app {

class NoteEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    using QPlainTextEdit::QPlainTextEdit;

signals:
    void enterPressed();
    void focusChanged(bool in);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

// Rows of the table whose x and y both read as finite numbers (the points a
// fit goes through), and how many of them each fit needs.
int completePoints(const Table& table);
int pointsNeeded(FitModel model);

class NoteRow : public RowWidget {
    Q_OBJECT
public:
    NoteRow(RowOwner& owner, std::string id, QWidget* parent = nullptr);
    RowKind kind() const override { return RowKind::Note; }
    void takeFocus(const FocusRequest& request) override;
    NoteEdit* edit() const { return m_edit; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void updateBody(const RowInput& input) override;

private:
    void fitHeight();

    NoteEdit* m_edit = nullptr;
    bool m_writing = false;
};

class FolderRow : public RowWidget {
    Q_OBJECT
public:
    FolderRow(RowOwner& owner, std::string id, QWidget* parent = nullptr);
    RowKind kind() const override { return RowKind::Folder; }
    void takeFocus(const FocusRequest& request) override;
    QLineEdit* title() const { return m_title; }
    QToolButton* foldButton() const { return m_fold; }
    QToolButton* hideButton() const { return m_hide; }

protected:
    void updateBody(const RowInput& input) override;

private:
    Folder m_folder;
    QToolButton* m_fold = nullptr;
    QLineEdit* m_title = nullptr;
    QLabel* m_count = nullptr;
    QToolButton* m_hide = nullptr;
};

class TableRow : public RowWidget {
    Q_OBJECT
public:
    TableRow(RowOwner& owner, std::string id, QWidget* parent = nullptr);
    RowKind kind() const override { return RowKind::Table; }
    void takeFocus(const FocusRequest& request) override;
    QLineEdit* cell(int row, int column) const; // column 0 is x, 1 is y
    int rowCount() const { return static_cast<int>(m_cells.size()); }
    QToolButton* fitButton(FitModel model) const { return m_fits[static_cast<std::size_t>(model)]; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void updateBody(const RowInput& input) override;

private:
    void cellEdited();
    bool focusCell(int row, int column);
    void moveDown(int row, int column);

    Table m_table;
    const Catalogue* m_texts = nullptr;
    QGridLayout* m_grid = nullptr;
    std::vector<std::pair<QLineEdit*, QLineEdit*>> m_cells;
    QLabel* m_fitLabel = nullptr;
    std::array<QToolButton*, 4> m_fits{}; // by FitModel
};

} // namespace app
