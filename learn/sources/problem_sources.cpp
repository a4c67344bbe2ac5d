/*
 * Turns generated exercises into worksheet problems with an id, a text, an answer, points and
 * writing space. Batches and the mock exam sheet both go through problemFromExercise, and the
 * sheet then adds the choices and rewrites the answer. Ids come from the same random source as the
 * exercises, so each conversion also moves that source on.
 */
#include "learn/sources/problem_sources.h"

#include "engine/typeset/text_to_tex.h"
#include "learn/generators/latex_text.h"
#include "learn/generators/mock_exam.h"
#include "learn/generators/template_catalogue.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace learn {

namespace {

const char* const kCircled[] = {"①", "②", "③", "④", "⑤"};

// Any topic other than derivative and integral gets the equation sentence.
std::string taskSentence(const std::string& topic, const std::string& lang) {
    bool ko = lang == "ko";
    if (topic == "derivative") return ko ? "도함수를 구하시오." : "Find the derivative.";
    if (topic == "integral") return ko ? "부정적분을 구하시오." : "Find the integral.";
    return ko ? "x에 대한 방정식을 푸시오." : "Solve for x.";
}

std::string joinLines(const std::string& first, const std::vector<std::string>& lines) {
    std::string out = first;
    for (const std::string& l : lines) out += "\n" + l;
    return out;
}

} // namespace

std::string problemId(const RandomSource& random) {
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string id;
    // The min keeps the index inside the 36 digits even if the source returns 1.
    for (int k = 0; k < 8; ++k) id += digits[std::min(35, static_cast<int>(random() * 36))];
    return id;
}

WorksheetProblem problemFromExercise(const Exercise& e, const std::string& lang, const RandomSource& random) {
    WorksheetProblem p;
    p.id = problemId(random);
    if (e.isExam()) {
        p.text = e.prompt->in(lang);
        // The value stands on the first line of the answer, with the solution steps below it.
        p.answer =
            joinLines(numberText(*e.value), e.solution ? e.solution->in(lang) : std::vector<std::string>{});
        p.points = e.points.value_or(0);
        // Space grows with the points: 4 points give 7. Without points it is 6, as for a 3-point
        // problem.
        p.space = e.points.value_or(3) + 3;
        return p;
    }
    p.text = taskSentence(e.topic, lang) + " $$" + engine::textToTex(e.question, true) + "$$";
    p.answer = "$" + e.answer + "$";
    p.space = e.topic == "equation" ? 5 : 4;
    p.points = 0;
    return p;
}

std::vector<WorksheetProblem> generateProblems(std::string_view level, std::string_view topic, int n,
                                               const std::string& lang, const RandomSource& random) {
    // A request for 0 or fewer still yields one problem's worth of draws.
    n = std::clamp(n, 1, 20);
    std::vector<WorksheetProblem> out;
    std::set<std::string> seen;
    // The cap ends the loop when a topic has too few different questions: n = 5 allows 100 draws,
    // and the batch may come back short.
    for (int draw = 0; draw < 20 * n && static_cast<int>(out.size()) < n; ++draw) {
        Exercise e = drawExercise(topic, random, level);
        // A repeat is dropped before conversion, so it uses up a draw but no id.
        if (!seen.insert(e.question).second) continue;
        out.push_back(problemFromExercise(e, lang, random));
    }
    return out;
}

std::string electiveName(std::string_view elective, const std::string& lang) {
    bool ko = lang == "ko";
    if (elective == "stats") return ko ? "확률과 통계" : "Probability and Statistics";
    return ko ? "미적분" : "Calculus";
}

MockSheet mockExamSheet(std::string_view elective, const std::string& lang, const RandomSource& random) {
    MockSheet sheet;
    sheet.fields.title = "Mathematics mock exam";
    sheet.fields.subtitle = "Common: 수학Ⅰ, 수학Ⅱ · Elective: " + electiveName(elective, lang);
    sheet.fields.columns = 2;
    sheet.fields.answerKey = true;
    // The exam is complete before the first id is drawn, so ids have no effect on which exercises
    // it contains.
    for (const Exercise& e : mockExam(elective, random)) {
        WorksheetProblem p = problemFromExercise(e, lang, random);
        std::string first = numberText(*e.value);
        if (!e.choices.empty()) {
            std::string line;
            // kCircled has five marks, matching the five choices mockExam gives; more choices
            // would read past its end.
            for (std::size_t j = 0; j < e.choices.size(); ++j) {
                line += (j ? "  " : "") + std::string(kCircled[j]) + " $$" + numberText(e.choices[j]) + "$$";
                // Choices lie at least 1 apart, so the tolerance matches just the right one. With
                // value 7 in third place, the answer begins "③ 7".
                if (std::fabs(e.choices[j] - *e.value) < 1e-12)
                    first = std::string(kCircled[j]) + " " + numberText(*e.value);
            }
            p.text += "\n" + line;
        }
        // Replaces the answer from problemFromExercise, so that a multiple-choice problem shows
        // its circled mark before the value.
        p.answer = joinLines(first, e.solution ? e.solution->in(lang) : std::vector<std::string>{});
        sheet.problems.push_back(std::move(p));
    }
    return sheet;
}

} // namespace learn
