// mathloom-cli render: one formula typeset to a PNG or SVG file, so the
// renderer can be checked without a window.
#include "cli/command.h"

#include "engine/typeset/text_to_tex.h"
#include "typeset/qt/formula_render.h"

#include <charconv>
#include <iostream>
#include <optional>

namespace cli {

int runRender(const Args& args) {
    std::optional<std::string> text, tex, out;
    double size = 32;
    bool inlineStyle = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Steps i onto the value, so the loop doesn't see it again as an option or as TEXT. A
        // value may therefore start with '-', as in --tex "-x".
        auto value = [&]() -> const std::string* { return i + 1 < args.size() ? &args[++i] : nullptr; };
        if (arg == "--tex") {
            const std::string* v = value();
            // A second --tex is an error, as is a second --out, while a repeated --size simply
            // replaces the earlier one.
            if (!v || tex) return usageError("render: --tex takes one TEX argument");
            tex = *v;
        } else if (arg == "--out") {
            const std::string* v = value();
            if (!v || out) return usageError("render: --out takes one file name");
            out = *v;
        } else if (arg == "--size") {
            const std::string* v = value();
            double parsed = 0;
            if (v) {
                auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), parsed);
                // The whole argument must be a number. For "32px" the parse stops at 'p', parsed
                // goes back to 0, and the range check below turns it down just like a missing
                // value.
                if (ec != std::errc() || end != v->data() + v->size()) parsed = 0;
            }
            // Written as a negated range so that NaN, which from_chars accepts as "nan", fails
            // too.
            if (!(parsed >= 4 && parsed <= 1000))
                return usageError("render: --size takes a pixel size from 4 to 1000");
            size = parsed;
        } else if (arg == "--inline") {
            // A lone "-" and an empty argument fall through to TEXT. Text such as "-x" is taken
            // for an unknown option.
            inlineStyle = true;
        } else if (!arg.empty() && arg[0] == '-' && arg.size() > 1) {
            return usageError("render: unknown option " + arg);
        } else if (!text) {
            text = arg;
        } else {
            return usageError("render takes one TEXT argument");
        }
    }
    // The two flags are equal both when neither was given and when both were, so one test covers
    // the two mistakes.
    if (text.has_value() == tex.has_value()) return usageError("render takes either TEXT or --tex TEX");
    if (!out) return usageError("render needs --out FILE.png or --out FILE.svg");

    typeset::FormulaFileRequest request;
    request.tex = tex ? *tex : engine::textToTex(*text, true);
    request.display = !inlineStyle;
    request.pixelsPerEm = size;
    request.path = *out;
    // A wrong file ending is a mistake in the command and goes through usageError; a formula that
    // is too large or a file that can't be written is a failed run and returns 1.
    switch (typeset::writeFormulaFile(request)) {
    case typeset::FormulaFileResult::Written: return 0;
    case typeset::FormulaFileResult::UnknownFormat:
        return usageError("render: the output file must end in .png or .svg");
    case typeset::FormulaFileResult::TooLarge:
        std::cerr << "mathloom-cli: This formula is too large to draw as an image at this size "
                     "(at most 40 million pixels); use a smaller --size or an .svg file\n";
        return 1;
    case typeset::FormulaFileResult::CannotWrite:
        std::cerr << "mathloom-cli: cannot write " << *out << "\n";
        return 1;
    }
    // Reached only if the result matches none of the cases above.
    return 1;
}

} // namespace cli
