/*
 * Checks the frame bookkeeping of idle_step and update_plot_references on small built crystals. It
 * covers when the plot references for kinetic and potential energy are reset, how the history
 * buffers wrap, and what a one-step frame yields for the means, temperature and first reference.
 * It also checks when work accumulates. build_crystal fills each fresh RunState so idle_step has
 * atoms to move.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "crystal.hpp"
#include "observables.hpp"
#include "run.hpp"

namespace {
TEST(Observables, ReferenceResetsWhenTheNewestPointLeavesItsBand)
{
    const struct {
        // Both energies get identical inputs, so the kinetic and potential paths must reach the
        // same reference in every case.
        double ref, scale, mean, expected_ref;
    } cases[] = {
        {2, 200, 2.4, 2},             // height 100: stays
        {2, 200, 2.5, 2.5},           // height 110: reset
        {2, 200, 1.3, 1.3},           // height -10: reset
        {-100, 10000, -100.5, -100.5}, // height 110: reset
        {-100, 10000, -100.1, -100},   // height 70: stays
        {0, 200, 3.0, 3.0},           // a zero reference always takes the mean
    };
    for (const auto& c : cases) {
        auto s = std::make_unique<RunState>();
        s->hist.ekin_ref = c.ref;
        s->hist.ekin_scale = c.scale;
        s->means.ekin_mean = c.mean;
        s->hist.epot_ref = c.ref;
        s->hist.epot_scale = c.scale;
        s->means.epot_mean = c.mean;
        update_plot_references(*s);
        EXPECT_EQ(s->hist.ekin_ref, c.expected_ref) << c.ref << " " << c.mean;
        EXPECT_EQ(s->hist.epot_ref, c.expected_ref) << c.ref << " " << c.mean;
    }
}

TEST(Observables, HistoriesWrapAfterTheirLastSlot)
{
    auto s = std::make_unique<RunState>();
    build_crystal(*s, 9, 5, 1, 2);
    s->par.steps_per_frame = 1;
    // Both write positions start at their last slot. The first frame writes there and leaves
    // energy_pos one past the end, and the second frame writes slot 0 and leaves both positions at
    // 1.
    s->hist.energy_pos = energy_history_len - 1;
    s->hist.curve_pos = curve_history_len - 1;
    idle_step(*s);
    EXPECT_EQ(s->hist.ekin_hist[energy_history_len - 1], s->means.ekin_mean);
    EXPECT_EQ(s->hist.energy_pos, energy_history_len);
    idle_step(*s);
    EXPECT_EQ(s->hist.energy_pos, 1);
    EXPECT_EQ(s->hist.curve_pos, 1);
    EXPECT_EQ(s->hist.ekin_hist[0], s->means.ekin_mean);
    EXPECT_EQ(s->hist.load_hist[0], s->means.load_mean);
}

TEST(Observables, OneStepFramesAndTheFirstFrame)
{
    auto s = std::make_unique<RunState>();
    build_crystal(*s, 9, 5, 1, 2);
    // With one step per frame, the frame means must equal that single step's values.
    s->par.steps_per_frame = 1;
    idle_step(*s);
    EXPECT_EQ(s->means.ekin_mean, s->step.ekin);
    EXPECT_EQ(s->means.epot_mean, s->step.epot);
    EXPECT_EQ(s->hist.ekin_ref, s->means.ekin_mean) << "the first frame always sets the reference";
    EXPECT_EQ(s->hist.epot_ref, s->means.epot_mean);
    // v0 is the velocity unit from the reference length and time. The temperature is checked as a
    // fixed factor times m0, v0 squared and ekin_mean over nt.
    const double v0 = s->par.sigma0 / s->tau0;
    EXPECT_DOUBLE_EQ(s->temperature, 7.246376811594202e22 * s->par.m0 * v0 * v0 * s->means.ekin_mean / s->nt);
}

TEST(Observables, WorkGrowsOnlyUnderStrainControl)
{
    auto s = std::make_unique<RunState>();
    build_crystal(*s, 9, 5, 1, 2);
    // In mode 1 each frame adds load_mean x strain_step to work. In mode -1 it adds nothing, so
    // work keeps the first frame's value.
    s->control.control_mode = 1;
    s->control.strain_step = 0.003;
    idle_step(*s);
    EXPECT_DOUBLE_EQ(s->work, s->means.load_mean * 0.003);
    const double after = s->work;
    s->control.control_mode = -1;
    idle_step(*s);
    EXPECT_EQ(s->work, after);
}
}  // namespace
