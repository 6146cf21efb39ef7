#include "program.hpp"

#include <GL/freeglut.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "animation_window.hpp"
#include "keys.hpp"
#include "message_text.hpp"
#include "mean_picture.hpp"
#include "plot_windows.hpp"
#include "run.hpp"
#include "swap_interval.hpp"
#include "usable_cores.hpp"
#include "window_owner.hpp"
#include "worker_pool.hpp"

namespace {
// The one program-wide state: GLUT's callbacks carry no context of their own.
struct Program {
    RunState run;
    ViewState view;
    MeanPicture mean;
    const BuildSettings* build;
};
Program program;

void end_program() { close_records(program.run); }

void finish_frame()
{
    glutPostRedisplay();
    glutSwapBuffers();
}

void display_animation()
{
    draw_animation(program.run, program.view);
    finish_frame();
}

void reshape_animation(int width, int height) { reshape_animation_view(program.run, width, height); }

void display_ekin_plot()
{
    draw_ekin_plot(program.run, *program.build);
    finish_frame();
}

void display_epot_plot()
{
    draw_epot_plot(program.run, *program.build);
    finish_frame();
}

void display_load_plot()
{
    draw_load_plot(program.run, program.view.picture.smoothed_load);
    finish_frame();
}

// Keys pressed while a long frame is taken in parts act after it, as keys act between frames;
// only 'q' acts at once. Keys beyond these many in one frame are dropped.
constexpr int most_held_keys = 64;
unsigned char held_keys[most_held_keys];
int n_held_keys = 0;

void take_key(unsigned char key)
{
    if (on_key(program.run, key) == KeyOutcome::quit) std::exit(0);
    follow_run(program.mean, program.run);
}

void on_key_press(unsigned char key, int, int)
{
    // The picture's own keys change only what is drawn, so they act at once.
    if (picture_key(program.view.picture, key)) {
        glutPostRedisplay();
        return;
    }
    if (frame_in_progress(program.run) && !ends_program(key)) {
        if (n_held_keys < most_held_keys) held_keys[n_held_keys++] = key;
    } else {
        take_key(key);
    }
    glutPostRedisplay();
}

void on_special_key(int, int, int) { glutPostRedisplay(); }

// Steps one idle call may do: a frame longer than that (steps per frame of millions, or many
// atoms on a slow machine) is taken in parts, so that the windows redraw and take 'q' and their
// close button between the parts. Adapted to this machine: parts of about 25 to 100 ms, so that
// the frames of the films (20 steps) stay whole.
std::int64_t steps_per_call = 256;

void idle()
{
    const auto begin = std::chrono::steady_clock::now();
    const FrameOutcome outcome = idle_step(program.run, steps_per_call);
    const auto took = std::chrono::steady_clock::now() - begin;
    if (took > std::chrono::milliseconds(100) && steps_per_call > 1)
        steps_per_call /= 2;
    else if (frame_in_progress(program.run) && took < std::chrono::milliseconds(25) && steps_per_call < (1 << 30))
        steps_per_call *= 2;
    switch (outcome) {
    case FrameOutcome::go_on: break;
    case FrameOutcome::end: std::exit(0);
    // The run is paused at its last finite frame; the console and the Animation window say why.
    // The windows stay for the user, who ends the program with 'q' or a closed window.
    case FrameOutcome::failed: break;
    }
    follow_run(program.mean, program.run);
    if (!frame_in_progress(program.run)) {
        for (int k = 0; k < n_held_keys; ++k) take_key(held_keys[k]);
        n_held_keys = 0;
    }
    glutPostRedisplay();
}

void register_window(const char* name, int window, void (*display)(), void (*reshape)(int, int))
{
    glutSetWindow(window);
    init_window_gl();
    sync_swaps_to_refresh();
    mark_window_owner(name);
    glutDisplayFunc(display);
    glutReshapeFunc(reshape);
    glutKeyboardFunc(on_key_press);
    glutSpecialFunc(on_special_key);
}

int refuse(const char* program_name, const std::string& error)
{
    std::fprintf(stderr, "%s: %s\n", program_name, error.c_str());
    return 1;
}
}  // namespace

int run_program(int argc, char** argv, const BuildSettings& build)
{
    use_message_language();
    const char* name = argc > 0 ? std::strrchr(argv[0], '/') : nullptr;
    name = name ? name + 1 : argc > 0 ? argv[0] : "filmsim";
    program.build = &build;
    RunState& s = program.run;
    s.records.writer = name;
    InputTexts texts;
    std::string error;
    // Every input and record is checked before a window opens, and the records are opened (a
    // simulation's emptied) only once the windows exist: a start refused, or one that finds no
    // display, leaves every record on disk as it was.
    if (!load_inputs(s, texts, error) || !check_records(s, error)) return refuse(name, error);
    // The cells are found in the reference positions, before a film frame or the start replaces them.
    start_mean_picture(program.mean, s);
    program.view.mean = &program.mean;
    announce_start(s, texts, build);
    create_windows(&argc, argv, s, build, program.view);
    if (!open_records(s, error)) return refuse(name, error);
    std::atexit(end_program);
    seed_random(s.random, static_cast<std::uint32_t>(std::time(nullptr)));
    // Every core the program may use shares a simulation's pair work, for the run's lifetime.
    static WorkerPool pool(s.par.run_mode == 1 ? std::min(usable_cores(), pair_chunks) : 1);
    s.pool = &pool;
    if (s.par.run_mode == 1)
        start_simulation(s, texts);
    else
        setup_playback(s, texts);
    follow_run(program.mean, s);

    register_window(name, program.view.anim_window, display_animation, reshape_animation);
    glutIdleFunc(idle);
    register_window(name, program.view.ekin_window, display_ekin_plot, reshape_energy_plot);
    register_window(name, program.view.epot_window, display_epot_plot, reshape_energy_plot);
    if (build.with_load_window) register_window(name, program.view.load_window, display_load_plot, reshape_load_plot);
    // The picture's keys, last of the start-up lines, where the user reads them.
    announce_picture_keys();
    glutMainLoop();

    close_records(s);
    std::printf("Programmende!\n");
    return 0;
}
