#include "build_process.hpp"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

namespace {
std::string output_of(const std::string& command)
{
    std::string out;
    if (std::FILE* p = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
        pclose(p);
    }
    return out;
}
}  // namespace

BuildProcess::BuildProcess(const std::string& program, const std::string& dir, bool display)
    : pid_(fork()), running_(pid_ > 0)
{
    if (pid_ == 0) {
        if (!display) unsetenv("DISPLAY");
        if (chdir(dir.c_str()) != 0) _exit(127);
        const int out = open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(err, 2);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
}

BuildProcess::~BuildProcess()
{
    if (running_) wait_exit(0);
}

namespace {
// The processor time the process has used (all its threads), in seconds; false once it ended.
bool processor_time(pid_t pid, double& seconds)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(in, text);
    const std::size_t name_end = text.rfind(')');
    if (name_end == std::string::npos) return false;
    std::istringstream fields(text.substr(name_end + 1));
    char state = 0;
    std::string skipped;
    fields >> state;
    for (int k = 4; k <= 13; ++k) fields >> skipped;
    unsigned long long user = 0, system = 0;
    fields >> user >> system;
    seconds = static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
    return fields && state != 'Z' && state != 'X';
}
}  // namespace

unsigned long BuildProcess::window(const std::string& title, double seconds) const
{
    // The wait is measured in the build's own processor time, not the wall clock's: on a machine
    // whose two processors serve twenty processes a build gets a tenth of one, and starts ten
    // times slower. A real hang still ends the wait: a build that spins uses up its time, one
    // that waits for ever uses none for `seconds`, and one that ended is seen at once.
    double used = 0, used_before = 0;
    if (!processor_time(pid_, used_before)) return 0;
    const double start = used_before;
    auto last_progress = std::chrono::steady_clock::now();
    do {
        const std::string ids = output_of("xdotool search --pid " + std::to_string(pid_) + " 2>/dev/null");
        std::size_t at = 0;
        while (at < ids.size()) {
            const std::size_t line_end = ids.find('\n', at);
            const std::string id = ids.substr(at, line_end - at);
            at = line_end == std::string::npos ? ids.size() : line_end + 1;
            if (!id.empty() && output_of("xdotool getwindowname " + id + " 2>/dev/null") == title + "\n")
                return std::stoul(id);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!processor_time(pid_, used)) return 0;
        const auto now = std::chrono::steady_clock::now();
        if (used > used_before) {
            used_before = used;
            last_progress = now;
        }
        if (used - start >= seconds || now - last_progress >= std::chrono::duration<double>(seconds)) return 0;
    } while (true);
}

void BuildProcess::key(unsigned long window, const std::string& key) const
{
    output_of("xdotool key --window " + std::to_string(window) + " " + key + " 2>/dev/null");
}

void BuildProcess::close(unsigned long window) const
{
    Display* d = XOpenDisplay(nullptr);
    if (!d) return;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, window, False, NoEventMask, &e);
    XCloseDisplay(d);
}

int BuildProcess::wait_exit(double seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // No child (fork failed): never signal pid -1, which means every process of the user.
    if (pid_ <= 0) return -1;
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= end) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            running_ = false;
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    running_ = false;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Geometry window_geometry(unsigned long window)
{
    const std::string info = output_of("xwininfo -id " + std::to_string(window));
    auto field = [&info](const char* label) {
        const std::size_t at = info.find(label);
        int value = -1;
        if (at != std::string::npos) std::sscanf(info.c_str() + at + std::string(label).size(), "%d", &value);
        return value;
    };
    return {field("Absolute upper-left X:"), field("Absolute upper-left Y:"), field("Width:"), field("Height:")};
}
