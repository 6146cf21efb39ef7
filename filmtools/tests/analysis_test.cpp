#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "cells.hpp"
#include "film_files.hpp"
#include "hand_made_film.hpp"
#include "measures.hpp"
#include "temp_dir.hpp"

namespace {
ReferenceLattice read_lattice_text(const std::string& text)
{
    TempDir dir;
    dir.write("nullage.dat", text);
    ReferenceLattice r;
    std::string error;
    EXPECT_TRUE(read_reference_lattice(dir.path() + "/nullage.dat", r, error)) << error;
    return r;
}

TEST(LatticeCells, FindsTheSquaresWhoseCornersArePresent)
{
    const HandMadeLattice l{4, 3};
    ReferenceLattice r = read_lattice_text(nullage_text(l));
    std::vector<Cell> cells, blocks;
    std::string error;
    ASSERT_TRUE(lattice_cells(r, 1, cells, error)) << error;
    ASSERT_TRUE(lattice_cells(r, 2, blocks, error)) << error;
    EXPECT_EQ(cells.size(), 6u);
    EXPECT_EQ(blocks.size(), 2u);
    // Corners in the order of the marked cell, so the angle has the recorder's sign.
    EXPECT_NE(std::find(cells.begin(), cells.end(), Cell{0, 1, 5, 4}), cells.end());
    EXPECT_NE(std::find(blocks.begin(), blocks.end(), Cell{1, 3, 11, 9}), blocks.end());

    // Without its top-right corner atom the lattice loses that corner's cell and block.
    r.atoms.pop_back();
    ASSERT_TRUE(lattice_cells(r, 1, cells, error));
    ASSERT_TRUE(lattice_cells(r, 2, blocks, error));
    EXPECT_EQ(cells.size(), 5u);
    EXPECT_EQ(blocks.size(), 1u);
}

TEST(LatticeCells, RefusesAtomsOffTheLattice)
{
    const ReferenceLattice sound = read_lattice_text(nullage_text({3, 3}));
    std::vector<Cell> cells;
    std::string error;
    ReferenceLattice r = sound;
    r.atoms[4].x += 0.3;
    EXPECT_FALSE(lattice_cells(r, 1, cells, error));
    EXPECT_NE(error.find("nullage.dat: atom 5 is not on the square lattice of the marked cell"), std::string::npos)
        << error;
    r = sound;
    r.atoms[4].x = 2;
    EXPECT_FALSE(lattice_cells(r, 1, cells, error));
    EXPECT_NE(error.find("nullage.dat: atoms 5 and 6 stand on the same lattice site"), std::string::npos) << error;
    r = sound;
    r.atoms[1].x = 0;
    EXPECT_FALSE(lattice_cells(r, 1, cells, error));
    EXPECT_NE(error.find("the first two corners of the marked cell stand at the same place"), std::string::npos)
        << error;
}

TEST(CellShearAngle, IsNinetyDegreesMinusTheCornerAngle)
{
    const HandMadeLattice l{3, 3};
    const Cell cell{0, 1, 4, 3};
    const Cell block{0, 2, 8, 6};
    for (double angle : {0.0, 16.4, -16.4, 30.0}) {
        std::vector<double> x, y;
        sheared_positions(l, angle, x, y);
        EXPECT_NEAR(cell_shear_angle(x, y, cell), angle, 1e-9) << angle;
        EXPECT_NEAR(cell_shear_angle(x, y, block), angle, 1e-9) << angle;
    }
    // The 'r' atoms shifted along the diagonal: the cells are sheared alternately one way and
    // the other, the block of four cells around them keeps its square.
    std::vector<double> x, y;
    sheared_positions(l, 0, x, y);
    for (int n : {1, 3, 5, 7}) {
        x[n] += 0.15;
        y[n] += 0.15;
    }
    EXPECT_GT(cell_shear_angle(x, y, cell), 8.0);
    EXPECT_LT(cell_shear_angle(x, y, Cell{1, 2, 5, 4}), -8.0);
    EXPECT_NEAR(cell_shear_angle(x, y, block), 0.0, 1e-9);
}

std::vector<EnergyLine> log_of(const std::vector<std::array<double, 3>>& rows)
{
    std::vector<EnergyLine> log;
    for (const auto& r : rows) {
        EnergyLine e{};
        e.values[12] = r[0];
        e.values[13] = r[1];
        e.values[15] = r[2];
        log.push_back(e);
    }
    return log;
}

TEST(MarkedCellAngle, AveragesTheAngleAndItsSizeOverTheRange)
{
    const auto log = log_of({{0, 0, 10}, {0, 0, -20}, {0, 0, 16}, {0, 0, -2}});
    MarkedCellAngle a;
    std::string error;
    ASSERT_TRUE(marked_cell_angle(log, {1, 3}, a, error)) << error;
    EXPECT_DOUBLE_EQ(a.mean_abs, 18.0);
    EXPECT_DOUBLE_EQ(a.mean, -2.0);
    for (FrameRange bad : {FrameRange{2, 2}, FrameRange{3, 5}, FrameRange{-1, 2}}) {
        EXPECT_FALSE(marked_cell_angle(log, bad, a, error));
        EXPECT_NE(error.find("are not within the 4 frames"), std::string::npos) << error;
    }
}

TEST(VariantShares, CountsCellsBeyondTheThresholdEachWay)
{
    const VariantShares s = variant_shares({16, 9, 8, -8, -8.5, -16, 0, 3});
    EXPECT_DOUBLE_EQ(s.plus, 2.0 / 8);
    EXPECT_DOUBLE_EQ(s.minus, 2.0 / 8);
    EXPECT_EQ(variant_shares({}).plus, 0.0);
}

TEST(IsolatedAtom, FindsAnAtomThatLeftTheBody)
{
    std::vector<double> x{0, 1.1, 2.2, 3.3}, y{0, 0, 0, 0};
    EXPECT_EQ(isolated_atom(x, y, 1.5), -1);
    x[0] = -0.5;  // 1.6 from its only neighbour
    EXPECT_EQ(isolated_atom(x, y, 1.5), 0);
    x[0] = 0;
    y[3] = 1.6;  // off the row, far from every other atom
    EXPECT_EQ(isolated_atom(x, y, 1.5), 3);
}

// A load cycle as load control logs it: plateaus {load, strain, shake} of 40 frames joined by
// single ramp frames; over a plateau's second half the strain alternates between strain + shake
// and strain - shake, so its noise is the shake.
std::vector<EnergyLine> load_cycle(const std::vector<std::array<double, 3>>& plateaus, double nl)
{
    std::vector<std::array<double, 3>> rows;
    double last = 0;
    for (const auto& [load, strain, shake] : plateaus) {
        if (!rows.empty()) rows.push_back({(load + last) / 2, 0, 0});
        // The first half settles: its strain must not count.
        for (int f = 0; f < 40; ++f)
            rows.push_back({load, (f < 20 ? 5 * strain : strain + (f % 2 ? shake : -shake)) * nl, 0});
        last = load;
    }
    return log_of(rows);
}

TEST(LoadLoop, ComparesLoadingAndUnloadingAtTheSameLoad)
{
    const double nl = 8;
    // Pseudo-elastic: the body jumps at 0.2 on loading and jumps back at 0.1 on unloading.
    const auto log = load_cycle({{0, 0}, {0.1, 0.01}, {0.2, 0.12}, {0.3, 0.13}, {0.2, 0.12}, {0.1, 0.02}, {0, 0}}, nl);
    LoadLoop loop;
    std::string error;
    ASSERT_TRUE(load_loop(log, {0, static_cast<int>(log.size())}, nl, loop, error)) << error;
    ASSERT_EQ(loop.loading.size(), 4u);
    ASSERT_EQ(loop.unloading.size(), 3u);
    EXPECT_NEAR(loop.loading[2].strain, 0.12, 1e-12);
    EXPECT_NEAR(loop.max_strain, 5 * 0.13, 1e-12);
    EXPECT_NEAR(loop.widest_gap, 0.01, 1e-12);
    EXPECT_DOUBLE_EQ(loop.gap_load, 0.1);
    // Polygon (0,0) (0.1,0.01) (0.2,0.12) (0.3,0.13) (0.2,0.12) (0.1,0.02): the sliver between
    // the two branches at 0.1.
    EXPECT_NEAR(loop.area, 0.001, 1e-12);

    // Shape memory: unloaded, the body stays sheared.
    const auto kept = load_cycle({{0, -0.1}, {0.3, 0.12}, {0, 0.12}}, nl);
    ASSERT_TRUE(load_loop(kept, {0, static_cast<int>(kept.size())}, nl, loop, error));
    EXPECT_NEAR(loop.widest_gap, 0.22, 1e-12);
    EXPECT_DOUBLE_EQ(loop.gap_load, 0.0);
}

TEST(LoadLoop, CountsLoadsWhereUnloadingStandsClearBeyondLoading)
{
    // At load 0.1 the loading branch lies at 0 and the unloading one at `down`; the top at 0.2
    // and the zero loads lie on one line and never count. With `sign` -1 the same cycle is
    // pushed instead of pulled: loads and strains change sign and the count stays.
    struct Case {
        double down, up_shake, down_shake;
        int counted;
    } const cases[] = {
        {0.10, 0.04, 0.02, 1},   // clear of twice the larger noise
        {0.10, 0.02, 0.06, 0},   // the unloading plateau shakes too much
        {-0.10, 0.0, 0.0, 0},    // opens the wrong way
    };
    const double nl = 8;
    for (const double sign : {1.0, -1.0})
        for (const Case& c : cases) {
            const auto log = load_cycle({{0, 0, 0},
                                         {sign * 0.1, 0, c.up_shake},
                                         {sign * 0.2, sign * 0.12, 0},
                                         {sign * 0.1, sign * c.down, c.down_shake},
                                         {0, 0, 0}},
                                        nl);
            LoadLoop loop;
            std::string error;
            ASSERT_TRUE(load_loop(log, {0, static_cast<int>(log.size())}, nl, loop, error)) << error;
            EXPECT_EQ(loop.direction, static_cast<int>(sign));
            ASSERT_EQ(loop.loading.size(), 3u);
            EXPECT_NEAR(loop.loading[1].noise, c.up_shake, 1e-12);
            EXPECT_NEAR(loop.unloading[0].noise, c.down_shake, 1e-12);
            EXPECT_NEAR(loop.unloading[0].strain, sign * c.down, 1e-12);
            EXPECT_EQ(loop.right_way_loads, c.counted)
                << "sign " << sign << ", down " << c.down << ", shakes " << c.up_shake << " " << c.down_shake;
        }
}

TEST(LoadLoop, RefusesBadRangesAndLengths)
{
    const auto log = load_cycle({{0, 0}}, 1);
    LoadLoop loop;
    std::string error;
    EXPECT_FALSE(load_loop(log, {0, 100}, 1, loop, error));
    EXPECT_NE(error.find("are not within"), std::string::npos);
    EXPECT_FALSE(load_loop(log, {0, 10}, 0, loop, error));
    EXPECT_NE(error.find("initial length must be positive"), std::string::npos);
}
}  // namespace
