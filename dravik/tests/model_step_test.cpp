// One time step: pair forces, the piston impact, the thermal walls and the
// volume statistics.
#include "pair_force.h"
#include "piston_box.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace dravik {
namespace {

// Step length used to turn position differences into velocities and velocities into previous
// positions.
constexpr double dt = 0.005;

// A box with particles placed by hand, each with a velocity given as the
// difference between its current and previous position.
struct HandBox {
    std::unique_ptr<PistonBox> box = std::make_unique<PistonBox>();

    // All three piston heights are equal, so the piston starts at rest. Temperature 5000 gives a
    // wall speed squared of 10000, a thermal speed of 100.
    HandBox(double pressure, double piston)
    {
        box->Pressure = pressure;
        box->Piston = box->PistonPrev = box->PistonNext = piston;
        SetTemperature(*box, 5000);
    }
    // Particles get the next index, starting at 1. The previous position is set back by v * dt, so
    // a velocity of 200 puts it 1 below.
    void Add(double x, double y, double vx, double vy)
    {
        const int m = ++box->ParticleCount;
        box->X[m] = x;
        box->Y[m] = y;
        box->XPrev[m] = x - vx * dt;
        box->YPrev[m] = y - vy * dt;
    }
    // Velocities are read back as backward differences over one step.
    double Vx(int m) const { return (box->X[m] - box->XPrev[m]) / dt; }
    double Vy(int m) const { return (box->Y[m] - box->YPrev[m]) / dt; }
    double PistonVelocity() const { return (box->Piston - box->PistonPrev) / dt; }
};

TEST(PairForce, RepelsInsideSigmaAndAttractsOutside)
{
    // The force crosses zero near r = 31.622776: it repels inside that distance and attracts
    // outside it.
    EXPECT_NEAR(PairForce(31.622776), 0.0, 1e-5);
    EXPECT_NEAR(PairForce(17), 681.0, 0.5);
    // All sampled distances lie between the zero crossing and the cut-off of 100.
    for (double r : {32.0, 40.0, 60.0, 99.9})
        EXPECT_LT(PairForce(r), 0.0) << "r = " << r;
    for (double r : {5.0, 17.0, 31.0})
        EXPECT_GT(PairForce(r), 0.0) << "r = " << r;
}

TEST(TimeStep, StoresEachPairOnceInBothOrdersAndCutsOffAtOneHundred)
{
    HandBox h(0, 1000);
    h.Add(100, 100, 0, 0);
    h.Add(200, 100, 0, 0);  // exactly at the cut-off
    h.Add(100, 117, 0, 0);
    TimeStep(*h.box, false, nullptr);

    const auto& b = *h.box;
    // Distances and forces are stored in both index orders. At exactly 100 the force is 0, so the
    // cut-off includes 100.
    EXPECT_EQ(b.Dist[1][2], 100);
    EXPECT_EQ(b.Dist[2][1], 100);
    EXPECT_EQ(b.Force[1][2], 0);
    EXPECT_DOUBLE_EQ(b.Force[1][3], PairForce(17));
    EXPECT_EQ(b.Force[3][1], b.Force[1][3]);
    // Particle 2 is 100 from particle 1 and about 101.4 from particle 3, so no force reaches it.
    EXPECT_EQ(b.AccX[2], 0) << "particle 2 is 100 from 1 and farther from 3";
    EXPECT_EQ(b.AccY[2], 0);
    // Repulsion along y only, equal and opposite.
    EXPECT_DOUBLE_EQ(b.AccY[1], -PairForce(17));
    EXPECT_DOUBLE_EQ(b.AccY[3], PairForce(17));
    EXPECT_EQ(b.AccX[1], 0);
    // Starting at rest, one step moves particle 3 by dt² times its acceleration.
    EXPECT_DOUBLE_EQ(b.Y[3], 117 + dt * dt * PairForce(17));
}

struct ImpactCase {
    double pressure;
};

void PrintTo(const ImpactCase& c, std::ostream* out) { *out << "pressure " << c.pressure; }

class PistonImpact : public testing::TestWithParam<ImpactCase> {};

TEST_P(PistonImpact, IsElasticWithThePressureAsThePistonsMass)
{
    const double m = GetParam().pressure;
    HandBox h(m, 100.5);
    // y = 100 + 200 * 0.005 = 101 passes the piston at 100.5.
    h.Add(120, 100, 30, 200);  // reaches 101, beyond the piston
    const double v = 200;
    // The piston starts at rest and is pulled down by its own step before the impact is resolved.
    const double u = -dt * PistonLoadFactor * m;  // piston velocity after its own step
    TimeStep(*h.box, false, nullptr);

    const double v1 = h.Vy(1);
    const double u1 = h.PistonVelocity();
    // Elastic impact of masses 1 and m: momentum and kinetic energy before and after must match.
    EXPECT_NEAR(v + m * u, v1 + m * u1, 1e-9) << "momentum";
    EXPECT_NEAR(v * v + m * u * u, v1 * v1 + m * u1 * u1, 1e-6) << "energy";
    EXPECT_NE(v1, v);
    EXPECT_NEAR(h.Vx(1), 30, 1e-9) << "x motion untouched";
}

// Names from the values, so that they read well and stay the same from build to build.
INSTANTIATE_TEST_SUITE_P(Pressures, PistonImpact, testing::Values(ImpactCase{8}, ImpactCase{0.5}),
                         [](const testing::TestParamInfo<ImpactCase>& info) {
                             // "%g" turns 0.5 into "0.5", and the dot becomes an underscore,
                             // giving "Pressure0_5" as a valid test name.
                             char value[32];
                             std::snprintf(value, sizeof value, "%g", info.param.pressure);
                             std::string name = std::string("Pressure") + value;
                             for (char& c : name)
                                 if (c == '.') c = '_';
                             return name;
                         });

TEST(PistonImpact, WithoutPressureThePistonIsMasslessAndJustGetsPushed)
{
    HandBox h(0, 100.5);
    h.Add(120, 100, 0, 200);
    TimeStep(*h.box, false, nullptr);
    // A massless piston leaves the particle's 200 untouched and itself moves at 2 * 200 - 0 = 400.
    EXPECT_NEAR(h.Vy(1), 200, 1e-9);
    EXPECT_NEAR(h.PistonVelocity(), 2 * 200 - 0, 1e-9);
}

TEST(PistonImpact, LaterParticlesSeeTheMovedPiston)
{
    HandBox h(0, 100.5);
    h.Add(120, 100, 0, 200);  // pushes the piston to 102
    // 101 + 150 * 0.005 = 101.75 would hit the old piston but not the moved one.
    h.Add(250, 101, 0, 150);  // would reach 101.75: beyond 100.5, below 102.5
    TimeStep(*h.box, false, nullptr);
    // Had particle 2 hit the piston too, the piston would move at 2*150 - 400.
    EXPECT_NEAR(h.PistonVelocity(), 400, 1e-9);
}

// A start point and velocity near one wall, with the expected signs of the velocity after the hit.
struct WallCase {
    const char* wall;
    double x, y, vx, vy;
    int expectedSignVx, expectedSignVy;
};

void PrintTo(const WallCase& c, std::ostream* out) { *out << c.wall; }

class ThermalWall : public testing::TestWithParam<WallCase> {};

TEST_P(ThermalWall, ReversesTheStepAndSendsTheParticleOffWithTheThermalSpeed)
{
    const auto c = GetParam();
    HandBox h(0, 1000);
    h.Add(c.x, c.y, c.vx, c.vy);
    TimeStep(*h.box, false, nullptr);
    // After any wall hit, the speed is the square root of WallSpeedSq, here 100, whatever the
    // incoming speed.
    EXPECT_NEAR(std::hypot(h.Vx(1), h.Vy(1)), 100.0, 1e-9) << c.wall;
    EXPECT_EQ(std::signbit(h.Vx(1)), c.expectedSignVx < 0) << c.wall;
    EXPECT_EQ(std::signbit(h.Vy(1)), c.expectedSignVy < 0) << c.wall;
    // The direction of the reversed step is kept.
    EXPECT_NEAR(std::abs(h.Vy(1) / h.Vx(1)), std::abs(c.vy / c.vx), 1e-9) << c.wall;
}

// Each case starts within one step of the wall it names. The slow and fast floor cases differ in
// incoming speed but must leave at the same speed.
INSTANTIATE_TEST_SUITE_P(
    Walls, ThermalWall,
    testing::Values(WallCase{"floor, slow", 150, 40.5, 30, -400, 1, 1},
                    WallCase{"floor, fast", 150, 40.5, -300, -4000, -1, 1},
                    WallCase{"right wall", 299.9, 150, 500, 20, -1, 1},
                    WallCase{"left wall", 50.1, 150, -50, -5, 1, -1}),
    [](const testing::TestParamInfo<WallCase>& info) {
        // "floor, slow" -> "FloorSlow"
        std::string name;
        // Capitalises the first letter after each separator and drops the separators themselves.
        bool upper = true;
        for (const char* c = info.param.wall; *c; ++c) {
            if (std::isalnum(static_cast<unsigned char>(*c))) {
                name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) : *c;
                upper = false;
            } else {
                upper = true;
            }
        }
        return name;
    });

