#pragma once
#include <cstdio>

#include "run_state.hpp"

// One line of "energie.dat" and one frame of "film.dat" from the current values; each stream is
// flushed after its frame so that a crash loses at most the frame in progress. False when the
// stream reports a write error.
bool write_energy_record(const RunState& s, std::FILE* energy_file);
bool write_film_frame(const RunState& s, std::FILE* film_file);

// The next frame of s.film_file into the run state. The end of the film, a frame cut short at
// the end, and a frame that does not fit the atom count all pause the playback; a frame is
// taken over only when it was read whole.
void read_film_frame(RunState& s);
