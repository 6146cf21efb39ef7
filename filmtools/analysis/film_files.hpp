#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct RunState;

// The files of a recorded film folder, read by the engine's own readers, so that a tool takes
// and refuses exactly what a build's playback takes and refuses, with the same messages. Each
// leaves, on a fault, a message naming the file, the line and the cause in `error`.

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

// One frame of "film.dat": the head, the atoms' positions and letters, and the tail.
struct FilmFrame {
    double time = 0;
    std::int64_t step = 0;
    std::vector<double> x, y;
    std::vector<char> letter;
    std::array<double, 13> tail{};
    double tail_field(int k) const { return tail[k - 1]; }  // counted from 1, as in the tail line
};

// Reads "film.dat" alone frame by frame, so that a long film never has to fit in memory. Unlike
// a build's playback it keeps the first character of the file, so the first frame's time is
// the one recorded.
class FilmReader {
public:
    FilmReader();
    FilmReader(const FilmReader&) = delete;
    FilmReader& operator=(const FilmReader&) = delete;
    ~FilmReader();

    // "film.dat" of the folder `dir`.
    bool open(const std::string& dir, int atoms, std::string& error);
    // The next frame into `frame`. False at the end of the film with `error` empty, or on a
    // damaged frame with `error` saying which frame and line.
    bool next(FilmFrame& frame, std::string& error);
    std::int64_t frames_read() const;

private:
    std::unique_ptr<RunState> state_;
    std::string dir_, path_;
};

// A recorded film and its energy log read side by side, each frame with its energy line, by
// the engine's reader, so that every tool ends a film where a build's playback ends it (see
// read_film_frame): at the last frame that is whole in both records.
// - A film that ends early (damage in either record after whole frames, a cut, a log that ends
//   before the film or goes on beyond it) ends there: ends_early() names the file, the line and
//   the cause; a film whose first frame is damaged is refused.
// - A log line that a kill left without its frame is left out, and note() says so.
class RecordedFilm {
public:
    RecordedFilm();
    RecordedFilm(const RecordedFilm&) = delete;
    RecordedFilm& operator=(const RecordedFilm&) = delete;
    ~RecordedFilm();

    bool open(const std::string& dir, int atoms, std::string& error);
    // The next frame and its energy line. False at the end of what can be taken, with `error`
    // empty, or on a fault with `error` naming the file and the line.
    bool next(FilmFrame& frame, EnergyLine& energy, std::string& error);
    std::int64_t frames_read() const;
    const std::string& note() const { return note_; }
    const std::string& ends_early() const { return ends_early_; }

private:
    std::unique_ptr<RunState> state_;
    std::string dir_, film_name_, log_name_, note_, ends_early_;
};
