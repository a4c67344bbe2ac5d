// mathloom-cli field: keystrokes replayed into the math field's model, with
// its TeX and calculator text printed after each, so editing is checkable
// without a display.
#include "cli/command.h"

#include "engine/syntax/math_error.h"
#include "engine/typeset/tex_to_text.h"
#include "input/mathfield/field_key_router.h"
#include "input/mathfield/math_field_model.h"

#include <iostream>

namespace cli {

int runField(const Args& args) {
    if (args.size() != 2 || args[0] != "--keys") return usageError("field takes --keys KEYS");
    input::MathFieldModel model;
    input::FieldKeyRouter router(model);
    // Refusals go beside the replay, so each stdout line stays key, TeX, text.
    router.setOnRefused(
        [](const input::FieldRefusal& r) { std::cerr << "refused: " << r.message() << '\n'; });
    for (const std::string& key : input::splitKeys(args[1])) {
        router.key(key);
        const std::string tex = model.tex();
        std::string text;
        try {
            text = engine::texToText(tex);
        } catch (const engine::MathError& e) {
            text = "error: " + e.message;
        }
        // Key names are ASCII words; a typed character is one code point.
        const bool named = key.size() > 1 && static_cast<unsigned char>(key[0]) < 0x80;
        std::cout << (named ? "{" + key + "}" : key) << '\t' << tex << '\t' << text << '\n';
    }
    return 0;
}

} // namespace cli
