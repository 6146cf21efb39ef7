#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Reads whitespace-separated tokens of one small input file with the rules of the C library's
// formatted input ("%s", "%i", "%lf", " %c"), but checks every conversion and can say where
// in the file a bad token stands.
class TextScanner {
public:
    // Loads the whole file; false with `error` set when it cannot be read. Only a regular file
    // of at most `max_input_bytes` is read: a FIFO, a device or a directory is refused without
    // waiting on it, and the size is checked before anything is read.
    bool open(const char* file_name);
    void load_text(const char* file_name, std::string text);  // for content already in memory

    bool word(int max_len, const char* what);
    bool int_i(int& out, const char* what);
    // The same rules for a count that can pass 2^31.
    bool int64_i(std::int64_t& out, const char* what);
    bool real(double& out, const char* what);
    // One character, which must not be one that can begin a number (a digit, sign or point).
    bool letter(char& out, const char* what);
    // Like int_i, but the number must stand on the line of the previous token.
    bool int_i_same_line(int& out, const char* what);

    // Tries an integer at the next token; consumes nothing but white space when there is none.
    bool try_int_i(int& out);
    // Only white space (or a 0xFF byte, read as the end) is left.
    bool at_end();

    // Reads one character; -1 at the end of the text or at a 0xFF byte.
    int next_char();
    void rewind() { pos_ = 0; }

    const std::string& text() const { return text_; }  // what open or load_text took in
    int line() const;  // 1-based line of the current position
    const std::string& error() const { return error_; }
    // "file: message", for faults of the file as a whole.
    bool fail(const std::string& message);
    // "file: line N: message", at the current position or at a given line.
    bool fail_here(const std::string& message) { return fail_at(line(), message); }
    bool fail_at(int line, const std::string& message);

    static constexpr std::size_t max_input_bytes = 4 * 1024 * 1024;

private:
    void skip_space();
    bool try_integer(long long& out, long long lo, long long hi);
    bool token_ends(std::size_t at) const;
    std::string next_token() const;
    bool missing(const char* what);

    std::string file_;
    std::string text_;
    std::size_t pos_ = 0;
    std::string error_;
    mutable std::size_t line_pos_ = 0;  // line_ is the line of this position
    mutable int line_ = 1;
};

// Why `file_name` cannot be read as an input table, or "" when it is a regular file that can.
// Never blocks: a FIFO is refused before anyone opens it.
std::string input_file_problem(const char* file_name);
// The same without the size limit, for the film.
std::string regular_file_problem(const char* file_name);

// `text` with every byte outside printable ASCII written as \xNN, so that a message never
// carries a terminal control sequence or a byte the console cannot show.
std::string escaped(const std::string& text);
