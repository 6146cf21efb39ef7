/*
 * Turns the energy log, one line per frame, into the figures the checks compare: angle means,
 * strain mean and spread, variant shares, an isolated atom and the load-deformation loop. Each
 * public measure first checks its frame range against the log, and nl where strains are needed. On
 * failure it writes error and returns false, leaving out untouched. The loop is built from
 * plateaus of constant load, split at the largest load into two branches, compared load by load
 * and measured by the area it encloses.
 */
#include "measures.hpp"

#include <algorithm>
#include <cmath>

namespace {
// A load held for fewer frames than this is a step of a ramp, not a plateau.
constexpr int min_plateau_frames = 20;
// Loads are logged with six decimals; two plateaus closer than this hold the same load.
constexpr double same_load = 1e-5;

// Only a non-empty range inside the log passes, so callers may divide by its length and index
// log[f] directly; first 10, last 10 is refused.
bool check_range(const std::vector<EnergyLine>& log, FrameRange r, std::string& error)
{
    if (r.first >= 0 && r.first < r.last && r.last <= static_cast<int>(log.size())) return true;
    error = "frames " + std::to_string(r.first) + " to " + std::to_string(r.last) + " are not within the " +
            std::to_string(log.size()) + " frames of energie.dat";
    return false;
}

// The deviation divides by n, not n - 1, so a single frame gives sd 0; callers must pass first <
// last and a non-zero nl.
StrainFigures strain_figures(const std::vector<EnergyLine>& log, int first, int last, double nl)
{
    const auto strain = [&](int f) { return log[f].field(14) / nl; };
    const int n = last - first;
    double sum = 0;
    for (int f = first; f < last; ++f) sum += strain(f);
    const double mean = sum / n;
    double squares = 0;
    for (int f = first; f < last; ++f) squares += (strain(f) - mean) * (strain(f) - mean);
    return {mean, std::sqrt(squares / n)};
}

bool check_length(double nl, std::string& error)
{
    if (nl > 0) return true;
    error = "the initial length must be positive to turn elongations into strains";
    return false;
}

// A plateau is a run of frames whose load stays within same_load of the run's first frame; shorter
// runs are skipped but still consumed. Example: a run from frame 100 to 130 (30 frames) takes its
// strain from frames 115 to 129.
std::vector<LoadPlateau> plateaus(const std::vector<EnergyLine>& log, FrameRange r, double nl)
{
    std::vector<LoadPlateau> out;
    for (int begin = r.first; begin < r.last;) {
        int end = begin + 1;
        while (end < r.last && std::fabs(log[end].field(13) - log[begin].field(13)) < same_load) ++end;
        if (end - begin >= min_plateau_frames) {
            const StrainFigures settled = strain_figures(log, begin + (end - begin) / 2, end, nl);
            out.push_back({log[begin].field(13), settled.mean, settled.sd});
        }
        begin = end;
    }
    return out;
}

// Shoelace formula over the loading points followed by the unloading points, closing from the last
// point back to the first; the absolute value ignores the walk's turning sense, and an empty ring
// gives 0.
double enclosed_area(const std::vector<LoadPlateau>& a, const std::vector<LoadPlateau>& b)
{
    std::vector<LoadPlateau> ring(a);
    ring.insert(ring.end(), b.begin(), b.end());
    double twice = 0;
    for (std::size_t k = 0; k < ring.size(); ++k) {
        const LoadPlateau& p = ring[k];
        const LoadPlateau& q = ring[(k + 1) % ring.size()];
        twice += p.load * q.strain - q.load * p.strain;
    }
    return std::fabs(twice) / 2;
}
}  // namespace

bool marked_cell_angle(const std::vector<EnergyLine>& log, FrameRange range, MarkedCellAngle& out,
                       std::string& error)
{
    if (!check_range(log, range, error)) return false;
    double abs_sum = 0, sum = 0;
    for (int f = range.first; f < range.last; ++f) {
        abs_sum += std::fabs(log[f].field(16));
        sum += log[f].field(16);
    }
    const double n = range.last - range.first;
    out = {abs_sum / n, sum / n};
    return true;
}

