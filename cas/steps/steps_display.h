// The "Working" section under a diff, integrate or solve line: the rows
// (typeset line, spoken label, rule sentence) built from the derivative and
// equation steps and the algebra service's integration records, in the
// language of the texts handed in. The window lays these rows out; the CLI
// prints them.
#pragma once

#include "cas/core/answer_record.h"
#include "cas/steps/derivative_steps.h"
#include "cas/steps/equation_steps.h"
#include "engine/eval/engine_settings.h"
#include "engine/program/line_program.h"
#include "engine/program/line_result.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cas::steps {

// Values put into a text's {slot}s.
using StepTextArgs = std::vector<std::pair<std::string, std::string>>;
// The steps texts of one language by key (section, none, waiting, the rule
// names, ...), their slots filled: the learning catalogue's "steps" table.
using StepTexts = std::function<std::string(std::string_view key, const StepTextArgs& args)>;

struct StepRow {
    int depth = 0;
    bool nested = false;             // depth above 0
    std::string rule;                // "power", "factor", "PartsRule", "bounds"
    std::string sentence;            // calculator math between $ signs
    std::string tex;                 // the typeset line, display style
    std::string label;               // the line in calculator text, spoken and printed
    std::vector<std::string> eqs;    // equation rows: each equation as calculator text
    std::vector<std::string> eqsTex; // ... and typeset
};

struct StepsSection {
    std::string title; // "Working"
    std::vector<StepRow> rows;
    std::vector<std::string> notes; // after the rows; alone when there are no rows
    bool waiting = false;           // the integration steps have not arrived yet
};

// The answer record of `integral_steps` for the integral's arguments, or
// nothing while it is outstanding.
using IntegralStepsSource = std::function<std::optional<AnswerRecord>(const engine::NodeList& args)>;

struct StepsRequest {
    engine::SymbolicCall call;
    engine::EngineSettings settings;
    StepTexts texts;
    IntegralStepsSource integralSteps;
};

// Whether a line gets "Show steps": a diff, integrate or solve call whose
// result is not an error, pending or empty.
bool stepsOffered(const engine::LineResult& result, const std::optional<engine::SymbolicCall>& call);

StepsSection showSteps(const StepsRequest& request);

// The three lists on their own, for the drills.
std::vector<StepRow> derivativeRows(const DerivativeStep& root, std::string_view var, const StepTexts& texts);
std::vector<StepRow> equationRows(const EquationResult& result, std::string_view var, const StepTexts& texts);
std::vector<StepRow> integralRows(const StepNode& root, std::string_view var, const StepTexts& texts);

// Every key the steps display looks up, for checking a catalogue holds them.
std::vector<std::string> stepTextKeys();

// "Method: trig substitution." names: TrigSubstitutionRule -> "trig substitution".
std::string methodName(std::string_view rule);

} // namespace cas::steps
