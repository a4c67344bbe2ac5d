// The person's calculation settings, passed to every evaluation.
#pragma once

#include <optional>
#include <string_view>

namespace engine {

enum class AngleUnit { Rad, Deg };

struct EngineSettings {
    AngleUnit angle = AngleUnit::Rad;
    bool complex = false;

    friend bool operator==(const EngineSettings&, const EngineSettings&) = default;
};

std::string_view angleUnitText(AngleUnit unit); // "rad", "deg"
std::optional<AngleUnit> angleUnitFromText(std::string_view text);

// Radians <-> the current unit.
double toRadians(double x, const EngineSettings& s);
double fromRadians(double x, const EngineSettings& s);

} // namespace engine
