#pragma once
#include <array>
#include <vector>

#include "film_files.hpp"

// The Animation window draws the body in its own frame of reference: the centre of mass of the
// frame at the middle of the view and the accumulated rotation turned back, so the body neither
// drifts nor spins out of view. An export "as shown" uses the same positions, moved into a cell
// whose middle is the middle of the view.

// Where the window draws the atoms of `frame`, relative to the middle of the view.
void shown_positions(const FilmFrame& frame, std::vector<double>& x, std::vector<double>& y);

// A cell for the shown positions of a whole film: at least the box (xmin, xmax, ymin, ymax),
// widened where an atom comes closer than `margin` to its edge.
class ShownCell {
public:
    ShownCell(const std::array<double, 4>& box, double margin);
    void hold(const std::vector<double>& x, const std::vector<double>& y);
    double width() const { return 2 * half_width_; }
    double height() const { return 2 * half_height_; }

private:
    double margin_, half_width_, half_height_;
};
