// mathloom-cli tex / untex: calculator text to TeX and back, so the
// typesetting conversions can be checked from a shell.
#include "cli/command.h"

#include "engine/syntax/math_error.h"
#include "engine/typeset/tex_to_text.h"
#include "engine/typeset/text_to_tex.h"

#include <iostream>

namespace cli {

int runTex(const Args& args) {
    bool display = false;
    const std::string* text = nullptr;
    for (const std::string& arg : args) {
        if (arg == "--display") {
            display = true;
        } else if (!text) {
            text = &arg;
        } else {
            return usageError("tex takes exactly one TEXT argument");
        }
    }
    if (!text) return usageError("tex takes exactly one TEXT argument");
    // The conversion reads any text; an error would be a result, not a failure.
    try {
        std::cout << engine::textToTex(*text, display) << "\n";
    } catch (const engine::MathError& e) {
        std::cout << "error: " << e.message << "\n";
    }
    return 0;
}

int runUntex(const Args& args) {
    if (args.size() != 1) return usageError("untex takes exactly one TEX argument");
    try {
        std::cout << engine::texToText(args[0]) << "\n";
    } catch (const engine::MathError& e) {
        std::cout << "error: " << e.message << "\n";
    }
    return 0;
}

} // namespace cli
