#pragma once
#include "run_state.hpp"

enum class KeyOutcome { go_on, quit };

// One key press from any window; only the low 8 bits of the key code count.
KeyOutcome on_key(RunState& s, unsigned char key);

// Whether the key ends the program ('q'): the one key a window takes at once even inside a long
// frame.
inline bool ends_program(unsigned char key) { return key == 'q'; }
