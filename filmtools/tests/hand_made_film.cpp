/*
 * Writes the text of hand-made film folders for the tests: the reference lattice file, sheared
 * positions, one film frame and one energy line, each formatted with snprintf into a fixed buffer.
 */
#include "hand_made_film.hpp"

#include <cmath>
#include <cstdio>
#include <numbers>

std::string nullage_text(const HandMadeLattice& l)
{
    char line[128];
    // For cols 4 the marked cell is atoms 1 2 6 5, which is 0 1 5 4 counted from 0, taken
    // counterclockwise from the origin; the length atoms are cols and 1, the two ends of the
    // bottom row.
    std::snprintf(line, sizeof line, "zelle 1 2 %d %d 1 0\ndehnung %d 1\nbox -9 9 -9 9\nnr typ\n", l.cols + 2,
                  l.cols + 1, l.cols);
    std::string text = line;
    for (int j = 0; j < l.rows; ++j)
        for (int i = 0; i < l.cols; ++i) {
            std::snprintf(line, sizeof line, "%d %c %f %f\n", l.number(i, j) + 1, (i + j) % 2 == 0 ? 'g' : 'r',
                          1.0 * i, 1.0 * j);
            text += line;
        }
    return text;
}

void sheared_positions(const HandMadeLattice& l, double angle_deg, std::vector<double>& x, std::vector<double>& y)
{
    const double t = std::tan(angle_deg * std::numbers::pi / 180);
    x.assign(l.atoms(), 0);
    y.assign(l.atoms(), 0);
    for (int j = 0; j < l.rows; ++j)
        for (int i = 0; i < l.cols; ++i) {
            x[l.number(i, j)] = i + t * j;
            y[l.number(i, j)] = j;
        }
}

std::string film_frame_text(const HandMadeLattice& l, const std::vector<double>& x, const std::vector<double>& y)
{
    char line[160];
    std::string text = "0.200000\t20\t0\t0\n";
    for (int n = 0; n < l.atoms(); ++n) {
        // Every atom is written as 'g' whatever its letter in the lattice, and the head line gives
        // time 0.2 and step 20.
        std::snprintf(line, sizeof line, "%f\t%f\t%c\n", x[n], y[n], 'g');
        text += line;
    }
    return text + "-1\t0\t0\t1.000000\t0.000000\t0.000000\t-1.000000\t0.100000\t0.000000\t0.000000\t0.000000\t"
                  "0.000000\t0.000000\n";
}

std::string energy_line(double load, double elongation, double angle)
{
    char line[256];
    std::snprintf(line, sizeof line,
                  "0.200000 0 0 0 0 0 0 0 0 0 0 0 %f %f 0.000000 %f\n", load, elongation, angle);
    return line;
}
