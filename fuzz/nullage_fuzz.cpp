// "nullage.dat": no input crashes the reader; a refusal names the file; an accepted lattice
// fits the tables, has a window that can be shown and a marked cell with a finite angle.
#include <cctype>
#include <cmath>
#include <cstdint>
#include <memory>

#include "fuzz_dir.hpp"
#include "integrator.hpp"
#include "lattice.hpp"
#include "refusal.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    enter_fuzz_dir();
    write_fuzz_file("nullage.dat", data, size);
    static const auto s = std::make_unique<RunState>();
    s->par.lj.m_g = 1;
    s->par.lj.m_r = 2;
    std::string console, error;
    if (!read_lattice(*s, console, error)) {
        check_refusal(error, "nullage.dat");
        return 0;
    }
    require(s->nt >= 1 && s->nt <= max_atoms);
    for (int k = 0; k < 4; ++k) require(s->cell_atoms[k] >= 0 && s->cell_atoms[k] < s->nt);
    require(s->elong_atom_a >= 0 && s->elong_atom_a < s->nt && s->elong_atom_b >= 0 && s->elong_atom_b < s->nt);
    // The Animation window: 20 pixels per unit, truncated, within what X can make.
    const double width = std::floor((std::fabs(s->box_xmin) + std::fabs(s->box_xmax)) * 20);
    const double height = std::floor((std::fabs(s->box_ymin) + std::fabs(s->box_ymax)) * 20);
    require(width >= 1 && width <= 32767 && height >= 1 && height <= 32767);
    for (int i = 0; i < s->nt; ++i) require(std::isfinite(s->atoms.x[i]) && std::isfinite(s->atoms.y[i]));
    // A missing species letter would have torn the number after it apart.
    for (int i = 0; i < s->nt; ++i) {
        const char c = s->farbe[i];
        require(!std::isdigit(static_cast<unsigned char>(c)) && c != '-' && c != '+' && c != '.');
    }
    update_cell_distances(*s);
    require(std::isfinite(shear_angle(*s)));
    return 0;
}
