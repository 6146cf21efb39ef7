#pragma once

// Window ids and the labels chosen at the last redraw of the Animation window.
struct ViewState {
    int anim_window;
    int ekin_window;
    int epot_window;
    int load_window;
    const char* temp_label;
    const char* control_label;
};
