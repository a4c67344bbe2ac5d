// The Names tab: every name the lines define, in line order, with its kind
// (let or const) and its definition typeset; choosing one goes to its line.
#pragma once

#include "app/text/catalogue.h"
#include "engine/program/line_program.h"

#include <QWidget>

#include <vector>

class QLabel;
class QVBoxLayout;

namespace app {

class NamesTab : public QWidget {
    Q_OBJECT
public:
    explicit NamesTab(engine::LineProgram& program, QWidget* parent = nullptr);

    void setTexts(const Catalogue& main);
    void refresh();
    // Whether a change of these lines can change what the tab shows: one
    // of them is shown, or defines a name now.
    bool affectedBy(const engine::LineIds& ids) const;
    std::size_t shownCount() const { return m_shown.size(); }
    const std::vector<QWidget*>& entries() const { return m_entries; }
    QLabel* emptyText() const { return m_empty; }

signals:
    void lineChosen(const std::string& id);
    void refreshed(); // once per refresh

private:
    engine::LineProgram& m_program;
    const Catalogue* m_texts = nullptr;
    std::vector<engine::Definition> m_shown;
    QVBoxLayout* m_list = nullptr;
    std::vector<QWidget*> m_entries;
    QLabel* m_empty = nullptr;
};

// "let f(x) = x^2" -> "f(x) = x^2": the tag says the keyword already.
std::string withoutKeyword(const std::string& source);

} // namespace app
