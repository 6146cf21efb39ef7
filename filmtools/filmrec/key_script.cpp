/*
 * Reads a recording script through TextScanner and turns its text, line by line, into ScriptEntry
 * values of a frame number and one word of keys. read_key_script only opens the file and hands its
 * whole text on, so parse_key_script can also be fed text that never was a file. Parsing stops at
 * the first bad line.
 */
#include "key_script.hpp"

#include <algorithm>
#include <sstream>

#include "text_scanner.hpp"

bool read_key_script(const std::string& file_name, std::vector<ScriptEntry>& out, std::string& error)
{
    // A script is read by the rules of every input table: only a regular file of bounded size,
    // so a FIFO cannot hang the recorder, a folder is no empty script, /dev/zero no endless one.
    TextScanner in;
    if (!in.open(file_name.c_str())) {
        error = in.error();
        return false;
    }
    return parse_key_script(file_name, in.text(), out, error);
}

bool parse_key_script(const std::string& file_name, const std::string& text, std::vector<ScriptEntry>& out,
                      std::string& error)
{
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    // On failure `out` keeps the entries of the lines before the bad one.
    out.clear();
    while (std::getline(lines, line)) {
        ++number;
        std::istringstream fields(line);
        std::string frame_text, keys, extra;
        // A first word starting with '#' makes the whole line a comment; a blank line has no first
        // word.
        if (!(fields >> frame_text) || frame_text[0] == '#') continue;
        const std::string where = file_name + ": line " + std::to_string(number) + ": ";
        std::size_t used = 0;
        long long frame = -1;
        try {
            frame = std::stoll(frame_text, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        // Trailing characters ("12x": used 2 of 3) and negative numbers are rejected. Out-of-range
        // values throw and become used 0, so they are rejected too.
        if (used != frame_text.size() || frame < 0) {
            error = where + "\"" + frame_text + "\" is not a frame number";
            return false;
        }
        if (!(fields >> keys) || (fields >> extra)) {
            error = where + "expected a frame number and one word of keys";
            return false;
        }
        if (keys.find_first_of("wn") != std::string::npos) {
            error = where + "the keys 'w' and 'n' have no meaning in a recording";
            return false;
        }
        out.push_back({frame, keys});
    }
    // stable_sort keeps the lines of one frame in file order.
    std::stable_sort(out.begin(), out.end(), [](const ScriptEntry& a, const ScriptEntry& b) { return a.frame < b.frame; });
    return true;
}
