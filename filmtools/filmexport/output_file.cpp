/*
 * Writes each export output under a temporary name that mkstemp makes beside the target, then
 * renames it onto the target. Calls go in this order: open, writing through stream(), finish, then
 * commit_together. commit_together keeps the first output's old content under a hard-linked second
 * name, so it can be restored if the second rename fails. Temporary names are copied into fixed
 * slots, which a handler for SIGINT, SIGTERM and SIGHUP unlinks before re-raising the signal. The
 * destructor removes any uncommitted temporary and any backup still left.
 */
#include "output_file.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "temporary_files.hpp"

namespace {
// Both temporary and backup names are the output name, this suffix and six mkstemp characters.
// remove_stale_temporaries in open looks for the output's base name followed by this suffix.
const char* const suffix = ".exporting-";

// The temporary names the signal handler removes: fixed storage, as a handler may not allocate.
constexpr int slots = 4;
// When all four slots are taken, add_pending returns -1, and the handler does not remove that
// temporary.
char pending[slots][PATH_MAX];
volatile sig_atomic_t pending_used[slots];

// Restoring the default action and re-raising ends the process with the signal's own status once
// the files are unlinked.
void remove_pending_and_die(int sig)
{
    for (int k = 0; k < slots; ++k)
        if (pending_used[k]) ::unlink(pending[k]);
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

int add_pending(const std::string& path)
{
    // The handlers are installed once, at the first temporary.
    static bool handlers = false;
    if (!handlers) {
        for (int sig : {SIGINT, SIGTERM, SIGHUP}) ::signal(sig, remove_pending_and_die);
        handlers = true;
    }
    for (int k = 0; k < slots; ++k)
        if (!pending_used[k] && path.size() < PATH_MAX) {
            std::memcpy(pending[k], path.c_str(), path.size() + 1);
            pending_used[k] = 1;
            return k;
        }
    return -1;
}

void drop_pending(int& slot)
{
    if (slot >= 0) pending_used[slot] = 0;
    // Resetting to -1 makes a second call, as after rename_in_place and then the destructor, do
    // nothing.
    slot = -1;
}

std::string kind_of(mode_t mode)
{
    if (S_ISLNK(mode)) return "a symbolic link";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a plain file";
}
}  // namespace

std::string output_problem(const std::string& path)
{
    struct stat st;
    // lstat does not follow links, so a symbolic link is judged as itself. A missing path is a new
    // name and is accepted, while any other lstat error is reported with its errno text.
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? "" : std::strerror(errno);
    if (S_ISREG(st.st_mode)) return "";
    return "is " + kind_of(st.st_mode) + ", not a regular file; the export writes only regular files";
}

bool same_output(const std::string& a, const std::string& b)
{
    namespace fs = std::filesystem;
    std::error_code ec1, ec2;
    // Canonical forms match paths that may not exist yet, such as "out.csv" and "./out.csv".
    // equivalent then catches hard links to an existing file.
    const fs::path ca = fs::weakly_canonical(a, ec1), cb = fs::weakly_canonical(b, ec2);
    if (!ec1 && !ec2 && ca == cb) return true;
    std::error_code ec;
    return fs::equivalent(a, b, ec);
}

OutputFile::~OutputFile()
{
    if (file_) std::fclose(file_);
    if (!temporary_.empty() && !committed_) ::unlink(temporary_.c_str());
    if (!backup_.empty()) ::unlink(backup_.c_str());
    drop_pending(slot_);
    close_temporary_lock(lock_);
}

bool OutputFile::fail(const std::string& what, std::string& error)
{
    // The errno text is appended, so fail must be called right after the failing call.
    error = path_ + ": " + what + " (" + std::strerror(errno) + ")";
    return false;
}

bool OutputFile::open(const std::string& path, std::string& error)
{
    path_ = path;
    // Temporaries left by a killed earlier export to the same place are removed first.
    remove_stale_temporaries(folder_of(path), base_of(path) + suffix);
    std::string pattern = path + suffix + "XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return fail("cannot be written", error);
    temporary_ = name.data();
    // The slot is taken as soon as the file exists, so a signal from here on removes it.
    slot_ = add_pending(temporary_);
    // The lock goes with a descriptor of its own, so that it outlives the stream's.
    lock_ = lock_temporary(temporary_.c_str());
    // mkstemp makes the file private; the export gets the permissions any new file would get.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    file_ = ::fdopen(fd, "w");
    // temporary_ is already set, so the destructor unlinks the file after this failure.
    if (!file_) {
        ::close(fd);
        return fail("cannot be written", error);
    }
    return true;
}

bool OutputFile::finish(std::string& error)
{
    std::FILE* file = file_;
    // file_ is cleared first, so the destructor never closes the stream a second time, even on
    // failure.
    file_ = nullptr;
    const bool written = !std::ferror(file) && std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
    // fclose may change errno, so the write's own error is kept for the message.
    const int saved = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written) errno = saved;
    if (!written || !closed) return fail("could not be written completely", error);
    return true;
}

// A second name for what the output holds now, to give it back should the other output fail.
bool OutputFile::keep_old(std::string& error)
{
    // An output that does not exist yet needs no backup, and give_back then just unlinks it.
    if (::access(path_.c_str(), F_OK) != 0) return true;
    std::string pattern = path_ + suffix + "XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return fail("cannot be replaced safely", error);
    ::close(fd);
    ::unlink(name.data());
    if (::link(path_.c_str(), name.data()) != 0) return fail("cannot be replaced safely", error);
    backup_ = name.data();
    return true;
}

bool OutputFile::rename_in_place(std::string& error)
{
    if (std::rename(temporary_.c_str(), path_.c_str()) != 0) return fail("cannot be put in place", error);
    // Marks the temporary as placed, so the destructor no longer unlinks it.
    committed_ = true;
    drop_pending(slot_);
    return true;
}

void OutputFile::give_back()
{
    if (backup_.empty()) {
        ::unlink(path_.c_str());
    } else if (std::rename(backup_.c_str(), path_.c_str()) == 0) {
        // Clearing backup_ stops the destructor from unlinking the restored file.
        backup_.clear();
    }
}

bool commit_together(OutputFile* first, OutputFile* second, std::string& error)
{
    if (!first || !second) {
        OutputFile* only = first ? first : second;
        // With one output only it is renamed alone, and with none the call succeeds.
        return !only || only->rename_in_place(error);
    }
    // If the backup or the first rename fails, no target has been replaced yet. The second
    // temporary is then left to its destructor.
    if (!first->keep_old(error) || !first->rename_in_place(error)) return false;
    if (second->rename_in_place(error)) return true;
    first->give_back();
    return false;
}
