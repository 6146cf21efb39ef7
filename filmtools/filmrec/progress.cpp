/*
 * Shows a recording's progress on a stream in one of three ways: a bar redrawn in place on a
 * terminal, lines when they are asked for, or nothing. The constructor picks the way once. show()
 * draws only when the whole-frame percentage changes. show_within_frame() draws at most every 500
 * ms. Both reset last_shown_, so a finished frame also puts off the next within-frame line.
 */
#include "progress.hpp"

#include <unistd.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// Node's file system gives every descriptor to the program as if it were a terminal.
EM_JS(int, node_stream_is_terminal, (int fd), {
    return require('tty').isatty(fd) ? 1 : 0;
});
#endif

namespace {
// How often a long frame shows how far it has come.
constexpr std::chrono::milliseconds within_frame_interval{500};

int percent_of(long long part, long long whole)
{
    // Truncates toward zero: 1 of 3 frames gives 33. `whole` is a positive total for every call
    // from show().
    return static_cast<int>(static_cast<double>(part) / static_cast<double>(whole) * 100);
}
}  // namespace

bool is_terminal(std::FILE* stream)
{
#ifdef __EMSCRIPTEN__
    return node_stream_is_terminal(fileno(stream)) != 0;
#else
    return isatty(fileno(stream)) != 0;
#endif
}

// A terminal gets the bar even when lines were asked for; a total of 0 or less shows nothing.
ProgressBar::ProgressBar(std::FILE* out, long long total, bool lines)
    : out_(out), total_(total),
      kind_(total <= 0 ? Kind::none : is_terminal(out) ? Kind::bar : lines ? Kind::lines : Kind::none),
      last_shown_(std::chrono::steady_clock::now())
{
}

void ProgressBar::show(long long done)
{
    if (kind_ == Kind::none) return;
    const int percent = percent_of(done, total_);
    last_shown_ = std::chrono::steady_clock::now();
    if (percent == last_percent_) return;
    last_percent_ = percent;
    draw(done, percent, "");
}

void ProgressBar::show_within_frame(long long done, long long step, long long steps)
{
    if (kind_ == Kind::none) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - last_shown_ < within_frame_interval) return;
    last_shown_ = now;
    char within[64];
    std::snprintf(within, sizeof within, ", %d%% of frame %lld", percent_of(step, steps), done + 1);
    draw(done, percent_of(done, total_), within);
}

void ProgressBar::draw(long long done, int percent, const char* within)
{
    if (kind_ == Kind::lines) {
        std::fprintf(out_, "progress: %lld of %lld frames%s\n", done, total_, within);
    } else {
        constexpr int width = 40;
        char bar[width + 1];
        // A share of percent*40/100 cells is filled: 50% gives 20 '#' and 20 '.'.
        for (int i = 0; i < width; ++i) bar[i] = i < percent * width / 100 ? '#' : '.';
        bar[width] = '\0';
        // Padded, so that a shorter line covers a longer one before it.
        std::fprintf(out_, "\r[%s] %3d%% (%lld of %lld frames%s)%-20s", bar, percent, done, total_, within, "");
    }
    std::fflush(out_);
}

void ProgressBar::finish()
{
    // Ends the bar's line only if show() drew it at least once.
    if (kind_ == Kind::bar && last_percent_ >= 0) std::fputc('\n', out_);
}
