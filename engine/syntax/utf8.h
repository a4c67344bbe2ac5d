// UTF-8 decoding with UTF-16 offsets (the editor caret's unit) and the small
// Unicode classification the lexer needs, without depending on ICU or Qt.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

struct CodePoint {
    char32_t value = 0;
    int byteOffset = 0;  // where its bytes start in the UTF-8 text
    int byteLength = 0;  // 1 to 4 (1 for a replaced invalid byte)
    int utf16Offset = 0; // where it starts counted in UTF-16 code units
};

// Every code point of the text in order. Bytes that are not valid UTF-8
// (stray continuation bytes, overlong forms, surrogates, truncated
// sequences) each become U+FFFD, so any byte string decodes.
std::vector<CodePoint> decodeUtf8(std::string_view text);

// The number of UTF-16 code units the text occupies once decoded.
int utf16Length(std::string_view text);

std::string encodeUtf8(char32_t cp);

// Letters (general category L) of the scripts people write math names in:
// Latin with its extensions, Greek, Cyrillic, Armenian, Hebrew, Arabic,
// Hangul (syllables and jamo), kana, CJK ideographs, letterlike symbols.
bool isUnicodeLetter(char32_t cp);

// Number characters (general category N): ASCII and other decimal digits,
// superscript and subscript digits, vulgar fractions, Roman numerals.
bool isUnicodeNumber(char32_t cp);

// The Unicode White_Space property.
bool isUnicodeSpace(char32_t cp);

} // namespace engine
