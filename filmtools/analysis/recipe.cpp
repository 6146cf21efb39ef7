/*
 * Parses a film folder's recipe into a Recipe: seed, frame count, check windows, checks and
 * chapters. Each line is split into blank-separated words and dispatched on its first word. The
 * first bad line stops parsing with an error naming the file and line; out is assigned only on
 * success. Each line is checked only against what came before it, so windows and chapters must
 * precede what refers to them. The bounds against the frame count are enforced only for
 * RecipeUse::checks. read_recipe caps the file's size before parsing.
 */
#include "recipe.hpp"

#include "text_scanner.hpp"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {
// A recipe is a handful of lines; anything bigger is not a recipe.
constexpr std::streamsize max_recipe_bytes = 65536;

// A frame number of a check window: the windows count frames as int.
bool frame_number(const std::string& text, int& out)
{
    // INT32_MAX as the limit keeps the cast to int exact.
    unsigned long long v = 0;
    if (!read_whole_number(text, INT32_MAX, v)) return false;
    out = static_cast<int>(v);
    return true;
}

// The whole word is the number: a byte after it that is no separator (a NUL among them, where
// the C library's conversions stop) makes it no number.
bool limit(const std::string& text, double& out)
{
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size() && std::isfinite(out) && out >= 0;
}

// Each kind of check with the windows it reads: angles (a), loop (l).
struct CheckForm {
    const char* name;
    FigureCheck::Kind kind;
    const char* windows;
};
// Each letter is one WINDOW word the check takes, with the kind it must have, in order; load and
// twins take only a limit.
constexpr CheckForm check_forms[] = {
    {"austenite", FigureCheck::Kind::austenite, "a"}, {"strain", FigureCheck::Kind::strain, "a"},
    {"opens", FigureCheck::Kind::opens, "l"},         {"returns", FigureCheck::Kind::returns, "l"},
    {"keeps", FigureCheck::Kind::keeps, "l"},         {"back", FigureCheck::Kind::back, "al"},
    {"load", FigureCheck::Kind::load, ""},            {"twins", FigureCheck::Kind::twins, ""},
};

