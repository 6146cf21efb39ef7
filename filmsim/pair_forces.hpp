#pragma once
#include "run_state.hpp"

// Per-frame tables of the pair kernel: species kinds, pair coefficients, inverse masses, load
// counts and subsystem membership. Cheap (linear in the atom count), so it runs every frame and
// a re-read of "parameter.dat" takes effect at the next frame without further bookkeeping.
void prepare_pair_tables(RunState& s);

// Lennard-Jones forces and potential energy of all pairs at the current positions, each
// unordered pair evaluated once: pair.fx, pair.fy, step.epot and step.epot_sub.
void compute_pair_terms(RunState& s);

// Which vectors the pair kernel works with on this machine ("AVX-512", "AVX2", "SSE2",
// "WebAssembly SIMD (f64x2)", ...), for the benchmarks.
const char* pair_kernel_name();
