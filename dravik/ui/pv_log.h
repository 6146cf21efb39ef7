#pragma once

#include "log_line.h"

#include <cstdio>
#include <string>

// The log of equilibrium points, "pv.dat": one line per pressure decrease with
// the temperature and the diagram coordinates of the point, always with a
// decimal point and CRLF line ends so that any plotting tool reads it.
namespace dravik {

class PvLog {
public:
    PvLog() = default;
    PvLog(const PvLog&) = delete;
    PvLog& operator=(const PvLog&) = delete;
    ~PvLog();

    // Creates or empties the file. On failure returns false with the reason.
    bool Open(const std::string& path, std::string& error);
    bool IsOpen() const { return file_ != nullptr; }
    // Writes and flushes one line, so that a crash loses no point.
    bool WriteLine(double temperature, double volumeOffset, double pressureOffset, std::string& error);
    bool Close(std::string& error);

private:
    std::FILE* file_ = nullptr;
    std::string path_;
};

}  // namespace dravik
