/*
 * Keeps a ring of recent frames' positions and averages them on demand for the mean picture.
 * start_mean_picture finds the lattice cells once in the reference positions and empties the ring;
 * follow_run adds a frame each time the run's frame counter changes while no frame is in progress;
 * mean_x and mean_y recompute the average only after a new frame or a change in the number of
 * frames asked for, and return arrays held in the MeanPicture.
 */
#include "mean_picture.hpp"

#include <cstdio>
#include <string>

#include "run.hpp"
#include "view_geometry.hpp"

void clear_frames(MeanPicture& m)
{
    m.held = m.next = 0;
    m.stamp = -1;
    m.mean_current = false;
}

void start_mean_picture(MeanPicture& m, const RunState& s)
{
    m.nt = s.nt;
    clear_frames(m);
    std::string error;
    m.n_cells = lattice_cells(s.atoms.x, s.atoms.y, s.nt, s.cell_atoms, 1, m.cells, error);
    m.cells_problem[0] = '\0';
    // A negative count means failure; snprintf copies the error, cut to fit the 160-byte buffer.
    if (m.n_cells < 0) std::snprintf(m.cells_problem, sizeof m.cells_problem, "%s", error.c_str());
}

void add_frame(MeanPicture& m, const RunState& s)
{
    // With walls the window shows the atoms where they are (it clears the compensation).
    const bool as_they_are = s.par.walls == 1;
    double* x = m.x[m.next];
    double* y = m.y[m.next];
    for (int i = 0; i < m.nt; ++i) {
        const WindowPoint p = as_they_are ? WindowPoint{s.atoms.x[i], s.atoms.y[i]} : compensated_position(s, i);
        x[i] = p.x;
        y[i] = p.y;
    }
    // Once full, the ring overwrites its oldest slot: the 301st frame lands in slot 0 and held
    // stays 300.
    m.next = (m.next + 1) % max_mean_frames;
    if (m.held < max_mean_frames) ++m.held;
    m.mean_current = false;
}

void follow_run(MeanPicture& m, const RunState& s)
{
    if (frame_in_progress(s)) return;
    // A simulation's frames are counted by its steps, a playback's by the frames read.
    const std::int64_t stamp = s.par.run_mode == 1 ? s.step_count : s.film.frames_read;
    // The same counter again, as on an idle call without progress, adds no frame.
    if (stamp == m.stamp) return;
    m.stamp = stamp;
    add_frame(m, s);
}

void cell_fill_corners(const double* x, const double* y, const Cell& cell, double* corners)
{
    // Each corner moves to 70% of its distance from the middle, leaving black around the atoms.
    constexpr double inset = 0.7;
    const double mx = (x[cell[0]] + x[cell[1]] + x[cell[2]] + x[cell[3]]) / 4;
    const double my = (y[cell[0]] + y[cell[1]] + y[cell[2]] + y[cell[3]]) / 4;
    for (int k = 0; k < 4; ++k) {
        corners[2 * k] = mx + inset * (x[cell[k]] - mx);
        corners[2 * k + 1] = my + inset * (y[cell[k]] - my);
    }
}

int frames_in_mean(const MeanPicture& m, int frames) { return frames < m.held ? frames : m.held; }

namespace {
void update_mean(MeanPicture& m, int frames)
{
    const int n = frames_in_mean(m, frames);
    // Switching from 100 to 300 frames with 150 held changes n from 100 to 150, so it recomputes.
    if (m.mean_current && m.mean_of == n) return;
    for (int i = 0; i < m.nt; ++i) m.mean_x[i] = m.mean_y[i] = 0;
    if (n > 0) {
        for (int k = n; k >= 1; --k) {
            // Slot of the k-th newest frame: with next 2 and k 3, (2 - 3 + 300) % 300 = 299,
            // wrapping past the ring's start.
            const int slot = (m.next - k + max_mean_frames) % max_mean_frames;
            for (int i = 0; i < m.nt; ++i) {
                m.mean_x[i] += m.x[slot][i];
                m.mean_y[i] += m.y[slot][i];
            }
        }
        for (int i = 0; i < m.nt; ++i) {
            m.mean_x[i] /= n;
            m.mean_y[i] /= n;
        }
    }
    m.mean_of = n;
    m.mean_current = true;
}
}  // namespace

const double* mean_x(MeanPicture& m, int frames)
{
    update_mean(m, frames);
    return m.mean_x;
}

const double* mean_y(MeanPicture& m, int frames)
{
    update_mean(m, frames);
    return m.mean_y;
}
