#pragma once

// Fixed table sizes of the engine: everything is sized once, nothing grows during a run.
inline constexpr int max_atoms = 800;
inline constexpr int max_lastrand = 60;
inline constexpr int max_dehnrand = 20;
inline constexpr int max_fixrand = 21;
inline constexpr int max_lager = 20;
inline constexpr int max_subsys = 64;
inline constexpr int energy_history_len = 2100;
inline constexpr int curve_history_len = 20000;
// Atoms of one block of the pair kernel (its fixed lanes, see pair_forces.cpp).
inline constexpr int pair_block = 8;
// Chunks of rows of the pair work of a body of at least chunked_from_atoms atoms, whatever the
// number of threads that take them: each chunk sums into its own forces, and the chunks' sums
// are added in chunk order, so every thread count records the same film. 24 shares out evenly
// among 1, 2, 3, 4, 6 and 8 threads. A smaller body is one chunk, the whole loop in one order.
inline constexpr int pair_chunks = 24;
inline constexpr int chunked_from_atoms = 64;
