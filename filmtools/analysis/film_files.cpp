/*
 * Lets tools read a recorded folder through the engine's own readers, each behind a private
 * RunState. read_reference_lattice loads nullage.dat into a fresh state and copies positions,
 * letters, marked cell, length atoms and box out. FilmReader and RecordedFilm each own a state
 * whose name fields point into their own strings, open the folder's streams with open_recording,
 * then on each next let read_film_frame advance the state and copy_frame lift the frame out; their
 * destructors close the streams.
 */
#include "film_files.hpp"

#include <cstdio>

#include "lattice.hpp"
#include "record_files.hpp"
#include "records.hpp"
#include "run_state.hpp"

bool read_reference_lattice(const std::string& path, ReferenceLattice& out, std::string& error)
{
    // A fresh state per call, so nothing of an earlier read carries over.
    const auto s = std::make_unique<RunState>();
    std::string console;
    if (!read_lattice(*s, console, error, false, path.c_str())) return false;
    ReferenceLattice r;
    for (int i = 0; i < s->nt; ++i) r.atoms.push_back({s->atoms.x[i], s->atoms.y[i], s->farbe[i]});
    for (int k = 0; k < 4; ++k) r.cell_atoms[k] = s->cell_atoms[k];
    r.elong_atom_a = s->elong_atom_a;
    r.elong_atom_b = s->elong_atom_b;
    r.box = {s->box_xmin, s->box_xmax, s->box_ymin, s->box_ymax};
    out = std::move(r);
    return true;
}

namespace {
void copy_frame(const RunState& s, FilmFrame& frame)
{
    frame.time = s.sim_time;
    frame.step = s.step_count;
    frame.x.assign(s.atoms.x, s.atoms.x + s.nt);
    frame.y.assign(s.atoms.y, s.atoms.y + s.nt);
    frame.letter.assign(s.farbe, s.farbe + s.nt);
    // The tail's order is fixed: tail_field(1) is the control mode and tail_field(13) is
    // s.step.com_vy; integer flags are stored as doubles.
    frame.tail = {double(s.control.control_mode), double(s.par.fix_boundary), double(s.par.strain_boundary),
                  s.control.velocity_scale, s.control.applied_load, s.means.load_mean, s.means.epot_mean,
                  s.means.ekin_mean, s.step.rotation, s.step.com_x, s.step.com_y, s.step.com_vx, s.step.com_vy};
}

void close_streams(RunState& s)
{
    if (s.film_file) std::fclose(s.film_file);
    if (s.energy_log.file) std::fclose(s.energy_log.file);
    // Nulled after closing so a later close_streams does not close them again.
    s.film_file = s.energy_log.file = nullptr;
}
}  // namespace

FilmReader::FilmReader() : state_(std::make_unique<RunState>()) {}

FilmReader::~FilmReader() { close_streams(*state_); }

bool FilmReader::open(const std::string& dir, int atoms, std::string& error)
{
    dir_ = dir;
    path_ = record_name(dir, "film.dat");
    RunState& s = *state_;
    s.nt = atoms;
    // These point into the members dir_ and path_, which must stay unchanged while the state reads
    // through them.
    s.film.name = path_.c_str();
    s.film.folder = dir_.c_str();
    s.film.started = true;
    std::FILE* energy = nullptr;
    if (!open_recording(dir_, false, s.film_file, energy, error)) return false;
    // The film alone: no energy line goes with its frames.
    if (energy) std::fclose(energy);
    return true;
}

std::int64_t FilmReader::frames_read() const { return state_->film.frames_read; }

bool FilmReader::next(FilmFrame& frame, std::string& error)
{
    error.clear();
    RunState& s = *state_;
    switch (read_film_frame(s)) {
    case RecordRead::taken: break;
    case RecordRead::end: return false;
    // In the film alone a damaged frame is always an error, even after whole frames, unlike
    // RecordedFilm.
    case RecordRead::damaged: error = s.film.refusal; return false;
    }
    copy_frame(s, frame);
    return true;
}

RecordedFilm::RecordedFilm() : state_(std::make_unique<RunState>()) {}

RecordedFilm::~RecordedFilm() { close_streams(*state_); }

bool RecordedFilm::open(const std::string& dir, int atoms, std::string& error)
{
    dir_ = dir;
    film_name_ = record_name(dir, "film.dat");
    log_name_ = record_name(dir, "energie.dat");
    RunState& s = *state_;
    s.nt = atoms;
    s.film.name = film_name_.c_str();
    s.film.folder = dir_.c_str();
    // Unlike a build's playback the tools keep the first character of the file, so the first
    // frame's time is the one recorded.
    s.film.started = true;
    s.energy_log.name = log_name_.c_str();
    return open_recording(dir_, true, s.film_file, s.energy_log.file, error);
}

std::int64_t RecordedFilm::frames_read() const { return state_->film.frames_read; }

bool RecordedFilm::next(FilmFrame& frame, EnergyLine& energy, std::string& error)
{
    error.clear();
    RunState& s = *state_;
    switch (read_film_frame(s)) {
    case RecordRead::taken:
        copy_frame(s, frame);
        for (int k = 0; k < energy_fields; ++k) energy.values[k] = s.energy_line[k];
        return true;
    // error stays empty as cleared above; the reader's note is kept for note().
    case RecordRead::end: note_ = s.film.note; return false;
    case RecordRead::damaged:
        // Damage after whole frames ends the film early there, as the playback pauses there.
        (s.film.frames_read > 0 ? ends_early_ : error) = s.film.refusal;
        return false;
    }
    // Reached only if read_film_frame returns a value outside its three cases.
    return false;
}
