// The calculator tool: the tape of earlier calculations, the placement
// banner, the "Calculation" field with its live result, the bar (Show as,
// ans, Copy LaTeX, Send to graph, Clear tape) and the keypad, always shown.
// A view of the workspace's calculator: every decision is the core's.
#pragma once

#include "app/text/catalogue.h"
#include "engine/display/number_form.h"
#include "input/calculator/calculator.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QToolButton;

namespace input {
class KeypadWidget;
class MathField;
enum class KeypadTab;
} // namespace input

namespace app {

class AnswerView;
class SegmentedControl;
class TapeView;

class CalculatorTool : public QWidget {
    Q_OBJECT
public:
    CalculatorTool(input::Calculator& calculator, QWidget* parent = nullptr);

    void setTexts(const Texts& texts);
    void setNumberForm(engine::NumberForm form);
    void setKeypadTab(input::KeypadTab tab);
    void setDark(bool dark);
    // The calculator changed from outside (answers, settings, undo): show it again.
    void refresh();
    void focusField();

    input::MathField* field() const { return m_field; }
    TapeView* tape() const { return m_tape; }
    AnswerView* live() const { return m_live; }
    QWidget* bar() const { return m_barWidget; }
    QPushButton* ansButton() const { return m_ans; }
    QPushButton* sendButton() const { return m_send; }
    QPushButton* copyButton() const { return m_copy; }
    QWidget* banner() const { return m_banner; }
    input::KeypadWidget* keypad() const { return m_keypad; }
    QString bannerText() const;

signals:
    void numberFormChosen(engine::NumberForm form);
    void sendToGraph(const QString& text);
    void notice(const QString& text);
    void keypadTabChanged(input::KeypadTab tab);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void commit();
    void fieldFromCalculator(); // the input the core set (edit, cancel, commit)
    void copyLatex();

    input::Calculator& m_calc;
    Texts m_texts;
    engine::NumberForm m_form = engine::NumberForm::Exact;
    bool m_dark = false;
    TapeView* m_tape;
    QWidget* m_banner;
    QLabel* m_bannerText;
    QPushButton* m_cancel;
    QLabel* m_fieldLabel;
    input::MathField* m_field;
    AnswerView* m_live;
    QWidget* m_barWidget;
    QLabel* m_formLabel;
    SegmentedControl* m_formChoice;
    QPushButton* m_ans;
    QPushButton* m_copy;
    QPushButton* m_send;
    QPushButton* m_clear;
    input::KeypadWidget* m_keypad;
};

} // namespace app
