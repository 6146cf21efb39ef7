/*
 * Tests the figure checks of a recipe against one fixed summary: figures() builds an angles window
 * and a warm load loop, run_check parses a recipe naming both windows plus one check line and
 * returns that line's result, and each case states whether the check passes at a given limit and
 * which figure its text names. A second test removes the loop's zero-load plateau and expects the
 * loop checks to fail outright, whatever their limits.
 */
#include <gtest/gtest.h>

#include "film_checks.hpp"

namespace {
// Figures as filmcheck works them out: an angles window before a warm load loop that opens at
// one load and ends at zero load less sheared than at its top.
FilmSummary figures()
{
    FilmSummary s;
    WindowFigures before{{CheckWindow::Kind::angles, "before", {0, 300}}};
    // The two shares add up to the 15 % that the austenite check compares with its limit, so 0.16
    // passes and 0.1 fails.
    before.mean_cell_shares = {0.10, 0.05};
    // The mean strain 0.011 is used by both the strain check and the back check; against the warm
    // loop's 0.050 at zero load it is 0.039 off, inside 0.04 but not inside 0.03.
    before.strain = {0.011, 0.05};
    WindowFigures warm{{CheckWindow::Kind::loop, "warm", {0, 600}}};
    warm.loop.direction = 1;
    // The plateaus read as load, strain, noise, as the expected texts show: loading starts at
    // strain 0.02 at zero load and unloading ends there at 0.05, so the return is 0.03 off, and
    // 0.05 / 0.12 gives the 42 % kept.
    warm.loop.loading = {{0, 0.02, 0.01}, {0.2, 0.05, 0.01}, {0.4, 0.12, 0.01}};
    warm.loop.unloading = {{0.2, 0.11, 0.01}, {0, 0.05, 0.01}};
    warm.loop.right_way_loads = 1;
    s.windows = {before, warm};
    s.largest_load = 0.4;
    s.end_shares = {0.55, 0.40};
    return s;
}

CheckResult run_check(const FilmSummary& s, const std::string& line)
{
    Recipe r;
    std::string error;
    EXPECT_TRUE(parse_recipe("recipe", "seed 1\nframes 600\nangles before 0 300\nloop warm 0 600\n" + line, r, error))
        << error;
    const std::vector<CheckResult> results = check_figures(s, r.checks);
    // Anything but exactly one result becomes a failing result, so a case whose line adds or drops
    // a check cannot pass.
    return results.size() == 1 ? results[0] : CheckResult{false, "no result"};
}

TEST(FigureChecks, PassAtTheirLimitsAndNameTheFigureWhenTheyFail)
{
    const struct {
        const char* line;
        bool passed;
        const char* text;
    } cases[] = {
        {"check austenite before 0.16", true, "before: 15 % of the cells lean beyond +-8 deg on average (at most 16 %)"},
        {"check austenite before 0.1", false, "before: 15 % of the cells"},
        {"check strain before 0.02", true, "before: mean strain +0.011 (within +-0.020)"},
        {"check strain before 0.01", false, "mean strain +0.011"},
        {"check opens warm 1", true, "warm: the loop opens clearly at 1 loads (at least 1)"},
        {"check opens warm 2", false, "at 1 loads (at least 2)"},
        // 0.03 off, beyond both 0.02 and twice the noise; the limit can widen the allowance.
        {"check returns warm 0.02", false, "warm: strain at zero load +0.050 after unloading, +0.020 before loading (within 0.020)"},
        {"check returns warm 0.031", true, "(within 0.031)"},
        {"check keeps warm 0.4", true, "warm: 42 % of the peak strain 0.120 kept at zero load (at least 40 %)"},
        {"check keeps warm 0.5", false, "42 %"},
        {"check back before warm 0.04", true, "before: mean strain +0.011, warm unloaded +0.050 (within 0.040)"},
        {"check back before warm 0.03", false, "(within 0.030)"},
        {"check load 0.4", true, "load: largest load of a frame 0.400 (at most 0.400)"},
        {"check load 0.3", false, "0.400 (at most 0.300)"},
        {"check twins 0.4", true, "end: cells above +8 deg 55 %, below -8 deg 40 % (each at least 40 %)"},
        {"check twins 0.45", false, "below -8 deg 40 %"},
    };
    const FilmSummary s = figures();
    for (const auto& c : cases) {
        const CheckResult r = run_check(s, c.line);
        EXPECT_EQ(r.passed, c.passed) << c.line << ": " << r.text;
        EXPECT_NE(r.text.find(c.text), std::string::npos) << c.line << ": " << r.text;
    }
}

TEST(FigureChecks, FailALoopWithoutItsZeroLoadPlateaus)
{
    FilmSummary s = figures();
    // Dropping the last unloading plateau leaves the loop without a zero-load point, and even the
    // loose limits below must then fail on that.
    s.windows[1].loop.unloading.pop_back();
    for (const char* line : {"check returns warm 1", "check keeps warm 0", "check back before warm 1"}) {
        const CheckResult r = run_check(s, line);
        EXPECT_FALSE(r.passed) << line;
        EXPECT_NE(r.text.find("warm: the loop has no zero-load plateau"), std::string::npos) << r.text;
    }
}
}  // namespace
