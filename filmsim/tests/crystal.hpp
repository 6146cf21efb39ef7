#pragma once
#include "run_state.hpp"

// Builds a ready-to-run crystal in memory (no files): cols x rows square lattice of alternating
// 'g' and 'r', minus `cut` atoms at each end of the bottom and top rows, with the pair model of
// the prepared films, random start velocities from `seed`, unpaused, records off.
void build_crystal(RunState& s, int cols, int rows, int cut, unsigned seed);
