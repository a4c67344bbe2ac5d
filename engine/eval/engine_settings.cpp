/*
 * Converts angles between radians and the unit chosen in the settings, and units to and from their
 * short text.
 */
#include "engine/eval/engine_settings.h"

#include "engine/values/complex.h"

namespace engine {

std::string_view angleUnitText(AngleUnit unit) { return unit == AngleUnit::Deg ? "deg" : "rad"; }

std::optional<AngleUnit> angleUnitFromText(std::string_view text) {
    // The match is exact, so "Deg" or an empty text gives nullopt.
    if (text == "rad") return AngleUnit::Rad;
    if (text == "deg") return AngleUnit::Deg;
    return std::nullopt;
}

double toRadians(double x, const EngineSettings& s) {
    return s.angle == AngleUnit::Deg ? x * (kPi / 180) : x;
}

double fromRadians(double x, const EngineSettings& s) {
    return s.angle == AngleUnit::Deg ? x / (kPi / 180) : x;
}

} // namespace engine
