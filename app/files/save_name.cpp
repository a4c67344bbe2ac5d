// Extensions are checked strictly because they end up inside the dialog's
// filter text, where a bracket or a wildcard would change its meaning.
#include "app/files/save_name.h"

#include <cstdint>

namespace app {

namespace {

// Derives a save dialog filter from a suggested file name, or nothing if the name offers no usable
// extension. fileTypeFilter isolates the extension, passes it through validUtf8 and filterSafe,
// and only then copies it into the label and extension.
bool validUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        auto c = static_cast<unsigned char>(text[i]);
        std::size_t extra = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1Fu;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0Fu;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07u;
        } else {
            return false;
        }
        // Keeps text[i + k] in range below: a two-byte lead at index 4 of a 5-byte text gives 4 +
        // 1 >= 5 and is refused.
        if (i + extra >= text.size()) return false; // cut short
        for (std::size_t k = 1; k <= extra; ++k) {
            auto d = static_cast<unsigned char>(text[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3Fu);
        }
        // Overlong forms, surrogates and values past Unicode are not text.
        static constexpr std::uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        // kMin is indexed by the continuation count: C0 AF decodes to 0x2F with extra = 1, below
        // 0x80, so it fails.
        if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

// Checking bytes is enough, since multibyte UTF-8 uses only bytes from 0x80 up, which match none
// of these ASCII cases.
bool filterSafe(std::string_view ext) {
    for (char ch : ext) {
        auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F || c == ' ') return false;
        switch (ch) {
        case '(':
        case ')':
        case '*':
        case '?':
        case '[':
        case ']':
        case ';':
        case '\\': return false;
        default: break;
        }
    }
    return true;
}

} // namespace

std::optional<FileTypeFilter> fileTypeFilter(std::string_view name) {
    auto slash = name.find_last_of("/\\");
    // Must precede the dot search, or "v1.2/notes" would yield "2/notes".
    if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
    auto dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return std::nullopt;
    std::string_view ext = name.substr(dot + 1);
    if (ext.empty() || !validUtf8(ext) || !filterSafe(ext)) return std::nullopt;
    FileTypeFilter filter{std::string(ext), std::string(ext)};
    // Only ASCII letters change, so multibyte sequences stay intact.
    for (char& c : filter.label)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return filter;
}

} // namespace app
