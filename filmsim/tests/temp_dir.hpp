#pragma once
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// A fresh folder under /tmp that is the working directory while the object lives, because the
// engine reads and writes fixed file names in the working directory.
class TempDir {
public:
    TempDir()
    {
        char pattern[] = "/tmp/filmsim-test-XXXXXX";
        path_ = mkdtemp(pattern);
        char cwd[PATH_MAX];
        old_ = getcwd(cwd, sizeof cwd);
        if (chdir(path_.c_str()) != 0) std::abort();
    }
    ~TempDir()
    {
        if (chdir(old_.c_str()) != 0) std::abort();
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    void write(const std::string& name, const std::string& text) const
    {
        std::ofstream(path_ + "/" + name, std::ios::binary) << text;
    }
    std::string read(const std::string& name) const { return read_from(path_ + "/" + name); }
    static std::string read_from(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

private:
    std::string path_;
    std::string old_;
};
