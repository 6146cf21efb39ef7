/*
 * Sets up a RunState in memory the way a loaded film would be. It fixes the units and pair
 * parameters and lays out a lattice with spacing 1.109 centred on the origin. It also sets a
 * marked cell and a box, draws random start velocities, and derives the pair tables, distances and
 * energies.
 */
#include "crystal.hpp"

#include <algorithm>

#include "integrator.hpp"
#include "pair_forces.hpp"
#include "parameters.hpp"

void build_crystal(RunState& s, int cols, int rows, int cut, unsigned seed)
{
    RunParameters& p = s.par;
    p.m0 = 1e-25;
    p.sigma0 = 2.5e-10;
    p.eps0 = 1e-20;
    p.lj = {0.2, 1.2, 1.0, 0.2, 1.2, 1.0, 1.0, 1.0};
    p.dt = 0.01;
    p.init_speed = 0.3;
    p.steps_per_frame = 10;
    p.run_mode = 1;
    p.temp_gain = 0.5;
    p.temp_target = 0.09;
    const double d0 = 1.109;
    int n = 0;
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < cols; ++i) {
            const bool edge_row = j == 0 || j == rows - 1;
            // With cut 1 and 9 columns, the top and bottom rows lose their atoms at i = 0 and i =
            // 8.
            if (edge_row && (i < cut || i >= cols - cut)) continue;
            s.atoms.x[n] = s.atoms.x_prev[n] = (i - (cols - 1) / 2.0) * d0;
            s.atoms.y[n] = s.atoms.y_prev[n] = (j - (rows - 1) / 2.0) * d0;
            s.farbe[n] = (i + j) % 2 == 0 ? 'g' : 'r';
            s.mges += 1.0;
            ++n;
        }
    s.nt = n;
    // The cell's four corners are atom mid, the next atom in its row, and the two atoms directly
    // above them, which lie cols indices further on.
    const int mid = n / 2;
    s.cell_atoms[0] = mid;
    s.cell_atoms[1] = mid + 1;
    s.cell_atoms[2] = mid + 1 + cols;
    s.cell_atoms[3] = mid + cols;
    s.elong_atom_a = n - 1;
    s.elong_atom_b = 0;
    // The prepared films' margin of 3 around the body, so the windows have their sizes.
    s.box_xmax = (cols - 1) * d0 / 2 + 3;
    s.box_xmin = -s.box_xmax;
    s.box_ymax = std::max((rows - 1) * d0 / 2 + 3, 3.0);
    s.box_ymin = -s.box_ymax;
    derive_units(s);
    s.hist.ekin_scale = 200;
    s.hist.epot_scale = 10000;
    s.hist.load_scale = 200;
    seed_random(s.random, seed);
    init_velocities(s);
    prepare_pair_tables(s);
    update_cell_distances(s);
    s.nl = s.atoms.x[s.elong_atom_a] - s.atoms.x[s.elong_atom_b];
    compute_pair_terms(s);
    compute_energies(s);
    s.sim_time = p.dt;
    s.paused = 0;
}
