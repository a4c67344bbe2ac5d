// Fuzz input as the lines of a program: split at newlines, at most a few
// dozen lines of bounded length, so each run stays short.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace fuzz {

inline constexpr std::size_t kMaxLines = 48;
inline constexpr std::size_t kMaxLineBytes = 400;

// (id, source) pairs L1, L2, ...
std::vector<std::pair<std::string, std::string>> programLines(const std::uint8_t* data, std::size_t size);

} // namespace fuzz
