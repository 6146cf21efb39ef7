// One program, built once per prepared film; FILMSIM_BUILD names the film's settings.
#include "build_table.hpp"
#include "program.hpp"

int main(int argc, char** argv) { return run_program(argc, argv, FILMSIM_BUILD); }
