#include "log_line.h"

#include <charconv>
#include <cstdio>

namespace dravik {
namespace {

// Fixed-point text right-aligned in a field. to_chars ignores the C locale, which Qt sets
// from the environment and which may want a decimal comma. A C++ library without
// floating-point to_chars (WebAssembly's) has only the "C" locale, where snprintf writes
// the same digits: both round the exact binary value.
std::string Field(double value, int width, int decimals)
{
    char buffer[400];  // the longest double in fixed notation has 309 digits before the point
#if __cpp_lib_to_chars >= 201611L
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    std::string text(buffer, result.ptr);
#else
    const int length = std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string text(buffer, length > 0 ? static_cast<std::size_t>(length) : 0);
#endif
    if (static_cast<int>(text.size()) < width)
        text.insert(0, width - text.size(), ' ');
    return text;
}

}  // namespace

std::string FormatLogNumbers(double temperature, double volumeOffset, double pressureOffset)
{
    return Field(temperature, 7, 1) + "  " + Field(volumeOffset, 7, 2) + "  " + Field(pressureOffset, 7, 2);
}

}  // namespace dravik
