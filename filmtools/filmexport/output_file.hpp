#pragma once
#include <cstdio>
#include <string>

// A file written under a temporary name beside its final place and renamed onto it only when
// every byte reached the disk, so a failed or killed export never leaves a half-written file
// where a reader expects a whole one, nor replaces an older good one. The temporary file is
// locked while it lives: one left by a killed export is removed by the next export to the same
// place, and SIGINT, SIGTERM and SIGHUP remove it before the process ends.
class OutputFile {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();  // drops the temporary file unless committed

    bool open(const std::string& path, std::string& error);
    std::FILE* stream() const { return file_; }
    // Flushes and closes the temporary file; false with a message when anything was not written.
    bool finish(std::string& error);

    // Puts both finished files in place, or neither: should the second rename fail, the first
    // output is given back what it held before (or removed when it is new).
    friend bool commit_together(OutputFile* first, OutputFile* second, std::string& error);

private:
    bool fail(const std::string& what, std::string& error);
    bool keep_old(std::string& error);
    bool rename_in_place(std::string& error);
    void give_back();

    std::string path_, temporary_, backup_;
    std::FILE* file_ = nullptr;
    int lock_ = -1;
    int slot_ = -1;  // in the list the signal handler removes
    bool committed_ = false;
};

// Why `path` cannot be an output of the export, or "": it must be a new name or a regular file
// (never a device, FIFO, socket, folder or symbolic link, which a rename would replace).
std::string output_problem(const std::string& path);

// Whether two output names are one file (the same path spelt differently, or hard links).
bool same_output(const std::string& a, const std::string& b);
