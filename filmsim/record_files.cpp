#include "record_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "text_scanner.hpp"

namespace {
std::string not_regular(const char* name)
{
    return std::string(name) + ": is not a regular file; the records cannot be written there";
}

std::string not_writable(const char* name, int cause)
{
    return std::string(name) + ": cannot be opened for writing (" + std::strerror(cause) + ")";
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
            error = std::string(name) + ": cannot be created (" + std::strerror(errno) + ")";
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
            error = std::string(name) + ": cannot be emptied (" + std::strerror(errno) + ")";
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

std::FILE* open_film_for_playback(std::string& error) { return open_record_for_reading("film.dat", error); }

std::FILE* open_record_for_reading(const char* name, std::string& error)
{
    // Named like the inputs' refusals: "is a FIFO", "is a directory"; never opened, never waited on.
    if (const std::string problem = regular_file_problem(name); !problem.empty()) {
        error = std::string(name) + ": " + problem;
        return nullptr;
    }
    const int fd = ::open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = std::string(name) + ": cannot be opened (" + std::strerror(errno) + ")";
        return nullptr;
    }
    struct stat st;
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = std::string(name) + ": is not a regular file";
    } else if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        error = std::string(name) + ": cannot be opened (" + std::strerror(errno) + ")";
    } else if (std::FILE* f = ::fdopen(fd, "r")) {
        return f;
    } else {
        error = std::string(name) + ": cannot be opened (" + std::strerror(errno) + ")";
    }
    ::close(fd);
    return nullptr;
}
