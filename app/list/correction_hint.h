// The hint under a line that failed in a way people often fall into: a
// function name run into its argument (sinx), a capital or a slip in a
// function name (Sin, sqr), a line that stops early, a percent sign.
#pragma once

#include "engine/program/line_result.h"

#include <optional>
#include <string>

namespace app {

struct CorrectionHint {
    enum class Kind { DidYouMean, EndsEarly, Percent };
    Kind kind = Kind::DidYouMean;
    std::string fixed; // DidYouMean: the whole line as corrected
    friend bool operator==(const CorrectionHint&, const CorrectionHint&) = default;
};

// The hint for the line `text` with its result, or nothing. Blank lines get none.
std::optional<CorrectionHint> correctionHint(const std::string& text, const engine::LineResult& result);

} // namespace app
