// Correction hints for lines evaluated by a real program, so the names and
// messages are the ones the person sees.
#include "app/list/correction_hint.h"

#include "engine/program/line_program.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace app {
void PrintTo(const CorrectionHint& hint, std::ostream* out) {
    *out << "{kind " << static_cast<int>(hint.kind) << ", \"" << hint.fixed << "\"}";
}
} // namespace app

using namespace app;

namespace {

// The hint of the last of `lines`, each evaluated in one program.
std::optional<CorrectionHint> hintFor(const std::vector<std::string>& lines) {
    engine::LineProgram program;
    std::string id;
    engine::LineIds order;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        id = "L" + std::to_string(i + 1);
        program.set(id, lines[i]);
        order.push_back(id);
    }
    program.setOrder(order);
    return correctionHint(lines.back(), program.result(id));
}

std::optional<CorrectionHint> didYouMean(std::string fixed) {
    return CorrectionHint{CorrectionHint::Kind::DidYouMean, std::move(fixed)};
}

TEST(CorrectionHint, OffersTheFixedLineOrAHintForCommonSlips) {
    const std::optional<CorrectionHint> endsEarly = CorrectionHint{CorrectionHint::Kind::EndsEarly, {}};
    const std::optional<CorrectionHint> percent = CorrectionHint{CorrectionHint::Kind::Percent, {}};
    struct Case {
        std::string line;
        std::optional<CorrectionHint> hint;
    };
    const std::vector<Case> cases = {
        {"sinx", didYouMean("sin(x)")},
        {"log10", didYouMean("log(10)")},
        {"2sinx + 1", didYouMean("2sin(x) + 1")},
        {"sinhx", didYouMean("sinh(x)")}, // the longest function name wins over sin
        {"cosθ", didYouMean("cos(θ)")},   // a lower-case Greek letter is one letter
        {"Sin(x)", didYouMean("sin(x)")},
        {"sqr(4)", didYouMean("sqrt(4)")},
        {"flor(2.5)", didYouMean("floor(2.5)")},
        {"y = sinx", didYouMean("y = sin(x)")}, // an equation that cannot be graphed yet
        {"(1 + 2", std::nullopt},
        {"2 +", endsEarly},
        {"5 % 2", percent},
        {"abcdefgh", std::nullopt},   // nothing close enough
        {"qq", std::nullopt},         // too short to guess at
        {"k + 1", std::nullopt},      // a one-letter name only gets the Define button
        {"sinxy", didYouMean("sin")}, // two letters after sin are no call; sin is the nearest spelling
        {"1 + 1", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(hintFor({c.line}), c.hint);
    }
}

TEST(CorrectionHint, ReplacesOnlyTheFirstWholeNameAndTriesTheNamesInOrder) {
    // The first undefined name that has a fix decides; later ones wait.
    EXPECT_EQ(hintFor({"sinx * sinx"}), didYouMean("sin(x) * sinx"));
    // "asinx" holds "sinx" but is another name; only the whole name is replaced.
    EXPECT_EQ(hintFor({"asinx + sinx"}), didYouMean("asin(x) + sinx"));
    // Defined names are left alone; the undefined one is fixed.
    EXPECT_EQ(hintFor({"let a = 2", "a + sqr(a)"}), didYouMean("a + sqrt(a)"));
}

TEST(CorrectionHint, BlankLinesAndOtherResultsGetNone) {
    engine::LineResult error;
    error.status = engine::LineStatus::Error;
    error.message = "Expression ends too early";
    EXPECT_EQ(correctionHint("   ", error), std::nullopt);
    EXPECT_EQ(correctionHint("2 +", error)->kind, CorrectionHint::Kind::EndsEarly);

    // Only errors get the two plain hints, even when the message would fit.
    engine::LineResult value = error;
    value.status = engine::LineStatus::Value;
    EXPECT_EQ(correctionHint("2 +", value), std::nullopt);

    // A percent sign that is not quoted as the culprit is not the percent slip.
    error.message = "Something about 5% of it";
    EXPECT_EQ(correctionHint("5 % 2", error), std::nullopt);
}

} // namespace
