/*
 * Builds a complete PNG in memory and wraps it as base64 text. pngBytes checks the size, copies
 * the cells into rows, packs them with zlib and frames the header, pixels and end mark through
 * chunk. pngDataUri calls pngBytes and encodes its result three bytes at a time. An empty result
 * stands for failure in both, so a caller has to test for emptiness first.
 */
#include "graph/export/png_data.h"

#include <zlib.h>

#include <array>
#include <cstddef>

namespace graph {

namespace {

void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& body) {
    // The length counts the body alone, while the CRC covers type and body, so start is taken
    // after the length is written. The 13-byte header gets a CRC over 17 bytes.
    putU32(out, static_cast<std::uint32_t>(body.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
    putU32(out, static_cast<std::uint32_t>(crc));
}

} // namespace

std::vector<std::uint8_t> pngBytes(const ColourImage& image) {
    const std::size_t w = static_cast<std::size_t>(std::max(0, image.width));
    const std::size_t h = static_cast<std::size_t>(std::max(0, image.height));
    if (w == 0 || h == 0 || image.data.size() < w * h * 4) return {};
    // Each row behind filter type 0 (none).
    std::vector<std::uint8_t> rows;
    rows.reserve(h * (w * 4 + 1));
    for (std::size_t y = 0; y < h; ++y) {
        rows.push_back(0);
        rows.insert(rows.end(), image.data.begin() + static_cast<std::ptrdiff_t>(y * w * 4),
                    image.data.begin() + static_cast<std::ptrdiff_t>((y + 1) * w * 4));
    }
    // The worst-case size goes in as the buffer's capacity and comes back as the bytes really
    // written, hence the resize afterwards.
    uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
    std::vector<std::uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, rows.data(), static_cast<uLong>(rows.size()), Z_BEST_SPEED) !=
        Z_OK)
        return {};
    packed.resize(packedSize);

    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<std::uint8_t> header;
    putU32(header, static_cast<std::uint32_t>(w));
    putU32(header, static_cast<std::uint32_t>(h));
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8 bits, RGBA, deflate, no filter choice, no interlace
    chunk(out, "IHDR", header);
    chunk(out, "IDAT", packed);
    chunk(out, "IEND", {});
    return out;
}

std::string pngDataUri(const ColourImage& image) {
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const std::vector<std::uint8_t> bytes = pngBytes(image);
    if (bytes.empty()) return {};
    std::string out = "data:image/png;base64,";
    out.reserve(out.size() + (bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // Missing bytes count as zero and their digits become '='. A lone last byte 0xFF gives n =
        // 0xFF0000, digits 63 and 48, so "/w==".
        const std::uint32_t n = (std::uint32_t{bytes[i]} << 16) |
                                (i + 1 < bytes.size() ? std::uint32_t{bytes[i + 1]} << 8 : 0) |
                                (i + 2 < bytes.size() ? std::uint32_t{bytes[i + 2]} : 0);
        out += kDigits[(n >> 18) & 63];
        out += kDigits[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? kDigits[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kDigits[n & 63] : '=';
    }
    return out;
}

} // namespace graph
