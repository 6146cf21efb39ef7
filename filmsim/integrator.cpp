/*
 * Advances the atoms by position Verlet. Velocities are never stored: they are the difference
 * between x and x_prev over dt. integrate_step computes the pair terms and then hands the forces
 * to advance_positions. advance_positions puts the held atoms back from the snapshot that
 * take_frame_snapshot records, so the snapshot must be taken before a frame's first step.
 * shear_angle divides by the edge lengths from update_cell_distances. Within a step,
 * compute_energies reads the positions that advance_positions leaves.
 */
#include "integrator.hpp"

#include <algorithm>
#include <cmath>

#include "arc_cosine.hpp"
#include "control.hpp"
#include "pair_forces.hpp"

void init_velocities(RunState& s)
{
    s.step.com_vx = 0;
    s.step.com_vy = 0;
    const double dt = s.par.dt;
    for (int i = 0; i < s.nt; ++i) {
        double vx, vy;
        // A draw of two zeros has no direction; draw again rather than divide by zero.
        do {
            // Four draws per attempt: magnitude and sign parity for x, then the same for y.
            const int r1 = next_random(s.random);
            const int r2 = next_random(s.random);
            const int r3 = next_random(s.random);
            const int r4 = next_random(s.random);
            vx = r2 % 2 == 0 ? r1 : -r1;
            vy = r4 % 2 == 0 ? r3 : -r3;
        } while (vx == 0 && vy == 0);
        // Scales the drawn vector to length init_speed, whatever the size of the drawn numbers.
        const double scale = s.par.init_speed / std::sqrt(vx * vx + vy * vy);
        vx *= scale;
        vy *= scale;
        // The velocity becomes a displacement from x_prev, which stays at the lattice position.
        s.atoms.x[i] = s.atoms.x_prev[i] + vx * dt;
        s.atoms.y[i] = s.atoms.y_prev[i] + vy * dt;
        // The mass goes by species letter: 'g' takes m_g, and every other letter takes m_r.
        const double m = s.farbe[i] == 'g' ? s.par.lj.m_g : s.par.lj.m_r;
        // Sums to the mass-weighted mean velocity, since each term is divided by the total mass
        // mges.
        s.step.com_vx += vx * m / s.mges;
        s.step.com_vy += vy * m / s.mges;
    }
}

void take_frame_snapshot(RunState& s)
{
    const AtomSets& sets = s.sets;
    FrameSnapshot& snap = s.snapshot;
    for (int k = 0; k < sets.n_fixrand; ++k) {
        snap.fix_x[k] = s.atoms.x[sets.fixrand[k]];
        snap.fix_y[k] = s.atoms.y[sets.fixrand[k]];
    }
    // Strain-boundary atoms keep only their x, because only their x is held.
    for (int k = 0; k < sets.n_dehnrand; ++k) snap.dehn_x[k] = s.atoms.x[sets.dehnrand[k]];
    for (int k = 0; k < sets.n_lager; ++k) {
        snap.lager_x[k] = s.atoms.x[sets.lager[k].atom];
        snap.lager_y[k] = s.atoms.y[sets.lager[k].atom];
    }
}

void update_cell_distances(RunState& s)
{
    const int* c = s.cell_atoms;
    const double* x = s.atoms.x;
    const double* y = s.atoms.y;
    // d01 is the cell edge from corner 0 to corner 1, and d03 the edge from corner 0 to corner 3.
    s.pair.cell_d01 = std::sqrt((x[c[0]] - x[c[1]]) * (x[c[0]] - x[c[1]]) + (y[c[0]] - y[c[1]]) * (y[c[0]] - y[c[1]]));
    s.pair.cell_d03 = std::sqrt((x[c[0]] - x[c[3]]) * (x[c[0]] - x[c[3]]) + (y[c[0]] - y[c[3]]) * (y[c[0]] - y[c[3]]));
}

void integrate_step(RunState& s)
{
    compute_pair_terms(s);
    advance_positions(s);
}

void advance_positions(RunState& s)
{
    PairWork& w = s.pair;
    AtomTable& a = s.atoms;
    const int n = s.nt;
    const double load = s.control.applied_load;
    const double gravity = s.par.gravity;
    const double factor = s.par.dt * s.par.dt * s.dimlos;
    for (int i = 0; i < n; ++i) {
        // The x force gains the applied load once per count in load_count. The body force
        // `gravity` is subtracted from the y force as it stands, without being multiplied by the
        // mass.
        w.fx[i] += w.load_count[i] * load;
        w.fy[i] -= gravity;
        const double x = a.x[i], y = a.y[i];
        // Verlet: new = 2x - prev + dt² * dimlos * F / m. Example: x 1.0, prev 0.9 and no force
        // give 1.1.
        a.x[i] = 2.0 * x - a.x_prev[i] + factor * w.inv_mass[i] * w.fx[i];
        a.y[i] = 2.0 * y - a.y_prev[i] + factor * w.inv_mass[i] * w.fy[i];
        // The old position becomes the previous one, so the next velocity is this step's
        // displacement.
        a.x_prev[i] = x;
        a.y_prev[i] = y;
    }
    const AtomSets& sets = s.sets;
    const FrameSnapshot& snap = s.snapshot;
    // Fixed atoms return to both of their snapshot coordinates after the free update overwrote
    // them.
    if (s.par.fix_boundary != 0)
        for (int k = 0; k < sets.n_fixrand; ++k) {
            a.x[sets.fixrand[k]] = snap.fix_x[k];
            a.y[sets.fixrand[k]] = snap.fix_y[k];
        }
    // Strain-boundary atoms follow their frame-start x plus the current strain shift. Their y
    // stays free.
    if (s.par.strain_boundary == 1)
        for (int k = 0; k < sets.n_dehnrand; ++k) a.x[sets.dehnrand[k]] = snap.dehn_x[k] + s.control.strain_shift;
    for (int k = 0; k < sets.n_lager; ++k) {
        // A nonzero axis flag holds the atom's x, and zero holds its y.
        if (sets.lager[k].axis != 0)
            a.x[sets.lager[k].atom] = snap.lager_x[k];
        else
            a.y[sets.lager[k].atom] = snap.lager_y[k];
    }
    // The load is measured after the held coordinates are set.
    measure_load(s);
}

