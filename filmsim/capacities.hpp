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
