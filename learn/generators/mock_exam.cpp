/*
 * Fills a fixed list of point slots, section by section, with generated exercises. Each slot picks
 * templates of one unit, prefers unused ones whose points lie closest, then draws seeds until an
 * exercise fits the section. The set of used keys and the slot counter carry over between
 * sections, and all chance comes from the caller's random source, so the order of draws decides
 * the exam.
 */
#include "learn/generators/mock_exam.h"

#include "learn/generators/template_catalogue.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>

namespace learn {

namespace {

struct Section {
    std::vector<std::string> units;
    std::vector<int> points;
    bool choices;
};

} // namespace

bool isShortAnswerValue(double value) {
    return std::isfinite(value) && value == std::round(value) && value >= 1 && value <= 999;
}

std::vector<Exercise> mockExam(std::string_view elective, const RandomSource& random) {
    const std::string el(elective);
    const std::vector<Section> sections = {
        {{"algebra", "calculus"}, {2, 2, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4}, true},
        {{"algebra", "calculus"}, {3, 3, 3, 3, 4, 4, 4}, false},
        {{el}, {2, 3, 3, 3, 3, 4}, true},
        {{el}, {4, 4}, false},
    };
    std::vector<Exercise> out;
    std::set<std::string> used;
    int counter = 0;
    auto uniform = [&](const std::vector<const Template*>& list) {
        return list[std::min(list.size() - 1,
                             static_cast<std::size_t>(random() * static_cast<double>(list.size())))];
    };
    for (const Section& section : sections) {
        for (int points : section.points) {
            // The counter runs on across sections, so units alternate without a restart: the first
            // section's 15 slots end on algebra and the second opens with calculus.
            const std::string& unit = section.units[static_cast<std::size_t>(counter) % section.units.size()];
            ++counter;
            std::vector<const Template*> all = templatesOf("exam", unit);
            if (all.empty()) continue;
            std::vector<const Template*> candidates;
            for (const Template* t : all)
                if (!used.count(t->key)) candidates.push_back(t);
            // Once every template of the unit has been used, repeats are allowed.
            if (candidates.empty()) candidates = all;
            int best = 100;
            for (const Template* t : candidates) best = std::min(best, std::abs(t->points - points));
            std::vector<const Template*> preferred;
            for (const Template* t : candidates)
                if (std::abs(t->points - points) == best) preferred.push_back(t);
            // The first 60 tries stay with the closest points; the rest widen to all candidates,
            // or to used templates too when only one candidate is left.
            for (int attempt = 0; attempt < 120; ++attempt) {
                const Template* t =
                    attempt < 60 ? uniform(preferred) : uniform(candidates.size() == 1 ? all : candidates);
                auto seed = static_cast<std::int64_t>(std::floor(random() * 2147483648.0));
                Exercise e = makeExercise(t->key, seed);
                if (!section.choices && !isShortAnswerValue(*e.value)) continue;
                used.insert(t->key);
                e.points = points;
                e.number = static_cast<int>(out.size()) + 1;
                if (section.choices) {
                    double v = *e.value;
                    // Choices are spaced by about a twelfth of the value, at least 1: a value of
                    // 30 gives a step of 3.
                    double step = std::max(1.0, std::round(std::fabs(v) / 12));
                    int k = static_cast<int>(std::floor(random() * 5));
                    // k is the answer's position. The cap keeps the smallest choice at 1 or more:
                    // for value 3 and step 1, k is at most 2, giving 1 to 5.
                    if (v >= 1) k = std::min(k, static_cast<int>(std::floor((v - 1) / step)));
                    for (int j = 0; j < 5; ++j) e.choices.push_back(v + (j - k) * step);
                }
                out.push_back(std::move(e));
                break;
            }
        }
    }
    return out;
}

} // namespace learn
