#include "pair_forces.hpp"

#include <algorithm>

#ifdef _OPENMP
#include <omp.h>
#endif

namespace {
unsigned char kind_of(char letter) { return letter == 'g' ? 0 : letter == 'r' ? 1 : 2; }

// Forces of the pairs (i, j > i) on rows begin, begin + stride, ...; results go to one
// thread's buffers. dV/dr / r = (6 c6 / r^6 - 12 c12 / r^12) / r^2, so no root and no power.
void pair_rows(const RunState& s, int begin, int stride, double* fx, double* fy, double& epot)
{
    const int n = s.nt;
    const double* x = s.atoms.x;
    const double* y = s.atoms.y;
    const PairWork& w = s.pair;
    double e = 0;
    for (int i = begin; i < n - 1; i += stride) {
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
    epot = e;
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

void compute_pair_terms(RunState& s)
{
    PairWork& w = s.pair;
    const int n = s.nt;
    int threads = 1;
#ifdef _OPENMP
    if (n >= parallel_pair_threshold) threads = std::min(omp_get_max_threads(), max_pair_threads);
#endif
    if (threads == 1) {
        std::fill_n(w.fx, n, 0.0);
        std::fill_n(w.fy, n, 0.0);
        pair_rows(s, 0, 1, w.fx, w.fy, s.step.epot);
    } else {
#pragma omp parallel num_threads(threads)
        {
#ifdef _OPENMP
            const int t = omp_get_thread_num();
            const int team = omp_get_num_threads();
#else
            const int t = 0, team = 1;
#endif
            double* fx = w.fx_part[t];
            double* fy = w.fy_part[t];
            std::fill_n(fx, n, 0.0);
            std::fill_n(fy, n, 0.0);
            // Rows alternate between threads so that the shrinking rows of the triangle share out evenly.
            pair_rows(s, t, team, fx, fy, w.epot_part[t]);
#pragma omp barrier
#pragma omp for schedule(static)
            for (int j = 0; j < n; ++j) {
                double sx = 0, sy = 0;
                for (int k = 0; k < team; ++k) {
                    sx += w.fx_part[k][j];
                    sy += w.fy_part[k][j];
                }
                w.fx[j] = sx;
                w.fy[j] = sy;
            }
#pragma omp single
            {
                double e = 0;
                for (int k = 0; k < team; ++k) e += w.epot_part[k];
                s.step.epot = e;
            }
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
