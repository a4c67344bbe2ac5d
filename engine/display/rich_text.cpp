// Superscripted exponents for result areas, and the outlets of rich text.
#include "engine/display/rich_text.h"

namespace engine {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isIdentChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || isDigit(c);
}

size_t skipDigits(std::string_view text, size_t i) {
    while (i < text.size() && isDigit(text[i])) ++i;
    return i;
}

} // namespace

// Text joins the last run when both have the same superscript flag, which keeps neighbouring runs
// different, and empty text is dropped so that no empty run appears. Two texts that look alike
// therefore compare equal however they were pieced together.
void RichText::append(std::string_view text, bool superscript) {
    if (text.empty()) return;
    if (!runs.empty() && runs.back().superscript == superscript) runs.back().text += text;
    else runs.push_back({std::string(text), superscript});
}

// Going run by run through the other overload merges the seam too: a plain last run and a plain
// first run become one.
void RichText::append(const RichText& other) {
    for (const RichRun& run : other.runs) append(run.text, run.superscript);
}

std::string RichText::plain() const {
    std::string out;
    for (const RichRun& run : runs) out += run.superscript ? "^" + run.text : run.text;
    return out;
}

std::string RichText::html() const {
    std::string out;
    for (const RichRun& run : runs) {
        if (run.superscript) out += "<sup>";
        for (char c : run.text) {
            switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += c;
            }
        }
        if (run.superscript) out += "</sup>";
    }
    return out;
}

RichText plainRich(std::string_view text) {
    RichText out;
    out.append(text);
    return out;
}

RichText exponentDisplay(std::string_view text) {
    RichText out;
    size_t copied = 0; // text before this has been appended
    size_t i = 0;
    while (i < text.size()) {
        // A digit after a name character or a dot does not open a number, so the 3 of "1.2.3" is
        // passed over.
        bool startsNumber = isDigit(text[i]) && (i == 0 || (!isIdentChar(text[i - 1]) && text[i - 1] != '.'));
        if (!startsNumber) {
            // Skip whole names, so that the digits of x2e+5 are not a number.
            if (isIdentChar(text[i])) {
                while (i < text.size() && isIdentChar(text[i])) ++i;
            } else {
                ++i;
            }
            continue;
        }
        size_t end = skipDigits(text, i);
        if (end + 1 < text.size() && text[end] == '.' && isDigit(text[end + 1]))
            end = skipDigits(text, end + 1);
        // The bound on end + 2 covers all three reads. An unsigned exponent such as "1e5" fails
        // here and stays as written.
        bool signedExponent = end + 2 < text.size() && text[end] == 'e' &&
                              (text[end + 1] == '+' || text[end + 1] == '-') && isDigit(text[end + 2]);
        if (!signedExponent) {
            // Only i moves on; copied stays behind, so the skipped text goes out with the next
            // append.
            i = end;
            continue;
        }
        size_t expEnd = skipDigits(text, end + 2);
        // For "-1.5e-7" i is 1 but copied is 0, so this takes "-1.5" with its sign; "-7" is then
        // raised.
        out.append(text.substr(copied, end - copied));
        out.append(" \u00d7 10");
        out.append((text[end + 1] == '-' ? "-" : "") + std::string(text.substr(end + 2, expEnd - end - 2)),
                   true);
        copied = i = expEnd;
    }
    out.append(text.substr(copied));
    return out;
}

} // namespace engine
