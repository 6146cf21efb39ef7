/*
 * Reads the three files of a recorded film folder, checking every field and naming the file and
 * the fault on failure. Words become numbers only through to_double and to_int, which accept a
 * word only when all of it converts. read_reference_lattice reads "nullage.dat" as a stream of
 * words, read_energy_log loads "energie.dat" line by line, and FilmReader walks "film.dat" one
 * frame per call of next after open. FilmReader keeps its file, frame count and line count between
 * calls, so each message points at the failing frame and line.
 */
#include "film_files.hpp"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {
// Every line of a film is short; a longer one is damage, not data.
constexpr std::size_t max_line = 4096;
// The engine holds at most this many atoms, so no film has more.
constexpr std::size_t max_atoms = 800;

// Returns false so callers can return its result directly.
bool open_error(const std::string& path, std::string& error)
{
    error = path + ": cannot be opened (" + std::strerror(errno) + ")";
    return false;
}

// Splits a line into whitespace-separated words.
std::vector<std::string> words(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> out;
    // Any whitespace separates words, so tabs and a carriage return before the line end are
    // dropped.
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

bool to_double(const std::string& text, double& out)
{
    char* end = nullptr;
    errno = 0;
    // strtod follows the C library's current numeric locale for the decimal point.
    out = std::strtod(text.c_str(), &end);
    // The whole word must convert; out-of-range values set errno, and "inf" or "nan", which strtod
    // accepts, fail the finiteness check.
    return !text.empty() && *end == '\0' && errno == 0 && std::isfinite(out);
}

bool to_int(const std::string& text, int& out)
{
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    // The bounds keep the long within int range before the cast.
    if (text.empty() || *end != '\0' || errno != 0 || v < -1000000 || v > 1000000) return false;
    out = static_cast<int>(v);
    return true;
}

// Reads the head of "nullage.dat" as the engine does: label words and values by count, line
// breaks carrying no meaning.
class TokenStream {
public:
    explicit TokenStream(std::istream& in) : in_(in) {}
    bool word(std::string& w) { return static_cast<bool>(in_ >> w); }
    bool skip(int n)
    {
        std::string w;
        for (int i = 0; i < n; ++i)
            if (!word(w)) return false;
        return true;
    }
    bool integer(int& v)
    {
        std::string w;
        return word(w) && to_int(w, v);
    }
    bool real(double& v)
    {
        std::string w;
        return word(w) && to_double(w, v);
    }

private:
    std::istream& in_;
};
}  // namespace

bool read_reference_lattice(const std::string& path, ReferenceLattice& out, std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) return open_error(path, error);
    TokenStream in(file);
    ReferenceLattice r;
    // cell[4] and cell[5] are read only to consume their words; nothing checks or uses them.
    int cell[6], elong[2];
    // Head order: one label word, six integers, a label, the two length atoms, a label, the four
    // box values and two column labels.
    bool ok = in.skip(1);
    for (int k = 0; ok && k < 6; ++k) ok = in.integer(cell[k]);
    ok = ok && in.skip(1) && in.integer(elong[0]) && in.integer(elong[1]) && in.skip(1);
    for (int k = 0; ok && k < 4; ++k) ok = in.real(r.box[k]);
    ok = ok && in.skip(2);
    if (!ok) {
        error = path + ": the head (marked cell, length atoms, box, column labels) is incomplete or not numeric";
        return false;
    }
    std::string number, letter, x, y;
    while (in.word(number)) {
        // Checked before an atom is added, so exactly max_atoms atoms pass and one more fails.
        if (r.atoms.size() == max_atoms) {
            error = path + ": holds more than " + std::to_string(max_atoms) + " atoms";
            return false;
        }
        // Atom numbers must run 1, 2, 3 and so on, with no gap or repeat.
        const int expected = static_cast<int>(r.atoms.size()) + 1;
        int n = 0;
        LatticeAtom a{};
        if (!to_int(number, n) || n != expected) {
            error = path + ": atom line " + std::to_string(expected) + " does not start with its number";
            return false;
        }
        if (!in.word(letter) || letter.size() != 1 || !in.word(x) || !in.word(y) || !to_double(x, a.x) ||
            !to_double(y, a.y)) {
            error = path + ": atom " + std::to_string(n) + " needs a letter and two numbers";
            return false;
        }
        a.letter = letter[0];
        r.atoms.push_back(a);
    }
    const int nt = static_cast<int>(r.atoms.size());
    if (nt == 0) {
        error = path + ": holds no atom lines";
        return false;
    }
    // Only the four cell corners and the two length atoms are range-checked, against the number of
    // atom lines read.
    for (int v : {cell[0], cell[1], cell[2], cell[3], elong[0], elong[1]})
        if (v < 1 || v > nt) {
            error = path + ": atom number " + std::to_string(v) + " in the head is not between 1 and " +
                    std::to_string(nt);
            return false;
        }
    for (int k = 0; k < 4; ++k) r.cell_atoms[k] = cell[k] - 1;
    r.elong_atom_a = elong[0] - 1;
    r.elong_atom_b = elong[1] - 1;
    out = std::move(r);
    return true;
}

