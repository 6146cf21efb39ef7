#include "text_scanner.hpp"

#include "message_text.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string kind_of(mode_t mode)
{
    if (S_ISDIR(mode)) return _("is a directory, not a regular file");
    if (S_ISFIFO(mode)) return _("is a FIFO, not a regular file");
    if (S_ISCHR(mode)) return _("is a character device, not a regular file");
    if (S_ISBLK(mode)) return _("is a block device, not a regular file");
    if (S_ISSOCK(mode)) return _("is a socket, not a regular file");
    return _("is not a plain file, not a regular file");
}

std::string not_regular(mode_t mode) { return kind_of(mode); }

std::string too_large(long long size)
{
    return message("holds %lld bytes, more than the %zu an input table may have", size, TextScanner::max_input_bytes);
}

std::string errno_text(const char* what) { return std::string(_(what)) + " (" + std::strerror(errno) + ")"; }
}  // namespace

std::string escaped(const std::string& text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c < 0x7F) {
            out += ch;
        } else {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
    }
    return out;
}

namespace {
// stat first: opening a FIFO for reading would wait for a writer.
std::string file_problem(const char* file_name, unsigned long long max_bytes)
{
    struct stat st;
    if (stat(file_name, &st) != 0) return errno_text(N_("cannot be opened"));
    if (!S_ISREG(st.st_mode)) return not_regular(st.st_mode);
    if (static_cast<unsigned long long>(st.st_size) > max_bytes) return too_large(st.st_size);
    return "";
}
}  // namespace

std::string input_file_problem(const char* file_name) { return file_problem(file_name, TextScanner::max_input_bytes); }

std::string regular_file_problem(const char* file_name) { return file_problem(file_name, ~0ULL); }

