#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <regex>

#include "input_files.hpp"
#include "parameters.hpp"

namespace {
std::string replace(std::string text, const std::string& from, const std::string& to)
{
    return std::regex_replace(text, std::regex(from), to, std::regex_constants::format_first_only);
}

TEST(Parameters, ReadsEveryFieldInFileOrder)
{
    TempDir dir;
    dir.write("parameter.dat", parameter_text(1, 1, 20, 600));
    RunParameters p{};
    std::string error;
    ASSERT_TRUE(read_parameters(p, error)) << error;
    EXPECT_DOUBLE_EQ(p.m0, 1e-25);
    EXPECT_DOUBLE_EQ(p.sigma0, 2.5e-10);
    EXPECT_DOUBLE_EQ(p.eps0, 1e-20);
    EXPECT_DOUBLE_EQ(p.lj.eps_g, 0.2);
    EXPECT_DOUBLE_EQ(p.lj.sigma_g, 1.2);
    EXPECT_DOUBLE_EQ(p.lj.eps_gr, 1.0);
    EXPECT_DOUBLE_EQ(p.dt, 0.01);
    EXPECT_DOUBLE_EQ(p.init_speed, 0.3);
    EXPECT_EQ(p.steps_per_frame, 20);
    EXPECT_EQ(p.run_mode, 1);
    EXPECT_EQ(p.write_records, 1);
    EXPECT_EQ(p.step_limit, 600);
    EXPECT_DOUBLE_EQ(p.temp_gain, 0.5);
    EXPECT_DOUBLE_EQ(p.temp_target, 0.09);
    EXPECT_EQ(p.walls, 0);
}

TEST(Parameters, OnlyTheCountOfLabelWordsMatters)
{
    TempDir dir;
    // The same tokens, every token on a line of its own.
    std::string spread = parameter_text(1, 1, 20, 600);
    for (char& c : spread)
        if (c == ' ') c = '\n';
    dir.write("parameter.dat", spread);
    RunParameters a{}, b{};
    std::string error;
    ASSERT_TRUE(read_parameters(a, error)) << error;
    dir.write("parameter.dat", parameter_text(1, 1, 20, 600));
    ASSERT_TRUE(read_parameters(b, error)) << error;
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
}

TEST(Parameters, IntegersFollowTheRulesOfPercentI)
{
    TempDir dir;
    std::string text = replace(parameter_text(), "Schritte/Bild: n\n10", "Schritte/Bild: n\n010");
    text = replace(text, "Schrittgrenze: n\n0", "Schrittgrenze: n\n0x1E");
    dir.write("parameter.dat", text);
    RunParameters p{};
    std::string error;
    ASSERT_TRUE(read_parameters(p, error)) << error;
    EXPECT_EQ(p.steps_per_frame, 8);
    EXPECT_EQ(p.step_limit, 30);
}

TEST(Parameters, DerivedUnitsFollowFromTheReferenceValues)
{
    RunState s{};
    s.par.m0 = 1e-25;
    s.par.sigma0 = 2.5e-10;
    s.par.eps0 = 1e-20;
    derive_units(s);
    EXPECT_NEAR(s.tau0, std::sqrt(2.5e-10 * 2.5e-10 * 1e-25 / 1e-20) * 6.28318 / std::sqrt(57.15), 1e-25);
    EXPECT_NEAR(s.dimlos, 6.28318 * 6.28318 / 57.15, 1e-12);
}

struct BadFile {
    const char* name;
    std::string text;
    const char* message;
};

TEST(Parameters, FaultsAreRefusedWithFileAndReason)
{
    const std::string good = parameter_text();
    const BadFile cases[] = {
        {"token that does not convert", replace(good, "0.01", "0,01"), "parameter.dat: line 10: dt expected, found \"0,01\""},
        {"file shorter than its sequence", good.substr(0, good.find("Thermostat")), "parameter.dat: ends before a label word"},
        {"label too long", replace(good, "Zeitschritt:", std::string(40, 'Z')), "label word longer than 39 characters"},
        {"no steps per frame", replace(good, "Schritte/Bild: n\n10", "Schritte/Bild: n\n0"), "steps per frame must be at least 1"},
        {"massless atoms", replace(good, "0.2 1.2 1.0", "0.2 1.2 0"), "masses of 'g' and 'r' atoms must be positive"},
    };
    for (const BadFile& c : cases) {
        TempDir dir;
        dir.write("parameter.dat", c.text);
        RunParameters p{};
        p.dt = 7;
        std::string error;
        EXPECT_FALSE(read_parameters(p, error)) << c.name;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(p.dt, 7) << c.name << ": a refused file must leave the fields alone";
    }
    TempDir empty;
    RunParameters p{};
    std::string error;
    EXPECT_FALSE(read_parameters(p, error));
    EXPECT_EQ(error.rfind("parameter.dat: cannot be opened", 0), 0u) << error;
}

TEST(Parameters, ReloadKeepsRunModeAndRecordsAndSurvivesABadFile)
{
    TempDir dir;
    auto s = std::make_unique<RunState>();
    dir.write("parameter.dat", parameter_text(1, 1, 10, 0));
    std::string error;
    ASSERT_TRUE(read_parameters(s->par, error));
    derive_units(*s);
    const double tau0 = s->tau0;

    dir.write("parameter.dat", replace(parameter_text(0, 0, 20, 0), "0.2 1.2 1.0", "0.2 1.2 2.0"));
    reload_parameters(*s);
    EXPECT_EQ(s->par.steps_per_frame, 20);
    EXPECT_EQ(s->par.lj.m_g, 2.0);
    EXPECT_EQ(s->par.run_mode, 1);
    EXPECT_EQ(s->par.write_records, 1);
    EXPECT_EQ(s->tau0, tau0);

    dir.write("parameter.dat", "broken");
    testing::internal::CaptureStderr();
    reload_parameters(*s);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(s->par.steps_per_frame, 20);
    EXPECT_NE(said.find("parameter.dat"), std::string::npos) << said;
}
}  // namespace
