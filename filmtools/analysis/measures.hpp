#pragma once
#include <string>
#include <vector>

#include "cells.hpp"
#include "film_files.hpp"

// A range of frames [first, last), counted from 0 like the lines of "energie.dat".
struct FrameRange {
    int first, last;
};

// The marked cell's logged shear angle (field 16) over a range of frames.
struct MarkedCellAngle {
    double mean_abs;  // mean of |angle|, degrees
    double mean;      // mean of the signed angle, degrees
};

// False when the range is empty or runs past the log.
bool marked_cell_angle(const std::vector<EnergyLine>& log, FrameRange range, MarkedCellAngle& out,
                       std::string& error);

// The strain (elongation over `nl`) over a range of frames: its mean and standard deviation.
struct StrainFigures {
    double mean, sd;
};

// False when the range is empty or runs past the log, or `nl` is not positive.
bool window_strain(const std::vector<EnergyLine>& log, FrameRange range, double nl, StrainFigures& out,
                   std::string& error);

// Shares of the cells in the two shear variants (cell_variant).
struct VariantShares {
    double plus, minus;
};

VariantShares variant_shares(const std::vector<double>& angles);

// An atom with no other atom within `radius`, or -1 when every atom has a neighbour.
int isolated_atom(const std::vector<double>& x, const std::vector<double>& y, double radius);

// The load-deformation curve of a load cycle in load control: the load (field 13) stands on
// plateaus, and each plateau's strain is the mean of field 14 over its second half divided by
// `nl`, so the jumps of the body have settled. Its noise is the standard deviation of the frame
// strains over that half: a small body shakes, and a gap between the branches only shows a
// loop when it stands clear of that shaking.
struct LoadPlateau {
    double load, strain, noise;
};

struct LoadLoop {
    // The loop is loaded towards the load of largest size, pulling (+1) or pushing (-1).
    int direction;
    std::vector<LoadPlateau> loading, unloading;  // up to and including that load, then after it
    double max_strain;  // largest frame strain in the range
    double widest_gap;  // largest |unloading - loading| strain at a load both branches hold
    double gap_load;    // the load where that gap is
    double area;        // area enclosed by the plateau points, load times strain
    // Loads held on both branches where the unloading strain lies beyond the loading one, in the
    // direction of the load, by more than twice the larger noise of the two plateaus: the loop
    // opens the way a transformation under load opens it, and clearly.
    int right_way_loads;
};

// Whether the unloading plateau lies beyond the loading one at the same load, in the loop's
// direction, by more than twice the larger of their noises.
bool opens_right_way(int direction, const LoadPlateau& up, const LoadPlateau& down);

// False when the range is empty or runs past the log, or `nl` is not positive.
bool load_loop(const std::vector<EnergyLine>& log, FrameRange range, double nl, LoadLoop& out, std::string& error);
