#pragma once
#include <string>

// What OUT becomes, told by its name.
enum class OutputKind { mp4, webm, gif, png_folder };

// The kind of `out` by its extension; false with `error` for any other extension.
bool output_kind(const std::string& out, OutputKind& kind, std::string& error);

// The output is written under a hidden temporary name beside OUT and renamed to OUT only when
// it is complete, so an interrupted or failed run leaves OUT as it was and nothing half-written.
// The temporary file or folder is locked while the run lives: one left by a run that was killed
// outright is removed by the next run for the same OUT.
class OutputTarget {
public:
    OutputTarget() = default;
    ~OutputTarget() { discard(); }
    OutputTarget(const OutputTarget&) = delete;
    OutputTarget& operator=(const OutputTarget&) = delete;

    // Checks OUT (its folder must exist and be writable; an existing folder OUT must be empty,
    // an existing video a regular file) and creates the temporary file or folder.
    bool prepare(const std::string& out, OutputKind kind, std::string& error);
    // Where the encoder writes: the temporary file, or the temporary folder.
    const std::string& path() const { return temp_; }
    bool commit(std::string& error);
    void discard();

private:
    std::string out_;
    std::string temp_;
    OutputKind kind_ = OutputKind::mp4;
    int lock_ = -1;
};
