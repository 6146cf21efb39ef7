/*
 * Drives the key and idle-step interface on a 9 x 5 crystal whose edge sets are filled, and checks
 * what strain control, load control and the thermostat do frame by frame. Each test builds a fresh
 * state through edged_crystal, presses keys with on_key and advances one frame for each idle_step
 * call.
 */
#include <gtest/gtest.h>

#include <memory>

#include "control.hpp"
#include "crystal.hpp"
#include "keys.hpp"
#include "run.hpp"

namespace {
std::unique_ptr<RunState> edged_crystal()
{
    auto s = std::make_unique<RunState>();
    build_crystal(*s, 9, 5, 0, 4);
    // Bottom row held, right column strained, top row loaded.
    for (int i = 0; i < 9; ++i) s->sets.fixrand[s->sets.n_fixrand++] = i;
    // Index j*9+8 is the last atom of row j, so dehnrand holds 8, 17, 26, 35 and 44; atom 8+18 =
    // 26 is the one in the middle row.
    for (int j = 0; j < 5; ++j) s->sets.dehnrand[s->sets.n_dehnrand++] = j * 9 + 8;
    for (int i = 0; i < 9; ++i) s->sets.lastrand[s->sets.n_lastrand++] = 36 + i;
    return s;
}

TEST(Control, StrainControlMovesTheStrainEdgeOncePerFrame)
{
    auto s = edged_crystal();
    const double edge = s->atoms.x[8 + 18], fixed = s->atoms.x[4];
    on_key(*s, 'd');
    // Pressing 'd' and running five frames moves the edge by 5 x 0.003. Pressing 'u' and running
    // two frames brings it back to 3 x 0.003, and '0' stops it while control_mode stays 1.
    for (int k = 0; k < 5; ++k) idle_step(*s);
    EXPECT_NEAR(s->atoms.x[8 + 18], edge + 5 * 0.003, 1e-12);
    EXPECT_EQ(s->atoms.x[4], fixed);
    on_key(*s, 'u');
    for (int k = 0; k < 2; ++k) idle_step(*s);
    EXPECT_NEAR(s->atoms.x[8 + 18], edge + 3 * 0.003, 1e-12);
    on_key(*s, '0');
    idle_step(*s);
    EXPECT_NEAR(s->atoms.x[8 + 18], edge + 3 * 0.003, 1e-12);
    EXPECT_EQ(s->control.control_mode, 1);
}

TEST(Control, LoadControlGrowsTheLoadAndReportsWhatWasApplied)
{
    auto s = edged_crystal();
    on_key(*s, 'p');
    for (int k = 0; k < 10; ++k) idle_step(*s);
    EXPECT_NEAR(s->control.applied_load, 10 * 0.002, 1e-15);
    // The load mean is the per-atom load of 0.02 times the nine atoms of lastrand.
    EXPECT_NEAR(s->means.load_mean, 10 * 0.002 * 9, 1e-12);
    EXPECT_EQ(s->work, 0.0) << "work is done only under strain control";
}

TEST(Control, SwitchingFromStrainToLoadKeepsTheLastShift)
{
    auto s = edged_crystal();
    const double edge = s->atoms.x[8];
    on_key(*s, 'd');
    idle_step(*s);
    on_key(*s, 'p');
    EXPECT_EQ(s->par.strain_boundary, 1);
    idle_step(*s);
    EXPECT_NEAR(s->atoms.x[8], edge + 2 * 0.003, 1e-12);
}

TEST(Control, WithoutAModeTheLoadEdgeReportsItsReaction)
{
    auto s = edged_crystal();
    idle_step(*s);
    EXPECT_EQ(s->control.control_mode, -1);
    EXPECT_NE(s->means.load_mean, 0.0);
}

TEST(Control, ThermostatAndVelocityScaling)
{
    auto s = edged_crystal();
    s->control.temp_control = 1;
    s->means.ekin_mean = s->par.temp_target * s->nt;
    thermostat(*s);
    EXPECT_EQ(s->control.velocity_scale, 1.0);
    s->means.ekin_mean = 0;
    thermostat(*s);
    // With ekin_mean at zero the factor is 1 + target x gain, which is 1 + 0.09 x 0.5 = 1.045 for
    // build_crystal's parameters.
    EXPECT_DOUBLE_EQ(s->control.velocity_scale, 1 + s->par.temp_target * s->par.temp_gain);

    const double v = s->atoms.x[5] - s->atoms.x_prev[5], prev = s->atoms.x_prev[5];
    scale_velocities(*s, 0.5);
    EXPECT_NEAR(s->atoms.x[5] - s->atoms.x_prev[5], 0.5 * v, 1e-15);
    EXPECT_EQ(s->atoms.x_prev[5], prev);
}
}  // namespace
