#pragma once
#include "build_settings.hpp"
#include "run_state.hpp"

// Where the windows put things, in the windows' own plot units, without any GL: the desktop's
// charts take their points from here, and so does the web page, so the rules exist once.

// Animation window size: 20 pixels per length unit of box extent, truncated.
int animation_width(const RunState& s);
int animation_height(const RunState& s);

// Energy charts: one point per frame, 0.33 plot units apart; the deviation of the frame mean
// from the chart's reference, scaled, about the build's offset line.
double energy_chart_x(int i);
double ekin_chart_y(const Histories& h, int i, const BuildSettings& build);
double epot_chart_y(const Histories& h, int i, const BuildSettings& build);

// Load chart: 32 plot units per unit strain, the load scaled by the chart's scale.
double load_chart_x(const RunState& s, int i);
double load_chart_y(const Histories& h, int i);
// The load chart's smoothed curve: the running mean of the strain points up to point i over the
// last smoothed_load_frames points (fewer at the start), so that a loop's shape reads through the
// flicker of a small body.
inline constexpr int smoothed_load_frames = 30;
double smoothed_load_chart_x(const RunState& s, int i);

struct WindowPoint {
    double x, y;  // pixels from the window's top left corner
};

// What the Animation window's matrices do with a point of the picture's plane (the frustum over
// the box, the eye at distance 14), for a window of `width` x `height` pixels.
WindowPoint animation_window_point(const RunState& s, int width, int height, double x, double y);

// Atom i as the Animation window places it: less the centre of mass, turned back by the
// rotation (the view compensation), in the picture's plane.
WindowPoint compensated_position(const RunState& s, int i);
