// The bounded JSON reader. nlohmann's parser keeps its own stack, so it
// survives any nesting; only the values it builds must stay shallow (copying
// them recurses). Its parse callback could drop deep values, but it rescans
// the parent container at each value's end, which is quadratic in long arrays.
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

// Counts open arrays and objects; answering false ends the parse at once.
struct DepthCheck {
    using json = nlohmann::json;
    int maxDepth;
    int depth = 0;
    bool tooDeep = false;

    bool open() {
        tooDeep = ++depth > maxDepth;
        return !tooDeep;
    }
    bool close() {
        --depth;
        return true;
    }
    bool null() { return true; }
    bool boolean(bool) { return true; }
    bool number_integer(json::number_integer_t) { return true; }
    bool number_unsigned(json::number_unsigned_t) { return true; }
    bool number_float(json::number_float_t, const json::string_t&) { return true; }
    bool string(json::string_t&) { return true; }
    bool binary(json::binary_t&) { return true; }
    bool start_object(std::size_t) { return open(); }
    bool key(json::string_t&) { return true; }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t, const std::string&, const json::exception&) { return false; }
};

} // namespace

JsonReading readBoundedJson(std::string_view text, const JsonLimits& limits) {
    JsonReading reading;
    if (text.size() > limits.maxBytes) {
        reading.problem = JsonProblem::TooLarge;
        return reading;
    }
    const std::optional<std::string> repaired = repairedUtf8(text);
    const std::string_view input = repaired ? std::string_view(*repaired) : text;

    // A first pass only measures the nesting and stops at the limit; the
    // second builds the value, which is then known to be shallow.
    DepthCheck check{limits.maxDepth};
    const bool shallow = nlohmann::json::sax_parse(input.begin(), input.end(), &check);
    if (check.tooDeep) {
        reading.problem = JsonProblem::TooDeep;
    } else if (!shallow) {
        reading.problem = JsonProblem::NotJson;
    } else {
        reading.value = nlohmann::json::parse(input.begin(), input.end(), nullptr, false);
        reading.repairedText = repaired.has_value();
    }
    return reading;
}

} // namespace app
