#include "lattice.hpp"

#include "message_text.hpp"

#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "text_scanner.hpp"

namespace {
constexpr int label_max = 59;

void appendf(std::string& out, const char* format, ...)
{
    char line[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    out += line;
}

bool labels(TextScanner& in, int count)
{
    for (int i = 0; i < count; ++i)
        if (!in.word(label_max, N_("a label word"))) return false;
    return true;
}

struct LatticeHead {
    int cell[4];
    int unused_atom, unused_int;
    int elong_a, elong_b;
    double box[4];
    int cell_line, elong_line, box_line;
};

// The Animation window is 20 pixels per unit of box extent (truncated); X makes no window wider
// or higher than 32767 pixels.
constexpr double pixels_per_unit = 20;
constexpr double max_window_pixels = 32767;

bool read_head(TextScanner& in, LatticeHead& h)
{
    return labels(in, 1) && in.int_i(h.cell[0], N_("a cell atom")) && (h.cell_line = in.line())
        && in.int_i(h.cell[1], N_("a cell atom")) && in.int_i(h.cell[2], N_("a cell atom")) && in.int_i(h.cell[3], N_("a cell atom"))
        && in.int_i(h.unused_atom, N_("the fifth cell number")) && in.int_i(h.unused_int, N_("the sixth cell number"))
        && labels(in, 1) && in.int_i(h.elong_a, N_("a length atom")) && (h.elong_line = in.line())
        && in.int_i(h.elong_b, N_("a length atom"))
        && labels(in, 1) && in.real(h.box[0], "box_xmin") && (h.box_line = in.line()) && in.real(h.box[1], "box_xmax")
        && in.real(h.box[2], "box_ymin") && in.real(h.box[3], "box_ymax")
        && labels(in, 2);
}

// The atom count is the number that opens the last line beginning with an integer.
int count_atoms(TextScanner& in, int& count_line)
{
    int count = 0;
    for (int c = in.next_char(); c != -1; c = in.next_char()) {
        int n;
        if (c == '\n' && in.try_int_i(n)) {
            count = n;
            count_line = in.line();
        }
    }
    return count;
}

bool check_index(TextScanner& in, int number, int nt, const char* what, int line)
{
    if (number >= 1 && number <= nt) return true;
    return in.fail_at(line, message("%s %d is not an atom number from 1 to %d", _(what), number, nt));
}

std::string whole(double v)
{
    char text[48];
    std::snprintf(text, sizeof text, "%.0f", v);
    return text;
}

std::string pixels(double extent) { return whole(std::floor(extent * pixels_per_unit)); }

bool check_box(TextScanner& in, const LatticeHead& h)
{
    const double width = std::fabs(h.box[0]) + std::fabs(h.box[1]);
    const double height = std::fabs(h.box[2]) + std::fabs(h.box[3]);
    if (width * pixels_per_unit < 1 || height * pixels_per_unit < 1)
        return in.fail_at(h.box_line, _("the box has no extent to show"));
    if (width * pixels_per_unit >= max_window_pixels + 1 || height * pixels_per_unit >= max_window_pixels + 1)
        return in.fail_at(h.box_line, message("the box needs a window of %s x %s pixels, more than the %s a window can have",
                                              pixels(width).c_str(), pixels(height).c_str(), whole(max_window_pixels).c_str()));
    return true;
}

// The shear angle is measured at the first corner between the directions to the second and the
// fourth: either of them being the first corner itself makes it 0/0. Any other repetition (the
// two atoms of a crystal of two) leaves a finite angle.
bool check_cell(TextScanner& in, const LatticeHead& h)
{
    for (int k : {1, 3})
        if (h.cell[k] == h.cell[0])
            return in.fail_at(h.cell_line, message("cell corners 1 and %d are both atom %d, so the cell has no angle to measure",
                                                   k + 1, h.cell[0]));
    return true;
}

bool check_atoms(TextScanner& in, const double* x, const double* y, const int* line, int nt, const LatticeHead& h)
{
    // The pair forces divide by the distance, taken as the root of this sum: atoms closer than
    // that can resolve stand at one place. Merely close atoms fly apart, and a run whose numbers
    // then overflow stops with a message of its own.
    for (int i = 0; i < nt; ++i)
        for (int j = i + 1; j < nt; ++j) {
            const double dx = x[i] - x[j], dy = y[i] - y[j];
            if (dx * dx + dy * dy == 0)
                return in.fail_at(line[j], message("atoms %d and %d stand at the same place (line %d)", i + 1, j + 1, line[i]));
        }
    if (x[h.elong_a - 1] == x[h.elong_b - 1])
        return in.fail_at(h.elong_line, _("the two length atoms have the same x, so the strain cannot be measured"));
    return true;
}

// Entries of one set file, each read by `read_entry` (which returns false on a fault). Entries are
// read up to the number of line ends after the labels; a count that runs past the last entry (a
// final line end, a blank line) is not an entry. Returns the number read, or -1 on a fault.
template <class Entry, class ReadEntry>
int read_set_entries(TextScanner& in, const char* file, int label_words, int capacity, Entry* entries,
                     ReadEntry read_entry)
{
    if (!in.open(file) || !labels(in, label_words)) return -1;
    int counted = 0;
    for (int c = in.next_char(); c != -1; c = in.next_char())
        if (c == '\n') ++counted;
    in.rewind();
    labels(in, label_words);
    int n = 0;
    while (n < counted && !in.at_end()) {
        Entry entry;
        if (!read_entry(entry)) return -1;
        if (n == capacity) return in.fail_here(message("holds more than %d atoms", capacity)), -1;
        entries[n++] = entry;
    }
    return n;
}

// One of the four files of single atom numbers.
bool read_index_set(RunState& s, const char* file, int capacity, int* table, int& count_out, const char* count_fmt,
                    const char* echo_fmt, const char* done_fmt, std::string& console, std::string& error)
{
    TextScanner in;
    int values[max_subsys];
    const int n = read_set_entries(in, file, 2, capacity, values, [&](int& number) {
        return in.int_i(number, N_("an atom number")) && check_index(in, number, s.nt, N_("atom number"), in.line());
    });
    if (n < 0) {
        error = in.error();
        return false;
    }
    appendf(console, count_fmt, n);
    for (int k = 0; k < n; ++k) {
        appendf(console, echo_fmt, k, values[k]);
        table[k] = values[k] - 1;
    }
    count_out = n;
    appendf(console, done_fmt);
    return true;
}
}  // namespace

bool read_lattice(RunState& s, std::string& console, std::string& error, bool windowed, const char* file)
{
    TextScanner in;
    LatticeHead head;
    if (!in.open(file) || !read_head(in, head)) {
        error = in.error();
        return false;
    }
    int count_line = 0;
    int nt = count_atoms(in, count_line);
    if (nt < 1 || nt > max_atoms) {
        if (nt < 1)
            in.fail(_("holds no atom lines"));
        else
            in.fail_at(count_line, message("holds %d atoms, more than the %d the program can hold", nt, max_atoms));
        error = in.error();
        return false;
    }
    for (int k = 0; k < 4; ++k)
        if (!check_index(in, head.cell[k], nt, N_("cell atom"), head.cell_line)) return error = in.error(), false;
    if (!check_index(in, head.elong_a, nt, N_("length atom"), head.elong_line) ||
        !check_index(in, head.elong_b, nt, N_("length atom"), head.elong_line) || !check_cell(in, head) ||
        (windowed && !check_box(in, head)))
        return error = in.error(), false;

    in.rewind();
    LatticeHead scratch;
    read_head(in, scratch);
    // Read into copies first so that a damaged file leaves the current atoms untouched.
    double x[max_atoms], y[max_atoms];
    int line[max_atoms];
    char farbe[max_atoms];
    double mges = 0;
    int last_number = 0;
    for (int i = 0; i < nt; ++i) {
        // The count is the last line's number: when the lines run out first, that is the fault.
        if (in.at_end()) {
            in.fail_at(count_line, message("the last atom line is numbered %d, but the file holds %d atom lines", nt, i));
            error = in.error();
            return false;
        }
        if (!in.int_i(last_number, N_("an atom number")) || !in.letter(farbe[i], N_("a species letter")) ||
            !in.real(x[i], N_("an x position")) || !in.real(y[i], N_("a y position"))) {
            error = in.error();
            return false;
        }
        line[i] = in.line();
        mges += farbe[i] == 'g' ? s.par.lj.m_g : s.par.lj.m_r;
    }
    if (!check_atoms(in, x, y, line, nt, head)) return error = in.error(), false;

    s.nt = nt;
    for (int i = 0; i < nt; ++i) {
        s.atoms.x[i] = s.atoms.x_prev[i] = x[i];
        s.atoms.y[i] = s.atoms.y_prev[i] = y[i];
        s.farbe[i] = farbe[i];
    }
    for (int k = 0; k < 4; ++k) s.cell_atoms[k] = head.cell[k] - 1;
    s.elong_atom_a = head.elong_a - 1;
    s.elong_atom_b = head.elong_b - 1;
    s.box_xmin = head.box[0];
    s.box_xmax = head.box[1];
    s.box_ymin = head.box[2];
    s.box_ymax = head.box[3];
    s.mges = mges;

    appendf(console, "counter=%i\n", nt);
    appendf(console, "nt=%i\n", last_number);
    appendf(console, "nullagen gelesen!\nmges=%f\n", mges);
    return true;
}

bool read_lastrand(RunState& s, std::string& console, std::string& error)
{
    return read_index_set(s, "lastrand.dat", max_lastrand, s.sets.lastrand, s.sets.n_lastrand,
                          "Anzahl Atome auf Lastrand:%i\n", "lastrand[%i] = %i\n", "lastrand.dat gelesen!\n", console,
                          error);
}

bool read_dehnrand(RunState& s, std::string& console, std::string& error)
{
    return read_index_set(s, "dehnrand.dat", max_dehnrand, s.sets.dehnrand, s.sets.n_dehnrand,
                          "Anzahl Atome auf Dehnrand:%i\n", "dehnrand[%i] = %i\n", "dehnrand.dat gelesen!\n", console,
                          error);
}

bool read_fixrand(RunState& s, std::string& console, std::string& error)
{
    return read_index_set(s, "fixrand.dat", max_fixrand, s.sets.fixrand, s.sets.n_fixrand,
                          "Anzahl Atome auf Fixrand:%i\n", "fixrand[%i] = %i\n", "fixrand.dat gelesen!\n", console,
                          error);
}

bool read_subsys(RunState& s, std::string& console, std::string& error)
{
    return read_index_set(s, "subsys.dat", max_subsys, s.sets.subsys, s.sets.n_subsys, "%i Atome im Subsys!\n",
                          "subsys[%i] = %i\n", "subsys.dat gelesen!\n", console, error);
}

bool read_lager(RunState& s, std::string& console, std::string& error)
{
    TextScanner in;
    LagerEntry entries[max_lager];
    const int n = read_set_entries(in, "lager.dat", 3, max_lager, entries, [&](LagerEntry& e) {
        int number;
        // One entry per line: a missing flag must not take the next line's atom number.
        if (!in.int_i(number, N_("an atom number")) || !check_index(in, number, s.nt, N_("atom number"), in.line()) ||
            !in.int_i_same_line(e.axis, N_("an axis flag")))
            return false;
        e.atom = number - 1;
        return true;
    });
    if (n < 0) {
        error = in.error();
        return false;
    }
    appendf(console, "Anzahl Gleitlager-Atome:%i\n", n);
    for (int k = 0; k < n; ++k) {
        s.sets.lager[k] = entries[k];
        appendf(console, "lager[%i][0] = %i \t lager[%i][1] = %i\n", k, entries[k].atom, k, entries[k].axis);
    }
    s.sets.n_lager = n;
    appendf(console, "lager.dat gelesen!\n");
    return true;
}
