// Start of a run: the random generator, the lattice, the piston and the
// statistics seeded with the start volume.
#include "piston_box.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

namespace dravik {
namespace {

// The box is not started, and its other settings stay at their defaults.
std::unique_ptr<PistonBox> FreshBox(int n)
{
    auto box = std::make_unique<PistonBox>();
    box->ParticleCount = n;
    box->InitialPressure = 8;
    return box;
}

TEST(NextRandom, FirstStatesAfterProgramStart)
{
    auto box = FreshBox(0);
    // From a zero state, the first draw leaves state 1, i.e. 1 / 2^32. The second draw gives 1 *
    // 134775813 + 1 = 134775814, consistent with the product checked below.
    EXPECT_DOUBLE_EQ(NextRandom(*box), 1.0 / 4294967296.0);
    EXPECT_EQ(box->RandomState, 1u);
    EXPECT_DOUBLE_EQ(NextRandom(*box), 134775814.0 / 4294967296.0);
    EXPECT_EQ(box->RandomState, 134775814u);
    // The third state wraps modulo 2^32.
    NextRandom(*box);
    EXPECT_EQ(box->RandomState, static_cast<std::uint32_t>(134775814ull * 134775813ull + 1ull));
}

// One lattice case: the particle count, the expected lattice side and the expected piston height.
struct LatticeCase {
    int n;
    int k;
    double piston;
};

// gtest uses this to show the parameter in failure messages.
void PrintTo(const LatticeCase& c, std::ostream* out) { *out << c.n << " particles"; }

class StartRunLattice : public testing::TestWithParam<LatticeCase> {};

TEST_P(StartRunLattice, FillsRowsBottomUpAndPutsThePistonOneSpacingAboveTheTopRow)
{
    const auto [n, k, piston] = GetParam();
    auto box = FreshBox(n);
    // Nine particles get a side of 4 and one particle gets 2, so the next check is only a lower
    // bound on the side.
    EXPECT_EQ(LatticeSize(n), k);
    EXPECT_GE(k * k, n);
    ASSERT_TRUE(StartRun(*box));

    for (int m = 1; m <= n; ++m) {
        // Particles fill rows of k from the bottom. With k = 8, particle 50 lands in row 7, column
        // 2, at (17 * 2 + 50, 17 * 7 + 40) = (84, 159).
        const int row = (m - 1) / k + 1;
        const int column = (m - 1) % k + 1;
        EXPECT_EQ(box->XPrev[m], 17.0 * column + 50) << "particle " << m;
        EXPECT_EQ(box->YPrev[m], 17.0 * row + 40) << "particle " << m;
        // The current position differs from the previous one only by a jitter smaller than 0.001.
        EXPECT_NEAR(box->X[m], box->XPrev[m], 0.001);
        EXPECT_NEAR(box->Y[m], box->YPrev[m], 0.001);
    }
    // The table's pistons all equal 40 + 17 * (k + 1): one spacing above row k, even when that row
    // is empty (50 particles: 40 + 17 * 9 = 193).
    EXPECT_EQ(box->PistonPrev, piston);
    EXPECT_EQ(box->Piston, piston);
    EXPECT_EQ(box->PistonNext, piston);
    EXPECT_EQ(box->Samples, 1);
    // The first volume sample is the piston height above the floor at 40, e.g. 193 - 40 = 153, and
    // it is also the sole entry of both sums.
    EXPECT_EQ(box->MeanV, piston - 40);
    EXPECT_EQ(box->SumV, piston - 40);
    EXPECT_EQ(box->SumV2, (piston - 40) * (piston - 40));
    EXPECT_EQ(box->Pressure, 8);
}

INSTANTIATE_TEST_SUITE_P(Counts, StartRunLattice,
                         testing::Values(LatticeCase{1, 2, 91}, LatticeCase{9, 4, 125},
                                         LatticeCase{16, 4, 125}, LatticeCase{50, 8, 193},
                                         LatticeCase{100, 10, 227}, LatticeCase{101, 11, 244}),
                         [](const testing::TestParamInfo<LatticeCase>& info) {
                             // Names such as "50Particles" come from the count, so they stay the
                             // same between builds.
                             return std::to_string(info.param.n) + "Particles";
                         });

TEST(StartRun, FiftyParticlesLeaveTwoInRowSevenAndRowEightEmpty)
{
    auto box = FreshBox(50);
    ASSERT_TRUE(StartRun(*box));
    // With k = 8, particles 41 to 48 fill row 6, and 49 and 50 start row 7.
    EXPECT_EQ(box->YPrev[48], 17.0 * 6 + 40);
    EXPECT_EQ(box->YPrev[49], 17.0 * 7 + 40);
    EXPECT_EQ(box->XPrev[50], 17.0 * 2 + 50);
    EXPECT_EQ(box->YPrev[50], 17.0 * 7 + 40);
    EXPECT_EQ(box->MeanV, 153);
}

TEST(StartRun, FirstParticleOfTheFirstRunGetsTheKnownOffsets)
{
    auto box = FreshBox(50);
    ASSERT_TRUE(StartRun(*box));
    EXPECT_EQ(box->XPrev[1], 67);
    EXPECT_EQ(box->YPrev[1], 57);
    // Fixed values, because the first run draws from the generator's state right after program
    // start.
    EXPECT_NEAR(box->X[1] - 67, -0.000999999999534, 1e-13);
    EXPECT_NEAR(box->Y[1] - 57, -0.000937240120955, 1e-13);
}

TEST(StartRun, KeepsTheSettingsAndContinuesTheRandomSequence)
{
    auto box = FreshBox(4);
    ASSERT_TRUE(SetTemperature(*box, 4200));
    box->PressureStep = 0.5;
    box->DvThreshold = 3;
    ASSERT_TRUE(StartRun(*box));
    const auto stateAfterFirst = box->RandomState;
    const double firstX1 = box->X[1];

    // A second Start continues the random sequence instead of resetting it.
    ASSERT_TRUE(StartRun(*box));
    EXPECT_NE(box->X[1], firstX1) << "a new Start draws new jitter";
    PistonBox expected;
    expected.RandomState = stateAfterFirst;
    // Replaying the next draw from the saved state on a separate box reproduces the x jitter of
    // particle 1 as 67 + (2r - 1) * 0.001.
    EXPECT_EQ(box->X[1], 67 + (2 * NextRandom(expected) - 1) * 0.001);
    EXPECT_EQ(box->Temperature, 4200);
    // WallSpeedSq is twice the temperature: 2 * 4200 = 8400.
    EXPECT_EQ(box->WallSpeedSq, 8400);
    EXPECT_EQ(box->PressureStep, 0.5);
    EXPECT_EQ(box->DvThreshold, 3);
    EXPECT_EQ(box->ParticleCount, 4);
}

TEST(StartRun, NoParticlesMeansNothingToSimulate)
{
    auto box = FreshBox(0);
    box->Piston = 123;
    // With no particles, StartRun returns false and changes nothing: the piston, the random state
    // and the sample count keep their values.
    EXPECT_FALSE(StartRun(*box));
    EXPECT_EQ(box->Piston, 123);
    EXPECT_EQ(box->RandomState, 0u);
    EXPECT_EQ(box->Samples, 0);
}

TEST(Settings, RefuseValuesThatWouldBreakTheModel)
{
    PistonBox box;
    ASSERT_TRUE(SetTemperature(box, 5000));
    // A refused value returns false and keeps both the temperature and its derived WallSpeedSq.
    EXPECT_FALSE(SetTemperature(box, -1));
    EXPECT_EQ(box.Temperature, 5000);
    EXPECT_EQ(box.WallSpeedSq, 10000);
    EXPECT_TRUE(SetTemperature(box, 0));
    EXPECT_EQ(box.WallSpeedSq, 0);

    ASSERT_TRUE(SetInitialPressure(box, 8));
    EXPECT_FALSE(SetInitialPressure(box, -1));
    EXPECT_FALSE(SetInitialPressure(box, -0.5));
    EXPECT_EQ(box.InitialPressure, 8);
    EXPECT_TRUE(SetInitialPressure(box, 0));

    // The particle count accepts 0 to 101; 102 is refused and the previous 101 kept.
    EXPECT_TRUE(SetParticleCount(box, 0));
    EXPECT_TRUE(SetParticleCount(box, 101));
    EXPECT_FALSE(SetParticleCount(box, 102));
    EXPECT_EQ(box.ParticleCount, 101);
}

}  // namespace
}  // namespace dravik
