// Reading stored JSON (state records, project files, picture lists) within
// bounds: however deep, large or damaged the text, reading ends quickly,
// never exhausts the stack, and says why a text could not be read.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string_view>

namespace app {

struct JsonLimits {
    std::size_t maxBytes = std::size_t{64} << 20; // far above anything the application writes
    int maxDepth = 64;                            // nested arrays and objects
};

enum class JsonProblem {
    None,
    TooLarge, // longer than maxBytes: not looked at
    TooDeep,  // nested deeper than maxDepth
    NotJson,  // not one JSON value (also bytes that are no text at all)
};

struct JsonReading {
    nlohmann::json value; // null unless problem is None
    JsonProblem problem = JsonProblem::None;
    bool repairedText = false; // bytes that were not UTF-8 inside strings became U+FFFD
    bool ok() const { return problem == JsonProblem::None; }
};

// Bytes that are not UTF-8 cost only the string they sit in: each such byte
// reads as U+FFFD and repairedText says so; everything else must be JSON.
JsonReading readBoundedJson(std::string_view text, const JsonLimits& limits = {});

} // namespace app
