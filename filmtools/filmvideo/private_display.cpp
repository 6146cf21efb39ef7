/*
 * Runs a private Xvfb server and watches it. start spawns the server with descriptor 3 as a pipe
 * end, waits up to 20 seconds for the display number it writes there, and keeps ":N" as the name.
 * running reaps the server without blocking if it has exited, and the destructor ends it with
 * SIGTERM and waits for it.
 */
#include "private_display.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "child_process.hpp"

PrivateDisplay::~PrivateDisplay()
{
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        wait_child(pid_);
    }
}

bool PrivateDisplay::running()
{
    // Once the exited server is reaped, pid_ is set to -1, so the destructor sends no signal to a
    // process that no longer exists.
    if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == pid_) pid_ = -1;
    return pid_ > 0;
}

bool PrivateDisplay::start(int width, int height, std::string& error)
{
    // The server picks a free display number itself and writes it to -displayfd, so two tools
    // (or a test display) never race for one number.
    int number[2];
    if (pipe2(number, O_CLOEXEC) != 0) {
        error = std::string("Xvfb: no pipe (") + std::strerror(errno) + ")";
        return false;
    }
    const int devnull = open("/dev/null", O_RDWR | O_CLOEXEC);
    // Each side is at least 64 pixels, at 24-bit depth: a 40 x 30 canvas gets "64x64x24".
    const std::string screen = std::to_string(std::max(width, 64)) + "x" + std::to_string(std::max(height, 64)) + "x24";
    pid_ = spawn_child({"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"},
                       {{0, devnull}, {1, devnull}, {2, devnull}, {3, number[1]}}, error);
    close(devnull);
    // Our copy of the write end is closed here, so a server that dies without writing gives end of
    // file, and the loop stops without waiting the full 20 seconds.
    close(number[1]);
    if (pid_ < 0) {
        close(number[0]);
        error = "the off-screen display: " + error + "; install the package xvfb";
        return false;
    }
    std::string text;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (text.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        pollfd p{number[0], POLLIN, 0};
        // EINTR retries with the time left worked out again. Any other poll error ends the wait.
        if (left.count() <= 0 || (poll(&p, 1, static_cast<int>(left.count())) < 0 && errno != EINTR)) break;
        char buffer[32];
        const ssize_t got = read(number[0], buffer, sizeof buffer);
        if (got == 0) break;
        if (got > 0) text.append(buffer, static_cast<std::size_t>(got));
    }
    close(number[0]);
    // Requires at least one character before the newline.
    if (text.find('\n') == std::string::npos || text.size() < 2) {
        error = "the off-screen display (Xvfb) did not start";
        return false;
    }
    // For example, "5\n" gives the name ":5".
    name_.assign(1, ':').append(text, 0, text.find('\n'));
    return true;
}
