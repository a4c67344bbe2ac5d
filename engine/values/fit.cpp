// Fitted regression models: their names, predictions and texts.
#include "engine/values/fit.h"

namespace engine {

const char* fitModelText(FitModel model) {
    switch (model) {
    case FitModel::Linear: return "linear";
    case FitModel::Poly: return "poly";
    case FitModel::Exp: return "exp";
    case FitModel::Log: return "log";
    case FitModel::Power: return "power";
    }
    return "linear";
}

} // namespace engine

#include "engine/values/number_format.h"

#include <cmath>
#include <limits>
#include <string>

namespace engine {

namespace {

// Missing coefficients read as 0, so callers can fetch the first two before looking at the model,
// even when a Poly has one term or none.
double coefficient(const Fit& fit, std::size_t i) { return i < fit.coefs.size() ? fit.coefs[i] : 0.0; }

// Highest power first; zero terms left out unless nothing else is written;
// a magnitude that reads as 1 is left out in front of a power of x.
std::string polynomialText(const std::vector<double>& ascending, int digits) {
    std::string out;
    // The test runs before the decrement, so the body sees size - 1 down to 0 and an empty vector
    // skips the loop, without the unsigned k wrapping inside it.
    for (std::size_t k = ascending.size(); k-- > 0;) {
        double c = ascending[k];
        // {0, 2} gives "2x", while {0, 0} still gives "0".
        if (c == 0 && !(k == 0 && out.empty())) continue;
        bool negative = c < 0;
        if (out.empty()) out += negative ? "-" : "";
        else out += negative ? " - " : " + ";
        // The sign is already written, so only the magnitude is formatted. Comparing its text with
        // "1" also drops a value that merely rounds to 1: {3, -1, 2} gives "2x^2 - x + 3".
        std::string magnitude = formatReal(std::fabs(c), digits);
        if (k == 0 || magnitude != "1") out += magnitude;
        if (k == 1) out += "x";
        if (k >= 2) out += "x^" + std::to_string(k);
    }
    return out.empty() ? "0" : out;
}

std::string modelText(const Fit& fit, int digits) {
    double a = coefficient(fit, 0);
    double b = coefficient(fit, 1);
    switch (fit.model) {
    // Linear stores the slope first, but polynomialText wants ascending powers, hence the swap:
    // coefs {2, 1} give "2x + 1".
    case FitModel::Linear: return polynomialText({b, a}, digits);
    case FitModel::Poly: return polynomialText(fit.coefs, digits);
    case FitModel::Exp: {
        std::string rate = formatReal(b, digits);
        std::string power = rate == "1" ? "e^x" : rate == "-1" ? "e^(-x)" : "e^(" + rate + "x)";
        return formatReal(a, digits) + power;
    }
    case FitModel::Log:
        return formatReal(a, digits) + (b < 0 ? " - " : " + ") + formatReal(std::fabs(b), digits) + "ln(x)";
    case FitModel::Power: {
        std::string exponent = formatReal(b, digits);
        // A negative exponent needs parentheses: a = 3, b = -2 gives "3x^(-2)".
        return formatReal(a, digits) + "x^" + (b < 0 ? "(" + exponent + ")" : exponent);
    }
    }
    return "";
}

} // namespace

double predict(const Fit& fit, double x) {
    double a = coefficient(fit, 0);
    double b = coefficient(fit, 1);
    switch (fit.model) {
    case FitModel::Linear: return a * x + b;
    case FitModel::Poly: {
        if (fit.coefs.empty()) return 0;
        double y = fit.coefs.back();
        // Horner's rule from the highest power down: coefs {1, 2, 3} at x = 2 go 3, 3*2+2 = 8,
        // 8*2+1 = 17.
        for (std::size_t k = fit.coefs.size() - 1; k-- > 0;) y = y * x + fit.coefs[k];
        return y;
    }
    case FitModel::Exp: return a * std::exp(b * x);
    // The logarithm has no real value at or below 0, so x there yields NaN instead of -infinity at
    // 0.
    case FitModel::Log: return x > 0 ? a + b * std::log(x) : std::numeric_limits<double>::quiet_NaN();
    case FitModel::Power: return a * std::pow(x, b);
    }
    return std::numeric_limits<double>::quiet_NaN();
}

std::string fitText(const Fit& fit, int digits) {
    return "y = " + modelText(fit, digits) + ", R² = " + formatReal(fit.r2, digits);
}

} // namespace engine
