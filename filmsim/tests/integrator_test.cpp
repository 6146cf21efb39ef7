/*
 * Checks integrator pieces directly on a RunState, without files. It covers wall handling case by
 * case, held and strain-edge atoms within a frame, and the energy split for a body moving as a
 * whole. It also covers seeded start velocities and the shear angle of the marked cell.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "crystal.hpp"
#include "integrator.hpp"
#include "pair_forces.hpp"
#include "run.hpp"

namespace {
TEST(Walls, MirrorOrPutBackByCase)
{
    const double bx = 4, by = 3;
    const struct {
        const char* name;
        double x, y, xp, yp;
        double ex, ey, exp, eyp;
    } cases[] = {
        {"out right, moving out", bx + 0.1, 0, bx - 0.1, 0, bx - 0.1, 0, bx + 0.1, 0},
        {"out left", -bx - 0.2, 1, -bx + 0.1, 1, -bx + 0.2, 1, -bx - 0.1, 1},
        {"out top", 1, by + 0.1, 1, by - 0.1, 1, by - 0.1, 1, by + 0.1},
        {"beyond a corner", bx + 0.1, -by - 0.2, bx - 0.1, -by + 0.1, bx - 0.1, -by + 0.2, bx, -by},
        {"out in x, exactly on the top", bx + 0.1, by, bx - 0.1, by, bx + 0.1, by, bx - 0.1, by},
        {"inside", 1, 1, 0.9, 0.9, 1, 1, 0.9, 0.9},
    };
    // For a one-sided exit both the position and the previous position are reflected about the
    // crossed wall, so 4.1 and 3.9 become 3.9 and 4.1. Beyond a corner the position is reflected
    // and the previous position is set on the corner. The case lying exactly on the top is left as
    // it was.
    for (const auto& c : cases) {
        auto s = std::make_unique<RunState>();
        s->nt = 1;
        s->box_xmax = bx;
        s->box_ymax = by;
        s->atoms.x[0] = c.x;
        s->atoms.y[0] = c.y;
        s->atoms.x_prev[0] = c.xp;
        s->atoms.y_prev[0] = c.yp;
        apply_walls(*s);
        EXPECT_DOUBLE_EQ(s->atoms.x[0], c.ex) << c.name;
        EXPECT_DOUBLE_EQ(s->atoms.y[0], c.ey) << c.name;
        EXPECT_DOUBLE_EQ(s->atoms.x_prev[0], c.exp) << c.name;
        EXPECT_DOUBLE_EQ(s->atoms.y_prev[0], c.eyp) << c.name;
    }
}

TEST(Integrator, HeldAtomsKeepTheirSnapshotForTheWholeFrame)
{
    auto s = std::make_unique<RunState>();
    build_crystal(*s, 9, 5, 0, 5);
    s->par.fix_boundary = 2;  // any non-zero value holds
    s->sets.fixrand[0] = 3;
    s->sets.n_fixrand = 1;
    s->sets.lager[0] = {7, 0};  // y held, slides along x
    s->sets.n_lager = 1;
    s->par.strain_boundary = 1;
    s->sets.dehnrand[0] = 8;
    s->sets.n_dehnrand = 1;
    s->control.strain_shift = 0.003;
    // Atom 3 is fully held, atom 7 is held only in y, and atom 8 is the strain edge.
    const double fx = s->atoms.x[3], fy = s->atoms.y[3], ly = s->atoms.y[7], dx = s->atoms.x[8];
    for (int frame = 1; frame <= 3; ++frame) {
        take_frame_snapshot(*s);
        for (int k = 0; k < 4; ++k) {
            integrate_step(*s);
            EXPECT_EQ(s->atoms.x[3], fx);
            EXPECT_EQ(s->atoms.y[3], fy);
            EXPECT_EQ(s->atoms.y[7], ly);
            // take_frame_snapshot begins each frame, so after frame f the edge has moved f shifts
            // however many steps ran.
            EXPECT_DOUBLE_EQ(s->atoms.x[8], dx + frame * 0.003) << "the strain edge moves once per frame";
        }
    }
    // The held atom is at rest in the energy sums.
    compute_energies(*s);
    EXPECT_EQ(s->atoms.x[3] - s->atoms.x_prev[3], 0.0);
}

TEST(Integrator, ABodyMovingAsAWholeHasNoThermalEnergyAndDoesNotTurn)
{
    auto s = std::make_unique<RunState>();
    build_crystal(*s, 9, 5, 0, 5);
    // Every atom takes the same step (0.002, -0.001), so the centre-of-mass velocity (0.2, -0.1)
    // carries all the kinetic energy: 0.5 x (0.04 + 0.01) per unit mass, with a thermal part of 0.
    for (int i = 0; i < s->nt; ++i) {
        s->atoms.x_prev[i] = s->atoms.x[i] = s->atoms.x_prev[i] + 0;
        s->atoms.x[i] = s->atoms.x_prev[i] + 0.002;
        s->atoms.y[i] = s->atoms.y_prev[i] - 0.001;
    }
    s->step.rotation = 0.25;
    compute_energies(*s);
    EXPECT_NEAR(s->step.ekin, 0.0, 1e-12);
    EXPECT_NEAR(s->step.ekin_total, s->nt * 0.5 * (0.04 + 0.01), 1e-9);
    EXPECT_NEAR(s->step.rotation, 0.25, 1e-12);
    EXPECT_NEAR(s->step.com_vx, 0.2, 1e-9);
}

TEST(Integrator, StartVelocitiesHaveTheStartSpeedAndFollowTheSeed)
{
    auto a = std::make_unique<RunState>();
    auto b = std::make_unique<RunState>();
    build_crystal(*a, 9, 5, 0, 99);
    build_crystal(*b, 9, 5, 0, 99);
    bool all_same_direction = true;
    for (int i = 0; i < a->nt; ++i) {
        const double vx = (a->atoms.x[i] - a->atoms.x_prev[i]) / a->par.dt;
        const double vy = (a->atoms.y[i] - a->atoms.y_prev[i]) / a->par.dt;
        EXPECT_NEAR(std::hypot(vx, vy), a->par.init_speed, 1e-9);
        EXPECT_EQ(a->atoms.x[i], b->atoms.x[i]);
        // Each atom's x step is compared with atom 0's; a single opposite sign shows that the
        // directions differ.
        if (i > 0 && vx * ((a->atoms.x[0] - a->atoms.x_prev[0])) < 0) all_same_direction = false;
    }
    EXPECT_FALSE(all_same_direction);
}

TEST(Integrator, ShearAngleOfASquareAndARhombus)
{
    auto s = std::make_unique<RunState>();
    s->nt = 4;
    s->cell_atoms[0] = 0;
    s->cell_atoms[1] = 1;
    s->cell_atoms[2] = 2;
    s->cell_atoms[3] = 3;
    const double square[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        s->atoms.x[i] = square[i][0];
        s->atoms.y[i] = square[i][1];
    }
    update_cell_distances(*s);
    EXPECT_NEAR(shear_angle(*s), 0.0, 1e-4);
    // Top edge shifted right: the angle at corner 0 closes to 60 degrees.
    s->atoms.x[3] = 0.5;
    s->atoms.y[3] = std::sqrt(0.75);
    update_cell_distances(*s);
    EXPECT_NEAR(shear_angle(*s), 30.0, 1e-3);
}
}  // namespace
