/*
 * Turns a recipe's figure checks into pass or fail results, each with a sentence, from the
 * per-window figures of a film summary. check_figures keeps the recipe's order and calls check,
 * which first fails any check naming a window without frames, then dispatches on the kind. Loop
 * checks use zero-load plateaus at the start of loading and the end of unloading; a missing one
 * fails the check with a message instead of a measurement.
 */
#include "film_checks.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
// Loads are logged with six decimals; a plateau below this holds no load.
constexpr double no_load = 1e-5;

// Patterns must use only floating conversions, since every argument arrives as a double; text
// beyond 159 characters is cut by snprintf.
std::string format(const char* pattern, double a, double b = 0, double c = 0)
{
    char text[160];
    std::snprintf(text, sizeof text, pattern, a, b, c);
    return text;
}

const WindowFigures& window(const FilmSummary& s, const std::string& name)
{
    // The recipe's reader accepts a check only after the window it names.
    return *std::find_if(s.windows.begin(), s.windows.end(),
                         [&](const WindowFigures& w) { return w.window.name == name; });
}

// The loop's zero-load plateaus before loading and after unloading, or null.
const LoadPlateau* before_loading(const LoadLoop& l)
{
    // Only the first loading plateau counts, and only when its load magnitude is under no_load: a
    // load of 0.000004 qualifies, 0.00002 does not.
    return !l.loading.empty() && std::fabs(l.loading.front().load) < no_load ? &l.loading.front() : nullptr;
}
const LoadPlateau* after_unloading(const LoadLoop& l)
{
    return !l.unloading.empty() && std::fabs(l.unloading.back().load) < no_load ? &l.unloading.back() : nullptr;
}

CheckResult missing(const std::string& name, const char* what) { return {false, name + ": the loop has no " + what}; }

CheckResult check(const FilmSummary& s, const FigureCheck& c)
{
    // Every named window is tested, so a check on two windows fails when either has no frames.
    for (const std::string& name : c.windows)
        if (window(s, name).without_frames)
            return {false, name + ": no frame of the window is in the film, which ends early with " +
                               std::to_string(s.frames) + " whole frames"};
    const double limit = c.limit;
    // Empty when the check names no window; the load and twins cases never read it.
    const std::string name = c.windows.empty() ? std::string() : c.windows[0];
    switch (c.kind) {
    case FigureCheck::Kind::austenite: {
        const VariantShares& v = window(s, name).mean_cell_shares;
        const double share = v.plus + v.minus;
        return {share <= limit, name + format(": %.0f %% of the cells lean beyond +-%.0f deg on average (at most %.0f %%)",
                                             100 * share, variant_threshold_deg, 100 * limit)};
    }
    case FigureCheck::Kind::strain: {
        const double mean = window(s, name).strain.mean;
        return {std::fabs(mean) <= limit, name + format(": mean strain %+.3f (within +-%.3f)", mean, limit)};
    }
    case FigureCheck::Kind::opens: {
        const int loads = window(s, name).loop.right_way_loads;
        return {loads >= limit, name + format(": the loop opens clearly at %.0f loads (at least %.0f)", loads, limit)};
    }
    case FigureCheck::Kind::returns: {
        const LoadLoop& l = window(s, name).loop;
        const LoadPlateau* before = before_loading(l);
        const LoadPlateau* after = after_unloading(l);
        if (!before || !after) return missing(name, "zero-load plateau before loading and after unloading");
        const double off = std::fabs(after->strain - before->strain);
        // The tolerance widens to twice the noisier plateau's noise: with limit 0.01 and noise
        // 0.008 the allowed gap is 0.016.
        const double allowed = std::max(limit, 2 * std::max(before->noise, after->noise));
        return {off <= allowed,
                name + format(": strain at zero load %+.3f after unloading, %+.3f before loading (within %.3f)",
                              after->strain, before->strain, allowed)};
    }
    case FigureCheck::Kind::keeps: {
        const LoadLoop& l = window(s, name).loop;
        const LoadPlateau* after = after_unloading(l);
        if (!after) return missing(name, "zero-load plateau after unloading");
        double peak = 0;
        for (const auto* branch : {&l.loading, &l.unloading})
            for (const LoadPlateau& p : *branch) peak = std::max(peak, l.direction * p.strain);
        // peak is the largest strain along the loop's direction over both branches and starts at
        // 0, so a loop that never strains that way gives kept 0; with direction -1, peak -0.05 and
        // unloaded -0.03, kept is 0.6, shown as 60 %.
        const double kept = peak > 0 ? l.direction * after->strain / peak : 0;
        return {kept >= limit, name + format(": %.0f %% of the peak strain %.3f kept at zero load (at least %.0f %%)",
                                             100 * kept, l.direction * peak, 100 * limit)};
    }
    case FigureCheck::Kind::back: {
        const double mean = window(s, name).strain.mean;
        // Compares this window's mean strain with where the second named window's loop ended after
        // unloading, so this kind needs two windows.
        const LoadPlateau* after = after_unloading(window(s, c.windows[1]).loop);
        if (!after) return missing(c.windows[1], "zero-load plateau after unloading");
        return {std::fabs(mean - after->strain) <= limit,
                name + format(": mean strain %+.3f, ", mean) + c.windows[1] +
                    format(" unloaded %+.3f (within %.3f)", after->strain, limit)};
    }
    case FigureCheck::Kind::load:
        return {s.largest_load <= limit, format("load: largest load of a frame %.3f (at most %.3f)", s.largest_load, limit)};
    case FigureCheck::Kind::twins:
        // Passes only when the plus and the minus shares each reach the limit, so one dominant
        // variant fails.
        return {std::min(s.end_shares.plus, s.end_shares.minus) >= limit,
                format("end: cells above +%.0f deg %.0f %%, below -%.0f deg ", variant_threshold_deg, 100 * s.end_shares.plus,
                       variant_threshold_deg) +
                    format("%.0f %% (each at least %.0f %%)", 100 * s.end_shares.minus, 100 * limit)};
    }
    // Reached only for a kind outside the listed cases.
    return {false, "unknown check"};
}
}  // namespace

std::vector<CheckResult> check_figures(const FilmSummary& s, const std::vector<FigureCheck>& checks)
{
    std::vector<CheckResult> out;
    for (const FigureCheck& c : checks) out.push_back(check(s, c));
    return out;
}
