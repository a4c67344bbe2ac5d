// The catalogue of practice templates: each makes one exercise from a
// seeded generator, so an exercise is fixed by (template, seed).
#pragma once

#include "learn/generators/exercise.h"
#include "learn/generators/seeded_random.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace learn {

struct Template {
    std::string key;
    std::string level; // basic, advanced or exam
    std::string topic; // derivative, equation, integral; the unit for exam templates
    int points = 0;    // exam templates: 2, 3 or 4
    std::function<Exercise(SeededRandom&)> make;
    // Exam templates: the smallest and largest value the template can give.
    double low = 0, high = 0;
};

// Drills first (a template of two levels is listed under each), then the
// exam templates in catalogue order.
const std::vector<Template>& allTemplates();
// Each key once, in catalogue order.
std::vector<const Template*> distinctTemplates();
const Template* findTemplate(std::string_view key);

// The templates of a level's topic, in order; empty when the level has no
// such topic.
std::vector<const Template*> templatesOf(std::string_view level, std::string_view topic);
std::vector<std::string> topicsOf(std::string_view level);

// Throws std::invalid_argument "No practice template ‹key›".
Exercise makeExercise(std::string_view key, std::int64_t seed);
Exercise drawExercise(std::string_view topic, const RandomSource& random, std::string_view level = "basic");

} // namespace learn
