#pragma once
#include <cstdint>
#include <string>

#include "build_settings.hpp"
#include "run_state.hpp"

// Console lines of the input readers, held back until start-up reaches the point where they
// belong, so that every input is checked before anything is shown or written.
struct InputTexts {
    std::string lattice;
    std::string lastrand, dehnrand, fixrand, subsys, lager;
};

// Who reads the inputs: a program that shows the box in a window, or the headless recorder, which
// always simulates and takes any box.
enum class InputUse { windows, recorder };

// Reads and checks "parameter.dat", "nullage.dat" and the five set files. Prints nothing and writes nothing; on a fault `error` names
// the file and what is wrong.
bool load_inputs(RunState& s, InputTexts& texts, std::string& error, InputUse use = InputUse::windows);

// Opens the records the run needs: for a simulation that writes records "energie.dat" and
// "film.dat" (neither is emptied unless both can be written, and only under the folder's lock),
// for a playback "film.dat" and, when the folder has one, "energie.dat" to read (regular files). On a fault `error` names the file and the cause, and every record on disk
// is as it was. A windowed start opens them only once its windows exist, so that a start that
// cannot open its windows leaves every record as it was.
bool open_records(RunState& s, std::string& error);

// Whether open_records would succeed, found without creating, emptying or keeping open any
// record: checked with the inputs, before any window and before anything is printed. A
// simulation that writes records takes its folder's lock here already (s.records.writer names
// it), so that a second recording in the folder is refused before its windows open.
bool check_records(RunState& s, std::string& error);

// Start-up up to the windows: the lattice reader's lines, "nt ist", the derived units and the
// chart scales of the build.
void announce_start(RunState& s, const InputTexts& texts, const BuildSettings& build);

// Simulation set-up after the windows exist: the set readers' lines, start velocities (from
// s.random, seeded by the caller), initial length and the start state's energies.
void start_simulation(RunState& s, const InputTexts& texts);

// Playback set-up after the windows exist, reading the first frame of the open "film.dat".
void setup_playback(RunState& s, const InputTexts& texts);

// What a simulate frame does before and after its steps: wrap the histories, snapshot, control,
// pair tables, means; then velocity scaling, means, records, histories, work and thermostat.
// False, with a message naming the step, when the frame's values are not all finite; its
// records are then not written.
void begin_simulate_frame(RunState& s);
bool end_simulate_frame(RunState& s);

enum class FrameOutcome { go_on, end, failed };

// One frame of the run (nothing while paused). `end` after a simulate frame that met the step
// limit or the strain limit; its records are then already on disk. `failed` when positions or
// energies stopped being finite: the message names the step (on the console, and with what to
// do in s.notice), the frame is taken back and the run paused, so that the state and the records
// end with the last finite frame. A write error of the records is reported once and ends the
// records (records.ended), not the run.
// With `most_steps`, a simulate frame of more steps is taken in parts, one call doing at most
// that many (frame_in_progress tells whether one is under way): the same values and records as
// in one call, while a window stays answerable between the parts.
FrameOutcome idle_step(RunState& s, std::int64_t most_steps = INT64_MAX);
inline bool frame_in_progress(const RunState& s) { return s.frame_steps_done > 0; }
// Gives up the simulate frame in progress: back to its start state, paused (the film page's
// "Stop this frame"; 'w' takes the frame again).
void take_back_frame(RunState& s);

// Closes the record streams; what was written stays complete on disk.
void close_records(RunState& s);
