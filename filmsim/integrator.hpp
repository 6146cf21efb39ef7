#pragma once
#include "run_state.hpp"

// Every atom gets the speed init_speed in a random direction; previous positions stay.
void init_velocities(RunState& s);

// Positions of the held atoms, once per frame before its first step.
void take_frame_snapshot(RunState& s);

// The only distances read outside the pair kernel: the two edges of the marked cell at the
// start of the step, which the shear angle divides by.
void update_cell_distances(RunState& s);

// One Verlet step: pair forces from the positions at the start of the step, body force and
// load, position update, held coordinates, load measurement.
void integrate_step(RunState& s);

// Positions from forces already in pair.fx / pair.fy (the part of integrate_step after the pair
// work; the test oracle supplies its own forces).
void advance_positions(RunState& s);

void apply_walls(RunState& s);

// Kinetic energies, centre of mass and its velocity, and one increment of the rotation; the
// potential energies come from the pair work of the same step.
void compute_energies(RunState& s);

double shear_angle(const RunState& s);

// With walls the atoms are shown where they are: the rotation and the centre of mass, by which
// the Animation window turns and centres its view, are cleared, and the next frame records the
// rotation grown from there. The window does this at every redraw; the headless recorder once
// per frame, so that its film is the one a windowed run records.
void reset_view_compensation(RunState& s);
