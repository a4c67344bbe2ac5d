// Reads the parser's case file (engine/tests/cases/parse_cases.txt), shared
// by the parser test and the round-trip test of treeToText.
#pragma once

#include <fstream>
#include <string>
#include <vector>

namespace engine::test {

struct ParseCase {
    int line = 0;
    std::string input;
    std::string expected; // an S-expression, or "error <pos> <message>"
};

inline std::string parseCaseFilePath() {
    return std::string(MATHLOOM_SOURCE_DIR) + "/engine/tests/cases/parse_cases.txt";
}

inline std::vector<ParseCase> readParseCases() {
    std::vector<ParseCase> cases;
    std::ifstream in(parseCaseFilePath());
    std::string text;
    int line = 0;
    while (std::getline(in, text)) {
        ++line;
        if (!text.empty() && text.back() == '\r') text.pop_back();
        if (text.empty() || text[0] == '#') continue;
        auto sep = text.find(" ==> ");
        if (sep == std::string::npos) {
            cases.push_back({line, text, "<missing \" ==> \">"});
            continue;
        }
        cases.push_back({line, text.substr(0, sep), text.substr(sep + 5)});
    }
    return cases;
}

} // namespace engine::test
