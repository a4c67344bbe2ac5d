/*
 * Turns numbers and values into the text shown to the user. formatReal is the base: it rounds
 * through a scientific text, then chooses plain or exponent notation, and formatComplex builds on
 * it for the two parts of a number. formatValue picks a form by the value's kind and hands list
 * items and matrix entries to formatComplex one at a time. Numbers that carry a base go through
 * digitsInBase instead. There is no shared state, so the functions can be called in any order.
 */
#include "engine/values/number_format.h"

#include "engine/values/value.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {

// x rounded to `digits` significant digits, with its scientific text. to_chars and from_chars, unlike
// printf and strtod, ignore the C locale, which Qt sets from the system's (a comma in German).
double roundSignificant(double x, int digits, std::string* scientific) {
    // With at most 17 digits, the longest text (sign, point and a three-digit exponent included)
    // stays far below 64 characters.
    char buf[64];
    // Scientific form puts one digit before the point, so 12 significant digits need a precision
    // of 11.
    const auto written = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, digits - 1);
    if (scientific) scientific->assign(buf, written.ptr);
    double rounded = x;
    // Reading the text back makes the number agree with its printed digits: 1/3 at 3 digits
    // becomes "3.33e-01" and then 0.333.
    std::from_chars(buf, written.ptr, rounded);
    return rounded;
}

// Needs text that contains an 'e' followed by a sign, which to_chars writes for finite numbers.
std::string exponentForm(const std::string& scientific) {
    // "-1.50000000000e-07" -> "-1.5e-7"
    auto epos = scientific.find('e');
    std::string mantissa = scientific.substr(0, epos);
    if (mantissa.find('.') != std::string::npos) {
        while (!mantissa.empty() && mantissa.back() == '0') mantissa.pop_back();
        if (!mantissa.empty() && mantissa.back() == '.') mantissa.pop_back();
    }
    std::string exp = scientific.substr(epos + 1);
    char sign = exp[0];
    // Starts behind the sign and stops at the last digit, so an exponent of 00 would still leave
    // one 0.
    size_t i = 1;
    while (i + 1 < exp.size() && exp[i] == '0') ++i;
    return mantissa + "e" + sign + exp.substr(i);
}

} // namespace

std::string formatReal(double x, int digits) {
    if (!std::isfinite(x)) return "undefined";
    if (digits < 1) digits = 1;
    if (digits > 17) digits = 17;
    std::string scientific;
    double r = roundSignificant(x, digits, &scientific);
    // Also catches negative zero, which would otherwise print with a minus sign.
    if (r == 0) return "0";
    double mag = std::fabs(r);
    // The limits are tested on the rounded number: 999999999999999.9 at 12 digits rounds up to
    // 1e15 and prints as "1e+15".
    if (mag >= 1e15 || mag < 1e-6) return exponentForm(scientific);
    char buf[64];
    // Without a precision, to_chars writes the shortest digits that read back as r, so 0.1 + 0.2,
    // rounded to 12 digits, prints as "0.3".
    auto res = std::to_chars(buf, buf + sizeof buf, r, std::chars_format::fixed);
    return std::string(buf, res.ptr);
}

std::string formatComplex(Complex z, int digits) {
    if (!std::isfinite(z.re) || !std::isfinite(z.im)) return "undefined";
    // A part at most 1e-14 of the larger one counts as rounding noise, so -1 + 1.2e-16i prints as
    // "-1". If both parts are 0, both tests hold and the result is "0".
    double m = std::max(std::fabs(z.re), std::fabs(z.im));
    double re = std::fabs(z.re) <= 1e-14 * m ? 0.0 : z.re;
    double im = std::fabs(z.im) <= 1e-14 * m ? 0.0 : z.im;
    if (im == 0) return formatReal(re, digits);
    std::string imText = formatReal(std::fabs(im), digits);
    imText = imText == "1" ? std::string("i") : imText + "i";
    if (re == 0) return im < 0 ? "-" + imText : imText;
    return formatReal(re, digits) + (im < 0 ? " - " : " + ") + imText;
}

// Takes off the lowest digit by division and puts it in front: 255 in base 16 gives remainder 15
// twice, hence "ff". NaN and values below 1 give "0".
std::string digitsInBase(double absoluteWhole, int base) {
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    // An infinity would divide forever; callers show it as a word instead.
    if (!(absoluteWhole >= 1) || !std::isfinite(absoluteWhole)) return "0";
    std::string out;
    double n = absoluteWhole;
    // Exact for safe integers; beyond 2^53 the digits follow the double's value.
    while (n >= 1) {
        double q = std::floor(n / base);
        int d = static_cast<int>(n - q * base);
        // Beyond 2^53 the product q * base can be rounded, so the digit is clamped to keep the
        // table index in range.
        if (d < 0) d = 0;
        if (d >= base) d = base - 1;
        out.insert(out.begin(), kDigits[d]);
        n = q;
    }
    return out;
}

namespace {

// The sign goes before the prefix, as in "-0xff" for -255.
std::string baseText(Complex z, int base) {
    std::string digits = digitsInBase(std::fabs(z.re), base);
    std::string sign = z.re < 0 ? "-" : "";
    switch (base) {
    case 2: return sign + "0b" + digits;
    case 8: return sign + "0o" + digits;
    case 16: return sign + "0x" + digits;
    default: return sign + "(" + digits + ")_" + std::to_string(base);
    }
}

template <class Items> std::string joinComplex(const Items& items, int digits) {
    std::string out = "[";
    bool first = true;
    for (const Complex& z : items) {
        if (!first) out += ", ";
        out += formatComplex(z, digits);
        first = false;
    }
    return out + "]";
}

} // namespace

std::string formatValue(const Value& v, int digits) {
    switch (v.kind()) {
    case ValueKind::Num: {
        Complex z = v.num();
        auto base = v.base();
        // A base is honoured for finite, real, whole numbers; 2.5 with a base attached falls
        // through to decimal text.
        if (base && z.isReal() && std::isfinite(z.re) && z.re == std::trunc(z.re)) return baseText(z, *base);
        return formatComplex(z, digits);
    }
    case ValueKind::Bool: return v.boolean() ? "true" : "false";
    case ValueKind::Point:
        return "(" + formatReal(v.pt().x, digits) + ", " + formatReal(v.pt().y, digits) + ")";
    case ValueKind::List: return joinComplex(v.items(), digits);
    case ValueKind::Matrix: {
        const Matrix& m = v.mat();
        std::string out = "[";
        for (int r = 0; r < m.rows; ++r) {
            if (r) out += ", ";
            out += "[";
            for (int c = 0; c < m.cols; ++c) {
                if (c) out += ", ";
                out += formatComplex(m.at(r, c), digits);
            }
            out += "]";
        }
        return out + "]";
    }
    // Shapes and fits are written with 6 digits whatever the caller asked for.
    case ValueKind::Shape: return shapeText(v.shp(), 6);
    case ValueKind::Fit: return fitText(v.fitModel(), 6);
    case ValueKind::Points: {
        size_t n = v.pointSet().size();
        return std::to_string(n) + (n == 1 ? " point" : " points");
    }
    }
    return {};
}

} // namespace engine
