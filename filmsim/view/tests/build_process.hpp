#pragma once
#include <string>

#include <sys/types.h>

// A build started as its own process in a film folder, watched from outside as a user's desktop
// would see it: through the X server and its exit status.
class BuildProcess {
public:
    // Starts `program` with `dir` as working directory; stdout and stderr go to dir/out.txt and
    // dir/err.txt. Without `display` it starts as from a console with no X server (no DISPLAY).
    BuildProcess(const std::string& program, const std::string& dir, bool display = true);
    ~BuildProcess();

    // The id of this process's window with exactly this title, waiting while the build runs, up
    // to `seconds` of its processor time or of a standstill; 0 if none.
    unsigned long window(const std::string& title, double seconds = 10) const;
    void key(unsigned long window, const std::string& key) const;
    // Asks the window to close, as a window manager does when its close button is clicked.
    void close(unsigned long window) const;
    // Exit status, or -1 when the process did not end within `seconds` (it is then killed).
    int wait_exit(double seconds);

private:
    pid_t pid_;
    bool running_;
};

struct Geometry {
    int x, y, width, height;
};
Geometry window_geometry(unsigned long window);
