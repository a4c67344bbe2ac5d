// The exercise record shared by the drills, the exam-style problems, the
// practice view and the worksheet sources.
#pragma once

#include "engine/syntax/node.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace learn {

struct Bilingual {
    std::string en, ko;
    const std::string& in(const std::string& lang) const { return lang == "ko" ? ko : en; }
};

struct BilingualLines {
    std::vector<std::string> en, ko;
    const std::vector<std::string>& in(const std::string& lang) const { return lang == "ko" ? ko : en; }
};

struct Exercise {
    std::string topic; // derivative, equation, integral; or algebra, calculus, calc2, stats
    std::string templateKey;
    std::int64_t seed = 0;
    engine::NodeList target; // drills only
    std::string question;    // calculator text, or the English prompt
    std::string answer;
    std::vector<double> solutions;   // equation drills: distinct real roots, increasing
    std::optional<double> value;     // exam-style
    std::optional<int> points;       // exam-style
    std::optional<Bilingual> prompt; // exam-style, rich text
    std::optional<BilingualLines> solution;
    std::vector<double> choices; // mock exams, multiple-choice slots
    std::optional<int> number;   // mock exams

    bool isExam() const { return value.has_value() && prompt.has_value(); }
};

} // namespace learn
