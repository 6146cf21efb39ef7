#pragma once
#include "mean_picture.hpp"

// Window ids, the labels chosen at the last redraw of the Animation window, and what the viewer
// switched on over the specified picture (the mean positions behind it, when there are any).
struct ViewState {
    int anim_window;
    int ekin_window;
    int epot_window;
    int load_window;
    const char* temp_label;
    const char* control_label;
    PictureOptions picture;
    MeanPicture* mean = nullptr;
};
