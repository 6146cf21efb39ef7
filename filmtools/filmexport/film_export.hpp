#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

// Writers of a recorded film folder in the formats other tools read. Each reads what it needs
// from `dir`, writes to `out` and, on a fault in the input, leaves a message naming the file
// and line in `error`. `out` may then hold part of the output; the caller discards it.
// Both take what a build's playback shows, frame by frame with the frame's energy line, so the
// XYZ and the CSV always hold the same frames.

// What the reading of the film met that the user must hear of although the output was made.
struct ReadNotes {
    std::string left_out;    // energy lines with no whole frame, left out ("" when none)
    std::string ends_early;  // where and why the film ends early, after its whole frames ("" when it does not)
    std::int64_t frames = 0;  // the whole frames written
};

// The film as extended XYZ: one frame per film frame with the atoms' species and positions,
// the frame's time, step, temperature (from "energie.dat", in K and reduced) and load, and the
// units of these values.
// `as_shown`: the positions the Animation window draws, in a cell that holds them in every
// frame with the centre of mass at its middle; otherwise the recorded positions in a cell that
// holds them in every frame (the box, widened where the body leaves it), less the cell's lower
// corner, which the header gives.
bool write_film_xyz(const std::string& dir, std::FILE* out, bool as_shown, ReadNotes& notes, std::string& error);

// "energie.dat" as CSV with a header naming each field and its unit, and the reduced
// temperature (the thermal kinetic energy per atom) as a last column: one line per whole frame.
bool write_energy_csv(const std::string& dir, std::FILE* out, ReadNotes& notes, std::string& error);
