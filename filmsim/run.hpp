#pragma once
#include <string>

#include "build_settings.hpp"
#include "run_state.hpp"

// Console lines of the input readers, held back until start-up reaches the point where they
// belong, so that every input is checked before anything is shown or written.
struct InputTexts {
    std::string lattice;
    std::string lastrand, dehnrand, fixrand, subsys, lager;
};

// Reads and checks "parameter.dat", "nullage.dat" and the five set files (and, for a playback,
// that "film.dat" can be opened). Prints nothing and writes nothing; on a fault `error` names
// the file and what is wrong. `simulate` overrides the run mode when set (the headless recorder
// always simulates).
bool load_inputs(RunState& s, InputTexts& texts, std::string& error, bool force_simulate = false);

// Start-up up to the windows: the lattice reader's lines, "nt ist", the derived units and the
// chart scales of the build.
void announce_start(RunState& s, const InputTexts& texts, const BuildSettings& build);

// Simulation set-up after the windows exist: records (when `write_records`), the set readers'
// lines, start velocities (from s.random, seeded by the caller), initial length and the start
// state's energies.
bool start_simulation(RunState& s, const InputTexts& texts, bool write_records, std::string& error);

// Opens "film.dat" for reading and runs setup_playback.
bool start_playback(RunState& s, const InputTexts& texts, std::string& error);
void setup_playback(RunState& s, const InputTexts& texts);

// What a simulate frame does before and after its steps: wrap the histories, snapshot, control,
// pair tables, means; then velocity scaling, means, records, histories, work and thermostat.
void begin_simulate_frame(RunState& s);
void end_simulate_frame(RunState& s);

enum class FrameOutcome { go_on, end };

// One frame of the run (nothing while paused). `end` after a simulate frame that met the step
// limit or the strain limit; its records are then already on disk.
FrameOutcome idle_step(RunState& s);

// Closes the record streams; what was written stays complete on disk.
void close_records(RunState& s);
