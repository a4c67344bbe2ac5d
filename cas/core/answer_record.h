// The record every algebra request ends in, failures included, and what the
// engine reads of it.
#pragma once

#include "engine/program/symbolic_resolver.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace cas {

// One method of a worked integral: its rule name, the integrand, the
// antiderivative it reaches, the sub-steps and the rule's other fields as
// text, in the order the service listed them.
struct StepNode {
    std::string rule;
    std::string integrand;
    std::optional<std::string> result;
    std::vector<StepNode> parts;
    std::vector<std::pair<std::string, std::string>> fields; // u_func, dv, rewritten, ...

    friend bool operator==(const StepNode&, const StepNode&) = default;
};

struct AnswerRecord {
    bool ok = false;
    std::string error; // when !ok
    std::optional<std::string> expr;
    std::optional<std::string> approx;
    std::optional<std::string> display;
    std::optional<std::string> special; // "none" or "all"
    bool periodic = false;
    bool numeric = false;
    bool constant = false;
    std::optional<StepNode> steps; // integral_steps only
    std::optional<std::string> var;
    std::optional<std::pair<std::string, std::string>> bounds;
    // Set only by the client, never sent or stored: the request was dropped
    // unsent because newer ones of the same kind took its place. It is not an
    // answer to keep; asking again sends it anew.
    bool superseded = false;

    friend bool operator==(const AnswerRecord&, const AnswerRecord&) = default;
};

AnswerRecord failureAnswer(std::string message);

inline constexpr const char* kSupersededMessage = "A newer request of the same kind took this one's place";
AnswerRecord supersededAnswer();

// The part of the record the line program reads.
engine::SymbolicAnswer toSymbolicAnswer(const AnswerRecord& record);

// JSON text of a record (fields in a fixed order, absent ones left out) and
// back. Reading cleans field by field: a wrong type drops the field, and
// text that is not a record at all becomes a failure record.
std::string answerToJsonText(const AnswerRecord& record);
AnswerRecord answerFromJsonText(std::string_view text);

// Said when the worker sends something that is not an answer record.
inline constexpr const char* kUnreadableAnswer = "The symbolic engine sent an answer that couldn't be read";

} // namespace cas
