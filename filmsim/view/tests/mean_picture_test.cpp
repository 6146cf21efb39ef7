#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "colour.hpp"
#include "crystal.hpp"
#include "mean_picture.hpp"
#include "run.hpp"
#include "view_geometry.hpp"

namespace {
TEST(CellColour, FollowsTheVariantOfTheShearAngle)
{
    const struct {
        double angle;
        CellVariant variant;
    } cases[] = {
        {0, CellVariant::square},      {7.9, CellVariant::square},  {8.0, CellVariant::square},
        {-8.0, CellVariant::square},   {8.1, CellVariant::plus},    {16.4, CellVariant::plus},
        {-8.1, CellVariant::minus},    {-16.4, CellVariant::minus}, {45, CellVariant::plus},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cell_variant(c.angle), c.variant) << c.angle;
        EXPECT_EQ(variant_colour(cell_variant(c.angle)), variant_colour(c.variant)) << c.angle;
    }
    // Three colours that also differ in lightness, so that they read without hue.
    const auto luma = [](Rgb c) { return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b; };
    const double square = luma(variant_colour(CellVariant::square)), plus = luma(variant_colour(CellVariant::plus)),
                 minus = luma(variant_colour(CellVariant::minus));
    EXPECT_GT(plus - square, 0.1);
    EXPECT_GT(minus - plus, 0.1);
}

// A small live run is a film: each frame's positions as the window places them, kept here, and
// the ring's means against means worked out from them.
TEST(MeanPicture, IsTheMeanOfTheLastFramesAsTheWindowPlacesThem)
{
    auto s = std::make_unique<RunState>();
    build_crystal(*s, 5, 4, 0, 7);
    auto m = std::make_unique<MeanPicture>();
    // The cells are found in the reference lattice, which the start velocities have left.
    const auto moving = std::make_unique<RunState>(*s);
    for (int n = 0; n < s->nt; ++n) {
        s->atoms.x[n] = (n % 5 - 2) * 1.109;
        s->atoms.y[n] = (n / 5 - 1.5) * 1.109;
    }
    start_mean_picture(*m, *s);
    s->atoms = moving->atoms;
    EXPECT_EQ(m->n_cells, 12) << m->cells_problem;
    std::vector<std::vector<WindowPoint>> frames;
    const auto take = [&] {
        follow_run(*m, *s);
        follow_run(*m, *s);  // the same frame twice counts once
        std::vector<WindowPoint> p;
        for (int i = 0; i < s->nt; ++i) p.push_back(compensated_position(*s, i));
        frames.push_back(p);
    };
    take();
    for (int f = 0; f < 340; ++f) {
        ASSERT_EQ(idle_step(*s), FrameOutcome::go_on);
        take();
        if (f == 8 || f == 339) {
            for (int n : {1, 30, 300}) {
                const int held = static_cast<int>(frames.size());
                const int k = n < held ? n : held;
                EXPECT_EQ(frames_in_mean(*m, n), k);
                const double* x = mean_x(*m, n);
                const double* y = mean_y(*m, n);
                for (int i = 0; i < s->nt; ++i) {
                    double sx = 0, sy = 0;
                    for (int j = held - k; j < held; ++j) {
                        sx += frames[j][i].x;
                        sy += frames[j][i].y;
                    }
                    EXPECT_NEAR(x[i], sx / k, 1e-12) << "frame " << f << ", mean of " << n << ", atom " << i;
                    EXPECT_NEAR(y[i], sy / k, 1e-12) << "frame " << f << ", mean of " << n << ", atom " << i;
                }
            }
        }
    }
    // Emptied, it holds nothing until the next frame.
    clear_frames(*m);
    EXPECT_EQ(frames_in_mean(*m, 300), 0);
    follow_run(*m, *s);
    EXPECT_EQ(frames_in_mean(*m, 300), 1);
}
}  // namespace
