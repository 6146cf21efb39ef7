#pragma once
#include <array>
#include <string>
#include <vector>

#include "film_files.hpp"

// A nearest-neighbour square of the reference lattice, corners in the order of the marked
// cell: (i, j), (i + 1, j), (i + 1, j + 1), (i, j + 1).
using Cell = std::array<int, 4>;

// Every unit square of the square reference lattice whose four corners are atoms of the body.
// False when the atoms do not stand on a square lattice.
bool lattice_cells(const ReferenceLattice& lattice, std::vector<Cell>& out, std::string& error);

// 90 degrees minus the cell's angle at corner 0, between the edges to corners 3 and 1: the
// same angle the recorder logs for the marked cell. Positive when that angle is acute.
double cell_shear_angle(const std::vector<double>& x, const std::vector<double>& y, const Cell& cell);
