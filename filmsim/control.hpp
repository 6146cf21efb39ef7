#pragma once
#include "run_state.hpp"

// Strain shift or load increment of the frame, by the control mode.
void begin_frame_control(RunState& s);

// End of every step: the load the load edge carries, added to the frame's load sum.
void measure_load(RunState& s);

// Multiplies every velocity by `factor`; exactly 1.0 changes nothing.
void scale_velocities(RunState& s, double factor);

// Proportional thermostat: the factor for the next frame from this frame's thermal energy.
void thermostat(RunState& s);
