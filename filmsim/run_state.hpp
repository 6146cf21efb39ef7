#pragma once
#include <cstdint>
#include <cstdio>

#include "capacities.hpp"
#include "fixed_text.hpp"
#include "random.hpp"
#include "record_files.hpp"

class WorkerPool;

// Pair energies, lengths and masses of the two species, handed to the integrator as one record.
struct PairParameters {
    double eps_g, sigma_g, m_g;
    double eps_r, sigma_r, m_r;
    double eps_gr, sigma_gr;
    bool operator==(const PairParameters&) const = default;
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
    std::int64_t step_limit;  // 0 or less: none; compared with step_count, which passes 2^31
    int fix_boundary;
    int strain_boundary;
    double temp_gain, temp_target;
    int walls;
    bool operator==(const RunParameters&) const = default;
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

// Per-step tables of the pair kernel, rebuilt each frame or step, never allocated.
struct PairWork {
    unsigned char kind[max_atoms];           // 0 = 'g', 1 = 'r', 2 = any other letter
    // The pair kernel works in blocks of pair_block atoms j and so reads up to pair_block - 1
    // entries past the last atom: there its tables place atoms far away without coefficients.
    double c12[3][max_atoms + pair_block];   // 4 eps sigma^12 of the pair (kind of i, atom j)
    double c6[3][max_atoms + pair_block];    // 4 eps sigma^6
    double px[max_atoms + pair_block];       // the positions as the kernel reads them
    double py[max_atoms + pair_block];
    double mass[max_atoms];
    double inv_mass[max_atoms];
    double load_count[max_atoms];            // how often the atom stands in lastrand
    unsigned char in_subsys[max_atoms];
    int subsys_members[max_subsys];          // each subsystem atom once, in table order
    int n_subsys_members;
    double fx[max_atoms + pair_block];
    double fy[max_atoms + pair_block];
    double cell_d01, cell_d03;               // the two cell edges at the start of the step
    // The pair work in chunks of rows (see capacities.hpp): chunk c takes the rows from
    // chunk_rows[c] to chunk_rows[c + 1] and sums into fx, fy (chunk 0) or chunk_fx[c - 1],
    // chunk_fy[c - 1] from its first row on, its energy into chunk_energy[c].
    int n_chunks;
    int chunk_rows[pair_chunks + 1];
    double chunk_energy[pair_chunks];
    double chunk_fx[pair_chunks - 1][max_atoms + pair_block];
    double chunk_fy[pair_chunks - 1][max_atoms + pair_block];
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

// Longest text of one record: an energy line of 16 numbers, a film frame of a head line, one
// line per atom and a tail line of 13 fields (whatever finite values they hold).
inline constexpr int energy_text_max = 16 * (fixed_text_max + 1);
inline constexpr int film_text_max =
    fixed_text_max + 3 * integer_text_max + 4 + max_atoms * (2 * fixed_text_max + 4) + 13 * (fixed_text_max + 1);
// Longest film line that playback accepts: a tail line of 13 such fields.
inline constexpr int film_line_max = 13 * (fixed_text_max + 1) + 2;
// Longest energy log line a reader accepts: 16 such fields.
inline constexpr int energy_line_max = 16 * (fixed_text_max + 1) + 2;
// A refusal of a record line: the file's name, the line, the frame and the cause.
inline constexpr int refusal_text_max = 512;
// Why a run paused by itself, with what the user can do: a refusal and a few words more.
inline constexpr int notice_text_max = refusal_text_max + 256;

// The records of a simulating run. Each frame is formatted in full before it is written, so
// that it goes to the file with one write and a failure can take it back whole.
struct Records {
    const char* writer = "filmsim";  // the program, as the folder's lock names it
    RecordsLock lock;
    RecordFile energy, film;
    bool ended;  // a write failed and was reported: nothing more is recorded
    char energy_text[energy_text_max];
    char film_text[film_text_max];
};

// A record read in blocks: its lines are found in a block of the file at a time, not
// character by character. Empty (at = end) until the first read; refilled at its end, so a
// record still being written is read on as it grows.
struct RecordBlock {
    char bytes[1 << 16];
    std::size_t at = 0, end = 0;
    long origin = 0;  // where in the file bytes[0] stands, so that a place is known without asking
};

// Staging area of one film frame: a frame is taken over only when it and its energy line were
// read whole and sound.
struct FilmFrameBuffer {
    RecordBlock block;
    double sim_time;
    std::int64_t step_count;
    double x[max_atoms], y[max_atoms];
    char farbe[max_atoms];
    int tail_modes[3];
    double tail_values[10];
    char line[film_line_max];
    std::int64_t frames_read;
    std::int64_t lines_read;
    bool started;  // the first character of the file has been dropped
    bool stopped;  // a damaged frame was refused: playback stays where it stopped
    bool end_checked;  // the energy log's lines beyond the film's end were looked at
    const char* name = "film.dat";  // as the refusal names it
    const char* folder = ".";  // where a recording's lock tells whether the records still grow
    char refusal[refusal_text_max];  // why the playback stopped, when `stopped`
    // What the end of the film left out of the energy log (a line a kill left without its
    // frame), for the tools to say; empty when nothing.
    char note[refusal_text_max];
};

inline constexpr int energy_fields = 16;

// "energie.dat" read line by line with the rules of the film reader: a line is 16 finite
// numbers and ends with a line break; a blank line at the end ends the log like the file's end.
struct EnergyLogReader {
    std::FILE* file = nullptr;
    RecordBlock block;
    const char* name = "energie.dat";  // as the refusals name it
    std::int64_t lines_read = 0;
    char line[energy_line_max];
    char refusal[refusal_text_max] = {};
    bool cut = false;  // the refused line is the file's last and has no line end: cut off
};

// What a simulate frame changes of the shown state, as it stood before the frame: a frame whose
// values stop being finite is taken back, so that the run pauses at the last finite frame.
struct FrameStart {
    AtomTable atoms;  // the first nt entries
    StepResults step;
    FrameMeans means;
    double temperature;
    ControlState control;
    std::int64_t step_count;
    double sim_time;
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
    // The threads that share the pair work; none: the calling thread does it all.
    WorkerPool* pool = nullptr;
    ControlState control;
    StepResults step;
    FrameMeans means;
    double temperature;
    double work;
    Histories hist;

    Records records;
    std::FILE* film_file;  // playback only
    FilmFrameBuffer film;
    // Playback: the energy log read beside the film, a line with each frame (not open when the
    // folder has none), and the line of the frame shown.
    EnergyLogReader energy_log;
    double energy_line[energy_fields];

    int paused = 1;
    // Why the run paused by itself and what the user can do, as the Animation window shows it: a
    // film that ends early at a damaged frame, a live run whose values stopped being finite.
    // Empty while there is nothing to say.
    char notice[notice_text_max];
    // Steps done of the simulate frame in progress: a window takes a long frame in parts over
    // several idle calls, so that it stays answerable; 0 between frames.
    int frame_steps_done;
    std::int64_t step_count;  // a long run passes 2^31 steps
    double sim_time;
    double nl;
    RandomState random;
    FrameStart frame_start;
    // Called after each step of a simulate frame when set, for a caller that shows how far a
    // long frame has come; it only looks.
    void (*after_step)(const RunState&) = nullptr;
};
