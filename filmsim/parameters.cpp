#include "parameters.hpp"

#include <cmath>
#include <cstdio>

#include "text_scanner.hpp"

namespace {
constexpr int label_max = 39;

bool labels(TextScanner& in, int count)
{
    for (int i = 0; i < count; ++i)
        if (!in.word(label_max, "a label word")) return false;
    return true;
}

// Values the program cannot run with at all: they would divide by zero or take a root of a
// negative number before the first frame.
bool check(TextScanner& in, const RunParameters& p)
{
    if (!(p.m0 > 0 && p.sigma0 > 0 && p.eps0 > 0)) return in.fail("the reference mass, length and energy must be positive");
    if (!(p.lj.m_g > 0 && p.lj.m_r > 0)) return in.fail("the masses of 'g' and 'r' atoms must be positive");
    if (p.steps_per_frame < 1) return in.fail("steps per frame must be at least 1, found " + std::to_string(p.steps_per_frame));
    return true;
}
}  // namespace

bool read_parameters(RunParameters& out, std::string& error)
{
    TextScanner in;
    RunParameters p{};
    PairParameters& lj = p.lj;
    bool ok = in.open("parameter.dat")
        && labels(in, 4) && in.real(p.m0, "m0") && in.real(p.sigma0, "sigma0") && in.real(p.eps0, "eps0")
        && labels(in, 3) && in.real(lj.eps_g, "eps_g") && in.real(lj.sigma_g, "sigma_g") && in.real(lj.m_g, "m_g")
        && labels(in, 2) && in.real(lj.eps_r, "eps_r") && in.real(lj.sigma_r, "sigma_r") && in.real(lj.m_r, "m_r")
        && labels(in, 2) && in.real(lj.eps_gr, "eps_gr") && in.real(lj.sigma_gr, "sigma_gr")
        && labels(in, 2) && in.real(p.dt, "dt")
        && labels(in, 2) && in.real(p.init_speed, "the initial speed")
        && labels(in, 2) && in.real(p.gravity, "gravity")
        && labels(in, 2) && in.int_i(p.steps_per_frame, "steps per frame")
        && labels(in, 2) && in.int_i(p.run_mode, "the run mode") && in.int_i(p.write_records, "the record switch")
        && labels(in, 2) && in.int_i(p.step_limit, "the step limit")
        && labels(in, 2) && in.int_i(p.fix_boundary, "the fixed-edge switch") && in.int_i(p.strain_boundary, "the strain-edge switch")
        && labels(in, 3) && in.real(p.temp_gain, "the thermostat gain") && in.real(p.temp_target, "the thermostat target")
        && labels(in, 3) && in.int_i(p.walls, "the wall switch")
        && check(in, p);
    if (!ok) {
        error = in.error();
        return false;
    }
    out = p;
    return true;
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
    std::string error;
    if (!read_parameters(fresh, error)) {
        std::fprintf(stderr, "%s; the previous parameters stay in force\n", error.c_str());
        return;
    }
    fresh.run_mode = s.par.run_mode;
    fresh.write_records = s.par.write_records;
    s.par = fresh;
}
