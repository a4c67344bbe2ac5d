// The bounded JSON reader. nlohmann's parser keeps its own stack, so it
// survives any nesting; only the values it builds must stay shallow, which
// the parse callback sees to by dropping everything below the depth limit.
#include "app/state/bounded_json.h"

#include <optional>
#include <string>

namespace app {
namespace {

// The length of the valid UTF-8 sequence at text[at], or 0 when it is not one
// (stray continuation bytes, overlong forms, surrogates, beyond U+10FFFF, cut short).
std::size_t validSequenceLength(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char lo = 0x80, hi = 0xBF; // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) lo = 0xA0;
        if (lead == 0xED) hi = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) lo = 0x90;
        if (lead == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    if (at + length > text.size()) return 0;
    if (byte(at + 1) < lo || byte(at + 1) > hi) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
    return length;
}

// The text with every byte that does not belong to valid UTF-8 replaced by
// U+FFFD, or nothing when it is valid already (the common case, no copy).
std::optional<std::string> repairedUtf8(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t length = validSequenceLength(text, at);
        if (length == 0) break;
        at += length;
    }
    if (at == text.size()) return std::nullopt;
    std::string out(text.substr(0, at));
    out.reserve(text.size() + 16);
    while (at < text.size()) {
        const std::size_t length = validSequenceLength(text, at);
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            ++at;
        } else {
            out.append(text.substr(at, length));
            at += length;
        }
    }
    return out;
}

} // namespace

JsonReading readBoundedJson(std::string_view text, const JsonLimits& limits) {
    JsonReading reading;
    if (text.size() > limits.maxBytes) {
        reading.problem = JsonProblem::TooLarge;
        return reading;
    }
    const std::optional<std::string> repaired = repairedUtf8(text);
    const std::string_view input = repaired ? std::string_view(*repaired) : text;

    bool tooDeep = false;
    // depth counts the containers around the one that starts.
    const nlohmann::json::parser_callback_t keepShallow = [&](int depth, nlohmann::json::parse_event_t event,
                                                              nlohmann::json&) {
        using Event = nlohmann::json::parse_event_t;
        if ((event == Event::object_start || event == Event::array_start) && depth >= limits.maxDepth) {
            tooDeep = true;
            return false;
        }
        return true;
    };
    nlohmann::json value = nlohmann::json::parse(input.begin(), input.end(), keepShallow, false);
    if (tooDeep) {
        reading.problem = JsonProblem::TooDeep;
    } else if (value.is_discarded()) {
        reading.problem = JsonProblem::NotJson;
    } else {
        reading.value = std::move(value);
        reading.repairedText = repaired.has_value();
    }
    return reading;
}

} // namespace app
