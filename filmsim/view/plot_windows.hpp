#pragma once
#include "build_settings.hpp"
#include "run_state.hpp"

// The two energy charts: deviation of each frame mean from the chart's reference, one point per
// frame from left to right. Drawing only reads the run state.
void reshape_energy_plot(int width, int height);
void draw_ekin_plot(const RunState& s, const BuildSettings& build);
void draw_epot_plot(const RunState& s, const BuildSettings& build);

// Load against strain on a fixed grid (loading build only); `smoothed` draws the running mean of
// the strain over the raw points, in white.
void reshape_load_plot(int width, int height);
void draw_load_plot(const RunState& s, bool smoothed = false);
