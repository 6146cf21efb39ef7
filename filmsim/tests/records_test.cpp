#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "crystal.hpp"
#include "records.hpp"
#include "run.hpp"

namespace {
std::string contents(std::FILE* f)
{
    std::string text;
    std::rewind(f);
    for (int c = std::fgetc(f); c != EOF; c = std::fgetc(f)) text += static_cast<char>(c);
    return text;
}

std::FILE* file_with(const std::string& text)
{
    std::FILE* f = std::tmpfile();
    std::fputs(text.c_str(), f);
    std::rewind(f);
    return f;
}

TEST(EnergyRecord, SixteenFixedPointFields)
{
    auto s = std::make_unique<RunState>();
    s->sim_time = 0.5;
    std::FILE* f = std::tmpfile();
    ASSERT_TRUE(write_energy_record(*s, f));
    std::string expected = "0.500000";
    for (int k = 0; k < 15; ++k) expected += " 0.000000";
    EXPECT_EQ(contents(f), expected + "\n");
    std::fclose(f);

    s->means.load_mean = -1.25;
    s->work = 1234.5;
    f = std::tmpfile();
    write_energy_record(*s, f);
    EXPECT_NE(contents(f).find(" -1.250000 0.000000 1234.500000 "), std::string::npos);
    std::fclose(f);
}

TEST(FilmRecord, FrameLayoutAndRoundTrip)
{
    auto s = std::make_unique<RunState>();
    build_crystal(*s, 9, 5, 1, 8);
    s->control.control_mode = 0;
    s->par.fix_boundary = 1;
    s->control.velocity_scale = 0.999;
    s->control.applied_load = -0.25;
    s->control.load_step = 0;
    std::FILE* f = std::tmpfile();
    for (int frame = 0; frame < 3; ++frame) {
        idle_step(*s);
        s->sim_time = 0.25 + frame;  // a leading digit below 1, so the dropped first character is the '0'
        ASSERT_TRUE(write_film_frame(*s, f));
    }
    const std::string text = contents(f);
    int lines = 0;
    for (char c : text) lines += c == '\n';
    EXPECT_EQ(lines, 3 * (s->nt + 2));
    EXPECT_EQ(text.substr(0, 9), "0.250000\t");
    EXPECT_NE(text.find("0\t1\t0\t0.999000\t-0.250000\t"), std::string::npos);

    auto r = std::make_unique<RunState>();
    r->nt = s->nt;
    std::rewind(f);
    r->film_file = f;
    for (int frame = 0; frame < 3; ++frame) read_film_frame(*r);
    EXPECT_EQ(r->paused, 1) << "reading never unpauses";
    EXPECT_NEAR(r->sim_time, 2.25, 1e-9);
    EXPECT_EQ(r->step_count, s->step_count);
    for (int i = 0; i < s->nt; ++i) {
        EXPECT_NEAR(r->atoms.x[i], s->atoms.x[i], 5e-7);
        EXPECT_NEAR(r->atoms.y[i], s->atoms.y[i], 5e-7);
        EXPECT_EQ(r->farbe[i], s->farbe[i]);
    }
    EXPECT_EQ(r->control.control_mode, 0);
    EXPECT_EQ(r->par.fix_boundary, 1);
    EXPECT_EQ(r->control.velocity_scale, 0.999);
    EXPECT_EQ(r->control.applied_load, -0.25);
    EXPECT_NEAR(r->means.epot_mean, s->means.epot_mean, 5e-7);
    EXPECT_NEAR(r->step.rotation, s->step.rotation, 5e-7);
    EXPECT_NEAR(r->step.com_vy, s->step.com_vy, 5e-7);
    std::fclose(f);
}

const char* one_atom_frame(const char* time) 
{
    static std::string text;
    text = std::string(time) + "\t20\t0\t0\n1.000000\t2.000000\tg\n-1\t0\t0\t1.000000\t0.000000\t0.500000\t-3.000000\t0.700000\t0.000000\t0.000000\t0.000000\t0.000000\t0.000000\n";
    return text.c_str();
}

TEST(FilmRecord, TheFirstCharacterOfTheFileIsDropped)
{
    auto r = std::make_unique<RunState>();
    r->nt = 1;
    r->film_file = file_with(one_atom_frame("1.500000"));
    read_film_frame(*r);
    EXPECT_DOUBLE_EQ(r->sim_time, 0.5);
    EXPECT_DOUBLE_EQ(r->means.ekin_mean, 0.7);
    std::fclose(r->film_file);
}

TEST(FilmRecord, EndsOfAFilmPauseAndChangeNothing)
{
    const std::string frame = one_atom_frame("0.010000");
    const struct {
        const char* name;
        std::string text;
        int frames_taken;
        bool reported;
    } cases[] = {
        {"empty film", "", 0, false},
        {"one whole frame", frame, 1, false},
        {"a frame cut short at the end", frame + frame.substr(0, frame.size() - 30), 1, false},
        {"a 0xFF byte where a frame begins", frame.substr(0, frame.size() - 1) + "\xff" + frame, 1, false},
        {"frames of two atoms read as one", "0.01\t1\t0\t0\n1.0\t2.0\tg\n3.0\t4.0\tr\n" + frame.substr(frame.find("-1\t")), 0, true},
    };
    for (const auto& c : cases) {
        auto r = std::make_unique<RunState>();
        r->nt = 1;
        r->atoms.x[0] = 9;
        r->paused = 0;
        r->film_file = file_with(c.text);
        testing::internal::CaptureStderr();
        for (int k = 0; k < 4; ++k) read_film_frame(*r);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(r->paused, 1) << c.name;
        EXPECT_EQ(r->film.frames_read, c.frames_taken) << c.name;
        EXPECT_EQ(r->atoms.x[0], c.frames_taken ? 1.0 : 9.0) << c.name;
        if (c.reported) {
            EXPECT_EQ(said, "film.dat: frame 1 does not fit the 1 atoms of nullage.dat; playback stops there\n") << c.name;
        } else {
            EXPECT_EQ(said, "") << c.name;
        }
        std::fclose(r->film_file);
    }
}
}  // namespace