TEST(ThermalWall, ATemperatureChangeActsFromTheNextHit)
{
    HandBox h(0, 1000);
    h.Add(299.9, 150, 500, 0);
    ASSERT_TRUE(SetTemperature(*h.box, 3300));
    TimeStep(*h.box, false, nullptr);
    // The new temperature takes effect on the very next hit: speed sqrt(2 * 3300) ≈ 81.2.
    EXPECT_NEAR(std::abs(h.Vx(1)), std::sqrt(6600.0), 1e-9);
}

TEST(TimeStep, StatisticsFollowTheVolumeSamples)
{
    auto box = std::make_unique<PistonBox>();
    box->ParticleCount = 16;
    box->InitialPressure = 8;
    SetTemperature(*box, 5000);
    ASSERT_TRUE(StartRun(*box));

    // StartRun's seed sample comes first, then one sample per step, 501 in all.
    std::vector<double> samples{box->Piston - 40};
    for (int step = 0; step < 500; ++step) {
        TimeStep(*box, false, nullptr);
        samples.push_back(box->Piston - 40);
    }
    double mean = 0;
    for (double v : samples)
        mean += v;
    mean /= samples.size();
    double squares = 0;
    for (double v : samples)
        squares += (v - mean) * (v - mean);
    // Divides by N, not N - 1, for the spread.
    const double sigma = std::sqrt(squares / samples.size());

    EXPECT_EQ(box->Samples, 501);
    EXPECT_NEAR(box->MeanV, mean, 1e-9);
    EXPECT_NEAR(box->SigmaV, sigma, 1e-6);
    // DeltaV is 10 * sigma / sqrt(N).
    EXPECT_NEAR(box->DeltaV, 10 * sigma / std::sqrt(501.0), 1e-6);
    EXPECT_GT(box->SigmaV, 0);
}

