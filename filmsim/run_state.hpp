#pragma once
#include <cstdio>

#include "capacities.hpp"
#include "random.hpp"

// Pair energies, lengths and masses of the two species, handed to the integrator as one record.
struct PairParameters {
    double eps_g, sigma_g, m_g;
    double eps_r, sigma_r, m_r;
    double eps_gr, sigma_gr;
};

// Contents of "parameter.dat", in file order.
struct RunParameters {
    double m0, sigma0, eps0;
    PairParameters lj;
    double dt;
    double init_speed;
    double gravity;
    int steps_per_frame;
    int run_mode;
    int write_records;
    int step_limit;
    int fix_boundary;
    int strain_boundary;
    double temp_gain, temp_target;
    int walls;
};

// Structure of arrays so that the pair loop reads contiguous coordinates.
struct AtomTable {
    double x[max_atoms];
    double y[max_atoms];
    double x_prev[max_atoms];
    double y_prev[max_atoms];
};

struct LagerEntry {
    int atom;
    int axis;  // non-zero holds x, zero holds y
};

struct AtomSets {
    int lastrand[max_lastrand];
    int dehnrand[max_dehnrand];
    int fixrand[max_fixrand];
    LagerEntry lager[max_lager];
    int subsys[max_subsys];
    int n_lastrand, n_dehnrand, n_fixrand, n_lager, n_subsys;
};

// Positions of the held atoms, taken once per frame before its first step.
struct FrameSnapshot {
    double fix_x[max_fixrand], fix_y[max_fixrand];
    double dehn_x[max_dehnrand];
    double lager_x[max_lager], lager_y[max_lager];
};

// Running cost of the pair work on one thread [0] and on all threads [1], in seconds per step,
// and which of the two ways is in use.
struct PairPacing {
    double cost[2];
    bool shared;
    long steps;
    long next_probe;  // step at which a trial of the way not in use begins
    long probe_gap;
    double probe_sum;  // costs of the trial's steps so far
};

// Per-step tables of the pair kernel, rebuilt each frame or step, never allocated.
struct PairWork {
    unsigned char kind[max_atoms];           // 0 = 'g', 1 = 'r', 2 = any other letter
    double c12[3][max_atoms];                // 4 eps sigma^12 of the pair (kind of i, atom j)
    double c6[3][max_atoms];                 // 4 eps sigma^6
    double mass[max_atoms];
    double inv_mass[max_atoms];
    double load_count[max_atoms];            // how often the atom stands in lastrand
    unsigned char in_subsys[max_atoms];
    int subsys_members[max_subsys];          // each subsystem atom once, in table order
    int n_subsys_members;
    double fx_lane[pair_lanes][max_atoms];
    double fy_lane[pair_lanes][max_atoms];
    double epot_lane[pair_lanes];
    PairPacing pacing;
    double fx[max_atoms];
    double fy[max_atoms];
    double cell_d01, cell_d03;               // the two cell edges at the start of the step
};

struct ControlState {
    int control_mode = -1;
    double velocity_scale = 1.0;
    int temp_control = 0;
    double strain_step = 0.003;
    double load_step = 0.002;
    double strain_shift = 0.0;
    double applied_load = 0.0;
};

struct StepResults {
    double epot, epot_sub, ekin_total, ekin, ekin_sub;
    double com_x, com_y, com_vx, com_vy;
    double rotation;
};

struct FrameMeans {
    double ekin_total_mean, ekin_mean, epot_mean, ekin_sub_mean, epot_sub_mean;
    double elong_mean, angle_mean, load_mean;
};

struct Histories {
    double ekin_hist[energy_history_len];
    double epot_hist[energy_history_len];
    double elong_hist[curve_history_len];
    double load_hist[curve_history_len];
    int energy_pos, curve_pos;
    double ekin_ref, epot_ref;
    double ekin_scale, epot_scale, load_scale;
};

// Staging area of one film frame: a frame is taken over only when it was read whole.
struct FilmFrameBuffer {
    double x[max_atoms], y[max_atoms];
    char farbe[max_atoms];
    int frames_read;
    bool mismatch_reported;
};

// The whole state of one run; one instance per program.
struct RunState {
    RunParameters par;
    double tau0, dimlos;

    AtomTable atoms;
    char farbe[max_atoms];
    int nt;
    double mges;
    int cell_atoms[4];
    int elong_atom_a, elong_atom_b;
    double box_xmin, box_xmax, box_ymin, box_ymax;
    AtomSets sets;

    FrameSnapshot snapshot;
    PairWork pair;
    ControlState control;
    StepResults step;
    FrameMeans means;
    double temperature;
    double work;
    Histories hist;

    std::FILE* film_file;
    std::FILE* energy_file;
    bool record_error_reported;
    FilmFrameBuffer film;

    int paused = 1;
    int step_count;
    double sim_time;
    double nl;
    RandomState random;
};
