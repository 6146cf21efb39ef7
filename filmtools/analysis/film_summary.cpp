/*
 * Builds a FilmSummary for one film folder in a single pass over the recorded frames. The
 * reference lattice gives the cells and the two-by-two blocks. Each frame adds its energy line to
 * the log, updates the largest load and the first isolated atom, and adds its cell angles to the
 * sums of the angles windows it falls in. After reading, each window is clipped to the frames
 * actually read and measured on the collected log.
 */
#include "film_summary.hpp"

#include <algorithm>
#include <cmath>

namespace {
// Fills out with one angle per cell, in the order of cells, so out[c] belongs to cells[c];
// clearing first lets one vector serve every frame.
void cell_angles(const FilmFrame& frame, const std::vector<Cell>& cells, std::vector<double>& out)
{
    out.clear();
    for (const Cell& c : cells) out.push_back(cell_shear_angle(frame.x, frame.y, c));
}
}  // namespace

bool summarize_film(const std::string& dir, const std::vector<CheckWindow>& windows, FilmSummary& out,
                    std::string& error)
{
    ReferenceLattice lattice;
    std::vector<Cell> cells, blocks;
    if (!read_reference_lattice(dir + "/nullage.dat", lattice, error) || !lattice_cells(lattice, 1, cells, error) ||
        !lattice_cells(lattice, 2, blocks, error))
        return false;
    FilmSummary s;
    s.atoms = static_cast<int>(lattice.atoms.size());
    s.cells = static_cast<int>(cells.size());
    s.blocks = static_cast<int>(blocks.size());
    s.nl = lattice.atoms[lattice.elong_atom_a].x - lattice.atoms[lattice.elong_atom_b].x;
    for (const CheckWindow& w : windows) s.windows.push_back(WindowFigures{w});

    // The log is read beside the film, never beyond it: its size is bounded by the film's.
    RecordedFilm film;
    if (!film.open(dir, s.atoms, error)) return false;
    std::vector<EnergyLine> log;
    FilmFrame frame;
    EnergyLine energy;
    std::vector<double> angles;
    // Per angles window, every cell's angle summed over the window's frames.
    std::vector<std::vector<double>> window_angle_sums(s.windows.size(), std::vector<double>(cells.size(), 0.0));
    // next returns false both at the end of the film and on a read error; only a non-empty error
    // after the loop tells them apart.
    while (film.next(frame, energy, error)) {
        log.push_back(energy);
        s.largest_load = std::max(s.largest_load, std::fabs(energy.field(13)));
        // After the first frame frames_read() is 1, so f counts from 0 like the lines of the log.
        const int f = static_cast<int>(film.frames_read() - 1);
        if (s.lost_frame < 0) {
            const int lost = isolated_atom(frame.x, frame.y, neighbour_radius);
            if (lost >= 0) {
                s.lost_frame = f;
                s.lost_atom = lost;
            }
        }
        cell_angles(frame, cells, angles);
        // Overwritten on every frame, so after the loop it holds the last frame's shares.
        s.end_shares = variant_shares(angles);
        for (std::size_t k = 0; k < s.windows.size(); ++k) {
            WindowFigures& w = s.windows[k];
            // Frames outside the window and all frames of loop windows add nothing; the sums
            // become means once the frames are counted.
            if (w.window.kind == CheckWindow::Kind::angles && f >= w.window.frames.first && f < w.window.frames.last) {
                w.shares.plus += s.end_shares.plus;
                w.shares.minus += s.end_shares.minus;
                for (std::size_t c = 0; c < cells.size(); ++c) window_angle_sums[k][c] += angles[c];
            }
        }
    }
    if (!error.empty()) return false;
    s.frames = static_cast<int>(film.frames_read());
    s.energy_lines = static_cast<int>(log.size());
    s.note = film.note();
    s.ends_early = film.ends_early();
    for (std::size_t k = 0; k < s.windows.size(); ++k) {
        WindowFigures& w = s.windows[k];
        // A window reaching past the last whole frame is judged on the frames it has.
        w.judged = {std::min(w.window.frames.first, s.frames), std::min(w.window.frames.last, s.frames)};
        w.cut_short = w.judged.last < w.window.frames.last;
        w.without_frames = w.judged.first == w.judged.last;
        if (w.without_frames) continue;
        if (w.window.kind == CheckWindow::Kind::angles ? !marked_cell_angle(log, w.judged, w.marked, error)
                                                       : !load_loop(log, w.judged, s.nl, w.loop, error)) {
            error = dir + "/energie.dat: window " + w.window.name + ": " + error;
            return false;
        }
        if (w.window.kind != CheckWindow::Kind::angles) continue;
        if (!window_strain(log, w.judged, s.nl, w.strain, error)) {
            error = dir + "/energie.dat: window " + w.window.name + ": " + error;
            return false;
        }
        // n is at least 1, since windows without frames were skipped. Example: window 100 to 200
        // on a film of 150 whole frames is judged on 100 to 150; frames 100 to 149 were summed, so
        // n is 50.
        const double n = w.judged.last - w.judged.first;
        w.shares.plus /= n;
        w.shares.minus /= n;
        for (double& sum : window_angle_sums[k]) sum /= n;
        w.mean_cell_shares = variant_shares(window_angle_sums[k]);
    }
    // frame still holds the positions of the last frame read; with no frames the block shares keep
    // their zeros.
    if (s.frames > 0) {
        cell_angles(frame, blocks, angles);
        s.end_block_shares = variant_shares(angles);
    }
    out = std::move(s);
    return true;
}
