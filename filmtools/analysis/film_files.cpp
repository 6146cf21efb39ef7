#include "film_files.hpp"

#include <cstdio>

#include "lattice.hpp"
#include "record_files.hpp"
#include "records.hpp"
#include "run_state.hpp"

bool read_reference_lattice(const std::string& path, ReferenceLattice& out, std::string& error)
{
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

EnergyLog::EnergyLog() : reader_(std::make_unique<EnergyLogReader>()) {}

EnergyLog::~EnergyLog()
{
    if (reader_->file) std::fclose(reader_->file);
}

bool EnergyLog::open(const std::string& path, std::string& error)
{
    path_ = path;
    reader_->name = path_.c_str();
    reader_->file = open_record_for_reading(path_.c_str(), error);
    return reader_->file != nullptr;
}

bool EnergyLog::cut_at_end() const { return reader_->cut; }

bool EnergyLog::next(EnergyLine& line, std::string& error)
{
    error.clear();
    double fields[energy_fields];
    switch (read_energy_record(*reader_, fields)) {
    case RecordRead::taken:
        for (int k = 0; k < energy_fields; ++k) line.values[k] = fields[k];
        ++lines_;
        return true;
    case RecordRead::end: return false;
    case RecordRead::damaged: error = reader_->refusal; return false;
    }
    return false;
}

FilmReader::FilmReader() : state_(std::make_unique<RunState>()) {}

FilmReader::~FilmReader()
{
    if (state_->film_file) std::fclose(state_->film_file);
}

bool FilmReader::open(const std::string& path, int atoms, std::string& error)
{
    path_ = path;
    RunState& s = *state_;
    s.nt = atoms;
    s.film.name = path_.c_str();
    s.film.started = true;
    s.film_file = open_record_for_reading(path_.c_str(), error);
    return s.film_file != nullptr;
}

std::int64_t FilmReader::frames_read() const { return state_->film.frames_read; }

bool FilmReader::next(FilmFrame& frame, std::string& error)
{
    error.clear();
    RunState& s = *state_;
    switch (read_film_frame(s)) {
    case RecordRead::taken: break;
    case RecordRead::end: return false;
    case RecordRead::damaged: error = s.film.refusal; return false;
    }
    frame.time = s.sim_time;
    frame.step = s.step_count;
    frame.x.assign(s.atoms.x, s.atoms.x + s.nt);
    frame.y.assign(s.atoms.y, s.atoms.y + s.nt);
    frame.letter.assign(s.farbe, s.farbe + s.nt);
    frame.tail = {double(s.control.control_mode), double(s.par.fix_boundary), double(s.par.strain_boundary),
                  s.control.velocity_scale, s.control.applied_load, s.means.load_mean, s.means.epot_mean,
                  s.means.ekin_mean, s.step.rotation, s.step.com_x, s.step.com_y, s.step.com_vx, s.step.com_vy};
    return true;
}

bool RecordedFilm::open(const std::string& dir, int atoms, std::string& error)
{
    film_path_ = dir + "/film.dat";
    log_path_ = dir + "/energie.dat";
    return film_.open(film_path_, atoms, error) && log_.open(log_path_, error);
}

bool RecordedFilm::next(FilmFrame& frame, EnergyLine& energy, std::string& error)
{
    if (!film_.next(frame, error)) {
        // Damage after whole frames ends the film early there, as the playback pauses there.
        if (!error.empty() && frames_read() > 0) {
            ends_early_ = error;
            error.clear();
        }
        return error.empty() && end_of_log(error);
    }
    if (log_.next(energy, error)) return true;
    if (error.empty())
        error = log_path_ + ": ends after line " + std::to_string(log_.lines_read()) + ", but " + film_path_ +
                " has more frames";
    return false;
}

bool RecordedFilm::end_of_log(std::string& error)
{
    const std::string after = std::to_string(frames_read());
    EnergyLine extra;
    if (!log_.next(extra, error)) {
        if (error.empty() || !log_.cut_at_end()) return false;
        // A line cut off after the last frame's line: a kill inside the energy line's append.
        error.clear();
        note_ = log_path_ + ": line " + std::to_string(log_.lines_read() + 1) + " is cut off and has no frame in " +
                film_path_ + " (the recording was ended inside it); it is left out";
        return false;
    }
    if (frames_read() == 0) {
        error = film_path_ + ": holds no frame";
        return false;
    }
    if (!ends_early_.empty()) {
        // The line of the damaged frame, and of any frames after it, have no whole frame.
        std::int64_t beyond = 1;
        while (log_.next(extra, error)) ++beyond;
        note_ = beyond == 1 && error.empty()
                    ? log_path_ + ": line " + std::to_string(frames_read() + 1) + " has no whole frame in " +
                          film_path_ + " and is left out"
                    : log_path_ + ": the lines after line " + after + " have no whole frame in " + film_path_ +
                          " and are left out";
        error.clear();
        return false;
    }
    // One line beyond the film is the mark of a kill; anything after it is not.
    if (log_.next(extra, error) || log_.cut_at_end()) {
        error = log_path_ + ": holds more lines than " + film_path_ + " has frames (" + after + ")";
        return false;
    }
    if (!error.empty()) return false;
    note_ = log_path_ + ": line " + std::to_string(frames_read() + 1) + " has no frame in " + film_path_ +
            " (the recording was ended between the two) and is left out";
    return false;
}
