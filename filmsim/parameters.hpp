#pragma once
#include <string>

#include "run_state.hpp"

// Reads "parameter.dat" of the working directory into `out`. On any fault `out` is left as
// it was and `error` names the file, the line and what is wrong. Besides the format, only values
// that cannot give a run are refused: numbers that are not finite, reference values without a
// finite time unit, masses that are not positive, a zero time step, frames of no step, a
// thermostat that cannot settle at its target. A run whose values grow past the range of a
// double stops with a message of its own (idle_step). `note`, where given, says what is taken
// but unusual (a negative time step), or is made empty.
bool read_parameters(RunParameters& out, std::string& error, std::string* note = nullptr);

// Time unit in seconds and the integrator's factor, from the three reference values.
void derive_units(RunState& s);

// Key 'r': re-reads the file; the run mode and the record switch keep their start values.
// A failed re-read keeps every old value; the reason, or the note of a good one, is printed on
// stderr.
void reload_parameters(RunState& s);
