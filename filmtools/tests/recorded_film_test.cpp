#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cells.hpp"
#include "film_summary.hpp"
#include "records.hpp"
#include "run.hpp"
#include "temp_dir.hpp"

namespace fs = std::filesystem;

namespace {
int run(const std::string& command)
{
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void copy_film_inputs(const std::string& film, const std::string& to)
{
    for (const auto& entry : fs::directory_iterator(fs::path(FILMS_SOURCE_DIR) / film))
        if (entry.path().extension() == ".dat") fs::copy_file(entry.path(), fs::path(to) / entry.path().filename());
}

int record(const TempDir& dir, int seed, int frames)
{
    return run(std::string(FILMREC_PATH) + " --dir '" + dir.path() + "' --seed " + std::to_string(seed) + " --frames " +
               std::to_string(frames) + " --script '" + dir.path() + "/script.txt' >'" + dir.path() +
               "/console.txt' 2>&1");
}

// A short thermal cycle of the 41-atom film: austenite under the thermostat, strong cooling,
// cold martensite held adiabatically.
class ShortMarloFilm : public ::testing::Test {
protected:
    static constexpr int frames = 400;
    const std::vector<CheckWindow> windows{{CheckWindow::Kind::angles, "warm", {50, 150}},
                                           {CheckWindow::Kind::angles, "cold", {300, 400}}};

    void SetUp() override
    {
        copy_film_inputs("marlo", dir.path());
        dir.write("script.txt", "0 c\n150 CK\n210 a\n");
        ASSERT_EQ(record(dir, 7, frames), 0) << dir.read("console.txt");
    }
    TempDir dir;
};

TEST_F(ShortMarloFilm, ShowsMartensiteAfterCoolingAndKeepsEveryAtom)
{
    FilmSummary s;
    std::string error;
    ASSERT_TRUE(summarize_film(dir.path(), windows, s, error)) << error;
    EXPECT_EQ(s.atoms, 41);
    EXPECT_EQ(s.cells, 28);
    EXPECT_EQ(s.frames, frames);
    EXPECT_EQ(s.energy_lines, frames);
    EXPECT_EQ(s.lost_frame, -1) << "atom " << s.lost_atom + 1;
    const WindowFigures& cold = s.windows[1];
    // Cold, the marked cell stays in one variant near the rhombus angle, and most cells of the
    // body are sheared one way or the other (a few at the surface and at twin boundaries less).
    EXPECT_GT(std::fabs(cold.marked.mean), 10.0);
    EXPECT_GT(cold.marked.mean_abs, 10.0);
    EXPECT_GT(cold.shares.plus + cold.shares.minus, 0.75);
    EXPECT_GT(s.end_shares.plus + s.end_shares.minus, 0.75);
}

TEST_F(ShortMarloFilm, CellAnglesOfTheFilmAgreeWithTheLoggedAngle)
{
    // The recorder logs the marked cell's angle as a mean over each frame's steps, the film
    // holds the positions after the last step: over the cold window the two means agree.
    ReferenceLattice lattice;
    std::string error;
    ASSERT_TRUE(read_reference_lattice(dir.path() + "/nullage.dat", lattice, error)) << error;
    RecordedFilm film;
    ASSERT_TRUE(film.open(dir.path(), 41, error)) << error;
    const Cell marked{lattice.cell_atoms[0], lattice.cell_atoms[1], lattice.cell_atoms[2], lattice.cell_atoms[3]};
    FilmFrame frame;
    EnergyLine energy;
    double from_film = 0, logged = 0;
    int compared = 0;
    while (film.next(frame, energy, error)) {
        const int f = static_cast<int>(film.frames_read() - 1);
        if (f < windows[1].frames.first) continue;
        from_film += cell_shear_angle(frame.x, frame.y, marked);
        logged += energy.field(16);
        ++compared;
    }
    ASSERT_EQ(compared, 100) << error;
    EXPECT_GT(std::fabs(logged / compared), 10.0);
    EXPECT_NEAR(from_film / compared, logged / compared, 0.5);
}

TEST_F(ShortMarloFilm, FilmcheckPrintsTheFiguresAndNamesBadInput)
{
    dir.write("recipe", "seed 7\nframes 400\nangles cold 300 400\n");
    const std::string check = std::string(FILMCHECK_PATH);
    ASSERT_EQ(run(check + " --recipe '" + dir.path() + "/recipe' '" + dir.path() + "' >'" + dir.path() + "/out.txt'"), 0);
    const std::string out = dir.read("out.txt");
    EXPECT_NE(out.find("41 atoms, 28 cells, 17 blocks of 2 x 2 cells, 400 frames"), std::string::npos) << out;
    EXPECT_NE(out.find("every atom keeps a neighbour within 1.5 in every frame"), std::string::npos) << out;
    EXPECT_NE(out.find("cold       frames   300-  400  marked cell: mean |angle|"), std::string::npos) << out;

    // A check the film misses: the cold body is no austenite. Its line names the figure.
    dir.write("recipe", "seed 7\nframes 400\nangles cold 300 400\ncheck austenite cold 0.2\ncheck load 0\n");
    ASSERT_EQ(run(check + " --recipe '" + dir.path() + "/recipe' '" + dir.path() + "' >'" + dir.path() + "/out.txt'"), 4);
    const std::string checked = dir.read("out.txt");
    EXPECT_NE(checked.find("FAILED     cold: "), std::string::npos) << checked;
    EXPECT_NE(checked.find("of the cells lean beyond +-8 deg on average (at most 20 %)"), std::string::npos) << checked;
    EXPECT_NE(checked.find("check      load: largest load of a frame 0.000 (at most 0.000)"), std::string::npos) << checked;

    // A film cut inside its last frame, as a recording killed inside its append leaves it: the
    // figures of its whole frames, the film's line and the cause named, status 3.
    const std::string film = dir.read("film.dat");
    dir.write("film.dat", film.substr(0, film.size() - 100));
    EXPECT_EQ(run(check + " '" + dir.path() + "' >'" + dir.path() + "/out.txt' 2>'" + dir.path() + "/err.txt'"), 3);
    EXPECT_NE(dir.read("out.txt").find("41 atoms, 28 cells, 17 blocks of 2 x 2 cells, 399 frames"), std::string::npos)
        << dir.read("out.txt");
    const std::string said = dir.read("err.txt");
    EXPECT_NE(said.find("(frame 400): the frame is cut off at the end of the film; the film ends early, and the "
                        "figures are of its 399 whole frames"),
              std::string::npos)
        << said;
    dir.write("film.dat", film);

    dir.write("recipe", "seed 7\nframes 400\nangles cold 300 500\n");
    EXPECT_EQ(run(check + " --recipe '" + dir.path() + "/recipe' '" + dir.path() + "' 2>'" + dir.path() + "/err.txt'"), 1);
    EXPECT_NE(dir.read("err.txt").find("window cold ends after the last of the 400 frames"), std::string::npos);

    // Damage in the log beyond the film's last frame: the records disagree where the film ends.
    std::ofstream(dir.path() + "/energie.dat", std::ios::app) << "1 2 3\n";
    EXPECT_EQ(run(check + " '" + dir.path() + "' 2>'" + dir.path() + "/err.txt'"), 3);
    EXPECT_NE(dir.read("err.txt").find("energie.dat: line 401: the line is not 16 finite numbers; the film ends early"),
              std::string::npos);

    fs::remove(dir.path() + "/nullage.dat");
    EXPECT_EQ(run(check + " '" + dir.path() + "' 2>'" + dir.path() + "/err.txt'"), 1);
    EXPECT_NE(dir.read("err.txt").find("nullage.dat: cannot be opened"), std::string::npos);
    EXPECT_EQ(run(check + " 2>/dev/null"), 2);
}

// The builds' playback of the folder (the film page runs the same code): the whole frames it
// shows before it pauses for good, and what its Animation window says.
struct Played {
    std::int64_t frames;
    std::string notice;
};
Played play_back(const std::string& dir)
{
    const fs::path before = fs::current_path();
    fs::current_path(dir);
    auto s = std::make_unique<RunState>();
    InputTexts texts;
    std::string error;
    Played played{-1, ""};
    if (load_inputs(*s, texts, error) && (s->par.run_mode = 0, open_records(*s, error))) {
        setup_playback(*s, InputTexts{});
        // 'w' at the end of a film pauses again; the end is met for good when nothing more is read.
        for (std::int64_t read = -1; read != s->film.frames_read;) {
            read = s->film.frames_read;
            s->paused = 0;
            while (!s->paused) idle_step(*s);
        }
        played = {s->film.frames_read, s->notice};
        close_records(*s);
    } else {
        played.notice = error;
    }
    fs::current_path(before);
    return played;
}

// One rule for a damaged or cut record in every reader: each ends the film at the same last
// whole frame, names the same file, line and cause, and ends with status 3 (a tool) or pauses
// there saying so (playback); a kill between the two appends is no early end.
TEST_F(ShortMarloFilm, EveryReaderEndsADamagedFilmAtTheSameFrame)
{
    const std::string film = dir.read("film.dat"), log = dir.read("energie.dat");
    auto lines_of = [](const std::string& text, std::size_t from, std::size_t count) {
        std::size_t begin = 0;
        for (std::size_t k = 0; k < from; ++k) begin = text.find('\n', begin) + 1;
        std::size_t end = begin;
        for (std::size_t k = 0; k < count && end < text.size(); ++k) end = text.find('\n', end) + 1;
        return text.substr(begin, end - begin);
    };
    constexpr std::size_t frame_lines = 41 + 2;
    // Atom 3 of frame 251 overwritten with NUL bytes, as two recorders at once left a film.
    std::string nul_film = film;
    const std::size_t atom_line = lines_of(film, 0, 250 * frame_lines + 3).size();
    const std::size_t atom_length = film.find('\n', atom_line) - atom_line;
    nul_film.replace(atom_line, atom_length, atom_length, '\0');
    std::string damaged_log = log;
    const std::size_t line_200 = lines_of(log, 0, 199).size();
    damaged_log.replace(line_200, log.find('\n', line_200) - line_200, "1 2 3");

    const struct {
        const char* name;
        std::string film, log;
        int frames;         // the last whole frame, counted from 1
        const char* cause;  // the "ends early" every reader gives; "" none
        const char* note;   // a log line left out
    } cases[] = {
        {"cut inside its last frame", film.substr(0, film.size() - 100), log, 399,
         "film.dat: line 17200 (frame 400): the frame is cut off at the end of the film", ""},
        {"a damaged energy line beside a whole film", film, damaged_log, 199,
         "energie.dat: line 200: the line is not 16 finite numbers", ""},
        {"a log that ends before the film", film, lines_of(log, 0, 300), 300,
         "energie.dat: line 301: the log ends before frame 301 of", ""},
        {"a film cut after a whole frame", lines_of(film, 0, 300 * frame_lines), log, 300,
         "film.dat: line 12901 (frame 301): the film ends here, but", ""},
        {"NUL bytes in a frame", nul_film, log, 250, "film.dat: line 10754 (frame 251): the line of atom 3 is not", ""},
        {"a kill between the two appends", lines_of(film, 0, 399 * frame_lines), log, 399, "",
         "energie.dat: line 400 has no frame in"},
    };
    dir.write("recipe", "seed 7\nframes 400\nangles cold 300 400\n");
    const std::string in = " '" + dir.path() + "'", out = " >'" + dir.path() + "/out.txt'",
                      err = " 2>'" + dir.path() + "/err.txt'";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("film.dat", c.film);
        dir.write("energie.dat", c.log);
        const int status = *c.cause ? 3 : 0;
        const std::string n = std::to_string(c.frames);
        auto said = [&](const std::string& reader, const std::string& ends_early_text) {
            const std::string e = dir.read("err.txt");
            if (*c.cause) {
                EXPECT_NE(e.find(c.cause), std::string::npos) << reader << ": " << e;
                EXPECT_NE(e.find(ends_early_text), std::string::npos) << reader << ": " << e;
            } else {
                EXPECT_EQ(e.find("ends early"), std::string::npos) << reader << ": " << e;
            }
            if (*c.note) {
                EXPECT_NE(e.find(c.note), std::string::npos) << reader << ": " << e;
            }
        };

        EXPECT_EQ(run(std::string(FILMCHECK_PATH) + in + out + err), status);
        EXPECT_NE(dir.read("out.txt").find(", " + n + " frames\n"), std::string::npos) << dir.read("out.txt");
        said("filmcheck", "the film ends early, and the figures are of its " + n + " whole frames");

        EXPECT_EQ(run(std::string(FILMCHECK_PATH) + " --recipe '" + dir.path() + "/recipe'" + in + out + err), status);
        const std::string judged = c.frames > 300 ? "reach past the film's last whole frame: judged on frames 300-" + n
                                                  : std::string("no frame of the window is in the film");
        EXPECT_NE(dir.read("out.txt").find(judged), std::string::npos) << dir.read("out.txt");
        said("filmcheck --recipe", "the figures are of its " + n + " whole frames");

        for (const char* mode : {"--xyz '%/film.xyz'", "--raw --xyz '%/film.xyz'", "--csv '%/film.csv'"}) {
            std::string args = mode;
            args.replace(args.find('%'), 1, dir.path());
            EXPECT_EQ(run(std::string(FILMEXPORT_PATH) + " " + args + in + err), status) << mode;
            said(std::string("filmexport ") + mode, "the film ends early, and the export holds its " + n + " whole frames");
        }

        fs::remove_all(dir.path() + "/frames");
        EXPECT_EQ(run(std::string(FILMVIDEO_PATH) + " --build marlo --every 100" + in + " '" + dir.path() + "/frames'" +
                      out + err),
                  status);
        said("filmvideo", "the film ends early, and");
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() + "/frames"), fs::directory_iterator{}),
                  (c.frames + 99) / 100);

        const Played played = play_back(dir.path());
        EXPECT_EQ(played.frames, c.frames);
        if (*c.cause) {
            EXPECT_NE(played.notice.find(std::string("The film ends early: ") + c.cause), std::string::npos)
                << played.notice;
        } else {
            EXPECT_EQ(played.notice, "");
        }
    }
}

