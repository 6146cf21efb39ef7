#include "usable_cores.hpp"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#if defined(__EMSCRIPTEN__)
#include <emscripten/threading.h>
#else
#include <sched.h>
#endif

namespace {
#if !defined(__EMSCRIPTEN__)
// Cores a quota of `quota` per `period` microseconds gives, rounded up; 0 for no limit.
int cores_of(long long quota, long long period)
{
    return quota > 0 && period > 0 ? static_cast<int>((quota + period - 1) / period) : 0;
}

// The smallest quota on the way from the process's cgroup up to the root of its hierarchy (a
// parent's limit holds for its children); 0 for none. `quota` reads one folder's limit.
template <class Quota>
int tightest_quota(const std::string& root, std::string path, Quota quota)
{
    int tightest = 0;
    for (;;) {
        const int q = quota(root + path);
        if (q > 0) tightest = tightest == 0 ? q : std::min(tightest, q);
        if (path.empty() || path == "/") return tightest;
        path.erase(path.rfind('/'));
    }
}

// cgroup v2: "cpu.max" holds "QUOTA PERIOD" or "max PERIOD".
int quota_v2(const std::string& folder)
{
    std::ifstream f(folder + "/cpu.max");
    std::string quota;
    long long period = 0;
    if (!(f >> quota >> period) || quota == "max") return 0;
    return cores_of(std::atoll(quota.c_str()), period);
}

// cgroup v1: quota and period in two files, -1 for no limit.
int quota_v1(const std::string& folder)
{
    std::ifstream q(folder + "/cpu.cfs_quota_us"), p(folder + "/cpu.cfs_period_us");
    long long quota = -1, period = 0;
    if (!(q >> quota) || !(p >> period)) return 0;
    return cores_of(quota, period);
}

// The CPU quota of the process's cgroups, v2 and v1, as /proc/self/cgroup names them.
int quota_cores()
{
    std::ifstream groups("/proc/self/cgroup");
    std::string line;
    int tightest = 0;
    auto take = [&tightest](int q) {
        if (q > 0) tightest = tightest == 0 ? q : std::min(tightest, q);
    };
    while (std::getline(groups, line)) {
        // "ID:CONTROLLERS:PATH"
        const auto first = line.find(':'), second = line.find(':', first + 1);
        if (first == std::string::npos || second == std::string::npos) continue;
        const std::string controllers = line.substr(first + 1, second - first - 1), path = line.substr(second + 1);
        if (controllers.empty()) {
            take(tightest_quota("/sys/fs/cgroup", path, quota_v2));
        } else {
            std::stringstream list(controllers);
            for (std::string c; std::getline(list, c, ',');)
                if (c == "cpu") take(tightest_quota("/sys/fs/cgroup/" + controllers, path, quota_v1));
        }
    }
    return tightest;
}
#endif
}  // namespace

int usable_cores()
{
#if defined(__EMSCRIPTEN__) && defined(__EMSCRIPTEN_PTHREADS__)
    return std::max(1, emscripten_num_logical_cores());
#elif defined(__EMSCRIPTEN__)
    return 1;  // built without threads
#else
    cpu_set_t set;
    int cores = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
    if (const int quota = quota_cores(); quota > 0) cores = std::min(cores, quota);
    return std::max(1, cores);
#endif
}
