#include "text_scanner.hpp"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {
// Input files are small tables; anything larger is not one of ours.
constexpr std::size_t max_input_bytes = 4 * 1024 * 1024;

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// A number must be the whole token: "0,01" is a fault, not 0 followed by a label ",01".
bool token_ends(const char* p) { return *p == '\0' || is_space(*p) || static_cast<unsigned char>(*p) == 0xFF; }
}  // namespace

bool TextScanner::open(const char* file_name)
{
    file_ = file_name;
    pos_ = 0;
    error_.clear();
    std::ifstream in(file_name, std::ios::binary);
    if (!in) return fail(std::string("cannot be opened (") + std::strerror(errno) + ")");
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad()) return fail("cannot be read");
    text_ = content.str();
    if (text_.size() > max_input_bytes) return fail("is too large for an input table");
    return true;
}

void TextScanner::load_text(const char* file_name, std::string text)
{
    file_ = file_name;
    text_ = std::move(text);
    pos_ = 0;
    error_.clear();
}

bool TextScanner::fail(const std::string& message)
{
    error_ = file_ + ": " + message;
    return false;
}

int TextScanner::line() const
{
    int n = 1;
    for (std::size_t i = 0; i < pos_ && i < text_.size(); ++i)
        if (text_[i] == '\n') ++n;
    return n;
}

void TextScanner::skip_space()
{
    while (pos_ < text_.size() && is_space(text_[pos_])) ++pos_;
}

std::string TextScanner::next_token() const
{
    std::size_t end = pos_;
    while (end < text_.size() && !is_space(text_[end]) && end - pos_ < 40) ++end;
    return text_.substr(pos_, end - pos_);
}

bool TextScanner::missing(const char* what)
{
    skip_space();
    if (pos_ >= text_.size() || static_cast<unsigned char>(text_[pos_]) == 0xFF)
        return fail("ends before " + std::string(what));
    return fail("line " + std::to_string(line()) + ": " + what + " expected, found \"" + next_token() + "\"");
}

bool TextScanner::at_end()
{
    skip_space();
    return pos_ >= text_.size() || static_cast<unsigned char>(text_[pos_]) == 0xFF;
}

bool TextScanner::word(int max_len, const char* what)
{
    if (at_end()) return missing(what);
    std::size_t start = pos_;
    while (pos_ < text_.size() && !is_space(text_[pos_])) ++pos_;
    if (pos_ - start > static_cast<std::size_t>(max_len)) {
        pos_ = start;
        return fail("line " + std::to_string(line()) + ": label word longer than " + std::to_string(max_len) +
                    " characters");
    }
    return true;
}

bool TextScanner::try_int_i(int& out)
{
    skip_space();
    if (pos_ >= text_.size()) return false;
    const char* begin = text_.c_str() + pos_;
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(begin, &end, 0);  // base 0: the "%i" rules, 0x hex and leading-0 octal
    if (end == begin || errno == ERANGE || v < INT_MIN || v > INT_MAX || !token_ends(end)) return false;
    pos_ += static_cast<std::size_t>(end - begin);
    out = static_cast<int>(v);
    return true;
}

bool TextScanner::int_i(int& out, const char* what)
{
    if (try_int_i(out)) return true;
    return missing(what);
}

bool TextScanner::real(double& out, const char* what)
{
    skip_space();
    const char* begin = text_.c_str() + pos_;
    char* end = nullptr;
    double v = std::strtod(begin, &end);
    if (end == begin || !std::isfinite(v) || !token_ends(end)) return missing(what);
    pos_ += static_cast<std::size_t>(end - begin);
    out = v;
    return true;
}

bool TextScanner::letter(char& out, const char* what)
{
    if (at_end()) return missing(what);
    out = text_[pos_++];
    return true;
}

int TextScanner::next_char()
{
    if (pos_ >= text_.size()) return -1;
    unsigned char c = static_cast<unsigned char>(text_[pos_++]);
    return c == 0xFF ? -1 : c;
}
