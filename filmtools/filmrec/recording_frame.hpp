#pragma once
#include <cstddef>
#include <vector>

#include "key_script.hpp"
#include "run_state.hpp"

enum class RecordedFrame {
    go_on,
    quit,    // a key of the script ended the recording before the frame
    end,     // the frame was the run's last (step or strain limit)
    failed,  // its values stopped being finite, or the records could not be written
};

// One frame of a recording, as the recorders make it (filmrec and the film page's worker): the
// script's keys up to this frame, from `next_entry` on, then the frame as a windowed run makes it.
RecordedFrame record_frame(RunState& s, const std::vector<ScriptEntry>& script, std::size_t& next_entry, long long frame);
