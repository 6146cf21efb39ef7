/*
 * Compares the fast pair kernel with the oracle's straightforward sums in three tests. The first
 * checks single-call forces and energies on shaken mixed crystals. The second runs a 30-frame
 * trajectory with walls, held and loaded edges and a bearing atom. The third places a two-atom
 * pair at the potential minimum. Each comparison copies one state, runs the kernel on one copy and
 * the oracle on the other, and measures each difference against a scale such as the largest force.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>


#include "crystal.hpp"
#include "integrator.hpp"
#include "keys.hpp"
#include "oracle.hpp"
#include "pair_forces.hpp"
#include "run.hpp"

namespace {
// Absolute difference over a chosen scale, so values near zero are judged against the size of the
// whole quantity rather than against themselves.
double relative(double a, double b, double scale) { return std::fabs(a - b) / scale; }

// A crystal with all three kinds of letters and a subsystem, shaken so that every force is
// non-zero.
std::unique_ptr<RunState> mixed_crystal(int cols, int rows)
{
    auto s = std::make_unique<RunState>();
    build_crystal(*s, cols, rows, 0, 3);
    RandomState r{11};
    // The fixed seed gives the same shake on every run. Every seventh atom from index 3 gets 'x',
    // so mixed pairs and the fallback pair values are used.
    for (int i = 0; i < s->nt; ++i) {
        s->atoms.x[i] += (next_random(r) - 16384) * 1e-6;
        s->atoms.y[i] += (next_random(r) - 16384) * 1e-6;
        if (i % 7 == 3) s->farbe[i] = 'x';
    }
    s->sets.n_subsys = 0;
    // Every third atom joins the subsystem until max_subsys is reached.
    for (int i = 0; i < s->nt && s->sets.n_subsys < max_subsys; i += 3) s->sets.subsys[s->sets.n_subsys++] = i;
    // The tables are prepared last, after every letter and position is set.
    prepare_pair_tables(*s);
    return s;
}

TEST(PairKernel, ForcesAndEnergiesMatchTheStraightforwardSums)
{
    // 41 atoms are summed row by row, 230 lane by lane.
    for (auto [cols, rows] : {std::pair{9, 5}, std::pair{23, 10}}) {
        auto s = mixed_crystal(cols, rows);
        // The copy is made before the kernel runs, so both sides start from identical positions.
        auto ref = std::make_unique<RunState>(*s);
        auto tables = std::make_unique<OracleTables>();
        compute_pair_terms(*s);
        oracle_update_distances(*ref, *tables);
        oracle_pair_terms(*ref, *tables);
        double fmax = 0;
        // Force errors are scaled by the largest reference force component, and the assert keeps
        // that scale away from zero.
        for (int i = 0; i < s->nt; ++i) fmax = std::max({fmax, std::fabs(ref->pair.fx[i]), std::fabs(ref->pair.fy[i])});
        ASSERT_GT(fmax, 1e-3);
        for (int i = 0; i < s->nt; ++i) {
            EXPECT_LT(relative(s->pair.fx[i], ref->pair.fx[i], fmax), 1e-9) << "atom " << i;
            EXPECT_LT(relative(s->pair.fy[i], ref->pair.fy[i], fmax), 1e-9) << "atom " << i;
        }
        EXPECT_LT(relative(s->step.epot, ref->step.epot, std::fabs(ref->step.epot)), 1e-9);
        // A zero subsystem energy would make the relative check below divide by zero.
        ASSERT_NE(ref->step.epot_sub, 0.0);
        EXPECT_LT(relative(s->step.epot_sub, ref->step.epot_sub, std::fabs(ref->step.epot_sub)), 1e-9);
    }
}

TEST(PairKernel, TrajectoryMatchesTheStraightforwardStepsUnderLoadHeldEdgesAndWalls)
{
    for (auto [cols, rows] : {std::pair{9, 5}, std::pair{23, 10}}) {
        auto s = mixed_crystal(cols, rows);
        s->par.walls = 1;
        // For 9 columns, (9 - 1) x 0.5 x 1.109 = 4.436, so the wall stands at 4.456.
        s->box_xmax = (cols - 1) * 0.5 * 1.109 + 0.02;  // just outside the edge atoms, so they meet the walls
        s->sets.fixrand[0] = 0;
        s->sets.fixrand[1] = 1;
        s->sets.n_fixrand = 2;
        s->sets.lastrand[0] = s->nt - 1;
        s->sets.lastrand[1] = s->nt - 2;
        s->sets.n_lastrand = 2;
        s->sets.lager[0] = {s->nt / 2, 1};
        s->sets.n_lager = 1;
        // As the key table shows, 'p' sets control mode 0 and turns on the held boundary, and 'h'
        // raises velocity_scale to 1.001.
        on_key(*s, 'p');
        on_key(*s, 'h');
        auto ref = std::make_unique<RunState>(*s);
        auto tables = std::make_unique<OracleTables>();
        for (int frame = 0; frame < 30; ++frame) {
            idle_step(*s);
            oracle_frame(*ref, *tables);
        }
        // 300 steps over 30 frames means each frame ran ten steps.
        ASSERT_EQ(s->step_count, 300);
        for (int i = 0; i < s->nt; ++i) {
            // Positions are scaled by 1 + |x|, so atoms near the origin are judged in absolute
            // terms.
            EXPECT_LT(relative(s->atoms.x[i], ref->atoms.x[i], 1.0 + std::fabs(ref->atoms.x[i])), 1e-9) << "atom " << i;
            EXPECT_LT(relative(s->atoms.y[i], ref->atoms.y[i], 1.0 + std::fabs(ref->atoms.y[i])), 1e-9) << "atom " << i;
        }
        EXPECT_LT(relative(s->means.epot_mean, ref->means.epot_mean, std::fabs(ref->means.epot_mean)), 1e-9);
        EXPECT_LT(relative(s->means.load_mean, ref->means.load_mean, std::fabs(ref->means.load_mean)), 1e-9);
        EXPECT_LT(relative(s->means.angle_mean, ref->means.angle_mean, 1.0), 1e-9);
        EXPECT_LT(relative(s->step.rotation, ref->step.rotation, 1.0), 1e-9);
    }
}

TEST(PairKernel, TwoAtomsAtTheMinimumStayAtRest)
{
    auto s = std::make_unique<RunState>();
    s->par.lj = {0.7, 1.3, 1.0, 0.2, 1.2, 1.0, 1.0, 1.0};
    s->par.dt = 0.01;
    s->par.steps_per_frame = 5;
    s->par.run_mode = 1;
    s->dimlos = 0.69;
    s->nt = 2;
    s->mges = 2;
    s->farbe[0] = s->farbe[1] = 'g';
    // At r0 = 2^(1/6) x 1.3 the force is zero and the energy is -eps, which the expected -0.7
    // below checks.
    const double r0 = std::pow(2.0, 1.0 / 6.0) * 1.3;
    s->atoms.x[1] = s->atoms.x_prev[1] = r0;
    // The second and fourth cell corners and the first length atom are index 1, while the first
    // corner stays at index 0, so the angle's two distances are r0 rather than zero.
    s->cell_atoms[1] = 1;
    s->cell_atoms[3] = 1;
    s->elong_atom_a = 1;
    s->nl = r0;
    s->paused = 0;
    prepare_pair_tables(*s);
    compute_pair_terms(*s);
    EXPECT_NEAR(s->pair.fx[0], 0.0, 1e-12);
    EXPECT_NEAR(s->step.epot, -0.7, 1e-12);
    // Ten frames of five steps must leave the atom where it started, with the kinetic energy still
    // at zero.
    for (int frame = 0; frame < 10; ++frame) idle_step(*s);
    EXPECT_NEAR(s->atoms.x[1], r0, 1e-12);
    EXPECT_NEAR(s->step.ekin_total, 0.0, 1e-20);
}
}  // namespace
