#pragma once
#include <string>
#include <vector>

// One line "FRAME KEYS" of a recording script: the keys go in before frame FRAME (from 0).
struct ScriptEntry {
    long long frame;
    std::string keys;
};

// Parses a script file; blank lines and lines starting with '#' are skipped. Entries come out
// ordered by frame, lines of one frame in file order. False with `error` naming the file and
// line for a malformed line or a key that has no meaning in a recording ('w', 'n').
bool read_key_script(const std::string& file_name, std::vector<ScriptEntry>& out, std::string& error);
bool parse_key_script(const std::string& file_name, const std::string& text, std::vector<ScriptEntry>& out,
                      std::string& error);
