// Statistics pieces used outside the statistics table: the display snap, the
// probabilities that compiled formulas call while plotting, and the special
// functions behind the distributions.
#pragma once

namespace engine {

// The integer when within 1e-10·max(1, |r|) of one, else r rounded to 14
// significant digits; −0 becomes 0; non-finite values pass through.
double snapResult(double r);

// Plain-number forms for compiled formulas: the same values as the table
// entries of the same name, NaN where the table would refuse the arguments.
double normalDensity(double x, double mean = 0, double deviation = 1);
double tDensity(double x, double nu);
double chisqDensity(double x, double k);
double binomialProbability(double n, double p, double k); // snapped, like binompdf
double poissonProbability(double lambda, double k);       // snapped, like poissonpdf

// Standard normal distribution function and its inverse (−inf at 0, +inf at 1).
double normalCdf(double z);
double normalQuantile(double p);

// Regularised incomplete gamma P(a, x) and incomplete beta I_x(a, b).
double regularizedGammaP(double a, double x);
double regularizedBeta(double a, double b, double x);

} // namespace engine
