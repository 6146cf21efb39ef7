#pragma once
#include <cstdint>

#include "cell_shear.hpp"
#include "picture_options.hpp"
#include "run_state.hpp"

// The last max_mean_frames frames' positions as the Animation window places them (less the
// centre of mass, turned back by the rotation), kept in a ring, and the nearest-neighbour cells
// of the reference lattice. Fixed size: nothing is allocated per frame.
struct MeanPicture {
    int nt = 0;
    int held = 0;  // frames in the ring
    int next = 0;  // slot of the next frame
    std::int64_t stamp = -1;  // the run's frame taken last (see follow_run)
    double x[max_mean_frames][max_atoms], y[max_mean_frames][max_atoms];
    // The mean of the last `mean_of` frames, worked out when asked for after a new frame.
    int mean_of = 0;
    bool mean_current = false;
    double mean_x[max_atoms], mean_y[max_atoms];
    // The cells, found in the reference positions; -1 with `cells_problem` saying why when the
    // body is not a square lattice.
    int n_cells = 0;
    Cell cells[max_cells];
    char cells_problem[160];
};

// Finds the cells in the run's positions, which must be those of "nullage.dat" (before the first
// film frame is read or a simulation starts), and empties the ring.
void start_mean_picture(MeanPicture& m, const RunState& s);
void clear_frames(MeanPicture& m);

// Takes the run's shown frame into the ring when it is a new one: a film frame read, a simulate
// frame finished. Call after anything that may show a new frame (an idle step, a key).
void follow_run(MeanPicture& m, const RunState& s);
// Takes the run's positions into the ring as one more frame.
void add_frame(MeanPicture& m, const RunState& s);

// Where a cell's fill has its corners: the cell drawn smaller about its middle, so that the atoms
// at its corners stay on black. Corners in the order of the cell, as x0, y0, ..., x3, y3.
void cell_fill_corners(const double* x, const double* y, const Cell& cell, double* corners);

// The mean positions over the last `frames` frames held (fewer at the start), summed from the
// oldest to the newest, so that the same frames give the same mean however they came.
const double* mean_x(MeanPicture& m, int frames);
const double* mean_y(MeanPicture& m, int frames);
// Frames the mean of `frames` takes: fewer than asked for while the ring fills.
int frames_in_mean(const MeanPicture& m, int frames);
