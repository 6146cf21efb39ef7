#include "child_process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

pid_t spawn_child(const std::vector<std::string>& argv, const std::vector<std::pair<int, int>>& fds, std::string& error)
{
    // Everything the child needs is prepared before fork: after it only async-signal-safe calls.
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // The exec failure travels back through a pipe that closes by itself on a successful exec.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        error = std::string("cannot start ") + argv[0] + " (" + std::strerror(errno) + ")";
        return -1;
    }
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) _exit(127);
        // A group of its own: a Ctrl-C at the terminal reaches only us, and we end the helper
        // when we are done with it, not before.
        setpgid(0, 0);
        signal(SIGPIPE, SIG_DFL);
        // Move our descriptors out of the way first, so that a mapping cannot overwrite another's source.
        int moved[8];
        const std::size_t n = fds.size() < 8 ? fds.size() : 8;
        for (std::size_t i = 0; i < n; ++i) moved[i] = fcntl(fds[i].second, F_DUPFD_CLOEXEC, 64);
        for (std::size_t i = 0; i < n; ++i) dup2(moved[i], fds[i].first);
        execvp(args[0], args.data());
        const int e = errno;
        (void)!write(report[1], &e, sizeof e);
        _exit(127);
    }
    close(report[1]);
    if (pid < 0) {
        close(report[0]);
        error = std::string("cannot start ") + argv[0] + " (" + std::strerror(errno) + ")";
        return -1;
    }
    int e = 0;
    ssize_t got;
    do got = read(report[0], &e, sizeof e);
    while (got < 0 && errno == EINTR);
    close(report[0]);
    if (got == static_cast<ssize_t>(sizeof e)) {
        waitpid(pid, nullptr, 0);
        error = std::string("cannot start ") + argv[0] + " (" + std::strerror(e) + ")";
        return -1;
    }
    return pid;
}

int wait_child(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
