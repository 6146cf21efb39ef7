#pragma once
#include <sys/types.h>

#include <cstdint>
#include <string>

#include "video_output.hpp"

// The ffmpeg program fed the canvas's raw frames through a pipe; it writes `path` (a file, or numbered
// PNGs into the folder `path`) in the format of `kind`.
class Encoder {
public:
    Encoder() = default;
    ~Encoder() { abort(); }
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    bool start(OutputKind kind, int width, int height, int fps, const std::string& path, std::string& error);
    bool write(const std::uint8_t* frame, std::size_t bytes, std::string& error);
    // Ends the stream and waits for ffmpeg; true when it wrote everything.
    bool finish(std::string& error);
    // Stops ffmpeg without waiting for a complete file.
    void abort();

private:
    pid_t pid_ = -1;
    int pipe_ = -1;
};
