#include "record_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "message_text.hpp"
#include "text_scanner.hpp"

namespace {
std::string not_regular(const char* name)
{
    return message("%s: is not a regular file; the records cannot be written there", name);
}

std::string not_writable(const char* name, int cause)
{
    return message("%s: cannot be opened for writing (%s)", name, std::strerror(cause));
}

// Opens without emptying. O_NONBLOCK keeps a FIFO in the file's place from blocking the start;
// it is refused below like any other file that is not a regular one.
int open_unemptied(const char* name, bool& created, std::string& error)
{
    struct stat before;
    const bool existed = ::stat(name, &before) == 0;
    if (existed && !S_ISREG(before.st_mode)) {
        error = not_regular(name);
        return -1;
    }
    const int fd = ::open(name, O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = not_writable(name, errno);
        return -1;
    }
    created = !existed;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = not_regular(name);
        ::close(fd);
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        error = not_writable(name, errno);
        ::close(fd);
        return -1;
    }
    return fd;
}

// Whether open_unemptied would take `name`, without creating or changing it.
bool usable(const char* name, std::string& error)
{
    struct stat st;
    if (::stat(name, &st) != 0) {
        if (errno != ENOENT) {
            error = not_writable(name, errno);
            return false;
        }
        // A new record is made in the working folder.
        if (::access(".", W_OK | X_OK) != 0) {
            error = message("%s: cannot be created (%s)", name, std::strerror(errno));
            return false;
        }
        return true;
    }
    if (!S_ISREG(st.st_mode)) {
        error = not_regular(name);
        return false;
    }
    const int fd = ::open(name, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = not_writable(name, errno);
        return false;
    }
    ::close(fd);
    return true;
}

void give_back(RecordFile& f, bool created, const char* name)
{
    close_record_file(f);
    if (created) ::unlink(name);
}
}  // namespace

bool open_record_files(RecordFile& energy, RecordFile& film, std::string& error)
{
    bool energy_created = false, film_created = false;
    energy.fd = open_unemptied("energie.dat", energy_created, error);
    if (energy.fd < 0) return false;
    film.fd = open_unemptied("film.dat", film_created, error);
    if (film.fd < 0) {
        give_back(energy, energy_created, "energie.dat");
        return false;
    }
    // Both are there and writable: only now is the earlier run's record given up.
    for (auto [f, name] : {std::pair{&energy, "energie.dat"}, std::pair{&film, "film.dat"}})
        if (::ftruncate(f->fd, 0) != 0) {
            error = message("%s: cannot be emptied (%s)", name, std::strerror(errno));
            give_back(energy, energy_created, "energie.dat");
            give_back(film, film_created, "film.dat");
            return false;
        }
    energy.size = 0;
    film.size = 0;
    return true;
}

bool record_files_usable(std::string& error) { return usable("energie.dat", error) && usable("film.dat", error); }

bool append_whole(RecordFile& f, const char* text, std::size_t n, int& cause)
{
    std::size_t done = 0;
    while (done < n) {
        const ssize_t w = ::write(f.fd, text + done, n - done);
        if (w > 0) {
            done += static_cast<std::size_t>(w);
            continue;
        }
        if (w < 0 && errno == EINTR) continue;
        cause = w < 0 ? errno : ENOSPC;
        cut_back(f, f.size);
        return false;
    }
    f.size += static_cast<long long>(n);
    return true;
}

void cut_back(RecordFile& f, long long size)
{
    // Nothing more can be done when even this fails; the caller reports the write error.
    if (::ftruncate(f.fd, size) == 0) f.size = size;
    ::lseek(f.fd, f.size, SEEK_SET);
}

void close_record_file(RecordFile& f)
{
    if (f.fd >= 0) ::close(f.fd);
    f.fd = -1;
}

