/*
 * Reads a key script and turns it into entries of a frame number and one word of keys, sorted by
 * frame. read_key_script takes the whole file as bytes and hands the text to parse_key_script. The
 * parser stops at the first bad line, with an error naming the file and the line. Blank lines and
 * lines whose first word starts with '#' are skipped, but they still count toward the line
 * numbers.
 */
#include "key_script.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>

bool read_key_script(const std::string& file_name, std::vector<ScriptEntry>& out, std::string& error)
{
    std::ifstream in(file_name, std::ios::binary);
    if (!in) {
        error = file_name + ": cannot be opened";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parse_key_script(file_name, text.str(), out, error);
}

bool parse_key_script(const std::string& file_name, const std::string& text, std::vector<ScriptEntry>& out,
                      std::string& error)
{
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    // On a failure `out` keeps the entries read before the bad line.
    out.clear();
    while (std::getline(lines, line)) {
        ++number;
        std::istringstream fields(line);
        std::string frame_text, keys, extra;
        if (!(fields >> frame_text) || frame_text[0] == '#') continue;
        const std::string where = file_name + ": line " + std::to_string(number) + ": ";
        std::size_t used = 0;
        long frame = -1;
        try {
            frame = std::stol(frame_text, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        // `used` must cover the whole word: "12x" parses as 12 with used 2 and is refused. A word
        // that stol cannot read throws, which leaves used at 0.
        if (used != frame_text.size() || frame < 0) {
            error = where + "\"" + frame_text + "\" is not a frame number";
            return false;
        }
        // A second word must be present and a third must not.
        if (!(fields >> keys) || (fields >> extra)) {
            error = where + "expected a frame number and one word of keys";
            return false;
        }
        // Any 'w' or 'n' anywhere in the word is refused, not only a word made of those letters
        // alone.
        if (keys.find_first_of("wn") != std::string::npos) {
            error = where + "the keys 'w' and 'n' have no meaning in a recording";
            return false;
        }
        out.push_back({frame, keys});
    }
    // The sort is stable, so keys given for the same frame keep their file order.
    std::stable_sort(out.begin(), out.end(), [](const ScriptEntry& a, const ScriptEntry& b) { return a.frame < b.frame; });
    return true;
}
