// What an empty plane says, with example lines to start from.
#pragma once

#include "app/text/catalogue.h"

#include <QFrame>

#include <vector>

class QLabel;
class QPushButton;

namespace app {

class EmptyGraphCard : public QFrame {
    Q_OBJECT
public:
    explicit EmptyGraphCard(QWidget* parent = nullptr);

    void setTexts(const Catalogue& texts);
    QLabel* message() const { return m_message; }
    const std::vector<QPushButton*>& exampleButtons() const { return m_examples; }

signals:
    void exampleChosen(const QString& line);

private:
    QLabel* m_message;
    std::vector<QPushButton*> m_examples;
};

} // namespace app
