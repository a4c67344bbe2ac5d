/*
 * Builds the list of practice templates once and makes exercises from it. Lookups by key or by
 * level and topic return pointers into that list, which stay valid because it is static and
 * constant. makeExercise runs a template on a generator seeded for that call and fills in the
 * shared fields; drawExercise chooses the template and the seed, then hands over to it.
 */
#include "learn/generators/template_catalogue.h"

#include "learn/generators/drill_templates.h"
#include "learn/generators/exam_templates.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <stdexcept>

namespace learn {

// Sets the order of exam templates in the catalogue, and with it which template a given random
// fraction selects.
const std::vector<std::string>& examKeyOrder() {
    static const std::vector<std::string> keys = {
        "exam-exponent",
        "exam-log",
        "exam-arithmetic",
        "exam-geometric",
        "exam-sigma",
        "exam-trig",
        "exam-limit",
        "exam-derivative",
        "exam-tangent",
        "exam-extremum",
        "exam-integral",
        "exam-area",
        "exam-continuity",
        "exam-motion",
        "exam-log-pair",
        "exam-exp-graph",
        "exam-log-graph",
        "exam-exp-equation",
        "exam-log-inequality",
        "exam-trig-graph",
        "exam-trig-equation",
        "exam-cosine-law",
        "exam-sine-law",
        "exam-sigma-rules",
        "exam-recurrence",
        "exam-arith-sum",
        "exam-geo-sum",
        "exam-poly-limits",
        "exam-derivative-def",
        "exam-differentiable",
        "exam-increasing",
        "exam-real-roots",
        "exam-extremum-gap",
        "exam-integral-function",
        "exam-integral-constant",
        "exam-distance",
        "exam-area-curve-line",
        "exam-tangent-from-point",
        "exam-seq-limit",
        "exam-geo-series",
        "exam-exp-log-limit",
        "exam-parametric",
        "exam-log-integral",
        "exam-inverse-derivative",
        "exam-arrangements",
        "exam-binomial-term",
        "exam-repeated-combination",
        "exam-draw-probability",
        "exam-conditional",
        "exam-binomial-dist",
        "exam-dice",
    };
    return keys;
}

const std::vector<Template>& allTemplates() {
    static const std::vector<Template> list = [] {
        // The loop below walks a second drillTemplates() result, because inserting into out while
        // iterating over it would invalidate the iterators.
        std::vector<Template> out = drillTemplates();
        // derivative-quotient belongs to both drill levels.
        for (const Template& t : drillTemplates())
            if (t.key == "derivative-quotient") {
                Template advanced = t;
                advanced.level = "advanced";
                // derivative-log-quotient must be among the drills, since the copy goes right
                // after it.
                auto at = std::find_if(out.begin(), out.end(),
                                       [](const Template& x) { return x.key == "derivative-log-quotient"; });
                out.insert(at + 1, advanced);
            }
        std::map<std::string, Template> exam;
        for (auto* unit : {algebraTemplates, calculusTemplates, electiveTemplates})
            for (Template& t : unit()) exam.emplace(t.key, std::move(t));
        // Only keys in examKeyOrder reach the catalogue, so a new exam template has to be added
        // there as well. A listed key without a template makes at() throw std::out_of_range on
        // first use.
        for (const std::string& key : examKeyOrder()) out.push_back(exam.at(key));
        return out;
    }();
    return list;
}

// A drill listed under two levels counts once, through its first entry.
std::vector<const Template*> distinctTemplates() {
    std::vector<const Template*> out;
    for (const Template& t : allTemplates())
        if (std::none_of(out.begin(), out.end(), [&](const Template* x) { return x->key == t.key; }))
            out.push_back(&t);
    return out;
}

// Returns the first entry with the key. For a drill of two levels either entry would do, as the
// copies differ only in level.
const Template* findTemplate(std::string_view key) {
    for (const Template& t : allTemplates())
        if (t.key == key) return &t;
    return nullptr;
}

std::vector<const Template*> templatesOf(std::string_view level, std::string_view topic) {
    std::vector<const Template*> out;
    for (const Template& t : allTemplates())
        if (t.level == level && t.topic == topic) out.push_back(&t);
    return out;
}

std::vector<std::string> topicsOf(std::string_view level) {
    if (level == "exam") return {"algebra", "calculus", "calc2", "stats"};
    if (level == "basic" || level == "advanced") return {"derivative", "equation", "integral"};
    return {};
}

// The template sets the content first; topic, key and seed are written afterwards and replace
// whatever it put there.
Exercise makeExercise(std::string_view key, std::int64_t seed) {
    const Template* t = findTemplate(key);
    if (!t) throw std::invalid_argument("No practice template " + std::string(key));
    SeededRandom random = seededRandom(seed);
    Exercise e = t->make(random);
    e.topic = t->topic;
    e.templateKey = t->key;
    e.seed = seed;
    // Exam templates supply a prompt and a value, from which the plain question and answer are
    // derived here. Drills keep the question and answer their template wrote.
    if (e.isExam()) {
        e.points = t->points;
        e.question = e.prompt->en;
        // A whole value prints without a point, so 25.0 gives 25; others get up to 12 significant
        // digits, so 0.5 stays 0.5.
        e.answer = e.value && *e.value == std::round(*e.value)
                       ? std::to_string(static_cast<long long>(*e.value))
                       : [&] {
                             char buf[40];
                             std::snprintf(buf, sizeof buf, "%.12g", *e.value);
                             return std::string(buf);
                         }();
    }
    return e;
}

Exercise drawExercise(std::string_view topic, const RandomSource& random, std::string_view level) {
    std::vector<const Template*> list = templatesOf(level, topic);
    // A topic missing at the asked level falls back to basic, then to exam. A unit such as algebra
    // therefore works with the default level too.
    if (list.empty()) list = templatesOf("basic", topic);
    if (list.empty()) list = templatesOf("exam", topic);
    if (list.empty()) throw std::invalid_argument("No practice topic " + std::string(topic));
    // The fraction must be below 1, or the index would pass the end. This draw comes before the
    // seed's, and swapping them would change every result.
    const Template* t = list[static_cast<std::size_t>(random() * static_cast<double>(list.size()))];
    // Seeds run from 0 to 2^31 - 1; a fraction of 0.5 gives 1073741824.
    auto seed = static_cast<std::int64_t>(std::floor(random() * 2147483648.0));
    return makeExercise(t->key, seed);
}

} // namespace learn
