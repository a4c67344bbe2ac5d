// mathloom-cli geo draw: replays pointer events on a construction through
// the board's tools, as the window would, and prints the stored record.
#include "cli/command.h"

#include "geometry/board/board_tools.h"

#include <fstream>
#include <iostream>
#include <sstream>

namespace cli {

namespace {

// Reads an optional board and an event script, then feeds the script to one BoardTools object line
// by line. readText supplies both texts, runGeoDraw owns the document, and the tools edit that
// document in place, so undo and redo lines act on the same history. Events must run in file
// order, because a press, the moves after it and the release share the tools' state.
std::optional<std::string> readText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::stringstream buffer;
    buffer << file.rdbuf();
    return buffer.str();
}

} // namespace

int runGeoDraw(const Args& args) {
    if (args.size() != 2) return usageError("geo draw takes BOARD.json (or -) and EVENTS");
    geometry::BoardDocument doc;
    if (args[0] != "-") {
        auto text = readText(args[0]);
        if (!text) {
            std::cerr << "mathloom-cli: can't read " << args[0] << "\n";
            return 1;
        }
        doc.load(*text);
    }
    auto events = readText(args[1]);
    if (!events) {
        std::cerr << "mathloom-cli: can't read " << args[1] << "\n";
        return 1;
    }
    // Ids come from a counter so the same events give the same record. The counter is padded to
    // eight digits: 12 becomes 00000012. The min keeps the unsigned subtraction from wrapping once
    // an id is longer than eight.
    int next = 0;
    geometry::BoardTools tools(doc, [&] {
        std::string id = std::to_string(next++);
        return std::string(8 - std::min<std::size_t>(8, id.size()), '0') + id;
    });
    geometry::BoardMapping mapping{doc.record().view, 800, 600};
    tools.setMapping(mapping);
    std::istringstream lines(*events);
    int lineNo = 0;
    for (std::string line; std::getline(lines, line);) {
        ++lineNo;
        std::istringstream in(line);
        std::string kind;
        // Blank lines and # lines are skipped after lineNo has counted them, so messages match the
        // line numbers of the file.
        if (!(in >> kind) || kind[0] == '#') continue;
        geometry::PointerModifiers mods;
        std::vector<double> numbers;
        std::string word;
        for (std::string w; in >> w;) {
            if (w == "shift") mods.shift = true;
            else if (w == "alt") mods.alt = true;
            else {
                // A word is a number only if strtod consumes it whole; "3x" stops at the x and is
                // kept as the word instead.
                char* end = nullptr;
                double v = std::strtod(w.c_str(), &end);
                if (end && *end == 0) numbers.push_back(v);
                else word = w;
            }
        }
        // Indexes numbers unchecked, so call it only for kinds that passed the needsXY test below.
        auto at = [&] { return mapping.toScreen({numbers[0], numbers[1]}); };
        bool needsXY = kind == "down" || kind == "move" || kind == "up" || kind == "click";
        if (needsXY && numbers.size() != 2) {
            std::cerr << "mathloom-cli: line " << lineNo << ": " << kind << " needs X Y in board units\n";
            return 2;
        }
        if (kind == "tool") {
            auto tool = geometry::toolFromKey(word);
            if (!tool) {
                std::cerr << "mathloom-cli: line " << lineNo << ": no tool called " << word << "\n";
                return 2;
            }
            tools.setTool(*tool);
        } else if (kind == "down") tools.press(at(), mods);
        else if (kind == "move") tools.move(at(), mods);
        else if (kind == "up") tools.release(at(), mods);
        else if (kind == "click") {
            // The move puts the pointer on the spot before the press, as a real click would.
            tools.move(at(), mods);
            tools.press(at(), mods);
            tools.release(at(), mods);
        } else if (kind == "sides" && numbers.size() == 1) tools.setSides(int(numbers[0]));
        else if (kind == "turn" && numbers.size() == 1) tools.setTurnBy(numbers[0]);
        else if (kind == "undo") doc.undo();
        else if (kind == "redo") doc.redo();
        else {
            std::cerr << "mathloom-cli: line " << lineNo << ": can't read \"" << line << "\"\n";
            return 2;
        }
        // Hints go to standard error, which leaves standard output to the record alone.
        if (!tools.hintOverride().empty())
            std::cerr << "line " << lineNo << ": " << tools.hintOverride() << "\n";
    }
    std::cout << doc.storedText() << "\n";
    return 0;
}

} // namespace cli
