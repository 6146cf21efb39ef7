#include "run.hpp"

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>

#include "control.hpp"
#include "integrator.hpp"
#include "lattice.hpp"
#include "observables.hpp"
#include "pair_forces.hpp"
#include "parameters.hpp"
#include "records.hpp"
#include "text_scanner.hpp"

namespace {
void print(const std::string& text)
{
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
}

std::FILE* open_record(const char* name, const char* mode, std::string& error)
{
    std::FILE* f = std::fopen(name, mode);
    if (!f) error = std::string(name) + ": cannot be opened (" + std::strerror(errno) + ")";
    return f;
}

void report_write_error(RunState& s, const char* name)
{
    if (s.record_error_reported) return;
    std::fprintf(stderr, "%s: cannot be written (%s); the records end here\n", name, std::strerror(errno));
    s.record_error_reported = true;
}

void simulate_frame(RunState& s)
{
    begin_simulate_frame(s);
    for (int k = 0; k < s.par.steps_per_frame; ++k) {
        update_cell_distances(s);
        integrate_step(s);
        if (s.par.walls == 1) apply_walls(s);
        compute_energies(s);
        accumulate_step(s, shear_angle(s));
        s.sim_time += s.par.dt;
        s.step_count += 1;
    }
    end_simulate_frame(s);
}

void playback_frame(RunState& s)
{
    wrap_history_positions(s);
    read_film_frame(s);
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

void end_simulate_frame(RunState& s)
{
    scale_velocities(s, s.control.velocity_scale);
    finish_frame_means(s);
    if (s.par.write_records == 1 && !s.record_error_reported) {
        if (!write_energy_record(s, s.energy_file)) report_write_error(s, "energie.dat");
        if (!write_film_frame(s, s.film_file)) report_write_error(s, "film.dat");
    }
    store_histories(s, s.means.elong_mean);
    update_plot_references(s);
    if (s.control.control_mode == 1) s.work += s.means.load_mean * s.control.strain_step;
    advance_history_positions(s);
    thermostat(s);
}

bool load_inputs(RunState& s, InputTexts& texts, std::string& error, bool force_simulate)
{
    // Records and inputs always use the decimal point.
    std::setlocale(LC_NUMERIC, "C");
    if (!read_parameters(s.par, error)) return false;
    if (force_simulate) s.par.run_mode = 1;
    if (!read_lattice(s, texts.lattice, error)) return false;
    if (!read_lastrand(s, texts.lastrand, error) || !read_dehnrand(s, texts.dehnrand, error) ||
        !read_fixrand(s, texts.fixrand, error) || !read_subsys(s, texts.subsys, error) ||
        !read_lager(s, texts.lager, error))
        return false;
    if (s.par.run_mode != 1) {
        const std::string problem = regular_file_problem("film.dat");
        if (!problem.empty()) return error = "film.dat: " + problem, false;
        std::FILE* film = open_record("film.dat", "r", error);
        if (!film) return false;
        std::fclose(film);
    }
    return true;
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

bool start_simulation(RunState& s, const InputTexts& texts, bool write_records, std::string& error)
{
    if (write_records) {
        s.energy_file = open_record("energie.dat", "w", error);
        if (!s.energy_file) return false;
        s.film_file = open_record("film.dat", "w", error);
        if (!s.film_file) return false;
    }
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
    return true;
}

bool start_playback(RunState& s, const InputTexts& texts, std::string& error)
{
    s.film_file = open_record("film.dat", "r", error);
    if (!s.film_file) return false;
    setup_playback(s, texts);
    return true;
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
    read_film_frame(s);
    s.hist.energy_pos = 1;
    s.hist.curve_pos = 1;
    s.hist.ekin_ref = s.means.ekin_mean;
    s.hist.epot_ref = s.means.epot_mean;
}

FrameOutcome idle_step(RunState& s)
{
    if (s.paused != 0) return FrameOutcome::go_on;
    if (s.par.run_mode != 1) {
        playback_frame(s);
        return FrameOutcome::go_on;
    }
    simulate_frame(s);
    if (s.step_count == s.par.step_limit) return FrameOutcome::end;
    if (s.means.elong_mean / s.nl > 0.25) return FrameOutcome::end;
    return FrameOutcome::go_on;
}

void close_records(RunState& s)
{
    if (s.energy_file) std::fclose(s.energy_file);
    if (s.film_file) std::fclose(s.film_file);
    s.energy_file = nullptr;
    s.film_file = nullptr;
}
