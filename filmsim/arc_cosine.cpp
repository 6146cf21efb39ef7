#include "arc_cosine.hpp"

#include <array>
#include <cmath>

namespace {
constexpr int terms = 27;

// asin x = sum a_k x^(2k+1) with a_0 = 1 and a_(k+1) = a_k (2k+1)^2 / ((2k+2)(2k+3)).
// Folded by the compiler with the same IEEE operations on every target.
constexpr std::array<double, terms> series = [] {
    std::array<double, terms> a{};
    a[0] = 1.0;
    for (int k = 0; k + 1 < terms; ++k)
        a[k + 1] = a[k] * ((2.0 * k + 1) * (2.0 * k + 1)) / ((2.0 * k + 2) * (2.0 * k + 3));
    return a;
}();

// For |x| <= 0.5, where the last term lies below 1e-18 of the sum.
double arc_sine_small(double x)
{
    const double x2 = x * x;
    double p = series[terms - 1];
    for (int k = terms - 2; k >= 0; --k) p = p * x2 + series[k];
    return x * p;
}

constexpr double half_pi = 1.57079632679489661923;
constexpr double pi = 3.14159265358979323846;
}  // namespace

double arc_cosine(double c)
{
    if (c > 0.5) return 2.0 * arc_sine_small(std::sqrt((1.0 - c) * 0.5));
    if (c < -0.5) return pi - 2.0 * arc_sine_small(std::sqrt((1.0 + c) * 0.5));
    return half_pi - arc_sine_small(c);
}
