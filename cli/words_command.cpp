// mathloom-cli words: a phrase in English or Korean read as a math line, or a
// table of phrases checked against the lines they should give.
#include "cli/command.h"
#include "cli/value_json.h"

#include "input/words/words_to_math.h"

#include <fstream>
#include <iostream>
#include <string>

namespace cli {

namespace {

nlohmann::ordered_json resultJson(const input::WordsResult& r) {
    nlohmann::ordered_json j;
    j["text"] = r.text;
    j["ok"] = r.ok;
    const std::string command = input::wordsCommandText(r.command);
    j["command"] = command.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(command);
    return j;
}

// Each line: the phrase, a tab, the line it should give; blank lines and lines starting with # are skipped.
int runBatch(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << "mathloom-cli: can't read " << path << "\n";
        return 1;
    }
    std::string line;
    int number = 0, phrases = 0, disagreements = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.front() == '#') continue;
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos) {
            std::cerr << "mathloom-cli: " << path << ":" << number
                      << ": no tab between phrase and expected line\n";
            return 1;
        }
        const std::string phrase = line.substr(0, tab);
        const std::string expected = line.substr(tab + 1);
        ++phrases;
        const input::WordsResult r = input::wordsToMath(phrase);
        if (r.text == expected) continue;
        ++disagreements;
        nlohmann::ordered_json j{{"line", number}, {"phrase", phrase}, {"expected", expected}};
        const nlohmann::ordered_json got = resultJson(r);
        for (const auto& [key, value] : got.items()) j[key] = value;
        std::cout << dumpLine(j) << "\n";
    }
    const nlohmann::ordered_json summary{{"phrases", phrases}, {"disagreements", disagreements}};
    std::cout << dumpLine(summary) << "\n";
    return disagreements == 0 ? 0 : 1;
}

} // namespace

int runWords(const Args& args) {
    if (args.size() == 2 && args[0] == "--batch") return runBatch(args[1]);
    if (args.size() != 1 || args[0].starts_with("--"))
        return usageError("words takes one PHRASE argument, or --batch FILE.tsv");
    std::cout << dumpLine(resultJson(input::wordsToMath(args[0]))) << "\n";
    return 0;
}

} // namespace cli
