#pragma once
#include <string>
#include <vector>

#include "cell_shear.hpp"
#include "film_files.hpp"

// The engine's cell measure (cell_shear.hpp) over a film folder's reference lattice and frames.

// Every square of side `span` lattice spacings whose four corners are atoms of the body (see
// lattice_cells in cell_shear.hpp); false, with `error` naming "nullage.dat", when an atom is
// off the marked cell's lattice or two atoms share a site.
bool lattice_cells(const ReferenceLattice& lattice, int span, std::vector<Cell>& out, std::string& error);

double cell_shear_angle(const std::vector<double>& x, const std::vector<double>& y, const Cell& cell);
