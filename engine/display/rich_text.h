// Text with superscripts, as result areas show numbers in exponent form:
// 1.5e+20 reads as 1.5 × 10 with 20 raised.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct RichRun {
    std::string text;
    bool superscript = false;

    friend bool operator==(const RichRun&, const RichRun&) = default;
};

struct RichText {
    std::vector<RichRun> runs; // neighbouring runs differ in `superscript`

    bool empty() const { return runs.empty(); }
    void append(std::string_view text, bool superscript = false);
    void append(const RichText& other);

    // One line for plain-text outlets: a superscript written as ^20.
    std::string plain() const;
    // Markup for rich-text labels: <sup>20</sup>, with &, < and > escaped.
    std::string html() const;

    friend bool operator==(const RichText&, const RichText&) = default;
};

RichText plainRich(std::string_view text);

// Every number in exponent form (digits, an optional decimal part, "e" and a
// signed exponent) becomes its mantissa, " × 10" and the exponent, without a
// "+", as a superscript: "1e+20" -> 1 × 10 ^20, "-1.5e-7" -> -1.5 × 10 ^-7.
RichText exponentDisplay(std::string_view text);

} // namespace engine
