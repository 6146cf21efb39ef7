/*
 * Starts each build as its own process on a folder of sample input, drives it through the X server
 * with keys and close requests, and checks where its windows open, its exit status, and the
 * records and console text it leaves. sample_folder copies the sample files and rewrites the run
 * mode, record switch and step limit in parameter.dat; record_film adds a recorded film for
 * playback. Where the build's speed matters, waits follow progress in the files rather than fixed
 * pauses.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <thread>

#include "build_process.hpp"
#include "temp_dir.hpp"

namespace {
// Builds are found by name in PROGRAM_DIR, so each build named in the tests below must be an
// executable there.
std::string program(const std::string& build) { return std::string(PROGRAM_DIR) + "/" + build; }

// Counts newline characters, so a last line without a newline is not counted, and empty text gives
// 0.
int count_lines(const std::string& text)
{
    int n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

// The sample crystal (35 atoms, box of 253 x 208 pixels) with the run mode and records switched
// as given, optionally with a step limit.
void sample_folder(const TempDir& dir, int run_mode, int write_records, int step_limit = 0)
{
    // The data files are copied unchanged; only parameter.dat is edited below.
    for (const char* f : {"nullage.dat", "lastrand.dat", "dehnrand.dat", "fixrand.dat", "subsys.dat", "lager.dat"})
        dir.write(f, TempDir::read_from(std::string(SAMPLE_DIR) + "/" + f));
    std::string p = TempDir::read_from(std::string(SAMPLE_DIR) + "/parameter.dat");
    // Replaces the two numbers on the line after the Schreiben(1=ja) label: run mode, then record
    // switch. If the pattern does not match, the text is written back unchanged.
    p = std::regex_replace(p, std::regex("Schreiben\\(1=ja\\)\n[0-9]+ [0-9]+"),
                           "Schreiben(1=ja)\n" + std::to_string(run_mode) + " " + std::to_string(write_records));
    // The same is done for the step limit. Callers that want no limit leave it at the default of
    // 0.
    p = std::regex_replace(p, std::regex("Schrittgrenze: n\n[0-9]+"), "Schrittgrenze: n\n" + std::to_string(step_limit));
    dir.write("parameter.dat", p);
}

void record_film(const TempDir& dir, int frames)
{
    // The recorder's output is discarded. A non-zero exit status fails the test, though ASSERT
    // only returns from this helper.
    const std::string command = std::string(FILMREC_PATH) + " --dir '" + dir.path() + "' --seed 3 --frames " +
                                std::to_string(frames) + " >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
}

void pause_for(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// Waits (up to 20 s) until `file` holds more than `lines` lines: on a busy machine a fixed pause
// may pass before the build gets there.
void wait_for_lines(const TempDir& dir, const char* file, int lines)
{
    // 400 tries of 50 ms give the 20 s bound. After the bound it returns without failing, and the
    // caller's later checks show the shortfall.
    for (int k = 0; k < 400 && count_lines(dir.read(file)) <= lines; ++k) pause_for(0.05);
}

// Waits until the run has written its first energy line.
void wait_for_a_frame(const TempDir& dir) { wait_for_lines(dir, "energie.dat", 0); }

// Expected top-left corners of each window in screen pixels; a load_x of -1 marks a build that
// opens no load window.
struct BuildWindows {
    const char* build;
    int anim_x, anim_y, ekin_x, ekin_y, epot_x, epot_y, load_x, load_y;
};

TEST(Program, EachBuildOpensItsWindowsWhereItSays)
{
    // Every build must give the same sizes, 253 x 208 for the animation and 400 x 220 for the
    // charts; only the positions differ.
    const BuildWindows builds[] = {
        {"quenby", 50, 10, 550, 10, 550, 270, 550, 517}, {"tovik", 20, 10, 580, 10, 580, 270, -1, -1},
        {"marlo", 50, 50, 550, 50, 550, 315, -1, -1},    {"sadrel", 70, 50, 530, 50, 530, 315, -1, -1},
        {"pembly", 50, 10, 550, 10, 550, 270, -1, -1},
    };
    TempDir dir;
    sample_folder(dir, 0, 0);
    // Five frames are recorded so that builds started in run mode 0 have a film to play.
    record_film(dir, 5);
    for (const BuildWindows& b : builds) {
        // p is destroyed at the end of each pass, so only one build uses the folder at a time.
        BuildProcess p(program(b.build), dir.path());
        const unsigned long anim = p.window("Animation");
        const unsigned long ekin = p.window("Mean Kinetic Energy vs. Time");
        const unsigned long epot = p.window("Mean Potential Energy vs. Time");
        // Without all three windows the geometry checks mean nothing, so the test stops and shows
        // the build's stderr.
        ASSERT_TRUE(anim && ekin && epot) << b.build << ": " << dir.read("err.txt");
        const Geometry a = window_geometry(anim), k = window_geometry(ekin), e = window_geometry(epot);
        EXPECT_EQ(a.x, b.anim_x) << b.build;
        EXPECT_EQ(a.y, b.anim_y) << b.build;
        EXPECT_EQ(a.width, 253) << b.build;
        EXPECT_EQ(a.height, 208) << b.build;
        EXPECT_EQ(k.x, b.ekin_x) << b.build;
        EXPECT_EQ(k.y, b.ekin_y) << b.build;
        EXPECT_EQ(k.width, 400) << b.build;
        EXPECT_EQ(k.height, 220) << b.build;
        EXPECT_EQ(e.x, b.epot_x) << b.build;
        EXPECT_EQ(e.y, b.epot_y) << b.build;
        // A build expected to have no load window is given only 0.5 s of processor time or
        // standstill to show one, so the expected 0 comes quickly.
        const unsigned long load = p.window("Load vs. Deformation", b.load_x < 0 ? 0.5 : 10);
        if (b.load_x < 0) {
            EXPECT_EQ(load, 0u) << b.build << " has no load window";
        } else {
            ASSERT_NE(load, 0u);
            const Geometry l = window_geometry(load);
            EXPECT_EQ(l.x, b.load_x);
            EXPECT_EQ(l.y, b.load_y);
            EXPECT_EQ(l.width, 400);
        }
        // q on the animation window is the normal way out and must give exit status 0.
        p.key(anim, "q");
        EXPECT_EQ(p.wait_exit(10), 0) << b.build;
    }
}

TEST(Program, ASimulationRunsByKeysAndEndsWithCompleteRecords)
{
    TempDir dir;
    sample_folder(dir, 1, 1);
    BuildProcess p(program("marlo"), dir.path());
    const unsigned long anim = p.window("Animation");
    ASSERT_NE(anim, 0u) << dir.read("err.txt");
    pause_for(0.3);
    // In run mode 1 nothing is simulated until 'w', so after 0.3 s no energy line may exist.
    EXPECT_EQ(dir.read("energie.dat"), "") << "nothing runs before 'w'";
    p.key(anim, "w");
    wait_for_a_frame(dir);
    p.key(anim, "q");
    ASSERT_EQ(p.wait_exit(10), 0);
    const int frames = count_lines(dir.read("energie.dat"));
    EXPECT_GT(frames, 0);
    // Each frame writes one energy line and 37 film lines (35 atoms plus 2), so 4 energy lines go
    // with 148 film lines.
    EXPECT_EQ(count_lines(dir.read("film.dat")), frames * (35 + 2));
    // The console must start with the start-up lines for the 35-atom sample with a box of 253 by
    // 208 and no loaded atoms. In ECMAScript regex, [^] matches any character, newlines included.
    const std::regex start("counter=35\nnt=35\nnullagen gelesen!\nmges=35.000000\nnt ist:35tau0=[^\n]*\n"
                           "w=253\th=208\nAnzahl Atome auf Lastrand:0\n[^]*lager.dat gelesen!\nnl=[0-9.]+\nBildtasten: m Mittelbild[^\n]*\n");
    EXPECT_TRUE(std::regex_match(dir.read("out.txt"), start)) << dir.read("out.txt");

    // The film just recorded plays back.
    sample_folder(dir, 0, 0);
    // Run mode 0 on the same folder plays the film just written. BuildProcess truncates out.txt,
    // so the checks below see only this run's console.
    BuildProcess playback(program("marlo"), dir.path());
    const unsigned long shown = playback.window("Animation");
    ASSERT_NE(shown, 0u);
    playback.key(shown, "w");
    pause_for(0.5);
    playback.key(shown, "q");
    EXPECT_EQ(playback.wait_exit(10), 0);
    const std::string console = dir.read("out.txt");
    // Only the simulation prints nl=, as the start-up pattern above shows.
    EXPECT_EQ(console.find("nl="), std::string::npos);
    // find and rfind differ only if the start positions are reported at least twice during
    // playback.
    EXPECT_NE(console.find("nullagen gelesen!"), console.rfind("nullagen gelesen!"));
    EXPECT_EQ(dir.read("err.txt"), "");
    EXPECT_EQ(count_lines(dir.read("energie.dat")), frames) << "playback writes nothing";
}

TEST(Program, PlayPressedTwiceOnARecordingFolderRefusesTheSecondAndTheFirstRecordsOn)
{
    TempDir dir;
    sample_folder(dir, 1, 1);
    BuildProcess first(program("marlo"), dir.path());
    const unsigned long anim = first.window("Animation");
    ASSERT_NE(anim, 0u) << dir.read("err.txt");
    first.key(anim, "w");
    wait_for_a_frame(dir);
    // The second start stops before its windows, naming the folder and the build that records.
    BuildProcess second(program("marlo"), dir.path());
    // Exit status 1 marks the refusal, while the first process goes on recording.
    EXPECT_EQ(second.wait_exit(20), 1);
    const std::string said = dir.read("err.txt");
    // canonical resolves the temporary path the way the build reports it, so the text compares
    // literally.
    EXPECT_NE(said.find("marlo: " + std::filesystem::canonical(dir.path()).string() + ": is being recorded by marlo (process "),
              std::string::npos)
        << said;
    const int frames = count_lines(dir.read("energie.dat"));
    // Waits for at least one more energy line, showing that the first build kept recording after
    // the refusal.
    wait_for_lines(dir, "energie.dat", frames);
    first.key(anim, "q");
    ASSERT_EQ(first.wait_exit(10), 0);
    const int all = count_lines(dir.read("energie.dat"));
    EXPECT_GT(all, frames) << "the first records on";
    const std::string film = dir.read("film.dat");
    EXPECT_EQ(count_lines(film), all * (35 + 2));
    // Film and energy records must still agree at 37 film lines per energy line, with no NUL byte
    // in the film.
    EXPECT_EQ(film.find('\0'), std::string::npos);
}

TEST(Program, TheStepLimitAndAClosedWindowEndTheRunCleanly)
{
    TempDir dir;
    sample_folder(dir, 1, 1, 200);
    {
        // With a limit of 200 steps, the build must end by itself after 'w', leaving 10 whole
        // frames.
        BuildProcess p(program("quenby"), dir.path());
        const unsigned long anim = p.window("Animation");
        ASSERT_NE(anim, 0u);
        p.key(anim, "w");
        EXPECT_EQ(p.wait_exit(20), 0);
        EXPECT_EQ(count_lines(dir.read("energie.dat")), 10);
        EXPECT_EQ(count_lines(dir.read("film.dat")), 10 * 37);
    }
    sample_folder(dir, 1, 1);
    // Closing a chart window instead of the animation window must also end the run with status 0
    // and whole records.
    BuildProcess p(program("tovik"), dir.path());
    const unsigned long epot = p.window("Mean Potential Energy vs. Time");
    ASSERT_NE(epot, 0u);
    p.key(epot, "w");
    wait_for_a_frame(dir);
    // close sends WM_DELETE_WINDOW, as a window manager does for its close button.
    p.close(epot);
    EXPECT_EQ(p.wait_exit(10), 0);
    const int frames = count_lines(dir.read("energie.dat"));
    EXPECT_GT(frames, 0);
    EXPECT_EQ(count_lines(dir.read("film.dat")), frames * 37);
}

TEST(Program, ARunThatStopsBeingFinitePausesAtItsLastFiniteFrameAndEndsByTheUser)
{
    TempDir dir;
    sample_folder(dir, 1, 1);
    const std::string sound = dir.read("parameter.dat");
    BuildProcess p(program("marlo"), dir.path());
    const unsigned long anim = p.window("Animation");
    ASSERT_NE(anim, 0u) << dir.read("err.txt");
    p.key(anim, "w");
    wait_for_a_frame(dir);
    // A time step past any double, read by key 'r' while the run goes on.
    dir.write("parameter.dat", std::regex_replace(sound, std::regex("Zeitschritt: dt\n[0-9.]+"), "Zeitschritt: dt\n1e300"));
    p.key(anim, "r");
    // The build must report on stderr; this waits for the first line there.
    wait_for_lines(dir, "err.txt", 0);
    const std::string message = dir.read("err.txt");
    EXPECT_TRUE(std::regex_match(message, std::regex("step [0-9]+: the positions or energies are no longer finite numbers; "
                                                     "the run stops at the frame before, with which the records end\n")))
        << message;
    const int frames = count_lines(dir.read("energie.dat"));
    pause_for(0.5);
    // Neither err.txt nor energie.dat may grow during the 0.5 s pause.
    EXPECT_EQ(dir.read("err.txt"), message) << "paused: the frame is not taken again and again";
    EXPECT_EQ(count_lines(dir.read("energie.dat")), frames);
    // A 1 s search that finds the same id shows the process still runs and keeps its window.
    EXPECT_EQ(p.window("Animation", 1), anim) << "the windows stay open";

    // Sound parameters again: the run goes on from its last finite frame until 'q'.
    dir.write("parameter.dat", sound);
    // r reads the restored parameters again, then w resumes from the last finite frame.
    p.key(anim, "r");
    p.key(anim, "w");
    wait_for_lines(dir, "energie.dat", frames);
    p.key(anim, "q");
    ASSERT_EQ(p.wait_exit(10), 0);
    const std::string energies = dir.read("energie.dat");
    const int all = count_lines(energies);
    EXPECT_GT(all, frames);
    EXPECT_EQ(count_lines(dir.read("film.dat")), all * (35 + 2));
    // Each energy line must hold 16 fixed-point numbers with six decimals, so no inf or nan may
    // reach the records.
    const std::regex finite_line("(-?[0-9]+\\.[0-9]{6} ){15}-?[0-9]+\\.[0-9]{6}");
    std::istringstream lines(energies);
    for (std::string line; std::getline(lines, line);) EXPECT_TRUE(std::regex_match(line, finite_line)) << line;
    // The earlier error message must be the only one written.
    EXPECT_EQ(dir.read("err.txt"), message);
}

// Steps per frame of a billion (a typo for a thousand) make a frame of many minutes: it is taken
// in parts, and the windows take 'q' and their close button within it. Only whole frames are
// recorded.
TEST(Program, AVeryLongFrameLeavesTheWindowsAnswerable)
{
    // Both ways of ending are tried, each in a fresh folder.
    for (bool close_button : {false, true}) {
        TempDir dir;
        sample_folder(dir, 1, 1);
        dir.write("parameter.dat", std::regex_replace(dir.read("parameter.dat"), std::regex("Schritte/Bild: n\n[0-9]+"),
                                                      "Schritte/Bild: n\n1000000000"));
        BuildProcess p(program("tovik"), dir.path());
        const unsigned long anim = p.window("Animation");
        ASSERT_NE(anim, 0u) << dir.read("err.txt");
        p.key(anim, "w");
        pause_for(1);
        if (close_button)
            p.close(anim);
        else
            p.key(anim, "q");
        EXPECT_EQ(p.wait_exit(10), 0) << (close_button ? "close button" : "q");
        // The first frame cannot finish within the 1 s pause, so both records must stay empty.
        EXPECT_EQ(dir.read("energie.dat"), "");
        EXPECT_EQ(dir.read("film.dat"), "");
    }
}

TEST(Program, BadInputIsReportedBeforeAnyWindowOpens)
{
    TempDir dir;
    sample_folder(dir, 1, 1);
    dir.write("film.dat", "a film recorded earlier");
    // Atom 36 is out of range for the 35-atom sample. The build must refuse it, print nothing to
    // stdout and leave film.dat untouched.
    dir.write("fixrand.dat", "fix rand\n36");
    BuildProcess p(program("sadrel"), dir.path());
    EXPECT_EQ(p.wait_exit(10), 1);
    EXPECT_EQ(dir.read("err.txt"), "sadrel: fixrand.dat: line 2: atom number 36 is not an atom number from 1 to 35\n");
    EXPECT_EQ(dir.read("out.txt"), "");
    EXPECT_EQ(dir.read("film.dat"), "a film recorded earlier");

    sample_folder(dir, 0, 0);
    // Playback without film.dat must fail with a message naming the build and the file.
    std::remove((dir.path() + "/film.dat").c_str());
    BuildProcess playback(program("pembly"), dir.path());
    EXPECT_EQ(playback.wait_exit(10), 1);
    // rfind from position 0 can only match at the start, so this checks a prefix.
    EXPECT_EQ(dir.read("err.txt").rfind("pembly: film.dat: cannot be opened", 0), 0u) << dir.read("err.txt");
}

// The records are opened only once the windows exist: a start that finds no display ends
// without creating, emptying or touching a record.
TEST(Program, AStartWithoutADisplayLeavesEveryRecordAsItWas)
{
    for (bool earlier_run : {true, false}) {
        TempDir dir;
        sample_folder(dir, 1, 1);
        if (earlier_run) {
            dir.write("film.dat", "a film recorded earlier");
            dir.write("energie.dat", "energies recorded earlier");
        }
        // false removes DISPLAY, as in a console with no X server.
        BuildProcess p(program("marlo"), dir.path(), false);
        EXPECT_NE(p.wait_exit(10), 0) << "no display, no run";
        EXPECT_NE(dir.read("err.txt"), "") << "it says why";
        struct stat st;
        if (earlier_run) {
            EXPECT_EQ(dir.read("film.dat"), "a film recorded earlier");
            EXPECT_EQ(dir.read("energie.dat"), "energies recorded earlier");
        } else {
            // stat fails when the file does not exist.
            EXPECT_NE(stat((dir.path() + "/film.dat").c_str(), &st), 0) << "no record is made";
            EXPECT_NE(stat((dir.path() + "/energie.dat").c_str(), &st), 0);
        }
    }
}

TEST(Program, RecordsThatCannotBeUsedAreRefusedBeforeAnyWindowAndLoseNothing)
{
    const struct {
        const char* build;
        int run_mode;
        bool fifo;
    } cases[] = {
        {"tovik", 1, false},   // simulating: film.dat a folder, energie.dat of an earlier run
        {"marlo", 0, false},   // playback of a folder
        {"quenby", 0, true},   // playback of a FIFO, which would block
    };
    for (const auto& c : cases) {
        TempDir dir;
        sample_folder(dir, c.run_mode, 1);
        dir.write("energie.dat", "energies recorded earlier");
        const std::string film = dir.path() + "/film.dat";
        // film.dat is made a directory or a FIFO; a result of 0 confirms it was created.
        ASSERT_EQ(c.fifo ? mkfifo(film.c_str(), 0644) : mkdir(film.c_str(), 0755), 0);
        BuildProcess p(program(c.build), dir.path());
        EXPECT_EQ(p.wait_exit(10), 1) << c.build;
        const std::string err = dir.read("err.txt");
        // The message must begin with the build name and file and must say "not a regular file".
        EXPECT_EQ(err.rfind(std::string(c.build) + ": film.dat: is ", 0), 0u) << err;
        EXPECT_NE(err.find("not a regular file"), std::string::npos) << err;
        EXPECT_EQ(dir.read("out.txt"), "") << "no window, no console line: " << c.build;
        // energie.dat must keep its earlier contents.
        EXPECT_EQ(dir.read("energie.dat"), "energies recorded earlier") << c.build;
    }
}
}  // namespace
