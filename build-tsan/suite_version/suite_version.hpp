#pragma once
#include <cstdio>
#include <cstdlib>
#include <cstring>

// The suite's version, from its build description, and the answers every command-line tool
// gives to --help and --version before it reads any other argument.
inline constexpr const char* suite_version = "1.0.0";

// Answers --help (the usage on standard output) and --version, then ends the program with
// status 0; returns when the command line asks for neither.
inline void answer_help_or_version(int argc, char** argv, const char* program, const char* usage)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(usage, stdout);
        } else if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s (md2d-suite) %s\n", program, suite_version);
        } else {
            continue;
        }
        std::exit(std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1);
    }
}
