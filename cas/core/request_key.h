// A symbolic request as the cache knows it: the operation, the translated
// argument texts and the complex flag. The angle unit is already inside the
// texts, so equal keys always ask the same question.
#pragma once

#include "engine/eval/engine_settings.h"
#include "engine/syntax/node.h"

#include <compare>
#include <string>
#include <string_view>
#include <vector>

namespace cas {

struct RequestKey {
    std::string op;
    std::vector<std::string> sources;
    bool complex = false;

    friend auto operator<=>(const RequestKey&, const RequestKey&) = default;
    friend bool operator==(const RequestKey&, const RequestKey&) = default;
};

// Translates every argument in order; throws engine::MathError from the
// first one that cannot be sent.
RequestKey makeRequestKey(std::string_view op, const engine::NodeList& args,
                          const engine::EngineSettings& settings);

} // namespace cas
