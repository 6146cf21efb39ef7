#pragma once
#include "cell_shear.hpp"
#include "run_state.hpp"

struct Rgb {
    float r, g, b;
};

inline bool operator==(Rgb a, Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// Colour of atom i by species and role; later rules override earlier ones.
Rgb atom_colour(const RunState& s, int i);

// Fill of a cell of the shear variant v, from a palette that colour-blind viewers tell apart
// (Okabe and Ito's blue and orange) and that reads in grey too: the square dark grey, the plus
// variant blue, the minus variant orange, each lighter than the one before.
Rgb variant_colour(CellVariant v);

// Frame colour and temperature label from the velocity factor and the pause switch.
struct TemperatureState {
    Rgb colour;
    const char* label;
};
TemperatureState temperature_state(const RunState& s);
const char* control_label_for(int control_mode);
