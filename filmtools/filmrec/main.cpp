// Headless recorder: the start-up and frames of a simulating run without windows, driven by a
// key script, always writing "film.dat" and "energie.dat" in the run's folder.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iterator>
#include <string>
#include <vector>

#include "installed_film.hpp"
#include "key_script.hpp"
#include "message_text.hpp"
#include "progress.hpp"
#include "recipe.hpp"
#include "recording_frame.hpp"
#include "run.hpp"
#include "suite_version.hpp"
#include "usable_cores.hpp"
#include "worker_pool.hpp"

namespace {
struct Options {
    std::string dir = ".";
    long long frames = -1;
    std::string script;
    bool seeded = false;
    std::uint32_t seed = 0;
    std::string recipe;
    std::string into;
    bool progress_lines = false;
};

// The recorder draws nothing; these scales only steer the chart references, which no record holds.
constexpr BuildSettings recorder_settings{false, {0, 0}, {0, 0}, {0, 0}, {0, 0}, 200, 10000, 200, 60, 60, -1};

constexpr const char* usage_text = N_(
    "usage: filmrec [--dir DIR] [--frames N] [--script FILE] [--seed N] [--progress-lines] [--threads N]\n"
    "       filmrec [--dir DIR] --recipe FILE [--script FILE] [--progress-lines] [--threads N]\n"
    "       filmrec --film NAME [--into DIR] [--progress-lines] [--threads N]\n"
    "       filmrec --into DIR --recipe FILE [--script FILE] [--progress-lines] [--threads N]\n"
    "  records a film without windows: \"film.dat\" and \"energie.dat\" in DIR\n"
    "  --dir DIR         the film folder with the inputs, where the records go (default: .)\n"
    "  --frames N        stop after N frames\n"
    "  --script FILE     lines \"FRAME KEYS\": the keys go in before frame FRAME (from 0)\n"
    "  --seed N          a fixed seed for the start velocities\n"
    "  --recipe FILE     the seed and the frames of a film's recipe; the recording fails if it\n"
    "                    ends before the recipe's last frame\n"
    "  --film NAME       re-record the installed prepared film NAME from its recipe\n"
    "  --into DIR        the folder it goes to (default: $XDG_DATA_HOME/md2d-suite/films/NAME);\n"
    "                    with --recipe alone: record DIR's film again, its records replaced\n"
    "                    whole once the recording ran to its end\n"
    "  --progress-lines  the progress as lines \"progress: DONE of TOTAL frames\" on standard\n"
    "                    error, for a program that shows it (on a terminal: a bar)\n"
    "  --threads N       share the work among N threads (default: every core the recorder may\n"
    "                    use; at most 24 take part); every count records the same film\n"
    "  --help            this text;  --version  the version\n");

void usage() { std::fputs(_(usage_text), stderr); }

// Whether `arg` is one of the options the usage explains (each on a line "  --NAME ..."), in
// the English text, whatever the language.
bool in_usage(const std::string& arg) { return std::strstr(usage_text, ("  " + arg + " ").c_str()) != nullptr; }

// Takes --progress-lines out of the command line, wherever it stands.
bool take_progress_lines(int& argc, char** argv)
{
    bool found = false;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--progress-lines") == 0)
            found = true;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    return found;
}

// Takes "--threads N" out of the command line, wherever it stands; false with `error` when N is
// no count of threads.
bool take_threads(int& argc, char** argv, int& threads, std::string& error)
{
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--threads") != 0) {
            argv[kept++] = argv[i];
            continue;
        }
        unsigned long long n = 0;
        if (i + 1 >= argc || !read_whole_number(argv[i + 1], 4096, n) || n == 0) {
            error = message("--threads %s: not a whole number of threads from 1 to 4096", i + 1 < argc ? argv[i + 1] : "");
            return false;
        }
        threads = static_cast<int>(n);
        ++i;
    }
    argc = kept;
    return true;
}