// A check line against the windows read so far; an empty result when it is sound.
std::string parse_check(const std::vector<std::string>& w, const std::vector<CheckWindow>& windows, FigureCheck& out)
{
    // w[1] names the kind; the names are distinct, so at most one form matches.
    const CheckForm* form = nullptr;
    for (const CheckForm& f : check_forms)
        if (w.size() > 1 && w[1] == f.name) form = &f;
    if (!form) return "a check is \"check KIND WINDOW... LIMIT\" with KIND one of austenite, strain, opens, returns, keeps, back, load, twins";
    const std::size_t n = std::strlen(form->windows);
    // The words are "check", the kind, one name per letter and the limit, hence n + 3. Example:
    // "check back A L 0.01" has five words; A must be an angles window and L a loop window, both
    // read earlier.
    if (w.size() != n + 3 || !limit(w.back(), out.limit))
        return std::string("the check ") + form->name + " takes " + std::to_string(n) + " window name(s) and a limit (a number, 0 or more)";
    out.kind = form->kind;
    out.windows.assign(w.begin() + 2, w.end() - 1);
    for (std::size_t k = 0; k < n; ++k) {
        const auto wanted = form->windows[k] == 'a' ? CheckWindow::Kind::angles : CheckWindow::Kind::loop;
        bool found = false;
        // Only windows read before this line count, and a name with the wrong kind is no match.
        for (const CheckWindow& cw : windows) found = found || (cw.name == out.windows[k] && cw.kind == wanted);
        if (!found)
            return "the check " + std::string(form->name) + " needs an earlier " +
                   (wanted == CheckWindow::Kind::angles ? "angles" : "loop") + " window named " + escaped(out.windows[k]);
    }
    return "";
}
// A line "chapter FRAME TITLE: what to watch" after the chapters read so far; an empty result
// when it is sound. The text is shown as it stands, in a window and burnt into a video: printable
// ASCII only, so that every one of them shows it alike.
std::string parse_chapter(const std::string& line, const std::vector<Chapter>& before, Chapter& out)
{
    constexpr const char* form = "a chapter is \"chapter FRAME TITLE: what to watch\"";
    // The line is reread as text rather than taken from the words, so the blanks inside the
    // caption survive.
    std::istringstream in(line);
    std::string word, number;
    in >> word >> number;
    unsigned long long frame = 0;
    if (!read_whole_number(number, max_frames, frame))
        return std::string(form) + ", with FRAME a whole number";
    std::string text;
    std::getline(in, text);
    const std::size_t start = text.find_first_not_of(" \t");
    // Trims leading blanks and trailing blanks and CR, so CRLF line ends give the same caption.
    text = start == std::string::npos ? "" : text.substr(start, text.find_last_not_of(" \t\r") - start + 1);
    const std::size_t colon = text.find(':');
    // Refused: no colon, a colon first (an empty title), or nothing but blanks after it.
    if (colon == std::string::npos || colon == 0 || text.find_first_not_of(" \t", colon + 1) == std::string::npos)
        return std::string(form) + ": a title, a colon and what to watch";
    for (char ch : text)
        if (ch < ' ' || ch > '~') return "a chapter's text is printable ASCII (no tab, no accent)";
    if (text.size() > 200) return "a chapter's text is at most 200 characters";
    // Frames must rise strictly, so no two chapters share a frame; chapter_at relies on this
    // order.
    if (!before.empty() && static_cast<long long>(frame) <= before.back().frame)
        return "chapter at frame " + number + " comes after the chapter at frame " +
               std::to_string(before.back().frame) + ": chapters go in the order of their frames";
    out.frame = static_cast<long long>(frame);
    // The title drops the blanks before the colon: "Twins form : watch the stripes" gives the
    // title "Twins form".
    out.title = text.substr(0, text.find_last_not_of(" \t", colon - 1) + 1);
    out.caption = text;
    return "";
}
}  // namespace

// Keeps the last chapter starting at or before frame; in rising order that is the chapter
// containing it. With chapters at 0 and 500, frame 499 gives the first, 500 the second and -1
// null.
const Chapter* chapter_at(const Recipe& r, long long frame)
{
    const Chapter* at = nullptr;
    for (const Chapter& c : r.chapters)
        if (c.frame <= frame) at = &c;
    return at;
}

bool read_whole_number(const std::string& text, unsigned long long max, unsigned long long& out)
{
    // The first byte must be a digit, which refuses an empty word, a sign and a leading blank that
    // strtoull would accept or skip.
    if (text.empty() || text[0] < '0' || text[0] > '9') return false;
    char* end = nullptr;
    // errno is cleared so that ERANGE from this call alone marks an overflow; the end test refuses
    // trailing bytes such as "12x".
    errno = 0;
    const unsigned long long v = std::strtoull(text.c_str(), &end, 10);
    if (end != text.c_str() + text.size() || errno != 0 || v > max) return false;
    out = v;
    return true;
}

