#pragma once
#include <string>

#include "run_state.hpp"

// Reads "parameter.dat" of the working directory into `out`. On any fault `out` is left as
// it was and `error` names the file, the line and what is wrong. Besides the format, values
// that cannot give a finite run are refused (see input_limits).
bool read_parameters(RunParameters& out, std::string& error);

// Time unit in seconds and the integrator's factor, from the three reference values.
void derive_units(RunState& s);

// Key 'r': re-reads the file; the run mode and the record switch keep their start values.
// A failed re-read keeps every old value; the reason is printed on stderr.
void reload_parameters(RunState& s);

// Bounds of the values a run can be made with. Values in reduced units are of order one in
// any sensible run; these bounds are wide enough for every experiment and narrow enough that
// no product the engine forms from them (sigma^12, dt^2 * force / mass, m * v^2) leaves the
// range of a double.
namespace input_limits {
constexpr double max_dt = 1;              // tau0: one step as long as a whole lattice vibration
constexpr double min_mass = 1e-6;         // m0
constexpr double max_mass = 1e6;          // m0
constexpr double max_sigma = 100;         // sigma0, magnitude
constexpr double max_reduced = 1e6;       // magnitude of eps, speed, gravity, thermostat values
constexpr int max_steps_per_frame = 100000;
}  // namespace input_limits
