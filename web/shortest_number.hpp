// std::to_chars of a double, which emscripten's C++ library lacks, for the sources the film page
// shares with the desktop tools (filmexport's CSV writer): the shortest text that reads back as
// the same number, in fixed or scientific notation, whichever is shorter (fixed on a tie), as
// the native library writes it. Included ahead of those sources by web/CMakeLists.txt.
#pragma once
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace std {
inline to_chars_result to_chars(char* first, char* last, double value)
{
    std::string out;
    if (std::signbit(value)) out = "-";
    const double v = std::fabs(value);
    if (v == 0) {
        out += "0";
    } else {
        // The fewest significant digits that read back as the value: correctly rounded, the
        // closest such text.
        char sci[40];
        for (int precision = 0; precision < 17; ++precision) {
            std::snprintf(sci, sizeof sci, "%.*e", precision, v);
            if (std::strtod(sci, nullptr) == v) break;
        }
        const char* e = std::strchr(sci, 'e');
        const int exponent = std::atoi(e + 1);
        std::string digits;
        for (const char* c = sci; c < e; ++c)
            if (*c != '.') digits += *c;
        char tail[8];
        std::snprintf(tail, sizeof tail, "e%c%02d", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
        const std::string scientific =
            digits.substr(0, 1) + (digits.size() > 1 ? "." + digits.substr(1) : "") + tail;
        std::string fixed;
        if (exponent < 0) {
            fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
        } else if (static_cast<std::size_t>(exponent) + 1 >= digits.size()) {
            // A whole number in fixed notation shows all its digits, exactly.
            char whole[400];
            std::snprintf(whole, sizeof whole, "%.0f", v);
            fixed = whole;
        } else {
            fixed = digits.substr(0, exponent + 1) + "." + digits.substr(exponent + 1);
        }
        out += fixed.size() <= scientific.size() ? fixed : scientific;
    }
    if (out.size() > static_cast<std::size_t>(last - first)) return {last, errc::value_too_large};
    std::memcpy(first, out.data(), out.size());
    return {first + out.size(), errc{}};
}
}  // namespace std
