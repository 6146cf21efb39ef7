#pragma once
#include <string>

#include "run_state.hpp"

// Reads "parameter.dat" of the working directory into `out`. On any fault `out` is left as
// it was and `error` names the file and what is wrong.
bool read_parameters(RunParameters& out, std::string& error);

// Time unit in seconds and the integrator's factor, from the three reference values.
void derive_units(RunState& s);

// Key 'r': re-reads the file; the run mode and the record switch keep their start values.
// A failed re-read keeps every old value; the reason is printed on stderr.
void reload_parameters(RunState& s);
