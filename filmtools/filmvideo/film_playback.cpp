/*
 * Opens a recorded film folder for playback and answers questions about it afterwards. open_film
 * changes the working directory, loads the inputs, forces playback mode, seeds the chart scales
 * from the build, opens the records and reads the first frame. count_film_frames and
 * rest_of_film_is_whole read "film.dat" by relative name, so they depend on open_film having
 * entered the folder first.
 */
#include "film_playback.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "parameters.hpp"
#include "records.hpp"
#include "run.hpp"

bool open_film(const std::string& dir, const BuildSettings& build, RunState& s, std::string& error, MeanPicture* mean)
{
    if (chdir(dir.c_str()) != 0) {
        error = dir + ": cannot enter the folder (" + std::strerror(errno) + ")";
        return false;
    }
    InputTexts texts;
    if (!load_inputs(s, texts, error)) {
        error = dir + "/" + error;
        return false;
    }
    if (mean) start_mean_picture(*mean, s);
    // Whatever the run mode of "parameter.dat", a video plays the recorded film back.
    s.par.run_mode = 0;
    derive_units(s);
    s.hist.ekin_scale = build.ekin_scale_start;
    s.hist.epot_scale = build.epot_scale_start;
    s.hist.load_scale = build.load_scale_start;
    if (!open_records(s, error)) {
        error = dir + "/" + error;
        return false;
    }
    setup_playback(s, InputTexts{});
    if (s.film.stopped) {
        error = dir + "/" + s.film.refusal;
        return false;
    }
    if (s.film.frames_read == 0) {
        error = dir + "/film.dat: holds no readable frame";
        return false;
    }
    return true;
}

long count_film_frames(const RunState& s)
{
    std::FILE* f = std::fopen("film.dat", "rb");
    if (!f) return 0;
    // A static 64 KiB buffer keeps the stack small, and it is shared by every call.
    static char buffer[1 << 16];
    long lines = 0;
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) lines += std::count(buffer, buffer + got, '\n');
    std::fclose(f);
    // Each frame takes nt + 2 lines, and the integer division drops a cut last frame: with nt =
    // 10, 250 lines give 20 whole frames.
    return lines / (s.nt + 2);
}

std::string folder_problem(const std::string& dir)
{
    struct stat st;
    if (stat(dir.c_str(), &st) != 0) return dir + ": cannot enter the folder (" + std::strerror(errno) + ")";
    if (!S_ISDIR(st.st_mode)) return dir + ": is not a folder";
    return "";
}

bool rest_of_film_is_whole(RunState& s)
{
    if (s.film.stopped) return false;
    // Stops at the first result other than taken. Then s.film.stopped tells a damaged frame apart
    // from the film's normal end.
    while (read_film_frame(s) == RecordRead::taken) {
    }
    return !s.film.stopped;
}
