/*
 * Turns one key into a change of the run state: velocity scale, temperature control, strain or
 * load control, boundary flags, a parameter reload, a film frame, or chart scales. The end key is
 * checked before the switch and is the only one that returns quit. Every other key, known or not,
 * returns go_on.
 */
#include "keys.hpp"

#include <cstdio>

#include "parameters.hpp"
#include "records.hpp"

KeyOutcome on_key(RunState& s, unsigned char key)
{
    if (ends_program(key)) return KeyOutcome::quit;
    ControlState& c = s.control;
    Histories& h = s.hist;
    switch (key) {
    // Toggles the pause.
    case 'w': s.paused = s.paused == 0 ? 1 : 0; break;
    case 'a': c.velocity_scale = 1.0; break;
    case 'h': c.velocity_scale = 1.001; break;
    case 'H': c.velocity_scale = 1.005; break;
    case 'k': c.velocity_scale = 0.999; break;
    case 'K': c.velocity_scale = 0.975; break;
    // The message is flushed so that it appears in order with other output.
    case 'c':
        std::printf("Temperaturregelung ein!\n");
        std::fflush(stdout);
        c.temp_control = 1;
        break;
    case 'C':
        std::printf("Temperaturregelung aus!\n");
        std::fflush(stdout);
        // Switching off also resets the scale to 1, so no heating or cooling is left in effect.
        c.temp_control = -1;
        c.velocity_scale = 1.0;
        break;
    // Strain control holds both the fixed and the strain boundaries. Load control ('p') sets only
    // the fixed boundary, and neither mode clears the other's step.
    case 'd':
        c.control_mode = 1;
        s.par.fix_boundary = 1;
        s.par.strain_boundary = 1;
        c.strain_step = 0.003;
        break;
    case 'p':
        c.control_mode = 0;
        s.par.fix_boundary = 1;
        c.load_step = 0.002;
        break;
    case '0':
        c.strain_step = 0;
        c.load_step = 0;
        break;
    case 'u':
        // Reverses the direction of both steps. After '0' the steps are zero and stay zero.
        c.strain_step *= -1;
        c.load_step *= -1;
        break;
    case 'f': s.par.fix_boundary = 1; break;
    case 'F': s.par.fix_boundary = 0; break;
    case 'b': s.par.strain_boundary = 1; break;
    case 'B': s.par.strain_boundary = 0; break;
    case 'r': reload_parameters(s); break;
    case 'n':
        // Only a playback has the film open for reading.
        if (s.par.run_mode != 1 && s.film_file) play_film_frame(s);
        break;
    case 'V':
        // Both energy chart scales change together, by a factor of 10.
        h.ekin_scale *= 10;
        h.epot_scale *= 10;
        break;
    case 'v':
        h.ekin_scale /= 10;
        h.epot_scale /= 10;
        break;
    case '+': h.load_scale *= 10; break;
    case '-': h.load_scale /= 10; break;
    default: break;
    }
    return KeyOutcome::go_on;
}
