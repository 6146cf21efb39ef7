/*
 * Drives whole runs without windows: inputs are loaded and checked, the records film.dat and
 * energie.dat opened, then a simulation or a playback is set up. Each test works in a TempDir
 * holding input files from write_inputs, moves the run on with on_key and idle_step frames, and
 * checks console and stderr text, the records' bytes, step counts and histories. The cases cover
 * start-up order, step limits including those past 2^31, refusals that leave existing records as
 * they were, runs that stop being finite and then go on, frames taken in parts, and playback of a
 * recorded run.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <regex>
#include <vector>

#include "input_files.hpp"
#include "integrator.hpp"
#include "keys.hpp"
#include "run.hpp"

namespace {
// Start-up settings, passed only to announce_start in start below.
constexpr BuildSettings settings{false, {0, 0}, {0, 0}, {0, 0}, {0, 0}, 20, 1000, 1, 60, 60, -1};

int count_lines(const std::string& text)
{
    int n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

// Start-up as the program runs it, without windows.
std::unique_ptr<RunState> start(std::string* console = nullptr)
{
    auto s = std::make_unique<RunState>();
    InputTexts texts;
    std::string error;
    if (console) testing::internal::CaptureStdout();
    // The && skips open_records when an input is refused, so a refused input leaves the records as
    // they were.
    const bool ok = load_inputs(*s, texts, error) && open_records(*s, error);
    // The random generator is seeded with 5 whether or not start-up succeeded, so every run
    // repeats exactly.
    seed_random(s->random, 5);
    if (ok) {
        announce_start(*s, texts, settings);
        // run_mode 1 starts a simulation; any other value sets up playback of film.dat.
        if (s->par.run_mode == 1)
            start_simulation(*s, texts);
        else
            setup_playback(*s, texts);
    }
    if (console) *console = testing::internal::GetCapturedStdout();
    // A failed start is reported, but the state is still returned so the caller's checks run on
    // it.
    EXPECT_TRUE(ok) << error;
    return s;
}

TEST(Run, SimulationStartPrintsInOrderAndStaysPaused)
{
    TempDir dir;
    write_inputs(dir);
    std::string console;
    auto s = start(&console);
    // The start-up console lines in order, each boundary reader listing its atoms; nl is matched
    // only to five decimals after 2.2.
    const std::regex expected(
        "counter=6\nnt=6\nnullagen gelesen!\nmges=6.000000\n"
        "nt ist:6tau0=6.5707e-13\t dimlos=0.690785\n"
        "Anzahl Atome auf Lastrand:3\n(lastrand.*\n){3}lastrand.dat gelesen!\n"
        "Anzahl Atome auf Dehnrand:1\ndehnrand.*\ndehnrand.dat gelesen!\n"
        "Anzahl Atome auf Fixrand:2\n(fixrand.*\n){2}fixrand.dat gelesen!\n"
        "2 Atome im Subsys!\n(subsys.*\n){2}subsys.dat gelesen!\n"
        "Anzahl Gleitlager-Atome:1\nlager.*\nlager.dat gelesen!\n"
        "nl=2\\.2[0-9]{5}\n");
    EXPECT_TRUE(std::regex_match(console, expected)) << console;
    // Start-up leaves the time at one time step.
    EXPECT_DOUBLE_EQ(s->sim_time, s->par.dt);
    EXPECT_EQ(s->hist.ekin_scale, 20);
    EXPECT_EQ(idle_step(*s), FrameOutcome::go_on);
    EXPECT_EQ(s->step_count, 0) << "nothing moves before 'w'";
    close_records(*s);
    // A paused start writes no frame, so the film stays empty.
    EXPECT_EQ(dir.read("film.dat"), "");
}

TEST(Run, StepLimitEndsTheRunAfterTheFrameThatReachesIt)
{
    // Frames of 10 steps: the frame whose end reaches or passes the limit is the last, and its
    // records are written; no limit (0, or below) never ends the run.
    const struct {
        long long limit;
        int frames;  // that go on before the one that ends the run (5: none ends it)
    } cases[] = {{30, 2}, {25, 2}, {1, 0}, {10, 0}, {0, 5}, {-10, 5}};
    for (const auto& c : cases) {
        TempDir dir;
        write_inputs(dir, parameter_text(1, 1, 10, c.limit));
        // Each case starts from fresh inputs and an empty directory, so no records carry over.
        auto s = start();
        on_key(*s, 'w');
        // The loop stops at the first outcome that is not go_on, or after five frames.
        int frames = 0;
        while (frames < 5 && idle_step(*s) == FrameOutcome::go_on) ++frames;
        close_records(*s);
        EXPECT_EQ(frames, c.frames) << "limit " << c.limit;
        // The frame that ends the run writes its records too, one more than those that went on;
        // with no limit the loop stops after five frames, all recorded.
        const int recorded = c.frames < 5 ? c.frames + 1 : 5;
        EXPECT_EQ(count_lines(dir.read("energie.dat")), recorded) << "limit " << c.limit;
        // Six atoms plus the head and tail lines make eight film lines a frame.
        EXPECT_EQ(count_lines(dir.read("film.dat")), recorded * (6 + 2)) << "limit " << c.limit;
    }

    // A limit the count has passed when key 'r' brings it in ends the run after the next frame.
    TempDir dir;
    // Records off and no limit; three frames take the count to 30.
    write_inputs(dir, parameter_text(1, 0, 10, 0));
    auto s = start();
    on_key(*s, 'w');
    for (int k = 0; k < 3; ++k) ASSERT_EQ(idle_step(*s), FrameOutcome::go_on);
    // The new limit of 15 is below the count of 30 already; 'r' rereads parameter.dat, and the
    // next frame, ending at 40, ends the run.
    dir.write("parameter.dat", parameter_text(1, 0, 10, 15));
    on_key(*s, 'r');
    EXPECT_EQ(idle_step(*s), FrameOutcome::end);
    EXPECT_EQ(s->step_count, 40);
}

TEST(Run, StrainAboveAQuarterEndsTheRun)
{
    TempDir dir;
    write_inputs(dir);
    auto s = start();
    // Hold every atom so the elongation stays where it is put.
    s->par.fix_boundary = 1;
    s->sets.n_fixrand = 0;
    for (int i = 0; i < s->nt; ++i) s->sets.fixrand[s->sets.n_fixrand++] = i;
    s->sets.n_lager = 0;
    s->sets.n_dehnrand = 0;
    s->paused = 0;
    // Puts atom a 1.25 beyond atom b and gives its previous x the same value, so it has no
    // velocity to carry it.
    s->atoms.x[s->elong_atom_a] = s->atoms.x_prev[s->elong_atom_a] = s->atoms.x[s->elong_atom_b] + 1.25;
    s->nl = 1.0;
    // The distance 1.25 is exactly a quarter more than nl at 1.0, which goes on; against nl at
    // 0.999 it is more than a quarter over, which ends the run.
    EXPECT_EQ(idle_step(*s), FrameOutcome::go_on) << "exactly a quarter goes on";
    s->nl = 0.999;
    EXPECT_EQ(idle_step(*s), FrameOutcome::end);
    close_records(*s);
}

TEST(Run, NoRecordsUnlessSwitchedOnExactly)
{
    TempDir dir;
    // Only the value 1 switches the records on: with 2 neither file is created.
    write_inputs(dir, parameter_text(1, 2, 10, 0));
    auto s = start();
    on_key(*s, 'w');
    idle_step(*s);
    close_records(*s);
    // access with F_OK fails when the file does not exist.
    EXPECT_NE(access("film.dat", F_OK), 0);
    EXPECT_NE(access("energie.dat", F_OK), 0);
}

TEST(Run, BadInputIsRefusedBeforeAnyRecordIsTouched)
{
    // Each case breaks one input, by a bad atom number, a missing file or a lattice file that ends
    // too soon, while both records hold text that must survive.
    const struct {
        const char* file;
        const char* text;
        const char* message;
    } cases[] = {
        {"fixrand.dat", "fix rand\n99", "fixrand.dat: line 2: atom number 99"},
        {"lager.dat", nullptr, "lager.dat: cannot be opened"},
        {"nullage.dat", "zelle", "nullage.dat: line 1: ends before a cell atom"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        write_inputs(dir);
        // Existing records whose contents must come through the refusal unchanged.
        dir.write("film.dat", "precious film");
        dir.write("energie.dat", "precious energies");
        if (c.text)
            dir.write(c.file, c.text);
        else
            std::remove(c.file);
        auto s = std::make_unique<RunState>();
        InputTexts texts;
        std::string error;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(load_inputs(*s, texts, error));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "nothing is shown before every input is checked";
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_EQ(dir.read("film.dat"), "precious film");
        EXPECT_EQ(dir.read("energie.dat"), "precious energies");
    }
    TempDir dir;
    // Playback with no film.dat: every input loads, but open_records refuses, since there is no
    // film to read.
    write_inputs(dir, parameter_text(0));
    auto s = std::make_unique<RunState>();
    InputTexts texts;
    std::string error;
    EXPECT_TRUE(load_inputs(*s, texts, error)) << error;
    EXPECT_FALSE(open_records(*s, error));
    EXPECT_EQ(error.rfind("film.dat: cannot be opened", 0), 0u) << error;
}

TEST(Run, PlaybackShowsTheRecordedRun)
{
    TempDir dir;
    write_inputs(dir, parameter_text(1, 1, 10, 50));
    // The recording's histories, kept for comparison with those the playback rebuilds.
    auto recorded = std::make_unique<Histories>();
    {
        auto rec = start();
        on_key(*rec, 'w');
        on_key(*rec, 'p');
        // Runs until the limit of 50 ends the run: five frames of 10 steps, one energy line each.
        while (idle_step(*rec) == FrameOutcome::go_on) {
        }
        close_records(*rec);
        *recorded = rec->hist;
    }
    const std::string energies = dir.read("energie.dat");
    ASSERT_EQ(count_lines(energies), 5);
    // The same inputs with run_mode 0 play back the film just written.
    write_inputs(dir, parameter_text(0, 1, 10, 50));
    std::string console;
    auto s = start(&console);
    // The lattice reader's lines appear twice, "nl=" not at all.
    EXPECT_EQ(console.find("nullagen gelesen!"), console.find("counter=6") + 15);
    EXPECT_NE(console.rfind("nullagen gelesen!"), console.find("nullagen gelesen!"));
    EXPECT_EQ(console.find("nl="), std::string::npos);
    // Setup reads the first frame: the count is 10 and each history holds one entry.
    EXPECT_EQ(s->hist.energy_pos, 1);
    EXPECT_EQ(s->hist.curve_pos, 1);
    EXPECT_EQ(s->step_count, 10);
    EXPECT_EQ(s->hist.ekin_ref, s->means.ekin_mean);
    EXPECT_EQ(s->hist.epot_ref, s->means.epot_mean);
    // The first frame is in slot 0 of every history, its elongation from its positions.
    EXPECT_NE(s->hist.ekin_hist[0], 0.0);
    EXPECT_EQ(s->hist.ekin_hist[0], s->means.ekin_mean);
    EXPECT_EQ(s->hist.epot_hist[0], s->means.epot_mean);
    EXPECT_EQ(s->hist.load_hist[0], s->means.load_mean);
    EXPECT_EQ(s->hist.elong_hist[0], s->atoms.x[2] - s->atoms.x[0] - s->nl);
    EXPECT_EQ(s->control.control_mode, 0);
    EXPECT_EQ(s->paused, 1);

    // Four more frames bring the count to 50 and the histories to five entries.
    on_key(*s, 'w');
    for (int k = 0; k < 4; ++k) idle_step(*s);
    EXPECT_EQ(s->paused, 0);
    EXPECT_EQ(s->step_count, 50);
    EXPECT_EQ(s->hist.energy_pos, 5);
    // The charts of the playback hold what the recording's held, slot by slot, to the six
    // decimals of the film.
    for (int k = 0; k < 5; ++k) {
        EXPECT_NEAR(s->hist.ekin_hist[k], recorded->ekin_hist[k], 5e-7) << k;
        EXPECT_NEAR(s->hist.epot_hist[k], recorded->epot_hist[k], 5e-7) << k;
        EXPECT_NEAR(s->hist.load_hist[k], recorded->load_hist[k], 5e-7) << k;
    }
    // The last frame's load against the elongation of its positions.
    EXPECT_NEAR(s->hist.load_hist[4], s->means.load_mean, 1e-12);
    EXPECT_NEAR(s->hist.elong_hist[4], s->atoms.x[2] - s->atoms.x[0] - s->nl, 1e-12);

    // A fifth call finds the end of the film: the run pauses and stores the last frame into slot 5
    // as well.
    idle_step(*s);
    EXPECT_EQ(s->paused, 1) << "end of film";
    EXPECT_EQ(s->hist.energy_pos, 6);
    EXPECT_EQ(s->hist.ekin_hist[5], s->hist.ekin_hist[4]) << "the end stores the last frame once more";
    // Unpausing at the end adds one more entry and pauses again; 'n' then adds nothing.
    on_key(*s, 'w');
    idle_step(*s);
    EXPECT_EQ(s->paused, 1);
    EXPECT_EQ(s->hist.energy_pos, 7);
    on_key(*s, 'n');
    EXPECT_EQ(s->hist.energy_pos, 7);
    close_records(*s);
}
}  // namespace

namespace {
enum class Kind { missing, file, folder, fifo };

// Removes any file of that name first, then makes a regular file holding the text, an empty folder
// or a FIFO; missing leaves nothing there.
void make(const char* name, Kind kind, const char* text)
{
    std::remove(name);
    if (kind == Kind::file) std::ofstream(name, std::ios::binary) << text;
    if (kind == Kind::folder) mkdir(name, 0755);
    if (kind == Kind::fifo) mkfifo(name, 0644);
}

// What is left of a record after a refusal: its text, or what stands in its place.
std::string left_of(const TempDir& dir, const char* name)
{
    struct stat st;
    // No entry at all reads as "missing".
    if (stat(name, &st) != 0) return "missing";
    // Anything neither regular nor a directory is reported as fifo, the only other kind make
    // creates.
    if (!S_ISREG(st.st_mode)) return S_ISDIR(st.st_mode) ? "folder" : "fifo";
    return dir.read(name);
}
}  // namespace

TEST(Run, ARefusedStartLeavesEveryRecordAsItWas)
{
    // In run_mode 1 both records are checked and the message says only that one is not a regular
    // file; in playback only film.dat is opened, and its message names the kind or the system
    // error. A missing energie.dat is not refused in run_mode 1; the folder film is.
    const struct {
        int run_mode;
        Kind energy, film;
        const char* message;
    } cases[] = {
        {1, Kind::file, Kind::folder, "film.dat: is not a regular file"},
        {1, Kind::folder, Kind::file, "energie.dat: is not a regular file"},
        {1, Kind::file, Kind::fifo, "film.dat: is not a regular file"},
        {1, Kind::missing, Kind::folder, "film.dat: is not a regular file"},
        {0, Kind::file, Kind::folder, "film.dat: is a directory, not a regular file"},
        {0, Kind::file, Kind::fifo, "film.dat: is a FIFO, not a regular file"},
        {0, Kind::file, Kind::missing, "film.dat: cannot be opened (No such file or directory)"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        write_inputs(dir, parameter_text(c.run_mode, 1));
        make("energie.dat", c.energy, "precious energies");
        make("film.dat", c.film, "precious film");
        // What each entry is before the refusal, for comparison after it.
        const std::string energy_before = left_of(dir, "energie.dat"), film_before = left_of(dir, "film.dat");
        auto s = std::make_unique<RunState>();
        InputTexts texts;
        std::string error;
        ASSERT_TRUE(load_inputs(*s, texts, error)) << error;
        // The check a windowed start makes before its windows finds what opening them finds.
        std::string checked;
        // check_records and open_records must refuse with the same message, and neither may change
        // either entry.
        EXPECT_FALSE(check_records(*s, checked)) << c.message;
        EXPECT_EQ(checked.rfind(c.message, 0), 0u) << checked;
        EXPECT_FALSE(open_records(*s, error)) << c.message;
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
        EXPECT_EQ(left_of(dir, "energie.dat"), energy_before) << c.message;
        EXPECT_EQ(left_of(dir, "film.dat"), film_before) << c.message;
    }
    // Records that can be written pass the check untouched: nothing is created or emptied.
    TempDir dir;
    write_inputs(dir, parameter_text(1, 1));
    make("film.dat", Kind::file, "precious film");
    auto s = std::make_unique<RunState>();
    InputTexts texts;
    std::string error;
    ASSERT_TRUE(load_inputs(*s, texts, error)) << error;
    EXPECT_TRUE(check_records(*s, error)) << error;
    EXPECT_EQ(left_of(dir, "film.dat"), "precious film");
    // The check creates no energie.dat.
    EXPECT_EQ(left_of(dir, "energie.dat"), "missing");
}

TEST(Run, ARunThatStopsBeingFiniteStopsAtTheStepWithRecordsOfTheLastGoodFrame)
{
    // A position or a velocity turned nan or inf in the middle of the third frame.
    const struct {
        const char* name;
        bool velocity;
        double value;
    } cases[] = {
        {"nan position", false, std::nan("")},
        {"infinite position", false, HUGE_VAL},
        {"infinite velocity", true, -HUGE_VAL},
    };
    for (const auto& c : cases) {
        TempDir dir;
        write_inputs(dir, parameter_text(1, 1, 10, 0));
        auto s = start();
        on_key(*s, 'w');
        ASSERT_EQ(idle_step(*s), FrameOutcome::go_on);
        ASSERT_EQ(idle_step(*s), FrameOutcome::go_on);
        // The records after two good frames, at step 20.
        const std::string film = dir.read("film.dat"), energies = dir.read("energie.dat");
        (c.velocity ? s->atoms.x_prev : s->atoms.x)[4] = c.value;
        testing::internal::CaptureStderr();
        EXPECT_EQ(idle_step(*s), FrameOutcome::failed) << c.name;
        EXPECT_EQ(testing::internal::GetCapturedStderr().rfind("step 21: the positions or energies are no longer finite", 0), 0u)
            << c.name;
        close_records(*s);
        // The failed frame writes nothing to either record.
        EXPECT_EQ(dir.read("film.dat"), film) << c.name;
        EXPECT_EQ(dir.read("energie.dat"), energies) << c.name;
    }
}

// Every coordinate of the atom table, current and previous.
std::vector<double> positions(const RunState& s)
{
    std::vector<double> all;
    // Current x and y, then previous x and y, nt values each, in one vector for exact comparison.
    for (const double* table : {s.atoms.x, s.atoms.y, s.atoms.x_prev, s.atoms.y_prev}) all.insert(all.end(), table, table + s.nt);
    return all;
}

TEST(Run, ANonFiniteFramePausesAtTheLastFiniteFrameAndTheRunCanGoOn)
{
    const std::string good = parameter_text(1, 1, 10, 0);
    // Replaces only the first match of the pattern in the good parameter text.
    auto replaced = [&good](const char* from, const char* to) {
        return std::regex_replace(good, std::regex(from), to, std::regex_constants::format_first_only);
    };
    // The first case replaces the first 0.01 with 1e300 and reads it in with 'r'; the second keeps
    // the good parameters, presses 'c' and then sets gain and target directly to 1e308.
    const struct {
        const char* name;
        std::string parameters;  // read by key 'r' after two sound frames
        const char* keys;
        long long failing_step;
        double thermostat;  // gain and target set past the reader's range, or 0
    } cases[] = {
        // The positions overflow in the first step of the next frame.
        {"time step beyond reach", replaced("0\\.01", "1e300"), "r", 21, 0},
        // An infinite thermostat factor, set at the end of the third frame, throws the positions
        // past any double at the end of the fourth, after its steps.
        {"thermostat factor beyond reach", good, "c", 40, 1e308},
    };
    for (const auto& c : cases) {
        TempDir dir;
        write_inputs(dir, good);
        auto s = start();
        on_key(*s, 'w');
        ASSERT_EQ(idle_step(*s), FrameOutcome::go_on);
        ASSERT_EQ(idle_step(*s), FrameOutcome::go_on);
        dir.write("parameter.dat", c.parameters);
        testing::internal::CaptureStdout();
        for (const char* k = c.keys; *k; ++k) on_key(*s, static_cast<unsigned char>(*k));
        // The keys print to the console; the captured text is dropped.
        testing::internal::GetCapturedStdout();
        if (c.thermostat != 0) s->par.temp_gain = s->par.temp_target = c.thermostat;

        std::vector<double> before;
        std::int64_t steps_before = 0;
        std::string film, energies;
        FrameOutcome outcome = FrameOutcome::go_on;
        testing::internal::CaptureStderr();
        // Snapshots are taken before each frame, so when a frame fails they hold the state of the
        // last frame that went on; at most two frames run.
        for (int frame = 0; frame < 2 && outcome == FrameOutcome::go_on; ++frame) {
            before = positions(*s);
            steps_before = s->step_count;
            film = dir.read("film.dat");
            energies = dir.read("energie.dat");
            outcome = idle_step(*s);
        }
        const std::string said = testing::internal::GetCapturedStderr();
        ASSERT_EQ(outcome, FrameOutcome::failed) << c.name;
        EXPECT_EQ(said, "step " + std::to_string(c.failing_step) +
                            ": the positions or energies are no longer finite numbers; the run stops at the frame "
                            "before, with which the records end\n")
            << c.name;
        // The failure pauses the run.
        EXPECT_EQ(s->paused, 1) << c.name;
        // The Animation window says it too, with what to do.
        const std::string notice = s->notice;
        EXPECT_EQ(notice.rfind("Step " + std::to_string(c.failing_step) +
                                   ": the positions or energies are no longer finite numbers. Paused at the last finite frame",
                               0),
                  0u)
            << notice;
        EXPECT_NE(notice.find("mend parameter.dat, then press r and w to go on, or q to end"), std::string::npos) << notice;
        // The failed frame is undone: positions, previous positions and the step count match the
        // snapshot exactly.
        EXPECT_EQ(positions(*s), before) << c.name << ": the atoms stand where the last finite frame left them";
        EXPECT_EQ(s->step_count, steps_before) << c.name;
        // What the Animation window draws with.
        EXPECT_TRUE(std::isfinite(s->step.rotation) && std::isfinite(s->step.com_x) && std::isfinite(s->step.com_y)) << c.name;
        EXPECT_EQ(dir.read("film.dat"), film) << c.name;
        EXPECT_EQ(dir.read("energie.dat"), energies) << c.name;

        // Sound parameters again, the thermostat off: the run goes on from that frame.
        dir.write("parameter.dat", good);
        testing::internal::CaptureStdout();
        // 'r' rereads the good parameters and 'C' turns the thermostat off before 'w' lets the run
        // go on.
        on_key(*s, 'r');
        on_key(*s, 'C');
        on_key(*s, 'w');
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(idle_step(*s), FrameOutcome::go_on) << c.name;
        EXPECT_STREQ(s->notice, "") << c.name << ": nothing to say once the run goes on";
        // One frame of 10 steps from the restored count.
        EXPECT_EQ(s->step_count, steps_before + 10) << c.name;
        const std::string next_film = dir.read("film.dat"), next_energies = dir.read("energie.dat");
        // The records grow by one frame only: the old film is a prefix with 8 more lines after it,
        // and one energy line of 16 fixed-point fields is added.
        EXPECT_EQ(next_film.substr(0, film.size()), film) << c.name;
        EXPECT_EQ(count_lines(next_film), count_lines(film) + 8) << c.name;
        EXPECT_EQ(count_lines(next_energies), count_lines(energies) + 1) << c.name;
        const std::string last_line = next_energies.substr(energies.size());
        EXPECT_TRUE(std::regex_match(last_line, std::regex("(-?[0-9]+\\.[0-9]{6} ){15}-?[0-9]+\\.[0-9]{6}\n"))) << c.name << ": " << last_line;
    }
}

// A window takes a long frame in parts, redrawing between them: the records are those of the
// frames taken at once, byte for byte, walls on (a redraw clears the view compensation, which the
// film records, only between frames), and the step limit ends the run after its whole frame.
TEST(Run, AFrameTakenInPartsRecordsWhatAFrameTakenAtOnceRecords)
{
    std::string film[2], energies[2];
    for (int parts : {0, 1}) {
        TempDir dir;
        // Turns the 0 after "an aus" into 1 to switch walls on; 25 steps a frame and a limit of 75
        // make three frames.
        write_inputs(dir, std::regex_replace(parameter_text(1, 1, 25, 75), std::regex("an aus\n0"), "an aus\n1"));
        auto s = start();
        ASSERT_EQ(s->par.walls, 1);
        on_key(*s, 'w');
        on_key(*s, 'h');
        FrameOutcome outcome = FrameOutcome::go_on;
        int calls = 0;
        // The bound of 100 calls stops the loop if the run never ends.
        while (outcome == FrameOutcome::go_on && calls < 100) {
            // idle_step(*s, 7) takes at most 7 steps a call, so a frame of 25 steps takes calls of
            // 7, 7, 7 and 4.
            outcome = parts ? idle_step(*s, 7) : idle_step(*s);
            reset_view_compensation(*s);
            ++calls;
            // Between calls inside a frame the count is not a multiple of 25, and the frame must
            // still be in progress.
            if (parts && outcome == FrameOutcome::go_on && s->step_count % 25 != 0) {
                EXPECT_TRUE(frame_in_progress(*s));
            }
        }
        EXPECT_EQ(outcome, FrameOutcome::end);
        EXPECT_EQ(calls, parts ? 3 * 4 : 3) << "25 steps in parts of 7 are four calls a frame";
        EXPECT_FALSE(frame_in_progress(*s));
        close_records(*s);
        film[parts] = dir.read("film.dat");
        energies[parts] = dir.read("energie.dat");
    }
    // Three frames, three energy lines, whichever way the frames were taken.
    EXPECT_EQ(count_lines(energies[0]), 3);
    EXPECT_EQ(film[1], film[0]);
    EXPECT_EQ(energies[1], energies[0]);
}

TEST(Run, StepLimitsBeyondTwoToTheThirtyFirstAreMetAndNeverWrap)
{
    // 2147483640 + 10 = 2147483650 meets the first limit; 2147483630 + 10 = 2147483640 falls 10
    // short. 4294967306 is 2^32 + 10, and from 4294967296 one frame reaches it exactly.
    const struct {
        long long limit;
        std::int64_t step_count;  // before the frame of 10 steps
        FrameOutcome outcome;
    } cases[] = {
        {2147483650LL, 2147483640, FrameOutcome::end},
        {2147483650LL, 2147483630, FrameOutcome::go_on},
        // Cut to 32 bits this limit would be 10, met by the very first frame.
        {4294967306LL, 0, FrameOutcome::go_on},
        {4294967306LL, 4294967296LL, FrameOutcome::end},
    };
    for (const auto& c : cases) {
        TempDir dir;
        write_inputs(dir, parameter_text(1, 0, 10, c.limit));
        auto s = start();
        on_key(*s, 'w');
        s->step_count = c.step_count;
        EXPECT_EQ(idle_step(*s), c.outcome) << c.limit << " from " << c.step_count;
        // The count grows by 10 whether or not the run ends.
        EXPECT_EQ(s->step_count, c.step_count + 10);
    }
}

TEST(Run, TheStepCountPassesTwoToTheThirtyFirstInTheRecords)
{
    TempDir dir;
    write_inputs(dir, parameter_text(1, 1, 10, 0));
    auto s = start();
    on_key(*s, 'w');
    // 2147483640 + 10 = 2147483650, past 2^31 - 1, must appear in full in the film's head line,
    // followed by the two history positions 0 and 0.
    s->step_count = 2147483640;
    ASSERT_EQ(idle_step(*s), FrameOutcome::go_on);
    close_records(*s);
    const std::string film = dir.read("film.dat");
    EXPECT_NE(film.find("\t2147483650\t0\t0\n"), std::string::npos) << film.substr(0, 40);
}
