#pragma once
#include <string>

#include "run_state.hpp"

// Readers of "nullage.dat" and the five set files. Each checks its file completely, fills the
// run state only when the file is sound, and appends its console lines to `console` instead
// of printing them, so that start-up can check every input before it shows anything.
// On a fault `error` names the file and what is wrong.
// `windowed`: the box becomes the Animation window, so it must give a window that X can make;
// the headless recorder and the tools show nothing and take any box. `file` is "nullage.dat" of
// the working directory for a run; the tools name a film folder's.
bool read_lattice(RunState& s, std::string& console, std::string& error, bool windowed = true,
                  const char* file = "nullage.dat");
bool read_lastrand(RunState& s, std::string& console, std::string& error);
bool read_dehnrand(RunState& s, std::string& console, std::string& error);
bool read_fixrand(RunState& s, std::string& console, std::string& error);
bool read_subsys(RunState& s, std::string& console, std::string& error);
bool read_lager(RunState& s, std::string& console, std::string& error);

// Mass of atom i by its species letter.
inline double atom_mass(const RunState& s, int i)
{
    return s.farbe[i] == 'g' ? s.par.lj.m_g : s.par.lj.m_r;
}
