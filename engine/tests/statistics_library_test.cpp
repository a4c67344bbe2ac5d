// The statistics table called directly: descriptive statistics, fits and
// their texts, distribution values against published references, and the
// refusals a person sees.
#include "engine/library/function_table.h"
#include "engine/library/statistics_library.h"
#include "engine/syntax/math_error.h"
#include "engine/values/fit.h"
#include "engine/values/value.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {
namespace {

// Stands for an open end in the distribution functions that take a lower and an upper limit.
constexpr double kInf = std::numeric_limits<double>::infinity();

Value num(double x) { return Value::number(Complex(x)); }

Value list(std::initializer_list<double> xs) {
    std::vector<Complex> items;
    for (double x : xs) items.emplace_back(x);
    return Value::list(std::move(items));
}

// Runs the table entry's function directly with default settings. The entry's lo and hi are not
// checked here, so a test must pass a fitting number of arguments. A name missing from the table
// throws logic_error, which failureOf does not catch, so a misspelt name cannot pass for a
// refusal.
Value call(const std::string& name, const std::vector<Value>& args) {
    const ValueFunctionEntry* entry = findStatisticsFunction(name);
    if (!entry) throw std::logic_error("no statistics function " + name);
    return entry->fn(args, EngineSettings{});
}

// A result of another kind is recorded as a failure, but the test goes on with NaN, which equals
// no expected number. Only the real part is returned.
double callNumber(const std::string& name, const std::vector<Value>& args) {
    Value v = call(name, args);
    EXPECT_TRUE(v.is(ValueKind::Num)) << name;
    return v.is(ValueKind::Num) ? v.num().re : std::nan("");
}

// Returns the message of the refusal, or a fixed text when the call succeeds, so that a missing
// refusal fails the caller's comparison and shows why.
std::string failureOf(const std::string& name, const std::vector<Value>& args) {
    try {
        call(name, args);
    } catch (const MathError& e) {
        return e.message;
    }
    return "(no failure)";
}

// Within 1e-12 relative: the table's results are rounded to 14 digits.
void expectClose(double actual, double expected, double relative = 1e-12) {
    // Infinity needs an exact comparison: the difference of two equal infinities is NaN, which is
    // within no tolerance.
    if (std::isinf(expected)) {
        EXPECT_EQ(actual, expected);
        return;
    }
    // The tolerance scales with the expected value: 2.5 allows 2.5e-12 by default. For an expected
    // 0 the floor makes it 1e-312, so in effect the result must be exactly 0.
    EXPECT_NEAR(actual, expected, relative * std::max(1e-300, std::fabs(expected)));
}

// One call and the number it should give. The arguments are in the order a user would type them.
struct NumberCase {
    std::string name;
    std::vector<Value> args;
    double expected;
};

void expectCases(const std::vector<NumberCase>& cases, double relative = 1e-12) {
    for (const auto& c : cases) {
        // The name is needed because many cases share a function. to_string writes six decimals,
        // so a tiny expected value shows as 0.000000 in the trace.
        SCOPED_TRACE(c.name + " case expecting " + std::to_string(c.expected));
        expectClose(callNumber(c.name, c.args), c.expected, relative);
    }
}

TEST(StatisticsLibrary, TableHoldsTheFunctionsInOrderWithTheirArgumentRanges) {
    const char* names[] = {"mean",       "median",    "sum",     "prod",     "count",    "var",
                           "stdev",      "pvar",      "pstdev",  "quantile", "corr",     "points",
                           "linreg",     "quadreg",   "polyreg", "expreg",   "logreg",   "powreg",
                           "normalpdf",  "normalcdf", "invnorm", "binompdf", "binomcdf", "poissonpdf",
                           "poissoncdf", "tpdf",      "tcdf",    "chisqpdf", "chisqcdf"};
    auto table = statisticsFunctions();
    // Must stop on a mismatch, since the loop below indexes names by the table's size.
    ASSERT_EQ(table.size(), std::size(names));
    for (std::size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(table[i].name, names[i]);
        // Compares addresses: the lookup must return the table's own entry, not a copy.
        EXPECT_EQ(findStatisticsFunction(names[i]), &table[i]);
    }
    EXPECT_EQ(findStatisticsFunction("sin"), nullptr);
    struct Range {
        const char* name;
        int lo, hi;
    };
    // The ranges show which arguments can be left out: normalpdf can be called with x alone, or
    // with a mean and a standard deviation too, while tcdf needs both limits and the degrees of
    // freedom.
    for (Range r : {Range{"count", 1, 1}, Range{"polyreg", 3, 3}, Range{"normalpdf", 1, 3},
                    Range{"normalcdf", 2, 4}, Range{"invnorm", 1, 3}, Range{"tcdf", 3, 3}}) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(findStatisticsFunction(r.name)->lo, r.lo);
        EXPECT_EQ(findStatisticsFunction(r.name)->hi, r.hi);
    }
}

