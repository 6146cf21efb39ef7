/*
 * Per-frame statistics: accumulate_step adds each step's energies, shear angle and elongation into
 * FrameMeans, and finish_frame_means turns those sums into means and a temperature.
 * store_histories writes the means into ring tables at energy_pos and curve_pos, which the advance
 * and wrap functions move on.
 */
#include "observables.hpp"

void wrap_history_positions(RunState& s)
{
    // Equality suffices because advance_history_positions moves each position by one.
    if (s.hist.energy_pos == energy_history_len) s.hist.energy_pos = 0;
    if (s.hist.curve_pos == curve_history_len) s.hist.curve_pos = 0;
}

void zero_means(RunState& s) { s.means = FrameMeans{}; }

double elongation(const RunState& s)
{
    return s.atoms.x[s.elong_atom_a] - s.atoms.x[s.elong_atom_b] - s.nl;
}

void accumulate_step(RunState& s, double angle)
{
    FrameMeans& m = s.means;
    m.ekin_total_mean += s.step.ekin_total;
    m.ekin_mean += s.step.ekin;
    m.epot_mean += s.step.epot;
    m.ekin_sub_mean += s.step.ekin_sub;
    m.epot_sub_mean += s.step.epot_sub;
    m.angle_mean += angle;
    m.elong_mean += elongation(s);
}

void finish_frame_means(RunState& s)
{
    FrameMeans& m = s.means;
    const double n = static_cast<double>(s.par.steps_per_frame);
    m.ekin_total_mean /= n;
    m.ekin_mean /= n;
    m.epot_mean /= n;
    m.ekin_sub_mean /= n;
    m.epot_sub_mean /= n;
    m.elong_mean /= n;
    m.angle_mean /= n;
    // load_mean is summed by the step itself, not by accumulate_step, but is averaged here with
    // the rest.
    m.load_mean /= n;
    s.temperature = temperature_of(s, m.ekin_mean);
}

double temperature_of(const RunState& s, double ekin_mean)
{
    // v0 is the velocity unit; the result is the per-atom thermal energy m0·v0²·ekin_mean/nt times
    // 1/k_B.
    const double v0 = s.par.sigma0 / s.tau0;
    return 7.246376811594202e22 * s.par.m0 * v0 * v0 * ekin_mean / s.nt;
}

void store_histories(RunState& s, double elong)
{
    Histories& h = s.hist;
    h.ekin_hist[h.energy_pos] = s.means.ekin_mean;
    h.epot_hist[h.energy_pos] = s.means.epot_mean;
    h.elong_hist[h.curve_pos] = elong;
    h.load_hist[h.curve_pos] = s.means.load_mean;
}

namespace {
// The reset test uses the fixed height 60 and band 0..105 in every build; a NaN (reference 0)
// fails ">= 0" and so resets too.
bool leaves_band(double mean, double ref, double scale)
{
    // Example: mean 1.1, reference 1.0, scale 100 gives 70, inside the band; mean 1.5 gives 110
    // and resets.
    const double h = (mean - ref) * scale / ref + 60;
    return h > 105 || !(h >= 0);
}
}  // namespace

void update_plot_references(RunState& s)
{
    Histories& h = s.hist;
    // A reset makes the newest mean the reference, so that point sits at height 60.
    if (leaves_band(s.means.ekin_mean, h.ekin_ref, h.ekin_scale)) h.ekin_ref = s.means.ekin_mean;
    if (leaves_band(s.means.epot_mean, h.epot_ref, h.epot_scale)) h.epot_ref = s.means.epot_mean;
}

void advance_history_positions(RunState& s)
{
    s.hist.energy_pos += 1;
    s.hist.curve_pos += 1;
}
