#include "piston_box.h"

#include <cmath>

namespace dravik {

int LatticeSize(int particleCount)
{
    // nearbyint rounds halves to even in the default rounding mode.
    return static_cast<int>(std::nearbyint(std::sqrt(static_cast<double>(particleCount)) + 0.5));
}

bool StartRun(PistonBox& box)
{
    const int n = box.ParticleCount;
    if (n < 1)
        return false;  // no lattice row, so no piston height either

    const int k = LatticeSize(n);
    int m = 1;
    for (int i = 1; i <= k && m <= n; ++i) {
        for (int j = 1; j <= k && m <= n; ++j, ++m) {
            box.XPrev[m] = LatticeSpacing * j + LeftWall;
            box.YPrev[m] = LatticeSpacing * i + Floor;
        }
    }

    // The tiny offset between the two positions is each particle's start velocity.
    for (m = 1; m <= n; ++m) {
        box.X[m] = box.XPrev[m] + (2.0 * NextRandom(box) - 1.0) * StartJitter;
        box.Y[m] = box.YPrev[m] + (2.0 * NextRandom(box) - 1.0) * StartJitter;
    }

    const double pistonStart = LatticeSpacing * k + Floor + LatticeSpacing;
    box.PistonPrev = box.Piston = box.PistonNext = pistonStart;

    box.Pressure = box.InitialPressure;

    const double v0 = box.Piston - Floor;
    box.SumV = v0;
    box.SumV2 = v0 * v0;
    box.Samples = 1;
    box.MeanV = v0;
    return true;
}

}  // namespace dravik
