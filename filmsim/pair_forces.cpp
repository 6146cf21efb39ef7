#include "pair_forces.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "worker_pool.hpp"

namespace {
unsigned char kind_of(char letter) { return letter == 'g' ? 0 : letter == 'r' ? 1 : 2; }

// Eight lanes on every machine. Lane k of a row sums the pairs j = i + 1 + k, i + 9 + k, ... in
// order, and the lanes are added in one fixed tree. A machine works through the eight in vectors
// of its own width (two SSE2, four AVX2, eight AVX-512 doubles, or two WebAssembly ones), which
// changes nothing in any lane: every width gives every bit of a film alike.
// (A class member, not an alias template: an alias template loses the attribute.)
template <int width>
struct VectorOf {
    typedef double type __attribute__((vector_size(width * sizeof(double))));
};
template <int width>
using Vector = typename VectorOf<width>::type;

// Loads and stores by reference: a vector passed by value would have another calling
// convention in each instruction set.
template <int width>
[[gnu::always_inline]] inline void load(Vector<width>& v, const double* p)
{
    std::memcpy(&v, p, sizeof v);
}
template <int width>
[[gnu::always_inline]] inline void store(double* p, const Vector<width>& v)
{
    std::memcpy(p, &v, sizeof v);
}

// Where the kernel's tables place the atoms past the last one: their squared distance to any
// atom overflows, so their inverse powers, forces and energies are zeros.
constexpr double far_away = 1e300;

// Forces of the pairs (i, j > i) of the rows i from `first` to `last`, each pair once, summed
// into fx, fy; returns their energy.
// dV/dr / r = (6 c6 / r^6 - 12 c12 / r^12) / r^2, so no root and no power.
// A block of eight pairs goes through in pair_block / width vectors one after the other, so
// that no machine runs out of registers.
template <int width>
[[gnu::always_inline]] inline double pair_rows_in(const PairWork& w, int first, int last, int n, double* fx, double* fy)
{
    using V = Vector<width>;
    constexpr int parts = pair_block / width;
    double e = 0;
    for (int i = first; i < last; ++i) {
        const double xi = w.px[i], yi = w.py[i];
        const double* c12 = w.c12[w.kind[i]];
        const double* c6 = w.c6[w.kind[i]];
        V fxi[parts] = {}, fyi[parts] = {}, ei[parts] = {};
        // The last block reaches past the last atom, into the far-away places.
        for (int j = i + 1; j < n; j += pair_block) {
            for (int p = 0; p < parts; ++p) {
                const int k = j + p * width;
                V xj, yj, c12j, c6j, fxj, fyj;
                load<width>(xj, w.px + k);
                load<width>(yj, w.py + k);
                load<width>(c12j, c12 + k);
                load<width>(c6j, c6 + k);
                load<width>(fxj, fx + k);
                load<width>(fyj, fy + k);
                const V dx = xj - xi;
                const V dy = yj - yi;
                const V ir2 = 1.0 / (dx * dx + dy * dy);
                const V ir6 = ir2 * ir2 * ir2;
                const V a = c12j * ir6 * ir6;
                const V b = c6j * ir6;
                const V g = (6.0 * b - 12.0 * a) * ir2;
                ei[p] += a - b;
                fxi[p] += g * dx;
                fyi[p] += g * dy;
                store<width>(fx + k, fxj - g * dx);
                store<width>(fy + k, fyj - g * dy);
            }
        }
        double sx[pair_block] = {}, sy[pair_block] = {}, se[pair_block] = {};
        for (int p = 0; p < parts; ++p) {
            store<width>(sx + p * width, fxi[p]);
            store<width>(sy + p * width, fyi[p]);
            store<width>(se + p * width, ei[p]);
        }
        auto lane_sum = [](const double* v) { return ((v[0] + v[4]) + (v[2] + v[6])) + ((v[1] + v[5]) + (v[3] + v[7])); };
        fx[i] += lane_sum(sx);
        fy[i] += lane_sum(sy);
        e += lane_sum(se);
    }
    return e;
}

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
// The widest vectors the machine has, picked once at start-up.
using PairRows = double (*)(const PairWork&, int, int, int, double*, double*);
double pair_rows_sse2(const PairWork& w, int first, int last, int n, double* fx, double* fy)
{
    return pair_rows_in<2>(w, first, last, n, fx, fy);
}
[[gnu::target("avx2")]] double pair_rows_avx2(const PairWork& w, int first, int last, int n, double* fx, double* fy)
{
    return pair_rows_in<4>(w, first, last, n, fx, fy);
}
[[gnu::target("avx512f")]] double pair_rows_avx512(const PairWork& w, int first, int last, int n, double* fx,
                                                   double* fy)
{
    return pair_rows_in<8>(w, first, last, n, fx, fy);
}

struct PairKernel {
    PairRows rows;
    const char* name;
};
const PairKernel pair_kernel = [] {
    const PairKernel sse2{&pair_rows_sse2, "SSE2"}, avx2{&pair_rows_avx2, "AVX2"},
        avx512{&pair_rows_avx512, "AVX-512"};
    __builtin_cpu_init();
    const bool has_avx512 = __builtin_cpu_supports("avx512f"), has_avx2 = __builtin_cpu_supports("avx2");
    // FILMSIM_PAIR_KERNEL=sse2 or avx2 takes narrower vectors than the machine has, to compare
    // the kernels' speeds (bench/web_speed.sh); every kernel records the same films.
    if (const char* wanted = std::getenv("FILMSIM_PAIR_KERNEL")) {
        if (std::strcmp(wanted, "sse2") == 0) return sse2;
        if (std::strcmp(wanted, "avx2") == 0 && has_avx2) return avx2;
    }
    return has_avx512 ? avx512 : has_avx2 ? avx2 : sse2;
}();
double pair_rows(const PairWork& w, int first, int last, int n, double* fx, double* fy)
{
    return pair_kernel.rows(w, first, last, n, fx, fy);
}
#else
double pair_rows(const PairWork& w, int first, int last, int n, double* fx, double* fy)
{
    return pair_rows_in<2>(w, first, last, n, fx, fy);
}
#endif

// Below this many atoms the calling thread takes every chunk itself: handing out the chunks
// among cores costs some microseconds a step, which pays only once a step's pair work is
// longer than about 15-20 us. Measured with bench/thread_speed.sh on 2 cores (2 threads
// against 1): natively 0.99x at 230 atoms and 1.16x at 298; in WebAssembly, about three times
// slower a step, 1.01x at 100 and 1.14x at 150. FILMSIM_THREADED_FROM moves it; where the
// chunks go never changes a film.
const int threaded_from_atoms = [] {
    const char* wanted = std::getenv("FILMSIM_THREADED_FROM");
#ifdef __EMSCRIPTEN__
    constexpr int measured = 150;
#else
    constexpr int measured = 250;
#endif
    return wanted ? std::atoi(wanted) : measured;
}();

// One chunk of the pair work: its own forces from its first row on, its energy.
void pair_chunk(void* context, int c)
{
    PairWork& w = *static_cast<PairWork*>(context);
    const int first = w.chunk_rows[c], n = w.chunk_rows[w.n_chunks];
    double* fx = c == 0 ? w.fx : w.chunk_fx[c - 1];
    double* fy = c == 0 ? w.fy : w.chunk_fy[c - 1];
    std::fill(fx + first, fx + n, 0.0);
    std::fill(fy + first, fy + n, 0.0);
    w.chunk_energy[c] = pair_rows(w, first, w.chunk_rows[c + 1], n, fx, fy);
}

// Rows from 0 to n in `chunks` chunks of about equal work: a row costs its blocks and a little
// of its own.
void cut_into_chunks(PairWork& w, int n, int chunks)
{
    auto cost = [n](int i) { return (n - 1 - i + pair_block - 1) / pair_block + 1; };
    long long total = 0;
    for (int i = 0; i < n; ++i) total += cost(i);
    w.n_chunks = chunks;
    w.chunk_rows[0] = 0;
    long long sum = 0;
    int i = 0;
    for (int c = 1; c < chunks; ++c) {
        while (i < n && sum * chunks < total * c) sum += cost(i++);
        w.chunk_rows[c] = i;
    }
    w.chunk_rows[chunks] = n;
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
    cut_into_chunks(w, n, n < chunked_from_atoms ? 1 : pair_chunks);
}

const char* pair_kernel_name()
{
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
    return pair_kernel.name;
#elif defined(__wasm_simd128__)
    return "WebAssembly SIMD (f64x2)";
#elif defined(__wasm__)
    return "WebAssembly scalar";
#else
    return "two-lane vectors";
#endif
}

void compute_pair_terms(RunState& s)
{
    PairWork& w = s.pair;
    const int n = s.nt;
    std::copy_n(s.atoms.x, n, w.px);
    std::copy_n(s.atoms.y, n, w.py);
    if (s.pool && n >= threaded_from_atoms && w.n_chunks > 1)
        s.pool->run(pair_chunk, &w, w.n_chunks);
    else
        for (int c = 0; c < w.n_chunks; ++c) pair_chunk(&w, c);
    // The chunks' sums in chunk order, each atom's only from the chunks that reach it.
    double e = w.chunk_energy[0];
    for (int c = 1; c < w.n_chunks; ++c) {
        for (int j = w.chunk_rows[c]; j < n; ++j) {
            w.fx[j] += w.chunk_fx[c - 1][j];
            w.fy[j] += w.chunk_fy[c - 1][j];
        }
        e += w.chunk_energy[c];
    }
    s.step.epot = e;
    // The subsystem holds at most 64 atoms: its pairs are summed apart rather than burdening
    // the main loop with a membership test.
    double esub = 0;
    for (int a = 0; a < w.n_subsys_members; ++a)
        for (int b = a + 1; b < w.n_subsys_members; ++b)
            esub += pair_energy(s, w.subsys_members[a], w.subsys_members[b]);
    s.step.epot_sub = esub;
}
