#pragma once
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

// The file "recipe" of a film folder: how to record the film ("seed N", "frames N") and the
// windows its checks read ("angles NAME FIRST LAST", "loop NAME FIRST LAST", frames counted
// from 0, LAST excluded). Blank lines and lines starting with '#' are skipped.
struct Recipe {
    unsigned long seed = 0;
    long frames = 0;
    std::vector<CheckWindow> windows;
};

bool parse_recipe(const std::string& file_name, const std::string& text, Recipe& out, std::string& error);
bool read_recipe(const std::string& file_name, Recipe& out, std::string& error);
