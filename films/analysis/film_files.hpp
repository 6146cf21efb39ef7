#pragma once
#include <array>
#include <cstdio>
#include <string>
#include <vector>

// Readers of the files a recorded film folder holds. Each checks what it reads and, on a
// fault, leaves a message naming the file and what is wrong in `error`.

struct LatticeAtom {
    double x, y;
    char letter;
};

// "nullage.dat": reference positions, the marked cell and the two length atoms (0-based).
struct ReferenceLattice {
    std::vector<LatticeAtom> atoms;
    std::array<int, 4> cell_atoms{};
    int elong_atom_a = 0, elong_atom_b = 0;
    std::array<double, 4> box{};  // xmin, xmax, ymin, ymax
};

bool read_reference_lattice(const std::string& path, ReferenceLattice& out, std::string& error);

// One line of "energie.dat"; field(k) is the k-th number of the line, counted from 1.
struct EnergyLine {
    std::array<double, 16> values;
    double field(int k) const { return values[k - 1]; }
};

bool read_energy_log(const std::string& path, std::vector<EnergyLine>& out, std::string& error);

// One frame of "film.dat": the head, the atoms' positions and letters, and the tail.
struct FilmFrame {
    double time = 0;
    int step = 0;
    std::vector<double> x, y;
    std::vector<char> letter;
    std::array<double, 13> tail{};
    double tail_field(int k) const { return tail[k - 1]; }  // counted from 1, as in the tail line
};

// Reads "film.dat" frame by frame, so that a long film never has to fit in memory.
class FilmReader {
public:
    FilmReader() = default;
    FilmReader(const FilmReader&) = delete;
    FilmReader& operator=(const FilmReader&) = delete;
    ~FilmReader();

    bool open(const std::string& path, int atoms, std::string& error);
    // The next frame into `frame`. False at the end of the film with `error` empty, or on a
    // damaged frame with `error` saying which frame and line.
    bool next(FilmFrame& frame, std::string& error);
    int frames_read() const { return frames_; }

private:
    enum class LineRead { ok, end, cut, too_long };
    LineRead read_line(std::string& line);
    bool read_frame_line(std::string& line, const char* what, std::string& error);
    bool fail(const std::string& what, std::string& error) const;

    std::FILE* file_ = nullptr;
    std::string path_;
    int atoms_ = 0;
    int frames_ = 0;
    long line_ = 0;
};
