// Pressure decrease, by hand and automatic, and a whole isotherm walked down.
#include "piston_box.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace dravik {
namespace {

// One observer notification: whether it reported a lowered pressure or a reached equilibrium, with
// the box's mean volume, pressure and sample count at that moment.
struct Event {
    bool lowered;
    double meanV, pressure;
    int samples;
};

struct RecordingObserver : PressureObserver {
    std::vector<Event> events;
    int stepsSeen = 0;
    void EquilibriumReached(const PistonBox& b) override
    {
        events.push_back({false, b.MeanV, b.Pressure, b.Samples});
    }
    void PressureLowered(const PistonBox& b) override
    {
        events.push_back({true, b.MeanV, b.Pressure, b.Samples});
    }
};

// The run starts at pressure 8, with step 0.125 and threshold 3, so TimeStep can be called on the
// result straight away.
std::unique_ptr<PistonBox> RunningBox(int n, double temperature)
{
    auto box = std::make_unique<PistonBox>();
    box->ParticleCount = n;
    box->InitialPressure = 8;
    box->PressureStep = 0.125;
    box->DvThreshold = 3;
    SetTemperature(*box, temperature);
    StartRun(*box);
    return box;
}

TEST(DecreasePressure, MarksTheOldPointLowersThePressureAndReseedsTheStatistics)
{
    auto box = RunningBox(50, 5000);
    for (int step = 0; step < 100; ++step)
        TimeStep(*box, false, nullptr);
    const double mean = box->MeanV;
    const double sigma = box->SigmaV;
    const double delta = box->DeltaV;

    RecordingObserver seen;
    // DecreasePressure first reports the old point and then the lowered one. Afterwards the
    // statistics hold one sample equal to the previous mean, so MeanV is unchanged, and SigmaV and
    // DeltaV are left as they were.
    DecreasePressure(*box, &seen);

    ASSERT_EQ(seen.events.size(), 2u);
    EXPECT_FALSE(seen.events[0].lowered);
    EXPECT_EQ(seen.events[0].pressure, 8);
    EXPECT_EQ(seen.events[0].meanV, mean);
    EXPECT_TRUE(seen.events[1].lowered);
    // 8 - 0.125 = 7.875 is exact in binary, so exact equality is safe here.
    EXPECT_EQ(seen.events[1].pressure, 7.875);
    EXPECT_EQ(seen.events[1].samples, 1);

    EXPECT_EQ(box->Pressure, 7.875);
    EXPECT_EQ(box->Samples, 1);
    EXPECT_EQ(box->SumV, mean);
    EXPECT_EQ(box->SumV2, mean * mean);
    EXPECT_EQ(box->MeanV, mean);
    EXPECT_EQ(box->SigmaV, sigma);
    EXPECT_EQ(box->DeltaV, delta);
}

TEST(DecreasePressure, NeverGoesBelowZeroAndWorksBeforeAnyStart)
{
    PistonBox box;
    box.PressureStep = 0.125;
    RecordingObserver seen;
    // On an unstarted box the pressure ends at 0, not below it. Both notifications still fire, and
    // the statistics are reseeded to one sample.
    DecreasePressure(box, &seen);
    EXPECT_EQ(box.Pressure, 0);
    EXPECT_EQ(box.Samples, 1);
    EXPECT_EQ(seen.events.size(), 2u);

    box.Pressure = 0.1;
    // 0.1 - 0.125 would be negative, so the result is held at 0. A null observer is accepted.
    DecreasePressure(box, nullptr);
    EXPECT_EQ(box.Pressure, 0);
}

TEST(AutomaticDecrease, WaitsForMoreThanTenThousandSamples)
{
    auto box = RunningBox(9, 5000);
    box->DvThreshold = 1e9;  // any error is small enough
    RecordingObserver seen;
    int step = 0;
    // Stops at the first notification; the cap of 20000 only bounds the loop if none ever comes.
    while (seen.events.empty() && step < 20000) {
        TimeStep(*box, true, &seen);
        ++step;
    }
    // StartRun seeds one sample, so 10000 steps make 10001, the first count above ten thousand.
    EXPECT_EQ(step, 10000) << "the 10000th step makes the 10001st sample";
    ASSERT_EQ(seen.events.size(), 2u);
    EXPECT_EQ(seen.events[0].samples, 10001);
}

TEST(AutomaticDecrease, NeedsTheCheckBoxAndAnErrorStrictlyBelowTheThreshold)
{
    auto box = RunningBox(9, 5000);
    box->DvThreshold = 1e9;
    RecordingObserver seen;
    // Passing false disables the automatic decrease, even past 10000 samples and with a huge
    // threshold.
    for (int step = 0; step < 10500; ++step)
        TimeStep(*box, false, &seen);
    EXPECT_TRUE(seen.events.empty());

    box->DvThreshold = 0;  // <dV> is never below 0
    // By now there are well over 10000 samples, so only the strict comparison against 0 keeps the
    // decrease from firing.
    for (int step = 0; step < 500; ++step)
        TimeStep(*box, true, &seen);
    EXPECT_TRUE(seen.events.empty());
}

TEST(Isotherm, VolumeGrowsAsThePressureFallsAboveTheCriticalTemperature)
{
    auto box = RunningBox(50, 5000);
    // Coarser than the window's defaults so that five points settle quickly.
    box->PressureStep = 0.5;
    box->DvThreshold = 6;
    RecordingObserver seen;
    const int wanted = 5;
    // Each settled point gives two notifications, so 2 * wanted events mean five points. The step
    // limit bounds the walk if they never come.
    for (long step = 0; step < 2'000'000 && seen.events.size() < 2 * wanted; ++step)
        TimeStep(*box, true, &seen);

    std::vector<Event> points;
    for (const auto& e : seen.events)
        if (!e.lowered)
            points.push_back(e);
    ASSERT_EQ(points.size(), static_cast<size_t>(wanted));
    for (size_t i = 1; i < points.size(); ++i) {
        // Consecutive points lie exactly one step of 0.5 apart, and each has a larger mean volume
        // than the one before.
        EXPECT_EQ(points[i].pressure, points[i - 1].pressure - 0.5);
        EXPECT_GT(points[i].meanV, points[i - 1].meanV)
            << "p = " << points[i].pressure << " after p = " << points[i - 1].pressure;
    }
}

}  // namespace
}  // namespace dravik
