/*
 * Finds the unit squares of a square reference lattice and measures how much a square has sheared.
 * lattice_cells takes the smallest distance between any two atoms as the spacing. It snaps every
 * atom to integer indices counted from the lower-left corner of their bounding box, and keeps each
 * site whose right, upper-right and upper neighbours are atoms too. cell_shear_angle then reads a
 * cell's corners by those atom indices from any set of positions.
 */
#include "cells.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <utility>

namespace {
// Positions in "nullage.dat" carry six decimals; anything further off than this is not on the
// lattice.
constexpr double on_lattice_tolerance = 1e-3;

// Checks every pair; with fewer than two atoms the result stays INFINITY.
double nearest_distance(const std::vector<LatticeAtom>& atoms)
{
    double best = INFINITY;
    for (std::size_t i = 0; i < atoms.size(); ++i)
        for (std::size_t j = i + 1; j < atoms.size(); ++j)
            best = std::min(best, std::hypot(atoms[i].x - atoms[j].x, atoms[i].y - atoms[j].y));
    return best;
}
}  // namespace

bool lattice_cells(const ReferenceLattice& lattice, std::vector<Cell>& out, std::string& error)
{
    const std::vector<LatticeAtom>& atoms = lattice.atoms;
    out.clear();
    // Fewer than four atoms cannot form a square, so this is success with no cells.
    if (atoms.size() < 4) return true;
    const double d = nearest_distance(atoms);
    // Written negated so that a NaN distance fails too.
    if (!(d > on_lattice_tolerance)) {
        error = "nullage.dat: two atoms stand at the same place";
        return false;
    }
    double x0 = atoms[0].x, y0 = atoms[0].y;
    for (const LatticeAtom& a : atoms) {
        x0 = std::min(x0, a.x);
        y0 = std::min(y0, a.y);
    }
    std::map<std::pair<long, long>, int> site;
    for (std::size_t n = 0; n < atoms.size(); ++n) {
        const double fi = (atoms[n].x - x0) / d, fj = (atoms[n].y - y0) / d;
        const long i = std::lround(fi), j = std::lround(fj);
        // With d = 1, an atom at x0 + 2.0004 snaps to i = 2, off by 0.0004, which is within the
        // tolerance.
        if (std::fabs(fi - i) * d > on_lattice_tolerance || std::fabs(fj - j) * d > on_lattice_tolerance) {
            error = "nullage.dat: atom " + std::to_string(n + 1) + " is not on the square lattice of spacing " +
                    std::to_string(d);
            return false;
        }
        site[{i, j}] = static_cast<int>(n);
    }
    // The map is ordered by (i, j), so cells come out sorted by i, then j.
    for (const auto& [ij, corner0] : site) {
        const auto at = [&](long di, long dj) {
            const auto it = site.find({ij.first + di, ij.second + dj});
            return it == site.end() ? -1 : it->second;
        };
        const Cell c{corner0, at(1, 0), at(1, 1), at(0, 1)};
        if (c[1] >= 0 && c[2] >= 0 && c[3] >= 0) out.push_back(c);
    }
    return true;
}

double cell_shear_angle(const std::vector<double>& x, const std::vector<double>& y, const Cell& cell)
{
    const double ax = x[cell[3]] - x[cell[0]], ay = y[cell[3]] - y[cell[0]];
    const double bx = x[cell[1]] - x[cell[0]], by = y[cell[1]] - y[cell[0]];
    const double c = (ax * bx + ay * by) / (std::hypot(ax, ay) * std::hypot(bx, by));
    // The clamp keeps rounding from pushing the cosine past ±1; a right angle gives 0 and an
    // 80-degree corner gives 10.
    return 90.0 - std::acos(std::clamp(c, -1.0, 1.0)) * 180.0 / std::numbers::pi;
}
