#include <gtest/gtest.h>

#include <cmath>

#include "arc_cosine.hpp"

namespace {
// Within two units in the last place of the C library's acos over the whole range, on both
// sides of the switches at +-0.5 and at the ends.
TEST(ArcCosine, AgreesWithTheCLibraryToTheLastBits)
{
    double worst = 0;
    for (int k = -200000; k <= 200000; ++k) {
        const double c = k / 200000.0;
        const double ref = std::acos(c);
        const double ulp = std::nextafter(ref, 4.0) - ref;
        worst = std::max(worst, std::fabs(arc_cosine(c) - ref) / ulp);
    }
    EXPECT_LE(worst, 2.0);
    for (double c : {1.0, 0.5, std::nextafter(0.5, 1.0), -0.5, std::nextafter(-0.5, -1.0), 1e-300, -1.0})
        EXPECT_NEAR(arc_cosine(c), std::acos(c), 4e-16 * (1 + std::acos(c))) << c;
    EXPECT_EQ(arc_cosine(1.0), 0.0);
}
}  // namespace
