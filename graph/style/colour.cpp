// Colour texts, OKLCH conversion (Björn Ottosson's OKLab matrices over the
// sRGB transfer curve) and source-over blending of one pixel.
#include "graph/style/colour.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <numbers>
#include <vector>

namespace graph {

namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Letter case is folded byte by byte; the cast to unsigned char matters because std::tolower is
// undefined for negative char values, which bytes of UTF-8 text can be.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Knows lower-case digits only, which is enough because parseColour lowers its text first; -1
// marks anything else.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

int clampByte(double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 255.0))); }

// Takes the digits after "#". One bad digit rejects the whole text, and so does any count other
// than 3, 4, 6 or 8.
std::optional<Colour> parseHex(std::string_view digits) {
    std::vector<int> d;
    for (char c : digits) {
        int v = hexDigit(c);
        if (v < 0) return std::nullopt;
        d.push_back(v);
    }
    Colour out;
    if (d.size() == 3 || d.size() == 4) {
        // Multiplying by 17 doubles a short digit: "8" is 8 * 17 = 136, the same as "88" (8 * 16 +
        // 8).
        out.r = d[0] * 17;
        out.g = d[1] * 17;
        out.b = d[2] * 17;
        if (d.size() == 4) out.alpha = d[3] * 17 / 255.0;
        return out;
    }
    if (d.size() == 6 || d.size() == 8) {
        out.r = d[0] * 16 + d[1];
        out.g = d[2] * 16 + d[3];
        out.b = d[4] * 16 + d[5];
        if (d.size() == 8) out.alpha = (d[6] * 16 + d[7]) / 255.0;
        return out;
    }
    return std::nullopt;
}

// The percent sign is kept as a flag because its scale depends on the place: 50% is 0.5 as an
// opacity but 0.2 as an OKLCH chroma.
struct Number {
    double value = 0;
    bool percent = false;
};

// The numbers of "name(a, b, c / d)": commas, spaces and one slash separate.
std::optional<std::vector<Number>> functionArguments(std::string_view body) {
    std::vector<Number> out;
    std::size_t i = 0;
    while (i < body.size()) {
        char c = body[i];
        // Separators are skipped without being told apart, so "0 0 0 / 0.5" and "0, 0, 0, 0.5"
        // give the same four numbers.
        if (c == ',' || c == '/' || std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < body.size() && body[j] != ',' && body[j] != '/' && body[j] != '%' &&
               !std::isspace(static_cast<unsigned char>(body[j])))
            ++j;
        std::string_view token = body.substr(i, j - i);
        // std::from_chars does not accept a leading "+", so it is taken off here.
        if (!token.empty() && token.front() == '+') token.remove_prefix(1);
        // A hue may carry its unit, as in "120deg". The length test leaves a bare "deg" in place,
        // which then fails to parse as a number.
        if (token.size() > 3 && token.substr(token.size() - 3) == "deg") token.remove_suffix(3);
        Number n;
        auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), n.value);
        // The whole token must be a number, so "12px" is refused. The finiteness test is needed
        // because from_chars also reads "inf" and "nan". A lone "%" leaves an empty token, which
        // ends here too.
        if (ec != std::errc() || end != token.data() + token.size() || !std::isfinite(n.value))
            return std::nullopt;
        // The token stopped before "%", so the sign is stepped over here; otherwise the next round
        // would start on it and fail.
        if (j < body.size() && body[j] == '%') {
            n.percent = true;
            ++j;
        }
        out.push_back(n);
        i = j;
    }
    return out;
}

double alphaOf(const Number& n) { return std::clamp(n.percent ? n.value / 100 : n.value, 0.0, 1.0); }

// The sRGB curve is a straight line near black and a power above it; toGamma is the inverse, with
// the threshold expressed on the linear side.
double toLinear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double toGamma(double c) { return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055; }

} // namespace

// Trimming and lowering come first, so the helpers see one spelling. Apart from "transparent" no
// colour name is known: "red" has neither "#" nor a bracket and gives nothing.
std::optional<Colour> parseColour(std::string_view text) {
    std::string s = lower(trim(text));
    if (s == "transparent") return Colour{0, 0, 0, 0};
    if (!s.empty() && s.front() == '#') return parseHex(std::string_view(s).substr(1));
    std::size_t open = s.find('(');
    // An empty text has no "(", so the test stops before s.back(), which needs at least one
    // character.
    if (open == std::string::npos || s.back() != ')') return std::nullopt;
    std::string name = std::string(trim(std::string_view(s).substr(0, open)));
    // Cuts out what lies between the first "(" and the final ")": for "rgb(1,2,3)" the size is 10
    // and open is 3, so 5 characters from index 4. The two brackets are separate characters, so
    // the length cannot go below zero.
    auto args = functionArguments(std::string_view(s).substr(open + 1, s.size() - open - 2));
    if (!args || (args->size() != 3 && args->size() != 4)) return std::nullopt;
    const auto& a = *args;
    if (name == "rgb" || name == "rgba") {
        // A percentage scales to 0 … 255, so 20% is 51; a plain number is taken as a byte value
        // already.
        auto channel = [](const Number& n) { return clampByte(n.percent ? n.value * 2.55 : n.value); };
        Colour out{channel(a[0]), channel(a[1]), channel(a[2]), 1};
        if (a.size() == 4) out.alpha = alphaOf(a[3]);
        return out;
    }
    if (name == "oklch") {
        Oklch lch;
        lch.l = a[0].percent ? a[0].value / 100 : a[0].value;
        // 100% chroma stands for 0.4, hence 0.004 for each percent.
        lch.c = a[1].percent ? a[1].value * 0.004 : a[1].value;
        lch.h = a[2].value;
        return fromOklch(lch, a.size() == 4 ? alphaOf(a[3]) : 1.0);
    }
    return std::nullopt;
}

