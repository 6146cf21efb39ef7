/*
 * Moves the process into one fresh temporary folder, removed at exit, so that readers with fixed
 * file names find the fuzz input written there.
 */
#include "fuzz_dir.hpp"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
std::string dir;

void remove_dir() { std::system(("rm -rf '" + dir + "'").c_str()); }
}  // namespace

void enter_fuzz_dir()
{
    // Later calls keep the same folder.
    if (!dir.empty()) return;
    char pattern[] = "/tmp/md2d-fuzz-input-XXXXXX";
    if (!mkdtemp(pattern) || chdir(pattern) != 0) std::abort();
    dir = pattern;
    std::atexit(remove_dir);
}

void write_fuzz_file(const char* file_name, const std::uint8_t* data, std::size_t size)
{
    std::FILE* f = std::fopen(file_name, "wb");
    if (!f || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0) std::abort();
}