bool window_strain(const std::vector<EnergyLine>& log, FrameRange range, double nl, StrainFigures& out,
                   std::string& error)
{
    if (!check_range(log, range, error) || !check_length(nl, error)) return false;
    out = strain_figures(log, range.first, range.last, nl);
    return true;
}

VariantShares variant_shares(const std::vector<double>& angles)
{
    if (angles.empty()) return {0, 0};
    // Each share is a count over all angles: 3 plus cells among 12 give 0.25.
    const auto plus = std::count_if(angles.begin(), angles.end(), [](double a) { return cell_variant(a) == CellVariant::plus; });
    const auto minus = std::count_if(angles.begin(), angles.end(), [](double a) { return cell_variant(a) == CellVariant::minus; });
    const double n = static_cast<double>(angles.size());
    return {plus / n, minus / n};
}

// Returns the lowest index without a neighbour, searching outward by index distance; the worst
// case still compares each atom with all others. A lone atom returns 0, no atoms return -1.
int isolated_atom(const std::vector<double>& x, const std::vector<double>& y, double radius)
{
    const int n = static_cast<int>(x.size());
    const double r2 = radius * radius;
    for (int i = 0; i < n; ++i) {
        bool found = false;
        // Lattice neighbours sit next to each other in the table, so look there first.
        for (int step = 1; !found && step < n; ++step)
            for (int j : {i - step, i + step})
                if (j >= 0 && j < n && (x[i] - x[j]) * (x[i] - x[j]) + (y[i] - y[j]) * (y[i] - y[j]) <= r2) {
                    found = true;
                    break;
                }
        if (!found) return i;
    }
    return -1;
}

bool opens_right_way(int direction, const LoadPlateau& up, const LoadPlateau& down)
{
    // Example: pushing (direction -1), loading strain -0.020 and unloading -0.026 give 0.006,
    // which counts only if both noises are below 0.003.
    return direction * (down.strain - up.strain) > 2 * std::max(up.noise, down.noise);
}

bool load_loop(const std::vector<EnergyLine>& log, FrameRange range, double nl, LoadLoop& out, std::string& error)
{
    if (!check_range(log, range, error) || !check_length(nl, error)) return false;
    LoadLoop loop{};
    // The checked range is non-empty, so the starting -INFINITY is always replaced.
    loop.max_strain = -INFINITY;
    for (int f = range.first; f < range.last; ++f) loop.max_strain = std::max(loop.max_strain, log[f].field(14) / nl);
    const std::vector<LoadPlateau> all = plateaus(log, range, nl);
    const auto top = std::max_element(all.begin(), all.end(), [](const LoadPlateau& a, const LoadPlateau& b) {
        return std::fabs(a.load) < std::fabs(b.load);
    });
    // With equal largest sizes max_element takes the first, which ends the loading branch; with no
    // plateau, direction stays +1, both branches stay empty and area is 0.
    loop.direction = top != all.end() && top->load < 0 ? -1 : 1;
    if (top != all.end()) {
        loop.loading.assign(all.begin(), top + 1);
        loop.unloading.assign(top + 1, all.end());
    }
    // Every pair of unloading and loading plateaus at the same load is compared and counted.
    // widest_gap starts at 0 from the value-initialised loop.
    for (const LoadPlateau& down : loop.unloading)
        for (const LoadPlateau& up : loop.loading) {
            if (std::fabs(up.load - down.load) >= same_load) continue;
            if (std::fabs(down.strain - up.strain) > loop.widest_gap) {
                loop.widest_gap = std::fabs(down.strain - up.strain);
                loop.gap_load = up.load;
            }
            if (opens_right_way(loop.direction, up, down)) ++loop.right_way_loads;
        }
    loop.area = enclosed_area(loop.loading, loop.unloading);
    out = std::move(loop);
    return true;
}
