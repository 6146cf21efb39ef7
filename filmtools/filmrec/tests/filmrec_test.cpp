/*
 * Runs the built recorder in temporary folders filled with input files, through the shell or
 * posix_spawn, then reads back film.dat, energie.dat, out.txt and err.txt; the key-script parser
 * alone is called directly. The tests cover refusals of options, recipes and scripts that must
 * leave old records untouched, repeatable runs under one seed, and runs ended by a step limit, a
 * 'q', non-finite values, write errors or signals, which must leave both records ending on the
 * same whole frame. They also cover the lock of one recording per folder, progress output, and
 * recording an installed film into the user's folder. The helpers filmrec and shell both send
 * output to files in the folder and turn a death by signal into -1.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <thread>
#include <string>
#include <vector>

#include "input_files.hpp"
#include "key_script.hpp"

namespace {
// Runs the recorder in `dir` and returns its exit status; stdout and stderr go to files there.
int filmrec(const TempDir& dir, const std::string& args, const std::string& shell_setup = "")
{
    // shell_setup comes first so that a prefix such as "trap '' XFSZ; ulimit -f 1; " applies to
    // the recorder started later in the same shell command.
    const std::string command = shell_setup + std::string(FILMREC_PATH) + " --dir '" + dir.path() + "' " + args + " >'" + dir.path() +
                                "/out.txt' 2>'" + dir.path() + "/err.txt'";
    // std::system returns a wait status; a recorder killed by a signal gives -1, which never
    // equals the 0 or 1 the tests expect.
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int count_lines(const std::string& text)
{
    int n = 0;
    // Only newline characters count, so a last line without '\n' is not counted; the tests that
    // need whole lines also check the last character.
    for (char c : text) n += c == '\n';
    return n;
}

TEST(KeyScript, ParsesOrdersAndRefuses)
{
    std::vector<ScriptEntry> entries;
    std::string error;
    // The text is out of order and has a comment and a blank line. The entries come back sorted by
    // frame: frame 0 "cH" first, then the two frame-100 entries in their file order, K before a.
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
    // Only part of each message is required, so the short ones such as "is not a frame number"
    // match whatever file and line prefix comes before them.
    for (const auto& b : bad) {
        EXPECT_FALSE(parse_key_script("s.txt", b.text, entries, error)) << b.text;
        EXPECT_NE(error.find(b.message), std::string::npos) << error;
    }
}

TEST(Filmrec, RecordsReproduciblyWhateverTheParametersSay)
{
    TempDir dir;
    // Playback mode and no records in the file: the recorder simulates and records anyway.
    write_inputs(dir, parameter_text(0, 0, 10, 0));
    // The script presses p at frame 2 and c then K at frame 3; the checks below depend on those
    // frames.
    dir.write("script.txt", "2 p\n3 cK\n");
    ASSERT_EQ(filmrec(dir, "--frames 6 --seed 42 --script '" + dir.path() + "/script.txt'"), 0) << dir.read("err.txt");
    const std::string film = dir.read("film.dat"), energies = dir.read("energie.dat");
    // Six frames of 8 lines each: a head line, the six atoms of the default inputs and a tail
    // line, so 48 lines and one energy line per frame.
    EXPECT_EQ(count_lines(film), 6 * 8);
    EXPECT_EQ(count_lines(energies), 6);
    const std::string out = dir.read("out.txt");
    EXPECT_NE(out.find("nt ist:6tau0="), std::string::npos);
    EXPECT_NE(out.find("nl="), std::string::npos);
    EXPECT_NE(out.find("Temperaturregelung ein!\n"), std::string::npos);
    // stderr is a file here, not a terminal, and --progress-lines is not given, so the progress
    // writes nothing.
    EXPECT_EQ(dir.read("err.txt"), "") << "no progress bar when stderr is no terminal";
    // Load control from frame 2 on: the tail's mode field is 0 in the third frame.
    EXPECT_NE(film.find("\n0\t1\t0\t1.000000\t0.002000\t"), std::string::npos);

    // A second run with the same seed and script must give byte-identical records.
    ASSERT_EQ(filmrec(dir, "--frames 6 --seed 42 --script '" + dir.path() + "/script.txt'"), 0);
    EXPECT_EQ(dir.read("film.dat"), film);
    EXPECT_EQ(dir.read("energie.dat"), energies);
}

TEST(Filmrec, EndsAtQOrTheStepLimit)
{
    TempDir dir;
    write_inputs(dir, parameter_text(1, 1, 10, 40));
    // Without --frames the run goes on until the limit set in the parameters, four frames here; a
    // 'q' at frame 2 cuts it to two and still exits with 0.
    ASSERT_EQ(filmrec(dir, "--seed 1"), 0);
    EXPECT_EQ(count_lines(dir.read("energie.dat")), 4);
    dir.write("script.txt", "2 q\n");
    // The script is named by a relative path while the shell runs from the test's own working
    // directory, so the recorder finds it in the --dir folder.
    ASSERT_EQ(filmrec(dir, "--seed 1 --script script.txt"), 0);
    EXPECT_EQ(count_lines(dir.read("energie.dat")), 2);
}

TEST(Filmrec, RefusesBadInputAndKeepsTheOldRecords)
{
    TempDir dir;
    write_inputs(dir);
    dir.write("film.dat", "old film");
    dir.write("subsys.dat", "sub sys\n1\n1\n1\nx");
    EXPECT_EQ(filmrec(dir, "--frames 3"), 1);
    EXPECT_EQ(dir.read("err.txt"), "filmrec: subsys.dat: line 5: an atom number expected, found \"x\"\n");
    EXPECT_EQ(dir.read("film.dat"), "old film");
    EXPECT_EQ(dir.read("out.txt"), "");

    // 'n' has no meaning in a recording, as in the parser test, so the whole run is refused with
    // status 1.
    dir.write("script.txt", "3 n\n");
    EXPECT_EQ(filmrec(dir, "--script '" + dir.path() + "/script.txt'"), 1);
    EXPECT_NE(dir.read("err.txt").find("have no meaning in a recording"), std::string::npos);
    EXPECT_EQ(filmrec(dir, "--frames many"), 1);
    EXPECT_NE(dir.read("err.txt").find("usage: filmrec"), std::string::npos);
}

TEST(Filmrec, NamesWhatItDoesNotUnderstandOnTheCommandLine)
{
    TempDir dir;
    write_inputs(dir);
    const struct {
        std::string arguments, message;
    } cases[] = {
        {"--bogus", "filmrec: unknown option \"--bogus\"\n"},
        {"--frames 3 --bogus 1", "filmrec: unknown option \"--bogus\"\n"},
        {"extra", "filmrec: unknown option \"extra\"\n"},
        {"--frames 3 --seed", "filmrec: --seed needs a value\n"},
        {"--frames 3 --into mine", "filmrec: --into DIR records DIR's film from a --recipe, and goes without --dir\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(filmrec(dir, c.arguments), 1) << c.arguments;
        const std::string err = dir.read("err.txt");
        // Only the first line of err.txt is compared, because the usage text follows it.
        EXPECT_EQ(err.substr(0, err.find('\n') + 1), c.message) << c.arguments;
        EXPECT_NE(err.find("usage: filmrec"), std::string::npos) << c.arguments;
        // write_inputs writes no film.dat, so its absence shows that a refused command line never
        // started a recording.
        EXPECT_FALSE(std::filesystem::exists(dir.path() + "/film.dat")) << c.arguments;
    }
}

TEST(Filmrec, TwoAtomsAtTheDistanceOfLeastEnergyStayAtRest)
{
    // Two 'g' atoms alone, 2^(1/6) sigma apart, no speed, no gravity, no load, nothing held, no
    // walls; the marked cell can only be drawn between the two.
    TempDir dir;
    std::string parameters = parameter_text(1, 1, 10, 0);
    // The replaced texts are fixed substrings of parameter_text's output; if find returned npos,
    // replace would throw std::out_of_range, so the test depends on that exact wording.
    parameters.replace(parameters.find("0.2 1.2 1.0"), 11, "1.0 1.0 1.0");
    parameters.replace(parameters.find("v0\n0.3"), 6, "v0\n0.0");
    dir.write("parameter.dat", parameters);
    // The second atom sits at 2^(1/6) sigma on the x axis, the distance the test name calls that
    // of least energy.
    dir.write("nullage.dat", "zelle 1 2 2 2 1 0\ndehnung 2 1\nbox -2 2 -2 2\nnr typ\n1 g 0 0\n2 g 1.122462048309373 0\n");
    for (const char* set : {"lastrand.dat", "dehnrand.dat", "fixrand.dat", "subsys.dat"}) dir.write(set, "leere Menge");
    dir.write("lager.dat", "keine Lager hier");
    // With nothing moving, every one of the 20 frames must show the same energies and positions.
    ASSERT_EQ(filmrec(dir, "--frames 20 --seed 1"), 0) << dir.read("err.txt");

    std::istringstream energies(dir.read("energie.dat"));
    int lines = 0;
    for (std::string line; std::getline(energies, line); ++lines) {
        std::istringstream fields(line);
        std::vector<std::string> f;
        for (std::string v; fields >> v;) f.push_back(v);
        // Each energy line has 16 fields; only fields 1, 2, 8 and 9 are checked, the meanings the
        // failure messages give them.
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
        // Within a 4-line frame, k % 4 is 0 for the head line, 1 and 2 for the two atoms and 3 for
        // the tail line.
        if (k % 4 != 1 && k % 4 != 2) continue;
        double x = 0, y = 0;
        char letter = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "%lf %lf %c", &x, &y, &letter), 3) << line;
        // An exact comparison holds because the film prints six decimals, and sscanf reading
        // "1.122462" gives the same double as the literal 1.122462.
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
    // Gravity pulls every atom faster each step: the second frame's sum of kinetic energies
    // passes the range of a double.
    TempDir dir;
    std::string parameters = parameter_text(1, 1, 10, 0);
    // 18 is the length of the searched text, so just that label line and its value are replaced.
    parameters.replace(parameters.find("Schwerkraft: g\n0.0"), 18, "Schwerkraft: g\n3.5e154");
    write_inputs(dir, parameters);
    // Ten steps per frame: the first frame's 10 steps stay finite and step 20 fails. The records
    // keep frame 1 only, 8 film lines and 1 energy line, and the status is 1.
    EXPECT_EQ(filmrec(dir, "--frames 5 --seed 2"), 1);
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
    // A FIFO, a directory and a character device are given as scripts; each must be refused by its
    // file type before any record is touched.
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
        // rfind with a start of 0 finds the text only at position 0, so this checks that err.txt
        // begins with the message.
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
        std::remove(folder);
        ASSERT_EQ(mkdir(folder, 0755), 0);
        // One of the two record names is a directory. The run is refused before it shows anything,
        // and the other record keeps its old text instead of being emptied.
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
        // trap '' XFSZ makes the shell ignore SIGXFSZ, so writes past the ulimit -f size fail with
        // EFBIG instead of killing the recorder. The two limits make the failure land at different
        // points in the film.
        const int status = filmrec(dir, "--frames 200 --seed 3", std::string("trap '' XFSZ; ulimit -f ") + limit + "; ");
        EXPECT_EQ(status, 1) << limit;
        EXPECT_NE(dir.read("err.txt").find("film.dat: cannot be written (File too large); the records end here"),
                  std::string::npos)
            << dir.read("err.txt");
        const std::string film = dir.read("film.dat"), energies = dir.read("energie.dat");
        // Frames are counted from the film's lines; the film must hold only whole 8-line frames,
        // and the energy log exactly one line for each of them.
        const int frames = count_lines(film) / 8;
        EXPECT_GT(frames, 0) << limit;
        EXPECT_LT(frames, 200) << limit;
        EXPECT_EQ(count_lines(film), frames * 8) << "whole frames only";
        EXPECT_EQ(film.back(), '\n');
        EXPECT_EQ(count_lines(energies), frames) << "one energy line per frame on disk";
        EXPECT_EQ(energies.back(), '\n');
    }
}

// A recording of pembly's 752 atoms shared by three threads, ended by SIGINT or by a write error
// while the workers run: both records end with the same whole frame, as with one thread.
TEST(Filmrec, ARecordingInterruptedWithThreadsRunningEndsBothRecordsWithTheLastWholeFrame)
{
    // Each frame of this film has its 752 atom lines plus a head line and a tail line.
    const int frame_lines = 752 + 2;
    for (const bool interrupt : {true, false}) {
        TempDir dir;
        // Copies every .dat input of the pembly film into the scratch folder.
        for (const auto& input : std::filesystem::directory_iterator(std::string(FILMS_DIR) + "/pembly"))
            if (input.path().extension() == ".dat") dir.write(input.path().filename().string(), TempDir::read_from(input.path().string()));
        if (interrupt) {
            const std::string program = FILMREC_PATH;
            char* const argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("--dir"),
                                  const_cast<char*>(dir.path().c_str()), const_cast<char*>("--threads"),
                                  const_cast<char*>("3"), const_cast<char*>("--seed"), const_cast<char*>("1"), nullptr};
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            // stdout and stderr go to /dev/null, so nothing the recorder prints can block the
            // test.
            posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
            posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
            // Whatever the test runner ignores, the recorder gets SIGINT as a terminal gives it.
            posix_spawnattr_t attributes;
            posix_spawnattr_init(&attributes);
            sigset_t defaults;
            sigemptyset(&defaults);
            sigaddset(&defaults, SIGINT);
            posix_spawnattr_setsigdefault(&attributes, &defaults);
            posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
            pid_t pid = 0;
            ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, environ), 0);
            posix_spawnattr_destroy(&attributes);
            posix_spawn_file_actions_destroy(&actions);
            // Waits at most 1200 × 50 ms, that is 60 s, until three energy lines exist, so the
            // interrupt comes while the workers run and at least three frames are on disk.
            for (int tries = 0; tries < 1200 && count_lines(dir.read("energie.dat")) < 3; ++tries)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            ASSERT_EQ(::kill(pid, SIGINT), 0);
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            // The recorder must die by SIGINT itself instead of exiting normally, as it would when
            // stopped from a terminal.
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << "status " << status;
        } else {
            // The ulimit-style write failure, as in the single-thread test, but with three threads
            // sharing the frames.
            EXPECT_EQ(filmrec(dir, "--threads 3 --frames 100 --seed 1", "trap '' XFSZ; ulimit -f 100; "), 1);
            EXPECT_NE(dir.read("err.txt").find("film.dat: cannot be written (File too large); the records end here"),
                      std::string::npos)
                << dir.read("err.txt");
        }
        const std::string film = dir.read("film.dat"), energies = dir.read("energie.dat");
        const int frames = count_lines(film) / frame_lines;
        // At least three frames after an interrupt, because the test waited for three energy
        // lines; at least one after a write error.
        EXPECT_GE(frames, interrupt ? 3 : 1) << interrupt;
        EXPECT_EQ(count_lines(film), frames * frame_lines) << "whole frames only";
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
    // k counts from 1, so every eighth line is the tail line of an 8-line frame.
    for (int k = 1; std::getline(film, line); ++k)
        if (k % 8 == 0) {
            std::istringstream tail(line);
            double v = 0;
            // Reads nine fields one after another; v keeps the last one read, the ninth.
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
    // Only the character before the parameter text's final newline changes, 2 for this run and 1
    // for the next; by the names, the first run's rotation accumulates over frames and the
    // second's is cleared after each frame.
    write_inputs(dir, parameters.substr(0, parameters.size() - 2) + "2\n");
    ASSERT_EQ(filmrec(dir, "--frames 6 --seed 11"), 0);
    const std::vector<double> grown = recorded_rotations(dir);
    write_inputs(dir, parameters.substr(0, parameters.size() - 2) + "1\n");
    ASSERT_EQ(filmrec(dir, "--frames 6 --seed 11"), 0);
    const std::vector<double> per_frame = recorded_rotations(dir);
    ASSERT_EQ(grown.size(), 6u);
    ASSERT_EQ(per_frame.size(), 6u);
    EXPECT_GT(std::fabs(grown[5] - grown[4]), 1e-4) << "the body turns";
    // Each frame's own rotation must equal the growth of the accumulated one; the 2e-6 tolerance
    // allows for two values each rounded to six printed decimals.
    for (int k = 1; k < 6; ++k) EXPECT_NEAR(per_frame[k], grown[k] - grown[k - 1], 2e-6) << "frame " << k;
}
TEST(Filmrec, ARecipeGivesSeedAndFramesByTheRulesOfTheOptions)
{
    TempDir dir;
    write_inputs(dir);
    // Recorded with the options; a recipe giving the same seed and frame count must give this same
    // film.
    ASSERT_EQ(filmrec(dir, "--frames 3 --seed 4294967295"), 0) << dir.read("err.txt");
    const std::string film = dir.read("film.dat");
    const struct {
        const char* recipe;
        const char* extra;
        int status;
        std::string message;
    } cases[] = {
        {"seed 4294967295\nframes 3\n", "", 0, ""},
        {"# as the options\nseed 4294967297\nframes 3\n", "", 1,
         "filmrec: R: line 2: seed 4294967297: not a whole number from 0 to 4294967295\n"},
        {"seed 99999999999999999999\nframes 3\n", "", 1, "filmrec: R: line 1: seed 99999999999999999999: not a whole"},
        {"seed 1\nframes 3x\n", "", 1, "filmrec: R: line 2: frames 3x: not a whole number from 1 to 9223372036854775807"},
        {"seed 1\nframes 3\n", "--seed 2", 1, "filmrec: --recipe gives the seed and the frames: it goes without --seed"},
    };
    for (const auto& c : cases) {
        dir.write("R", c.recipe);
        // film.dat is reset before each case, so success must replace it with the reference film
        // and a refusal must leave "old film".
        dir.write("film.dat", "old film");
        EXPECT_EQ(filmrec(dir, std::string("--recipe R ") + c.extra), c.status) << c.recipe;
        // Compares only a prefix of the message's length; the empty message of the good case
        // matches any err.txt.
        EXPECT_EQ(dir.read("err.txt").substr(0, c.message.size()), c.message) << c.recipe;
        EXPECT_EQ(dir.read("film.dat"), c.status == 0 ? film : "old film") << c.recipe;
    }
}

TEST(Filmrec, ARecordingFromARecipeThatEndsEarlyFails)
{
    TempDir dir;
    write_inputs(dir, parameter_text(1, 1, 10, 20));
    dir.write("R", "seed 1\nframes 5\n");
    // The recipe asks for 5 frames, but the step limit in the parameters ends the run after 2, and
    // the recipe's count makes that a failure.
    EXPECT_EQ(filmrec(dir, "--recipe R"), 1);
    EXPECT_EQ(dir.read("err.txt"), "filmrec: the recording ended after 2 of the recipe's 5 frames (a step or strain "
                                   "limit of \"parameter.dat\" or a 'q' of the script came first)\n");
}

TEST(Filmrec, ProgressLinesForAProgramThatShowsThem)
{
    TempDir dir;
    write_inputs(dir);
    // The lines are written when the whole percent changes; with 4 frames each frame moves it by
    // 25, so every frame gets one line.
    ASSERT_EQ(filmrec(dir, "--frames 4 --seed 1 --progress-lines"), 0);
    EXPECT_EQ(dir.read("err.txt"),
              "progress: 1 of 4 frames\nprogress: 2 of 4 frames\nprogress: 3 of 4 frames\nprogress: 4 of 4 frames\n");
}

namespace fs = std::filesystem;

// A process started with `args` (argv[0] first), its output thrown away, without a display.
pid_t start(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    // The c_str pointers stay valid while args lives, which covers the posix_spawn call below.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // argv[0] is used as the path, with no search of PATH; a failed spawn gives -1, which the
    // callers' ASSERT_GT catches.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// One recording per film folder: while a recorder writes a folder's records, every other writer
// of the folder is refused with the folder and the recorder named, and the records stay those
// of the first; once the first was killed outright, its lock no longer blocks anyone.
TEST(Filmrec, OneRecordingPerFolder)
{
    const struct {
        const char* first;   // a long recording of folder D
        const char* second;  // another writer of D
    } pairs[] = {
        {"filmrec --dir D", "filmrec --dir D --frames 2"},
        {"filmrec --dir D", "filmrec --into D --recipe R"},
        {"filmrec --dir D", "marlo"},
        {"filmrec --into D", "filmrec --dir D --frames 2"},
        {"filmrec --into D", "filmrec --into D --recipe R"},
        {"filmrec --into D", "marlo"},
    };
    for (const auto& p : pairs) {
        SCOPED_TRACE(std::string(p.first) + " and " + p.second);
        TempDir dir;
        // A simulating build that records; frames of 100000 steps, so that the first runs on.
        write_inputs(dir, parameter_text(1, 1, 100000, 0));
        dir.write("R", "seed 1\nframes 2\n");
        dir.write("long", "seed 1\nframes 100000000\n");
        // The error message names the canonical path, so the expectation is built from
        // fs::canonical and not from the temporary path as given.
        const std::string d = dir.path(), folder = fs::canonical(d).string();
        const bool into = std::string(p.first).find("--into") != std::string::npos;
        const pid_t first = into ? start({FILMREC_PATH, "--into", d, "--recipe", d + "/long"})
                                 : start({FILMREC_PATH, "--dir", d, "--frames", "100000000", "--seed", "1"});
        ASSERT_GT(first, 0);
        // The lock file holds the holder's process number and program name; the loop waits up to
        // 600 × 50 ms, 30 s, for the first recorder to take it.
        const std::string holder = std::to_string(first) + " filmrec\n";
        for (int k = 0; k < 600 && dir.read(".records.lock") != holder; ++k)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_EQ(dir.read(".records.lock"), holder);
        // The first writes its records (--dir) or none yet (--into), and goes on.
        for (int k = 0; k < 600 && !into && count_lines(dir.read("energie.dat")) == 0; ++k)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));

        std::string second = p.second;
        // Replaces the first occurrence of each placeholder; " D" has a leading space so that the
        // D of "--dir" is left alone.
        for (auto [from, to] : {std::pair{"filmrec", std::string(FILMREC_PATH)}, {"marlo", std::string(MARLO_PATH)},
                                {" D", " '" + d + "'"}, {" R", " '" + d + "/R'"}})
            if (const std::size_t at = second.find(from); at != std::string::npos) second.replace(at, std::strlen(from), to);
        // From the folder, as the launcher starts a build; with no display, as it is refused before its windows.
        const std::string command =
            "cd '" + d + "' && env -u DISPLAY " + second + " >/dev/null 2>'" + d + "/err.txt'";
        auto run = [&] {
            const int status = std::system(command.c_str());
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        };
        EXPECT_EQ(run(), 1);
        const std::string said = dir.read("err.txt");
        EXPECT_NE(said.find(folder + ": is being recorded by filmrec (process " + std::to_string(first) +
                            "); one recording per film folder at a time"),
                  std::string::npos)
            << said;
        const std::string film = dir.read("film.dat");
        // A second writer that truncated the file while the first one writes would leave a run of
        // zero bytes, so a NUL byte would show the records were disturbed.
        EXPECT_EQ(film.find('\0'), std::string::npos) << "the records are the first's alone";
        if (!into) {
            EXPECT_GT(count_lines(dir.read("energie.dat")), 0) << "the first's records stay";
        }
        // WNOHANG makes waitpid return 0 while the child still runs, showing that the refused
        // writer did not stop the first.
        EXPECT_EQ(::waitpid(first, nullptr, WNOHANG), 0) << "the first records on";

        ASSERT_EQ(::kill(first, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(first, &status, 0), first);
        // A lock left by a killed recorder never blocks (the build then stops only for want of a display).
        const int after = run();
        EXPECT_EQ(dir.read("err.txt").find("is being recorded"), std::string::npos) << dir.read("err.txt");
        if (std::string(p.second) != "marlo") {
            EXPECT_EQ(after, 0) << dir.read("err.txt");
            EXPECT_EQ(count_lines(dir.read("energie.dat")), 2);
            EXPECT_EQ(count_lines(dir.read("film.dat")), 2 * 8);
        }
        // Whole-film replacement leaves neither a scratch folder nor a replacement under way.
        if (std::string(p.second).find("--into") != std::string::npos) {
            // After an --into recording, neither .records-new nor any .recording- folder may
            // remain.
            EXPECT_FALSE(fs::exists(d + "/.records-new"));
            for (const auto& entry : fs::directory_iterator(d))
                EXPECT_NE(entry.path().filename().string().rfind(".recording-", 0), 0u) << entry.path();
        }
    }
}

TEST(Filmrec, ALongFrameShowsHowFarItHasCome)
{
    // Ten million steps of six atoms take seconds: the progress goes on within the frame.
    TempDir dir;
    write_inputs(dir, parameter_text(1, 1, 10000000, 0));
    ASSERT_EQ(filmrec(dir, "--frames 1 --seed 1 --progress-lines"), 0) << dir.read("err.txt");
    const std::string err = dir.read("err.txt");
    // Before the only frame ends, progress lines report 0 frames done plus the share of the frame;
    // the output must end with the line for the finished frame.
    EXPECT_EQ(err.rfind("progress: 0 of 1 frames, ", 0), 0u) << err;
    EXPECT_NE(err.find("% of frame 1\n"), std::string::npos) << err;
    const std::string last = "progress: 1 of 1 frames\n";
    ASSERT_GT(err.size(), last.size());
    EXPECT_EQ(err.substr(err.size() - last.size()), last) << err;
}

// An installed suite inside `dir`: the recorder in prefix/bin and the film "marlo" (the test
// crystal, with `recipe` and a script) in prefix/share/md2d-suite/films. Returns the prefix.
std::string install_marlo(const TempDir& dir, const std::string& recipe)
{
    // The film folder sits under prefix/share/md2d-suite/films/marlo, the layout an installed
    // suite uses.
    const fs::path prefix = fs::path(dir.path()) / "prefix", film = prefix / "share/md2d-suite/films/marlo";
    fs::create_directories(prefix / "bin");
    fs::create_directories(film);
    fs::copy_file(FILMREC_PATH, prefix / "bin/filmrec");
    write_inputs(dir);
    // Moves the inputs that write_inputs wrote into the installed film folder, so the temporary
    // folder itself holds none.
    for (const char* name : {"parameter.dat", "nullage.dat", "lastrand.dat", "dehnrand.dat", "fixrand.dat", "subsys.dat",
                             "lager.dat"})
        fs::rename(fs::path(dir.path()) / name, film / name);
    dir.write("prefix/share/md2d-suite/films/marlo/recipe", recipe);
    dir.write("prefix/share/md2d-suite/films/marlo/script.txt", "0 c\n");
    return prefix.string();
}

// Runs `command` through the shell in `dir`, its output in out.txt and err.txt there.
int shell(const TempDir& dir, const std::string& command)
{
    // The cd comes first, so relative paths in the command refer to the temporary folder.
    const int status = std::system(
        ("cd '" + dir.path() + "' && " + command + " >'" + dir.path() + "/out.txt' 2>'" + dir.path() + "/err.txt'").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int count_entries(const fs::path& folder, const std::string& prefix)
{
    int n = 0;
    std::error_code ec;
    // The error_code makes a missing folder count 0 instead of throwing; rfind from 0 tests that
    // the name starts with the prefix.
    for (const auto& entry : fs::directory_iterator(folder, ec)) n += entry.path().filename().string().rfind(prefix, 0) == 0;
    return n;
}

TEST(FilmrecFilm, FindsTheUsersFolderByTheXdgRuleOrAsksForOne)
{
    TempDir dir;
    const std::string prefix = install_marlo(dir, "seed 5\nframes 7\n");
    const std::string installed = prefix + "/share/md2d-suite/films/marlo";
    const struct {
        std::string environment;
        int status;
        std::string where;  // the user's folder it records into, under dir
    } cases[] = {
        // Run in the installed film's own folder: without a user's folder it must not take that one.
        {"env -u XDG_DATA_HOME -u HOME", 1, ""},
        {"env -u HOME XDG_DATA_HOME=data", 1, ""},
        {"env XDG_DATA_HOME=data HOME='" + dir.path() + "/home'", 0, "home/.local/share/md2d-suite/films/marlo"},
        {"env XDG_DATA_HOME='" + dir.path() + "/xdg' HOME=/nonexistent", 0, "xdg/md2d-suite/films/marlo"},
    };
    // A relative XDG_DATA_HOME is ignored, as the XDG rule has it, so HOME/.local/share is used if
    // HOME is set; an absolute XDG_DATA_HOME is used even when HOME does not exist.
    for (const auto& c : cases) {
        EXPECT_EQ(shell(dir, "cd '" + installed + "' && " + c.environment + " '" + prefix + "/bin/filmrec' --film marlo"),
                  c.status)
            << c.environment << ": " << dir.read("err.txt");
        if (c.status != 0) {
            EXPECT_EQ(dir.read("err.txt"), "filmrec: neither XDG_DATA_HOME nor HOME names a folder for the film; name "
                                           "one with --into DIR\n");
        } else {
            EXPECT_EQ(count_lines(dir.read(c.where + "/energie.dat")), 7) << c.environment;
            EXPECT_EQ(count_entries(dir.path() + "/" + c.where, ".recording-"), 0);
        }
        // Whatever the environment, nothing is written into the installed film's folder, the one
        // the recorder was started in.
        EXPECT_FALSE(fs::exists(installed + "/film.dat")) << c.environment;
        EXPECT_FALSE(fs::exists(installed + "/marlo")) << c.environment;
        EXPECT_FALSE(fs::exists(installed + "/data")) << c.environment;
    }
}

TEST(FilmrecFilm, LocksItsScratchFolderCleansUpOnSignalsAndRemovesStaleOnes)
{
    TempDir dir;
    const std::string prefix = install_marlo(dir, "seed 5\nframes 100000000\n");
    const fs::path target = fs::path(dir.path()) / "mine";
    const std::string program = prefix + "/bin/filmrec";
    // SIGKILL comes last, because it is the one signal that leaves a scratch folder behind.
    for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGKILL}) {
        pid_t pid = 0;
        char* const argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("--film"), const_cast<char*>("marlo"),
                              const_cast<char*>("--into"), const_cast<char*>(target.c_str()), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Only stdout is discarded; stderr goes where the test runner's does.
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        // Whatever the test runner ignores, the recorder gets the signals as a terminal gives them.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t defaults;
        sigemptyset(&defaults);
        for (int s : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&defaults, s);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
        ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, environ), 0);
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        // Until the recording runs: its scratch folder holds a growing energy log.
        fs::path scratch;
        // Polls up to 30 s for a .recording- folder whose energy log has grown past zero bytes,
        // the sign that frames are being written.
        for (int tries = 0; tries < 600 && scratch.empty(); ++tries) {
            std::error_code ec;
            for (const auto& entry : fs::directory_iterator(target, ec))
                if (entry.path().filename().string().rfind(".recording-", 0) == 0 &&
                    fs::file_size(entry.path() / "energie.dat", ec) > 0 && !ec)
                    scratch = entry.path();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ASSERT_FALSE(scratch.empty()) << "the recording did not start";
        // The launcher's rule: a locked scratch folder belongs to a live recorder.
        const int fd = ::open(scratch.c_str(), O_RDONLY | O_DIRECTORY);
        ASSERT_GE(fd, 0);
        // The recorder holds a flock on its scratch folder, so a non-blocking exclusive lock from
        // here must fail.
        EXPECT_NE(::flock(fd, LOCK_EX | LOCK_NB), 0) << "the scratch folder of a live recording is not locked";
        ::close(fd);

        ASSERT_EQ(::kill(pid, signal), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "signal " << signal << ", status " << status;
        // After SIGTERM, SIGINT or SIGHUP the recorder removes its scratch folder before dying;
        // after SIGKILL one folder stays, and film.dat is never made.
        EXPECT_EQ(count_entries(target, ".recording-"), signal == SIGKILL ? 1 : 0) << "signal " << signal;
        EXPECT_FALSE(fs::exists(target / "film.dat")) << "signal " << signal;
    }

    // What SIGKILL left goes at the next recording; a live recorder's locked folder stays.
    fs::create_directory(target / ".recording-live01");
    const int live = ::open((target / ".recording-live01").c_str(), O_RDONLY | O_DIRECTORY);
    // The test itself holds the lock on this folder, so it stands for the scratch folder of a live
    // recorder.
    ASSERT_EQ(::flock(live, LOCK_EX | LOCK_NB), 0);
    // A recipe in the target folder is used over the installed one: 4 frames instead of 100000000,
    // plus an angles line.
    dir.write("mine/recipe", "seed 5\nframes 4\nangles warm 100 400\n");
    EXPECT_EQ(shell(dir, "'" + program + "' --film marlo --into mine"), 0) << dir.read("err.txt");
    EXPECT_EQ(count_lines(dir.read("mine/energie.dat")), 4) << "the user's recipe";
    // The folder SIGKILL left is removed, the locked one stays and the finished recording leaves
    // none of its own: one .recording- entry remains.
    EXPECT_EQ(count_entries(target, ".recording-"), 1);
    EXPECT_TRUE(fs::exists(target / ".recording-live01"));
    ::close(live);
}
}  // namespace
