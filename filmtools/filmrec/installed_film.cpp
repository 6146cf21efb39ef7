#include "installed_film.hpp"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <sys/syscall.h>
#endif

#include "message_text.hpp"
#include "record_files.hpp"
#include "temporary_files.hpp"

namespace {
namespace fs = std::filesystem;

constexpr const char* record_names[] = {"energie.dat", "film.dat"};
constexpr const char* scratch_prefix = ".recording-";

bool is_record(const fs::path& name)
{
    for (const char* record : record_names)
        if (name == record) return true;
    return false;
}

#ifdef __EMSCRIPTEN__
// Under Node the program is the script Node runs, not Node itself.
EM_JS(int, script_path, (char* out, int size), {
    return stringToUTF8(require('path').resolve(process.argv[1]), out, size);
});
// The user's environment: the C library's is one the compiler made up (HOME=/home/web_user).
// -1 when the variable is not set.
EM_JS(int, real_environment, (const char* name, char* out, int size), {
    const value = process.env[UTF8ToString(name)];
    if (value === undefined || lengthBytesUTF8(value) >= size) return -1;
    return stringToUTF8(value, out, size);
});

std::string environment(const char* name, bool& set)
{
    char value[PATH_MAX];
    set = real_environment(name, value, sizeof value) >= 0;
    return set ? value : "";
}
#else
std::string environment(const char* name, bool& set)
{
    const char* value = std::getenv(name);
    set = value != nullptr;
    return set ? value : "";
}
#endif

// The installed film folder, found beside the program as the launcher finds it.
fs::path installed_films()
{
#ifdef __EMSCRIPTEN__
    char script[PATH_MAX] = "";
    script_path(script, sizeof script);
    const fs::path program = script;
#else
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
#endif
    return program.parent_path() / INSTALLED_FILM_FOLDER;
}

// The XDG rule: XDG_DATA_HOME when it is an absolute path (a relative one is ignored), else
// ~/.local/share; empty when neither names a folder.
fs::path user_films()
{
    bool set = false;
    const std::string data = environment("XDG_DATA_HOME", set);
    if (set && data[0] == '/') return fs::path(data) / "md2d-suite" / "films";
    const std::string home = environment("HOME", set);
    if (set && home[0] == '/') return fs::path(home) / ".local" / "share" / "md2d-suite" / "films";
    return {};
}

// Copies what the target lacks of the installed film: its inputs, recipe and script.
bool fill_target(const fs::path& installed, const fs::path& target, std::string& error)
{
    std::error_code ec;
    fs::create_directories(target, ec);
    if (ec || !fs::is_directory(target)) {
        error = message("%s: cannot be made a folder (%s)", target.c_str(), ec.message().c_str());
        return false;
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(installed, ec)) {
        const fs::path name = entry.path().filename();
        const bool wanted = name == "recipe" || name == "script.txt" || (name.extension() == ".dat" && !is_record(name));
        if (!wanted || !entry.is_regular_file() || fs::exists(target / name)) continue;
        if (!fs::copy_file(entry.path(), target / name, ec)) {
            error = message("%s: cannot be written (%s)", (target / name).c_str(), ec.message().c_str());
            return false;
        }
    }
    if (ec) {
        error = message("%s: cannot be read (%s)", installed.c_str(), ec.message().c_str());
        return false;
    }
    return true;
}

// The scratch folder for the signal handler, which may only use what is safe in one.
char scratch_path[PATH_MAX];
constexpr int cleanup_signals[] = {SIGINT, SIGTERM, SIGHUP};

#ifndef __EMSCRIPTEN__
// Empties and removes the scratch folder with system calls alone (no allocation, no library
// state), then ends the program by the signal as it would have ended without the handler.
void remove_scratch_on_signal(int signal)
{
    const int saved = errno;
    const int dir = ::open(scratch_path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        // Entries removed while listing may hide others, so list until nothing is left to remove.
        for (bool removed = true; removed;) {
            removed = false;
            ::lseek(dir, 0, SEEK_SET);
            alignas(8) char entries[4096];
            for (long n; (n = ::syscall(SYS_getdents64, dir, entries, sizeof entries)) > 0;) {
                for (long at = 0; at < n;) {
                    // struct linux_dirent64: inode, offset, record length, type, name.
                    const unsigned short length = *reinterpret_cast<unsigned short*>(entries + at + 16);
                    const char* name = entries + at + 19;
                    if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0 && ::unlinkat(dir, name, 0) == 0)
                        removed = true;
                    at += length;
                }
            }
        }
        ::close(dir);
    }
    ::rmdir(scratch_path);
    errno = saved;
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}
#endif

