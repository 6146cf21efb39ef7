#include "parameters.hpp"

#include "message_text.hpp"

#include <cmath>
#include <cstdio>

#include "text_scanner.hpp"

namespace {
constexpr int label_max = 39;
// What dimlos must come to whatever the reference values are; far from it they under- or
// overflowed on the way.
constexpr double exact_dimlos = 6.28318 * 6.28318 / 57.15;
// 1/k_B of the temperature in the energy log.
constexpr double per_boltzmann = 7.246376811594202e22;

bool labels(TextScanner& in, int count)
{
    for (int i = 0; i < count; ++i)
        if (!in.word(label_max, N_("a label word"))) return false;
    return true;
}

std::string number(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// Masses divide: the step's acceleration is force / mass.
bool mass_value(TextScanner& in, double& out, const char* what)
{
    if (!in.real(out, what)) return false;
    if (out > 0) return true;
    return in.fail_here(message("%s must be positive, found %s", _(what), number(out).c_str()));
}

bool dt_value(TextScanner& in, double& out, std::string& note)
{
    if (!in.real(out, "dt")) return false;
    // Every velocity is a position difference divided by dt. A negative step runs the crystal
    // backwards in time, which the scheme allows (it is time-reversible): taken, and said.
    if (out == 0) return in.fail_here(message("dt must not be zero, found %s", number(out).c_str()));
    if (out < 0)
        note = message("parameter.dat: line %d: dt is %s, below zero: time runs backwards from here; the run goes on",
                       in.line(), number(out).c_str());
    return true;
}

bool steps_value(TextScanner& in, int& out)
{
    if (!in.int_i(out, N_("steps per frame"))) return false;
    // The frame's means divide by it.
    if (out >= 1) return true;
    return in.fail_here(message("steps per frame must be at least 1, found %d", out));
}

// The thermostat (control.cpp) scales the velocities once a frame by f = (target - e) * gain + 1,
// so the kinetic energy per atom e becomes e * f^2. At e = target that map has the slope
// 1 - 2 * gain * target: the thermostat settles at its target only while 0 <= gain * target < 1.
// From 1 on each correction overshoots further than the last, and the temperature swings about
// the target for good; beyond 2 it grows until it overflows. A negative gain drives it away
// from its target. Such values give that run the moment the thermostat is switched on.
bool thermostat_values(TextScanner& in, double& gain, double& target)
{
    if (!in.real(gain, N_("the thermostat gain"))) return false;
    if (!(gain >= 0))
        return in.fail_here(message("the thermostat gain must be 0 or more (a negative gain drives the temperature away "
                                    "from its target), found %s", number(gain).c_str()));
    if (!in.real(target, N_("the thermostat target"))) return false;
    if (target >= 0 && gain * target < 1) return true;
    if (gain > 0)
        return in.fail_here(message("the thermostat target must be from 0 to below %s (1 / the gain %s; beyond, the "
                                    "thermostat overshoots more every frame until the temperature overflows), found %s",
                                    number(1 / gain).c_str(), number(gain).c_str(), number(target).c_str()));
    return in.fail_here(message("the thermostat target must be 0 or more, found %s", number(target).c_str()));
}

// The reference values must be positive and give a finite time unit, the integrator's factor
// and the temperature's factor; `tau0` is the time unit they are used with (their own at start,
// the running one after key 'r').
bool units_value(TextScanner& in, const RunParameters& p, double tau0)
{
    if (!(p.m0 > 0 && p.sigma0 > 0 && p.eps0 > 0))
        return in.fail_here(_("the reference mass, length and energy must be positive"));
    const double own_tau0 = std::sqrt(p.sigma0 * p.sigma0 * p.m0 / p.eps0) * (6.28318 / std::sqrt(57.15));
    const double dimlos = own_tau0 * own_tau0 * p.eps0 / p.sigma0 / p.sigma0 / p.m0;
    if (tau0 == 0) tau0 = own_tau0;
    const double v0 = p.sigma0 / tau0;
    const double kelvin = per_boltzmann * p.m0 * v0 * v0;
    const bool sound = std::isfinite(own_tau0) && own_tau0 > 0 && std::fabs(dimlos - exact_dimlos) < 1e-9 &&
                       std::isfinite(kelvin) && kelvin > 0;
    if (sound) return true;
    return in.fail_here(message("the reference mass, length and energy (%s %s %s) give no finite time unit or temperature",
                                number(p.m0).c_str(), number(p.sigma0).c_str(), number(p.eps0).c_str()));
}

bool read(RunParameters& out, std::string& error, std::string& note, double running_tau0)
{
    TextScanner in;
    RunParameters p{};
    PairParameters& lj = p.lj;
    bool ok = in.open("parameter.dat")
        && labels(in, 4) && in.real(p.m0, "m0") && in.real(p.sigma0, "sigma0") && in.real(p.eps0, "eps0")
        && units_value(in, p, running_tau0)
        && labels(in, 3) && in.real(lj.eps_g, "eps_g") && in.real(lj.sigma_g, "sigma_g")
        && mass_value(in, lj.m_g, N_("the mass of 'g' atoms"))
        && labels(in, 2) && in.real(lj.eps_r, "eps_r") && in.real(lj.sigma_r, "sigma_r")
        && mass_value(in, lj.m_r, N_("the mass of 'r' atoms"))
        && labels(in, 2) && in.real(lj.eps_gr, "eps_gr") && in.real(lj.sigma_gr, "sigma_gr")
        && labels(in, 2) && dt_value(in, p.dt, note)
        && labels(in, 2) && in.real(p.init_speed, N_("the initial speed"))
        && labels(in, 2) && in.real(p.gravity, "gravity")
        && labels(in, 2) && steps_value(in, p.steps_per_frame)
        && labels(in, 2) && in.int_i(p.run_mode, N_("the run mode")) && in.int_i(p.write_records, N_("the record switch"))
        && labels(in, 2) && in.int64_i(p.step_limit, N_("the step limit"))
        && labels(in, 2) && in.int_i(p.fix_boundary, N_("the fixed-edge switch")) && in.int_i(p.strain_boundary, N_("the strain-edge switch"))
        && labels(in, 3) && thermostat_values(in, p.temp_gain, p.temp_target)
        && labels(in, 3) && in.int_i(p.walls, N_("the wall switch"));
    if (!ok) {
        error = in.error();
        note.clear();
        return false;
    }
    out = p;
    return true;
}
}  // namespace

bool read_parameters(RunParameters& out, std::string& error, std::string* note)
{
    std::string said;
    const bool ok = read(out, error, said, 0);
    if (note) *note = said;
    return ok;
}

void derive_units(RunState& s)
{
    const RunParameters& p = s.par;
    s.tau0 = std::sqrt(p.sigma0 * p.sigma0 * p.m0 / p.eps0) * (6.28318 / std::sqrt(57.15));
    s.dimlos = s.tau0 * s.tau0 * p.eps0 / p.sigma0 / p.sigma0 / p.m0;
}

void reload_parameters(RunState& s)
{
    RunParameters fresh;
    std::string error, note;
    // The time unit keeps its start value, so new reference values are checked against it.
    if (!read(fresh, error, note, s.tau0)) {
        std::fprintf(stderr, "%s\n", message("%s; the previous parameters stay in force", error.c_str()).c_str());
        return;
    }
    if (!note.empty()) std::fprintf(stderr, "%s\n", note.c_str());
    fresh.run_mode = s.par.run_mode;
    fresh.write_records = s.par.write_records;
    s.par = fresh;
}
