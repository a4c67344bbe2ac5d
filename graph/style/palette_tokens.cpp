/*
 * Keeps one constant OKLCH table with a light and a dark value plus an opacity per entry, and
 * answers lookups from it. The first colour request converts the whole table for both modes, and
 * later requests read that stored result. Names and raw definitions skip the conversion. Lookups
 * use the enum value as the array index, so the table and the enum have to keep the same order.
 */
#include "graph/style/palette_tokens.h"

#include <cassert>

namespace graph {

namespace {

// Lightness in percent as the table is written; turned into 0 … 1 below.
constexpr TokenDefinition token(Token t, std::string_view name, double l1, double c1, double h1, double a1,
                                double l2, double c2, double h2, double a2) {
    // Only lightness is rescaled, so 97.6 is stored as 0.976; chroma, hue and opacity pass through
    // as written.
    return TokenDefinition{t, name, {l1 / 100, c1, h1}, a1, {l2 / 100, c2, h2}, a2};
}

// A token added to the enum needs its row at the same position here. A row left out leaves a
// zeroed entry at the end, whose token reads as Bg and trips the assert in converted().
constexpr std::array<TokenDefinition, kTokenCount> kTable{{
    token(Token::Bg, "--color-bg", 97.6, .003, 260, 1, 16, .006, 265, 1),
    token(Token::Paper, "--color-paper", 100, 0, 0, 1, 19.5, .007, 265, 1),
    token(Token::Paper2, "--color-paper-2", 97.6, .003, 260, 1, 22.5, .008, 265, 1),
    token(Token::Paper3, "--color-paper-3", 94.8, .005, 260, 1, 26.5, .009, 265, 1),
    token(Token::Ink, "--color-ink", 23, .012, 265, 1, 94, .004, 265, 1),
    token(Token::Ink2, "--color-ink-2", 36, .012, 265, 1, 84, .006, 265, 1),
    token(Token::Muted, "--color-muted", 50, .012, 265, 1, 70, .01, 265, 1),
    token(Token::Rule, "--color-rule", 90.5, .005, 265, 1, 30, .008, 265, 1),
    token(Token::Rule2, "--color-rule-2", 94, .004, 265, 1, 25.5, .008, 265, 1),
    token(Token::FieldEdge, "--color-field-edge", 60, .01, 265, 1, 56, .01, 265, 1),
    token(Token::Grid, "--color-grid", 23, .012, 265, .06, 94, .004, 265, .06),
    token(Token::Grid2, "--color-grid-2", 23, .012, 265, .14, 94, .004, 265, .15),
    token(Token::Accent, "--color-accent", 52, .17, 258, 1, 72, .13, 255, 1),
    token(Token::Accent2, "--color-accent-2", 46, .17, 258, 1, 78, .11, 255, 1),
    token(Token::AccentSoft, "--color-accent-soft", 52, .17, 258, .1, 72, .13, 255, .14),
    token(Token::AccentInk, "--color-accent-ink", 99, .003, 260, 1, 18, .02, 260, 1),
    token(Token::Focus, "--color-focus", 55, .17, 258, 1, 75, .13, 255, 1),
    token(Token::Error, "--color-error", 52, .19, 27, 1, 74, .14, 27, 1),
    token(Token::ErrorSoft, "--color-error-soft", 52, .19, 27, .08, 74, .14, 27, .1),
    token(Token::Success, "--color-success", 48, .13, 150, 1, 76, .14, 150, 1),
    token(Token::Curve1, "--color-curve-1", 55, .19, 27, 1, 70, .17, 27, 1),
    token(Token::Curve2, "--color-curve-2", 52, .15, 255, 1, 72, .13, 250, 1),
    token(Token::Curve3, "--color-curve-3", 55, .14, 150, 1, 74, .14, 150, 1),
    token(Token::Curve4, "--color-curve-4", 50, .17, 305, 1, 72, .14, 305, 1),
    token(Token::Curve5, "--color-curve-5", 64, .16, 55, 1, 80, .14, 70, 1),
    token(Token::Curve6, "--color-curve-6", 55, .11, 195, 1, 78, .11, 195, 1),
    token(Token::Curve7, "--color-curve-7", 55, .2, 345, 1, 74, .17, 345, 1),
    token(Token::Curve8, "--color-curve-8", 32, .02, 265, 1, 90, .01, 265, 1),
}};

struct Converted {
    std::array<Colour, kTokenCount> light, dark;
};

const Converted& converted() {
    // A function-local static is initialised once, on the first call, even when several threads
    // arrive together; the returned reference stays valid until the program exits.
    static const Converted table = [] {
        Converted c;
        for (int i = 0; i < kTokenCount; ++i) {
            // Catches a row out of enum order, in builds that keep asserts.
            assert(static_cast<int>(kTable[static_cast<std::size_t>(i)].token) == i);
            const auto& s = kTable[static_cast<std::size_t>(i)];
            c.light[static_cast<std::size_t>(i)] = fromOklch(s.light, s.lightAlpha);
            c.dark[static_cast<std::size_t>(i)] = fromOklch(s.dark, s.darkAlpha);
        }
        return c;
    }();
    return table;
}

} // namespace

const std::array<TokenDefinition, kTokenCount>& tokenTable() { return kTable; }

std::string_view tokenName(Token token) { return kTable[static_cast<std::size_t>(token)].name; }

Colour tokenColour(Token token, bool dark) {
    const auto& c = converted();
    return (dark ? c.dark : c.light)[static_cast<std::size_t>(token)];
}

Colour paletteCurveColour(int slot, bool dark) {
    // In C++ the remainder of a negative number is negative or zero, hence the added 8 and second
    // remainder: slot 9 gives index 0 (Curve1) and slot 0 gives 7 (Curve8). The next line adds
    // this index to Curve1, so the eight curve tokens must stay consecutive.
    const int index = ((slot - 1) % 8 + 8) % 8;
    return tokenColour(static_cast<Token>(static_cast<int>(Token::Curve1) + index), dark);
}

} // namespace graph
