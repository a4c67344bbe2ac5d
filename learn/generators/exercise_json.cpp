/*
 * Copies an exercise into an insertion-ordered JSON object, so keys print in the order of the
 * assignments; an optional member that is unset leaves no key behind.
 */
#include "learn/generators/exercise_json.h"

#include "engine/syntax/tree_text.h"

namespace learn {

nlohmann::ordered_json exerciseToJson(const Exercise& e, const std::string& lang) {
    nlohmann::ordered_json j;
    j["topic"] = e.topic;
    j["template"] = e.templateKey;
    j["seed"] = e.seed;
    nlohmann::ordered_json target = nlohmann::ordered_json::array();
    for (const auto& t : e.target) target.push_back(engine::treeToText(t));
    j["target"] = target;
    j["question"] = e.question;
    j["answer"] = e.answer;
    // Chosen by topic, not by emptiness, so an equation with no solutions still prints an empty
    // array.
    if (e.topic == "equation") j["solutions"] = e.solutions;
    if (e.value) j["value"] = *e.value;
    if (e.points) j["points"] = *e.points;
    // The text for lang is a copy beside both languages.
    if (e.prompt) {
        j["prompt"] = {{"en", e.prompt->en}, {"ko", e.prompt->ko}};
        j["text"] = e.prompt->in(lang);
    }
    if (e.solution) {
        j["solution"] = {{"en", e.solution->en}, {"ko", e.solution->ko}};
        j["steps"] = e.solution->in(lang);
    }
    if (!e.choices.empty()) j["choices"] = e.choices;
    if (e.number) j["number"] = *e.number;
    return j;
}

} // namespace learn
