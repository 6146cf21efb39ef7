#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "measures.hpp"

// What a film's checks look at: the marked cell's angle and the variant shares over a range of
// frames, or the load-deformation loop of a load cycle.
struct CheckWindow {
    enum class Kind { angles, loop } kind;
    std::string name;
    FrameRange frames;
};

// The largest seed and frame count, in a recipe as in filmrec's options --seed and --frames.
inline constexpr unsigned long long max_seed = UINT32_MAX;
inline constexpr unsigned long long max_frames = INT64_MAX;

// A whole number as a recipe and filmrec's options write it: decimal digits only (no sign, no
// blank, no exponent), at most `max`. A number too big for `max` is refused, never cut.
bool read_whole_number(const std::string& text, unsigned long long max, unsigned long long& out);

// A figure the recorded film must reach, read from a line "check KIND WINDOW... LIMIT":
//   austenite W L  at most the share L of the cells of angles window W lean beyond the variant
//                  threshold on average over W
//   strain W L     the mean strain over angles window W lies within +-L
//   opens W N      load loop W opens clearly (unloading beyond loading by more than twice the
//                  noise) at N loads or more
//   returns W L    after unloading, loop W's strain at zero load is back within L, or within
//                  twice the noise, of its strain at zero load before loading
//   keeps W L      after unloading, loop W keeps at least the share L of its peak strain
//   back W V L     the mean strain over angles window W lies within L of loop V's strain at
//                  zero load after unloading
//   load L         no frame's load is larger than L
//   twins L        in the last frame each variant holds at least the share L of the cells
struct FigureCheck {
    enum class Kind { austenite, strain, opens, returns, keeps, back, load, twins } kind;
    std::vector<std::string> windows;
    double limit;
};

// A stretch of the film a viewer is told about, from its first frame on: "TITLE: what to watch".
struct Chapter {
    long long frame;
    std::string title;    // before the first colon
    std::string caption;  // the whole text, title and what to watch
};

// The file "recipe" of a film folder: how to record the film ("seed N", "frames N"), the
// windows its figures read ("angles NAME FIRST LAST", "loop NAME FIRST LAST", frames counted
// from 0, LAST excluded), the checks of those figures, and its chapters ("chapter FRAME TITLE:
// what to watch", in the order of their frames; for the checks each within the frames). Blank
// lines and lines starting with '#' are skipped. Every program that records a film from its recipe reads it here (filmrec,
// the film page; the launcher through filmrec).
struct Recipe {
    std::uint32_t seed = 0;
    long long frames = 0;
    std::vector<CheckWindow> windows;
    std::vector<FigureCheck> checks;
    std::vector<Chapter> chapters;
};

// The chapter a frame lies in: the last whose first frame is at or before it; null before the
// first.
const Chapter* chapter_at(const Recipe& r, long long frame);

// Who reads it: the film's checks, for which every window must lie within the frames; or a
// recorder, which takes the seed and the frames and leaves the windows to the checks (a user
// may record fewer frames than the prepared film's checks look at).
enum class RecipeUse { checks, recording };

bool parse_recipe(const std::string& file_name, const std::string& text, Recipe& out, std::string& error,
                  RecipeUse use = RecipeUse::checks);
bool read_recipe(const std::string& file_name, Recipe& out, std::string& error, RecipeUse use = RecipeUse::checks);
