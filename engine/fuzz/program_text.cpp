/*
 * Cuts raw bytes into numbered program lines, copying the text so the result does not depend on
 * the input buffer.
 */
#include "engine/fuzz/program_text.h"

#include <string_view>

namespace fuzz {

std::vector<std::pair<std::string, std::string>> programLines(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::pair<std::string, std::string>> out;
    while (!text.empty() && out.size() < kMaxLines) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Only the kept text is shortened; the rest of an overlong line is skipped, not turned
        // into another line.
        if (line.size() > kMaxLineBytes) line = line.substr(0, kMaxLineBytes);
        out.emplace_back("L" + std::to_string(out.size() + 1), std::string(line));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return out;
}

} // namespace fuzz
