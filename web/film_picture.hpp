#pragma once
// What the film page draws over the specified picture, as the builds' keys m, M, l and s draw it
// (picture_options.hpp, mean_picture.hpp): one mean picture per module instance, fed by the
// session's playback or live run (film_api.cpp), read by the page through film_picture_api.cpp.
#include "mean_picture.hpp"
#include "run_state.hpp"
#include "view_geometry.hpp"

struct PagePicture {
    PictureOptions options;
    MeanPicture mean;
};
PagePicture& page_picture();

// The cells from the run's reference positions (before its first frame), the ring emptied.
void picture_open(const RunState& s);
// The run ends: nothing is shown until the next picture_open.
void picture_close();
// Where atom i stands in the picture's plane: at its mean when the mean picture is on.
WindowPoint picture_position(const RunState& s, int i);
