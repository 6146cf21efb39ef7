#pragma once

#include "piston_box.h"

namespace dravik {

// Pair force along the line of centres; positive pushes the pair apart.
// Inline: it is evaluated for every pair in every step.
inline double PairForce(double r)
{
    const double s = PairLength / r;
    const double s2 = s * s;
    const double s4 = s2 * s2;
    return PairStrength * (s4 - s2);
}

}  // namespace dravik
