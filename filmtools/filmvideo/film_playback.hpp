#pragma once
#include <string>

#include "build_settings.hpp"
#include "mean_picture.hpp"
#include "run_state.hpp"

// A recorded film opened for playback exactly as a build opens it (same readers, histories and
// chart references), without the console lines. Enters `dir`, because the engine reads fixed
// file names in the working directory. After it the first frame is in the run state, paused.
// With `mean`, the cells of the mean picture are found in the reference lattice on the way.
bool open_film(const std::string& dir, const BuildSettings& build, RunState& s, std::string& error,
               MeanPicture* mean = nullptr);

// Whole frames in "film.dat" by its line count, for the progress bar and the frame range.
long count_film_frames(const RunState& s);

// Why `dir` cannot be a film folder ("" when it is one), told before its name is looked at.
std::string folder_problem(const std::string& dir);

// Reads what is left of the film after the frames a video took, so that a film cut inside a
// later frame (a killed recording) is told like one damaged in the frames shown: false, with
// s.film.refusal, when the film ends early at a damaged frame.
bool rest_of_film_is_whole(RunState& s);
