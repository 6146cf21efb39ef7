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

// The next frame of s.film_file into the run state. The end of the film and a 0xFF byte where a
// frame begins pause the playback (`end`). A frame is taken over only when it was read whole and
// sound; a damaged one (wrong field count, a value that is not a finite number, a step count
// out of range, a frame cut off at the end of the file) gives `damaged` once, with
// s.film.refusal naming the file, its line and the cause, and the playback pauses there for
// good. Printing the refusal is the caller's: playback, a tool and a test each show it their way.
RecordRead read_film_frame(RunState& s);

// read_film_frame for the playback: a refusal goes to the console once, as it happens. After
// whole frames it is an early end of the film: s.notice says so for the Animation window, which
// keeps showing the last whole frame (the refusal of a first frame it shows alone).
void play_film_frame(RunState& s);

// Where the film reader stands in s.film_file (the bytes it took, not those it read ahead), and
// a return to such a place: a playback that goes back to a frame it noted.
long film_read_offset(const RunState& s);
void seek_film(RunState& s, long offset);

// "energie.dat" read line by line with the rules of the film reader: a line is 16 finite
// numbers and ends with a line break; a blank line at the end ends the log like the file's end.
struct EnergyLogReader {
    std::FILE* file = nullptr;
    RecordBlock block;
    const char* name = "energie.dat";  // as the refusals name it
    std::int64_t lines_read = 0;
    char line[energy_line_max];
    char refusal[refusal_text_max] = {};
    bool cut = false;  // the refused line is the file's last and has no line end: cut off
};

inline constexpr int energy_fields = 16;

// The next line of the log into `fields`. `damaged` (once, with r.refusal naming the line and
// the cause) leaves `fields` as they were; every later call gives `damaged` again.
RecordRead read_energy_record(EnergyLogReader& r, double (&fields)[energy_fields]);