void apply_walls(RunState& s)
{
    AtomTable& a = s.atoms;
    const double bx = s.box_xmax, by = s.box_ymax;
    for (int i = 0; i < s.nt; ++i) {
        // The walls stand at ±box_xmax and ±box_ymax; box_xmin and box_ymin play no part here.
        const double sx = a.x[i] < 0 ? -1.0 : 1.0;
        const double sy = a.y[i] < 0 ? -1.0 : 1.0;
        const bool out_x = std::fabs(a.x[i]) > bx, out_y = std::fabs(a.y[i]) > by;
        // Mirrors x and x_prev about the wall, which reverses the x velocity. Example: wall 10, x
        // 10.5 and prev 10.3 become 9.5 and 9.7.
        if (out_x && std::fabs(a.y[i]) < by) {
            a.x_prev[i] = -a.x_prev[i] + 2 * sx * bx;
            a.x[i] = -a.x[i] + 2 * sx * bx;
        } else if (out_y && std::fabs(a.x[i]) < bx) {
            a.y_prev[i] = -a.y_prev[i] + 2 * sy * by;
            a.y[i] = -a.y[i] + 2 * sy * by;
        } else if (out_x && out_y) {
            a.x[i] = -a.x[i] + 2 * sx * bx;
            a.y[i] = -a.y[i] + 2 * sy * by;
            a.x_prev[i] = sx * bx;
            a.y_prev[i] = sy * by;
        }
    }
}

void compute_energies(RunState& s)
{
    StepResults& r = s.step;
    const AtomTable& a = s.atoms;
    const PairWork& w = s.pair;
    const double dt = s.par.dt;
    const double mges = s.mges;
    double com_x = 0, com_y = 0, L = 0, px = 0, py = 0, cvx = 0, cvy = 0;
    // The first pass must finish before the second, since that pass needs the centre of mass and
    // its velocity.
    for (int i = 0; i < s.nt; ++i) {
        const double m = w.mass[i];
        const double vx = (a.x[i] - a.x_prev[i]) / dt;
        const double vy = (a.y[i] - a.y_prev[i]) / dt;
        com_x += a.x[i] * m / mges;
        com_y += a.y[i] * m / mges;
        // The angular momentum is taken about the origin.
        L += m * (a.x[i] * vy - a.y[i] * vx);
        px += m * vx;
        py += m * vy;
        cvx += vx * m / mges;
        cvy += vy * m / mges;
    }
    r.com_x = com_x;
    r.com_y = com_y;
    r.com_vx = cvx;
    r.com_vy = cvy;
    double inertia = 0, ekin_total = 0, ekin = 0, ekin_sub = 0;
    for (int k = 0; k < s.nt; ++k) {
        const double m = w.mass[k];
        const double vx = (a.x[k] - a.x_prev[k]) / dt;
        const double vy = (a.y[k] - a.y_prev[k]) / dt;
        // The moment of inertia is taken about the centre of mass from the first pass.
        inertia += m * ((a.x[k] - com_x) * (a.x[k] - com_x) + (a.y[k] - com_y) * (a.y[k] - com_y));
        const double e = m / 2 * (vx * vx + vy * vy);
        ekin_total += e;
        // This energy is measured relative to the centre-of-mass velocity, while ekin_total uses
        // the raw velocities.
        ekin += m / 2 * ((vx - cvx) * (vx - cvx) + (vy - cvy) * (vy - cvy));
        if (w.in_subsys[k]) ekin_sub += e;
    }
    r.ekin_total = ekin_total;
    r.ekin = ekin;
    r.ekin_sub = ekin_sub;
    // A single atom has no moment of inertia about its own centre and cannot turn.
    if (inertia > 0) r.rotation += dt * (L - (com_x * py - com_y * px)) / inertia;
}

double shear_angle(const RunState& s)
{
    const int* c = s.cell_atoms;
    const double* x = s.atoms.x;
    const double* y = s.atoms.y;
    // These are the edge vectors from corner 0 to corner 3 and to corner 1.
    const double ax = x[c[3]] - x[c[0]], ay = y[c[3]] - y[c[0]];
    const double bx = x[c[1]] - x[c[0]], by = y[c[1]] - y[c[0]];
    // The edge lengths are those of the start of the step, so the quotient can stray past 1.
    const double cosine = std::clamp((ax * bx + ay * by) / (s.pair.cell_d03 * s.pair.cell_d01), -1.0, 1.0);
    // Gives in degrees how far the edge angle departs from a right angle, so perpendicular edges
    // give about 0.
    return (1.570795 - arc_cosine(cosine)) / 3.14159 * 180;
}

void reset_view_compensation(RunState& s)
{
    // Inside a frame taken in parts the redraw leaves the frame's values alone, so that its
    // records are those of the frame taken at once.
    if (s.par.walls != 1 || s.frame_steps_done > 0) return;
    // Only the rotation and the centre of mass are cleared. The centre-of-mass velocity stays.
    s.step.rotation = 0;
    s.step.com_x = 0;
    s.step.com_y = 0;
}
