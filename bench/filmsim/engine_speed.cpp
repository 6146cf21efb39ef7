// Steps per second of the engine's simulate frame on the bench crystals (those of frame_bench),
// as a plain program: it builds natively and with emscripten alike, where Google Benchmark is
// not to be had, so that bench/web_speed.sh can set the WebAssembly engine under Node beside the
// native one on the same work.
// usage: filmsim_speed [--seconds S] [--threads N] [ATOMS...]
//   (ATOMS of 41, 64, 100, 150, 230, 298, 752; default 41, 230, 298 and 752)
// Prints the pair kernel that ran, then one line "atoms N steps/s X wall_steps/s Y" per crystal:
// steps per second of the process's processor time (what counts on a shared, busy machine) and
// of the clock on the wall.
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "crystal.hpp"
#include "pair_forces.hpp"
#include "run.hpp"
#include "worker_pool.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace {
struct Size {
    int atoms, cols, rows, cut;
};
// The first four by default; the others, between the smallest and the next, find where threads
// begin to pay.
constexpr Size sizes[] = {{41, 9, 5, 1},  {230, 23, 10, 0}, {298, 31, 10, 3}, {752, 47, 16, 0},
                          {64, 8, 8, 0},  {100, 10, 10, 0}, {150, 15, 10, 0}};

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Processor time of the process, user and system. emscripten's C library has no process clock;
// Node's own count takes its place (it includes Node's helper threads, which idle here).
double cpu_seconds()
{
#ifdef __EMSCRIPTEN__
    return EM_ASM_DOUBLE({
        const t = process.cpuUsage();
        return (t.user + t.system) / 1e6;
    });
#else
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
#endif
}

struct Rates {
    double cpu, wall;
};

// One frame. A crystal past the strain limit goes on alike (as in frame_bench); one whose
// numbers are no longer finite would stand still, paused, and make any figure meaningless.
void frame(RunState& s, int atoms)
{
    if (idle_step(s) == FrameOutcome::failed) {
        std::fprintf(stderr, "the %i-atom crystal's numbers are no longer finite\n", atoms);
        std::exit(1);
    }
}

// Runs whole frames for at least `seconds` and returns the steps per second. A first stretch of
// a fifth of that is not counted: it lets a JavaScript engine compile the hot code with its
// optimising tier before the clock runs.
Rates steps_per_second(const Size& z, double seconds, WorkerPool& pool)
{
    auto s = std::make_unique<RunState>();
    build_crystal(*s, z.cols, z.rows, z.cut, 7);
    s->pool = &pool;
    const Clock::time_point warm = Clock::now();
    while (seconds_since(warm) < seconds / 5) frame(*s, z.atoms);
    long long frames = 0;
    const Clock::time_point start = Clock::now();
    const double cpu_start = cpu_seconds();
    double elapsed = 0;
    do {
        // Ten frames between looks at the clock, so that reading it costs nothing noticeable.
        for (int k = 0; k < 10; ++k) frame(*s, z.atoms);
        frames += 10;
        elapsed = seconds_since(start);
    } while (elapsed < seconds);
    const double steps = static_cast<double>(frames) * s->par.steps_per_frame;
    return {steps / (cpu_seconds() - cpu_start), steps / elapsed};
}

[[noreturn]] void usage()
{
    std::fprintf(stderr, "usage: filmsim_speed [--seconds S] [--threads N] [ATOMS...]   (ATOMS of 41, 64, 100, 150, "
                         "230, 298, 752)\n");
    std::exit(2);
}
}  // namespace

int main(int argc, char** argv)
{
    double seconds = 1.0;
    int threads = 1;
    std::vector<Size> chosen;
    for (int a = 1; a < argc; ++a) {
        if (std::strcmp(argv[a], "--seconds") == 0 && a + 1 < argc) {
            seconds = std::atof(argv[++a]);
            if (!(seconds > 0)) usage();
            continue;
        }
        if (std::strcmp(argv[a], "--threads") == 0 && a + 1 < argc) {
            threads = std::atoi(argv[++a]);
            if (threads < 1) usage();
            continue;
        }
        const int atoms = std::atoi(argv[a]);
        bool known = false;
        for (const Size& z : sizes)
            if (z.atoms == atoms) chosen.push_back(z), known = true;
        if (!known) usage();
    }
    if (chosen.empty()) chosen.assign(std::begin(sizes), std::begin(sizes) + 4);
    std::printf("kernel %s\n", pair_kernel_name());
    WorkerPool pool(threads);
    for (const Size& z : chosen) {
        const Rates r = steps_per_second(z, seconds, pool);
        std::printf("atoms %i steps/s %.1f wall_steps/s %.1f\n", z.atoms, r.cpu, r.wall);
        std::fflush(stdout);
    }
    return 0;
}
