#include "view_frame.hpp"

#include <algorithm>
#include <cmath>

namespace {
// Tail fields of a film frame: the accumulated rotation (radians) and the centre of mass.
constexpr int tail_rotation = 9, tail_com_x = 10, tail_com_y = 11;

// The window turns by -rotation * 180 / 3.14159 degrees, not by the exact radian angle; the
// export turns by the same angle, so its positions are the drawn ones.
constexpr double window_pi = 3.14159;
}  // namespace

void shown_positions(const FilmFrame& frame, std::vector<double>& x, std::vector<double>& y)
{
    const double angle = -frame.tail_field(tail_rotation) * M_PI / window_pi;
    const double c = std::cos(angle), s = std::sin(angle);
    const double cx = frame.tail_field(tail_com_x), cy = frame.tail_field(tail_com_y);
    const std::size_t n = frame.x.size();
    x.resize(n);
    y.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double dx = frame.x[i] - cx, dy = frame.y[i] - cy;
        x[i] = c * dx - s * dy;
        y[i] = s * dx + c * dy;
    }
}

ShownCell::ShownCell(const std::array<double, 4>& box, double margin)
    : margin_(margin),
      half_width_((box[1] - box[0]) / 2),
      half_height_((box[3] - box[2]) / 2)
{
}

void ShownCell::hold(const std::vector<double>& x, const std::vector<double>& y)
{
    for (double v : x) half_width_ = std::max(half_width_, std::fabs(v) + margin_);
    for (double v : y) half_height_ = std::max(half_height_, std::fabs(v) + margin_);
}
