// A sentence of the steps display: words and, between $ signs, calculator
// math typeset in line, wrapped at the spaces to the width it is given.
#pragma once

#include "typeset/layout/math_box.h"
#include "typeset/qt/formula_painter.h"

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

namespace app {

class StepSentence : public QWidget {
    Q_OBJECT
public:
    StepSentence(const std::string& sentence, QWidget* parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Piece {
        QString text;                                // plain words, or
        std::shared_ptr<const typeset::MathBox> box; // math
        typeset::FormulaPainter painter;
        double width = 0, ascent = 0, descent = 0;
    };
    // Pieces with no space between them break together.
    struct Word {
        std::vector<std::size_t> pieces;
        double width = 0;
    };
    struct Placed {
        std::size_t piece;
        double x, baseline;
    };
    void measure();
    std::vector<Placed> place(double width, double* height) const;

    std::vector<Piece> m_pieces;
    std::vector<Word> m_words;
    double m_space = 0, m_ascent = 0, m_descent = 0;
    mutable int m_cachedWidth = -1, m_cachedHeight = 0;
};

} // namespace app
