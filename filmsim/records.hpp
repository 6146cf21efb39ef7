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

enum class RecordRead { taken, end, damaged };

// The next frame of s.film_file, with its line of the energy log when one is open beside it
// (s.energy_log, the line into s.energy_line), into the run state. One rule for every reader:
// - A frame is taken over only when it and its energy line were read whole and sound.
// - The end of the film and a 0xFF byte where a frame begins pause the playback (`end`). The
//   log may hold one line more, whole or cut off, as a recording killed between or inside its
//   two appends leaves it: s.film.note says that it is left out.
// - Anything else ends the film early: a damaged frame or energy line (wrong field count, a
//   value that is not a finite number, a step count out of range, a frame or line cut off at
//   the end of its file), a log that ends before the film, or one that goes on beyond the
//   film's end by more than a line. It gives `damaged` once, with s.film.refusal naming the
//   file, its line and the cause, and the playback pauses there for good. Printing it is the
//   caller's: playback, a tool and a test each show it their way.
// - While a recording holds the folder (s.film.folder), a frame cut off at the end is one being
//   written: `end`, and a later call reads it once it is whole.
RecordRead read_film_frame(RunState& s);

// read_film_frame for the playback: a refusal goes to the console once, as it happens. After
// whole frames it is an early end of the film: s.notice says so for the Animation window, which
// keeps showing the last whole frame (the refusal of a first frame it shows alone).
void play_film_frame(RunState& s);

// Where the reader stands in the film and the log (the bytes it took, not those it read
// ahead), and a return to such a place or to the start: a playback that goes back to a frame
// it noted.
struct RecordPlace {
    long film, energy;
    std::int64_t film_lines, energy_lines, frames;
};
RecordPlace recording_place(const RunState& s);
void seek_recording(RunState& s, const RecordPlace& place);
void rewind_recording(RunState& s);

// The next line of the log into `fields`. `damaged` (once, with r.refusal naming the line and
// the cause) leaves `fields` as they were; every later call gives `damaged` again.
RecordRead read_energy_record(EnergyLogReader& r, double (&fields)[energy_fields]);
