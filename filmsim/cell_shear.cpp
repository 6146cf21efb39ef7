#include "cell_shear.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
// Positions in "nullage.dat" carry six decimals; anything further off than this is not on the
// lattice.
constexpr double on_lattice_tolerance = 1e-3;
}  // namespace

int lattice_cells(const double* x, const double* y, int n, const int* cell_atoms, int span, Cell* out,
                  std::string& error)
{
    // The marked cell is a nearest-neighbour square: its corner 0 and edge to corner 1 give the
    // lattice's origin and spacing.
    const double ox = x[cell_atoms[0]], oy = y[cell_atoms[0]];
    const double d = std::hypot(x[cell_atoms[1]] - ox, y[cell_atoms[1]] - oy);
    if (!(d > on_lattice_tolerance)) {
        error = "the first two corners of the marked cell stand at the same place";
        return -1;
    }
    // Lattice indices of every atom; found once at start, so a plain search is quick enough.
    long si[max_atoms], sj[max_atoms];
    for (int a = 0; a < n; ++a) {
        const double fi = (x[a] - ox) / d, fj = (y[a] - oy) / d;
        si[a] = std::lround(fi);
        sj[a] = std::lround(fj);
        if (std::fabs(fi - si[a]) * d > on_lattice_tolerance || std::fabs(fj - sj[a]) * d > on_lattice_tolerance) {
            error = "atom " + std::to_string(a + 1) + " is not on the square lattice of the marked cell (spacing " +
                    std::to_string(d) + ")";
            return -1;
        }
        for (int b = 0; b < a; ++b)
            if (si[b] == si[a] && sj[b] == sj[a]) {
                error = "atoms " + std::to_string(b + 1) + " and " + std::to_string(a + 1) +
                        " stand on the same lattice site";
                return -1;
            }
    }
    const auto at = [&](long i, long j) {
        for (int a = 0; a < n; ++a)
            if (si[a] == i && sj[a] == j) return a;
        return -1;
    };
    int count = 0;
    for (int a = 0; a < n && count < max_cells; ++a) {
        const Cell c{a, at(si[a] + span, sj[a]), at(si[a] + span, sj[a] + span), at(si[a], sj[a] + span)};
        if (c[1] >= 0 && c[2] >= 0 && c[3] >= 0) out[count++] = c;
    }
    return count;
}

double cell_shear_angle(const double* x, const double* y, const Cell& cell)
{
    const double ax = x[cell[3]] - x[cell[0]], ay = y[cell[3]] - y[cell[0]];
    const double bx = x[cell[1]] - x[cell[0]], by = y[cell[1]] - y[cell[0]];
    const double c = (ax * bx + ay * by) / (std::hypot(ax, ay) * std::hypot(bx, by));
    return 90.0 - std::acos(std::clamp(c, -1.0, 1.0)) * 180.0 / std::numbers::pi;
}

CellVariant cell_variant(double angle_deg)
{
    if (angle_deg > variant_threshold_deg) return CellVariant::plus;
    if (angle_deg < -variant_threshold_deg) return CellVariant::minus;
    return CellVariant::square;
}
