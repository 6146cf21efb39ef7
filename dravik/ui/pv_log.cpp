#include "pv_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace dravik {
namespace {

std::string Reason(const std::string& path, const char* what)
{
    return "\"" + path + "\": " + what + ": " + std::strerror(errno);
}

// A pipe or socket would make the run loop wait for a reader; a directory or block device is
// no log. Character devices stay allowed ("/dev/null" to log nowhere).
const char* Unfit(mode_t mode)
{
    if (S_ISFIFO(mode))
        return "it is a FIFO, not a regular file";
    if (S_ISSOCK(mode))
        return "it is a socket, not a regular file";
    if (S_ISDIR(mode))
        return "it is a directory, not a regular file";
    if (S_ISBLK(mode))
        return "it is a block device, not a regular file";
    return nullptr;
}

}  // namespace

PvLog::~PvLog()
{
    if (file_)
        std::fclose(file_);
}

bool PvLog::Open(const std::string& path, std::string& error)
{
    path_ = path;
    struct stat st;
    if (stat(path.c_str(), &st) == 0) {
        if (const char* unfit = Unfit(st.st_mode)) {
            error = "\"" + path + "\": cannot create the file: " + unfit;
            return false;
        }
    }
    errno = 0;
    // Without O_TRUNC: the file is emptied only once it is known to be a plain file. O_NONBLOCK
    // keeps a FIFO put in place since the check, or a device, from ever holding the loop.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
        error = Reason(path, "cannot create the file");
        return false;
    }
    const char* unfit = fstat(fd, &st) == 0 ? Unfit(st.st_mode) : nullptr;
    if (unfit || (S_ISREG(st.st_mode) && ftruncate(fd, 0) != 0)) {
        error = unfit ? "\"" + path + "\": cannot create the file: " + unfit : Reason(path, "cannot create the file");
        ::close(fd);
        return false;
    }
    file_ = fdopen(fd, "wb");
    if (!file_) {
        error = Reason(path, "cannot create the file");
        ::close(fd);
        return false;
    }
    return true;
}

bool PvLog::WriteLine(double temperature, double volumeOffset, double pressureOffset, std::string& error)
{
    if (!file_)
        return false;
    errno = 0;
    const std::string numbers = FormatLogNumbers(temperature, volumeOffset, pressureOffset);
    if (std::fputs(numbers.c_str(), file_) == EOF || std::fputs(LogLineEnd, file_) == EOF ||
        std::fflush(file_) != 0) {
        error = Reason(path_, "cannot write to the file");
        return false;
    }
    return true;
}

bool PvLog::Close(std::string& error)
{
    if (!file_)
        return true;
    errno = 0;
    const bool ok = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!ok)
        error = Reason(path_, "cannot close the file");
    return ok;
}

}  // namespace dravik
