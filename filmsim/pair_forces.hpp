#pragma once
#include "run_state.hpp"

// Per-frame tables of the pair kernel: species kinds, pair coefficients, inverse masses, load
// counts and subsystem membership. Cheap (linear in the atom count), so it runs every frame and
// a re-read of "parameter.dat" takes effect at the next frame without further bookkeeping.
void prepare_pair_tables(RunState& s);

// Lennard-Jones forces and potential energy of all pairs at the current positions, each
// unordered pair evaluated once: pair.fx, pair.fy, step.epot and step.epot_sub.
void compute_pair_terms(RunState& s);

// Atom count from which the pair loop is shared between threads; below it the start-up cost
// of the threads outweighs the work.
inline constexpr int parallel_pair_threshold = 160;
// Steps after which the way not in use (one thread or all) is timed again; the gap doubles up to
// the most each time that way loses again.
inline constexpr long pacing_probe_gap = 50;
inline constexpr long pacing_probe_gap_most = 3200;
inline constexpr long pacing_probe_steps = 4;
