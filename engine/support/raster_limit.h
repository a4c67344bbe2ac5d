// The largest picture a raster export may draw, shared by every PNG and raster
// PDF writer: past it the pixels alone would take gigabytes, so the export is
// refused with a sentence instead of exhausting memory.
#pragma once

#include <cmath>
#include <string>

namespace engine {

inline constexpr double kMaxRasterPixels = 40'000'000; // 160 MB of 32-bit pixels
inline constexpr double kMaxRasterSide = 32767;        // what an image may measure along one side

// width × height pixels, each already rounded to whole pixels.
inline bool rasterSizeFits(double width, double height) {
    return width >= 1 && height >= 1 && width <= kMaxRasterSide && height <= kMaxRasterSide &&
           width * height <= kMaxRasterPixels;
}

inline std::string rasterSizeMessage(double width, double height) {
    auto whole = [](double v) {
        return std::isfinite(v) && v < 1e15 ? std::to_string(static_cast<long long>(v))
                                            : std::string("too many");
    };
    return "This picture would be " + whole(width) + " \u00d7 " + whole(height) +
           " pixels, more than an image can hold (at most 40 million pixels and 32767 on a side); "
           "make the figure or the size smaller";
}

} // namespace engine
