/*
 * Per-frame and per-step control of a run in RunState: the control mode chooses strain driving (1)
 * or load driving (0), each step adds the carried load to the frame's sum, and the thermostat
 * derives a velocity factor.
 */
#include "control.hpp"

void begin_frame_control(RunState& s)
{
    ControlState& c = s.control;
    if (c.control_mode == 1)
        c.strain_shift = c.strain_step;
    else if (c.control_mode == 0)
        c.applied_load += c.load_step;
}

void measure_load(RunState& s)
{
    const ControlState& c = s.control;
    for (int k = 0; k < s.sets.n_lastrand; ++k) {
        // In modes other than 0 the load is the negated x force on each load-edge atom; in mode 0
        // the applied load is added once for each such atom.
        if (c.control_mode != 0)
            s.means.load_mean -= s.pair.fx[s.sets.lastrand[k]];
        else
            s.means.load_mean += c.applied_load;
    }
}

void scale_velocities(RunState& s, double factor)
{
    if (factor == 1.0) return;
    AtomTable& a = s.atoms;
    for (int i = 0; i < s.nt; ++i) {
        a.x[i] = a.x_prev[i] + (a.x[i] - a.x_prev[i]) * factor;
        a.y[i] = a.y_prev[i] + (a.y[i] - a.y_prev[i]) * factor;
    }
}

void thermostat(RunState& s)
{
    if (s.control.temp_control == 1)
        s.control.velocity_scale = (s.par.temp_target - s.means.ekin_mean / s.nt) * s.par.temp_gain + 1;
}
