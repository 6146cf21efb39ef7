#pragma once
#include "run_state.hpp"

enum class KeyOutcome { go_on, quit };

// One key press from any window; only the low 8 bits of the key code count.
KeyOutcome on_key(RunState& s, unsigned char key);
