#include "film_export.hpp"

#include <array>
#include <charconv>
#include <vector>

#include "film_files.hpp"

namespace {
// Field names and units of an "energie.dat" line, in file order.
constexpr std::array<const char*, 16> energy_columns{
    "sim_time [tau0]",
    "ekin_total [m0*sigma0^2/tau0^2]",
    "ekin_total_mean [m0*sigma0^2/tau0^2]",
    "ekin [m0*sigma0^2/tau0^2]",
    "ekin_mean [m0*sigma0^2/tau0^2]",
    "ekin_sub [m0*sigma0^2/tau0^2]",
    "ekin_sub_mean [m0*sigma0^2/tau0^2]",
    "temperature [K]",
    "epot [eps0]",
    "epot_mean [eps0]",
    "epot_sub [eps0]",
    "epot_sub_mean [eps0]",
    "load_mean [eps0/sigma0]",
    "elong_mean [sigma0]",
    "work [eps0]",
    "angle_mean [deg]",
};

// Tail field of a film frame that holds the frame's mean load.
constexpr int tail_load_mean = 6;

// The shortest text that reads back as the same number, so nothing the film holds is lost
// and nothing is made up.
class Number {
public:
    explicit Number(double v) { end_ = std::to_chars(text_, text_ + sizeof text_, v).ptr; }
    const char* c_str()
    {
        *end_ = '\0';
        return text_;
    }

private:
    char text_[40];
    char* end_;
};

// Viewers colour atoms by element: 'g' atoms become sulphur (yellow) and all others oxygen
// (red), the colours of the Animation window; the letter itself goes along as "farbe".
const char* element_of(char letter) { return letter == 'g' ? "S" : "O"; }

}  // namespace

bool write_film_xyz(const std::string& dir, std::FILE* out, std::string& note, std::string& error)
{
    const std::string lattice_path = dir + "/nullage.dat", film_path = dir + "/film.dat";
    ReferenceLattice lattice;
    if (!read_reference_lattice(lattice_path, lattice, error)) return false;
    const double width = lattice.box[1] - lattice.box[0], height = lattice.box[3] - lattice.box[2];
    if (!(width > 0 && height > 0)) {
        error = lattice_path + ": the box (xmin xmax ymin ymax) in its head is empty";
        return false;
    }
    const int atoms = static_cast<int>(lattice.atoms.size());
    RecordedFilm film;
    if (!film.open(dir, atoms, error)) return false;

    Number w(width), h(height);
    std::string cell = std::string("Lattice=\"") + w.c_str() + " 0 0 0 " + h.c_str() + " 0 0 0 1\"";
    FilmFrame frame;
    EnergyLine energy;
    while (film.next(frame, energy, error)) {
        std::fprintf(out, "%d\n%s Properties=species:S:1:pos:R:3:farbe:S:1 time=%s step=%lld", atoms, cell.c_str(),
                     Number(frame.time).c_str(), static_cast<long long>(frame.step));
        std::fprintf(out, " temperature=%s", Number(energy.field(8)).c_str());
        std::fprintf(out, " load=%s pbc=\"F F F\"\n", Number(frame.tail_field(tail_load_mean)).c_str());
        for (int i = 0; i < atoms; ++i) {
            Number x(frame.x[i]), y(frame.y[i]);
            std::fprintf(out, "%s %s %s 0 %c\n", element_of(frame.letter[i]), x.c_str(), y.c_str(), frame.letter[i]);
        }
    }
    if (!error.empty()) return false;
    if (film.frames_read() == 0) {
        error = film_path + ": holds no frame";
        return false;
    }
    note = film.note();
    return true;
}

bool write_energy_csv(const std::string& dir, std::FILE* out, std::string& error)
{
    EnergyLog log;
    if (!log.open(dir + "/energie.dat", error)) return false;
    for (std::size_t k = 0; k < energy_columns.size(); ++k)
        std::fprintf(out, "%s%s", k ? "," : "", energy_columns[k]);
    std::fputc('\n', out);
    EnergyLine line;
    while (log.next(line, error)) {
        for (std::size_t k = 0; k < line.values.size(); ++k)
            std::fprintf(out, "%s%s", k ? "," : "", Number(line.values[k]).c_str());
        std::fputc('\n', out);
    }
    return error.empty();
}
