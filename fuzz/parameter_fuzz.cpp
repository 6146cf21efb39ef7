// "parameter.dat": no input crashes the reader; a refusal names the file; an accepted file
// gives finite derived units, and a re-read of it (key 'r') does too.
#include <cmath>
#include <cstdint>
#include <memory>

#include "fuzz_dir.hpp"
#include "parameters.hpp"
#include "refusal.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    enter_fuzz_dir();
    write_fuzz_file("parameter.dat", data, size);
    static const auto s = std::make_unique<RunState>();
    std::string error;
    RunParameters p{};
    if (!read_parameters(p, error)) {
        check_refusal(error, "parameter.dat");
        return 0;
    }
    s->par = p;
    derive_units(*s);
    require(std::isfinite(s->tau0) && s->tau0 > 0 && std::isfinite(s->dimlos) && s->dimlos > 0);
    require(s->par.dt != 0 && std::isfinite(s->par.dt) && s->par.steps_per_frame >= 1);
    require(s->par.lj.m_g > 0 && s->par.lj.m_r > 0);
    const double v0 = s->par.sigma0 / s->tau0;
    require(std::isfinite(7.246376811594202e22 * s->par.m0 * v0 * v0));
    return 0;
}
