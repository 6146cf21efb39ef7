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
}  // namespace

bool lattice_cells(const ReferenceLattice& lattice, int span, std::vector<Cell>& out, std::string& error)
{
    const std::vector<LatticeAtom>& atoms = lattice.atoms;
    out.clear();
    // The marked cell is a nearest-neighbour square: its corner 0 and edge to corner 1 give the
    // lattice's origin and spacing.
    const LatticeAtom& origin = atoms[lattice.cell_atoms[0]];
    const LatticeAtom& next = atoms[lattice.cell_atoms[1]];
    const double d = std::hypot(next.x - origin.x, next.y - origin.y);
    if (!(d > on_lattice_tolerance)) {
        error = "nullage.dat: the first two corners of the marked cell stand at the same place";
        return false;
    }
    std::map<std::pair<long, long>, int> site;
    for (std::size_t n = 0; n < atoms.size(); ++n) {
        const double fi = (atoms[n].x - origin.x) / d, fj = (atoms[n].y - origin.y) / d;
        const long i = std::lround(fi), j = std::lround(fj);
        if (std::fabs(fi - i) * d > on_lattice_tolerance || std::fabs(fj - j) * d > on_lattice_tolerance) {
            error = "nullage.dat: atom " + std::to_string(n + 1) +
                    " is not on the square lattice of the marked cell (spacing " + std::to_string(d) + ")";
            return false;
        }
        const auto [it, fresh] = site.insert({{i, j}, static_cast<int>(n)});
        if (!fresh) {
            error = "nullage.dat: atoms " + std::to_string(it->second + 1) + " and " + std::to_string(n + 1) +
                    " stand on the same lattice site";
            return false;
        }
    }
    for (const auto& entry : site) {
        // Not a structured binding: clang 14 (the sanitizer build) cannot capture one.
        const auto& ij = entry.first;
        const int corner0 = entry.second;
        const auto at = [&](long di, long dj) {
            const auto it = site.find({ij.first + di, ij.second + dj});
            return it == site.end() ? -1 : it->second;
        };
        const Cell c{corner0, at(span, 0), at(span, span), at(0, span)};
        if (c[1] >= 0 && c[2] >= 0 && c[3] >= 0) out.push_back(c);
    }
    return true;
}

double cell_shear_angle(const std::vector<double>& x, const std::vector<double>& y, const Cell& cell)
{
    const double ax = x[cell[3]] - x[cell[0]], ay = y[cell[3]] - y[cell[0]];
    const double bx = x[cell[1]] - x[cell[0]], by = y[cell[1]] - y[cell[0]];
    const double c = (ax * bx + ay * by) / (std::hypot(ax, ay) * std::hypot(bx, by));
    return 90.0 - std::acos(std::clamp(c, -1.0, 1.0)) * 180.0 / std::numbers::pi;
}
