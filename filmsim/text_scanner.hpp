#pragma once
#include <cstddef>
#include <string>

// Reads whitespace-separated tokens of one small input file with the rules of the C library's
// formatted input ("%s", "%i", "%lf", " %c"), but checks every conversion and can say where
// in the file a bad token stands.
class TextScanner {
public:
    // Loads the whole file; false with `error` set when it cannot be read.
    bool open(const char* file_name);
    void load_text(const char* file_name, std::string text);  // for content already in memory

    bool word(int max_len, const char* what);
    bool int_i(int& out, const char* what);
    bool real(double& out, const char* what);
    bool letter(char& out, const char* what);

    // Tries an integer at the next token; consumes nothing but white space when there is none.
    bool try_int_i(int& out);
    // Only white space (or a 0xFF byte, read as the end) is left.
    bool at_end();

    // Reads one character; -1 at the end of the text or at a 0xFF byte.
    int next_char();
    void rewind() { pos_ = 0; }

    int line() const;  // 1-based line of the current position
    const std::string& error() const { return error_; }
    bool fail(const std::string& message);

private:
    void skip_space();
    std::string next_token() const;
    bool missing(const char* what);

    std::string file_;
    std::string text_;
    std::size_t pos_ = 0;
    std::string error_;
};
