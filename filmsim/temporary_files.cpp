/*
 * Marks temporary outputs with an exclusive flock held through an open descriptor, so that a later
 * run can delete the ones whose lock is free. remove_stale_temporaries lists a folder and probes
 * each name of the right length and prefix with lock_temporary. It drops each probe lock at once
 * and removes the collected paths with remove_entry only after the listing has ended. folder_of
 * and base_of split a path at its last slash.
 */
#include "temporary_files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

int lock_temporary(const char* path)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return -1;
    // LOCK_NB makes a lock held elsewhere fail at once instead of waiting, and the descriptor is
    // closed so that the failed attempt leaks nothing.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void close_temporary_lock(int& fd)
{
    if (fd >= 0) ::close(fd);
    fd = -1;
}

namespace {
void remove_entry(const std::string& path)
{
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return;
    if (!S_ISDIR(st.st_mode)) {
        ::unlink(path.c_str());
        return;
    }
    // A temporary folder holds only the frames written into it.
    if (DIR* d = ::opendir(path.c_str())) {
        while (dirent* e = ::readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                ::unlink((path + "/" + e->d_name).c_str());
        ::closedir(d);
    }
    ::rmdir(path.c_str());
}
}  // namespace

void remove_stale_temporaries(const std::string& folder, const std::string& prefix)
{
    DIR* d = ::opendir(folder.c_str());
    if (!d) return;
    // Removed after the listing, not during it; a folder holding more than 16 leftovers loses
    // the rest at the next run.
    std::string stale[16];
    int n = 0;
    while (dirent* e = ::readdir(d)) {
        const std::size_t len = std::strlen(e->d_name);
        // Only names exactly six characters longer than the prefix pass: with the prefix
        // ".a.part-", which has 8 characters, a name must have 14.
        if (len != prefix.size() + 6 || std::strncmp(e->d_name, prefix.c_str(), prefix.size()) != 0) continue;
        const std::string path = folder + "/" + e->d_name;
        int lock = lock_temporary(path.c_str());
        if (lock < 0) continue;  // a live process is writing it
        close_temporary_lock(lock);
        if (n < 16) stale[n++] = path;
    }
    ::closedir(d);
    for (int k = 0; k < n; ++k) remove_entry(stale[k]);
}

std::string folder_of(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    // Examples: "out.dat" gives ".", "/out.dat" gives "/", and "a/b/out.dat" gives "a/b".
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string base_of(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
