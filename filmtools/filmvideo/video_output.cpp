/*
 * Chooses the kind of output from the OUT name and writes it through a temporary file or folder
 * beside OUT. The temporary is named "." + OUT's base name + ".part-" plus six random characters.
 * OutputTarget::prepare checks the parent folder and what already lies at OUT, clears earlier
 * leftovers, and creates and locks the temporary. The caller fills the temporary, then calls
 * commit, which renames it onto OUT, or discard, which removes it. An empty temp_ means that
 * nothing is left to clean up.
 */
#include "video_output.hpp"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "temporary_files.hpp"

namespace {
// A lone "/" is kept; "frames//" becomes "frames".
std::string without_trailing_slashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

bool folder_is_empty(const std::string& path)
{
    DIR* d = opendir(path.c_str());
    // A folder that cannot be opened counts as not empty, so prepare refuses it.
    if (!d) return false;
    bool empty = true;
    while (dirent* e = readdir(d))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) empty = false;
    closedir(d);
    return empty;
}

// Temporary files are created private; the finished output gets the usual permissions.
mode_t usual_mode(mode_t full)
{
    // The umask can only be read by setting it, so it is set to 0 and restored at once; with mask
    // 022, 0666 gives 0644 and 0777 gives 0755.
    const mode_t mask = umask(0);
    umask(mask);
    return full & ~mask;
}
}  // namespace

bool output_kind(const std::string& out, OutputKind& kind, std::string& error)
{
    const std::string name = base_of(without_trailing_slashes(out));
    const std::size_t dot = name.rfind('.');
    // The last path part decides the kind, for example "a/b.gif" gives gif, and the comparison is
    // case-sensitive, so "FILM.MP4" is refused.
    if (out.empty() || name.empty() || name == "." || name == "..") {
        error = "\"" + out + "\": not an output name";
        return false;
    }
    // A trailing slash wins over an extension: "a.mp4/" is a PNG folder, and so are "frames" and
    // ".hidden".
    if (out.back() == '/' || dot == std::string::npos || dot == 0) {
        kind = OutputKind::png_folder;
        return true;
    }
    const std::string ext = name.substr(dot);
    if (ext == ".mp4")
        kind = OutputKind::mp4;
    else if (ext == ".webm")
        kind = OutputKind::webm;
    else if (ext == ".gif")
        kind = OutputKind::gif;
    else {
        error = out + ": unknown kind of output \"" + ext + "\" (.mp4, .webm, .gif, or a folder for PNG frames)";
        return false;
    }
    return true;
}

bool OutputTarget::prepare(const std::string& out, OutputKind kind, std::string& error)
{
    kind_ = kind;
    out_ = without_trailing_slashes(out);
    const std::string folder = folder_of(out_);
    struct stat st;
    // The parent folder must exist and be a folder.
    if (stat(folder.c_str(), &st) != 0) {
        error = out + ": cannot be written (" + folder + ": " + std::strerror(errno) + ")";
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        error = out + ": cannot be written (" + folder + " is not a folder)";
        return false;
    }
    // lstat sees a symbolic link at OUT as itself, so for PNG frames a link to a folder is refused
    // as "not a folder".
    const bool exists = lstat(out_.c_str(), &st) == 0;
    if (kind == OutputKind::png_folder && exists && (!S_ISDIR(st.st_mode) || !folder_is_empty(out_))) {
        error = out + ": " + (S_ISDIR(st.st_mode) ? "is a folder that is not empty" : "exists and is not a folder") +
                "; PNG frames go into a new or empty folder";
        return false;
    }
    if (kind != OutputKind::png_folder && exists && S_ISDIR(st.st_mode)) {
        error = out + ": is a folder";
        return false;
    }
    // The rename would put a plain file in the place of a device, FIFO or symbolic link.
    if (kind != OutputKind::png_folder && exists && !S_ISREG(st.st_mode)) {
        error = out + ": is not a regular file; a video replaces only a regular file";
        return false;
    }
    // Appended piece by piece: "." + string trips a false -Wrestrict warning in GCC 12.
    std::string prefix = ".";
    prefix += base_of(out_);
    prefix += ".part-";
    // Clears leftovers of earlier runs for this OUT. The temporary lies in OUT's own folder, so
    // the final rename stays on one file system.
    remove_stale_temporaries(folder, prefix);
    std::string pattern = folder + "/" + prefix + "XXXXXX";
    // mkstemp and mkdtemp overwrite the XXXXXX in place, so they need a writable NUL-terminated
    // buffer.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (kind == OutputKind::png_folder) {
        // mkdtemp creates the folder with mode 0700; the chmod below widens it to the usual mode.
        if (!mkdtemp(name.data())) {
            error = out + ": cannot be written (" + std::strerror(errno) + ")";
            return false;
        }
        temp_ = name.data();
        chmod(temp_.c_str(), usual_mode(0777));
    } else {
        // mkstemp creates the file with mode 0600; the descriptor is closed, and only the name is
        // kept.
        const int fd = mkstemp(name.data());
        if (fd < 0) {
            error = out + ": cannot be written (" + std::strerror(errno) + ")";
            return false;
        }
        fchmod(fd, usual_mode(0666));
        close(fd);
        temp_ = name.data();
    }
    // The test shows that a later run leaves a temporary in place while its lock is held.
    lock_ = lock_temporary(temp_.c_str());
    return true;
}

bool OutputTarget::commit(std::string& error)
{
    // The rename replaces a regular file at OUT in one step; on failure the temporary is removed,
    // so nothing is left behind.
    if (rename(temp_.c_str(), out_.c_str()) != 0) {
        error = out_ + ": cannot be put in place (" + std::strerror(errno) + ")";
        discard();
        return false;
    }
    // With temp_ empty, a later discard does nothing, so the finished output stays.
    temp_.clear();
    close_temporary_lock(lock_);
    return true;
}

void OutputTarget::discard()
{
    if (temp_.empty()) return;
    if (kind_ == OutputKind::png_folder) {
        // Only what the encoder wrote lies in the temporary folder.
        if (DIR* d = opendir(temp_.c_str())) {
            while (dirent* e = readdir(d))
                if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                    unlink((temp_ + "/" + e->d_name).c_str());
            closedir(d);
        }
        // rmdir fails if anything other than plain entries remains inside the folder.
        rmdir(temp_.c_str());
    } else {
        unlink(temp_.c_str());
    }
    temp_.clear();
    close_temporary_lock(lock_);
}
