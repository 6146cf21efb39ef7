#include <GL/freeglut.h>

#include <cstdio>
#include <memory>
#include <string>

#include "animation_window.hpp"
#include "build_table.hpp"
#include "colour.hpp"
#include "gl_window.hpp"
#include "plot_windows.hpp"

namespace {
// A box from -5 to 5 by -4 to 4: a 200 x 160 window showing 7/6 of the box, so world x maps
// to column (x + 35/6) / (70/6) * 200 and world y to row (28/6 - y) / (56/6) * 160.
std::unique_ptr<RunState> boxed_state()
{
    auto s = std::make_unique<RunState>();
    s->box_xmin = -5;
    s->box_xmax = 5;
    s->box_ymin = -4;
    s->box_ymax = 4;
    s->control.velocity_scale = 1.0;
    s->control.control_mode = -1;
    return s;
}

int column(double x) { return static_cast<int>((x + 35.0 / 6) / (70.0 / 6) * 200); }
int row(double y) { return static_cast<int>((28.0 / 6 - y) / (56.0 / 6) * 160); }

void add_atom(RunState& s, double x, double y, char letter)
{
    s.atoms.x[s.nt] = x;
    s.atoms.y[s.nt] = y;
    s.farbe[s.nt] = letter;
    ++s.nt;
}

void draw(RunState& s, ViewState& view)
{
    init_window_gl();
    reshape_animation_view(s, 200, 160);
    draw_animation(s, view);
}

TEST(AnimationWindow, SizeFollowsTheBoxTruncated)
{
    auto s = boxed_state();
    EXPECT_EQ(animation_width(*s), 200);
    EXPECT_EQ(animation_height(*s), 160);
    s->box_xmin = -5.04;
    EXPECT_EQ(animation_width(*s), 200);
}

TEST(AnimationWindow, FrameColourAndLabelFollowTheTemperatureState)
{
    const struct {
        double factor;
        int paused;
        std::array<int, 3> colour;
        const char* label;
    } cases[] = {
        {1.0, 0, white, "Adiabatic"},
        {1.001, 0, red, "Heating On"},
        {0.999, 0, blue, "Cooling on"},
        {1.005, 1, red, "Pause"},
    };
    for (const auto& c : cases) {
        GlWindow w(200, 160);
        auto s = boxed_state();
        s->control.velocity_scale = c.factor;
        s->paused = c.paused;
        ViewState view{};
        draw(*s, view);
        EXPECT_STREQ(view.temp_label, c.label);
        EXPECT_STREQ(view.control_label, "Temperature-Control");
        // The frame runs 0.2 outside the box: left edge at x = -5.2, bottom edge at y = -4.2.
        EXPECT_TRUE(w.has_colour_near(column(-5.2), row(0), 1, c.colour)) << c.label;
        EXPECT_TRUE(w.has_colour_near(column(0), row(-4.2), 1, c.colour)) << c.label;
        EXPECT_EQ(w.pixel(column(0), row(0)), black);
        // The temperature label starts at x = 1.5, 0.5 above the box, in the frame's colour.
        EXPECT_TRUE(w.has_colour_near(column(1.5) + 6, row(4.5) - 6, 6, c.colour)) << c.label;
    }
}

TEST(AnimationWindow, AtomColoursBySpeciesAndRole)
{
    GlWindow w(200, 160);
    auto s = boxed_state();
    s->par.fix_boundary = 2;     // any non-zero value holds the fixed edge
    s->par.strain_boundary = 2;  // only 1 drives (and colours) the strain edge
    s->control.applied_load = 0.5;
    add_atom(*s, -3, 2, 'g');   // 0: yellow
    add_atom(*s, -1, 2, 'r');   // 1: red
    add_atom(*s, 1, 2, 'g');    // 2: fixed edge: blue
    add_atom(*s, 3, 2, 'r');    // 3: strain edge not driven: red
    add_atom(*s, -3, -2, 'r');  // 4: fixed and subsystem: orange, never blue
    add_atom(*s, -1, -2, 'g');  // 5: subsystem and loaded: cyan
    add_atom(*s, 1, -2, 'x');   // 6: other letter: red
    s->sets.fixrand[0] = 2;
    s->sets.fixrand[1] = 4;
    s->sets.n_fixrand = 2;
    s->sets.dehnrand[0] = 3;
    s->sets.n_dehnrand = 1;
    s->sets.subsys[0] = 4;
    s->sets.subsys[1] = 5;
    s->sets.n_subsys = 2;
    s->sets.lastrand[0] = 5;
    s->sets.n_lastrand = 1;
    s->cell_atoms[0] = s->cell_atoms[1] = s->cell_atoms[2] = s->cell_atoms[3] = 0;
    ViewState view{};
    draw(*s, view);
    const std::array<int, 3> orange{255, 153, 102};
    const std::array<int, 3> expected[] = {yellow, red, blue, red, orange, cyan, red};
    for (int i = 0; i < s->nt; ++i)
        EXPECT_TRUE(w.has_colour_near(column(s->atoms.x[i]), row(s->atoms.y[i]), 1, expected[i])) << "atom " << i;

    // A negative load paints the loaded edge white; no load leaves the subsystem colour.
    s->control.applied_load = -0.5;
    EXPECT_EQ(atom_colour(*s, 5), (Rgb{1, 1, 1}));
    s->control.applied_load = 0;
    EXPECT_EQ(atom_colour(*s, 5), (Rgb{1, 1, 0.7f}));
}

TEST(AnimationWindow, TheBodyIsShownWithoutItsDriftAndRotation)
{
    GlWindow w(200, 160);
    auto s = boxed_state();
    add_atom(*s, 2.5, 0.5, 'g');
    s->step.com_x = 1;
    s->step.com_y = 0.5;
    s->step.rotation = 3.14159 / 2;  // turned back by a quarter: (1.5, 0) is drawn at (0, -1.5)
    ViewState view{};
    draw(*s, view);
    EXPECT_TRUE(w.has_colour_near(column(0), row(-1.5), 1, yellow));
    EXPECT_FALSE(w.has_colour_near(column(1.5), row(0), 3, yellow));

    // With walls the atoms are shown where they are and the compensation is cleared.
    s->par.walls = 1;
    draw(*s, view);
    EXPECT_TRUE(w.has_colour_near(column(2.5), row(0.5), 1, yellow));
    EXPECT_EQ(s->step.rotation, 0.0);
    EXPECT_EQ(s->step.com_x, 0.0);
}

// A film refused at its first frame shows why instead of the film; a film that ends early, or a
// live run whose values stopped being finite, keeps its picture and says why under it.
TEST(AnimationWindow, WhyTheRunPausedIsShownInTheWindow)
{
    const struct {
        const char* name;
        bool refused_first_frame;
        const char* notice;
        bool picture;
    } cases[] = {
        {"first frame damaged", true, "", false},
        {"film ends early", false,
         "The film ends early: film.dat: line 45 (frame 2): the frame is cut off at the end of the film. Paused at its "
         "last whole frame.",
         true},
        {"values no longer finite", false,
         "Step 41: the positions or energies are no longer finite numbers. Paused at the last finite frame: mend "
         "parameter.dat, then press r and w to go on, or q to end.",
         true},
    };
    // marlo's box, -10 to 10 by -7.5 to 7.5: a 400 x 300 window with the box's middle in its middle.
    static constexpr std::array<int, 3> message_colour{255, 102, 102};
    for (const auto& c : cases) {
        GlWindow w(400, 300);
        auto s = boxed_state();
        s->box_xmin = -10;
        s->box_xmax = 10;
        s->box_ymin = -7.5;
        s->box_ymax = 7.5;
        add_atom(*s, 0, 0, 'g');
        s->cell_atoms[0] = s->cell_atoms[1] = s->cell_atoms[2] = s->cell_atoms[3] = 0;
        s->paused = 1;
        ViewState view{};
        auto draw_marlo = [&] {
            init_window_gl();
            reshape_animation_view(*s, 400, 300);
            draw_animation(*s, view);
        };
        auto message_rows = [&w] {
            int first = -1, n = 0;
            for (int r = 0; r < 300; ++r)
                for (int col = 0; col < 400; ++col)
                    if (w.pixel(col, r) == message_colour) {
                        if (first < 0) first = r;
                        ++n;
                    }
            return std::array<int, 2>{first, n};
        };
        draw_marlo();
        EXPECT_EQ(message_rows()[1], 0) << "nothing to say while it plays";

        s->film.stopped = c.refused_first_frame;
        s->film.frames_read = c.refused_first_frame ? 0 : 3;
        std::snprintf(s->film.refusal, sizeof s->film.refusal, "film.dat: line 2 (frame 1): x and y of atom 1 are not two finite numbers");
        std::snprintf(s->notice, sizeof s->notice, "%s", c.notice);
        view = ViewState{};
        draw_marlo();
        const auto rows = message_rows();
        EXPECT_GT(rows[1], 100) << c.name << ": the message is there";
        EXPECT_EQ(w.has_colour_near(200, 150, 2, yellow), c.picture) << c.name;
        EXPECT_EQ(view.temp_label != nullptr && std::string(view.temp_label) == "Pause", c.picture) << c.name;
        // The refusal stands at the top of the empty window; a notice in a band along the bottom,
        // clear of the body.
        if (c.picture)
            EXPECT_GT(rows[0], 220) << c.name;
        else
            EXPECT_LT(rows[0], 30) << c.name;
    }
}

// Energy charts: 400 x 220 pixels showing 0..756 by 0..120, so height h is at row (120 - h) / 120 * 220.
int chart_row(double h) { return static_cast<int>((120 - h) / 120 * 220); }

TEST(EnergyCharts, CurveHeightFollowsReferenceScaleOffsetAndSign)
{
    auto s = std::make_unique<RunState>();
    Histories& h = s->hist;
    h.energy_pos = energy_history_len;
    for (int i = 0; i < energy_history_len; ++i) {
        h.ekin_hist[i] = 2.2;
        h.epot_hist[i] = -100.1;
    }
    h.ekin_ref = 2;
    h.ekin_scale = 200;
    h.epot_ref = -100;
    h.epot_scale = 10000;
    const struct {
        const BuildSettings* build;
        double ekin_height, epot_height;
    } cases[] = {
        {&quenby_build, 80, 50},   // offset 60, potential drawn falling
        {&tovik_build, 80, 70},    // potential drawn rising
        {&sadrel_build, 105, 70},  // offsets 85 and 80
    };
    for (const auto& c : cases) {
        GlWindow w(400, 220);
        init_window_gl();
        reshape_energy_plot(400, 220);
        draw_ekin_plot(*s, *c.build);
        EXPECT_TRUE(w.has_colour_near(200, chart_row(c.ekin_height), 1, red)) << c.ekin_height;
        EXPECT_FALSE(w.has_colour_near(200, chart_row(60), 3, red));
        draw_epot_plot(*s, *c.build);
        EXPECT_TRUE(w.has_colour_near(200, chart_row(c.epot_height), 1, yellow)) << c.epot_height;
    }
}

TEST(EnergyCharts, BlackFirstThenGreyGridAndNoCurveWithoutHistory)
{
    GlWindow w(400, 220);
    auto s = std::make_unique<RunState>();
    init_window_gl();
    reshape_energy_plot(400, 220);
    draw_ekin_plot(*s, quenby_build);
    EXPECT_EQ(w.pixel(390, 5), black);
    draw_ekin_plot(*s, quenby_build);
    EXPECT_EQ(w.pixel(390, 5), grey);
    // Grid line at height 50 in (0.6, 0.5, 0.5), from x = 0 to 700 (column 370).
    EXPECT_TRUE(w.has_colour_near(100, chart_row(50), 1, {153, 128, 128}));
    EXPECT_EQ(w.pixel(385, chart_row(50)), grey);
    EXPECT_FALSE(w.has_colour_near(10, chart_row(60), 3, red));
}

TEST(LoadChart, PointOfStrainAndLoad)
{
    GlWindow w(400, 220);
    auto s = std::make_unique<RunState>();
    s->nl = 8;
    s->hist.load_scale = 200;
    s->hist.curve_pos = 2;
    s->hist.elong_hist[1] = 1;  // strain 1/8: x = 4
    s->hist.load_hist[1] = 0.1; // y = 20
    init_window_gl();
    reshape_load_plot(400, 220);
    draw_load_plot(*s);
    // Visible -9.6..9.6 by -120..120.
    const auto col = [](double x) { return static_cast<int>((x + 9.6) / 19.2 * 400); };
    const auto rw = [](double y) { return static_cast<int>((120 - y) / 240 * 220); };
    EXPECT_TRUE(w.has_colour_near(col(4), rw(20), 1, yellow));
    EXPECT_TRUE(w.has_colour_near(col(2), rw(10), 1, yellow));
    EXPECT_TRUE(w.has_colour_near(col(0), rw(-50), 1, {0, 128, 128})) << "the zero-strain line is teal";
    EXPECT_TRUE(w.has_colour_near(col(3), rw(-50), 1, {153, 128, 128}));
}
}  // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new GlEnvironment);
    return RUN_ALL_TESTS();
}