TEST(StatisticsLibrary, DescriptiveStatisticsOfLists) {
    // The mean is 5 and the squared deviations add up to 32. The population variance is therefore
    // 32/8 = 4 with a standard deviation of 2, and the sample variance is 32/7.
    const Value sample = list({2, 4, 4, 4, 5, 5, 7, 9});
    // Quantiles sort the list first and then interpolate between neighbours: for 0.25 over four
    // numbers the position is 0.25·3 = 0.75, three quarters of the way from 1 to 2, which gives
    // 1.75. An empty list is fine for count, though mean refuses it.
    expectCases({
        {"mean", {list({1, 2, 3, 4})}, 2.5},
        {"mean", {list({0.1, 0.2, 0.3})}, 0.2},
        {"median", {list({3, 1, 2})}, 2},
        {"median", {list({4, 1, 3, 2})}, 2.5},
        {"sum", {list({0.1, 0.2})}, 0.3},
        {"prod", {list({1.5, 2, 4})}, 12},
        {"count", {list({})}, 0},
        {"count", {list({7, 7, 7})}, 3},
        {"var", {sample}, 32.0 / 7},
        {"stdev", {sample}, 2.1380899352993950},
        {"pvar", {sample}, 4},
        {"pstdev", {sample}, 2},
        {"pvar", {list({5})}, 0},
        {"quantile", {list({1, 2, 3, 4}), num(0.25)}, 1.75},
        {"quantile", {list({4, 3, 2, 1}), num(0)}, 1},
        {"quantile", {list({4, 3, 2, 1}), num(1)}, 4},
        {"quantile", {list({10}), num(0.3)}, 10},
    });
}

TEST(StatisticsLibrary, RoundingNoiseIsSnappedAway) {
    // Exact on purpose: in doubles 0.1 + 0.2 is 0.30000000000000004, which the usual tolerance
    // would let through even without the rounding.
    EXPECT_EQ(callNumber("sum", {list({0.1, 0.2})}), 0.3);
    EXPECT_EQ(callNumber("mean", {list({0.1, 0.2, 0.4})}), 0.23333333333333);
    EXPECT_EQ(snapResult(2.9999999999999996), 3);
    EXPECT_EQ(snapResult(1.0 / 3), 0.33333333333333);
    // Results this close to zero become 0. The sign needs its own check, because -0.0 == 0 holds
    // and a negative zero would pass the first comparison.
    double negativeZero = snapResult(-1e-12);
    EXPECT_EQ(negativeZero, 0);
    EXPECT_FALSE(std::signbit(negativeZero));
    EXPECT_EQ(snapResult(kInf), kInf);
    EXPECT_TRUE(std::isnan(snapResult(std::nan(""))));
}

TEST(StatisticsLibrary, QuantilesOfListsWithNaNAreUndefinedRatherThanCrashing) {
    // NaN has no place in an order, and std::sort has undefined behaviour on a list that holds
    // one. Infinities do have an order, so the next list has a proper median of 1.
    EXPECT_TRUE(std::isnan(callNumber("median", {list({3, std::nan(""), 1, 2})})));
    EXPECT_EQ(callNumber("median", {list({-kInf, 1, kInf})}), 1);
}

