// Why the field did nothing with a key, as a kind the owner can turn into
// its own catalogue text, with an English sentence for the console and tests.
#pragma once

#include <cstddef>
#include <string>

namespace input {

struct FieldRefusal {
    enum class Kind {
        TextLimit,    // the line's text would pass its stored length
        BlockCommand, // \begin or \end typed as raw TeX
        TextCommand,  // \operatorname, \text, \mathrm... typed as raw TeX, without their argument
    };
    Kind kind = Kind::TextLimit;
    std::string command;   // the raw command's name, for the two command kinds
    std::size_t limit = 0; // the length, for TextLimit

    std::string message() const {
        switch (kind) {
        case Kind::TextLimit:
            return "This line is at its limit of " + std::to_string(limit) +
                   " characters: split it into shorter lines with definitions.";
        case Kind::BlockCommand:
            return "\\" + command + " can't be typed here: type cases or pmatrix for a block.";
        case Kind::TextCommand:
            return "\\" + command + " can't be typed here: type the name or the letters themselves.";
        }
        return {};
    }
};

} // namespace input
