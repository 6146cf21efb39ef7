#include "pair_forces.hpp"

#include <algorithm>
#include <cmath>

namespace {
unsigned char kind_of(char letter) { return letter == 'g' ? 0 : letter == 'r' ? 1 : 2; }

// Forces of the pairs (i, j > i) for rows first..last-1, into one thread's buffers; returns their
// energy. dV/dr / r = (6 c6 / r^6 - 12 c12 / r^12) / r^2, so no root and no power.
double pair_rows(const RunState& s, int first, int last, double* fx, double* fy)
{
    const int n = s.nt;
    const double* x = s.atoms.x;
    const double* y = s.atoms.y;
    const PairWork& w = s.pair;
    double e = 0;
    for (int i = first; i < last; ++i) {
        const double xi = x[i], yi = y[i];
        const double* c12 = w.c12[w.kind[i]];
        const double* c6 = w.c6[w.kind[i]];
        double fxi = 0, fyi = 0, ei = 0;
#pragma omp simd reduction(+ : fxi, fyi, ei)
        for (int j = i + 1; j < n; ++j) {
            const double dx = x[j] - xi;
            const double dy = y[j] - yi;
            const double ir2 = 1.0 / (dx * dx + dy * dy);
            const double ir6 = ir2 * ir2 * ir2;
            const double a = c12[j] * ir6 * ir6;
            const double b = c6[j] * ir6;
            const double g = (6.0 * b - 12.0 * a) * ir2;
            ei += a - b;
            fxi += g * dx;
            fyi += g * dy;
            fx[j] -= g * dx;
            fy[j] -= g * dy;
        }
        fx[i] += fxi;
        fy[i] += fyi;
        e += ei;
    }
    return e;
}

// The row at which `pairs` pairs of the triangle lie before it: rows i hold n - 1 - i pairs.
int first_row(int n, double pairs)
{
    const double m = n - 0.5;
    const double row = m - std::sqrt(std::max(0.0, m * m - 2.0 * pairs));
    return std::clamp(static_cast<int>(std::lround(row)), 0, n);
}

double pair_energy(const RunState& s, int i, int j)
{
    const PairWork& w = s.pair;
    const double dx = s.atoms.x[j] - s.atoms.x[i];
    const double dy = s.atoms.y[j] - s.atoms.y[i];
    const double ir6 = 1.0 / ((dx * dx + dy * dy) * (dx * dx + dy * dy) * (dx * dx + dy * dy));
    return w.c12[w.kind[i]][j] * ir6 * ir6 - w.c6[w.kind[i]][j] * ir6;
}
}  // namespace

void prepare_pair_tables(RunState& s)
{
    PairWork& w = s.pair;
    const PairParameters& lj = s.par.lj;
    const int n = s.nt;
    for (int j = 0; j < n; ++j) w.kind[j] = kind_of(s.farbe[j]);
    auto coefficients = [](double eps, double sigma, double& c12, double& c6) {
        const double s6 = sigma * sigma * sigma * sigma * sigma * sigma;
        c6 = 4.0 * eps * s6;
        c12 = 4.0 * eps * s6 * s6;
    };
    double gg12, gg6, rr12, rr6, gr12, gr6;
    coefficients(lj.eps_g, lj.sigma_g, gg12, gg6);
    coefficients(lj.eps_r, lj.sigma_r, rr12, rr6);
    coefficients(lj.eps_gr, lj.sigma_gr, gr12, gr6);
    for (int j = 0; j < n; ++j) {
        const int k = w.kind[j];
        w.c12[0][j] = k == 0 ? gg12 : gr12;
        w.c6[0][j] = k == 0 ? gg6 : gr6;
        w.c12[1][j] = k == 1 ? rr12 : gr12;
        w.c6[1][j] = k == 1 ? rr6 : gr6;
        w.c12[2][j] = gr12;
        w.c6[2][j] = gr6;
        w.mass[j] = k == 0 ? lj.m_g : lj.m_r;
        w.inv_mass[j] = 1.0 / w.mass[j];
        w.load_count[j] = 0;
        w.in_subsys[j] = 0;
    }
    for (int k = 0; k < s.sets.n_lastrand; ++k) w.load_count[s.sets.lastrand[k]] += 1;
    for (int k = 0; k < s.sets.n_subsys; ++k) w.in_subsys[s.sets.subsys[k]] = 1;
    w.n_subsys_members = 0;
    for (int j = 0; j < n; ++j)
        if (w.in_subsys[j]) w.subsys_members[w.n_subsys_members++] = j;
}

namespace {
// Each lane of the triangle of pairs summed into its own buffers.
void pair_lanes_in_turn(RunState& s)
{
    PairWork& w = s.pair;
    const int n = s.nt;
    const double pairs = 0.5 * n * (n - 1);
    for (int lane = 0; lane < pair_lanes; ++lane) {
        double* fx = w.fx_lane[lane];
        double* fy = w.fy_lane[lane];
        std::fill_n(fx, n, 0.0);
        std::fill_n(fy, n, 0.0);
        w.epot_lane[lane] =
            pair_rows(s, first_row(n, pairs * lane / pair_lanes), first_row(n, pairs * (lane + 1) / pair_lanes), fx, fy);
    }
}
}  // namespace

void compute_pair_terms(RunState& s)
{
    PairWork& w = s.pair;
    const int n = s.nt;
    if (n < lane_sum_threshold) {
        std::fill_n(w.fx, n, 0.0);
        std::fill_n(w.fy, n, 0.0);
        s.step.epot = pair_rows(s, 0, n, w.fx, w.fy);
    } else {
        // One thread: a second one lost on a busy machine far more than it won on a quiet one.
        // The lanes stay because they fix the order of the sums from this size on, and the
        // recorded films depend on that order bit for bit.
        pair_lanes_in_turn(s);

        double e = 0;
        for (int lane = 0; lane < pair_lanes; ++lane) e += w.epot_lane[lane];
        s.step.epot = e;
        for (int j = 0; j < n; ++j) {
            double sx = 0, sy = 0;
            for (int lane = 0; lane < pair_lanes; ++lane) {
                sx += w.fx_lane[lane][j];
                sy += w.fy_lane[lane][j];
            }
            w.fx[j] = sx;
            w.fy[j] = sy;
        }
    }
    // The subsystem holds at most 64 atoms: its pairs are summed apart rather than burdening
    // the main loop with a membership test.
    double esub = 0;
    for (int a = 0; a < w.n_subsys_members; ++a)
        for (int b = a + 1; b < w.n_subsys_members; ++b)
            esub += pair_energy(s, w.subsys_members[a], w.subsys_members[b]);
    s.step.epot_sub = esub;
}
