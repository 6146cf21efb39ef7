/*
 * Adapts a reference lattice and frame vectors to the engine's pointer-based cell routines,
 * copying atom coordinates into separate x and y arrays and prefixing engine errors with the file
 * name.
 */
#include "cells.hpp"

bool lattice_cells(const ReferenceLattice& lattice, int span, std::vector<Cell>& out, std::string& error)
{
    const int n = static_cast<int>(lattice.atoms.size());
    if (n > max_atoms) {
        error = "nullage.dat: more than " + std::to_string(max_atoms) + " atoms";
        return false;
    }
    std::vector<double> x(n), y(n);
    for (int a = 0; a < n; ++a) {
        x[a] = lattice.atoms[a].x;
        y[a] = lattice.atoms[a].y;
    }
    // Sized to the engine's maximum so it can write every cell, then cut to the count it reports;
    // on failure it is emptied.
    out.resize(max_cells);
    const int count = lattice_cells(x.data(), y.data(), n, lattice.cell_atoms.data(), span, out.data(), error);
    if (count < 0) {
        error = "nullage.dat: " + error;
        out.clear();
        return false;
    }
    out.resize(count);
    return true;
}

double cell_shear_angle(const std::vector<double>& x, const std::vector<double>& y, const Cell& cell)
{
    return cell_shear_angle(x.data(), y.data(), cell);
}