namespace {
constexpr const char* lock_name = ".records.lock";
constexpr const char* replacement_name = ".records-new";
constexpr const char* record_names[] = {"energie.dat", "film.dat"};

std::string in_folder(const std::string& folder, const char* name) { return folder + "/" + name; }

#ifdef __EMSCRIPTEN__
// Node's own process, not the one the C library makes up; 0 in a browser, where the page's
// recorder is the only writer of its in-memory folder.
EM_JS(int, own_process, (), { return typeof process !== 'undefined' && process.pid ? process.pid : 0; });
EM_JS(int, process_alive, (int pid), {
    if (typeof process === 'undefined') return 0;
    try { process.kill(pid, 0); return 1; } catch (e) { return e.code === 'EPERM' ? 1 : 0; }
});
// Node has no file locks: its holder says so, and stands for its lock while it lives.
constexpr bool kernel_locks = false;
#else
int own_process() { return static_cast<int>(::getpid()); }
int process_alive(int pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }
constexpr bool kernel_locks = true;
#endif
constexpr const char* without_lock_mark = "without a file lock";

struct Holder {
    int pid = 0;
    std::string program;
    bool without_lock = false;
};

Holder read_holder(int fd)
{
    char text[256];
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    Holder h;
    if (n <= 0) return h;
    text[n] = '\0';
    char program[200] = "";
    if (std::sscanf(text, "%d %199[^\n]", &h.pid, program) < 1) h.pid = 0;
    h.program = program;
    h.without_lock = std::strstr(text, without_lock_mark) != nullptr;
    return h;
}

#ifdef F_OFD_SETLK
constexpr int set_lock = F_OFD_SETLK, get_lock = F_OFD_GETLK;
#else
constexpr int set_lock = F_SETLK, get_lock = F_GETLK;
#endif

// A write lock of the whole file on its open file description: neither another descriptor of
// the same process nor a child shares or drops it.
bool take_kernel_lock(int fd)
{
    struct flock l {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    return ::fcntl(fd, set_lock, &l) == 0;
}

// A holder's name that still stands for a lock: one under Node (no kernel lock) while it lives;
// under Node also any other writer that lives, whose kernel lock Node cannot see.
bool holder_lives(const Holder& h)
{
    return (h.without_lock || !kernel_locks) && h.pid > 0 && h.pid != own_process() && process_alive(h.pid);
}

bool kernel_lock_held(int fd)
{
    struct flock l {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    return kernel_locks && ::fcntl(fd, get_lock, &l) == 0 && l.l_type != F_UNLCK;
}

std::string absolute_folder(const std::string& folder)
{
    char real[PATH_MAX];
    return ::realpath(folder.c_str(), real) ? std::string(real) : folder;
}
}  // namespace

bool lock_records(const std::string& folder, const char* program, RecordsLock& lock, std::string& error)
{
    const std::string path = in_folder(folder, lock_name);
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = message("%s: its records cannot be locked for a recording (%s: %s)", absolute_folder(folder).c_str(),
                        lock_name, fd < 0 ? std::strerror(errno) : _("not a regular file"));
        if (fd >= 0) ::close(fd);
        return false;
    }
    const bool taken = !kernel_locks || take_kernel_lock(fd);
    const Holder h = read_holder(fd);
    if (!taken || holder_lives(h)) {
        const std::string who = h.pid > 0 && !h.program.empty()
                                    ? message("%s (process %d)", h.program.c_str(), h.pid)
                                    : std::string(_("another program"));
        error = message("%s: is being recorded by %s; one recording per film folder at a time: wait until it ends, or "
                        "end it, then start again", absolute_folder(folder).c_str(), who.c_str());
        ::close(fd);
        return false;
    }
    char text[256];
    const int n = std::snprintf(text, sizeof text, "%d %s\n%s", own_process(), program,
                                kernel_locks ? "" : (std::string(without_lock_mark) + "\n").c_str());
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, text, static_cast<std::size_t>(n), 0) != n) {
        error = message("%s: its records cannot be locked for a recording (%s: %s)", absolute_folder(folder).c_str(),
                        lock_name, std::strerror(errno));
        ::close(fd);
        return false;
    }
    lock.fd = fd;
    return true;
}

void unlock_records(RecordsLock& lock)
{
    if (lock.fd < 0) return;
    // A holder's name left behind would name a process that no longer records.
    (void)!::ftruncate(lock.fd, 0);
    ::close(lock.fd);
    lock.fd = -1;
}

