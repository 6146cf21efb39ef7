// The engine for the film page: one run per module instance (the page plays back or runs live,
// its worker records), driven from JavaScript through these C functions over the film folder
// that the page wrote into the in-memory file system. Nothing here computes physics or draws:
// the run is the engine's, the picture's rules are the windows' own (colour.hpp,
// view_geometry.hpp); the page only puts the numbers on canvases.
#include <emscripten/emscripten.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "build_table.hpp"
#include "colour.hpp"
#include "film_export.hpp"
#include "film_picture.hpp"
#include "integrator.hpp"
#include "keys.hpp"
#include "observables.hpp"
#include "record_files.hpp"
#include "recording_frame.hpp"
#include "records.hpp"
#include "recipe.hpp"
#include "run.hpp"
#include "usable_cores.hpp"
#include "view_geometry.hpp"
#include "worker_pool.hpp"

namespace {
enum Mode { playback = 0, live = 1, recording = 2 };

// Where a film frame begins in "film.dat" and "energie.dat" and what it gives the charts, noted
// the first time the playback reads it: a seek rebuilds the charts from these and reads only
// the frame it shows.
struct FrameMark {
    RecordPlace place;
    double ekin_mean, epot_mean, load_mean, elongation;
};

struct FilmSession {
    RunState* run = nullptr;
    const BuildSettings* build = &tovik_build;
    Mode mode = playback;
    std::string message;  // the last refusal, as the desktop prints it
    // Recording: the recipe's keys and frame count, as filmrec takes them.
    std::vector<ScriptEntry> script;
    std::size_t next_entry = 0;
    long long frame = 0;
    long long frames = 0;
    // What the page reads through HEAPF64, each in its own place so that the page can keep its
    // views on the picture and the three charts from one redraw to the next.
    std::vector<double> picture;
    std::vector<double> charts[3];
    int chart_points = 0;
    std::vector<double> out;
    std::vector<double> status;
    // Playback: the frames read so far, and x of the two length atoms in "nullage.dat", from
    // which a rewound playback takes its initial length again.
    std::vector<FrameMark> marks;
    std::vector<double> marks_in;  // marks kept from an earlier visit, given back by the page
    // A seek with the mean picture off leaves its ring without the frames before the one shown:
    // they are read again only when the mean is switched on (a seek to the end of a large film
    // would read hundreds of frames for a picture not shown).
    bool mean_owed = false;
    double length_atom_x[2] = {0, 0};
    // Live: the frames done (a frame of many steps runs in parts between which the page's keys
    // are answered; the run state holds the frame in progress).
    long frames_done = 0;
    // Live: the means of the last whole frame, which the status line shows; the run state's
    // means are partial sums while a frame is in progress.
    FrameMeans whole_means;
};
FilmSession session;

// The module's threads for a simulating run: started at the first, kept for the module's life.
// The threaded build has as many workers ready as the page gave it (film_worker.js), one
// less than the cores; the other build has none, and one thread.
WorkerPool& workers()
{
    static WorkerPool pool(std::min(usable_cores(), pair_chunks));
    return pool;
}

void end_run()
{
    picture_close();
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

// The frame just read, when it is the first time the playback reads it.
void note_frame(const RecordPlace& place)
{
    const RunState& s = *session.run;
    if (s.film.frames_read != place.frames + 1 || session.marks.size() != static_cast<std::size_t>(place.frames))
        return;
    session.marks.push_back(
        {place, s.means.ekin_mean, s.means.epot_mean, s.means.load_mean, elongation(s)});
}

// A read of the playback, or a whole playback frame, noting the frame it reads.
template <class Read>
void read_noted(Read read)
{
    RunState& s = *session.run;
    const RecordPlace place = recording_place(s);
    read();
    note_frame(place);
    follow_run(page_picture().mean, s);
}

// The mean picture of a seek to frame `shown`, as playing to it builds it: the frames before it
// (of those read so far, up to the ring's length) read again at their marks. The frame shown and
// any after the marks go in as they are read.
void refill_mean_picture(RunState& s, std::size_t shown)
{
    MeanPicture& m = page_picture().mean;
    clear_frames(m);
    for (std::size_t k = shown > max_mean_frames ? shown - max_mean_frames : 0; k < shown; ++k) {
        seek_recording(s, session.marks[k].place);
        s.film.started = k > 0;
        if (read_film_frame(s) != RecordRead::taken) break;
        add_frame(m, s);
    }
}

// The mean picture switched on after a seek that owed it its ring: the frames before the one shown
// read again, then the one shown, after which the film reader stands where it stood.
void pay_mean_owed(RunState& s)
{
    session.mean_owed = false;
    const auto shown = static_cast<std::size_t>(s.film.frames_read - 1);
    refill_mean_picture(s, shown);
    seek_recording(s, session.marks[shown].place);
    s.film.started = shown > 0;
    if (read_film_frame(s) == RecordRead::taken) add_frame(page_picture().mean, s);
    page_picture().mean.stamp = s.film.frames_read;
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
    if (mode != playback) s.pool = &workers();
    if (mode == recording) return start_recording(name, s, texts) ? 1 : 0;
    // The cells are found in the reference positions, before a film frame or the start moves them.
    picture_open(s);
    s.par.run_mode = mode == live ? 1 : 0;
    // A live run in the page keeps no records: the page has nowhere to keep them.
    if (mode == live) s.par.write_records = 0;
    if (!open_records(s, error)) return refuse(name, error);
    announce_start(s, texts, *build);
    if (mode == live) {
        seed_random(s.random, seed);
        start_simulation(s, texts);
        session.whole_means = s.means;
        follow_run(page_picture().mean, s);
    } else {
        session.length_atom_x[0] = s.atoms.x[s.elong_atom_a];
        session.length_atom_x[1] = s.atoms.x[s.elong_atom_b];
        read_noted([&] { setup_playback(s, texts); });
    }
    return 1;
}

EMSCRIPTEN_KEEPALIVE const char* film_message() { return session.message.c_str(); }

// One idle call of a playback or a recording (a live run goes by film_advance): 0 the run goes
// on, 1 it ended (the recipe's last frame, or 'q' in the recipe), 2 the recording's values
// stopped being finite or its records could not be written (the message is on stderr).
EMSCRIPTEN_KEEPALIVE int film_step()
{
    if (!session.run || session.mode == live) return 1;
    RunState& s = *session.run;
    if (session.mode == playback) {
        read_noted([&] { idle_step(s); });
        return 0;
    }
    if (session.frame >= session.frames) return 1;
    const RecordedFrame recorded = record_frame(s, session.script, session.next_entry, session.frame);
    if (recorded == RecordedFrame::quit) return 1;
    ++session.frame;
    return recorded == RecordedFrame::failed ? 2 : recorded == RecordedFrame::go_on ? 0 : 1;
}

// Live: runs the run for about `budget_ms` milliseconds and returns: 0 paused, nothing to do; 1
// the frame in progress goes on (the budget is spent); 2 a frame was finished; 3 the run ended
// (step or strain limit); 4 its values stopped being finite (the message is on stderr, the frame
// taken back and the run paused). A frame of many steps thus spreads over several calls, between
// which the page's keys and its pause are answered; the frame itself is the one idle_step makes.
EMSCRIPTEN_KEEPALIVE int film_advance(double budget_ms)
{
    if (!session.run || session.mode != live) return 0;
    RunState& s = *session.run;
    if (s.paused) return 0;
    const double until = emscripten_get_now() + budget_ms;
    // Steps in small bunches, the clock read between them; idle_step keeps the frame in progress
    // in the run state, so the frame is the one a single call makes.
    constexpr int bunch = 8;
    for (;;) {
        const FrameOutcome o = idle_step(s, bunch);
        if (o == FrameOutcome::failed) return 4;
        if (!frame_in_progress(s)) {
            ++session.frames_done;
            session.whole_means = s.means;
            follow_run(page_picture().mean, s);
            return o == FrameOutcome::end ? 3 : 2;
        }
        if (emscripten_get_now() >= until) return 1;
    }
}

// Live: the steps done of the frame in progress (0 when none is), and the frame's steps.
EMSCRIPTEN_KEEPALIVE double film_frame_steps_done()
{
    return session.run ? static_cast<double>(session.run->frame_steps_done) : 0;
}
EMSCRIPTEN_KEEPALIVE double film_steps_per_frame() { return session.run ? session.run->par.steps_per_frame : 0; }

// Live: gives up the frame in progress, back to its start state, and pauses.
EMSCRIPTEN_KEEPALIVE void film_stop_frame()
{
    if (!session.run || !frame_in_progress(*session.run)) return;
    take_back_frame(*session.run);
}

// Playback: shows film frame `frame` (from 0) with the charts that playing from the start to it
// draws, with the scales now in force. Frames read before are rebuilt from their marks, later
// ones are read on; the playback's pause switch stays as it was. Returns the frame shown, which
// is less than `frame` where the film ends or stops before it.
EMSCRIPTEN_KEEPALIVE double film_seek(double frame)
{
    if (!session.run || session.mode != playback || session.marks.empty()) return 0;
    RunState& s = *session.run;
    const int paused = s.paused;
    const auto target = static_cast<std::size_t>(frame < 0 ? 0 : frame);
    const std::size_t rebuilt = std::min(target, session.marks.size() - 1);
    // Back to the start: the first frame as the playback's set-up reads it.
    rewind_recording(s);
    Histories& h = s.hist;
    std::fill(std::begin(h.ekin_hist), std::end(h.ekin_hist), 0.0);
    std::fill(std::begin(h.epot_hist), std::end(h.epot_hist), 0.0);
    std::fill(std::begin(h.elong_hist), std::end(h.elong_hist), 0.0);
    std::fill(std::begin(h.load_hist), std::end(h.load_hist), 0.0);
    h.energy_pos = h.curve_pos = 0;
    s.atoms.x[s.elong_atom_a] = session.length_atom_x[0];
    s.atoms.x[s.elong_atom_b] = session.length_atom_x[1];
    setup_playback(s, InputTexts{});
    session.mean_owed = !page_picture().options.mean;
    if (session.mean_owed)
        clear_frames(page_picture().mean);
    else
        refill_mean_picture(s, rebuilt);
    if (rebuilt == 0) follow_run(page_picture().mean, s);
    // The frames between from their marks, as the playback stores them.
    for (std::size_t k = 1; k < rebuilt; ++k) {
        const FrameMark& m = session.marks[k];
        wrap_history_positions(s);
        s.means.ekin_mean = m.ekin_mean;
        s.means.epot_mean = m.epot_mean;
        s.means.load_mean = m.load_mean;
        store_histories(s, m.elongation);
        update_plot_references(s);
        advance_history_positions(s);
    }
    // The shown frame, and any after the marks, read and played.
    if (rebuilt > 0) {
        const FrameMark& m = session.marks[rebuilt];
        seek_recording(s, m.place);
    }
    for (std::size_t k = rebuilt > 0 ? rebuilt : 1; k <= target; ++k) {
        const std::int64_t before = s.film.frames_read;
        s.paused = 0;
        read_noted([&] { idle_step(s); });
        if (s.film.frames_read == before) break;
    }
    s.paused = paused;
    return static_cast<double>(s.film.frames_read - 1);
}

// Playback: the marks of the frames read so far, film_mark_doubles() each (the frame's place in
// both records: film offset, log offset, film lines, log lines, frames before; then the kinetic,
// potential and load means and the elongation), for the page to keep with the film; a later visit
// gives them back with film_take_marks and seeks at once, without reading the film up to the frame
// it shows. film_mark_count() says how many.
constexpr int kMarkDoubles = 9;
EMSCRIPTEN_KEEPALIVE double film_mark_doubles() { return kMarkDoubles; }
EMSCRIPTEN_KEEPALIVE const double* film_marks()
{
    std::vector<double>& o = session.out;
    o.clear();
    for (const FrameMark& m : session.marks)
        o.insert(o.end(), {static_cast<double>(m.place.film), static_cast<double>(m.place.energy),
                           static_cast<double>(m.place.film_lines), static_cast<double>(m.place.energy_lines),
                           static_cast<double>(m.place.frames), m.ekin_mean, m.epot_mean, m.load_mean, m.elongation});
    return o.data();
}
EMSCRIPTEN_KEEPALIVE double film_mark_count() { return static_cast<double>(session.marks.size()); }

// Room for `count` marks to give back, for the page to fill before film_take_marks.
EMSCRIPTEN_KEEPALIVE double* film_mark_room(double count)
{
    session.marks_in.assign(static_cast<std::size_t>(count < 0 ? 0 : count) * kMarkDoubles, 0.0);
    return session.marks_in.data();
}

namespace {
// A whole number kept as a double, exactly.
bool whole(double v, long long& out)
{
    if (!std::isfinite(v) || v < 0 || v > 9.0e15 || v != std::floor(v)) return false;
    out = static_cast<long long>(v);
    return true;
}
}  // namespace

// Playback: takes `count` marks written by film_marks() for this film, where they reach beyond
// the frames read. 1 taken (or not needed), 0 refused: marks that do not start as this film does,
// whose places do not grow within the film, or that do not count the frames one by one, are not
// this film's.
EMSCRIPTEN_KEEPALIVE int film_take_marks(const double* marks, double count)
{
    if (!session.run || session.mode != playback || session.marks.empty() || count < 1) return 0;
    const auto n = static_cast<std::size_t>(count);
    if (n <= session.marks.size()) return 1;
    RunState& s = *session.run;
    const long here = std::ftell(s.film_file);
    std::fseek(s.film_file, 0, SEEK_END);
    const long size = std::ftell(s.film_file);
    std::fseek(s.film_file, here, SEEK_SET);
    std::vector<FrameMark> taken;
    taken.reserve(n);
    for (std::size_t k = 0; k < n; ++k) {
        const double* m = marks + kMarkDoubles * k;
        long long film = 0, energy = 0, film_lines = 0, energy_lines = 0, frames = 0;
        if (!whole(m[0], film) || !whole(m[1], energy) || !whole(m[2], film_lines) || !whole(m[3], energy_lines) ||
            !whole(m[4], frames))
            return 0;
        for (int i = 5; i < kMarkDoubles; ++i)
            if (!std::isfinite(m[i])) return 0;
        const FrameMark mark{{static_cast<long>(film), static_cast<long>(energy), film_lines, energy_lines, frames},
                             m[5], m[6], m[7], m[8]};
        const RecordPlace& p = mark.place;
        const bool grows = k == 0 || (p.film > taken.back().place.film && p.film_lines > taken.back().place.film_lines &&
                                      p.energy >= taken.back().place.energy &&
                                      p.energy_lines >= taken.back().place.energy_lines);
        if (!grows || p.film >= size || p.frames != static_cast<long long>(k)) return 0;
        taken.push_back(mark);
    }
    const FrameMark& first = session.marks.front();
    const FrameMark& own = taken.front();
    if (own.place.film != first.place.film || own.place.energy != first.place.energy ||
        own.place.film_lines != first.place.film_lines || own.place.energy_lines != first.place.energy_lines ||
        own.ekin_mean != first.ekin_mean || own.epot_mean != first.epot_mean || own.load_mean != first.load_mean ||
        own.elongation != first.elongation)
        return 0;
    session.marks = std::move(taken);
    return 1;
}

// What the page's status line says: [0] the frame shown (from 0), [1] the time in tau0, [2] the
// time in seconds, [3] the temperature in K, [4] the control mode, [5] the velocity factor,
// [6] the mean load, [7] the applied load, [8] the thermostat (1 on), [9] paused.
EMSCRIPTEN_KEEPALIVE const double* film_status()
{
    std::vector<double>& o = session.status;
    o.clear();
    if (!session.run) return o.data();
    const RunState& s = *session.run;
    const double frame = session.mode == live ? static_cast<double>(session.frames_done)
                                              : static_cast<double>(s.film.frames_read - 1);
    const FrameMeans& means = session.mode == live ? session.whole_means : s.means;
    o.insert(o.end(), {frame, s.sim_time, s.sim_time * s.tau0, temperature_of(s, means.ekin_mean),
                       static_cast<double>(s.control.control_mode), s.control.velocity_scale, means.load_mean,
                       s.control.applied_load, static_cast<double>(s.control.temp_control),
                       static_cast<double>(s.paused)});
    return o.data();
}

// The energy log of the folder as filmexport writes it with --csv, into "energie.csv" there.
// 1 on success; 0 with film_message() saying why.
EMSCRIPTEN_KEEPALIVE int film_energy_csv(const char* folder)
{
    const std::string dir(folder);
    std::string error;
    std::FILE* out = std::fopen((dir + "/energie.csv").c_str(), "w");
    if (!out) {
        session.message = dir + "/energie.csv: cannot be written";
        return 0;
    }
    ReadNotes notes;  // a film the page recorded has no line to leave out
    const bool written = write_energy_csv(dir, out, notes, error);
    std::fclose(out);
    if (!written) session.message = error;
    return written ? 1 : 0;
}

// Recording: the records written so far are handed to the page, which keeps the film; the
// worker gives up its own copy by cutting both records back to nothing.
EMSCRIPTEN_KEEPALIVE void film_records_handed_over()
{
    if (!session.run) return;
    cut_back(session.run->records.film, 0);
    cut_back(session.run->records.energy, 0);
}

// Recording: 0 the frames the recipe asks for, 1 the frames done, 2 the bytes of "film.dat" since
// the records were last handed over, 3 those of "energie.dat" (always whole frames).
EMSCRIPTEN_KEEPALIVE double film_recording(int what)
{
    if (!session.run) return 0;
    switch (what) {
    case 0: return static_cast<double>(session.frames);
    case 1: return static_cast<double>(session.frame);
    case 2: return static_cast<double>(session.run->records.film.size);
    default: return static_cast<double>(session.run->records.energy.size);
    }
}

// A key as the windows take it; 1 when it ends the program ('q').
EMSCRIPTEN_KEEPALIVE int film_key(int key)
{
    if (!session.run) return 0;
    // The picture's own keys change only what is drawn.
    PagePicture& picture = page_picture();
    if (picture_key(picture.options, static_cast<unsigned char>(key))) {
        if (picture.options.mean && session.mean_owed) pay_mean_owed(*session.run);
        return 0;
    }
    KeyOutcome outcome = KeyOutcome::go_on;
    const auto press = [&] { outcome = on_key(*session.run, static_cast<unsigned char>(key)); };
    if (session.mode == playback && key == 'n')
        read_noted(press);
    else
        press();
    follow_run(page_picture().mean, *session.run);
    return outcome == KeyOutcome::quit ? 1 : 0;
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
        const WindowPoint p = picture_position(s, a);
        point(p.x, p.y);
    }
    for (int i = 0; i < s.nt; ++i) {
        const WindowPoint p = picture_position(s, i);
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
    if (!session.run) return;
    for (std::FILE* f : {session.run->film_file, session.run->energy_log.file})
        if (f) std::clearerr(f);
}
}