// The fields of Colour are plain numbers that nothing keeps in range, so they are clamped here;
// the hex branch relies on it, since v / 16 and v % 16 index the digit table.
std::string colourText(const Colour& colour) {
    static const char* digits = "0123456789abcdef";
    auto byte = [](int v) { return std::clamp(v, 0, 255); };
    if (colour.alpha >= 1) {
        std::string out = "#";
        for (int v : {byte(colour.r), byte(colour.g), byte(colour.b)}) {
            out += digits[v / 16];
            out += digits[v % 16];
        }
        return out;
    }
    // Opacity with at most three decimals, trailing zeros dropped.
    char buf[32];
    // std::to_chars writes the shortest form with a "." in any locale: 1/3 becomes 0.333 and one
    // half 0.5.
    auto [end, ec] =
        std::to_chars(buf, buf + sizeof buf, std::round(std::clamp(colour.alpha, 0.0, 1.0) * 1000) / 1000,
                      std::chars_format::general);
    (void)ec;
    return "rgba(" + std::to_string(byte(colour.r)) + ", " + std::to_string(byte(colour.g)) + ", " +
           std::to_string(byte(colour.b)) + ", " + std::string(buf, end) + ")";
}

bool isInvisibleColour(std::string_view text) {
    auto c = parseColour(text);
    return !c || c->alpha <= 0;
}

// Bytes become linear light, then three cone-like responses whose cube roots are mixed into
// lightness and two colour axes. Chroma and hue are the polar form of those axes. For greys the
// chroma is close to 0 and the hue carries no meaning.
Oklch toOklch(const Colour& colour) {
    double r = toLinear(colour.r / 255.0), g = toLinear(colour.g / 255.0), b = toLinear(colour.b / 255.0);
    double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
    double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
    double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
    double L = 0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s;
    double A = 1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s;
    double B = 0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s;
    double h = std::atan2(B, A) * 180 / std::numbers::pi;
    // std::atan2 gives -180 … 180 degrees; negative angles move up a turn, so -90 becomes 270.
    if (h < 0) h += 360;
    return {L, std::hypot(A, B), h};
}

// Runs toOklch backwards: polar to axes, axes to cone responses, cubes to undo the cube roots,
// then linear light to bytes. Colours outside sRGB are clipped channel by channel, so converting
// the result back may give a different lightness, chroma or hue.
Colour fromOklch(const Oklch& lch, double alpha) {
    double hr = lch.h * std::numbers::pi / 180;
    double A = lch.c * std::cos(hr), B = lch.c * std::sin(hr);
    double l = lch.l + 0.3963377774 * A + 0.2158037573 * B;
    double m = lch.l - 0.1055613458 * A - 0.0638541728 * B;
    double s = lch.l - 0.0894841775 * A - 1.2914855480 * B;
    l = l * l * l;
    m = m * m * m;
    s = s * s * s;
    double r = 4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s;
    double g = -1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s;
    double b = -0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s;
    auto byte = [](double v) {
        double c = std::clamp(toGamma(std::clamp(v, 0.0, 1.0)), 0.0, 1.0);
        return static_cast<int>(std::lround(c * 255));
    };
    return {byte(r), byte(g), byte(b), std::clamp(alpha, 0.0, 1.0)};
}

Colour colourOf(std::string_view colour, std::optional<std::string_view> background) {
    // One pixel, straight (not premultiplied) channels as a canvas reads
    // them back: start from white without a background, else transparent.
    double pr = 255, pg = 255, pb = 255, pa = 1;
    // Lays c over the pixel so far. Black at opacity 0.5 on opaque white gives outA = 0.5 + 1 *
    // 0.5 = 1 and channels of 255 * 0.5 = 127.5, which end as 128.
    auto paint = [&](const Colour& c) {
        double a = std::clamp(c.alpha, 0.0, 1.0);
        double outA = a + pa * (1 - a);
        // Nothing on nothing leaves the pixel as it is, and the divisions below never see a zero.
        if (outA <= 0) return;
        pr = (c.r * a + pr * pa * (1 - a)) / outA;
        pg = (c.g * a + pg * pa * (1 - a)) / outA;
        pb = (c.b * a + pb * pa * (1 - a)) / outA;
        pa = outA;
    };
    // A given background replaces the white start even when it cannot be read; the pixel then
    // stays transparent until the colour is painted.
    if (background) {
        pr = pg = pb = pa = 0;
        if (auto bg = parseColour(*background)) paint(*bg);
    }
    if (auto c = parseColour(colour)) paint(*c);
    // The opacity gathered in pa is dropped: red at 0.5 over "transparent" has channels 255 * 0.5
    // / 0.5 = 255 and comes back as full red.
    return {clampByte(pr), clampByte(pg), clampByte(pb), 1};
}

} // namespace graph
