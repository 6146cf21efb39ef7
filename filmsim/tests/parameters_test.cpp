/*
 * Checks read_parameters, which reads parameter.dat as a fixed sequence of label words and values
 * into RunParameters. It also checks derive_units and the reload path through reload_parameters
 * and key 'r'. Files come from parameter_text, whose four arguments set run mode, record switch,
 * steps per frame and step limit, and replace alters them before each is written into a fresh
 * TempDir. The cases cover integer and 64-bit number rules, accepted extremes, and refusals that
 * give file, line and reason while leaving every field unchanged.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <regex>

#include "input_files.hpp"
#include "keys.hpp"
#include "parameters.hpp"

namespace {
// Replaces only the first match, and from is a regex, so a '.' in it matches any character.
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
    // Every space becomes a line end. The result must read equal to the original, so the reader
    // goes by tokens and label-word counts, not by lines.
    for (char& c : spread)
        if (c == ' ') c = '\n';
    dir.write("parameter.dat", spread);
    RunParameters a{}, b{};
    std::string error;
    ASSERT_TRUE(read_parameters(a, error)) << error;
    dir.write("parameter.dat", parameter_text(1, 1, 20, 600));
    ASSERT_TRUE(read_parameters(b, error)) << error;
    // Compares every field of the two reads at once.
    EXPECT_TRUE(a == b);
}

TEST(Parameters, IntegersFollowTheRulesOfPercentI)
{
    TempDir dir;
    // As with %i, a leading 0 means octal and 0x means hex: "010" gives 8 and "0x1E" gives 30.
    std::string text = replace(parameter_text(), "Schritte/Bild: n\n10", "Schritte/Bild: n\n010");
    text = replace(text, "Schrittgrenze: n\n0", "Schrittgrenze: n\n0x1E");
    dir.write("parameter.dat", text);
    RunParameters p{};
    std::string error;
    ASSERT_TRUE(read_parameters(p, error)) << error;
    EXPECT_EQ(p.steps_per_frame, 8);
    EXPECT_EQ(p.step_limit, 30);
}

// The launcher reads the run mode on its own to know whether a build needs a film; these are
// the answers its reading must give too.
TEST(Parameters, RunModeIsAWholeNumberByTheRulesOfPercentI)
{
    // "08" is refused because 8 is not an octal digit. "2147483648" is one past the largest int.
    // An empty text lets the record switch's 0 become the run mode, so a label word lands where
    // the switch belongs.
    const struct {
        const char* text;
        int run_mode;         // when read
        const char* message;  // when refused
    } cases[] = {
        {"1", 1, nullptr},
        {"+1", 1, nullptr},
        {"01", 1, nullptr},
        {"0x1", 1, nullptr},
        {" \t1", 1, nullptr},
        {"0", 0, nullptr},
        {"2", 2, nullptr},
        {"-1", -1, nullptr},
        {"010", 8, nullptr},
        {"1.0", 0, "parameter.dat: line 18: the run mode expected, found \"1.0\""},
        {"x", 0, "parameter.dat: line 18: the run mode expected, found \"x\""},
        {"08", 0, "parameter.dat: line 18: the run mode expected, found \"08\""},
        {"2147483648", 0, "parameter.dat: line 18: the run mode expected"},
        {"1\xFF", 0, "parameter.dat: line 18: byte 0xFF, read as the end of the file, stands where the record switch belongs"},
        // The record switch moves into the run mode's place, and a label into the switch's.
        {"", 0, "parameter.dat: line 19: the record switch expected, found \"Schrittgrenze:\""},
    };
    for (const auto& c : cases) {
        TempDir dir;
        // The run mode and record switch sit together as "7 0" on one line; each case puts its
        // text in place of the 7.
        dir.write("parameter.dat", replace(parameter_text(7, 0), "\n7 0\n", std::string("\n") + c.text + " 0\n"));
        RunParameters p{};
        std::string error;
        const bool read = read_parameters(p, error);
        // A case must read exactly when it has no message, and a refusal's message must start the
        // error string.
        EXPECT_EQ(read, c.message == nullptr) << c.text << ": " << error;
        if (read)
            EXPECT_EQ(p.run_mode, c.run_mode) << c.text;
        else
            EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.text << ": " << error;
    }
}

TEST(Parameters, StepLimitIsASixtyFourBitCount)
{
    const struct {
        const char* text;
        std::int64_t limit;
    } read[] = {{"2147483650", 2147483650LL}, {"4294967306", 4294967306LL}, {"0x7fffffffffffffff", INT64_MAX}, {"-3", -3}};
    for (const auto& c : read) {
        TempDir dir;
        dir.write("parameter.dat", replace(parameter_text(), "Schrittgrenze: n\n0", std::string("Schrittgrenze: n\n") + c.text));
        RunParameters p{};
        std::string error;
        ASSERT_TRUE(read_parameters(p, error)) << c.text << ": " << error;
        EXPECT_EQ(p.step_limit, c.limit) << c.text;
    }
    TempDir dir;
    dir.write("parameter.dat", replace(parameter_text(), "Schrittgrenze: n\n0", "Schrittgrenze: n\n9223372036854775808"));
    RunParameters p{};
    std::string error;
    EXPECT_FALSE(read_parameters(p, error));
    EXPECT_EQ(error, "parameter.dat: line 20: the step limit expected, found \"9223372036854775808\"");
}

TEST(Parameters, DerivedUnitsFollowFromTheReferenceValues)
{
    RunState s{};
    s.par.m0 = 1e-25;
    s.par.sigma0 = 2.5e-10;
    s.par.eps0 = 1e-20;
    derive_units(s);
    // tau0 is sqrt(sigma0^2 m0 / eps0) x 6.28318 / sqrt(57.15), about 6.6e-13 here, so a tolerance
    // of 1e-25 is a tight bound.
    EXPECT_NEAR(s.tau0, std::sqrt(2.5e-10 * 2.5e-10 * 1e-25 / 1e-20) * 6.28318 / std::sqrt(57.15), 1e-25);
    // 6.28318^2 / 57.15 is about 0.6908.
    EXPECT_NEAR(s.dimlos, 6.28318 * 6.28318 / 57.15, 1e-12);
}

// A corrupted copy of the good file and the text its error must contain.
struct BadFile {
    const char* name;
    std::string text;
    const char* message;
};

TEST(Parameters, FaultsAreRefusedWithFileLineAndReason)
{
    const std::string good = parameter_text();
    const std::string steps = "Schritte/Bild: n\n10";
    // The thermostat rules: with gain 0.5 the target must lie from 0 to below 1 / 0.5 = 2, so 2 is
    // refused. With gain 0 only a negative target is refused. The "m0 5e-324" case prints that
    // value with six digits as 4.94066e-324.
    const BadFile cases[] = {
        {"token that does not convert", replace(good, "0.01", "0,01"), "parameter.dat: line 10: dt expected, found \"0,01\""},
        {"file shorter than its sequence", good.substr(0, good.find("Thermostat")), "parameter.dat: line 22: ends before a label word"},
        {"label too long", replace(good, "Zeitschritt:", std::string(40, 'Z')), "parameter.dat: line 9: label word longer than 39 characters"},
        {"no steps per frame", replace(good, steps, "Schritte/Bild: n\n0"), "parameter.dat: line 16: steps per frame must be at least 1, found 0"},
        {"negative steps per frame", replace(good, steps, "Schritte/Bild: n\n-5"), "line 16: steps per frame must be at least 1, found -5"},
        {"massless atoms", replace(good, "0.2 1.2 1.0", "0.2 1.2 0"), "parameter.dat: line 4: the mass of 'g' atoms must be positive, found 0"},
        {"negative mass", replace(good, "0.2 1.2 1.0", "0.2 1.2 -1e-300"), "parameter.dat: line 4: the mass of 'g' atoms must be positive, found -1e-300"},
        {"massless r atoms", replace(good, "r-r: eps,sigma,m\n0.2 1.2 1.0", "r-r: eps,sigma,m\n0.2 1.2 -0"), "parameter.dat: line 6: the mass of 'r' atoms must be positive, found -0"},
        {"dt zero", replace(good, "0.01", "0"), "parameter.dat: line 10: dt must not be zero, found 0"},
        {"dt minus zero", replace(good, "0.01", "-0"), "parameter.dat: line 10: dt must not be zero, found -0"},
        {"dt nan", replace(good, "0.01", "nan"), "parameter.dat: line 10: dt is not a finite number: \"nan\""},
        {"dt beyond double", replace(good, "0.01", "1e309"), "line 10: dt is not a finite number: \"1e309\""},
        {"m0 5e-324", replace(good, "1.0e-25", "5e-324"), "parameter.dat: line 2: the reference mass, length and energy (4.94066e-324 2.5e-10 1e-20) give no finite time unit or temperature"},
        {"m0 1e-300", replace(good, "1.0e-25", "1e-300"), "line 2: the reference mass, length and energy"},
        {"eps0 1e300", replace(good, "1.0e-20", "1e300"), "line 2: the reference mass, length and energy"},
        {"negative reference length", replace(good, "2.5e-10", "-2.5e-10"), "line 2: the reference mass, length and energy must be positive"},
        {"infinite thermostat target", replace(good, "0.5 0.09", "0.5 -inf"), "line 24: the thermostat target is not a finite number: \"-inf\""},
        // A thermostat that cannot settle at its target: gain x target at 1 or more, or below 0.
        {"thermostat target 1e308", replace(good, "0.5 0.09", "0.5 1e308"),
         "parameter.dat: line 24: the thermostat target must be from 0 to below 2 (1 / the gain 0.5; beyond, the "
         "thermostat overshoots more every frame until the temperature overflows), found 1e+308"},
        {"thermostat target at 1 / gain", replace(good, "0.5 0.09", "0.5 2"), "line 24: the thermostat target must be from 0 to below 2"},
        {"negative thermostat target", replace(good, "0.5 0.09", "0.5 -0.01"), "line 24: the thermostat target must be from 0 to below 2"},
        {"target with no gain", replace(good, "0.5 0.09", "0 -1"), "line 24: the thermostat target must be 0 or more, found -1"},
        {"negative thermostat gain", replace(good, "0.5 0.09", "-1e7 0.09"),
         "parameter.dat: line 24: the thermostat gain must be 0 or more (a negative gain drives the temperature away "
         "from its target), found -1e+07"},
        // A NUL byte ends the C library's conversion, but not the token: the fault is on its
        // own line, shown escaped.
        {"NUL byte after a value", replace(good, "0.01", std::string("0.01\0", 5)), "parameter.dat: line 10: dt expected, found \"0.01\\x00\""},
        {"0xFF byte in a label", replace(good, "Zeitschritt:", "\xFF"), "parameter.dat: line 9: byte 0xFF, read as the end of the file, stands where a label word belongs"},
        {"terminal escape", replace(good, "0.01", "\x1b[2J\x9b"), "line 10: dt expected, found \"\\x1B[2J\\x9B\""},
        // The file goes on after the byte: the value is not the part before it.
        {"0xFF byte inside a value", replace(good, "0.01", "0.0\xFF" "1"), "parameter.dat: line 10: dt expected, found \"0.0\\xFF1\" (a byte 0xFF inside a number)"},
    };
    for (const BadFile& c : cases) {
        TempDir dir;
        dir.write("parameter.dat", c.text);
        RunParameters p{};
        // dt is preset to 7, a value no case writes, so a refused read that wrote any field would
        // show.
        p.dt = 7;
        std::string error;
        EXPECT_FALSE(read_parameters(p, error)) << c.name;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(p.dt, 7) << c.name << ": a refused file must leave the fields alone";
        // Every error must be printable ASCII, with control and high bytes escaped.
        for (char ch : error) EXPECT_TRUE(ch >= 0x20 && ch < 0x7F) << c.name << ": raw control byte in " << error;
    }
    // The fresh directory holds no parameter.dat, so opening it fails.
    TempDir empty;
    RunParameters p{};
    std::string error;
    EXPECT_FALSE(read_parameters(p, error));
    EXPECT_EQ(error.rfind("parameter.dat: cannot be opened", 0), 0u) << error;
}

TEST(Parameters, EveryValueThatGivesARunIsAccepted)
{
    // Far from any sensible crystal, but each gives a run: one that grows past the range of a
    // double stops by itself with a message.
    const std::string good = parameter_text();
    const struct {
        const char* name;
        std::string text;
        // Pointer to the one double the case changes, so one loop can check a different field per
        // case.
        double RunParameters::*field;
        double value;
    } cases[] = {
        {"dt of a whole vibration", replace(good, "0.01", "1"), &RunParameters::dt, 1},
        {"dt longer than a vibration", replace(good, "0.01", "2.5"), &RunParameters::dt, 2.5},
        {"dt 1e155", replace(good, "0.01", "1e155"), &RunParameters::dt, 1e155},
        {"dt backwards in time", replace(good, "0.01", "-0.01"), &RunParameters::dt, -0.01},
        {"tiny dt", replace(good, "0.01", "1e-9"), &RunParameters::dt, 1e-9},
        {"speed 1e7", replace(good, "Start: v0\n0.3", "Start: v0\n1e7"), &RunParameters::init_speed, 1e7},
        {"gravity -1e300", replace(good, "Schwerkraft: g\n0.0", "Schwerkraft: g\n-1e300"), &RunParameters::gravity, -1e300},
        {"thermostat target just below 1 / gain", replace(good, "0.5 0.09", "0.5 1.999"), &RunParameters::temp_target, 1.999},
        {"thermostat target without gain", replace(good, "0.5 0.09", "0 1e200"), &RunParameters::temp_target, 1e200},
    };
    for (const auto& c : cases) {
        TempDir dir;
        dir.write("parameter.dat", c.text);
        RunParameters p{};
        std::string error, note = "before";
        // The third argument takes a note on accepted but unusual values. It starts as "before",
        // so a reader that did not clear it would be seen.
        ASSERT_TRUE(read_parameters(p, error, &note)) << c.name << ": " << error;
        EXPECT_EQ(p.*c.field, c.value) << c.name;
        // Only time running backwards is said.
        if (c.field == &RunParameters::dt && c.value < 0)
            EXPECT_EQ(note, "parameter.dat: line 10: dt is -0.01, below zero: time runs backwards from here; the run goes on");
        else
            EXPECT_EQ(note, "") << c.name;
    }

    // The pair values and masses, and frames of any number of steps.
    TempDir dir;
    // replace changes only the first match, so the inner call rewrites the 'g' line and the outer
    // call the 'r' line, which held the same values. 2147483647 is the largest int.
    dir.write("parameter.dat", replace(replace(replace(good, "0.2 1.2 1.0", "1e300 1e20 1e-300"), "0.2 1.2 1.0", "-1e6 -500 1e300"),
                                       "Schritte/Bild: n\n10", "Schritte/Bild: n\n2147483647"));
    RunParameters p{};
    std::string error;
    ASSERT_TRUE(read_parameters(p, error)) << error;
    EXPECT_EQ(p.lj.eps_g, 1e300);
    EXPECT_EQ(p.lj.sigma_g, 1e20);
    EXPECT_EQ(p.lj.m_g, 1e-300);
    EXPECT_EQ(p.lj.eps_r, -1e6);
    EXPECT_EQ(p.lj.sigma_r, -500);
    EXPECT_EQ(p.lj.m_r, 1e300);
    EXPECT_EQ(p.steps_per_frame, 2147483647);
}

TEST(Parameters, ReloadKeepsRunModeAndRecordsAndSurvivesABadFile)
{
    TempDir dir;
    auto s = std::make_unique<RunState>();
    dir.write("parameter.dat", parameter_text(1, 1, 10, 0));
    std::string error;
    ASSERT_TRUE(read_parameters(s->par, error));
    // tau0 is kept to compare after the reload.
    derive_units(*s);
    const double tau0 = s->tau0;

    dir.write("parameter.dat", replace(parameter_text(0, 0, 20, 0), "0.2 1.2 1.0", "0.2 1.2 2.0"));
    // The new file asks for run mode 0 and no records, but the reload keeps 1 and 1 while taking
    // the new steps per frame and 'g' mass.
    reload_parameters(*s);
    EXPECT_EQ(s->par.steps_per_frame, 20);
    EXPECT_EQ(s->par.lj.m_g, 2.0);
    EXPECT_EQ(s->par.run_mode, 1);
    EXPECT_EQ(s->par.write_records, 1);
    EXPECT_EQ(s->tau0, tau0);

    // A refused re-read (by key 'r' as well) keeps every value and says why.
    const std::string good = parameter_text(1, 1, 20, 0);
    const struct {
        const char* text;
        std::string file;
        const char* message;
    } refused[] = {
        {"broken", "broken", "parameter.dat: line 1: ends before a label word"},
        {"dt 0", replace(good, "0.01", "0"), "parameter.dat: line 10: dt must not be zero"},
        {"dt -0", replace(good, "0.01", "-0"), "parameter.dat: line 10: dt must not be zero"},
        // Sound on its own, but with the time unit of the running start the temperature overflows.
        {"units for another time unit", replace(replace(replace(good, "1.0e-25", "1e100"), "2.5e-10", "1e100"), "1.0e-20", "1e200"),
         "parameter.dat: line 2: the reference mass, length and energy"},
    };
    // Each refused file is offered through key 'r'. The values of the last good read (20 steps, dt
    // 0.01, m0 1e-25) must remain, and stderr must give both the reason and the keep message.
    for (const auto& c : refused) {
        dir.write("parameter.dat", c.file);
        testing::internal::CaptureStderr();
        on_key(*s, 'r');
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(s->par.steps_per_frame, 20) << c.text;
        EXPECT_EQ(s->par.dt, 0.01) << c.text;
        EXPECT_EQ(s->par.m0, 1e-25) << c.text;
        EXPECT_NE(said.find(c.message), std::string::npos) << c.text << ": " << said;
        EXPECT_NE(said.find("the previous parameters stay in force"), std::string::npos) << said;
    }

    // Time running backwards is taken, and said.
    dir.write("parameter.dat", replace(good, "0.01", "-0.01"));
    testing::internal::CaptureStderr();
    // A negative dt is taken on reload and noted on stderr in a single line.
    on_key(*s, 'r');
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "parameter.dat: line 10: dt is -0.01, below zero: time runs backwards from here; the run goes on\n");
    EXPECT_EQ(s->par.dt, -0.01);
}
}  // namespace
