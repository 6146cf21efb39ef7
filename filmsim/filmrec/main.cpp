// Headless recorder: the start-up and frames of a simulating run without windows, driven by a
// key script, always writing "film.dat" and "energie.dat" in the run's folder.
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "installed_film.hpp"
#include "key_script.hpp"
#include "progress.hpp"
#include "recording_frame.hpp"
#include "run.hpp"
#include "suite_version.hpp"

namespace {
// frames -1 means no frame limit. While seeded is false, the seed is taken from the clock.
struct Options {
    std::string dir = ".";
    long frames = -1;
    std::string script;
    bool seeded = false;
    unsigned long seed = 0;
};

// The recorder draws nothing; these scales only steer the chart references, which no record holds.
constexpr BuildSettings recorder_settings{false, {0, 0}, {0, 0}, {0, 0}, {0, 0}, 200, 10000, 200, 60, 60, -1};

constexpr const char* usage_text =
    "usage: filmrec [--dir DIR] [--frames N] [--script FILE] [--seed N]\n"
    "       filmrec --film NAME [--into DIR]\n"
    "  records a film without windows: \"film.dat\" and \"energie.dat\" in DIR (default: .)\n"
    "  --frames N     stop after N frames\n"
    "  --script FILE  lines \"FRAME KEYS\": the keys go in before frame FRAME (from 0)\n"
    "  --seed N       a fixed seed for the start velocities\n"
    "  --film NAME    re-record the installed prepared film NAME from its recipe\n"
    "  --into DIR     the folder it goes to (default: $XDG_DATA_HOME/md2d-suite/films/NAME)\n"
    "  --help         this text;  --version  the version\n";

void usage() { std::fputs(usage_text, stderr); }

// A count from 0 up; one that does not fit is refused, never taken as "no limit".
bool parse_number(const char* text, unsigned long max, unsigned long& out)
{
    char* end = nullptr;
    // The first character must be a digit. This refuses a sign, leading blanks and an empty text,
    // all of which strtoul would otherwise take ("-1" would wrap to a huge value).
    if (*text < '0' || *text > '9') return false;
    errno = 0;
    out = std::strtoul(text, &end, 10);
    // errno catches overflow, `*end` catches trailing characters, and `max` catches values that
    // fit unsigned long but not the target.
    return *end == '\0' && errno == 0 && out <= max;
}

// False with `error` naming the option at fault ("" for a call that only needs the usage).
bool parse_options(int argc, char** argv, Options& o, std::string& error)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Every option takes a value, so a last argument without one gives false with `error`
        // empty, which prints only the usage. The same holds for an unknown option.
        if (i + 1 >= argc) return false;
        const char* value = argv[++i];
        unsigned long n = 0;
        if (arg == "--dir")
            o.dir = value;
        else if (arg == "--script")
            o.script = value;
        else if (arg == "--frames" || arg == "--seed") {
            // Frames must fit the long they are cast to, and a seed must fit the 32-bit seed it
            // becomes in main.
            const unsigned long max = arg == "--frames" ? LONG_MAX : UINT32_MAX;
            if (!parse_number(value, max, n)) {
                error = arg + " " + value + ": not a whole number from 0 to " + std::to_string(max);
                return false;
            }
            if (arg == "--frames") {
                o.frames = static_cast<long>(n);
            } else {
                o.seeded = true;
                o.seed = n;
            }
        } else
            return false;
    }
    return true;
}

// Frames the run will take, for the progress bar; 0 when only the strain limit or 'q' can end it.
long expected_frames(const RunState& s, const Options& o)
{
    if (o.frames >= 0) return o.frames;
    const int spf = s.par.steps_per_frame;
    // Example: step_limit 1000 and 10 steps per frame give 100 frames. With step_limit 1005 the
    // result is 0, so no progress is shown.
    return s.par.step_limit > 0 && s.par.step_limit % spf == 0 ? s.par.step_limit / spf : 0;
}

RunState state;
}  // namespace

int main(int argc, char** argv)
{
    answer_help_or_version(argc, argv, "filmrec", usage_text);
    Options o;
    InstalledFilm installed;
    std::string error;
    // For an installed film every setting comes from its recipe, and the seed is always fixed.
    if (asks_for_installed_film(argc, argv)) {
        if (!prepare_installed_film(argc, argv, installed, error)) {
            std::fprintf(stderr, "filmrec: %s\n", error.c_str());
            return 1;
        }
        o.dir = installed.scratch;
        o.script = installed.script;
        o.frames = installed.frames;
        o.seeded = true;
        o.seed = installed.seed;
    } else if (!parse_options(argc, argv, o, error)) {
        if (!error.empty()) std::fprintf(stderr, "filmrec: %s\n", error.c_str());
        usage();
        return 1;
    }
    std::vector<ScriptEntry> script;
    // The script is read before the chdir, so a relative script path is taken from the folder
    // filmrec started in.
    if (!o.script.empty() && !read_key_script(o.script, script, error)) {
        std::fprintf(stderr, "filmrec: %s\n", error.c_str());
        return 1;
    }
    // Everything after this point reads its inputs and writes its records relative to the run's
    // folder.
    if (chdir(o.dir.c_str()) != 0) {
        std::fprintf(stderr, "filmrec: %s: cannot enter the folder (%s)\n", o.dir.c_str(), std::strerror(errno));
        return 1;
    }
    RunState& s = state;
    InputTexts texts;
    // The comma operator sets write_records to 1 only after load_inputs succeeds, and before
    // open_records runs.
    const bool opened = load_inputs(s, texts, error, InputUse::recorder) && (s.par.write_records = 1, open_records(s, error));
    if (!opened) {
        std::fprintf(stderr, "filmrec: %s\n", error.c_str());
        return 1;
    }
    // The seed is cut to 32 bits, which matches the range parse_options allows.
    seed_random(s.random, o.seeded ? static_cast<std::uint32_t>(o.seed) : static_cast<std::uint32_t>(std::time(nullptr)));
    announce_start(s, texts, recorder_settings);
    start_simulation(s, texts);
    // The run starts unpaused. A script cannot pause it, because the parser refuses 'w'.
    s.paused = 0;
    ProgressBar bar(stderr, expected_frames(s, o));
    std::size_t next_entry = 0;
    bool failed = false;
    // A negative frame count runs until a script 'q' or another outcome ends the loop.
    for (long frame = 0; o.frames < 0 || frame < o.frames; ++frame) {
        const RecordedFrame recorded = record_frame(s, script, next_entry, frame);
        // A quit ends the run before the bar counts that frame, and it is not a failure.
        if (recorded == RecordedFrame::quit) break;
        bar.show(frame + 1);
        // Any other outcome than go_on ends the loop, but only `failed` makes the exit status 1.
        if (recorded != RecordedFrame::go_on) {
            failed = recorded == RecordedFrame::failed;
            break;
        }
    }
    bar.finish();
    // The records are closed on every path out of the loop, including a failure.
    close_records(s);
    // Only a successful re-recording of an installed film is moved from its scratch folder to its
    // target.
    if (!failed && !installed.scratch.empty()) {
        if (!put_recording_in_place(installed, error)) {
            std::fprintf(stderr, "filmrec: %s\n", error.c_str());
            return 1;
        }
        std::printf("filmrec: film recorded in %s\n", installed.target.c_str());
    }
    return failed ? 1 : 0;
}
