// Cost per frame of turning a film into video: reading the frame, drawing it off-screen and
// reading it back, and with it the encoding by ffmpeg into each kind of output. The whole
// process (and so ffmpeg and the X server it starts) is held to one core. It records a short
// tovik film with filmrec first, in a temporary folder.
#include <benchmark/benchmark.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "build_table.hpp"
#include "encoder.hpp"
#include "film_playback.hpp"
#include "frame_canvas.hpp"
#include "private_display.hpp"
#include "run.hpp"

namespace {
struct Bench {
    std::string folder;
    RunState state;
    std::unique_ptr<FrameCanvas> canvas;
    PrivateDisplay display;
    std::vector<std::uint8_t> frame;
};
Bench* bench;

// CPU seconds used so far by this process (all threads), its waited-for children (ffmpeg) and
// the X server: on a machine shared with other work, frames per CPU second is what one core
// of its own would give, while the real time also holds the waits for other programs.
double cpu_seconds()
{
    auto of_process = [](const std::string& stat) {
        std::FILE* f = std::fopen(stat.c_str(), "r");
        unsigned long user = 0, sys = 0;
        if (f) {
            // Fields 14 and 15 of /proc/PID/stat, after the command name in brackets.
            char line[1024];
            if (std::fgets(line, sizeof line, f))
                if (const char* p = std::strrchr(line, ')'))
                    std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &user, &sys);
            std::fclose(f);
        }
        return static_cast<double>(user + sys) / static_cast<double>(sysconf(_SC_CLK_TCK));
    };
    rusage children{};
    getrusage(RUSAGE_CHILDREN, &children);
    return of_process("/proc/self/stat") + of_process("/proc/" + std::to_string(bench->display.pid()) + "/stat") +
           static_cast<double>(children.ru_utime.tv_sec + children.ru_stime.tv_sec) +
           1e-6 * static_cast<double>(children.ru_utime.tv_usec + children.ru_stime.tv_usec);
}

void count_cpu(benchmark::State& bs, double cpu_before)
{
    const double used = cpu_seconds() - cpu_before;
    bs.counters["frames_per_cpu_s"] = used > 0 ? static_cast<double>(bs.iterations()) / used : 0;
    bs.SetItemsProcessed(bs.iterations());
}

// The next film frame, from the start again after the last one.
void next_frame(RunState& s)
{
    idle_step(s);
    if (s.paused) {
        std::rewind(s.film_file);
        s.film.block = RecordBlock{};
        s.paused = 0;
        idle_step(s);
    }
}

void read_frame(benchmark::State& bs)
{
    const double cpu = cpu_seconds();
    for (auto _ : bs) next_frame(bench->state);
    count_cpu(bs, cpu);
}

void render(benchmark::State& bs)
{
    const double cpu = cpu_seconds();
    for (auto _ : bs) {
        next_frame(bench->state);
        bench->canvas->render(bench->state, bench->frame);
    }
    count_cpu(bs, cpu);
}

void render_and_encode(benchmark::State& bs, OutputKind kind, const char* name)
{
    const std::string path = bench->folder + "/" + name;
    if (kind == OutputKind::png_folder) std::filesystem::create_directories(path);
    const double cpu = cpu_seconds();
    Encoder encoder;
    std::string error;
    if (!encoder.start(kind, bench->canvas->width(), bench->canvas->height(), 25, path, error)) {
        bs.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : bs) {
        next_frame(bench->state);
        bench->canvas->render(bench->state, bench->frame);
        if (!encoder.write(bench->frame.data(), bench->frame.size(), error)) {
            bs.SkipWithError(error.c_str());
            break;
        }
    }
    encoder.finish(error);
    count_cpu(bs, cpu);
    std::filesystem::remove_all(path);
}

void display_start(benchmark::State& bs)
{
    for (auto _ : bs) {
        PrivateDisplay d;
        std::string error;
        if (!d.start(640, 480, error)) bs.SkipWithError(error.c_str());
    }
}
}  // namespace

BENCHMARK(read_frame)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(2000);
BENCHMARK(render)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(2000);
BENCHMARK_CAPTURE(render_and_encode, mp4, OutputKind::mp4, "bench.mp4")->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(2000);
BENCHMARK_CAPTURE(render_and_encode, webm, OutputKind::webm, "bench.webm")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_CAPTURE(render_and_encode, gif, OutputKind::gif, "bench.gif")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_CAPTURE(render_and_encode, png, OutputKind::png_folder, "bench-png")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(display_start)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

int main(int argc, char** argv)
{
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(0, &one);
    sched_setaffinity(0, sizeof one, &one);
    benchmark::Initialize(&argc, argv);

    static Bench b;
    bench = &b;
    char pattern[] = "/tmp/filmvideo-bench-XXXXXX";
    b.folder = mkdtemp(pattern);
    const std::string record = "cp " FILMS_DIR "/tovik/*.dat " + b.folder + " && " FILMREC_PATH " --dir " +
                               b.folder + " --seed 4 --frames 400 --script " FILMS_DIR "/tovik/script.txt >/dev/null";
    std::string error;
    if (std::system(record.c_str()) != 0 || !open_film(b.folder, tovik_build, b.state, error)) {
        std::fprintf(stderr, "video_bench: no tovik film: %s\n", error.c_str());
        return 1;
    }
    b.state.paused = 0;
    b.canvas = std::make_unique<FrameCanvas>(b.state, tovik_build, false);
    if (!b.display.start(b.canvas->width(), b.canvas->height(), error) || !b.canvas->open(b.display, error)) {
        std::fprintf(stderr, "video_bench: %s\n", error.c_str());
        return 1;
    }
    std::fprintf(stderr, "tovik frame: %i x %i pixels\n", b.canvas->width(), b.canvas->height());
    benchmark::RunSpecifiedBenchmarks();
    std::filesystem::remove_all(b.folder);
    return 0;
}
