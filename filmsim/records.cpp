#include "records.hpp"

bool write_energy_record(const RunState& s, std::FILE* f)
{
    const StepResults& r = s.step;
    const FrameMeans& m = s.means;
    std::fprintf(f, "%f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f\n", s.sim_time, r.ekin_total, m.ekin_total_mean,
                 r.ekin, m.ekin_mean, r.ekin_sub, m.ekin_sub_mean, s.temperature, r.epot, m.epot_mean, r.epot_sub,
                 m.epot_sub_mean, m.load_mean, m.elong_mean, s.work, m.angle_mean);
    return std::fflush(f) == 0 && !std::ferror(f);
}

bool write_film_frame(const RunState& s, std::FILE* f)
{
    std::fprintf(f, "%f\t%i\t%i\t%i\n", s.sim_time, s.step_count, s.hist.energy_pos, s.hist.curve_pos);
    for (int i = 0; i < s.nt; ++i) std::fprintf(f, "%f\t%f\t%c\n", s.atoms.x[i], s.atoms.y[i], s.farbe[i]);
    const ControlState& c = s.control;
    std::fprintf(f, "%i\t%i\t%i\t%f\t%f\t%f\t%f\t%f\t%f\t%f\t%f\t%f\t%f\n", c.control_mode, s.par.fix_boundary,
                 s.par.strain_boundary, c.velocity_scale, c.applied_load, s.means.load_mean, s.means.epot_mean,
                 s.means.ekin_mean, s.step.rotation, s.step.com_x, s.step.com_y, s.step.com_vx, s.step.com_vy);
    return std::fflush(f) == 0 && !std::ferror(f);
}

void read_film_frame(RunState& s)
{
    std::FILE* f = s.film_file;
    FilmFrameBuffer& b = s.film;
    // After a frame that did not fit, the stream stands somewhere inside a frame: stay there.
    if (b.mismatch_reported) {
        s.paused = 1;
        return;
    }
    // The character before a frame is the line end of the previous tail (at the start of the
    // file, the first character of the first head line).
    const int first = std::fgetc(f);
    if (first == EOF || first == 0xFF) {
        // Leave the end mark in place so that every later call meets the same end.
        if (first == 0xFF) std::ungetc(first, f);
        s.paused = 1;
        return;
    }
    double sim_time;
    int step_count, slot;
    bool whole = std::fscanf(f, "%lf %i %i %i ", &sim_time, &step_count, &slot, &slot) == 4;
    for (int i = 0; whole && i < s.nt; ++i) whole = std::fscanf(f, " %lf %lf %c ", &b.x[i], &b.y[i], &b.farbe[i]) == 3;
    int mode = 0, fix = 0, strain = 0;
    double tail[10];
    whole = whole && std::fscanf(f, " %i %i %i %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf", &mode, &fix, &strain, &tail[0],
                                 &tail[1], &tail[2], &tail[3], &tail[4], &tail[5], &tail[6], &tail[7], &tail[8],
                                 &tail[9]) == 13;
    if (!whole) {
        if (!std::feof(f)) {
            std::fprintf(stderr,
                         "film.dat: frame %i does not fit the %i atoms of nullage.dat; playback stops there\n",
                         b.frames_read + 1, s.nt);
            b.mismatch_reported = true;
        }
        s.paused = 1;
        return;
    }
    s.sim_time = sim_time;
    s.step_count = step_count;
    for (int i = 0; i < s.nt; ++i) {
        s.atoms.x[i] = b.x[i];
        s.atoms.y[i] = b.y[i];
        s.farbe[i] = b.farbe[i];
    }
    s.control.control_mode = mode;
    s.par.fix_boundary = fix;
    s.par.strain_boundary = strain;
    s.control.velocity_scale = tail[0];
    s.control.applied_load = tail[1];
    s.means.load_mean = tail[2];
    s.means.epot_mean = tail[3];
    s.means.ekin_mean = tail[4];
    s.step.rotation = tail[5];
    s.step.com_x = tail[6];
    s.step.com_y = tail[7];
    s.step.com_vx = tail[8];
    s.step.com_vy = tail[9];
    b.frames_read += 1;
}