TEST(StatisticsLibrary, CorrelationIsPearsonsAndRefusesFlatData) {
    // In the first case the products of the deviations add up to 6 and their squares to 10 and 6,
    // so the result is 6/√60 = √0.6. The last two cases scale x by 1e-200 and 1e200, which must
    // not change the answer, although plain squares would fall to 0 or overflow.
    expectCases({
        {"corr", {list({1, 2, 3, 4, 5}), list({2, 4, 5, 4, 5})}, std::sqrt(0.6)},
        {"corr", {list({1, 2, 3}), list({30, 20, 10})}, -1},
        {"corr", {list({1e-200, 2e-200, 3e-200, 4e-200, 5e-200}), list({2, 4, 5, 4, 5})}, std::sqrt(0.6)},
        {"corr", {list({1e200, 2e200, 3e200, 4e200, 5e200}), list({2, 4, 5, 4, 5})}, std::sqrt(0.6)},
    });
    // 0.1 three times has a mean a hair off 0.1; the list still has no spread.
    EXPECT_EQ(failureOf("corr", {list({0.1, 0.1, 0.1}), list({1, 2, 3})}),
              "corr is undefined when one list has no spread");
    // The second list is checked for spread as well as the first.
    EXPECT_EQ(failureOf("corr", {list({1, 2, 3}), list({4, 4, 4})}),
              "corr is undefined when one list has no spread");
}

TEST(StatisticsLibrary, PointsPairsTheTwoLists) {
    // Pairs go by position: the first x with the first y, and in the order of the lists.
    Value v = call("points", {list({1, 2, 3}), list({4, 5, 6})});
    ASSERT_TRUE(v.is(ValueKind::Points));
    EXPECT_EQ(v.pointSet(), (std::vector<Point2>{{1, 4}, {2, 5}, {3, 6}}));
}

