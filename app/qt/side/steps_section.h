// "Show steps" under a diff, integrate or solve line and the "Working"
// section it opens: numbered rows (a typeset line and the rule's sentence,
// indented by depth), notes, and "Working out the steps…" while the
// integration steps are on their way.
#pragma once

#include "cas/steps/steps_display.h"
#include "engine/eval/engine_settings.h"
#include "engine/program/line_program.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <string>

class QToolButton;
class QVBoxLayout;

namespace cas {
class SymbolicResolver;
class Subscription;
} // namespace cas

namespace app {

// What a line offers its steps section: its symbolic call and what the
// steps must follow (the settings, the line's answer).
struct StepsOffer {
    engine::SymbolicCall call;
    engine::EngineSettings settings;
    std::string answer;                        // the line's result text: new steps when it changes
    cas::SymbolicResolver* resolver = nullptr; // integration steps; none: the no-steps note
};

class StepsSection : public QWidget {
    Q_OBJECT
public:
    explicit StepsSection(QWidget* parent = nullptr);
    ~StepsSection() override;

    // Nothing hides the section. The steps are worked out while it is open,
    // and again only when the offer or the language differs from the last.
    void setOffer(const std::optional<StepsOffer>& offer, const std::string& language);
    void setOpen(bool open);
    bool isOpen() const { return m_open; }

    QToolButton* toggle() const { return m_toggle; }
    QWidget* working() const { return m_body; }
    const cas::steps::StepsSection& steps() const { return m_steps; }
    int timesWorkedOut() const { return m_workedOut; }

private:
    void workOut();
    void rebuild();
    void answerArrived();

    QToolButton* m_toggle = nullptr;
    QWidget* m_body = nullptr;
    QVBoxLayout* m_rows = nullptr;
    std::optional<StepsOffer> m_offer;
    std::string m_language = "en";
    std::string m_key;      // what the steps shown were worked out from
    std::string m_shownKey; // empty: not worked out yet
    bool m_open = false;
    cas::steps::StepsSection m_steps;
    std::unique_ptr<cas::Subscription> m_answers; // while the integration steps are awaited
    int m_workedOut = 0;
};

} // namespace app
