/*
 * Reads filmvideo's arguments into a VideoOptions. Flags without values, options that take the
 * next argument, and two positional arguments (film folder, then output) may come in any order.
 * The first bad argument stops parsing and leaves a one-line message in error. Checks that need
 * all arguments, such as both positionals being present and --to lying after --from, run after the
 * loop, so the order of --from and --to does not matter.
 */
#include "video_options.hpp"

#include <cerrno>
#include <cstdlib>

namespace {
// Accepts plain decimal digits only: a sign, a space or empty text fails the first test, trailing
// text fails *end, and a value too large for long fails through errno; "12x" stops at 'x' and is
// refused.
bool parse_count(const char* text, long smallest, long& out)
{
    char* end = nullptr;
    if (*text < '0' || *text > '9') return false;
    errno = 0;
    const long n = std::strtol(text, &end, 10);
    if (*end != '\0' || errno != 0 || n < smallest) return false;
    out = n;
    return true;
}
}  // namespace

bool parse_video_options(int argc, char** argv, VideoOptions& o, std::string& error)
{
    int positional = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--charts" || arg == "--cells" || arg == "--smoothed-load") {
            (arg == "--charts" ? o.charts : arg == "--cells" ? o.picture.cells : o.picture.smoothed_load) = true;
            continue;
        }
        // A value is taken before the name is checked, so an unknown option last on the line is
        // reported as needing a value; a bare "--" falls through to the positionals.
        if (arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            const char* value = argv[++i];
            long n = 0;
            bool ok = true;
            if (arg == "--build")
                o.build = value;
            else if (arg == "--chapters")
                o.chapters = value;
            else if (arg == "--mean" && (ok = parse_count(value, 1, n) && n <= max_mean_frames)) {
                o.picture.mean = true;
                o.picture.mean_frames = static_cast<int>(n);
            }
            else if (arg == "--fps" && (ok = parse_count(value, 1, n) && n <= 240))
                o.fps = static_cast<int>(n);
            else if (arg == "--every" && (ok = parse_count(value, 1, n)))
                o.every = n;
            else if (arg == "--from" && (ok = parse_count(value, 0, n)))
                o.from = n;
            else if (arg == "--to" && (ok = parse_count(value, 1, n)))
                o.to = n;
            else if (ok) {
                error = "unknown option " + arg;
                return false;
            }
            // For example, --fps 300 parses, but 300 <= 240 is false, so ok is false and the
            // message reads "--fps 300: not a frame rate from 1 to 240".
            if (!ok) {
                error = arg + " " + value + ": not a " +
                        (arg == "--fps"    ? "frame rate from 1 to 240"
                         : arg == "--mean" ? "number of frames from 1 to " + std::to_string(max_mean_frames)
                         : arg == "--from" ? "frame number"
                                           : "whole number above 0");
                return false;
            }
            continue;
        }
        if (positional == 0)
            o.dir = arg;
        else if (positional == 1)
            o.out = arg;
        else {
            error = "one film folder and one output, not more (" + arg + ")";
            return false;
        }
        ++positional;
    }
    if (positional < 2) {
        error = "a film folder and an output are needed";
        return false;
    }
    if (o.to >= 0 && o.to <= o.from) {
        error = "--to " + std::to_string(o.to) + " must lie after --from " + std::to_string(o.from);
        return false;
    }
    return true;
}

