#pragma once
#include <string>
#include <vector>

// Small film folders written by hand for the analysis tests: a square lattice of cols x rows
// atoms with spacing 1, numbered row by row from the bottom left, 'g' where i + j is even.
struct HandMadeLattice {
    int cols, rows;
    int atoms() const { return cols * rows; }
    int number(int i, int j) const { return j * cols + i; }  // 0-based
};

// "nullage.dat" of the lattice; the marked cell is the bottom-left one, the length atoms the
// ends of the bottom row.
std::string nullage_text(const HandMadeLattice& lattice);

// The lattice sheared along x: every row shifted by tan(angle) times its height, so that every
// cell has that shear angle.
void sheared_positions(const HandMadeLattice& lattice, double angle_deg, std::vector<double>& x,
                       std::vector<double>& y);

// One frame of "film.dat" with the recorder's layout.
std::string film_frame_text(const HandMadeLattice& lattice, const std::vector<double>& x, const std::vector<double>& y);

// One line of "energie.dat": 16 fields, the load (13), the elongation (14) and the marked
// cell's angle (16) as given, the rest 0.
std::string energy_line(double load, double elongation, double angle);
