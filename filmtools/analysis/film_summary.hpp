#pragma once
#include <string>
#include <vector>

#include "measures.hpp"
#include "recipe.hpp"

// An atom with no other atom this close has left the body.
inline constexpr double neighbour_radius = 1.5;

struct WindowFigures {
    CheckWindow window;
    // A window that reaches past the last whole frame of a film that ends early is judged on
    // the frames it has, `judged`; one that begins after it has none.
    bool cut_short = false;
    bool without_frames = false;
    FrameRange judged{};
    MarkedCellAngle marked{};  // angles windows
    StrainFigures strain{};    // angles windows
    VariantShares shares{};    // angles windows: mean over the window's frames
    // Angles windows: shares of the cells whose angle, averaged over the window, lies beyond the
    // threshold. The austenite's cells keep shearing either way and average out; a martensite
    // cell stays in its variant.
    VariantShares mean_cell_shares{};
    LoadLoop loop{};           // loop windows
};

struct FilmSummary {
    int atoms = 0;
    int cells = 0;
    int blocks = 0;          // squares of two by two cells
    int frames = 0;          // frames of "film.dat"
    int energy_lines = 0;    // lines of "energie.dat" that have their frame
    std::string note;        // the log's lines with no whole frame (a killed recording's), left out
    std::string ends_early;  // where and why the film ends early; the figures are of its whole frames
    double nl = 0;           // x distance of the two length atoms in "nullage.dat"
    int lost_frame = -1;     // first frame (from 0) with an atom that has no neighbour, or -1
    int lost_atom = -1;      // that atom (from 0)
    double largest_load = 0;  // largest size of a frame's load (field 13)
    VariantShares end_shares{};        // cells of the last frame
    VariantShares end_block_shares{};  // blocks of the last frame
    std::vector<WindowFigures> windows;
};

// Reads "nullage.dat", "energie.dat" and "film.dat" of `dir` and works out the figures.
bool summarize_film(const std::string& dir, const std::vector<CheckWindow>& windows, FilmSummary& out,
                    std::string& error);
