// The engine for the film page: one run per module instance (the page plays back or runs live,
// its worker records), driven from JavaScript through these C functions over the film folder
// that the page wrote into the in-memory file system. Nothing here computes physics or draws:
// the run is the engine's, the picture's rules are the windows' own (colour.hpp,
// view_geometry.hpp); the page only puts the numbers on canvases.
#include <emscripten/emscripten.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "build_table.hpp"
#include "colour.hpp"
#include "integrator.hpp"
#include "keys.hpp"
#include "recording_frame.hpp"
#include "recipe.hpp"
#include "run.hpp"
#include "view_geometry.hpp"

namespace {
enum Mode { playback = 0, live = 1, recording = 2 };

struct FilmSession {
    RunState* run = nullptr;
    const BuildSettings* build = &tovik_build;
    Mode mode = playback;
    std::string message;  // the last refusal, as the desktop prints it
    // Recording: the recipe's keys and frame count, as filmrec takes them.
    std::vector<ScriptEntry> script;
    std::size_t next_entry = 0;
    long frame = 0;
    long frames = 0;
    // What the page reads through HEAPF64, each in its own place so that the page can keep its
    // views on the picture and the three charts from one redraw to the next.
    std::vector<double> picture;
    std::vector<double> charts[3];
    int chart_points = 0;
    std::vector<double> out;
};
FilmSession session;

void end_run()
{
    if (session.run) close_records(*session.run);
    delete session.run;
    session.run = nullptr;
}

bool refuse(const std::string& name, const std::string& error)
{
    // The desktop's refusal: the program's name, then the file, line and cause.
    session.message = name + ": " + error;
    end_run();
    return false;
}

bool start_recording(const std::string& name, RunState& s, const InputTexts& texts)
{
    std::string error;
    Recipe recipe;
    if (!read_recipe("recipe", recipe, error) || !read_key_script("script.txt", session.script, error))
        return refuse(name, error);
    session.frames = recipe.frames;
    s.par.write_records = 1;
    if (!open_records(s, error)) return refuse(name, error);
    seed_random(s.random, static_cast<std::uint32_t>(recipe.seed));
    announce_start(s, texts, *session.build);
    start_simulation(s, texts);
    s.paused = 0;
    return true;
}
}  // namespace

