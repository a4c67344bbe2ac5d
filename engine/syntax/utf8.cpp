// UTF-8 decoding and a compact Unicode classification. The tables cover the
// scripts people actually type names in; anything else is simply "not a
// letter", which the lexer reports as an unexpected character.
#include "engine/syntax/utf8.h"

#include <algorithm>
#include <iterator>

namespace engine {

namespace {

// Turns UTF-8 text into code points that remember their byte and UTF-16 positions, turns single
// code points back into UTF-8, and sorts code points into letters, numbers and spaces. The three
// classifiers share one binary search over constant tables of inclusive ranges. Decoding and
// encoding have no error result: malformed input becomes kReplacementCharacter, so callers get a
// usable answer for any argument. The UTF-16 count is taken from the decoder itself, which keeps
// it in step with the offsets the decoder hands out.
struct Range {
    // Both ends belong to the range, so a single character is written with first equal to last.
    char32_t first, last;
};

// Sorted, non-overlapping.
constexpr Range kLetters[] = {
    {0x41, 0x5A},
    {0x61, 0x7A},
    {0xAA, 0xAA},
    {0xB5, 0xB5},
    {0xBA, 0xBA},
    {0xC0, 0xD6},
    {0xD8, 0xF6},
    {0xF8, 0x2C1},
    {0x2C6, 0x2D1},
    {0x2E0, 0x2E4},
    {0x2EC, 0x2EC},
    {0x2EE, 0x2EE},
    // Greek and Coptic, Cyrillic
    {0x370, 0x374},
    {0x376, 0x377},
    {0x37A, 0x37D},
    {0x37F, 0x37F},
    {0x386, 0x386},
    {0x388, 0x38A},
    {0x38C, 0x38C},
    {0x38E, 0x3A1},
    {0x3A3, 0x3F5},
    {0x3F7, 0x481},
    {0x48A, 0x52F},
    // Armenian, Hebrew, Arabic
    {0x531, 0x556},
    {0x559, 0x559},
    {0x560, 0x588},
    {0x5D0, 0x5EA},
    {0x5EF, 0x5F2},
    {0x620, 0x64A},
    {0x66E, 0x66F},
    {0x671, 0x6D3},
    {0x6D5, 0x6D5},
    {0x6E5, 0x6E6},
    {0x6EE, 0x6EF},
    {0x6FA, 0x6FC},
    {0x6FF, 0x6FF},
    // Devanagari, Thai, Georgian
    {0x904, 0x939},
    {0x93D, 0x93D},
    {0x950, 0x950},
    {0x958, 0x961},
    {0x971, 0x980},
    {0xE01, 0xE30},
    {0xE32, 0xE33},
    {0xE40, 0xE46},
    {0x10A0, 0x10C5},
    {0x10D0, 0x10FA},
    {0x10FC, 0x10FF},
    // Hangul Jamo
    {0x1100, 0x11FF},
    // Latin Extended Additional, Greek Extended
    {0x1E00, 0x1F15},
    {0x1F18, 0x1F1D},
    {0x1F20, 0x1F45},
    {0x1F48, 0x1F4D},
    {0x1F50, 0x1F57},
    {0x1F59, 0x1F59},
    {0x1F5B, 0x1F5B},
    {0x1F5D, 0x1F5D},
    {0x1F5F, 0x1F7D},
    {0x1F80, 0x1FB4},
    {0x1FB6, 0x1FBC},
    {0x1FBE, 0x1FBE},
    {0x1FC2, 0x1FC4},
    {0x1FC6, 0x1FCC},
    {0x1FD0, 0x1FD3},
    {0x1FD6, 0x1FDB},
    {0x1FE0, 0x1FEC},
    {0x1FF2, 0x1FF4},
    {0x1FF6, 0x1FFC},
    // superscript and subscript letters
    {0x2071, 0x2071},
    {0x207F, 0x207F},
    {0x2090, 0x209C},
    // letterlike symbols (double-struck, script and the like)
    {0x2102, 0x2102},
    {0x2107, 0x2107},
    {0x210A, 0x2113},
    {0x2115, 0x2115},
    {0x2119, 0x211D},
    {0x2124, 0x2124},
    {0x2126, 0x2126},
    {0x2128, 0x2128},
    {0x212A, 0x212D},
    {0x212F, 0x2139},
    {0x213C, 0x213F},
    {0x2145, 0x2149},
    {0x214E, 0x214E},
    {0x2183, 0x2184},
    // Latin Extended-C, Coptic
    {0x2C00, 0x2CE4},
    {0x2CEB, 0x2CEE},
    {0x2D00, 0x2D25},
    // CJK symbols that are letters, kana, bopomofo, Hangul compatibility jamo
    {0x3005, 0x3006},
    {0x3031, 0x3035},
    {0x303B, 0x303C},
    {0x3041, 0x3096},
    {0x309D, 0x309F},
    {0x30A1, 0x30FA},
    {0x30FC, 0x30FF},
    {0x3105, 0x312F},
    {0x3131, 0x318E},
    {0x31A0, 0x31BF},
    {0x31F0, 0x31FF},
    // CJK ideographs, Yi
    {0x3400, 0x4DBF},
    {0x4E00, 0xA48C},
    // Cyrillic Extended-B, Latin Extended-D
    {0xA640, 0xA66E},
    {0xA67F, 0xA69D},
    {0xA717, 0xA71F},
    {0xA722, 0xA788},
    {0xA78B, 0xA7CA},
    // Hangul Jamo Extended-A, Latin Extended-E, Hangul syllables, Jamo Extended-B
    {0xA960, 0xA97C},
    {0xAB30, 0xAB5A},
    {0xAB5C, 0xAB69},
    {0xAC00, 0xD7A3},
    {0xD7B0, 0xD7C6},
    {0xD7CB, 0xD7FB},
    // CJK compatibility ideographs, Latin ligatures
    {0xF900, 0xFA6D},
    {0xFA70, 0xFAD9},
    {0xFB00, 0xFB06},
    // fullwidth Latin, halfwidth kana and Hangul
    {0xFF21, 0xFF3A},
    {0xFF41, 0xFF5A},
    {0xFF66, 0xFFBE},
    {0xFFC2, 0xFFC7},
    {0xFFCA, 0xFFCF},
    {0xFFD2, 0xFFD7},
    {0xFFDA, 0xFFDC},
    // mathematical alphanumeric letters (the gaps hold operators such as nabla)
    {0x1D400, 0x1D6C0},
    {0x1D6C2, 0x1D6DA},
    {0x1D6DC, 0x1D6FA},
    {0x1D6FC, 0x1D714},
    {0x1D716, 0x1D734},
    {0x1D736, 0x1D74E},
    {0x1D750, 0x1D76E},
    {0x1D770, 0x1D788},
    {0x1D78A, 0x1D7A8},
    {0x1D7AA, 0x1D7C2},
    {0x1D7C4, 0x1D7CB},
    // CJK ideograph extensions
    {0x20000, 0x2A6DF},
    {0x2A700, 0x2EBE0},
    {0x2F800, 0x2FA1D},
    {0x30000, 0x3134A},
};

// Needs the same sorted, non-overlapping order as kLetters, since the same search reads it. Gaps
// can hold letters: 0x2183 and 0x2184 are listed in kLetters, which is why the run from 0x2150
// stops at 0x2182 and resumes at 0x2185.
constexpr Range kNumbers[] = {
    {0x30, 0x39},     {0xB2, 0xB3},       {0xB9, 0xB9},     {0xBC, 0xBE},     {0x660, 0x669},
    {0x6F0, 0x6F9},   {0x966, 0x96F},     {0xE50, 0xE59},   {0x2070, 0x2070}, {0x2074, 0x2079},
    {0x2080, 0x2089}, {0x2150, 0x2182},   {0x2185, 0x2189}, {0x2460, 0x249B}, {0x24EA, 0x24FF},
    {0x2776, 0x2793}, {0x3007, 0x3007},   {0x3021, 0x3029}, {0x3038, 0x303A}, {0x3192, 0x3195},
    {0x3220, 0x3229}, {0x3248, 0x324F},   {0x3251, 0x325F}, {0x3280, 0x3289}, {0x32B1, 0x32BF},
    {0xFF10, 0xFF19}, {0x1D7CE, 0x1D7FF},
};

// Sorted as well. The first entry covers tab, line feed, vertical tab, form feed and carriage
// return, so line breaks count as spaces here.
constexpr Range kSpaces[] = {
    {0x9, 0xD},       {0x20, 0x20},     {0x85, 0x85},     {0xA0, 0xA0},     {0x1680, 0x1680},
    {0x2000, 0x200A}, {0x2028, 0x2029}, {0x202F, 0x202F}, {0x205F, 0x205F}, {0x3000, 0x3000},
};

// Finds the first range that starts after cp; the one before it is then the only range that can
// contain cp. For 0xB0 in kLetters the search stops at 0xB5, steps back to 0xAA..0xAA, and 0xB0 <=
// 0xAA fails, so it is no letter. An unsorted table would break the search without any error.
template <std::size_t N> bool inRanges(const Range (&ranges)[N], char32_t cp) {
    auto it = std::upper_bound(std::begin(ranges), std::end(ranges), cp,
                               [](char32_t c, const Range& r) { return c < r.first; });
    // A code point below the first range, such as 0x20 in kLetters, has no predecessor to step
    // back to.
    if (it == std::begin(ranges)) return false;
    --it;
    return cp <= it->last;
}

bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

} // namespace

std::vector<CodePoint> decodeUtf8(std::string_view text) {
    std::vector<CodePoint> out;
    // Every code point takes at least one byte, so the byte count is an upper bound and the vector
    // never reallocates.
    out.reserve(text.size());
    // Plain char may be signed, and then bytes from 0x80 up would be negative and miss all the
    // lead byte ranges below.
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const int n = static_cast<int>(text.size());
    int i = 0;
    int utf16 = 0;
    while (i < n) {
        unsigned char b0 = bytes[i];
        int length = 0;
        char32_t cp = 0;
        // Allowed range of the second byte, which rules out overlong forms,
        // surrogates and code points beyond U+10FFFF.
        unsigned char lo = 0x80, hi = 0xBF;
        // The lead byte fixes the length and supplies the top bits. Bytes 0x80 to 0xC1 and 0xF5 to
        // 0xFF match no branch, so length stays 0 and marks them invalid; 0xC0 and 0xC1 could only
        // start overlong forms of ASCII.
        if (b0 < 0x80) {
            length = 1;
            cp = b0;
        } else if (b0 >= 0xC2 && b0 <= 0xDF) {
            length = 2;
            cp = b0 & 0x1F;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            length = 3;
            cp = b0 & 0x0F;
            if (b0 == 0xE0) lo = 0xA0;
            // 0xED followed by 0xA0 or more would give 0xD800 to 0xDFFF, the surrogates.
            if (b0 == 0xED) hi = 0x9F;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            length = 4;
            cp = b0 & 0x07;
            if (b0 == 0xF0) lo = 0x90;
            // 0xF4 0x90 would already start at 0x110000, one past the last code point.
            if (b0 == 0xF4) hi = 0x8F;
        }
        int taken = 1;
        bool valid = length > 0;
        for (int k = 1; valid && k < length; ++k) {
            if (i + k >= n) {
                valid = false;
                break;
            }
            unsigned char b = bytes[i + k];
            // Only the second byte has a narrowed range; later ones may be any continuation byte.
            bool ok = k == 1 ? (b >= lo && b <= hi) : isContinuation(b);
            if (!ok) {
                valid = false;
                break;
            }
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            cp = (cp << 6) | (b & 0x3F);
            // Counts only accepted bytes, so a broken sequence is replaced up to the offending
            // byte, which is then decoded afresh. E2 82 41 gives one U+FFFD of byte length 2,
            // followed by the letter A.
            taken = k + 1;
        }
        if (!valid) {
            // One replacement for the longest valid prefix (at least the lead byte).
            cp = kReplacementCharacter;
        } else {
            taken = length;
        }
        out.push_back(CodePoint{cp, i, taken, utf16});
        // Code points above 0xFFFF need a surrogate pair in UTF-16. This must follow the push,
        // because the stored offset is where the code point starts.
        utf16 += cp > 0xFFFF ? 2 : 1;
        i += taken;
    }
    return out;
}

int utf16Length(std::string_view text) {
    int units = 0;
    for (const CodePoint& cp : decodeUtf8(text)) units += cp.value > 0xFFFF ? 2 : 1;
    return units;
}

std::string encodeUtf8(char32_t cp) {
    std::string out;
    // Surrogates and values past the end have no UTF-8 form. Replacing them first means the
    // branches below produce only sequences that decodeUtf8 accepts.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacementCharacter;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        // The branches pick the shortest form, as the decoder demands. For 0xE9 the top bits give
        // 0xC3 and the low six bits 0xA9.
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

bool isUnicodeLetter(char32_t cp) { return inRanges(kLetters, cp); }
bool isUnicodeNumber(char32_t cp) { return inRanges(kNumbers, cp); }
bool isUnicodeSpace(char32_t cp) { return inRanges(kSpaces, cp); }

} // namespace engine
