#pragma once
#include "run_state.hpp"

struct Rgb {
    float r, g, b;
};

inline bool operator==(Rgb a, Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// Colour of atom i by species and role; later rules override earlier ones.
Rgb atom_colour(const RunState& s, int i);

// Frame colour and temperature label from the velocity factor and the pause switch.
struct TemperatureState {
    Rgb colour;
    const char* label;
};
TemperatureState temperature_state(const RunState& s);
const char* control_label_for(int control_mode);
