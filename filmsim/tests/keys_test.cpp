/*
 * Feeds on_key one key press at a time and checks the control fields, boundary switches, history
 * scales and pause flag that each key changes, what it prints and which outcome it returns. The
 * first test gives each key its own fresh RunState and compares it with the starting values. The
 * second chains keys on one state to check toggles, scale round trips and switch-offs. The third
 * rewrites parameter.dat between reads to check the reload key, and checks that the film-step key
 * leaves an open film file alone.
 */
#include <gtest/gtest.h>

#include <memory>

#include "input_files.hpp"
#include "keys.hpp"
#include "parameters.hpp"

namespace {
// One key and every field it should leave behind; a field the key does not touch keeps its
// starting value in the row.
struct KeyCase {
    unsigned char key;
    double velocity_scale;
    int temp_control, control_mode, fix, strain;
    double strain_step, load_step;
};

TEST(Keys, EachKeySetsItsState)
{
    // Start: scale 1.0, thermostat 0, mode -1, switches 0/0, steps 0.003/0.002.
    const KeyCase cases[] = {
        {'a', 1.0, 0, -1, 0, 0, 0.003, 0.002},   {'h', 1.001, 0, -1, 0, 0, 0.003, 0.002},
        {'H', 1.005, 0, -1, 0, 0, 0.003, 0.002}, {'k', 0.999, 0, -1, 0, 0, 0.003, 0.002},
        {'K', 0.975, 0, -1, 0, 0, 0.003, 0.002}, {'c', 1.0, 1, -1, 0, 0, 0.003, 0.002},
        {'C', 1.0, -1, -1, 0, 0, 0.003, 0.002},  {'d', 1.0, 0, 1, 1, 1, 0.003, 0.002},
        {'p', 1.0, 0, 0, 1, 0, 0.003, 0.002},    {'0', 1.0, 0, -1, 0, 0, 0, 0},
        {'u', 1.0, 0, -1, 0, 0, -0.003, -0.002}, {'f', 1.0, 0, -1, 1, 0, 0.003, 0.002},
        {'b', 1.0, 0, -1, 0, 1, 0.003, 0.002},   {'W', 1.0, 0, -1, 0, 0, 0.003, 0.002},
        {'Q', 1.0, 0, -1, 0, 0, 0.003, 0.002},   {27, 1.0, 0, -1, 0, 0, 0.003, 0.002},
    };
    // Each key gets a fresh state, so no row depends on the rows before it; stdout is captured
    // because only 'c' and 'C' may print.
    for (const KeyCase& c : cases) {
        auto s = std::make_unique<RunState>();
        testing::internal::CaptureStdout();
        EXPECT_EQ(on_key(*s, c.key), KeyOutcome::go_on);
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(s->control.velocity_scale, c.velocity_scale) << c.key;
        EXPECT_EQ(s->control.temp_control, c.temp_control) << c.key;
        EXPECT_EQ(s->control.control_mode, c.control_mode) << c.key;
        EXPECT_EQ(s->par.fix_boundary, c.fix) << c.key;
        EXPECT_EQ(s->par.strain_boundary, c.strain) << c.key;
        EXPECT_EQ(s->control.strain_step, c.strain_step) << c.key;
        EXPECT_EQ(s->control.load_step, c.load_step) << c.key;
        // Even 'W' leaves paused at 1; only lowercase 'w' toggles it, as the next test shows.
        EXPECT_EQ(s->paused, 1) << c.key;
        EXPECT_EQ(printed, c.key == 'c' ? "Temperaturregelung ein!\n" : c.key == 'C' ? "Temperaturregelung aus!\n" : "")
            << c.key;
    }
}

TEST(Keys, PauseQuitScalesAndSwitchesOff)
{
    auto s = std::make_unique<RunState>();
    // 'w' flips paused from its start of 1 to 0, and a second 'w' sets it back to 1.
    on_key(*s, 'w');
    EXPECT_EQ(s->paused, 0);
    on_key(*s, 'w');
    EXPECT_EQ(s->paused, 1);
    EXPECT_EQ(on_key(*s, 'q'), KeyOutcome::quit);

    s->hist.ekin_scale = 20;
    s->hist.epot_scale = 10000;
    s->hist.load_scale = 200;
    // 'V' takes ekin_scale from 20 to 200 and 'v' brings it back to 20; after both keys epot_scale
    // still reads 10000.
    on_key(*s, 'V');
    EXPECT_EQ(s->hist.ekin_scale, 200);
    on_key(*s, 'v');
    EXPECT_EQ(s->hist.ekin_scale, 20);
    EXPECT_EQ(s->hist.epot_scale, 10000);
    // '+' and '-' in turn leave load_scale where it started.
    on_key(*s, '+');
    on_key(*s, '-');
    EXPECT_EQ(s->hist.load_scale, 200);

    // Both switches start on, so the test sees 'F' and 'B' switch them off rather than leave an
    // existing zero.
    s->par.fix_boundary = s->par.strain_boundary = 1;
    on_key(*s, 'F');
    on_key(*s, 'B');
    EXPECT_EQ(s->par.fix_boundary, 0);
    EXPECT_EQ(s->par.strain_boundary, 0);

    // '0' zeroes the strain step and 'u' negates it, so the step stays 0 rather than turning into
    // -0.003 as it does from the start.
    on_key(*s, '0');
    on_key(*s, 'u');
    EXPECT_EQ(s->control.strain_step, 0.0);
}

TEST(Keys, ReloadAndFilmStepRespectTheRunMode)
{
    TempDir dir;
    // The arguments give run mode 1, records on, 10 steps per frame and no step limit; the rewrite
    // below asks for run mode 0 and 25 steps.
    dir.write("parameter.dat", parameter_text(1, 1, 10, 0));
    auto s = std::make_unique<RunState>();
    std::string error;
    ASSERT_TRUE(read_parameters(s->par, error));
    s->par.fix_boundary = 1;
    dir.write("parameter.dat", parameter_text(0, 0, 25, 0));
    on_key(*s, 'r');
    EXPECT_EQ(s->par.steps_per_frame, 25);
    EXPECT_EQ(s->par.fix_boundary, 0) << "a re-read overwrites the switches";
    // The run mode survives the reload even though the new file asks for 0.
    EXPECT_EQ(s->par.run_mode, 1);
    // Simulating: 'n' must not touch the film, which is open for writing.
    s->film_file = std::tmpfile();
    // Seven bytes leave the file position at 7. In run mode 1, 'n' must neither read nor seek, so
    // ftell must still give 7.
    std::fputs("garbage", s->film_file);
    on_key(*s, 'n');
    EXPECT_EQ(std::ftell(s->film_file), 7);
    EXPECT_EQ(s->paused, 1);
    std::fclose(s->film_file);
}
}  // namespace
