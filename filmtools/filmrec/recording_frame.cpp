#include "recording_frame.hpp"

#include "integrator.hpp"
#include "keys.hpp"
#include "run.hpp"

RecordedFrame record_frame(RunState& s, const std::vector<ScriptEntry>& script, std::size_t& next_entry, long long frame)
{
    bool quit = false;
    for (; next_entry < script.size() && script[next_entry].frame <= frame; ++next_entry)
        for (char key : script[next_entry].keys)
            if (on_key(s, static_cast<unsigned char>(key)) == KeyOutcome::quit) quit = true;
    if (quit) return RecordedFrame::quit;
    // A windowed run redraws between frames, and with walls its redraw clears the view
    // compensation that the next frame records.
    reset_view_compensation(s);
    const FrameOutcome outcome = idle_step(s);
    if (outcome == FrameOutcome::failed || s.records.ended) return RecordedFrame::failed;
    return outcome == FrameOutcome::go_on ? RecordedFrame::go_on : RecordedFrame::end;
}
