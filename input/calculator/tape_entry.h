// One calculation kept on the calculator's tape, how a line's result becomes
// one, and the tape as it is stored: cleaned field by field on reading, cut to
// the newest entries, written as a JSON list.
#pragma once

#include "engine/program/line_result.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace input {

inline constexpr const char* kTapeKey = "calculator.tape.v1";
inline constexpr std::size_t kTapeLimit = 200;      // entries kept, on reading and on writing
inline constexpr std::size_t kTapeTextLimit = 4000; // characters of a source or a text, as a line's

struct TapeEntry {
    std::string id;
    std::string source;
    std::string text;
    std::optional<std::string> exact;
    bool math = false;              // the text is a formula to typeset
    bool note = false;              // the text describes rather than answers
    bool constant = false;          // an indefinite integral: shown with + C
    std::optional<std::string> def; // the name the calculation defined

    friend bool operator==(const TapeEntry&, const TapeEntry&) = default;
};

// The fields an entry takes from a result, or nothing when the result can't
// be committed (empty, error, pending, curves, equations).
std::optional<TapeEntry> entryOfResult(const engine::LineResult& result);

// The name a text defines ("let a = 5", "f(x) = x^2"), or "" (also for ans, x and y).
std::string definedName(std::string_view text);

// True when `text` holds the word ans (not "answer", not "tans").
bool mentionsAns(std::string_view text);

// Text that is a plain number: digits, signs, points, slashes, e, + and spaces.
bool isPlainNumber(std::string_view text);

// Entries with a text `source` and `text` kept (other fields checked, texts
// cut to kTapeTextLimit), the newest kTapeLimit of them. Ids that aren't
// 1-8 of 0-9a-z or repeat are left empty for the owner to reissue.
// Read as a stream, so a stored tape of any length or nesting costs one pass
// and keeps only the newest entries; nothing when the text is not JSON
// (or is longer than 64 MiB) or not a list.
std::optional<std::vector<TapeEntry>> readTape(std::string_view stored);
std::string writeTape(const std::vector<TapeEntry>& tape);

} // namespace input
