#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

// Outcome of reading a small text file that the user may have replaced by anything.
struct TextFileContents {
    std::optional<std::string> text;  // the bytes with CR LF turned into LF; empty when unreadable
    std::string problem;              // what is wrong, for the user; empty when text is set
};

// Reads a regular file of at most maxBytes bytes that holds no NUL byte.
// Anything else (missing, a folder, a pipe, too large, binary) yields a problem instead of text.
TextFileContents ReadTextFile(const std::filesystem::path& path, std::size_t maxBytes);
