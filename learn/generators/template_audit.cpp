/*
 * Runs each distinct template over seeds 0 to seeds - 1 and gathers whatever looks wrong as
 * findings, without stopping at the first. Every exercise has its numbers checked first and then
 * its texts, whose TeX runs are parsed and searched for error nodes. A second pass builds whole
 * mock exams for both electives and checks their short answers.
 */
#include "learn/generators/template_audit.h"

#include "engine/typeset/text_to_tex.h"
#include "learn/generators/mock_exam.h"
#include "learn/generators/template_catalogue.h"
#include "typeset/layout/tex_parser.h"

#include <cmath>
#include <variant>

namespace learn {

namespace {

// Declared ahead because lists and nuclei call each other: a list holds nodes, and a node's
// nucleus can hold further lists.
void collectErrors(const typeset::MathList& list, std::vector<std::string>& out);

// Descends into every sublist of the node kinds named here; other kinds add nothing. A new node
// kind that contains lists needs a branch, or errors inside it go unreported.
void collectNucleus(const typeset::Nucleus& n, std::vector<std::string>& out) {
    using namespace typeset;
    if (const auto* l = std::get_if<MathList>(&n)) collectErrors(*l, out);
    else if (const auto* f = std::get_if<std::shared_ptr<const FractionNode>>(&n)) {
        collectErrors((*f)->numerator, out);
        collectErrors((*f)->denominator, out);
    } else if (const auto* r = std::get_if<std::shared_ptr<const RadicalNode>>(&n)) {
        collectErrors((*r)->body, out);
        collectErrors((*r)->index, out);
    } else if (const auto* a = std::get_if<std::shared_ptr<const AccentNode>>(&n))
        collectErrors((*a)->base, out);
    else if (const auto* d = std::get_if<std::shared_ptr<const DelimitedNode>>(&n))
        collectErrors((*d)->body, out);
    else if (const auto* arr = std::get_if<std::shared_ptr<const ArrayNode>>(&n)) {
        for (const auto& row : (*arr)->rows)
            for (const MathList& cell : row) collectErrors(cell, out);
    } else if (const auto* t = std::get_if<std::shared_ptr<const TextNode>>(&n)) {
        // Ordinary text nodes pass; only those flagged as errors carry a name to report.
        if ((*t)->error) {
            std::string name;
            // Names are reported in ASCII, with a question mark in place of each other character.
            for (char32_t c : (*t)->text) name += c < 0x80 ? static_cast<char>(c) : '?';
            out.push_back(name);
        }
    }
}

void collectErrors(const typeset::MathList& list, std::vector<std::string>& out) {
    for (const typeset::MathNode& node : list) {
        collectNucleus(node.nucleus, out);
        if (node.sup) collectErrors(*node.sup, out);
        if (node.sub) collectErrors(*node.sub, out);
    }
}

// Looks for the lead bytes 0xEA to 0xED, which open the UTF-8 sequences from U+A000 to U+D7FF and
// so take in all Hangul syllables. For example, 가 is EA B0 80. Continuation bytes stay below 0xC0
// and can't match.
bool hasHangul(const std::string& s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0xEA && c <= 0xED) return true;
    }
    return false;
}

// An exam exercise must have its prompt set, since it is read directly; a solution may be absent
// and is then reported for both languages.
void checkTexts(const Exercise& e, const Template& t, long long seed, std::vector<AuditFinding>& out) {
    auto add = [&](std::string what) { out.push_back({t.key, seed, std::move(what)}); };
    std::vector<std::string> texts;
    if (e.isExam()) {
        if (e.prompt->en.empty()) add("the English prompt is missing");
        if (e.prompt->ko.empty() || !hasHangul(e.prompt->ko)) add("the Korean prompt is missing");
        texts = {e.prompt->en, e.prompt->ko};
        if (!e.solution || e.solution->en.empty()) add("the English solution is missing");
        // Both solutions are lists of lines, and they must pair up one to one. The absent case is
        // tested first, so the sizes are read only when a solution exists.
        if (!e.solution || e.solution->ko.empty() || e.solution->ko.size() != e.solution->en.size())
            add("the Korean solution is missing or has a different number of lines");
        if (e.solution) {
            for (const std::string& l : e.solution->ko)
                if (!hasHangul(l)) add("a Korean solution line has no Korean text");
            texts.insert(texts.end(), e.solution->en.begin(), e.solution->en.end());
            texts.insert(texts.end(), e.solution->ko.begin(), e.solution->ko.end());
        }
    } else {
        // A drill's question is plain expression text, so it is converted and wrapped in
        // delimiters to go through the same check as exam texts.
        texts = {"$$" + engine::textToTex(e.question, true) + "$$"};
    }
    for (const std::string& text : texts)
        for (const std::string& name : undrawableTex(text)) add("the renderer can't draw \\" + name);
}

} // namespace

std::vector<std::string> undrawableTex(const std::string& rich) {
    std::vector<std::string> out;
    std::size_t at = 0;
    // Takes the delimiters in pairs: in "a $$x$$" the run opens at 2 and closes at 5, so one
    // character from 4 is parsed and the search resumes at 7. An opening without a close ends the
    // search.
    while ((at = rich.find("$$", at)) != std::string::npos) {
        std::size_t end = rich.find("$$", at + 2);
        if (end == std::string::npos) break;
        collectErrors(typeset::texToMathList(std::string_view(rich).substr(at + 2, end - at - 2)), out);
        at = end + 2;
    }
    return out;
}

AuditReport auditTemplates(int seeds) {
    AuditReport report;
    report.seeds = seeds;
    std::vector<const Template*> templates = distinctTemplates();
    report.templates = static_cast<int>(templates.size());
    for (const Template* t : templates)
        for (int seed = 0; seed < seeds; ++seed) {
            Exercise e;
            try {
                e = makeExercise(t->key, seed);
            } catch (const std::exception& err) {
                // A throwing template becomes a finding, and the audit goes on with the next seed.
                report.findings.push_back({t->key, seed, std::string("the template failed: ") + err.what()});
                continue;
            }
            if (e.value) {
                if (!std::isfinite(*e.value))
                    report.findings.push_back({t->key, seed, "the value is not finite"});
                else if (*e.value < t->low || *e.value > t->high)
                    report.findings.push_back(
                        {t->key, seed, "the value " + e.answer + " is outside the stated range"});
            } else {
                for (double s : e.solutions)
                    if (!std::isfinite(s))
                        report.findings.push_back({t->key, seed, "a solution is not finite"});
                if (e.answer.empty()) report.findings.push_back({t->key, seed, "the answer is empty"});
            }
            checkTexts(e, *t, seed, report.findings);
        }
    for (const char* elective : {"calc2", "stats"})
        for (int seed = 0; seed < seeds; ++seed) {
            // One generator supplies the whole exam, so the seed in a finding is enough to build
            // that exam again.
            SeededRandom r(static_cast<std::uint32_t>(seed));
            std::vector<Exercise> exam = mockExam(elective, [&] { return r.fraction(); });
            // An exercise without choices comes from a short-answer section.
            for (const Exercise& e : exam)
                if (e.choices.empty() && !isShortAnswerValue(*e.value))
                    report.findings.push_back({std::string("mock-") + elective, seed,
                                               "short answer " + e.answer + " of problem " +
                                                   std::to_string(*e.number) +
                                                   " is not a whole number from 1 to 999"});
        }
    return report;
}

} // namespace learn