bool records_being_written(const std::string& folder)
{
    const int fd = ::open(in_folder(folder, lock_name).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return false;
    const bool held = kernel_lock_held(fd) || holder_lives(read_holder(fd));
    ::close(fd);
    return held;
}

bool finish_replacement(const std::string& folder, std::string& error)
{
    namespace fs = std::filesystem;
    const fs::path pending = in_folder(folder, replacement_name);
    std::error_code ec;
    if (!fs::is_directory(fs::symlink_status(pending, ec))) return true;
    for (const char* record : record_names) {
        if (!fs::exists(fs::symlink_status(pending / record, ec))) continue;
        if (::rename((pending / record).c_str(), in_folder(folder, record).c_str()) != 0) {
            error = message("%s: cannot be put in place (%s)", record_name(folder, record).c_str(), std::strerror(errno));
            return false;
        }
    }
    // Only the inputs the recording ran on are left.
    fs::remove_all(pending, ec);
    return true;
}

bool replace_records(const std::string& folder, const std::string& scratch, std::string& error)
{
    if (!finish_replacement(folder, error)) return false;
    if (::rename(scratch.c_str(), in_folder(folder, replacement_name).c_str()) != 0) {
        error = message("%s: the recording cannot be put in place (%s)", absolute_folder(folder).c_str(),
                        std::strerror(errno));
        return false;
    }
    // The folder's film is the new one from the rename on: a record that cannot move out now is
    // read where it is, and the next writer moves it.
    std::string later;
    finish_replacement(folder, later);
    return true;
}

std::string record_name(const std::string& folder, const char* record)
{
    return folder == "." ? std::string(record) : in_folder(folder, record);
}

namespace {
// A record to read: the one of a replacement under way, else the folder's own. Null with
// errno ENOENT when neither is there.
int open_record(const std::string& folder, const char* record)
{
    const int fd = ::open(in_folder(in_folder(folder, replacement_name), record).c_str(),
                          O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0 || errno != ENOENT) return fd;
    return ::open(in_folder(folder, record).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

// The record, opened as a stream, once it is known to be a regular file.
std::FILE* open_regular(const std::string& folder, const char* record, bool& missing, std::string& error)
{
    const std::string name = record_name(folder, record);
    missing = false;
    const int fd = open_record(folder, record);
    if (fd < 0) {
        missing = errno == ENOENT;
        // Named like the inputs' refusals: "is a FIFO", "is a directory"; never waited on.
        const std::string problem = regular_file_problem(in_folder(folder, record).c_str());
        error = name + ": " + (problem.empty() ? message("cannot be opened (%s)", std::strerror(errno)) : problem);
        return nullptr;
    }
    struct stat st;
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const std::string problem = regular_file_problem(in_folder(folder, record).c_str());
        error = name + ": " + (problem.empty() ? std::string(_("is not a regular file")) : problem);
    } else if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        error = name + ": " + message("cannot be opened (%s)", std::strerror(errno));
    } else if (std::FILE* f = ::fdopen(fd, "r")) {
        return f;
    } else {
        error = name + ": " + message("cannot be opened (%s)", std::strerror(errno));
    }
    ::close(fd);
    return nullptr;
}

// Whether `f` is still the record a reader opening it now would get.
bool still_current(const std::string& folder, const char* record, std::FILE* f)
{
    if (!f) return true;
    struct stat opened, now;
    const int fd = open_record(folder, record);
    if (fd < 0) return false;
    const bool same = ::fstat(fileno(f), &opened) == 0 && ::fstat(fd, &now) == 0 && opened.st_dev == now.st_dev &&
                      opened.st_ino == now.st_ino;
    ::close(fd);
    return same;
}
}  // namespace

bool open_recording(const std::string& folder, bool log_needed, std::FILE*& film, std::FILE*& energy,
                    std::string& error)
{
    // A replacement renames a folder once and then moves two files: a reader that met it
    // between its two opens opens both again, and a few tries always find it done.
    for (int attempt = 0; attempt < 8; ++attempt) {
        bool missing = false;
        film = open_regular(folder, "film.dat", missing, error);
        if (!film) return false;
        energy = open_regular(folder, "energie.dat", missing, error);
        if (!energy && (log_needed || !missing)) {
            std::fclose(film);
            film = nullptr;
            return false;
        }
        error.clear();
        if (still_current(folder, "film.dat", film) && still_current(folder, "energie.dat", energy)) return true;
        std::fclose(film);
        if (energy) std::fclose(energy);
        film = energy = nullptr;
    }
    error = message("%s: is being replaced over and over; try again", record_name(folder, "film.dat").c_str());
    return false;
}
