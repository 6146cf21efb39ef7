#pragma once
#include <cstdio>

// A one-line progress bar on a terminal; silent when the stream is not a terminal.
class ProgressBar {
public:
    ProgressBar(std::FILE* out, long total);
    void show(long done);
    void finish();

private:
    std::FILE* out_;
    long total_;
    bool active_;
    int last_percent_ = -1;
};
