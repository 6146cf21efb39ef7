#include "run.hpp"

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "control.hpp"
#include "integrator.hpp"
#include "lattice.hpp"
#include "observables.hpp"
#include "pair_forces.hpp"
#include "message_text.hpp"
#include "parameters.hpp"
#include "record_files.hpp"
#include "records.hpp"

namespace {
void print(const std::string& text)
{
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
}

void report_write_error(RunState& s, const char* name, int cause)
{
    std::fprintf(stderr, _("%s: cannot be written (%s); the records end here, with the last whole frame\n"), name,
                 std::strerror(cause));
    s.records.ended = true;
}

// The console says it for the record; the Animation window, where a user of the windows looks,
// says it with what to do next.
void report_not_finite(RunState& s, std::int64_t step)
{
    std::fprintf(stderr,
                 _("step %lld: the positions or energies are no longer finite numbers; the run stops at the frame "
                   "before, with which the records end\n"),
                 static_cast<long long>(step));
    std::snprintf(s.notice, sizeof s.notice,
                  _("Step %lld: the positions or energies are no longer finite numbers. Paused at the last finite "
                    "frame: mend parameter.dat, then press r and w to go on, or q to end."),
                  static_cast<long long>(step));
}

// What a simulate frame changes of the shown state, from the run to its keeping place at the
// start of a frame, or back when the frame stopped being finite.
template <class From, class To>
void copy_frame_state(const From& from, To& to, int n)
{
    std::copy_n(from.atoms.x, n, to.atoms.x);
    std::copy_n(from.atoms.y, n, to.atoms.y);
    std::copy_n(from.atoms.x_prev, n, to.atoms.x_prev);
    std::copy_n(from.atoms.y_prev, n, to.atoms.y_prev);
    to.step = from.step;
    to.means = from.means;
    to.temperature = from.temperature;
    to.control = from.control;
    to.step_count = from.step_count;
    to.sim_time = from.sim_time;
}

enum class FramePart { done, more, failed };

// Up to `most_steps` steps of the simulate frame in progress, beginning it when none is: the
// frame's values live in the run state, so a frame taken in parts computes what it computes
// when taken at once.
FramePart simulate_frame(RunState& s, std::int64_t most_steps)
{
    if (s.frame_steps_done == 0) {
        copy_frame_state(s, s.frame_start, s.nt);
        begin_simulate_frame(s);
    }
    for (std::int64_t k = 0; k < most_steps && s.frame_steps_done < s.par.steps_per_frame; ++k) {
        update_cell_distances(s);
        integrate_step(s);
        if (s.par.walls == 1) apply_walls(s);
        compute_energies(s);
        // Every atom's position and speed enters these two sums: once they are not finite the
        // run cannot recover, and all that follows would be nan.
        if (!std::isfinite(s.step.epot) || !std::isfinite(s.step.ekin_total)) {
            s.frame_steps_done = 0;
            report_not_finite(s, s.step_count + 1);
            return FramePart::failed;
        }
        accumulate_step(s, shear_angle(s));
        s.sim_time += s.par.dt;
        s.step_count += 1;
        s.frame_steps_done += 1;
        if (s.after_step) s.after_step(s);
    }
    if (s.frame_steps_done < s.par.steps_per_frame) return FramePart::more;
    s.frame_steps_done = 0;
    return end_simulate_frame(s) ? FramePart::done : FramePart::failed;
}

}  // namespace

void take_back_frame(RunState& s)
{
    // The windows keep showing the last finite frame, with which the records end; the user
    // decides what follows ('r' with other parameters and 'w' takes the frame again).
    copy_frame_state(s.frame_start, s, s.nt);
    s.frame_steps_done = 0;
    s.paused = 1;
}

namespace {
void playback_frame(RunState& s)
{
    wrap_history_positions(s);
    play_film_frame(s);
    store_histories(s, elongation(s));
    update_plot_references(s);
    advance_history_positions(s);
}
}  // namespace

void begin_simulate_frame(RunState& s)
{
    wrap_history_positions(s);
    take_frame_snapshot(s);
    begin_frame_control(s);
    prepare_pair_tables(s);
    zero_means(s);
}

bool end_simulate_frame(RunState& s)
{
    scale_velocities(s, s.control.velocity_scale);
    finish_frame_means(s);
    if (!record_values_finite(s)) {
        report_not_finite(s, s.step_count);
        return false;
    }
    if (s.par.write_records == 1 && !s.records.ended) {
        // Energy line first, then the frame; a frame that cannot be written takes its energy
        // line back, so both records end with the same frame.
        const long long energy_before = s.records.energy.size;
        int cause = 0;
        if (!write_energy_record(s, cause)) {
            report_write_error(s, "energie.dat", cause);
        } else if (!write_film_frame(s, cause)) {
            cut_back(s.records.energy, energy_before);
            report_write_error(s, "film.dat", cause);
        }
    }
    store_histories(s, s.means.elong_mean);
    update_plot_references(s);
    if (s.control.control_mode == 1) s.work += s.means.load_mean * s.control.strain_step;
    advance_history_positions(s);
    thermostat(s);
    return true;
}

