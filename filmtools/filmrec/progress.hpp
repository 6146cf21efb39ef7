#pragma once
#include <chrono>
#include <cstdio>

// The progress of a recording: a one-line bar on a terminal; on request, for a program that
// shows it, lines "progress: DONE of TOTAL frames"; otherwise (a log) nothing. Each is written
// when the whole percent changes, and only when the total is known. A frame that takes long
// (many steps per frame) shows how far it has come every half second.
class ProgressBar {
public:
    ProgressBar(std::FILE* out, long long total, bool lines = false);
    void show(long long done);
    // Within the frame after `done` frames: `step` of its `steps` steps are done.
    void show_within_frame(long long done, long long step, long long steps);
    void finish();

private:
    void draw(long long done, int percent, const char* within);

    std::FILE* out_;
    long long total_;
    enum class Kind { none, bar, lines } kind_;
    int last_percent_ = -1;
    std::chrono::steady_clock::time_point last_shown_;
};

// Whether the stream goes to a terminal; under Node, whether Node's stream does.
bool is_terminal(std::FILE* stream);
