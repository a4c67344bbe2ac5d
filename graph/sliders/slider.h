// Sliders: a line that sets a name to a plain number is a slider. Its range,
// step and speed come from the defaults around the value unless the person
// set them; playback moves the value across the range and back.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace graph {

struct Slider {
    std::string name;
    double value = 0;
    double min = -10; // min(−10, floor(value))
    double max = 10;  // max(10, ceil(value))
    friend bool operator==(const Slider&, const Slider&) = default;
};

// "let a = 3/4", "b=-2.5": the slider of a line, or nothing ("const a = 2",
// "a = 2 + 1").
std::optional<Slider> sliderOf(std::string_view source);

// What the person set for one slider (each optional).
struct SliderChoice {
    std::optional<double> min, max, step, speed;
};

// The range, step and speed in effect: the choice where given and valid,
// else the defaults (step 0.1, speed 1); max ≤ min becomes min + 1.
struct SliderRange {
    double min = -10, max = 10, step = 0.1, speed = 1;
    friend bool operator==(const SliderRange&, const SliderRange&) = default;
};
SliderRange effectiveRange(const Slider& slider, const SliderChoice& choice);

// The range control's positions: tick k is min + k × step (the last one
// exactly max, also when the step does not divide the range), in six
// decimals. Very fine steps are capped at kMaxSliderTicks positions.
inline constexpr int kMaxSliderTicks = 100000;
int sliderTicks(const SliderRange& range); // the last tick's number, at least 1
double sliderTickValue(const SliderRange& range, int tick);
int sliderTickOf(const SliderRange& range, double value); // nearest tick, clamped

// One slider playing: each frame advances by speed × (max − min) × dt / 6000
// (dt capped at 100 ms), bouncing at the ends; the value set is rounded to
// the step when the step is at least 0.1, and always to 6 decimals.
class SliderPlayback {
public:
    explicit SliderPlayback(double start) : m_position(start) {}
    // The value to set after `dtMs` milliseconds.
    double advance(const SliderRange& range, double dtMs);
    int direction() const { return m_direction; }
    double position() const { return m_position; }

private:
    double m_position; // carried unrounded, so small steps still add up
    int m_direction = 1;
};

} // namespace graph