// A signal that ends the recording (Ctrl-C, SIGTERM, SIGHUP) acts between two steps, never while
// a frame is written: both records then end with the last whole frame. It is noted here and
// handed on, at the next step, to what would have taken it (the default, or the scratch
// folder's cleanup of --film); a signal ignored when the recorder started stays ignored.
constexpr int ending_signals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction handlers_before[std::size(ending_signals)];
volatile std::sig_atomic_t ending_signal = 0;

void note_ending_signal(int signal) { ending_signal = signal; }

void take_ending_signals()
{
    for (std::size_t k = 0; k < std::size(ending_signals); ++k) {
        sigaction(ending_signals[k], nullptr, &handlers_before[k]);
        if (handlers_before[k].sa_handler == SIG_IGN) continue;
        struct sigaction noted = {};
        noted.sa_handler = note_ending_signal;
        sigemptyset(&noted.sa_mask);
        sigaction(ending_signals[k], &noted, nullptr);
    }
}

void act_on_ending_signal()
{
    if (ending_signal == 0) return;
    for (std::size_t k = 0; k < std::size(ending_signals); ++k) sigaction(ending_signals[k], &handlers_before[k], nullptr);
    std::raise(ending_signal);
}

// False with `error` naming the option at fault ("" for a call that only needs the usage).
bool parse_options(int argc, char** argv, Options& o, std::string& error)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (!in_usage(arg)) {
            error = message("unknown option \"%s\"", arg.c_str());
            return false;
        }
        if (i + 1 >= argc) {
            error = message("%s needs a value", arg.c_str());
            return false;
        }
        const char* value = argv[++i];
        unsigned long long n = 0;
        if (arg == "--dir")
            o.dir = value;
        else if (arg == "--script")
            o.script = value;
        else if (arg == "--recipe")
            o.recipe = value;
        else if (arg == "--into")
            o.into = value;
        else if (arg == "--frames" || arg == "--seed") {
            const unsigned long long max = arg == "--frames" ? max_frames : max_seed;
            if (!read_whole_number(value, max, n)) {
                error = message("%s %s: not a whole number from 0 to %llu", arg.c_str(), value, max);
                return false;
            }
            if (arg == "--frames") {
                o.frames = static_cast<long long>(n);
            } else {
                o.seeded = true;
                o.seed = static_cast<std::uint32_t>(n);
            }
        } else {
            error = message("%s goes only with --film NAME", arg.c_str());
            return false;
        }
    }
    if (!o.recipe.empty() && (o.seeded || o.frames >= 0)) {
        error = _("--recipe gives the seed and the frames: it goes without --seed and --frames");
        return false;
    }
    if (!o.into.empty() && (o.recipe.empty() || o.dir != ".")) {
        error = _("--into DIR records DIR's film from a --recipe, and goes without --dir");
        return false;
    }
    return true;
}

// Frames the run will take, for the progress bar; 0 when only the strain limit or 'q' can end it.
long long expected_frames(const RunState& s, const Options& o)
{
    if (o.frames >= 0) return o.frames;
    const int spf = s.par.steps_per_frame;
    // The run ends with the frame that reaches or passes the limit.
    return s.par.step_limit > 0 ? s.par.step_limit / spf + (s.par.step_limit % spf != 0) : 0;
}

RunState state;

// The bar of the recording and where its frame began, for the steps of a long frame.
ProgressBar* bar_shown = nullptr;
long long frames_done = 0;
std::int64_t frame_first_step = 0;

void show_step(const RunState& s)
{
    act_on_ending_signal();
    // A clock read every step would cost more than a small crystal's step.
    if ((s.step_count & 4095) == 0)
        bar_shown->show_within_frame(frames_done, s.step_count - frame_first_step, s.par.steps_per_frame);
}
}  // namespace

