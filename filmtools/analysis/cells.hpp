#pragma once
#include <array>
#include <string>
#include <vector>

#include "film_files.hpp"

// A square of the reference lattice, corners in the order of the marked cell: (i, j),
// (i + span, j), (i + span, j + span), (i, j + span).
using Cell = std::array<int, 4>;

// Every square of side `span` lattice spacings whose four corners are atoms of the body: the
// nearest-neighbour cells for span 1. Squares of span 2 have four like corners and measure the
// shear of a region, which a pattern of cells sheared alternately one way and the other does
// not have. The marked cell gives the lattice's origin and spacing; false when an atom is off
// that lattice or two atoms share a site.
bool lattice_cells(const ReferenceLattice& lattice, int span, std::vector<Cell>& out, std::string& error);

// 90 degrees minus the cell's angle at corner 0, between the edges to corners 3 and 1: the
// same angle the recorder logs for the marked cell. Positive when that angle is acute.
double cell_shear_angle(const std::vector<double>& x, const std::vector<double>& y, const Cell& cell);
