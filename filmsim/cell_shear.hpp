#pragma once
#include <array>
#include <string>

#include "capacities.hpp"

// The shear of the crystal's nearest-neighbour cells: one measure for the film checks, the
// builds' picture, the videos and the film page. Positions in, angles and variants out; no I/O.

// A square of the reference lattice, corners in the order of the marked cell: (i, j),
// (i + span, j), (i + span, j + span), (i, j + span).
using Cell = std::array<int, 4>;

// Each atom is corner 0 of at most one square of a given span.
inline constexpr int max_cells = max_atoms;

// Cells beyond this shear angle count as one of the two variants.
inline constexpr double variant_threshold_deg = 8.0;

// Every square of side `span` lattice spacings whose four corners are atoms of the body, found in
// the reference positions x, y of n atoms: the nearest-neighbour cells for span 1. Squares of
// span 2 have four like corners and measure the shear of a region, which a pattern of cells
// sheared alternately one way and the other does not have. The marked cell `cell_atoms` gives
// the lattice's origin and spacing. Writes at most max_cells cells to `out` and returns their
// number, or -1 with `error` when an atom is off that lattice or two atoms share a site.
int lattice_cells(const double* x, const double* y, int n, const int* cell_atoms, int span, Cell* out,
                  std::string& error);

// 90 degrees minus the cell's angle at corner 0, between the edges to corners 3 and 1: the
// same angle the recorder logs for the marked cell. Positive when that angle is acute.
double cell_shear_angle(const double* x, const double* y, const Cell& cell);

// The variant a shear angle (degrees) belongs to: beyond +-variant_threshold_deg one of the two,
// within it the square.
enum class CellVariant { minus, square, plus };
CellVariant cell_variant(double angle_deg);
