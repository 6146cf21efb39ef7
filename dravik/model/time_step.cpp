#include "pair_force.h"
#include "piston_box.h"

#include <algorithm>
#include <cmath>

namespace dravik {
namespace {

constexpr double dt = TimeStepLength;

void ComputePairs(PistonBox& b)
{
    const int n = b.ParticleCount;
    for (int i = 1; i < n; ++i) {
        // Row i first, in contiguous memory and without branches, so that the compiler can
        // vectorise it (also for WebAssembly); the mirror image follows in a plain copy.
        double* dist = b.Dist[i];
        double* force = b.Force[i];
        double* factor = b.ForceOverDist[i];
        for (int j = i + 1; j <= n; ++j) {
            const double dx = b.X[i] - b.X[j];
            const double dy = b.Y[i] - b.Y[j];
            const double r = std::sqrt(dx * dx + dy * dy);
            // A pair on one point has no direction to be pushed along.
            const bool acts = r < CutOff && r > 0.0;
            const double rr = std::max(r, MinPairDistance);
            const double f = acts ? PairForce(rr) : 0.0;
            dist[j] = r;
            force[j] = f;
            factor[j] = acts ? f / r : 0.0;
        }
        for (int j = i + 1; j <= n; ++j) {
            b.Dist[j][i] = dist[j];
            b.Force[j][i] = force[j];
            b.ForceOverDist[j][i] = factor[j];
        }
    }
}

void Integrate(PistonBox& b)
{
    const int n = b.ParticleCount;
    for (int i = 1; i <= n; ++i) {
        double ax = 0.0, ay = 0.0;
        const double xi = b.X[i], yi = b.Y[i];
        const double* force = b.Force[i];
        const double* factor = b.ForceOverDist[i];
        for (int j = 1; j <= n; ++j) {
            // The diagonal and every pair beyond the cut-off add +0, which leaves a sum that
            // starts at +0 unchanged: the same bits as skipping them, but without a branch.
            const bool acts = j != i && force[j] != 0.0;
            ax += acts ? (xi - b.X[j]) * factor[j] : 0.0;
            ay += acts ? (yi - b.Y[j]) * factor[j] : 0.0;
        }
        b.AccX[i] = ax;
        b.AccY[i] = ay;
        b.XNext[i] = 2.0 * b.X[i] - b.XPrev[i] + dt * dt * ax;
        b.YNext[i] = 2.0 * b.Y[i] - b.YPrev[i] + dt * dt * ay;
    }
    b.PistonNext = 2.0 * b.Piston - b.PistonPrev - dt * dt * PistonLoadFactor * b.Pressure;
}

// A thermal wall sends the particle off along its reversed step with the speed
// that belongs to the temperature, whatever speed it came with.
void WallRescale(PistonBox& b, int i)
{
    const double vx = (b.XNext[i] - b.X[i]) / dt;
    const double vy = (b.YNext[i] - b.Y[i]) / dt;
    const double speedSq = vx * vx + vy * vy;
    if (!(speedSq > 0.0) || !std::isfinite(speedSq))
        return;  // no direction to keep: leave the reversed step as it is
    const double scale = std::sqrt(b.WallSpeedSq / speedSq);
    b.XNext[i] = b.X[i] + scale * dt * vx;
    b.YNext[i] = b.Y[i] + scale * dt * vy;
}

void Impacts(PistonBox& b)
{
    const int n = b.ParticleCount;
    const double m = b.Pressure;  // the piston's mass in an impact
    for (int i = 1; i <= n; ++i) {
        if (b.YNext[i] > b.PistonNext) {
            const double v = (b.YNext[i] - b.Y[i]) / dt;
            const double u = (b.PistonNext - b.Piston) / dt;
            const double v1 = (v - m * v + 2.0 * m * u) / (1.0 + m);
            const double u1 = (2.0 * v - u + m * u) / (1.0 + m);
            b.YNext[i] = b.Y[i] + v1 * dt;
            b.PistonNext = b.Piston + u1 * dt;
        }
        if (b.YNext[i] < Floor) {
            b.YNext[i] = b.Y[i] - (b.YNext[i] - b.Y[i]);
            WallRescale(b, i);
        }
        if (b.XNext[i] > RightWall) {
            b.XNext[i] = b.X[i] - (b.XNext[i] - b.X[i]);
            WallRescale(b, i);
        }
        if (b.XNext[i] < LeftWall) {
            b.XNext[i] = b.X[i] - (b.XNext[i] - b.X[i]);
            WallRescale(b, i);
        }
    }
}

void Shift(PistonBox& b)
{
    const int n = b.ParticleCount;
    for (int i = 1; i <= n; ++i) {
        b.XPrev[i] = b.X[i];
        b.X[i] = b.XNext[i];
        b.YPrev[i] = b.Y[i];
        b.Y[i] = b.YNext[i];
    }
    b.PistonPrev = b.Piston;
    b.Piston = b.PistonNext;
}

void Sample(PistonBox& b)
{
    const double v = b.Piston - Floor;
    b.SumV += v;
    b.Samples += 1;
    b.MeanV = b.SumV / b.Samples;
    b.SumV2 += v * v;
    // Rounding can push the variance of nearly equal samples just below zero.
    const double variance = b.SumV2 / b.Samples - b.MeanV * b.MeanV;
    b.SigmaV = std::sqrt(std::max(variance, 0.0));
    b.DeltaV = ErrorFactor * b.SigmaV / std::sqrt(static_cast<double>(b.Samples));
}

}  // namespace

void TimeStep(PistonBox& box, bool automaticDecrease, PressureObserver* observer)
{
    ComputePairs(box);
    Integrate(box);
    Impacts(box);
    Shift(box);
    Sample(box);
    if (automaticDecrease && box.Samples > MinimumSamples && box.DeltaV < box.DvThreshold)
        DecreasePressure(box, observer);
}

}  // namespace dravik
