#pragma once
#include "build_settings.hpp"
#include "colour.hpp"
#include "run_state.hpp"
#include "view_geometry.hpp"
#include "view_state.hpp"

// Initialises GLUT (a closed window ends the process through the normal exit, which closes the
// records) and creates the build's windows; prints "w=%i\th=%i\n".
void create_windows(int* argc, char** argv, const RunState& s, const BuildSettings& build, ViewState& view);

// Per-window set-up: round points, black clear colour, projection matrix current.
void init_window_gl();

void reshape_animation_view(const RunState& s, int width, int height);
// The picture of one redraw, without the buffer swap; sets the chosen labels in `view`.
void draw_animation(RunState& s, ViewState& view);

void draw_text(void* font, const char* text);

// A text in pixels of the current viewport, wrapped at whole words, so that it reads the same in
// any build: at its top, or in a black band along its bottom. Red for what went wrong.
void draw_message(const char* text, void* font, int line_height, bool band, Rgb colour = {1, 0.4f, 0.4f});
