#include "film_export.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <vector>

#include "film_files.hpp"
#include "view_frame.hpp"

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

// The help pages give temperatures as the thermal kinetic energy per atom in reduced units
// (0.09 for the warm austenite), not in kelvin: the CSV carries that value too, in the unit of
// the kinetic energies (m0 sigma0^2/tau0^2, not eps0) per atom, as the thermostat's target is.
constexpr const char* reduced_temperature_unit = "m0*sigma0^2/tau0^2 per atom";

// The units of the XYZ comment line's values, named in it as the CSV names them.
constexpr const char* xyz_units = "units=\"pos:sigma0 time:tau0 temperature:K reduced_temperature:m0*sigma0^2/tau0^2/atom "
                                  "load:eps0/sigma0\"";
constexpr int energy_ekin_mean = 5, energy_temperature = 8;

// Room left around the outermost atom, one atom's size.
constexpr double cell_margin = 1.0;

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

// The end of a writer's reading: a damaged input, or a film without a whole frame, is refused;
// otherwise what the reading met goes to `notes`.
bool end_of_film(const RecordedFilm& film, const std::string& dir, ReadNotes& notes, std::string& error)
{
    if (!error.empty()) return false;
    if (film.frames_read() == 0) {
        error = dir + "/film.dat: holds no frame";
        return false;
    }
    notes = {film.note(), film.ends_early(), film.frames_read()};
    return true;
}

// The cell of the recorded positions: the box, widened where an atom of any frame comes closer
// than the margin to its edge (a body drifts out of its box in a long film).
class RecordedCell {
public:
    RecordedCell(const std::array<double, 4>& box, double margin) : bounds_(box), margin_(margin) {}
    void hold(const FilmFrame& frame)
    {
        for (double v : frame.x) {
            bounds_[0] = std::min(bounds_[0], v - margin_);
            bounds_[1] = std::max(bounds_[1], v + margin_);
        }
        for (double v : frame.y) {
            bounds_[2] = std::min(bounds_[2], v - margin_);
            bounds_[3] = std::max(bounds_[3], v + margin_);
        }
    }
    double xmin() const { return bounds_[0]; }
    double ymin() const { return bounds_[2]; }
    double width() const { return bounds_[1] - bounds_[0]; }
    double height() const { return bounds_[3] - bounds_[2]; }

private:
    std::array<double, 4> bounds_;
    double margin_;
};
}  // namespace

bool write_film_xyz(const std::string& dir, std::FILE* out, bool as_shown, ReadNotes& notes, std::string& error)
{
    const std::string lattice_path = dir + "/nullage.dat";
    ReferenceLattice lattice;
    if (!read_reference_lattice(lattice_path, lattice, error)) return false;
    const double width = lattice.box[1] - lattice.box[0], height = lattice.box[3] - lattice.box[2];
    if (!(width > 0 && height > 0)) {
        error = lattice_path + ": the box (xmin xmax ymin ymax) in its head is empty";
        return false;
    }
    const int atoms = static_cast<int>(lattice.atoms.size());
    FilmFrame frame;
    EnergyLine energy;
    std::vector<double> x, y;
    // A first pass finds the cell that holds the body in every frame, so the whole film shares
    // one cell: centred on the view's middle for the shown positions, around the recorded ones
    // otherwise.
    RecordedFilm pass;
    if (!pass.open(dir, atoms, error)) return false;
    ShownCell shown(lattice.box, cell_margin);
    RecordedCell recorded(lattice.box, cell_margin);
    while (pass.next(frame, energy, error)) {
        if (as_shown) {
            shown_positions(frame, x, y);
            shown.hold(x, y);
        } else {
            recorded.hold(frame);
        }
    }
    if (!error.empty()) return false;
    const double cell_width = as_shown ? shown.width() : recorded.width();
    const double cell_height = as_shown ? shown.height() : recorded.height();
    // Readers put a cell's corner at the origin: the recorded positions are moved by the cell's
    // lower corner, which the header gives.
    std::string cell_corner;
    if (!as_shown) {
        Number xmin(recorded.xmin()), ymin(recorded.ymin());
        cell_corner = std::string(" cell_corner=\"") + xmin.c_str() + " " + ymin.c_str() + "\"";
    }
    RecordedFilm film;
    if (!film.open(dir, atoms, error)) return false;

    Number w(cell_width), h(cell_height);
    std::string cell = std::string("Lattice=\"") + w.c_str() + " 0 0 0 " + h.c_str() + " 0 0 0 1\"";
    while (film.next(frame, energy, error)) {
        std::fprintf(out, "%d\n%s Properties=species:S:1:pos:R:3:farbe:S:1 time=%s step=%lld", atoms, cell.c_str(),
                     Number(frame.time).c_str(), static_cast<long long>(frame.step));
        std::fprintf(out, " temperature=%s reduced_temperature=%s", Number(energy.field(energy_temperature)).c_str(),
                     Number(energy.field(energy_ekin_mean) / atoms).c_str());
        std::fprintf(out, " load=%s%s %s pbc=\"F F F\"\n", Number(frame.tail_field(tail_load_mean)).c_str(),
                     cell_corner.c_str(), xyz_units);
        if (as_shown) {
            shown_positions(frame, x, y);
            for (int i = 0; i < atoms; ++i) {
                x[i] += cell_width / 2;
                y[i] += cell_height / 2;
            }
        } else {
            x = frame.x;
            y = frame.y;
            for (int i = 0; i < atoms; ++i) {
                x[i] -= recorded.xmin();
                y[i] -= recorded.ymin();
            }
        }
        for (int i = 0; i < atoms; ++i)
            std::fprintf(out, "%s %s %s 0 %c\n", element_of(frame.letter[i]), Number(x[i]).c_str(), Number(y[i]).c_str(),
                         frame.letter[i]);
    }
    return end_of_film(film, dir, notes, error);
}

bool write_energy_csv(const std::string& dir, std::FILE* out, ReadNotes& notes, std::string& error)
{
    ReferenceLattice lattice;
    if (!read_reference_lattice(dir + "/nullage.dat", lattice, error)) return false;
    const int atoms = static_cast<int>(lattice.atoms.size());
    // The log is read beside the film, so that the CSV holds the lines of the frames the film
    // holds, as every reader of the folder takes them.
    RecordedFilm film;
    if (!film.open(dir, atoms, error)) return false;
    for (std::size_t k = 0; k < energy_columns.size(); ++k)
        std::fprintf(out, "%s,", energy_columns[k]);
    std::fprintf(out, "reduced_temperature [%s]\n", reduced_temperature_unit);
    FilmFrame frame;
    EnergyLine line;
    while (film.next(frame, line, error)) {
        for (double v : line.values) std::fprintf(out, "%s,", Number(v).c_str());
        std::fprintf(out, "%s\n", Number(line.field(energy_ekin_mean) / atoms).c_str());
    }
    return end_of_film(film, dir, notes, error);
}
