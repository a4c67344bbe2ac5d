// Any bytes as calculator text go to TeX and back, and any bytes as TeX go to
// text: the conversions take everything without a crash or a hang.
#include "engine/fuzz/harnesses.h"

#include "engine/typeset/tex_to_text.h"
#include "engine/typeset/text_to_tex.h"

#include <string>

namespace fuzz {

int tex(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (bool display : {false, true}) {
        std::string tex = engine::textToTex(bytes, display);
        (void)engine::texToText(tex);
    }
    (void)engine::texToText(bytes);
    return 0;
}

} // namespace fuzz
