#pragma once
#include "run_state.hpp"

// The history positions start again at slot 0 when they reach the end of their tables.
void wrap_history_positions(RunState& s);
void zero_means(RunState& s);
// Adds one step's energies, elongation and shear angle (the load is added by the step itself).
void accumulate_step(RunState& s, double angle);
// Divides the sums by steps_per_frame and derives the temperature.
void finish_frame_means(RunState& s);
// The temperature in K of a mean thermal kinetic energy (a playback has the film's mean only).
double temperature_of(const RunState& s, double ekin_mean);
// Stores one frame's values and re-centres a chart whose newest point left its band.
void store_histories(RunState& s, double elongation);
void update_plot_references(RunState& s);
void advance_history_positions(RunState& s);

// x distance of the two length atoms minus the initial length.
double elongation(const RunState& s);