// A short shape-memory cycle of the loading film's crystal, cold, pushed as the film pushes it:
// held in one variant by a load along x, pushed in 0.07 steps until it shears over to the
// other, unloaded. The loop opens the way a transformation under load opens it, well clear of
// the noise of the 41-atom body, and the body stays sheared without load.
TEST(ShortQuenbyLoadCycle, OpensTheRightWayAndKeepsTheShearWhenUnloaded)
{
    TempDir dir;
    copy_film_inputs("quenby", dir.path());
    // The thermostat holds the cold martensite instead of the film's warm austenite.
    std::istringstream lines(dir.read("parameter.dat"));
    std::string parameters, line;
    bool target_next = false;
    while (std::getline(lines, line)) {
        parameters += (target_next ? "0.5 0.025" : line) + "\n";
        target_next = line.rfind("Thermostat:", 0) == 0;
    }
    dir.write("parameter.dat", parameters);
    // Load control from the first frame; every "p" and "0" five frames later adds 0.01 on each of
    // the seven top atoms, "pu" takes as much off and pushes once the load is zero.
    std::string script = "0 cp\n5 0\n";
    int frame = 400;
    for (const char* keys : {"pu", "pu", "pu", "pu", "pu", "pu", "pu", "p", "p", "p", "p", "p", "p"}) {
        script += std::to_string(frame) + " " + keys + "\n" + std::to_string(frame + 5) + " 0\n";
        frame += 250;
    }
    dir.write("script.txt", script);
    ASSERT_EQ(record(dir, 3, frame), 0) << dir.read("console.txt");

    FilmSummary s;
    std::string error;
    ASSERT_TRUE(summarize_film(dir.path(), {{CheckWindow::Kind::loop, "cold", {0, frame}}}, s, error)) << error;
    EXPECT_EQ(s.lost_frame, -1) << "atom " << s.lost_atom + 1;
    // Under load control the log holds the applied load, not the edge's thermal reaction.
    EXPECT_NEAR(s.largest_load, 0.42, 1e-6);
    const LoadLoop& loop = s.windows[0].loop;
    EXPECT_EQ(loop.direction, -1);
    ASSERT_EQ(loop.loading.size(), 8u);  // 0.07 to -0.42
    ASSERT_EQ(loop.unloading.size(), 6u);
    EXPECT_NEAR(loop.loading.back().load, -0.42, 1e-6);
    EXPECT_LT(loop.loading.back().strain, -0.08);
    EXPECT_GE(loop.right_way_loads, 2);
    EXPECT_NEAR(loop.unloading.back().load, 0.0, 1e-6);
    EXPECT_LT(loop.unloading.back().strain, -0.04);

    dir.write("recipe", "seed 3\nframes " + std::to_string(frame) + "\nloop cold 0 " + std::to_string(frame) + "\n");
    ASSERT_EQ(run(std::string(FILMCHECK_PATH) + " --recipe '" + dir.path() + "/recipe' '" + dir.path() + "' >'" +
                  dir.path() + "/out.txt'"),
              0);
    const std::string out = dir.read("out.txt");
    EXPECT_NE(out.find("largest load of a frame 0.420"), std::string::npos) << out;
    EXPECT_NE(out.find("more than twice the noise at " + std::to_string(loop.right_way_loads) + " loads"),
              std::string::npos)
        << out;
}
}  // namespace
