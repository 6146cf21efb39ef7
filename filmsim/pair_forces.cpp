#include "pair_forces.hpp"

#include <algorithm>
#include <cstring>

namespace {
unsigned char kind_of(char letter) { return letter == 'g' ? 0 : letter == 'r' ? 1 : 2; }

// Eight lanes on every machine. Lane k of a row sums the pairs j = i + 1 + k, i + 9 + k, ... in
// order, and the lanes are added in one fixed tree; the vector units may split the eight as they
// like (four SSE2 halves, two AVX2 quarters, one AVX-512 register, scalars in WebAssembly)
// without changing a bit of a film.
using Lanes = double __attribute__((vector_size(pair_block * sizeof(double))));

// Loads and stores by reference: a vector passed by value would have a different calling
// convention in each clone of the kernel.
void load(Lanes& v, const double* p) { std::memcpy(&v, p, sizeof v); }
void store(double* p, const Lanes& v) { std::memcpy(p, &v, sizeof v); }

double lane_sum(const Lanes& v) { return ((v[0] + v[4]) + (v[2] + v[6])) + ((v[1] + v[5]) + (v[3] + v[7])); }

// Where the kernel's tables place the atoms past the last one: their squared distance to any
// atom overflows, so their inverse powers, forces and energies are zeros.
constexpr double far_away = 1e300;

// Forces of all pairs (i, j > i), each pair once; returns their energy.
// dV/dr / r = (6 c6 / r^6 - 12 c12 / r^12) / r^2, so no root and no power.
// Built for each x86-64 level and picked at start-up: the lanes make the wider units give the
// same sums as the baseline.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("default", "arch=x86-64-v3", "arch=x86-64-v4")))
#endif
double pair_rows(PairWork& w, int n)
{
    double e = 0;
    for (int i = 0; i < n; ++i) {
        const double xi = w.px[i], yi = w.py[i];
        const double* c12 = w.c12[w.kind[i]];
        const double* c6 = w.c6[w.kind[i]];
        Lanes fxi{}, fyi{}, ei{};
        // The last block reaches past the last atom, into the far-away places.
        for (int j = i + 1; j < n; j += pair_block) {
            Lanes xj, yj, c12j, c6j, fxj, fyj;
            load(xj, w.px + j);
            load(yj, w.py + j);
            load(c12j, c12 + j);
            load(c6j, c6 + j);
            load(fxj, w.fx + j);
            load(fyj, w.fy + j);
            const Lanes dx = xj - xi;
            const Lanes dy = yj - yi;
            const Lanes ir2 = 1.0 / (dx * dx + dy * dy);
            const Lanes ir6 = ir2 * ir2 * ir2;
            const Lanes a = c12j * ir6 * ir6;
            const Lanes b = c6j * ir6;
            const Lanes g = (6.0 * b - 12.0 * a) * ir2;
            ei += a - b;
            fxi += g * dx;
            fyi += g * dy;
            store(w.fx + j, fxj - g * dx);
            store(w.fy + j, fyj - g * dy);
        }
        w.fx[i] += lane_sum(fxi);
        w.fy[i] += lane_sum(fyi);
        e += lane_sum(ei);
    }
    return e;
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
    for (int k = 0; k < 3; ++k) {
        std::fill_n(w.c12[k] + n, pair_block, 0.0);
        std::fill_n(w.c6[k] + n, pair_block, 0.0);
    }
    std::fill_n(w.px + n, pair_block, far_away);
    std::fill_n(w.py + n, pair_block, far_away);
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
    std::copy_n(s.atoms.x, n, w.px);
    std::copy_n(s.atoms.y, n, w.py);
    std::fill_n(w.fx, n, 0.0);
    std::fill_n(w.fy, n, 0.0);
    s.step.epot = pair_rows(w, n);
    // The subsystem holds at most 64 atoms: its pairs are summed apart rather than burdening
    // the main loop with a membership test.
    double esub = 0;
    for (int a = 0; a < w.n_subsys_members; ++a)
        for (int b = a + 1; b < w.n_subsys_members; ++b)
            esub += pair_energy(s, w.subsys_members[a], w.subsys_members[b]);
    s.step.epot_sub = esub;
}
