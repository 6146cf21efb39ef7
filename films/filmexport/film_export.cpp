#include "film_export.hpp"

#include <array>
#include <charconv>
#include <filesystem>
#include <vector>

#include "film_files.hpp"
#include "view_frame.hpp"

namespace {
namespace fs = std::filesystem;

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

// The help pages give temperatures as the thermal kinetic energy per atom in reduced units
// (0.09 for the warm austenite), not in kelvin: the CSV carries that value too.
constexpr const char* reduced_temperature_column = "reduced_temperature [eps0 per atom]";
constexpr int energy_ekin_mean = 5, energy_temperature = 8;

// Room left around the outermost shown atom, one atom's size.
constexpr double shown_cell_margin = 1.0;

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

bool input_file(const std::string& dir, const char* name, std::string& path, std::string& error)
{
    path = (fs::path(dir) / name).string();
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (!fs::exists(status)) {
        error = path + ": does not exist";
        return false;
    }
    if (!fs::is_regular_file(status)) {
        error = path + ": is not a regular file";
        return false;
    }
    return true;
}
}  // namespace

bool write_film_xyz(const std::string& dir, std::FILE* out, bool as_shown, std::string& error)
{
    std::string lattice_path, energy_path, film_path;
    if (!input_file(dir, "nullage.dat", lattice_path, error) || !input_file(dir, "energie.dat", energy_path, error) ||
        !input_file(dir, "film.dat", film_path, error))
        return false;
    ReferenceLattice lattice;
    std::vector<EnergyLine> log;
    if (!read_reference_lattice(lattice_path, lattice, error) || !read_energy_log(energy_path, log, error))
        return false;
    const double width = lattice.box[1] - lattice.box[0], height = lattice.box[3] - lattice.box[2];
    if (!(width > 0 && height > 0)) {
        error = lattice_path + ": the box (xmin xmax ymin ymax) in its head is empty";
        return false;
    }
    const int atoms = static_cast<int>(lattice.atoms.size());
    FilmFrame frame;
    std::vector<double> x, y;
    double cell_width = width, cell_height = height;
    if (as_shown) {
        // A first pass finds the cell that holds the shown body in every frame, so the whole
        // film shares one cell.
        FilmReader pass;
        if (!pass.open(film_path, atoms, error)) return false;
        ShownCell shown(lattice.box, shown_cell_margin);
        while (pass.next(frame, error)) {
            shown_positions(frame, x, y);
            shown.hold(x, y);
        }
        if (!error.empty()) return false;
        cell_width = shown.width();
        cell_height = shown.height();
    }
    FilmReader film;
    if (!film.open(film_path, atoms, error)) return false;

    Number w(cell_width), h(cell_height);
    std::string cell = std::string("Lattice=\"") + w.c_str() + " 0 0 0 " + h.c_str() + " 0 0 0 1\"";
    std::size_t frames = 0;
    while (film.next(frame, error)) {
        if (frames == log.size()) {
            error = energy_path + ": ends after line " + std::to_string(log.size()) + ", but " + film_path +
                    " has more frames";
            return false;
        }
        std::fprintf(out, "%d\n%s Properties=species:S:1:pos:R:3:farbe:S:1 time=%s step=%d", atoms, cell.c_str(),
                     Number(frame.time).c_str(), frame.step);
        std::fprintf(out, " temperature=%s reduced_temperature=%s", Number(log[frames].field(energy_temperature)).c_str(),
                     Number(log[frames].field(energy_ekin_mean) / atoms).c_str());
        std::fprintf(out, " load=%s pbc=\"F F F\"\n", Number(frame.tail_field(tail_load_mean)).c_str());
        if (as_shown) {
            shown_positions(frame, x, y);
            for (int i = 0; i < atoms; ++i) {
                x[i] += cell_width / 2;
                y[i] += cell_height / 2;
            }
        } else {
            x = frame.x;
            y = frame.y;
        }
        for (int i = 0; i < atoms; ++i)
            std::fprintf(out, "%s %s %s 0 %c\n", element_of(frame.letter[i]), Number(x[i]).c_str(), Number(y[i]).c_str(),
                         frame.letter[i]);
        ++frames;
    }
    if (!error.empty()) return false;
    if (frames == 0) {
        error = film_path + ": holds no frame";
        return false;
    }
    if (frames != log.size()) {
        error = energy_path + ": has " + std::to_string(log.size()) + " lines, but " + film_path + " has " +
                std::to_string(frames) + " frames";
        return false;
    }
    return true;
}

bool write_energy_csv(const std::string& dir, std::FILE* out, std::string& error)
{
    std::string lattice_path, energy_path;
    ReferenceLattice lattice;
    std::vector<EnergyLine> log;
    if (!input_file(dir, "nullage.dat", lattice_path, error) || !input_file(dir, "energie.dat", energy_path, error) ||
        !read_reference_lattice(lattice_path, lattice, error) || !read_energy_log(energy_path, log, error))
        return false;
    const double atoms = static_cast<double>(lattice.atoms.size());
    for (std::size_t k = 0; k < energy_columns.size(); ++k)
        std::fprintf(out, "%s,", energy_columns[k]);
    std::fprintf(out, "%s\n", reduced_temperature_column);
    for (const EnergyLine& line : log) {
        for (double v : line.values) std::fprintf(out, "%s,", Number(v).c_str());
        std::fprintf(out, "%s\n", Number(line.field(energy_ekin_mean) / atoms).c_str());
    }
    return true;
}
