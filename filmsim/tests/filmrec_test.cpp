/*
 * Runs the filmrec recorder as a child process in a scratch folder and checks its records, exit
 * status and messages, together with the key script parser. filmrec builds a shell command with
 * --dir, sends output to out.txt and err.txt, and returns the exit code. The tests cover
 * reproducible recording and ending at q or at the step limit. They also cover refusing bad inputs
 * and options before any record is touched, stopping when values cease to be finite, whole-frame
 * records after a write error, and the per-frame rotation with walls.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "input_files.hpp"
#include "key_script.hpp"

namespace {
// Runs the recorder in `dir` and returns its exit status; stdout and stderr go to files there.
int filmrec(const TempDir& dir, const std::string& args, const std::string& shell_setup = "")
{
    // shell_setup goes before the command, so that a test can set ulimit or a trap in the same
    // shell; the paths are single-quoted.
    const std::string command = shell_setup + std::string(FILMREC_PATH) + " --dir '" + dir.path() + "' " + args + " >'" + dir.path() +
                                "/out.txt' 2>'" + dir.path() + "/err.txt'";
    const int status = std::system(command.c_str());
    // When WIFEXITED is false a signal ended the recorder, and -1 keeps that from being taken for
    // an exit status.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int count_lines(const std::string& text)
{
    int n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

TEST(KeyScript, ParsesOrdersAndRefuses)
{
    std::vector<ScriptEntry> entries;
    std::string error;
    // The comment and the blank line give no entries, and the entries come out ordered by frame:
    // "cH" at frame 0 comes first although it is written second, and K stays before a at frame
    // 100.
    ASSERT_TRUE(parse_key_script("s.txt", "# warm up\n100 K\n\n0 cH\n100 a\n", entries, error)) << error;
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].frame, 0);
    EXPECT_EQ(entries[0].keys, "cH");
    EXPECT_EQ(entries[1].keys, "K");
    EXPECT_EQ(entries[2].keys, "a");

    const struct {
        const char* text;
        const char* message;
    } bad[] = {
        {"10 w\n", "s.txt: line 1: the keys 'w' and 'n' have no meaning in a recording"},
        {"0 a\nten a\n", "s.txt: line 2: \"ten\" is not a frame number"},
        {"-5 a\n", "is not a frame number"},
        {"5\n", "s.txt: line 1: expected a frame number and one word of keys"},
        {"5 a b\n", "expected a frame number and one word of keys"},
    };
    for (const auto& b : bad) {
        // Each bad text must be refused and its message must contain the expected part; for some
        // cases only the tail is given, so their line prefix is not checked.
        EXPECT_FALSE(parse_key_script("s.txt", b.text, entries, error)) << b.text;
        EXPECT_NE(error.find(b.message), std::string::npos) << error;
    }
}

TEST(Filmrec, RecordsReproduciblyWhateverTheParametersSay)
{
    TempDir dir;
    // Playback mode and no records in the file: the recorder simulates and records anyway.
    write_inputs(dir, parameter_text(0, 0, 10, 0));
    // 'p' at frame 2 turns on load control, and 'c' at frame 3 turns on the thermostat, which
    // prints the line checked below.
    dir.write("script.txt", "2 p\n3 cK\n");
    ASSERT_EQ(filmrec(dir, "--frames 6 --seed 42 --script '" + dir.path() + "/script.txt'"), 0) << dir.read("err.txt");
    const std::string film = dir.read("film.dat"), energies = dir.read("energie.dat");
    // Each frame has eight film lines: a head line, the six atoms and a tail line.
    EXPECT_EQ(count_lines(film), 6 * 8);
    EXPECT_EQ(count_lines(energies), 6);
    const std::string out = dir.read("out.txt");
    EXPECT_NE(out.find("nt ist:6tau0="), std::string::npos);
    EXPECT_NE(out.find("nl="), std::string::npos);
    EXPECT_NE(out.find("Temperaturregelung ein!\n"), std::string::npos);
    EXPECT_EQ(dir.read("err.txt"), "") << "no progress bar when stderr is no terminal";
    // Load control from frame 2 on: the tail's mode field is 0 in the third frame.
    EXPECT_NE(film.find("\n0\t1\t0\t1.000000\t0.002000\t"), std::string::npos);

    ASSERT_EQ(filmrec(dir, "--frames 6 --seed 42 --script '" + dir.path() + "/script.txt'"), 0);
    EXPECT_EQ(dir.read("film.dat"), film);
    EXPECT_EQ(dir.read("energie.dat"), energies);
}

TEST(Filmrec, EndsAtQOrTheStepLimit)
{
    TempDir dir;
    write_inputs(dir, parameter_text(1, 1, 10, 40));
    // A step limit of 40 at 10 steps per frame gives four frames, while the script's q at frame 2
    // gives two.
    ASSERT_EQ(filmrec(dir, "--seed 1"), 0);
    EXPECT_EQ(count_lines(dir.read("energie.dat")), 4);
    dir.write("script.txt", "2 q\n");
    ASSERT_EQ(filmrec(dir, "--seed 1 --script script.txt"), 0);
    EXPECT_EQ(count_lines(dir.read("energie.dat")), 2);
}

TEST(Filmrec, RefusesBadInputAndKeepsTheOldRecords)
{
    TempDir dir;
    write_inputs(dir);
    dir.write("film.dat", "old film");
    dir.write("subsys.dat", "sub sys\n1\n1\n1\nx");
    // The bad subsys.dat is refused with status 1 before film.dat is opened or anything is
    // printed.
    EXPECT_EQ(filmrec(dir, "--frames 3"), 1);
    EXPECT_EQ(dir.read("err.txt"), "filmrec: subsys.dat: line 5: an atom number expected, found \"x\"\n");
    EXPECT_EQ(dir.read("film.dat"), "old film");
    EXPECT_EQ(dir.read("out.txt"), "");

    dir.write("script.txt", "3 n\n");
    EXPECT_EQ(filmrec(dir, "--script '" + dir.path() + "/script.txt'"), 1);
    EXPECT_NE(dir.read("err.txt").find("have no meaning in a recording"), std::string::npos);
    EXPECT_EQ(filmrec(dir, "--frames many"), 1);
    EXPECT_NE(dir.read("err.txt").find("usage: filmrec"), std::string::npos);
}

TEST(Filmrec, TwoAtomsAtTheDistanceOfLeastEnergyStayAtRest)
{
    // Two 'g' atoms alone, 2^(1/6) sigma apart, no speed, no gravity, no load, nothing held, no
    // walls; the marked cell can only be drawn between the two.
    TempDir dir;
    std::string parameters = parameter_text(1, 1, 10, 0);
    // The g-g pair gets eps, sigma and m of 1 and v0 becomes 0, so the Lennard-Jones pair at
    // 2^(1/6) = 1.122462 feels no force and has energy -eps = -1, the value checked below.
    parameters.replace(parameters.find("0.2 1.2 1.0"), 11, "1.0 1.0 1.0");
    parameters.replace(parameters.find("v0\n0.3"), 6, "v0\n0.0");
    dir.write("parameter.dat", parameters);
    dir.write("nullage.dat", "zelle 1 2 2 2 1 0\ndehnung 2 1\nbox -2 2 -2 2\nnr typ\n1 g 0 0\n2 g 1.122462048309373 0\n");
    // Each set file has a title line and no numbers, which reads as an empty set.
    for (const char* set : {"lastrand.dat", "dehnrand.dat", "fixrand.dat", "subsys.dat"}) dir.write(set, "leere Menge");
    dir.write("lager.dat", "keine Lager hier");
    ASSERT_EQ(filmrec(dir, "--frames 20 --seed 1"), 0) << dir.read("err.txt");

    std::istringstream energies(dir.read("energie.dat"));
    int lines = 0;
    for (std::string line; std::getline(energies, line); ++lines) {
        std::istringstream fields(line);
        std::vector<std::string> f;
        for (std::string v; fields >> v;) f.push_back(v);
        ASSERT_EQ(f.size(), 16u) << line;
        // Read back, so that a "-0.000000" of a drift below the printed decimals counts as 0.
        EXPECT_EQ(std::stod(f[1]), 0) << "ekin_total: " << line;
        EXPECT_EQ(std::stod(f[2]), 0) << "its mean: " << line;
        EXPECT_EQ(std::stod(f[8]), -1) << "epot: " << line;
        EXPECT_EQ(std::stod(f[9]), -1) << "its mean: " << line;
    }
    EXPECT_EQ(lines, 20);
    // Frames of a head line, the two atoms and a tail line.
    std::istringstream film(dir.read("film.dat"));
    int atom_lines = 0, k = 0;
    for (std::string line; std::getline(film, line); ++k) {
        if (k % 4 != 1 && k % 4 != 2) continue;
        double x = 0, y = 0;
        char letter = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "%lf %lf %c", &x, &y, &letter), 3) << line;
        // Positions are printed with six decimals, so atom 2 reads back as exactly the double
        // 1.122462.
        EXPECT_EQ(x, k % 4 == 1 ? 0 : 1.122462) << line;
        EXPECT_EQ(y, 0) << line;
        EXPECT_EQ(letter, 'g');
        ++atom_lines;
    }
    EXPECT_EQ(k, 20 * 4);
    EXPECT_EQ(atom_lines, 20 * 2);
}

TEST(Filmrec, ARunThatStopsBeingFiniteEndsWithStatus1AndTheRecordsOfItsLastFiniteFrame)
{
    // The thermostat, switched on before the first frame, sets an infinite factor at its end;
    // the second frame scales the positions past any double.
    TempDir dir;
    std::string parameters = parameter_text(1, 1, 10, 0);
    // With gain and target both at 1e308, the factor 1 + target x gain overflows to infinity.
    parameters.replace(parameters.find("0.5 0.09"), 8, "1e308 1e308");
    write_inputs(dir, parameters);
    dir.write("script.txt", "0 c\n");
    EXPECT_EQ(filmrec(dir, "--frames 5 --seed 2 --script script.txt"), 1);
    // Step 20 ends frame 2 at 10 steps per frame, so only frame 1 remains: eight film lines and
    // one energy line.
    EXPECT_EQ(dir.read("err.txt"), "step 20: the positions or energies are no longer finite numbers; the run stops at "
                                   "the frame before, with which the records end\n");
    EXPECT_EQ(count_lines(dir.read("film.dat")), 8);
    EXPECT_EQ(count_lines(dir.read("energie.dat")), 1);
}

TEST(Filmrec, RefusesOptionsThatAreNoScriptOrNoCountWithoutRecording)
{
    TempDir dir;
    write_inputs(dir);
    dir.write("film.dat", "old film");
    // A FIFO and a folder are given as --script targets, and each must be refused by its kind
    // rather than waited on or read.
    ASSERT_EQ(::mkfifo((dir.path() + "/fifo").c_str(), 0600), 0);
    ASSERT_EQ(::mkdir((dir.path() + "/folder").c_str(), 0700), 0);
    const struct {
        std::string args;
        std::string message;
    } cases[] = {
        {"--script '" + dir.path() + "/fifo'", dir.path() + "/fifo: is a FIFO, not a regular file"},
        {"--script '" + dir.path() + "/folder'", dir.path() + "/folder: is a directory, not a regular file"},
        {"--script /dev/zero", "/dev/zero: is a character device, not a regular file"},
        {"--frames 99999999999999999999", "--frames 99999999999999999999: not a whole number from 0 to"},
        {"--frames -1", "--frames -1: not a whole number"},
        {"--seed 4294967296", "--seed 4294967296: not a whole number from 0 to 4294967295"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(filmrec(dir, c.args), 1) << c.args;
        EXPECT_EQ(dir.read("err.txt").rfind("filmrec: " + c.message, 0), 0u) << dir.read("err.txt");
        EXPECT_EQ(dir.read("film.dat"), "old film") << c.args;
    }
}

TEST(Filmrec, NeitherRecordIsEmptiedWhenEitherCannotBeWritten)
{
    for (const char* folder : {"film.dat", "energie.dat"}) {
        TempDir dir;
        write_inputs(dir);
        dir.write("film.dat", "old film");
        dir.write("energie.dat", "old energies");
        // One record is replaced by a folder of the same name; the recorder must refuse before
        // either record is truncated.
        std::remove(folder);
        ASSERT_EQ(mkdir(folder, 0755), 0);
        EXPECT_EQ(filmrec(dir, "--frames 3"), 1);
        EXPECT_EQ(dir.read("err.txt"), "filmrec: " + std::string(folder) +
                                           ": is not a regular file; the records cannot be written there\n");
        EXPECT_EQ(dir.read("out.txt"), "") << "refused before anything is shown";
        const std::string other = std::string(folder) == "film.dat" ? "energie.dat" : "film.dat";
        EXPECT_EQ(dir.read(other), other == "film.dat" ? "old film" : "old energies");
    }
}

TEST(Filmrec, AWriteErrorEndsBothRecordsWithTheLastWholeFrameAndFails)
{
    // The file size limit stands in for a full disk: writes past it fail (EFBIG) part-way.
    for (const char* limit : {"1", "4"}) {
        TempDir dir;
        write_inputs(dir);
        // ulimit -f caps, in blocks, the size of the files the shell's children write. The empty
        // trap ignores SIGXFSZ, so an oversized write fails with EFBIG instead of killing the
        // recorder.
        const int status = filmrec(dir, "--frames 200 --seed 3", std::string("trap '' XFSZ; ulimit -f ") + limit + "; ");
        EXPECT_EQ(status, 1) << limit;
        EXPECT_NE(dir.read("err.txt").find("film.dat: cannot be written (File too large); the records end here"),
                  std::string::npos)
            << dir.read("err.txt");
        const std::string film = dir.read("film.dat"), energies = dir.read("energie.dat");
        // The film must hold whole frames only: its line count is a multiple of 8, and the energy
        // file has one line for each frame.
        const int frames = count_lines(film) / 8;
        EXPECT_GT(frames, 0) << limit;
        EXPECT_LT(frames, 200) << limit;
        EXPECT_EQ(count_lines(film), frames * 8) << "whole frames only";
        EXPECT_EQ(film.back(), '\n');
        EXPECT_EQ(count_lines(energies), frames) << "one energy line per frame on disk";
        EXPECT_EQ(energies.back(), '\n');
    }
}

// The rotation field (9th of the tail line) of every frame of the film in `dir`.
std::vector<double> recorded_rotations(const TempDir& dir)
{
    std::vector<double> rotations;
    std::istringstream film(dir.read("film.dat"));
    std::string line;
    // Line k of the film is a tail when k is a multiple of 8; its ninth field is taken by reading
    // nine values in turn.
    for (int k = 1; std::getline(film, line); ++k)
        if (k % 8 == 0) {
            std::istringstream tail(line);
            double v = 0;
            for (int field = 0; field < 9; ++field) tail >> v;
            rotations.push_back(v);
        }
    return rotations;
}

TEST(Filmrec, WithWallsEachFrameRecordsOnlyItsOwnRotationAsAWindowedRunDoes)
{
    // The walls stand far from the atoms, so both runs move alike; with walls a windowed run
    // clears the rotation at each redraw, that is, between frames.
    TempDir dir;
    std::string parameters = parameter_text(1, 1, 10, 0);
    // Replaces the final "0\n" of the walls line with 2 or with 1. With 2 the recorded rotation
    // grows over the run; with 1 each frame records only its own, so per_frame[k] should equal
    // grown[k] - grown[k-1].
    write_inputs(dir, parameters.substr(0, parameters.size() - 2) + "2\n");
    ASSERT_EQ(filmrec(dir, "--frames 6 --seed 11"), 0);
    const std::vector<double> grown = recorded_rotations(dir);
    write_inputs(dir, parameters.substr(0, parameters.size() - 2) + "1\n");
    ASSERT_EQ(filmrec(dir, "--frames 6 --seed 11"), 0);
    const std::vector<double> per_frame = recorded_rotations(dir);
    ASSERT_EQ(grown.size(), 6u);
    ASSERT_EQ(per_frame.size(), 6u);
    // A change above 1e-4 between the last two frames shows that the body turns, so the comparison
    // is not made between zeros.
    EXPECT_GT(std::fabs(grown[5] - grown[4]), 1e-4) << "the body turns";
    for (int k = 1; k < 6; ++k) EXPECT_NEAR(per_frame[k], grown[k] - grown[k - 1], 2e-6) << "frame " << k;
}
}  // namespace
