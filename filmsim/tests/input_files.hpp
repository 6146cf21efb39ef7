#pragma once
#include <string>

#include "temp_dir.hpp"

// A complete, valid input set for a small crystal: the conventional "parameter.dat" with the
// given run mode, record switch, steps per frame and step limit, and a 3 x 2 lattice.
std::string parameter_text(int run_mode = 1, int write_records = 1, int steps_per_frame = 10, long long step_limit = 0);
std::string lattice_text();
void write_inputs(const TempDir& dir, const std::string& parameters = parameter_text());
