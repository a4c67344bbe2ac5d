// Exam figures print proper minus signs, radicals and π in their labels.
#include "graph/plots/point_labels.h"

#include <cctype>

namespace graph {

namespace {

const std::string kMinus = "\u2212";

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

bool isLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

// sqrt(123) → √123; only whole numbers, anything else keeps its call form.
void shortenRoots(std::string& text) {
    static const std::string kCall = "sqrt(";
    for (std::size_t at = text.find(kCall); at != std::string::npos; at = text.find(kCall, at + 1)) {
        std::size_t digits = at + kCall.size();
        std::size_t end = digits;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
        if (end == digits || end >= text.size() || text[end] != ')') continue;
        if (at > 0 && isLetter(text[at - 1])) continue; // part of a longer name
        text = text.substr(0, at) + "\u221A" + text.substr(digits, end - digits) + text.substr(end + 1);
    }
}

// The word pi, not the letters inside a longer name such as "spin".
void spellPi(std::string& text) {
    for (std::size_t at = text.find("pi"); at != std::string::npos; at = text.find("pi", at + 1)) {
        bool before = at > 0 && isLetter(text[at - 1]);
        bool after = at + 2 < text.size() && isLetter(text[at + 2]);
        if (before || after) continue;
        text.replace(at, 2, "\u03C0");
    }
}

} // namespace

void cleanExamText(Scene& scene) {
    if (scene.style != FigureStyle::Exam) return;
    for (Label& label : scene.labels) {
        replaceAll(label.text, "-", kMinus);
        if (label.kind == LabelKind::Curve) {
            shortenRoots(label.text);
            spellPi(label.text);
        }
    }
}

} // namespace graph
