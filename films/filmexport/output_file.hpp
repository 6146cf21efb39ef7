#pragma once
#include <cstdio>
#include <string>

// A file written under a temporary name beside its final place and renamed onto it only when
// every byte reached the disk, so a failed or killed export never leaves a half-written file
// where a reader expects a whole one, nor replaces an older good one.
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
    // Renames the finished file onto its final name.
    bool commit(std::string& error);

private:
    bool fail(const std::string& what, std::string& error);

    std::string path_, temporary_;
    std::FILE* file_ = nullptr;
    bool committed_ = false;
};
