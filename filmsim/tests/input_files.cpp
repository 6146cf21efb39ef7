/*
 * Produces the text of a small, complete input set for the tests. It writes the parameter file
 * with the chosen mode, record switch, steps per frame and step limit, and a lattice of six atoms
 * in two rows of three. It also writes the edge sets, the subsystem set and lager.dat.
 */
#include "input_files.hpp"

// The last line is the walls switch; tests replace its final "0\n" with another value to turn
// walls on.
std::string parameter_text(int run_mode, int write_records, int steps_per_frame, long long step_limit)
{
    return "Einheiten: m0 sigma0 eps0\n1.0e-25 2.5e-10 1.0e-20\n"
           "g-g: eps,sigma m\n0.2 1.2 1.0\n"
           "r-r: eps,sigma,m\n0.2 1.2 1.0\n"
           "g-r: eps,sigma\n1.0 1.0\n"
           "Zeitschritt: dt\n0.01\n"
           "Start: v0\n0.3\n"
           "Schwerkraft: g\n0.0\n"
           "Schritte/Bild: n\n" + std::to_string(steps_per_frame) + "\n"
           "Modus: Schreiben\n" + std::to_string(run_mode) + " " + std::to_string(write_records) + "\n"
           "Schrittgrenze: n\n" + std::to_string(step_limit) + "\n"
           "Fixrand: Dehnrand\n0 0\n"
           "Thermostat: gain target\n0.5 0.09\n"
           "Waende: an aus\n0\n";
}

std::string lattice_text()
{
    return "zelle 1 2 5 4 1 0\n"
           "dehnung 3 1\n"
           "box -4 4 -3 3\n"
           "nr typ\n"
           "1 g -1.109 -0.5545\n"
           "2 r 0.0 -0.5545\n"
           "3 g 1.109 -0.5545\n"
           "4 r -1.109 0.5545\n"
           "5 g 0.0 0.5545\n"
           "6 r 1.109 0.5545\n";
}

void write_inputs(const TempDir& dir, const std::string& parameters)
{
    dir.write("parameter.dat", parameters);
    dir.write("nullage.dat", lattice_text());
    dir.write("lastrand.dat", "last rand\n4\n5\n6");
    dir.write("dehnrand.dat", "dehn rand\n3");
    dir.write("fixrand.dat", "fix rand\n1\n2");
    dir.write("subsys.dat", "sub sys\n2\n5");
    dir.write("lager.dat", "gleit lager atome\n1 1");
}
