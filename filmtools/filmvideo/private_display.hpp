#pragma once
#include <sys/types.h>

#include <string>

// An X server of our own (Xvfb) for the GL context: the picture then comes from the same
// software renderer as a build's window under Xvfb, pixel for pixel, labels included, and the
// tool runs without a desktop. The server ends with this object (or with the process).
class PrivateDisplay {
public:
    PrivateDisplay() = default;
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    // Starts a server with one screen of at least this size; its name (":N") is then in name().
    bool start(int width, int height, std::string& error);
    const std::string& name() const { return name_; }
    pid_t pid() const { return pid_; }
    // Whether the server still runs (it may have been ended from outside).
    bool running();

private:
    pid_t pid_ = -1;
    std::string name_;
};
