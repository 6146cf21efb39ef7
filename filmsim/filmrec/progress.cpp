/*
 * Shows how far a recording has got, on a stream that may or may not be a terminal. The
 * constructor fixes the display kind once. An unknown total gives none, a terminal gets the
 * redrawn bar, and anything else gets lines only when asked for. show writes only when the whole
 * percent changes, and finish ends the bar's line.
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

bool is_terminal(std::FILE* stream)
{
#ifdef __EMSCRIPTEN__
    return node_stream_is_terminal(fileno(stream)) != 0;
#else
    return isatty(fileno(stream)) != 0;
#endif
}

ProgressBar::ProgressBar(std::FILE* out, long long total, bool lines)
    : out_(out), total_(total),
      kind_(total <= 0 ? Kind::none : is_terminal(out) ? Kind::bar : lines ? Kind::lines : Kind::none)
{
}

void ProgressBar::show(long long done)
{
    if (kind_ == Kind::none) return;
    // total_ is positive here, since a total of 0 or less made the kind none. The percent
    // truncates: 1 of 3 gives 33.
    const int percent = static_cast<int>(static_cast<double>(done) / static_cast<double>(total_) * 100);
    // last_percent_ starts at -1, so the first call always writes.
    if (percent == last_percent_) return;
    last_percent_ = percent;
    if (kind_ == Kind::lines) {
        std::fprintf(out_, "progress: %lld of %lld frames\n", done, total_);
    } else {
        constexpr int width = 40;
        char bar[width + 1];
        // Example: 33 percent fills 33 * 40 / 100 = 13 of the 40 places.
        for (int i = 0; i < width; ++i) bar[i] = i < percent * width / 100 ? '#' : '.';
        bar[width] = '\0';
        // The carriage return redraws the bar over its own line.
        std::fprintf(out_, "\r[%s] %3d%% (%lld of %lld frames)", bar, percent, done, total_);
    }
    std::fflush(out_);
}

void ProgressBar::finish()
{
    // The newline is written only if the bar was drawn at least once, so the next output starts on
    // a fresh line.
    if (kind_ == Kind::bar && last_percent_ >= 0) std::fputc('\n', out_);
}
