// A fitted regression model, callable like a function of x.
#pragma once

#include <string>
#include <vector>

namespace engine {

enum class FitModel { Linear, Poly, Exp, Log, Power };

struct Fit {
    FitModel model = FitModel::Linear;
    std::vector<double> coefs;
    double r2 = 0;

    friend bool operator==(const Fit&, const Fit&) = default;
};

const char* fitModelText(FitModel model); // "linear", "poly", "exp", "log", "power"

double predict(const Fit& fit, double x);

// "y = 2x + 1, R² = 0.98", numbers with the given significant digits.
std::string fitText(const Fit& fit, int digits = 6);

} // namespace engine