int main(int argc, char** argv)
{
    use_message_language();
    answer_help_or_version(argc, argv, "filmrec", _(usage_text), _("Report bugs to <%s>.\n"));
    Options o;
    o.progress_lines = take_progress_lines(argc, argv);
    InstalledFilm installed;
    std::string error;
    int threads = usable_cores();
    if (!take_threads(argc, argv, threads, error)) {
        std::fprintf(stderr, "filmrec: %s\n", error.c_str());
        usage();
        return 1;
    }
    if (asks_for_installed_film(argc, argv)) {
        if (!prepare_installed_film(argc, argv, installed, error)) {
            std::fprintf(stderr, "filmrec: %s\n", error.c_str());
            return 1;
        }
        o.dir = installed.scratch;
        o.script = installed.script;
        o.recipe = installed.recipe;
    } else if (!parse_options(argc, argv, o, error)) {
        if (!error.empty()) std::fprintf(stderr, "filmrec: %s\n", error.c_str());
        usage();
        return 1;
    } else if (!o.into.empty()) {
        installed.recipe = o.recipe;
        installed.script = o.script;
        if (!prepare_recording_into(o.into, installed, error)) {
            std::fprintf(stderr, "filmrec: %s\n", error.c_str());
            return 1;
        }
        o.dir = installed.scratch;
    }
    if (!o.recipe.empty()) {
        Recipe recipe;
        if (!read_recipe(o.recipe, recipe, error, RecipeUse::recording)) {
            std::fprintf(stderr, "filmrec: %s\n", error.c_str());
            return 1;
        }
        o.frames = recipe.frames;
        o.seeded = true;
        o.seed = recipe.seed;
    }
    std::vector<ScriptEntry> script;
    if (!o.script.empty() && !read_key_script(o.script, script, error)) {
        std::fprintf(stderr, "filmrec: %s\n", error.c_str());
        return 1;
    }
    if (chdir(o.dir.c_str()) != 0) {
        std::fprintf(stderr, "filmrec: %s\n", message("%s: cannot enter the folder (%s)", o.dir.c_str(), std::strerror(errno)).c_str());
        return 1;
    }
    RunState& s = state;
    s.records.writer = recorder_name;
    InputTexts texts;
    const bool opened = load_inputs(s, texts, error, InputUse::recorder) && (s.par.write_records = 1, open_records(s, error));
    if (!opened) {
        std::fprintf(stderr, "filmrec: %s\n", error.c_str());
        return 1;
    }
    seed_random(s.random, o.seeded ? o.seed : static_cast<std::uint32_t>(std::time(nullptr)));
    // Started once the run is sure to begin; more threads than chunks of work would only wait.
    WorkerPool pool(std::min(threads, pair_chunks));
    s.pool = &pool;
    announce_start(s, texts, recorder_settings);
    start_simulation(s, texts);
    s.paused = 0;
    ProgressBar bar(stderr, expected_frames(s, o), o.progress_lines);
    bar_shown = &bar;
    s.after_step = show_step;
    take_ending_signals();
    std::size_t next_entry = 0;
    bool failed = false;
    long long done = 0;
    for (; o.frames < 0 || done < o.frames; ++done) {
        frames_done = done;
        frame_first_step = s.step_count;
        const RecordedFrame recorded = record_frame(s, script, next_entry, done);
        act_on_ending_signal();
        if (recorded == RecordedFrame::quit) break;
        if (recorded == RecordedFrame::failed) {
            failed = true;
            break;
        }
        bar.show(done + 1);
        if (recorded == RecordedFrame::end) {
            ++done;
            break;
        }
    }
    bar.finish();
    close_records(s);
    act_on_ending_signal();
    if (failed) return 1;
    if (!o.recipe.empty() && done != o.frames) {
        const std::string ended = message("the recording ended after %lld of the recipe's %lld frames (a step or "
                                          "strain limit of \"parameter.dat\" or a 'q' of the script came first)",
                                          done, o.frames);
        const std::string untouched = installed.target.empty()
            ? std::string() : message("; nothing was put in place in %s", installed.target.c_str());
        std::fprintf(stderr, "filmrec: %s%s\n", ended.c_str(), untouched.c_str());
        return 1;
    }
    if (!installed.scratch.empty()) {
        if (!put_recording_in_place(installed, error)) {
            std::fprintf(stderr, "filmrec: %s\n", error.c_str());
            return 1;
        }
        std::printf("filmrec: %s\n", message("film recorded in %s", installed.target.c_str()).c_str());
    }
    return 0;
}
