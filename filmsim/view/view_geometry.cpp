#include "view_geometry.hpp"

#include <cmath>

namespace {
// A zero reference would put every point at infinity; such points sit on the offset line.
double deviation(double value, double ref, double scale) { return ref == 0 ? 0 : (value - ref) * scale / ref; }
}  // namespace

int animation_width(const RunState& s) { return static_cast<int>((std::fabs(s.box_xmin) + std::fabs(s.box_xmax)) * 20); }
int animation_height(const RunState& s) { return static_cast<int>((std::fabs(s.box_ymin) + std::fabs(s.box_ymax)) * 20); }

double energy_chart_x(int i) { return 0.33 * i; }

double ekin_chart_y(const Histories& h, int i, const BuildSettings& build)
{
    return deviation(h.ekin_hist[i], h.ekin_ref, h.ekin_scale) + build.ekin_plot_offset;
}

double epot_chart_y(const Histories& h, int i, const BuildSettings& build)
{
    return build.epot_plot_sign * deviation(h.epot_hist[i], h.epot_ref, h.epot_scale) + build.epot_plot_offset;
}

double load_chart_x(const RunState& s, int i) { return s.hist.elong_hist[i] / s.nl * 32; }

double load_chart_y(const Histories& h, int i) { return h.load_scale * h.load_hist[i]; }

double smoothed_load_chart_x(const RunState& s, int i)
{
    const int first = i + 1 > smoothed_load_frames ? i + 1 - smoothed_load_frames : 0;
    double sum = 0;
    for (int k = first; k <= i; ++k) sum += load_chart_x(s, k);
    return sum / (i + 1 - first);
}

WindowPoint animation_window_point(const RunState& s, int width, int height, double x, double y)
{
    // glFrustum(xmin, xmax, ymin, ymax, 12, 20) seen from z = 14: the picture's plane is scaled
    // by 12/14 about the box's middle.
    const double w = s.box_xmax - s.box_xmin, h = s.box_ymax - s.box_ymin;
    const double nx = (24 * x / 14 - (s.box_xmax + s.box_xmin)) / w;
    const double ny = (24 * y / 14 - (s.box_ymax + s.box_ymin)) / h;
    return {(nx + 1) / 2 * width, height - (ny + 1) / 2 * height};
}

WindowPoint compensated_position(const RunState& s, int i)
{
    // The window turns by the rotation in degrees with its own 3.14159.
    const double turn = -s.step.rotation * 180 / 3.14159 * (M_PI / 180);
    const double dx = s.atoms.x[i] - s.step.com_x, dy = s.atoms.y[i] - s.step.com_y;
    return {dx * std::cos(turn) - dy * std::sin(turn), dx * std::sin(turn) + dy * std::cos(turn)};
}
