#pragma once
#include <cstddef>

#include "run_state.hpp"

// The text of one line of "energie.dat" and of one frame of "film.dat" from the current values,
// into `out` (room for energy_text_max or film_text_max characters); returns its length.
std::size_t format_energy_record(const RunState& s, char* out);
std::size_t format_film_frame(const RunState& s, char* out);

// Appends the energy line, or the film frame, to its open record with one write. On a write
// error the record is cut back to its end before the call and the errno cause is returned in
// `cause`.
bool write_energy_record(RunState& s, int& cause);
bool write_film_frame(RunState& s, int& cause);

// Whether every value a frame's records hold is finite: positions, energies, means, controls.
bool record_values_finite(const RunState& s);

// The next frame of s.film_file into the run state. The end of the film and a 0xFF byte where a
// frame begins pause the playback. A frame is taken over only when it was read whole and
// sound; a damaged one (wrong field count, a value that is not a finite number, a step count
// out of range, a frame cut off at the end of the file) is reported once, naming its line, and
// the playback pauses there for good.
void read_film_frame(RunState& s);
