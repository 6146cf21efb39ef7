#include "pv_log.h"

#include <cerrno>
#include <charconv>
#include <cstring>

namespace dravik {
namespace {

// Fixed-point text right-aligned in a field; to_chars ignores the C locale,
// which Qt sets from the environment and which may want a decimal comma.
std::string Field(double value, int width, int decimals)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    std::string text(buffer, result.ptr);
    if (static_cast<int>(text.size()) < width)
        text.insert(0, width - text.size(), ' ');
    return text;
}

std::string Reason(const std::string& path, const char* what)
{
    return "\"" + path + "\": " + what + ": " + std::strerror(errno);
}

}  // namespace

std::string FormatLogNumbers(double temperature, double volumeOffset, double pressureOffset)
{
    return Field(temperature, 7, 1) + "  " + Field(volumeOffset, 7, 2) + "  " + Field(pressureOffset, 7, 2);
}

PvLog::~PvLog()
{
    if (file_)
        std::fclose(file_);
}

bool PvLog::Open(const std::string& path, std::string& error)
{
    path_ = path;
    errno = 0;
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) {
        error = Reason(path, "cannot create the file");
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
    if (std::fputs(numbers.c_str(), file_) == EOF || std::fputs("\r\n", file_) == EOF ||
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
