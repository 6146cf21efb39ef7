/*
 * Checks the path's status before opening, reads at most one byte past the limit, rejects
 * oversized or NUL-holding contents, then turns CR LF pairs into LF.
 */
#include "text_file.h"

#include <fstream>
#include <system_error>

namespace {

// No text, only the message for the user.
TextFileContents Problem(std::string what) { return {std::nullopt, std::move(what)}; }

std::string WithUnixLineEnds(const std::string& bytes)
{
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // A CR is dropped only when an LF follows it, so "a\r\nb" becomes "a\nb" while a lone or
        // trailing CR stays.
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            continue;
        text += bytes[i];
    }
    return text;
}

}  // namespace

TextFileContents ReadTextFile(const std::filesystem::path& path, std::size_t maxBytes)
{
    std::error_code error;
    // This overload reports through error instead of throwing; not_found is tested first, as a
    // missing path also sets error.
    const auto status = std::filesystem::status(path, error);
    if (status.type() == std::filesystem::file_type::not_found)
        return Problem("the file does not exist");
    if (error)
        return Problem("the file cannot be examined (" + error.message() + ")");
    // Opening a pipe or device would block or never end, so only plain files are read.
    if (status.type() != std::filesystem::file_type::regular)
        return Problem("it is not a plain file");

    std::ifstream in(path, std::ios::binary);
    if (!in)
        return Problem("the file cannot be opened for reading");
    std::string bytes;
    // One byte beyond the limit: with maxBytes 16, a 17-byte file fills all 17 and is rejected,
    // without reading the rest.
    bytes.resize(maxBytes + 1);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Reaching the end early sets eof and fail but not bad, so a short file passes.
    if (in.bad())
        return Problem("reading the file failed");
    // gcount trims the buffer to the bytes actually read.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (bytes.size() > maxBytes)
        return Problem("the file is larger than " + std::to_string(maxBytes) + " bytes");
    if (bytes.find('\0') != std::string::npos)
        return Problem("the file holds binary data, not text");
    return {WithUnixLineEnds(bytes), {}};
}