void remove_scratch_on_signals(const std::string& scratch)
{
    if (scratch.size() >= sizeof scratch_path) return;
    std::memcpy(scratch_path, scratch.c_str(), scratch.size() + 1);
#ifndef __EMSCRIPTEN__
    struct sigaction action {};
    action.sa_handler = remove_scratch_on_signal;
    sigemptyset(&action.sa_mask);
    for (int signal : cleanup_signals) sigaddset(&action.sa_mask, signal);
    for (int signal : cleanup_signals) {
        struct sigaction before {};
        // A signal the caller chose to ignore (nohup) stays ignored.
        if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler != SIG_IGN) sigaction(signal, &action, nullptr);
    }
#endif
}

// Holds back the cleanup signals while the records move into place, so both or neither do.
class SignalsHeldBack {
public:
    SignalsHeldBack()
    {
        sigset_t held;
        sigemptyset(&held);
        for (int signal : cleanup_signals) sigaddset(&held, signal);
        sigprocmask(SIG_BLOCK, &held, &before_);
    }
    ~SignalsHeldBack() { sigprocmask(SIG_SETMASK, &before_, nullptr); }

private:
    sigset_t before_;
};
}  // namespace

InstalledFilm::~InstalledFilm()
{
    std::error_code ec;
    if (!scratch.empty()) fs::remove_all(scratch, ec);
    close_temporary_lock(lock);
    unlock_records(target_lock);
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
        if ((arg == "--film" || arg == "--into") && i + 1 < argc && argv[i + 1][0]) {
            (arg == "--film" ? name : into) = argv[++i];
        } else {
            error = message("with --film only --into DIR may follow: \"%s\" is not understood (see filmrec --help)", arg.c_str());
            return false;
        }
    }
    const fs::path installed = installed_films() / name;
    std::error_code ec;
    if (name.empty() || name.find('/') != std::string::npos || name[0] == '.' ||
        !fs::is_regular_file(installed / "recipe", ec)) {
        error = message("no prepared film \"%s\" in %s (the films are quenby, tovik, marlo, sadrel and pembly)", name.c_str(),
                        installed_films().lexically_normal().c_str());
        return false;
    }
    // Never a folder relative to wherever the recorder runs: in the installed film folder that
    // would be the installed film itself.
    if (into.empty() && user_films().empty()) {
        error = _("neither XDG_DATA_HOME nor HOME names a folder for the film; name one with --into DIR");
        return false;
    }
    fs::path target = into.empty() ? user_films() / name : fs::path(into);
    target = fs::absolute(target, ec);
    return fill_target(installed, target, error) && prepare_recording_into(target.string(), film, error);
}

bool prepare_recording_into(const std::string& folder, InstalledFilm& film, std::string& error)
{
    std::error_code ec;
    const fs::path target = fs::absolute(folder, ec);
    if (!fs::is_directory(target, ec)) {
        error = message("%s: is not a folder", target.c_str());
        return false;
    }
    film.target = target.string();
    if (film.recipe.empty()) film.recipe = (target / "recipe").string();
    if (film.script.empty()) film.script = (target / "script.txt").string();
    // One recording per film folder: the lock is held until the recording is in place. Under it
    // a replacement a kill interrupted is finished, and every scratch folder is a killed one's.
    if (!lock_records(film.target, recorder_name, film.target_lock, error) || !finish_replacement(film.target, error))
        return false;
    remove_stale_temporaries(film.target, scratch_prefix);
    std::string pattern = (target / (std::string(scratch_prefix) + "XXXXXX")).string();
    if (!mkdtemp(pattern.data())) {
        error = message("%s: cannot take a recording (%s)", target.c_str(), std::strerror(errno));
        return false;
    }
    film.scratch = pattern;
    film.lock = lock_temporary(film.scratch.c_str());
    remove_scratch_on_signals(film.scratch);
    for (const fs::directory_entry& entry : fs::directory_iterator(target, ec)) {
        const fs::path name = entry.path().filename();
        if (name.extension() != ".dat" || is_record(name) || !entry.is_regular_file()) continue;
        if (!fs::copy_file(entry.path(), film.scratch / name, ec)) {
            error = message("%s: cannot be written (%s)", (film.scratch / name).c_str(), ec.message().c_str());
            return false;
        }
    }
    return true;
}

bool put_recording_in_place(InstalledFilm& film, std::string& error)
{
    const SignalsHeldBack held;
    if (!replace_records(film.target, film.scratch, error)) return false;
    // The scratch folder is the film's now.
    film.scratch.clear();
    return true;
}
