#include "program.hpp"

#include <GL/freeglut.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "animation_window.hpp"
#include "keys.hpp"
#include "plot_windows.hpp"
#include "run.hpp"
#include "swap_interval.hpp"
#include "window_owner.hpp"

namespace {
// The one program-wide state: GLUT's callbacks carry no context of their own.
struct Program {
    RunState run;
    ViewState view;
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
    draw_load_plot(program.run);
    finish_frame();
}

void on_key_press(unsigned char key, int, int)
{
    if (on_key(program.run, key) == KeyOutcome::quit) std::exit(0);
    glutPostRedisplay();
}

void on_special_key(int, int, int) { glutPostRedisplay(); }

void idle()
{
    switch (idle_step(program.run)) {
    case FrameOutcome::go_on: break;
    case FrameOutcome::end: std::exit(0);
    // The run is paused at its last finite frame and the message is on the console; the windows
    // stay for the user, who ends the program with 'q' or a closed window like any other.
    case FrameOutcome::failed: break;
    }
    glutPostRedisplay();
}

void register_window(int window, void (*display)(), void (*reshape)(int, int))
{
    glutSetWindow(window);
    init_window_gl();
    sync_swaps_to_refresh();
    mark_window_owner();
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
    const char* name = argc > 0 ? std::strrchr(argv[0], '/') : nullptr;
    name = name ? name + 1 : argc > 0 ? argv[0] : "filmsim";
    program.build = &build;
    RunState& s = program.run;
    InputTexts texts;
    std::string error;
    // Every input is read and checked, and the records are opened, before a window opens; a
    // refusal leaves every record on disk as it was.
    if (!load_inputs(s, texts, error) || !open_records(s, error)) return refuse(name, error);
    announce_start(s, texts, build);
    create_windows(&argc, argv, s, build, program.view);
    std::atexit(end_program);
    seed_random(s.random, static_cast<std::uint32_t>(std::time(nullptr)));
    if (s.par.run_mode == 1)
        start_simulation(s, texts);
    else
        setup_playback(s, texts);

    register_window(program.view.anim_window, display_animation, reshape_animation);
    glutIdleFunc(idle);
    register_window(program.view.ekin_window, display_ekin_plot, reshape_energy_plot);
    register_window(program.view.epot_window, display_epot_plot, reshape_energy_plot);
    if (build.with_load_window) register_window(program.view.load_window, display_load_plot, reshape_load_plot);
    glutMainLoop();

    close_records(s);
    std::printf("Programmende!\n");
    return 0;
}
