#include "progress.hpp"

#include <unistd.h>

ProgressBar::ProgressBar(std::FILE* out, long total)
    : out_(out), total_(total), active_(total > 0 && isatty(fileno(out)))
{
}

void ProgressBar::show(long done)
{
    if (!active_) return;
    const int percent = static_cast<int>(100 * done / total_);
    if (percent == last_percent_) return;
    last_percent_ = percent;
    constexpr int width = 40;
    char bar[width + 1];
    for (int i = 0; i < width; ++i) bar[i] = i < percent * width / 100 ? '#' : '.';
    bar[width] = '\0';
    std::fprintf(out_, "\r[%s] %3d%% (%ld of %ld frames)", bar, percent, done, total_);
    std::fflush(out_);
}

void ProgressBar::finish()
{
    if (active_ && last_percent_ >= 0) std::fputc('\n', out_);
}
