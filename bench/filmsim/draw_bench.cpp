// Cost of one redraw of each window, with the buffer swap, on the X display in DISPLAY
// (run it under Xvfb to measure what the software renderer of a test machine does).
#include <GL/freeglut.h>
#include <benchmark/benchmark.h>

#include <memory>

#include "animation_window.hpp"
#include "build_table.hpp"
#include "crystal.hpp"
#include "plot_windows.hpp"
#include "run.hpp"

namespace {
// Builds a crystal, runs 50 frames, then marks both histories as full and fills every slot with a
// repeating pattern, so each chart has a whole history to draw.
std::unique_ptr<RunState> crystal_with_history()
{
    auto s = std::make_unique<RunState>();
    build_crystal(*s, 47, 16, 0, 7);
    for (int f = 0; f < 50; ++f) idle_step(*s);
    Histories& h = s->hist;
    h.energy_pos = energy_history_len;
    h.curve_pos = curve_history_len;
    for (int i = 0; i < energy_history_len; ++i) {
        // Kinetic energy rises in a saw of period 7. At i % 7 == 6 it is 1 + 0.1 * 6 / 7, about
        // 1.086 times ekin_ref.
        h.ekin_hist[i] = h.ekin_ref * (1 + 0.1 * (i % 7) / 7);
        h.epot_hist[i] = h.epot_ref * (1 + 0.001 * (i % 5) / 5);
    }
    for (int i = 0; i < curve_history_len; ++i) {
        // Elongation climbs to 0.198 * nl over each 100 entries, and load climbs to 0.294 over
        // each 50.
        h.elong_hist[i] = s->nl * 0.2 * (i % 100) / 100;
        h.load_hist[i] = 0.3 * (i % 50) / 50;
    }
    return s;
}

int window(int width, int height)
{
    glutInitWindowSize(width, height);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB);
    // glutCreateWindow makes the new window's context current, which init_window_gl then works on.
    const int id = glutCreateWindow("bench");
    init_window_gl();
    return id;
}

void animation(benchmark::State& bs)
{
    auto s = crystal_with_history();
    const int id = window(animation_width(*s), animation_height(*s));
    reshape_animation_view(*s, animation_width(*s), animation_height(*s));
    ViewState view{};
    // Each iteration is one redraw plus its buffer swap, so waits on the display count too.
    for (auto _ : bs) {
        draw_animation(*s, view);
        glutSwapBuffers();
    }
    // Drains queued GL work before the window goes away.
    glFinish();
    glutDestroyWindow(id);
}

void energy_chart(benchmark::State& bs)
{
    auto s = crystal_with_history();
    const int id = window(400, 220);
    reshape_energy_plot(400, 220);
    for (auto _ : bs) {
        draw_ekin_plot(*s, pembly_build);
        glutSwapBuffers();
    }
    glFinish();
    glutDestroyWindow(id);
}

void load_chart(benchmark::State& bs)
{
    auto s = crystal_with_history();
    const int id = window(400, 220);
    reshape_load_plot(400, 220);
    for (auto _ : bs) {
        draw_load_plot(*s);
        glutSwapBuffers();
    }
    glFinish();
    glutDestroyWindow(id);
}
}  // namespace

// Real time also counts work done outside this thread by the X server or driver.
BENCHMARK(animation)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(energy_chart)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(load_chart)->Unit(benchmark::kMicrosecond)->UseRealTime();

int main(int argc, char** argv)
{
    // glutInit takes out its own options before Google Benchmark reads the rest, and it must run
    // before any window is created.
    glutInit(&argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
