// The "Type in words" box under the lines: a worded request read on every
// keystroke, its preview typeset, and the line it reads as handed on to be
// appended to the list.
#pragma once

#include "app/state/state_record.h"

#include <QWidget>

#include <functional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace typeset {
class MathLabel;
}

namespace app {

class WordsBox : public QWidget {
    Q_OBJECT
public:
    // `append` receives the line to add; the box empties itself afterwards.
    explicit WordsBox(std::function<void(const std::string&)> append, QWidget* parent = nullptr);

    void setLanguage(Language language);

    QLineEdit* edit() const { return m_edit; }
    QPushButton* addButton() const { return m_add; }
    QLabel* previewLabel() const { return m_readsAs; }
    typeset::MathLabel* previewMath() const { return m_math; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void read();
    void add();

    std::function<void(const std::string&)> m_append;
    Language m_language = Language::En;
    std::string m_line; // what the phrase reads as, when readable
    bool m_composing = false;
    QLabel* m_title = nullptr;
    QLineEdit* m_edit = nullptr;
    QLabel* m_readsAs = nullptr;
    typeset::MathLabel* m_math = nullptr;
    QPushButton* m_add = nullptr;
};

} // namespace app
