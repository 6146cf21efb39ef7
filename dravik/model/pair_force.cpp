/*
 * Pair force at distance r: zero at PairLength, repulsive nearer, attractive farther.
 */
#include "piston_box.h"

namespace dravik {

double PairForce(double r)
{
    const double s = PairLength / r;
    const double s2 = s * s;
    const double s4 = s2 * s2;
    return PairStrength * (s4 - s2);
}

}  // namespace dravik
