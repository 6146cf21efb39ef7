/*
 * Writes an export under a temporary name beside its target and only then puts it in place. The
 * calls go open, then writes through stream(), then finish, which flushes, syncs and closes the
 * file, then commit, which renames it onto the target. The destructor closes a stream left open
 * and unlinks the temporary file unless commit succeeded.
 */
#include "output_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

OutputFile::~OutputFile()
{
    if (file_) std::fclose(file_);
    if (!temporary_.empty() && !committed_) ::unlink(temporary_.c_str());
}

bool OutputFile::fail(const std::string& what, std::string& error)
{
    error = path_ + ": " + what + " (" + std::strerror(errno) + ")";
    return false;
}

bool OutputFile::open(const std::string& path, std::string& error)
{
    path_ = path;
    // The temporary name is the target path plus a suffix whose six X's mkstemp replaces, so it
    // lies in the same folder as the target and the rename moves it within one folder.
    std::vector<char> name(path.begin(), path.end());
    for (char c : std::string(".exporting-XXXXXX")) name.push_back(c);
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return fail("cannot be written", error);
    temporary_ = name.data();
    // mkstemp makes the file private; the export gets the permissions any new file would get.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    file_ = ::fdopen(fd, "w");
    if (!file_) {
        ::close(fd);
        return fail("cannot be written", error);
    }
    return true;
}

bool OutputFile::finish(std::string& error)
{
    std::FILE* file = file_;
    file_ = nullptr;
    const bool written = !std::ferror(file) && std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
    // fclose may overwrite errno, so a failed write gets back its own errno and the message
    // reports the first fault.
    const int saved = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written) errno = saved;
    if (!written || !closed) return fail("could not be written completely", error);
    return true;
}

bool OutputFile::commit(std::string& error)
{
    if (std::rename(temporary_.c_str(), path_.c_str()) != 0) return fail("cannot be put in place", error);
    committed_ = true;
    return true;
}