extern "C" {

// Starts a run of film `name` in `folder`: 0 plays back its "film.dat" (which must hold the
// first frame), 1 simulates it live without records (start velocities from `seed`), 2 records
// it from its recipe into "film.dat" and "energie.dat" as filmrec does. 1 on success; 0 with
// film_message() saying why.
EMSCRIPTEN_KEEPALIVE int film_open(const char* folder, const char* name, int mode, unsigned seed)
{
    end_run();
    session = FilmSession{};
    session.mode = static_cast<Mode>(mode);
    const BuildSettings* build = build_named(name);
    if (!build) return refuse(name, "no such film");
    session.build = build;
    if (chdir(folder) != 0) return refuse(name, std::string(folder) + ": cannot enter the folder (" + std::strerror(errno) + ")");
    session.run = new RunState{};
    RunState& s = *session.run;
    InputTexts texts;
    std::string error;
    const InputUse use = mode == recording ? InputUse::recorder : InputUse::windows;
    if (!load_inputs(s, texts, error, use)) return refuse(name, error);
    if (mode == recording) return start_recording(name, s, texts) ? 1 : 0;
    s.par.run_mode = mode == live ? 1 : 0;
    // A live run in the page keeps no records: the page has nowhere to keep them.
    if (mode == live) s.par.write_records = 0;
    if (!open_records(s, error)) return refuse(name, error);
    announce_start(s, texts, *build);
    if (mode == live) {
        seed_random(s.random, seed);
        start_simulation(s, texts);
    } else {
        setup_playback(s, texts);
    }
    return 1;
}

EMSCRIPTEN_KEEPALIVE const char* film_message() { return session.message.c_str(); }

EMSCRIPTEN_KEEPALIVE void film_close() { end_run(); }

// One idle call: 0 the run goes on, 1 it ended (step or strain limit, the recipe's last frame,
// or 'q' in the recipe), 2 its values stopped being finite (the message is on stderr).
EMSCRIPTEN_KEEPALIVE int film_step()
{
    if (!session.run) return 1;
    RunState& s = *session.run;
    if (session.mode != recording) {
        const FrameOutcome o = idle_step(s);
        return o == FrameOutcome::go_on ? 0 : o == FrameOutcome::end ? 1 : 2;
    }
    if (session.frame >= session.frames) return 1;
    const RecordedFrame recorded = record_frame(s, session.script, session.next_entry, session.frame);
    if (recorded == RecordedFrame::quit) return 1;
    ++session.frame;
    return recorded == RecordedFrame::failed ? 2 : recorded == RecordedFrame::go_on ? 0 : 1;
}

// Recording: 0 the frames the recipe asks for, 1 the frames done, 2 the bytes of "film.dat" so
// far (always whole frames).
EMSCRIPTEN_KEEPALIVE double film_recording(int what)
{
    if (!session.run) return 0;
    switch (what) {
    case 0: return static_cast<double>(session.frames);
    case 1: return static_cast<double>(session.frame);
    default: return static_cast<double>(session.run->records.film.size);
    }
}

// A key as the windows take it; 1 when it ends the program ('q').
EMSCRIPTEN_KEEPALIVE int film_key(int key)
{
    if (!session.run) return 0;
    return on_key(*session.run, static_cast<unsigned char>(key)) == KeyOutcome::quit ? 1 : 0;
}

// The Animation window's size in pixels.
EMSCRIPTEN_KEEPALIVE int film_window_width() { return session.run ? animation_width(*session.run) : 0; }
EMSCRIPTEN_KEEPALIVE int film_window_height() { return session.run ? animation_height(*session.run) : 0; }

// The picture of one redraw, in the window's pixels (top left origin): clears the view
// compensation first where the window's redraw does. Layout of the doubles:
// [0] nt, [1] paused, [2..4] frame colour, [5..12] frame corners (4 points),
// [13..14] temperature label position, [15..16] control label position,
// [17..26] the marked cell's outline (5 points), then per atom x, y, r, g, b.
EMSCRIPTEN_KEEPALIVE const double* film_picture()
{
    std::vector<double>& o = session.picture;
    o.clear();
    if (!session.run) return o.data();
    RunState& s = *session.run;
    const int w = animation_width(s), h = animation_height(s);
    auto point = [&](double x, double y) {
        const WindowPoint p = animation_window_point(s, w, h, x, y);
        o.push_back(p.x);
        o.push_back(p.y);
    };
    const TemperatureState t = temperature_state(s);
    o.push_back(s.nt);
    o.push_back(s.paused);
    o.insert(o.end(), {t.colour.r, t.colour.g, t.colour.b});
    point(s.box_xmin - 0.2, s.box_ymin - 0.2);
    point(s.box_xmax + 0.2, s.box_ymin - 0.2);
    point(s.box_xmax + 0.2, s.box_ymax + 0.2);
    point(s.box_xmin - 0.2, s.box_ymax + 0.2);
    point(1.5, s.box_ymax + 0.5);
    point(-s.box_xmax, s.box_ymax + 0.5);
    reset_view_compensation(s);
    for (int k : {0, 1, 2, 3, 0}) {
        const int a = s.cell_atoms[k];
        const WindowPoint p = compensated_position(s, a);
        point(p.x, p.y);
    }
    for (int i = 0; i < s.nt; ++i) {
        const WindowPoint p = compensated_position(s, i);
        point(p.x, p.y);
        const Rgb c = atom_colour(s, i);
        o.insert(o.end(), {c.r, c.g, c.b});
    }
    return o.data();
}

// The texts of the picture: 0 the temperature label, 1 the control label, 2 why the playback
// stopped at a damaged frame ("" while it plays).
EMSCRIPTEN_KEEPALIVE const char* film_label(int which)
{
    if (!session.run) return "";
    const RunState& s = *session.run;
    if (which == 0) return temperature_state(s).label;
    if (which == 1) return control_label_for(s.control.control_mode);
    return s.film.stopped ? s.film.refusal : "";
}

// A chart's points in its plot units: 0 kinetic, 1 potential energy (x, y per frame), 2 load
// against deformation. Returns the doubles' pointer; film_chart_points() says how many points.
EMSCRIPTEN_KEEPALIVE const double* film_chart(int which)
{
    std::vector<double>& o = session.charts[which == 2 ? 2 : which == 1 ? 1 : 0];
    o.clear();
    session.chart_points = 0;
    if (!session.run) return o.data();
    const RunState& s = *session.run;
    const Histories& h = s.hist;
    const int n = which == 2 ? h.curve_pos : h.energy_pos;
    for (int i = 0; i < n; ++i) {
        if (which == 2) {
            o.push_back(load_chart_x(s, i));
            o.push_back(load_chart_y(h, i));
        } else {
            o.push_back(energy_chart_x(i));
            o.push_back(which == 0 ? ekin_chart_y(h, i, *session.build) : epot_chart_y(h, i, *session.build));
        }
    }
    session.chart_points = n;
    return o.data();
}

// The points of the last film_chart().
EMSCRIPTEN_KEEPALIVE int film_chart_points() { return session.chart_points; }

// The build's window positions on the desktop (x, y of the Animation window, the kinetic, the
// potential energy and the load chart), for the page's layout.
EMSCRIPTEN_KEEPALIVE const double* film_window_layout()
{
    const BuildSettings& b = *session.build;
    session.out.clear();
    for (WindowPos p : {b.anim_window_pos, b.ekin_window_pos, b.epot_window_pos, b.load_window_pos}) {
        session.out.push_back(p.x);
        session.out.push_back(p.y);
    }
    return session.out.data();
}

// Whether the build shows the load chart.
EMSCRIPTEN_KEEPALIVE int film_has_load_chart() { return session.build->with_load_window ? 1 : 0; }

// The film's frames read so far (playback), and whether the run is paused.
EMSCRIPTEN_KEEPALIVE double film_frames_read() { return session.run ? static_cast<double>(session.run->film.frames_read) : 0; }
EMSCRIPTEN_KEEPALIVE int film_paused() { return session.run ? session.run->paused : 1; }

// Playback over a film that is still growing: a read that met the end clears the end mark, so
// that the frames written after it are read.
EMSCRIPTEN_KEEPALIVE void film_more_written()
{
    if (session.run && session.run->film_file) std::clearerr(session.run->film_file);
}
}
