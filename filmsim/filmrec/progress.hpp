#pragma once
#include <cstdio>

// The progress of a recording: a one-line bar on a terminal; on request, for a program that
// shows it, lines "progress: DONE of TOTAL frames"; otherwise (a log) nothing. Each is written
// when the whole percent changes, and only when the total is known.
class ProgressBar {
public:
    ProgressBar(std::FILE* out, long long total, bool lines);
    void show(long long done);
    void finish();

private:
    std::FILE* out_;
    long long total_;
    enum class Kind { none, bar, lines } kind_;
    int last_percent_ = -1;
};

// Whether the stream goes to a terminal; under Node, whether Node's stream does.
bool is_terminal(std::FILE* stream);
