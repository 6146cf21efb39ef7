/*
 * Sets up a recording of a prepared film. The film is found in the folder beside the program, and
 * its inputs, recipe and script are copied into a target folder without replacing files already
 * there; the target is the user's data folder unless --into names one. The recipe's seed and frame
 * count are then read from the target. Recording goes into a fresh hidden scratch folder inside
 * the target that holds copies of the target's input .dat files. Only when the energy log has
 * exactly as many lines as the recipe's frames are the two records renamed into the target, and
 * the destructor removes any scratch folder that was made.
 */
#include "installed_film.hpp"

#include <stdlib.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {
namespace fs = std::filesystem;

// The two files a recording writes: they are never copied from the installed film or into the
// scratch folder, and only they are moved into the target at the end.
constexpr const char* record_names[] = {"energie.dat", "film.dat"};

bool is_record(const fs::path& name)
{
    for (const char* record : record_names)
        if (name == record) return true;
    return false;
}

// The installed film folder, found beside the program as the launcher finds it.
fs::path installed_films()
{
    std::error_code ec;
    // A failure is reported through ec and gives an empty path whose parent is empty, so the
    // folder name then stands relative to the working directory.
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    return program.parent_path() / INSTALLED_FILM_FOLDER;
}

fs::path user_films()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    // Only absolute values count: a relative XDG_DATA_HOME falls back to HOME, and with neither
    // the empty path makes the caller ask for --into.
    if (data && data[0] == '/') return fs::path(data) / "md2d-suite" / "films";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return fs::path(home) / ".local" / "share" / "md2d-suite" / "films";
    return {};
}

// "seed N" and "frames N" of a recipe; its other lines are for the film's checks.
bool read_recipe_numbers(const fs::path& path, InstalledFilm& film, std::string& error)
{
    std::ifstream in(path);
    if (!in) {
        error = path.string() + ": cannot be read";
        return false;
    }
    bool seed = false, frames = false;
    std::string line;
    for (long number = 1; std::getline(in, line); ++number) {
        std::istringstream words(line);
        std::string key, value, rest;
        // Lines of fewer than two words, or with another first word, are skipped, so the recipe's
        // other lines pass through; a repeated key keeps its last value.
        if (!(words >> key >> value) || (key != "seed" && key != "frames")) continue;
        char* end = nullptr;
        // A leading minus leaves end null and is refused, since strtoul would wrap it to a large
        // value; otherwise end must stand at the string's end with no word after the number, and
        // frames must lie in 1 to 100000000.
        const unsigned long n = value[0] == '-' ? 0 : std::strtoul(value.c_str(), &end, 10);
        if (!end || *end || (words >> rest) || (key == "frames" && (n == 0 || n > 100000000))) {
            error = path.string() + ": line " + std::to_string(number) + ": \"" + key + "\" needs one whole number" +
                    (key == "frames" ? " from 1" : "");
            return false;
        }
        (key == "seed" ? seed : frames) = true;
        if (key == "seed") film.seed = n;
        else film.frames = static_cast<long>(n);
    }
    if (!seed || !frames) {
        error = path.string() + ": needs a line \"seed N\" and a line \"frames N\"";
        return false;
    }
    return true;
}

// Copies what the target lacks of the installed film: its inputs, recipe and script.
bool fill_target(const fs::path& installed, const fs::path& target, std::string& error)
{
    std::error_code ec;
    fs::create_directories(target, ec);
    if (ec || !fs::is_directory(target)) {
        error = target.string() + ": cannot be made a folder (" + ec.message() + ")";
        return false;
    }
    // Files already in the target are left as they are. If the installed folder cannot be listed,
    // ec is set, the loop does not run, and the check after it reports the fault.
    for (const fs::directory_entry& entry : fs::directory_iterator(installed, ec)) {
        const fs::path name = entry.path().filename();
        const bool wanted = name == "recipe" || name == "script.txt" || (name.extension() == ".dat" && !is_record(name));
        if (!wanted || !entry.is_regular_file() || fs::exists(target / name)) continue;
        if (!fs::copy_file(entry.path(), target / name, ec)) {
            error = (target / name).string() + ": cannot be written (" + ec.message() + ")";
            return false;
        }
    }
    if (ec) {
        error = installed.string() + ": cannot be read (" + ec.message() + ")";
        return false;
    }
    return true;
}

