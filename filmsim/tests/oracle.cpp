/*
 * Holds the reference pair work for tests. It fills a full symmetric distance table and sums
 * Lennard-Jones forces and energy over every ordered pair with std::pow. oracle_frame runs a whole
 * frame through the shared integrator calls, with these sums in place of the fast kernel. Each
 * step must refresh the table with oracle_update_distances before oracle_pair_terms, because the
 * forces and the two cell distances are read from it.
 */
#include "oracle.hpp"

#include <cmath>

#include "integrator.hpp"
#include "observables.hpp"
#include "run.hpp"

namespace {
struct Lj {
    double eps, sigma;
};

// Two 'g' atoms use the g-g values and two 'r' atoms the r-r values; any other mix, including any
// 'x' atom, uses the mixed values.
Lj pair_of(const RunState& s, int i, int j)
{
    const PairParameters& lj = s.par.lj;
    if (s.farbe[i] == 'g' && s.farbe[j] == 'g') return {lj.eps_g, lj.sigma_g};
    if (s.farbe[i] == 'r' && s.farbe[j] == 'r') return {lj.eps_r, lj.sigma_r};
    return {lj.eps_gr, lj.sigma_gr};
}

// At r = 2^(1/6) sigma the bracket is 1/4 - 1/2, so the energy there is -eps.
double potential(Lj p, double r) { return 4 * p.eps * (std::pow(p.sigma / r, 12) - std::pow(p.sigma / r, 6)); }
// dV/dr of potential; a positive value, for r beyond the minimum, pulls atom i toward j in
// oracle_pair_terms.
double derivative(Lj p, double r)
{
    return 4 * p.eps * (6 * std::pow(p.sigma, 6) / std::pow(r, 7) - 12 * std::pow(p.sigma, 12) / std::pow(r, 13));
}

bool in_subsys(const RunState& s, int i)
{
    for (int k = 0; k < s.sets.n_subsys; ++k)
        if (s.sets.subsys[k] == i) return true;
    return false;
}
}  // namespace

void oracle_update_distances(const RunState& s, OracleTables& t)
{
    // j starts at i, so the diagonal is set to 0 and each pair is computed once and written into
    // both halves.
    for (int i = 0; i < s.nt; ++i)
        for (int j = i; j < s.nt; ++j) {
            const double dx = s.atoms.x[i] - s.atoms.x[j], dy = s.atoms.y[i] - s.atoms.y[j];
            t.dist[i][j] = t.dist[j][i] = std::sqrt(dx * dx + dy * dy);
        }
}

void oracle_pair_terms(RunState& s, const OracleTables& t)
{
    for (int i = 0; i < s.nt; ++i) {
        s.pair.fx[i] = 0;
        s.pair.fy[i] = 0;
        for (int j = 0; j < s.nt; ++j) {
            // The diagonal distance is 0 and would divide by zero.
            if (j == i) continue;
            const double r = t.dist[i][j];
            const double d = derivative(pair_of(s, i, j), r);
            s.pair.fx[i] += d * (s.atoms.x[j] - s.atoms.x[i]) / r;
            s.pair.fy[i] += d * (s.atoms.y[j] - s.atoms.y[i]) / r;
        }
    }
    // Energy is summed in a separate pass over the same pairs, after all forces are done.
    double epot = 0, epot_sub = 0;
    for (int i = 0; i < s.nt; ++i) {
        const bool in_i = in_subsys(s, i);
        for (int j = 0; j < s.nt; ++j) {
            if (j == i) continue;
            const double v = potential(pair_of(s, i, j), t.dist[i][j]);
            // Every pair is met from both sides, so each visit adds half its energy.
            epot += v / 2;
            // The subsystem energy counts only pairs with both atoms in the subsystem.
            if (in_i && in_subsys(s, j)) epot_sub += v / 2;
        }
    }
    s.step.epot = epot;
    s.step.epot_sub = epot_sub;
}

void oracle_frame(RunState& s, OracleTables& t)
{
    begin_simulate_frame(s);
    for (int k = 0; k < s.par.steps_per_frame; ++k) {
        oracle_update_distances(s, t);
        // The two cell distances come from the freshly filled table, before advance_positions
        // moves the atoms.
        s.pair.cell_d01 = t.dist[s.cell_atoms[0]][s.cell_atoms[1]];
        s.pair.cell_d03 = t.dist[s.cell_atoms[0]][s.cell_atoms[3]];
        oracle_pair_terms(s, t);
        advance_positions(s);
        // Walls act only when the walls switch is 1, and only after the positions have moved.
        if (s.par.walls == 1) apply_walls(s);
        compute_energies(s);
        accumulate_step(s, shear_angle(s));
        s.sim_time += s.par.dt;
        s.step_count += 1;
    }
    end_simulate_frame(s);
}