bool TextScanner::open(const char* file_name)
{
    file_ = file_name;
    text_.clear();
    pos_ = line_pos_ = 0;
    line_ = 1;
    error_.clear();
    const std::string problem = input_file_problem(file_name);
    if (!problem.empty()) return fail(problem);
    // O_NONBLOCK: should the name have been swapped for a FIFO since the check, open and read
    // return at once instead of waiting.
    const int fd = ::open(file_name, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return fail(errno_text(N_("cannot be opened")));
    struct stat st;
    if (fstat(fd, &st) != 0) {
        const std::string message = errno_text(N_("cannot be read"));
        ::close(fd);
        return fail(message);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(not_regular(st.st_mode));
    }
    // Read what the file holds now, and at most one byte more than allowed should it have grown
    // since: such a file is refused without being read whole.
    const std::size_t limit = max_input_bytes + 1;
    text_.resize(std::min(static_cast<std::size_t>(st.st_size) + 1, limit));
    std::size_t got = 0;
    for (;;) {
        if (got == text_.size()) {
            if (got == limit) break;
            text_.resize(std::min(2 * got, limit));
        }
        const ssize_t n = ::read(fd, text_.data() + got, text_.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const std::string message = errno_text(N_("cannot be read"));
            ::close(fd);
            text_.clear();
            return fail(message);
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    text_.resize(got);
    if (got > max_input_bytes) {
        text_.clear();
        return fail(too_large(static_cast<long long>(got)));
    }
    return true;
}

void TextScanner::load_text(const char* file_name, std::string text)
{
    file_ = file_name;
    text_ = std::move(text);
    pos_ = line_pos_ = 0;
    line_ = 1;
    error_.clear();
}

bool TextScanner::fail(const std::string& message)
{
    error_ = file_ + ": " + message;
    return false;
}

bool TextScanner::fail_at(int line, const std::string& message)
{
    return fail(::message("line %d: %s", line, message.c_str()));
}

int TextScanner::line() const
{
    // Counted on from the last answer: readers ask once per entry, and counting from the
    // start each time would make a large file cost its size squared.
    if (pos_ < line_pos_) {
        line_pos_ = 0;
        line_ = 1;
    }
    for (; line_pos_ < pos_ && line_pos_ < text_.size(); ++line_pos_)
        if (text_[line_pos_] == '\n') ++line_;
    return line_;
}

void TextScanner::skip_space()
{
    while (pos_ < text_.size() && is_space(text_[pos_])) ++pos_;
}

// A number must be the whole token: "0,01" is a fault, not 0 followed by a label ",01". A NUL
// byte inside the text ends the C library's conversion but not the token.
bool TextScanner::token_ends(std::size_t at) const
{
    return at >= text_.size() || is_space(text_[at]) || static_cast<unsigned char>(text_[at]) == 0xFF;
}

std::string TextScanner::next_token() const
{
    std::size_t end = pos_;
    while (end < text_.size() && !is_space(text_[end]) && end - pos_ < 40) ++end;
    return escaped(text_.substr(pos_, end - pos_));
}

bool TextScanner::missing(const char* what)
{
    skip_space();
    if (pos_ >= text_.size()) {
        // Name the last line that holds anything: that is where the reader looked in vain.
        while (pos_ > 0 && is_space(text_[pos_ - 1])) --pos_;
        return fail_here(::message("ends before %s", _(what)));
    }
    // 0xFF counts as the end of the file, as for the C library reading it as EOF; say so,
    // because the file itself goes on.
    if (static_cast<unsigned char>(text_[pos_]) == 0xFF)
        return fail_here(::message("byte 0xFF, read as the end of the file, stands where %s belongs", _(what)));
    return fail_here(::message("%s expected, found \"%s\"", _(what), next_token().c_str()));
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
        return fail_here(::message("label word longer than %d characters", max_len));
    }
    return true;
}

bool TextScanner::try_integer(long long& out, long long lo, long long hi)
{
    skip_space();
    if (pos_ >= text_.size()) return false;
    const char* begin = text_.c_str() + pos_;
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(begin, &end, 0);  // base 0: the "%i" rules, 0x hex and leading-0 octal
    if (end == begin || errno == ERANGE || v < lo || v > hi || !token_ends(pos_ + static_cast<std::size_t>(end - begin)))
        return false;
    pos_ += static_cast<std::size_t>(end - begin);
    out = v;
    return true;
}

bool TextScanner::try_int_i(int& out)
{
    long long v = 0;
    if (!try_integer(v, INT_MIN, INT_MAX)) return false;
    out = static_cast<int>(v);
    return true;
}

bool TextScanner::int_i(int& out, const char* what)
{
    if (try_int_i(out)) return true;
    return missing(what);
}

bool TextScanner::int64_i(std::int64_t& out, const char* what)
{
    long long v = 0;
    if (!try_integer(v, INT64_MIN, INT64_MAX)) return missing(what);
    out = v;
    return true;
}

bool TextScanner::int_i_same_line(int& out, const char* what)
{
    const int before = line();
    std::size_t p = pos_;
    while (p < text_.size() && is_space(text_[p]) && text_[p] != '\n') ++p;
    if (p >= text_.size() || text_[p] == '\n') {
        pos_ = p;
        return fail_at(before, ::message("ends before %s", _(what)));
    }
    return int_i(out, what);
}

bool TextScanner::real(double& out, const char* what)
{
    skip_space();
    const char* begin = text_.c_str() + pos_;
    char* end = nullptr;
    double v = std::strtod(begin, &end);
    if (end == begin || !token_ends(pos_ + static_cast<std::size_t>(end - begin))) return missing(what);
    // A number glued to a 0xFF byte with more after it: the file does not end there, and taking
    // the part before the byte would report a value the file never held.
    const std::size_t after = pos_ + static_cast<std::size_t>(end - begin);
    if (after + 1 < text_.size() && static_cast<unsigned char>(text_[after]) == 0xFF && !is_space(text_[after + 1]))
        return fail_here(::message("%s expected, found \"%s\" (a byte 0xFF inside a number)", _(what), next_token().c_str()));
    if (!std::isfinite(v)) return fail_here(::message("%s is not a finite number: \"%s\"", _(what), next_token().c_str()));
    pos_ += static_cast<std::size_t>(end - begin);
    out = v;
    return true;
}

bool TextScanner::letter(char& out, const char* what)
{
    if (at_end()) return missing(what);
    // A character that can begin a number means the letter is missing: taken as the letter, it
    // would tear the number after it apart ("1.109" read as '1' and .109).
    const char c = text_[pos_];
    if ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.') return missing(what);
    out = c;
    ++pos_;
    return true;
}

int TextScanner::next_char()
{
    if (pos_ >= text_.size()) return -1;
    unsigned char c = static_cast<unsigned char>(text_[pos_++]);
    return c == 0xFF ? -1 : c;
}
