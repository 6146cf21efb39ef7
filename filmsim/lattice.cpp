#include "lattice.hpp"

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
        if (!in.word(label_max, "a label word")) return false;
    return true;
}

struct LatticeHead {
    int cell[4];
    int unused_atom, unused_int;
    int elong_a, elong_b;
    double box[4];
};

bool read_head(TextScanner& in, LatticeHead& h)
{
    return labels(in, 1) && in.int_i(h.cell[0], "a cell atom") && in.int_i(h.cell[1], "a cell atom")
        && in.int_i(h.cell[2], "a cell atom") && in.int_i(h.cell[3], "a cell atom")
        && in.int_i(h.unused_atom, "the fifth cell number") && in.int_i(h.unused_int, "the sixth cell number")
        && labels(in, 1) && in.int_i(h.elong_a, "a length atom") && in.int_i(h.elong_b, "a length atom")
        && labels(in, 1) && in.real(h.box[0], "box_xmin") && in.real(h.box[1], "box_xmax")
        && in.real(h.box[2], "box_ymin") && in.real(h.box[3], "box_ymax")
        && labels(in, 2);
}

// The atom count is the number that opens the last line beginning with an integer.
int count_atoms(TextScanner& in)
{
    int count = 0;
    for (int c = in.next_char(); c != -1; c = in.next_char()) {
        int n;
        if (c == '\n' && in.try_int_i(n)) count = n;
    }
    return count;
}

bool check_index(TextScanner& in, int number, int nt, const char* what)
{
    if (number >= 1 && number <= nt) return true;
    return in.fail(std::string(what) + " " + std::to_string(number) + " is not an atom number from 1 to " +
                   std::to_string(nt));
}

bool check_atoms(TextScanner& in, const double* x, const double* y, int nt, int elong_a, int elong_b)
{
    for (int i = 0; i < nt; ++i)
        for (int j = i + 1; j < nt; ++j)
            if (x[i] == x[j] && y[i] == y[j])
                return in.fail("atoms " + std::to_string(i + 1) + " and " + std::to_string(j + 1) +
                               " stand at the same place");
    if (x[elong_a] == x[elong_b])
        return in.fail("the two length atoms have the same x, so the strain cannot be measured");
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
        if (n == capacity) return in.fail("holds more than " + std::to_string(capacity) + " atoms"), -1;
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
        return in.int_i(number, "an atom number") && check_index(in, number, s.nt, "atom number");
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

bool read_lattice(RunState& s, std::string& console, std::string& error)
{
    TextScanner in;
    LatticeHead head;
    if (!in.open("nullage.dat") || !read_head(in, head)) {
        error = in.error();
        return false;
    }
    int nt = count_atoms(in);
    if (nt < 1 || nt > max_atoms) {
        in.fail(nt < 1 ? std::string("holds no atom lines")
                       : "holds " + std::to_string(nt) + " atoms, more than the " + std::to_string(max_atoms) +
                             " the program can hold");
        error = in.error();
        return false;
    }
    for (int k = 0; k < 4; ++k)
        if (!check_index(in, head.cell[k], nt, "cell atom")) return error = in.error(), false;
    if (!check_index(in, head.elong_a, nt, "length atom") || !check_index(in, head.elong_b, nt, "length atom"))
        return error = in.error(), false;

    in.rewind();
    LatticeHead scratch;
    read_head(in, scratch);
    // Read into copies first so that a damaged file leaves the current atoms untouched.
    double x[max_atoms], y[max_atoms];
    char farbe[max_atoms];
    double mges = 0;
    int last_number = 0;
    for (int i = 0; i < nt; ++i) {
        if (!in.int_i(last_number, "an atom number") || !in.letter(farbe[i], "a species letter") ||
            !in.real(x[i], "an x position") || !in.real(y[i], "a y position")) {
            error = in.error();
            return false;
        }
        mges += farbe[i] == 'g' ? s.par.lj.m_g : s.par.lj.m_r;
    }
    if (!check_atoms(in, x, y, nt, head.elong_a - 1, head.elong_b - 1)) return error = in.error(), false;
    // The Animation window is 20 pixels per unit of box extent: a box without extent has no window.
    if ((std::fabs(head.box[0]) + std::fabs(head.box[1])) * 20 < 1 || (std::fabs(head.box[2]) + std::fabs(head.box[3])) * 20 < 1)
        return in.fail("the box has no extent to show"), error = in.error(), false;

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
        if (!in.int_i(number, "an atom number") || !in.int_i(e.axis, "an axis flag") ||
            !check_index(in, number, s.nt, "atom number"))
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