TEST(StatisticsLibrary, ArgumentsAreCheckedWithMessagesNamingTheFunction) {
    const Value xs = list({1, 2, 3});
    struct Case {
        std::string name;
        std::vector<Value> args;
        std::string message;
    };
    // Some rows also fix which check comes first. Degree 7 is refused as too high although three
    // numbers are too few for it anyway, and degree 3 asks for 4 numbers, one more than the
    // degree. The number of trials must be whole and at least 0, but the number of successes only
    // has to be whole, so a negative one is no error. Infinity does not count as whole.
    const std::vector<Case> cases = {
        {"mean", {num(5)}, "mean needs a list of numbers like [1, 2, 3], not a number"},
        {"count", {Value::point(1, 2)}, "count needs a list of numbers like [1, 2, 3], not a point"},
        {"mean", {list({})}, "mean needs at least 1 number"},
        {"var", {list({1})}, "var needs at least 2 numbers"},
        {"sum", {Value::list({Complex(1), Complex(0, 1)})}, "sum needs real numbers"},
        {"corr", {xs, list({1, 2})}, "corr needs two lists of the same length (3 and 2)"},
        {"quantile", {xs, num(1.5)}, "quantile needs a probability between 0 and 1"},
        {"quantile", {xs, xs}, "quantile needs a probability between 0 and 1, not a list"},
        {"normalpdf", {Value::boolean(true)}, "normalpdf needs a real number, not true/false"},
        {"normalpdf", {Value::number(Complex(1, 1))}, "normalpdf needs a real number"},
        {"normalpdf", {num(0), num(0), num(0)}, "normalpdf needs a standard deviation greater than 0"},
        {"normalcdf",
         {num(0), num(1), num(0), num(-2)},
         "normalcdf needs a standard deviation greater than 0"},
        {"invnorm", {num(-0.1)}, "invnorm needs a probability between 0 and 1"},
        {"tpdf", {num(1), num(0)}, "tpdf needs degrees of freedom greater than 0"},
        {"chisqcdf", {num(0), num(1), xs}, "chisqcdf needs degrees of freedom greater than 0, not a list"},
        {"poissonpdf", {num(0), num(1)}, "poissonpdf needs λ greater than 0"},
        {"binompdf", {num(-1), num(0.5), num(0)}, "binompdf needs a whole number of at least 0 there"},
        {"binomcdf", {num(2.5), num(0.5), num(0)}, "binomcdf needs a whole number of at least 0 there"},
        {"binompdf", {num(10), num(0.5), num(1.5)}, "binompdf needs a whole number there"},
        {"poissoncdf", {num(2), num(kInf)}, "poissoncdf needs a whole number there"},
        {"polyreg", {xs, xs, num(7)}, "polyreg goes up to degree 6"},
        {"polyreg", {xs, xs, num(0)}, "polyreg needs a whole number of at least 1 there"},
        {"polyreg", {xs, xs, num(3)}, "polyreg needs at least 4 numbers"},
        {"linreg", {list({1}), list({2})}, "linreg needs at least 2 numbers"},
        {"quadreg", {list({1, 2}), list({1, 2})}, "quadreg needs at least 3 numbers"},
        {"expreg", {xs, list({1, 0, 2})}, "expreg needs every y above 0"},
        {"logreg", {list({0, 1, 2}), xs}, "logreg needs every x above 0"},
        {"powreg", {xs, list({1, -2, 3})}, "powreg needs every x and y above 0"},
        {"linreg", {list({1, 2, kInf}), xs}, "linreg needs finite numbers"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(failureOf(c.name, c.args), c.message);
    }
}

// These lists are long enough to pass the length check, but repeated x values leave the curve
// undetermined. A parabola needs three different x values and [1, 2, 1, 2] has two; a cubic needs
// four and [0, 1, 2, 0] has three.
TEST(StatisticsLibrary, FitsNeedEnoughDifferentXValues) {
    const std::string message = "Not enough different x values for this fit";
    EXPECT_EQ(failureOf("linreg", {list({2, 2, 2}), list({1, 2, 3})}), message);
    EXPECT_EQ(failureOf("quadreg", {list({1, 2, 1, 2}), list({1, 2, 3, 4})}), message);
    EXPECT_EQ(failureOf("polyreg", {list({0, 1, 2, 0}), list({1, 2, 3, 4}), num(3)}), message);
}

TEST(StatisticsLibrary, RegressionsShowTheirModelAndFit) {
    const double e = std::exp(1.0);
    struct Case {
        std::string name;
        std::vector<Value> args;
        std::string text;
    };
    // For the fourth line both means are 2.5, the products of the deviations add up to 4 and the
    // squares to 5 on each side. This gives slope 4/5 = 0.8, intercept 2.5 - 0.8·2.5 = 0.5 and R²
    // = 16/25 = 0.64. A flat y leaves no variation to explain, and its R² is fixed at 1. Doubling
    // data has the rate ln 2, shown as 0.693147.
    const std::vector<Case> cases = {
        {"linreg", {list({1, 2, 3}), list({2, 4, 6})}, "y = 2x, R² = 1"},
        {"linreg", {list({0, 1, 2}), list({1, 3, 5})}, "y = 2x + 1, R² = 1"},
        {"linreg", {list({1, 2, 3}), list({3, 2, 1})}, "y = -x + 4, R² = 1"},
        {"linreg", {list({1, 2, 3, 4}), list({1, 3, 2, 4})}, "y = 0.8x + 0.5, R² = 0.64"},
        {"linreg", {list({1, 2, 3}), list({5, 5, 5})}, "y = 5, R² = 1"},
        {"quadreg", {list({-1, 0, 1, 2}), list({2, 1, 2, 5})}, "y = x^2 + 1, R² = 1"},
        {"quadreg", {list({0, 1, 2, 3}), list({0, -2, -2, 0})}, "y = x^2 - 3x, R² = 1"},
        {"polyreg", {list({-2, -1, 0, 1, 2}), list({-4, 1, 0, -1, 4}), num(3)}, "y = x^3 - 2x, R² = 1"},
        {"expreg", {list({0, 1, 2}), list({1, 2, 4})}, "y = 1e^(0.693147x), R² = 1"},
        {"expreg", {list({0, 1, 2}), list({3, 3 * e, 3 * e * e})}, "y = 3e^x, R² = 1"},
        {"logreg", {list({1, e, e * e}), list({2, 5, 8})}, "y = 2 + 3ln(x), R² = 1"},
        {"powreg", {list({1, 2, 4}), list({3, 12, 48})}, "y = 3x^2, R² = 1"},
        {"powreg", {list({1, 2, 4}), list({2, 1, 0.5})}, "y = 2x^(-1), R² = 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + " expecting " + c.text);
        Value v = call(c.name, c.args);
        // fitModel is read on the next line, so a value of another kind must end the test here.
        ASSERT_TRUE(v.is(ValueKind::Fit));
        EXPECT_EQ(fitText(v.fitModel()), c.text);
    }
}

TEST(StatisticsLibrary, FitCoefficientsAreSnappedAndPredictionUsesThem) {
    Value line = call("linreg", {list({1, 2, 3}), list({2, 4, 6})});
    EXPECT_EQ(line.fitModel().model, FitModel::Linear);
    // A line stores its slope first and then its intercept. The exact comparison relies on the
    // coefficients being rounded after the fit.
    EXPECT_EQ(line.fitModel().coefs, (std::vector<double>{2, 0}));
    EXPECT_EQ(predict(line.fitModel(), 10), 20);

    Value curve = call("polyreg", {list({0, 1, 2, 3}), list({1, 2, 9, 28}), num(3)});
    EXPECT_EQ(curve.fitModel().model, FitModel::Poly);
    // A polynomial stores its constant first, the other way round from a line: this is 1 + x^3,
    // which gives 1, 2, 9 and 28.
    EXPECT_EQ(curve.fitModel().coefs, (std::vector<double>{1, 0, 0, 1}));
}

TEST(StatisticsLibrary, QuadraticFitOnYearsKeepsItsPrecision) {
    // x near 2000: raw powers up to x^4 would make the normal equations useless.
    Value v = call("quadreg", {list({2000, 2001, 2002, 2003, 2004}), list({1, 2, 5, 10, 17})});
    // The data is (x - 2000)^2 + 1, which multiplies out to x^2 - 4000x + 4000001. The constant is
    // millions of times the leading coefficient, so even a small relative error in the solving
    // would show.
    EXPECT_EQ(v.fitModel().coefs, (std::vector<double>{4000001, -4000, 1}));
    EXPECT_EQ(v.fitModel().r2, 1);
    // Narrowly spread but distinct x values are still enough for a line.
    Value tiny = call("linreg", {list({1e-7, 2e-7, 3e-7}), list({1, 2, 3})});
    // The x values lie 1e-7 apart, so whether they differ has to be judged against their own
    // scale, not against a fixed gap.
    EXPECT_EQ(tiny.fitModel().coefs, (std::vector<double>{1e7, 0}));
}

TEST(FitText, WritesEachModelReadably) {
    struct Case {
        Fit fit;
        std::string text;
    };
    // The coefficient order depends on the model: slope and intercept, constant first for
    // polynomials, factor and rate for Exp, constant and factor for Log, factor and exponent for
    // Power. Polynomials are written from the highest power down, terms of 0 are left out unless
    // nothing else remains, and a factor of 1 or -1 in front of x shows only its sign.
    const std::vector<Case> cases = {
        {{FitModel::Linear, {1, 0}, 1}, "y = x, R² = 1"},
        {{FitModel::Linear, {-1, -1}, 1}, "y = -x - 1, R² = 1"},
        {{FitModel::Linear, {0.333333333, 2}, 0.987654321}, "y = 0.333333x + 2, R² = 0.987654"},
        {{FitModel::Poly, {0, 0, 0}, 0}, "y = 0, R² = 0"},
        {{FitModel::Poly, {-3, 0, -1}, 1}, "y = -x^2 - 3, R² = 1"},
        {{FitModel::Poly, {1, 1.5, 0, 2.25}, 1}, "y = 2.25x^3 + 1.5x + 1, R² = 1"},
        {{FitModel::Exp, {2, -1}, 1}, "y = 2e^(-x), R² = 1"},
        {{FitModel::Exp, {-1.5, 0.25}, 1}, "y = -1.5e^(0.25x), R² = 1"},
        {{FitModel::Log, {1, -2}, 1}, "y = 1 - 2ln(x), R² = 1"},
        {{FitModel::Power, {0.5, -1.5}, 1}, "y = 0.5x^(-1.5), R² = 1"},
        {{FitModel::Power, {2, 3}, 1}, "y = 2x^3, R² = 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(fitText(c.fit), c.text);
    }
    // The second argument sets the significant digits, here three. The rows above use the default,
    // which shows 0.987654321 as 0.987654.
    EXPECT_EQ(fitText({FitModel::Linear, {1.23456, 7}, 0.5}, 3), "y = 1.23x + 7, R² = 0.5");
}

TEST(FitText, PredictionFollowsEachModel) {
    EXPECT_DOUBLE_EQ(predict({FitModel::Linear, {2, 1}, 1}, 3), 7);
    // Constant first again: 1 - 3·4 + 4^2 = 5.
    EXPECT_DOUBLE_EQ(predict({FitModel::Poly, {1, -3, 1}, 1}, 4), 5);
    EXPECT_DOUBLE_EQ(predict({FitModel::Exp, {2, 0.5}, 1}, 2), 2 * std::exp(1.0));
    EXPECT_DOUBLE_EQ(predict({FitModel::Log, {1, 2}, 1}, std::exp(3.0)), 7);
    // The logarithm at 0 must give NaN here, not minus infinity.
    EXPECT_TRUE(std::isnan(predict({FitModel::Log, {1, 2}, 1}, 0)));
    EXPECT_DOUBLE_EQ(predict({FitModel::Power, {3, 2}, 1}, 5), 75);
}

TEST(StatisticsLibrary, NormalDistributionMatchesReferenceValues) {
    // The density takes x, mean and standard deviation; the cumulative form puts two limits before
    // the last two. From 100 to 130 with mean 100 and deviation 15 is 0 to 2 deviations, about
    // 0.477. For invnorm the hard places are the far tail and just above one half, where 0.5000001
    // gives about 1e-7·√(2π) and the small result still needs its digits. Probabilities 0 and 1
    // give the infinities.
    expectCases({
        {"normalpdf", {num(0)}, 0.3989422804014327},
        {"normalpdf", {num(1), num(1), num(2)}, 0.19947114020071634},
        {"normalcdf", {num(-1), num(1)}, 0.682689492137086},
        {"normalcdf", {num(-1.96), num(1.96)}, 0.95000420970355913},
        {"normalcdf", {num(-kInf), num(0)}, 0.5},
        {"normalcdf", {num(100), num(130), num(100), num(15)}, 0.47724986805182079},
        // A far upper tail keeps its digits (not 1 minus a number near 1).
        {"normalcdf", {num(5), num(kInf)}, 2.8665157187919391e-7},
        {"invnorm", {num(0.975)}, 1.959963984540054},
        {"invnorm", {num(0.5)}, 0},
        {"invnorm", {num(0.05), num(100), num(15)}, 75.327195595727909},
        {"invnorm", {num(1e-10)}, -6.3613409024040562},
        {"invnorm", {num(1e-300)}, -37.047096299361199},
        {"invnorm", {num(0.5000001)}, 2.5066282733116483e-7},
        {"invnorm", {num(0)}, -kInf},
        {"invnorm", {num(1)}, kInf},
    });
}

TEST(StatisticsLibrary, DiscreteDistributionsMatchReferenceValues) {
    // Binomial arguments are trials, probability and successes, so five of ten fair throws is
    // 252/1024. Poisson takes λ and then the count: 3^2/2!·e^-3 = 4.5e^-3. Counts outside the
    // possible range give 0, or 1 for a cumulative value above it. With 2000 trials 0.5^2000 is
    // too small for a double, as is e^-1000, so multiplying the plain factors would lose the
    // result. Probabilities of exactly 0 and 1 are edge cases of their own.
    expectCases({
        {"binompdf", {num(10), num(0.5), num(5)}, 0.24609375},
        {"binompdf", {num(20), num(0.3), num(6)}, 0.19163898275344258},
        {"binompdf", {num(0), num(0.3), num(0)}, 1},
        {"binompdf", {num(10), num(0.5), num(11)}, 0},
        {"binompdf", {num(10), num(0.5), num(-1)}, 0},
        {"binompdf", {num(2000), num(0.5), num(1000)}, 0.017839011145854321},
        {"binomcdf", {num(10), num(0.5), num(5)}, 0.623046875},
        {"binomcdf", {num(50), num(0.3), num(12)}, 0.2228657848871814},
        {"binomcdf", {num(10), num(0.5), num(20)}, 1},
        {"binomcdf", {num(10), num(0.5), num(-1)}, 0},
        {"binomcdf", {num(10), num(0), num(0)}, 1},
        {"binomcdf", {num(10), num(1), num(9)}, 0},
        {"poissonpdf", {num(2), num(0)}, 0.1353352832366127},
        {"poissonpdf", {num(3), num(2)}, 4.5 * std::exp(-3.0)},
        {"poissonpdf", {num(1000), num(1000)}, 0.0126146113487215},
        {"poissonpdf", {num(3), num(-2)}, 0},
        {"poissoncdf", {num(3), num(2)}, 0.42319008112684352},
        {"poissoncdf", {num(10), num(15)}, 0.9512595966960213},
        {"poissoncdf", {num(2), num(-1)}, 0},
        {"poissoncdf", {num(2), num(1000)}, 1},
    });
}

TEST(StatisticsLibrary, StudentAndChiSquareMatchTablesOfCriticalValues) {
    // The degrees of freedom come last. With 1 degree the t density at 0 is 1/π and the tail
    // beyond 1 is 1/2 - atan(1)/π = 0.25, which needs no table. The chi-square density with 1
    // degree grows without bound towards 0, yet at 0 itself the result is fixed at 0. Chi-square
    // has no mass below 0, so the range from -5 to 0 gives 0.
    expectCases({
        {"tpdf", {num(0), num(1)}, 1 / 3.14159265358979323846},
        {"tpdf", {num(2), num(5)}, 0.065090310326216466},
        {"tpdf", {num(0.5), num(1e6)}, 0.35206520024084999},
        {"tcdf", {num(-kInf), num(0), num(5)}, 0.5},
        {"tcdf", {num(1), num(kInf), num(1)}, 0.25},
        {"tcdf", {num(2.228), num(kInf), num(10)}, 0.025005885908555691},
        {"tcdf", {num(-2.571), num(2.571), num(5)}, 0.9500253653161486},
        {"tcdf", {num(1.5), num(3), num(7)}, 0.078678180428988748},
        // Large ν: the t tail tends to the normal one, with every digit kept.
        {"tcdf", {num(-kInf), num(-1.96), num(1e5)}, 0.024999281597150817},
        {"tcdf", {num(-kInf), num(-6), num(1e6)}, 9.8692490617721733e-10},
        {"tcdf", {num(-kInf), num(-3), num(1e12)}, 0.00134989803166333},
        {"tcdf", {num(-kInf), num(1.96), num(1e15)}, 0.97500210485177956},
        {"chisqpdf", {num(0), num(2)}, 0.5},
        {"chisqpdf", {num(0), num(1)}, 0},
        {"chisqpdf", {num(-1), num(3)}, 0},
        {"chisqpdf", {num(3), num(4)}, 0.16734762011132237},
        {"chisqpdf", {num(0.5), num(1)}, 0.4393912894677224},
        {"chisqcdf", {num(0), num(3.84), num(1)}, 0.9499564787512949},
        {"chisqcdf", {num(18.307), num(kInf), num(10)}, 0.050000589091398099},
        {"chisqcdf", {num(1), num(4), num(3)}, 0.53978782695209018},
        {"chisqcdf", {num(-5), num(0), num(3)}, 0},
        {"chisqcdf", {num(0), num(1000), num(1000)}, 0.50594714617076036},
    });
}

TEST(StatisticsLibrary, DistributionsSaturateOnExtremeArguments) {
    // Each answer must be a plain 0 or 1, not NaN or an error from an overflow on the way. The
    // normal tail beyond 40 is near 1e-350, below the smallest double. The t range from 0 to
    // 1e-300 has a true probability of about 3.7e-301, but 0 is expected.
    expectCases({
        {"normalcdf", {num(-kInf), num(kInf)}, 1},
        {"normalcdf", {num(40), num(kInf)}, 0},
        {"tcdf", {num(-1e300), num(1e300), num(3)}, 1},
        {"tcdf", {num(0), num(1e-300), num(3)}, 0},
        {"chisqcdf", {num(0), num(1e308), num(5)}, 1},
        {"chisqcdf", {num(0), num(kInf), num(kInf)}, 1},
        {"poissoncdf", {num(1e-300), num(0)}, 1},
        {"binompdf", {num(1e6), num(0.5), num(0)}, 0},
        {"binomcdf", {num(1.7e308), num(0.9), num(3)}, 0},
        {"poissonpdf", {num(3), num(1.7e308)}, 0},
        {"chisqpdf", {num(30), num(kInf)}, 0},
        {"tcdf", {num(-1e300), num(-100), num(1e10)}, 0},
    });
}

TEST(StatisticsLibrary, HugeParametersAnswerPromptlyAndAccurately) {
    // A steady clock is used because changes to the system time cannot move it.
    auto started = std::chrono::steady_clock::now();
    // For 1e12 throws P(X = n/2) is about √(2/(πn)) = 7.98e-7, and half of that on top of 0.5
    // gives the first value. The tolerance is wider than the default because the last two expected
    // values are approximations themselves.
    expectCases(
        {
            // P(X <= n/2) = 1/2 + P(X = n/2)/2 for a fair coin.
            {"binomcdf", {num(1e12), num(0.5), num(5e11)}, 0.5000003989422804},
            {"binomcdf", {num(1e16), num(0.5), num(5e15)}, 0.5000000039894228},
            // One-term expansions: within about 1/λ of the exact values.
            {"poissoncdf", {num(1e12), num(1e12)}, 0.5 + 0.3989422804014327 * (0.5 + 1.0 / 6) / 1e6},
            {"chisqcdf", {num(-kInf), num(1e13), num(1e13)}, 0.5 + 0.3989422804014327 / 3 / std::sqrt(5e12)},
        },
        1e-11);
    // A guard against summing term by term, not a speed check.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60));
}

TEST(StatisticsLibrary, PlottingFormsGiveNaNWhereTheTableRefuses) {
    expectClose(normalDensity(0), 0.3989422804014327);
    expectClose(tDensity(0, 1), 1 / 3.14159265358979323846);
    expectClose(chisqDensity(2, 2), 0.5 * std::exp(-1.0));
    // The value is 63/256, which a double holds exactly, so no tolerance is needed.
    EXPECT_EQ(binomialProbability(10, 0.5, 5), 0.24609375);
    expectClose(poissonProbability(2, 0), 0.1353352832366127);
    // The same arguments make the table functions throw a MathError. These forms return NaN
    // instead, for a deviation or degrees of freedom not above 0, a probability above 1 and counts
    // that are not whole.
    EXPECT_TRUE(std::isnan(normalDensity(0, 0, -1)));
    EXPECT_TRUE(std::isnan(tDensity(0, 0)));
    EXPECT_TRUE(std::isnan(chisqDensity(1, -2)));
    EXPECT_TRUE(std::isnan(binomialProbability(10, 0.5, 2.5)));
    EXPECT_TRUE(std::isnan(binomialProbability(10, 1.5, 2)));
    EXPECT_TRUE(std::isnan(poissonProbability(2, 0.5)));
}

// Checks the functions against each other and against closed forms, so no reference table is
// needed. The tolerance of 1e-14 is tighter than the rounding of the table's results would allow.
TEST(StatisticsLibrary, SpecialFunctionsMeetTheirIdentities) {
    for (double x : {0.01, 0.5, 1.0, 3.0, 20.0}) {
        SCOPED_TRACE(x);
        // P(1, x) is 1 - e^-x. expm1 keeps the digits for x = 0.01, where subtracting from 1 would
        // lose some.
        expectClose(regularizedGammaP(1, x), -std::expm1(-x), 1e-14);
        // With both parameters 1 the function returns its argument. Dividing by 21 keeps the
        // argument between 0 and 1 for the whole list, up to 20/21.
        expectClose(regularizedBeta(1, 1, x / 21), x / 21, 1e-14);
        // Swapping the parameters and taking 1 - x gives the other tail, so the two must add up to
        // 1.
        expectClose(regularizedBeta(2.5, x, 0.3) + regularizedBeta(x, 2.5, 0.7), 1, 1e-14);
        // Taking the quantile and then the cumulative value must lead back to the start, which
        // tests both functions at once.
        expectClose(normalCdf(normalQuantile(x / 21)), x / 21, 1e-14);
    }
    // Equal parameters make the distribution symmetric, so half of it lies below 0.5.
    expectClose(regularizedBeta(7, 7, 0.5), 0.5, 1e-14);
    // P(1/2, x) = erf(√x).
    expectClose(regularizedGammaP(0.5, 2), std::erf(std::sqrt(2.0)), 1e-14);
    // The two ends of the range must be exact: nothing lies below 0 and everything below infinity.
    EXPECT_EQ(regularizedGammaP(3, 0), 0);
    EXPECT_EQ(regularizedGammaP(3, kInf), 1);
}

} // namespace
} // namespace engine
