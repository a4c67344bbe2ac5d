// Label measuring by character count; exam guide fractions are drawn
// stacked, so they are measured two lines high.
#include "graph/plots/label_boxes.h"

#include <algorithm>
#include <optional>

namespace graph {

namespace {

// Estimates label rectangles from character counts and tests them against each other and the
// figure edge. labelBox chooses the size, using fractionParts to recognise guide texts that are
// stacked, and anchoredBox turns size and anchor into edges. Coordinates are pixels with y growing
// downwards, so `top` is the smaller value.
struct FractionParts {
    bool signed_ = false;
    std::size_t numerator = 0, denominator = 0; // lengths in characters
};

bool startsWith(const std::string& s, std::size_t at, const char* prefix) {
    return s.compare(at, std::char_traits<char>::length(prefix), prefix) == 0;
}

// "‹sign›numerator/denominator" with neither part holding "/", white space
// or round brackets, and the numerator no "∫" (an integral is not a fraction).
std::optional<FractionParts> fractionParts(const std::string& text) {
    FractionParts parts;
    std::size_t at = 0;
    if (startsWith(text, 0, "-")) {
        parts.signed_ = true;
        at = 1;
    } else if (startsWith(text, 0, "\u2212")) {
        parts.signed_ = true;
        // U+2212 takes three bytes in UTF-8, and `at` is a byte offset.
        at = 3;
    }
    std::size_t slash = text.find('/', at);
    // Exactly one slash is accepted: "1/2" passes, while "12" and "1/2/3" are measured as ordinary
    // text.
    if (slash == std::string::npos || text.find('/', slash + 1) != std::string::npos) return std::nullopt;
    std::string numerator = text.substr(at, slash - at);
    std::string denominator = text.substr(slash + 1);
    if (numerator.empty() || denominator.empty()) return std::nullopt;
    auto plain = [](const std::string& part) {
        return part.find_first_of(" \t\n\r\f\v()") == std::string::npos;
    };
    if (!plain(numerator) || !plain(denominator) || numerator.find("\u222B") != std::string::npos)
        return std::nullopt;
    parts.numerator = textLength(numerator);
    parts.denominator = textLength(denominator);
    return parts;
}

} // namespace

std::size_t textLength(const std::string& text) {
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so "−1/2" is 6 bytes but
    // counts as 4.
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

Box anchoredBox(double x, double y, double width, double height, Anchor anchor, Baseline baseline) {
    Box box;
    switch (anchor) {
    case Anchor::Start: box.left = x; break;
    case Anchor::Middle: box.left = x - width / 2; break;
    case Anchor::End: box.left = x - width; break;
    }
    switch (baseline) {
    case Baseline::Top: box.top = y; break;
    case Baseline::Middle: box.top = y - height / 2; break;
    case Baseline::Bottom: box.top = y - height; break;
    }
    // These edges are derived from left and top, so they must follow both switches. With Middle at
    // x = 100 and width 40 the box runs from 80 to 120.
    box.right = box.left + width;
    box.bottom = box.top + height;
    return box;
}

Box labelBox(const Label& label, double fontSize, bool exam) {
    if (exam && label.kind == LabelKind::Guide) {
        if (auto parts = fractionParts(label.text)) {
            // The wider part sets the width and the sign stands beside the bar. "−1/12" at size 15
            // counts 2 + 1 characters: 3 × 8.25 + 4 = 28.75 wide and 30 high.
            double chars = static_cast<double>(std::max(parts->numerator, parts->denominator)) +
                           (parts->signed_ ? 1 : 0);
            return anchoredBox(label.x, label.y, chars * fontSize * 0.55 + 4, 2 * fontSize, label.anchor,
                               label.baseline);
        }
    }
    double width = static_cast<double>(textLength(label.text)) * fontSize * 0.55;
    return anchoredBox(label.x, label.y, width, fontSize, label.anchor, label.baseline);
}

bool boxesOverlap(const Box& a, const Box& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool boxInside(const Box& box, double width, double height, double inset) {
    return box.left >= inset && box.top >= inset && box.right <= width - inset &&
           box.bottom <= height - inset;
}

} // namespace graph