bool read_energy_log(const std::string& path, std::vector<EnergyLine>& out, std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) return open_error(path, error);
    std::vector<EnergyLine> lines;
    std::string line;
    for (long number = 1; std::getline(file, line); ++number) {
        const std::vector<std::string> w = words(line);
        EnergyLine e{};
        // Every line must hold exactly 16 numbers, so a blank line fails too; an empty file yields
        // an empty log and success.
        bool ok = w.size() == e.values.size();
        for (std::size_t k = 0; ok && k < w.size(); ++k) ok = to_double(w[k], e.values[k]);
        if (!ok) {
            error = path + ": line " + std::to_string(number) + " is not 16 numbers";
            return false;
        }
        lines.push_back(e);
    }
    out = std::move(lines);
    return true;
}

namespace {
const char* const cut_off = "is cut off: the film ends inside it";
}

FilmReader::~FilmReader()
{
    if (file_) std::fclose(file_);
}

// atoms fixes how many atom lines each frame must hold.
bool FilmReader::open(const std::string& path, int atoms, std::string& error)
{
    path_ = path;
    atoms_ = atoms;
    file_ = std::fopen(path.c_str(), "rb");
    return file_ ? true : open_error(path, error);
}

FilmReader::LineRead FilmReader::read_line(std::string& line)
{
    line.clear();
    int c = std::fgetc(file_);
    if (c == EOF) return LineRead::end;
    // A line that reaches max_line characters with more to come stops here with the rest unread;
    // callers treat that as a damaged frame.
    for (; c != EOF && c != '\n'; c = std::fgetc(file_)) {
        if (line.size() == max_line) {
            ++line_;
            return LineRead::too_long;
        }
        line.push_back(static_cast<char>(c));
    }
    // line_ counts every line begun, so fail reports the line just read.
    ++line_;
    // Every line the recorder writes ends with a line end: one without is the end of a
    // recording that was cut off, even when all its fields seem to be there.
    return c == EOF ? LineRead::cut : LineRead::ok;
}

// Inside a frame, even a clean end of file is a fault, since the frame is incomplete.
bool FilmReader::read_frame_line(std::string& line, const char* what, std::string& error)
{
    switch (read_line(line)) {
    case LineRead::ok: return true;
    case LineRead::end: return fail(std::string("ends before its ") + what, error);
    case LineRead::cut: return fail(cut_off, error);
    case LineRead::too_long: return fail("has an over-long line", error);
    }
    return false;
}

bool FilmReader::fail(const std::string& what, std::string& error) const
{
    // frames_ counts only whole frames, so frames_ + 1 is the frame being read.
    error = path_ + ": frame " + std::to_string(frames_ + 1) + " (line " + std::to_string(line_) + ") " + what;
    return false;
}

bool FilmReader::next(FilmFrame& frame, std::string& error)
{
    error.clear();
    if (!file_) return fail("cannot be read: the film is not open", error);
    std::string line;
    const LineRead head = read_line(line);
    // End of file at a head line is the normal end of the film: false with error left empty.
    if (head == LineRead::end) return false;
    if (head == LineRead::too_long) return fail("has an over-long line", error);
    if (head == LineRead::cut) return fail(cut_off, error);
    const std::vector<std::string> head_words = words(line);
    // Only time and step are parsed; the head's last two words need not be numbers.
    if (head_words.size() != 4 || !to_double(head_words[0], frame.time) || !to_int(head_words[1], frame.step))
        return fail("has no head line of four numbers", error);
    frame.x.resize(atoms_);
    frame.y.resize(atoms_);
    frame.letter.resize(atoms_);
    for (int i = 0; i < atoms_; ++i) {
        if (!read_frame_line(line, ("atom " + std::to_string(i + 1)).c_str(), error)) return false;
        const std::vector<std::string> w = words(line);
        if (w.size() != 3 || !to_double(w[0], frame.x[i]) || !to_double(w[1], frame.y[i]) || w[2].size() != 1)
            return fail("has a bad line for atom " + std::to_string(i + 1) + " (expected x, y and a letter)", error);
        frame.letter[i] = w[2][0];
    }
    if (!read_frame_line(line, "tail line", error)) return false;
    const std::vector<std::string> tail_words = words(line);
    bool tail_ok = tail_words.size() == frame.tail.size();
    for (std::size_t k = 0; tail_ok && k < tail_words.size(); ++k) tail_ok = to_double(tail_words[k], frame.tail[k]);
    // On failure, frame keeps the fields read so far.
    if (!tail_ok) return fail("has a tail line that is not 13 numbers", error);
    ++frames_;
    return true;
}