bool parse_recipe(const std::string& file_name, const std::string& text, Recipe& out, std::string& error,
                  RecipeUse use)
{
    Recipe r;
    bool has_seed = false, has_frames = false;
    std::istringstream lines(text);
    std::string line;
    // number counts every line, skipped or not, so messages name the line as an editor shows it.
    for (int number = 1; std::getline(lines, line); ++number) {
        std::istringstream in(line);
        std::vector<std::string> w;
        for (std::string s; in >> s;) w.push_back(s);
        // A first word starting with '#' makes the whole line a comment.
        if (w.empty() || w[0][0] == '#') continue;
        const std::string where = file_name + ": line " + std::to_string(number) + ": ";
        // A repeated seed or frames line replaces the earlier value; frames must be at least 1,
        // while seed may be 0.
        if ((w[0] == "seed" || w[0] == "frames") && w.size() == 2) {
            const bool seed = w[0] == "seed";
            const unsigned long long max = seed ? max_seed : max_frames;
            const unsigned long long min = seed ? 0 : 1;
            unsigned long long v = 0;
            if (!read_whole_number(w[1], max, v) || v < min) {
                error = where + w[0] + " " + escaped(w[1]) + ": not a whole number from " + std::to_string(min) + " to " +
                        std::to_string(max);
                return false;
            }
            if (seed) {
                r.seed = static_cast<std::uint32_t>(v);
                has_seed = true;
            } else {
                r.frames = static_cast<long long>(v);
                has_frames = true;
            }
        } else if (int a = 0, b = 0;
                   (w[0] == "angles" || w[0] == "loop") && w.size() == 4 && frame_number(w[2], a) && frame_number(w[3], b)) {
            // Reached only when both frame words parsed; a window line with the wrong word count
            // or a bad number falls through to the final error. A window needs at least one frame,
            // so 5 to 5 is refused.
            if (a >= b) {
                error = where + "the window's first frame must come before its last";
                return false;
            }
            const auto kind = w[0] == "angles" ? CheckWindow::Kind::angles : CheckWindow::Kind::loop;
            r.windows.push_back({kind, w[1], {a, b}});
        } else if (w[0] == "chapter") {
            Chapter c;
            if (const std::string problem = parse_chapter(line, r.chapters, c); !problem.empty()) {
                error = where + problem;
                return false;
            }
            r.chapters.push_back(std::move(c));
        } else if (w[0] == "check") {
            FigureCheck c{};
            if (const std::string problem = parse_check(w, r.windows, c); !problem.empty()) {
                error = where + problem;
                return false;
            }
            r.checks.push_back(std::move(c));
        } else {
            error = where + "expected \"seed N\", \"frames N\", \"angles NAME FIRST LAST\", \"loop NAME FIRST LAST\", \"check KIND WINDOW... LIMIT\" or \"chapter FRAME TITLE: what to watch\"";
            return false;
        }
    }
    // Checked at the end, since seed and frames may stand on any line, before or after the
    // windows.
    if (!has_seed || !has_frames) {
        error = file_name + ": needs a line \"seed N\" and a line \"frames N\"";
        return false;
    }
    // As the windows: a user may record fewer frames than the prepared film's chapters reach.
    for (const Chapter& c : r.chapters)
        if (use == RecipeUse::checks && c.frame >= r.frames) {
            error = file_name + ": chapter \"" + c.title + "\" starts at frame " + std::to_string(c.frame) +
                    ", after the last of the " + std::to_string(r.frames) + " frames";
            return false;
        }
    // last is excluded, so a window ending exactly at frames passes: frames 1000 allows last 1000.
    for (const CheckWindow& w : r.windows)
        if (use == RecipeUse::checks && w.frames.last > r.frames) {
            error = file_name + ": window " + escaped(w.name) + " ends after the last of the " + std::to_string(r.frames) +
                    " frames";
            return false;
        }
    out = std::move(r);
    return true;
}

bool read_recipe(const std::string& file_name, Recipe& out, std::string& error, RecipeUse use)
{
    // Only a regular file: a FIFO would hang the reader, a device feed it for ever.
    if (const std::string problem = input_file_problem(file_name.c_str()); !problem.empty()) {
        error = file_name + ": " + problem;
        return false;
    }
    std::ifstream in(file_name, std::ios::binary);
    if (!in) {
        error = file_name + ": cannot be opened (" + std::strerror(errno) + ")";
        return false;
    }
    // Reading one byte past the cap tells an oversized file from one of exactly the cap's size;
    // gcount gives the bytes actually read.
    std::string text(max_recipe_bytes + 1, '\0');
    in.read(text.data(), max_recipe_bytes + 1);
    text.resize(in.gcount());
    if (in.gcount() > max_recipe_bytes) {
        error = file_name + ": is too big for a recipe";
        return false;
    }
    return parse_recipe(file_name, text, out, error, use);
}
