#pragma once
#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

// A helper program started without a shell. `fds` maps each descriptor of the child to one of
// ours (child fd, our fd); every other descriptor of ours stays closed in the child. The child
// is ended with SIGTERM when this process dies, so no helper outlives a killed tool, and it
// runs in a process group of its own, away from the terminal's signals.
// On failure (including a program that cannot be executed) returns -1 and sets `error`.
pid_t spawn_child(const std::vector<std::string>& argv, const std::vector<std::pair<int, int>>& fds, std::string& error);

// Waits for the child and returns its exit status, or -1 when it ended by a signal.
int wait_child(pid_t pid);
