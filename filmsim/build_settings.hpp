#pragma once

// The constants that distinguish the five builds of one program.
struct WindowPos {
    int x;
    int y;
};

struct BuildSettings {
    bool with_load_window;
    WindowPos anim_window_pos;
    WindowPos ekin_window_pos;
    WindowPos epot_window_pos;
    WindowPos load_window_pos;
    double ekin_scale_start;
    double epot_scale_start;
    double load_scale_start;
    double ekin_plot_offset;
    double epot_plot_offset;
    double epot_plot_sign;
};
