#pragma once
#include <cstdlib>
#include <string>

// A refusal must name the file and must not carry a raw control byte to the console.
inline void check_refusal(const std::string& error, const char* file_name)
{
    if (error.rfind(std::string(file_name) + ": ", 0) != 0) std::abort();
    for (char c : error)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) std::abort();
}

// What an accepted input promises must hold: abort (a finding) when it does not.
inline void require(bool promise)
{
    if (!promise) std::abort();
}
