/*
 * Picks the colours and labels the Animation window draws, reading only the run state it is given:
 * atom colours by species and by the atom sets they belong to, cell fills by shear variant, and
 * the frame colour, temperature label and control-mode name.
 */
#include "colour.hpp"

namespace {
// A linear search, so a call scans the whole set when i is not in it.
bool listed(const int* set, int count, int i)
{
    for (int k = 0; k < count; ++k)
        if (set[k] == i) return true;
    return false;
}

constexpr Rgb yellow{1, 1, 0}, red{1, 0, 0}, blue{0, 0, 1}, white{1, 1, 1}, cyan{0, 1, 1};
constexpr Rgb pale_yellow{1, 1, 0.7f}, orange{1, 0.6f, 0.4f};
}  // namespace

Rgb atom_colour(const RunState& s, int i)
{
    const AtomSets& sets = s.sets;
    Rgb c = s.farbe[i] == 'g' ? yellow : red;
    // The order decides ties: a subsystem atom on a fixed boundary ends pale yellow or orange, and
    // a loaded boundary atom ends cyan or white over everything else.
    if (s.par.fix_boundary != 0 && listed(sets.fixrand, sets.n_fixrand, i)) c = blue;
    if (s.par.strain_boundary == 1 && listed(sets.dehnrand, sets.n_dehnrand, i)) c = blue;
    if (listed(sets.subsys, sets.n_subsys, i)) c = s.farbe[i] == 'g' ? pale_yellow : orange;
    if (s.control.applied_load != 0 && listed(sets.lastrand, sets.n_lastrand, i))
        c = s.control.applied_load > 0 ? cyan : white;
    return c;
}

Rgb variant_colour(CellVariant v)
{
    switch (v) {
    case CellVariant::plus: return {0.0f, 0.447f, 0.698f};
    case CellVariant::minus: return {0.902f, 0.624f, 0.0f};
    case CellVariant::square: break;
    }
    return {0.2f, 0.2f, 0.2f};
}

TemperatureState temperature_state(const RunState& s)
{
    TemperatureState t;
    const double f = s.control.velocity_scale;
    // Only a factor of exactly 1.0 counts as adiabatic; 0.999 already shows as cooling.
    if (f == 1.0)
        t = {white, "Adiabatic"};
    else if (f < 1.0)
        t = {blue, "Cooling on"};
    else
        t = {red, "Heating On"};
    if (s.paused == 1) t.label = "Pause";
    return t;
}

const char* control_label_for(int control_mode)
{
    // Any mode other than 0 or 1 reads as temperature control.
    return control_mode == 1 ? "Strain-Control" : control_mode == 0 ? "Load-Control" : "Temperature-Control";
}
