// Slider detection, range and playback. Detection reads the line with the
// engine's notion of spaces, letters and minus signs, so a line the engine
// reads as "a = -2" is the same slider however it was typed.
#include "graph/sliders/slider.h"

#include "engine/syntax/utf8.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace graph {

namespace {

bool isDigit(char32_t c) { return c >= '0' && c <= '9'; }

// The minus signs the engine's lexer reads as "-".
bool isMinus(char32_t c) { return c == '-' || c == U'\u2212' || c == U'\u2013'; }

// Walks the code points of one line; every token may be surrounded by spaces.
class Reader {
public:
    explicit Reader(std::string_view text) : m_cps(engine::decodeUtf8(text)) {}

    bool atEnd() {
        skipSpaces();
        return m_i >= m_cps.size();
    }

    // A whole word: the text followed by a space, or by the end when `atEnd` allows.
    bool keyword(std::u32string_view word) {
        skipSpaces();
        if (m_i + word.size() > m_cps.size()) return false;
        for (std::size_t k = 0; k < word.size(); ++k)
            if (m_cps[m_i + k].value != word[k]) return false;
        const std::size_t after = m_i + word.size();
        if (after < m_cps.size() && !engine::isUnicodeSpace(m_cps[after].value)) return false;
        m_i = after;
        return true;
    }

    std::optional<std::string> name() {
        skipSpaces();
        if (m_i >= m_cps.size() || !engine::isUnicodeLetter(at(m_i))) return std::nullopt;
        std::u32string out;
        while (m_i < m_cps.size() && (engine::isUnicodeLetter(at(m_i)) || isDigit(at(m_i)) || at(m_i) == '_'))
            out.push_back(at(m_i++));
        std::string utf8;
        for (char32_t c : out) utf8 += engine::encodeUtf8(c);
        return utf8;
    }

    bool symbol(char32_t c) {
        skipSpaces();
        if (m_i < m_cps.size() && at(m_i) == c) {
            ++m_i;
            return true;
        }
        return false;
    }

    bool minus() {
        skipSpaces();
        if (m_i < m_cps.size() && isMinus(at(m_i))) {
            ++m_i;
            return true;
        }
        return false;
    }

    // Digits with an optional decimal part ("2", "2.50"); no sign, no exponent.
    std::optional<double> unsignedNumber() {
        skipSpaces();
        std::string digits;
        while (m_i < m_cps.size() && isDigit(at(m_i))) digits += static_cast<char>(at(m_i++));
        if (digits.empty()) return std::nullopt;
        if (m_i + 1 < m_cps.size() && at(m_i) == '.' && isDigit(at(m_i + 1))) {
            digits += static_cast<char>(at(m_i++));
            while (m_i < m_cps.size() && isDigit(at(m_i))) digits += static_cast<char>(at(m_i++));
        }
        double value = 0; // from_chars, unlike strtod, reads '.' whatever the C locale
        std::from_chars(digits.data(), digits.data() + digits.size(), value);
        return value;
    }

private:
    char32_t at(std::size_t i) const { return m_cps[i].value; }
    void skipSpaces() {
        while (m_i < m_cps.size() && engine::isUnicodeSpace(at(m_i))) ++m_i;
    }

    std::vector<engine::CodePoint> m_cps;
    std::size_t m_i = 0;
};

} // namespace

std::optional<Slider> sliderOf(std::string_view source) {
    Reader read(source);
    // "const a = 2" never reaches the value (two names before "="), but a
    // line that starts with the word is ruled out before anything else.
    if (read.keyword(U"const")) return std::nullopt;
    Reader line(source);
    line.keyword(U"let");
    auto name = line.name();
    if (!name || !line.symbol('=')) return std::nullopt;
    const bool negative = line.minus();
    auto value = line.unsignedNumber();
    if (!value) return std::nullopt;
    if (line.symbol('/')) {
        auto denominator = line.unsignedNumber();
        if (!denominator) return std::nullopt;
        *value /= *denominator;
    }
    if (!line.atEnd() || !std::isfinite(*value)) return std::nullopt;
    Slider slider;
    slider.name = std::move(*name);
    slider.value = negative ? -*value : *value;
    if (slider.value == 0) slider.value = 0; // no "-0" from "a = -0"
    slider.min = std::min(-10.0, std::floor(slider.value));
    slider.max = std::max(10.0, std::ceil(slider.value));
    return slider;
}

SliderRange effectiveRange(const Slider& slider, const SliderChoice& choice) {
    auto given = [](const std::optional<double>& v) { return v && std::isfinite(*v); };
    SliderRange range;
    range.min = given(choice.min) ? *choice.min : slider.min;
    range.max = given(choice.max) ? *choice.max : slider.max;
    if (range.max <= range.min) range.max = range.min + 1;
    range.step = given(choice.step) && *choice.step > 0 ? *choice.step : 0.1;
    // Stored speeds are at most 20; anything beyond would only skip frames.
    range.speed = given(choice.speed) && *choice.speed > 0 ? std::min(*choice.speed, 20.0) : 1;
    return range;
}

namespace {

double roundTo6(double value) {
    const double rounded = std::round(value * 1e6) / 1e6;
    return rounded == 0 ? 0.0 : rounded; // no "-0"
}

// The distance between ticks: the step, or wider when the step is so fine
// that the control would have more positions than it can hold.
double tickWidth(const SliderRange& range) {
    const double span = range.max - range.min;
    return span / range.step > kMaxSliderTicks ? span / kMaxSliderTicks : range.step;
}

} // namespace

int sliderTicks(const SliderRange& range) {
    const double span = range.max - range.min;
    if (!(span > 0) || !std::isfinite(span) || !(range.step > 0)) return 1;
    // 20 / 0.1 is 200.00000000000003 in doubles: that is 200 ticks, not 201.
    const double ticks = std::ceil(span / tickWidth(range) - 1e-9);
    return static_cast<int>(std::clamp(ticks, 1.0, double(kMaxSliderTicks)));
}

double sliderTickValue(const SliderRange& range, int tick) {
    const int last = sliderTicks(range);
    if (tick <= 0) return roundTo6(range.min);
    if (tick >= last) return roundTo6(range.max);
    return roundTo6(std::min(range.max, range.min + tick * tickWidth(range)));
}

int sliderTickOf(const SliderRange& range, double value) {
    const int last = sliderTicks(range);
    if (!std::isfinite(value) || value <= range.min) return std::isinf(value) && value > 0 ? last : 0;
    if (value >= range.max) return last;
    const double tick = std::round((value - range.min) / tickWidth(range));
    return static_cast<int>(std::clamp(tick, 0.0, double(last)));
}

double SliderPlayback::advance(const SliderRange& range, double dtMs) {
    const double dt = std::clamp(std::isfinite(dtMs) ? dtMs : 0.0, 0.0, 100.0);
    m_position += m_direction * range.speed * (range.max - range.min) * dt / 6000;
    if (m_position >= range.max) {
        m_position = range.max;
        m_direction = -1;
    } else if (m_position <= range.min) {
        m_position = range.min;
        m_direction = 1;
    }
    double value = m_position;
    if (range.step >= 0.1) value = std::round(value / range.step) * range.step;
    return roundTo6(value);
}

} // namespace graph