bool load_inputs(RunState& s, InputTexts& texts, std::string& error, InputUse use)
{
    // Records and inputs always use the decimal point.
    std::setlocale(LC_NUMERIC, "C");
    std::string note;
    if (!read_parameters(s.par, error, &note)) return false;
    if (!note.empty()) std::fprintf(stderr, "%s\n", note.c_str());
    if (use == InputUse::recorder) s.par.run_mode = 1;
    if (!read_lattice(s, texts.lattice, error, use == InputUse::windows)) return false;
    if (!read_lastrand(s, texts.lastrand, error) || !read_dehnrand(s, texts.dehnrand, error) ||
        !read_fixrand(s, texts.fixrand, error) || !read_subsys(s, texts.subsys, error) ||
        !read_lager(s, texts.lager, error))
        return false;
    return true;
}

namespace {
// A simulation that writes records takes its folder's lock first, and finishes a replacement a
// killed recorder left, before it opens a record.
bool lock_for_records(RunState& s, std::string& error)
{
    if (s.records.lock.fd >= 0) return true;
    return lock_records(".", s.records.writer, s.records.lock, error) && finish_replacement(".", error);
}

bool writes_records(const RunState& s) { return s.par.run_mode == 1 && s.par.write_records == 1; }
}  // namespace

bool open_records(RunState& s, std::string& error)
{
    if (s.par.run_mode != 1) {
        std::FILE* energy = nullptr;
        if (!open_recording(".", false, s.film_file, energy, error)) return false;
        s.energy_log.file = energy;
        return true;
    }
    return !writes_records(s) ||
           (lock_for_records(s, error) && open_record_files(s.records.energy, s.records.film, error));
}

bool check_records(RunState& s, std::string& error)
{
    if (s.par.run_mode != 1) {
        std::FILE *film = nullptr, *energy = nullptr;
        if (!open_recording(".", false, film, energy, error)) return false;
        std::fclose(film);
        if (energy) std::fclose(energy);
        return true;
    }
    return !writes_records(s) || (record_files_usable(error) && lock_for_records(s, error));
}

void announce_start(RunState& s, const InputTexts& texts, const BuildSettings& build)
{
    print(texts.lattice);
    std::printf("nt ist:%i", s.nt);
    derive_units(s);
    std::printf("tau0=%g\t dimlos=%f\n", s.tau0, s.dimlos);
    std::fflush(stdout);
    s.hist.ekin_scale = build.ekin_scale_start;
    s.hist.epot_scale = build.epot_scale_start;
    s.hist.load_scale = build.load_scale_start;
}

void start_simulation(RunState& s, const InputTexts& texts)
{
    print(texts.lastrand);
    print(texts.dehnrand);
    print(texts.fixrand);
    print(texts.subsys);
    print(texts.lager);
    init_velocities(s);
    prepare_pair_tables(s);
    update_cell_distances(s);
    s.nl = s.atoms.x[s.elong_atom_a] - s.atoms.x[s.elong_atom_b];
    std::printf("nl=%f\n", s.nl);
    std::fflush(stdout);
    compute_pair_terms(s);
    compute_energies(s);
    s.sim_time += s.par.dt;
}

void setup_playback(RunState& s, const InputTexts& texts)
{
    // The inputs were read and checked at start and nothing has moved the atoms since, so the
    // second reading of the lattice only repeats its console lines.
    print(texts.lastrand);
    print(texts.lattice);
    s.nl = s.atoms.x[s.elong_atom_a] - s.atoms.x[s.elong_atom_b];
    print(texts.subsys);
    print(texts.dehnrand);
    print(texts.fixrand);
    print(texts.lager);
    play_film_frame(s);
    // The first frame enters the histories in slot 0 as every later frame does in the next
    // slot; without it each chart would start from a zero entry, a vertical line at its edge.
    store_histories(s, elongation(s));
    s.hist.ekin_ref = s.means.ekin_mean;
    s.hist.epot_ref = s.means.epot_mean;
    advance_history_positions(s);
}

FrameOutcome idle_step(RunState& s, std::int64_t most_steps)
{
    if (s.paused != 0) return FrameOutcome::go_on;
    if (s.par.run_mode != 1) {
        playback_frame(s);
        return FrameOutcome::go_on;
    }
    switch (simulate_frame(s, most_steps)) {
    case FramePart::more: return FrameOutcome::go_on;
    case FramePart::failed:
        take_back_frame(s);
        return FrameOutcome::failed;
    case FramePart::done: break;
    }
    s.notice[0] = '\0';
    // The limit ends the run at the end of the frame that reaches or passes it: a limit between
    // two frames' ends (not a multiple of the steps per frame), or one the count has already
    // passed when 'r' brings it in, would otherwise never be met and the run go on unbounded.
    if (s.par.step_limit > 0 && s.step_count >= s.par.step_limit) return FrameOutcome::end;
    if (s.means.elong_mean / s.nl > 0.25) return FrameOutcome::end;
    return FrameOutcome::go_on;
}

void close_records(RunState& s)
{
    close_record_file(s.records.energy);
    close_record_file(s.records.film);
    unlock_records(s.records.lock);
    if (s.film_file) std::fclose(s.film_file);
    s.film_file = nullptr;
    if (s.energy_log.file) std::fclose(s.energy_log.file);
    s.energy_log.file = nullptr;
}
