#pragma once
#include <cstdio>
#include <string>

// Writers of a recorded film folder in the formats other tools read. Each reads what it needs
// from `dir`, writes to `out` and, on a fault in the input, leaves a message naming the file
// and line in `error`. `out` may then hold part of the output; the caller discards it.

// The film as extended XYZ: one frame per film frame with the atoms' species and positions,
// the frame's time, step, temperature (from "energie.dat", in K and reduced) and load.
// `as_shown`: the positions the Animation window draws, in a cell that holds them in every
// frame with the centre of mass at its middle; otherwise the recorded positions with the
// box's extent as the cell. `note` says when the energy log held the line of a recording ended
// between its two appends, which is left out.
bool write_film_xyz(const std::string& dir, std::FILE* out, bool as_shown, std::string& note, std::string& error);

// "energie.dat" as CSV with a header naming each field and its unit, and the reduced
// temperature (the thermal kinetic energy per atom) as a last column.
bool write_energy_csv(const std::string& dir, std::FILE* out, std::string& error);
