// Reads plain-text case files: one case a line, '#' comments, '@' directives.
// Each case keeps its line number so failures point at file:line.
#pragma once

#include <fstream>
#include <string>
#include <vector>

namespace engine::testing {

struct CaseLine {
    int line = 0;
    std::string text;
};

inline std::string casePath(const std::string& name) {
    return std::string(MATHLOOM_SOURCE_DIR) + "/engine/tests/cases/" + name;
}

// Non-empty, non-comment lines of a case file, trailing spaces removed.
inline std::vector<CaseLine> readCaseLines(const std::string& path) {
    std::vector<CaseLine> out;
    std::ifstream in(path);
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        ++number;
        while (!text.empty() && (text.back() == ' ' || text.back() == '\r')) text.pop_back();
        if (text.empty() || text[0] == '#') continue;
        out.push_back({number, text});
    }
    return out;
}

} // namespace engine::testing