TEST(TimeStep, EqualSamplesGiveAZeroErrorNotANaN)
{
    HandBox h(0, 150);
    h.Add(100, 100, 0, 0);
    // Seeds one sample equal to the volume the motionless piston gives, 110 / 3, a value with no
    // exact binary form. This lets the mean of squares minus the squared mean round slightly below
    // zero.
    h.box->SumV = h.box->MeanV = 110.0 / 3;
    h.box->SumV2 = h.box->MeanV * h.box->MeanV;
    h.box->Samples = 1;
    // At pressure 0, with the lone particle far below it, the piston stays still, so every sample
    // is equal.
    h.box->PistonPrev = h.box->Piston = 40 + 110.0 / 3;
    for (int step = 0; step < 50; ++step)
        TimeStep(*h.box, false, nullptr);
    EXPECT_FALSE(std::isnan(h.box->SigmaV));
    EXPECT_FALSE(std::isnan(h.box->DeltaV));
}

TEST(TimeStep, CoincidentOrNearlyCoincidentParticlesStayFinite)
{
    // Gaps from exactly zero to 0.001 make the pair distance zero or tiny; only finiteness of
    // positions, piston and error is checked.
    for (double gap : {0.0, 1e-300, 1e-60, 1e-3}) {
        HandBox h(8, 200);
        h.Add(150, 100, 10, 0);
        h.Add(150 + gap, 100, -10, 0);
        h.Add(180, 100, 0, 0);
        for (int step = 0; step < 200; ++step)
            TimeStep(*h.box, false, nullptr);
        for (int m = 1; m <= 3; ++m) {
            EXPECT_TRUE(std::isfinite(h.box->X[m])) << "gap " << gap;
            EXPECT_TRUE(std::isfinite(h.box->Y[m])) << "gap " << gap;
        }
        EXPECT_TRUE(std::isfinite(h.box->Piston)) << "gap " << gap;
        EXPECT_TRUE(std::isfinite(h.box->DeltaV)) << "gap " << gap;
    }
}

}  // namespace
}  // namespace dravik