// Lines of the energy log, compared with the recipe's frame count; a file that cannot be opened
// counts 0.
long count_lines(const fs::path& path)
{
    std::ifstream in(path);
    long lines = 0;
    for (std::string line; std::getline(in, line);) ++lines;
    return lines;
}
}  // namespace

InstalledFilm::~InstalledFilm()
{
    std::error_code ec;
    if (!scratch.empty()) fs::remove_all(scratch, ec);
}

bool asks_for_installed_film(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--film") == 0) return true;
    return false;
}

bool prepare_installed_film(int argc, char** argv, InstalledFilm& film, std::string& error)
{
    std::string name, into;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Each option needs a non-empty value after it, and a repeated option keeps its last
        // value; any other word, or an option with no value, is an error.
        if ((arg == "--film" || arg == "--into") && i + 1 < argc && argv[i + 1][0]) {
            (arg == "--film" ? name : into) = argv[++i];
        } else {
            error = "with --film only --into DIR may follow: \"" + arg + "\" is not understood (see filmrec --help)";
            return false;
        }
    }
    const fs::path installed = installed_films() / name;
    std::error_code ec;
    // The name must be one folder name that does not start with a dot, which also rules out "..",
    // and the installed folder of that name must hold a recipe.
    if (name.empty() || name.find('/') != std::string::npos || name[0] == '.' ||
        !fs::is_regular_file(installed / "recipe", ec)) {
        error = "no prepared film \"" + name + "\" in " + installed_films().lexically_normal().string() +
                " (the films are quenby, tovik, marlo, sadrel and pembly)";
        return false;
    }
    fs::path target = into.empty() ? user_films() / name : fs::path(into);
    if (target.empty()) {
        error = "neither XDG_DATA_HOME nor HOME names a folder for the film; name one with --into DIR";
        return false;
    }
    // Made absolute so the stored target and script paths do not depend on the working directory.
    target = fs::absolute(target, ec);
    if (!fill_target(installed, target, error) || !read_recipe_numbers(target / "recipe", film, error)) return false;
    film.target = target.string();
    film.script = (target / "script.txt").string();

    // mkdtemp replaces the six X's in place, so it is given a writable string; the folder sits
    // inside the target, so the final renames stay within it.
    std::string pattern = (target / ".recording-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        error = target.string() + ": cannot take a recording (" + std::strerror(errno) + ")";
        return false;
    }
    // Set before the copies, so the destructor removes the scratch folder even when a copy below
    // fails.
    film.scratch = pattern;
    // The scratch folder gets the target's input .dat files, whether kept from before or just
    // copied, but never its records.
    for (const fs::directory_entry& entry : fs::directory_iterator(target, ec)) {
        const fs::path name = entry.path().filename();
        if (name.extension() != ".dat" || is_record(name) || !entry.is_regular_file()) continue;
        if (!fs::copy_file(entry.path(), film.scratch / name, ec)) {
            error = (film.scratch / name).string() + ": cannot be written (" + ec.message() + ")";
            return false;
        }
    }
    return true;
}

bool put_recording_in_place(InstalledFilm& film, std::string& error)
{
    const fs::path scratch = film.scratch, target = film.target;
    // Any count other than the recipe's frames leaves the target's records untouched, and the
    // destructor discards the scratch folder.
    const long recorded = count_lines(scratch / "energie.dat");
    if (recorded != film.frames) {
        error = "the recording stopped after " + std::to_string(recorded) + " of " + std::to_string(film.frames) +
                " frames (step or strain limit); " + target.string() + " keeps what it held";
        return false;
    }
    // Renamed in the order of record_names; each rename replaces a record of the same name already
    // in the target.
    for (const char* record : record_names) {
        std::error_code ec;
        fs::rename(scratch / record, target / record, ec);
        if (ec) {
            error = (target / record).string() + ": cannot be put in place (" + ec.message() + ")";
            return false;
        }
    }
    return true;
}
