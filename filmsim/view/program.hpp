#pragma once
#include "build_settings.hpp"

// The whole program of one build: start-up, windows, callbacks and the main loop.
int run_program(int argc, char** argv, const BuildSettings& build);
