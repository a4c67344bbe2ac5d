// An answer as the calculator shows it, on the tape or large under the field:
// a note as plain text, an exact form or a formula typeset (" + C" for an
// indefinite integral), any other text with exponents raised.
#pragma once

#include "engine/display/number_form.h"
#include "input/calculator/tape_entry.h"

#include <QWidget>

class QLabel;

namespace typeset {
class MathLabel;
}

namespace app {

class AnswerView : public QWidget {
    Q_OBJECT
public:
    explicit AnswerView(QWidget* parent = nullptr);

    // `approximate` puts "≈ " before a decimal text (the live result of a
    // calculation that has an exact form, shown in the decimal form).
    void show(const input::TapeEntry& entry, engine::NumberForm form, bool approximate = false);
    void showMessage(const QString& text); // plain, for "Working it out…" and errors
    void setPointSize(qreal points);
    void setQuiet(bool quiet); // the muted colour
    QString shownText() const; // what a reader hears

private:
    QLabel* m_text;
    typeset::MathLabel* m_math;
    qreal m_pointSize = 13;
};

} // namespace app
