#pragma once

// How many cores this process may run on: those of its CPU affinity, no more than its cgroup's
// CPU quota allows (rounded up), at least 1. A container or `taskset` limits a run this way,
// so the machine's own count would start threads that only wait for each other.
int usable_cores();
