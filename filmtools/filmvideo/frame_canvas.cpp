#include "frame_canvas.hpp"

#include <GL/freeglut.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "animation_window.hpp"
#include "plot_windows.hpp"

namespace {
// The charts' windows are this size in every build.
constexpr int chart_width = 400, chart_height = 220;
// Three lines of the caption's font.
constexpr int caption_line = 17, caption_height = 3 * caption_line + 8;
}  // namespace

FrameCanvas::FrameCanvas(const RunState& s, const BuildSettings& build, bool charts, const PictureOptions& picture,
                         MeanPicture* mean, bool caption_band)
    : build_(build)
{
    view_.picture = picture;
    view_.mean = mean;
    const int aw = animation_width(s), ah = animation_height(s);
    panels_[n_panels_++] = {Content::animation, 0, 0, aw, ah};
    width_ = aw;
    height_ = ah;
    if (charts) {
        int y = 0;
        for (Content c : {Content::ekin, Content::epot, Content::load}) {
            if (c == Content::load && !build.with_load_window) continue;
            panels_[n_panels_++] = {c, aw, y, chart_width, chart_height};
            y += chart_height;
        }
        width_ = aw + chart_width;
        height_ = std::max(ah, y);
    }
    if (caption_band) {
        panels_[n_panels_++] = {Content::caption, 0, height_, width_, caption_height};
        height_ += caption_height;
    }
    rows_.resize(static_cast<std::size_t>(width_) * std::max(height_, chart_height) * frame_pixel_bytes);
}

// GLUT is let go while its display still runs; at process exit it would find the server gone.
// A server ended from outside did not matter to the frames (they never leave this process), so
// then GLUT is left as it is rather than made to fail on it.
FrameCanvas::~FrameCanvas()
{
    if (display_ && display_->running()) glutExit();
}

bool FrameCanvas::open(PrivateDisplay& display, std::string& error)
{
    int argc = 3;
    char name[] = "filmvideo", option[] = "-display";
    std::vector<char> where(display.name().begin(), display.name().end());
    where.push_back('\0');
    char* argv[] = {name, option, where.data(), nullptr};
    // The frames are small: the software renderer draws them fastest in our own thread, and
    // ffmpeg has the other cores. (Tiles come out the same whichever thread draws them.)
    setenv("LP_NUM_THREADS", "0", 0);
    glutInit(&argc, argv);
    display_ = &display;
    int w = 1, h = 1;
    for (int i = 0; i < n_panels_; ++i) {
        w = std::max(w, panels_[i].width);
        h = std::max(h, panels_[i].height);
    }
    glutInitWindowPosition(0, 0);
    glutInitWindowSize(w, h);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB);
    if (glutCreateWindow("filmvideo") <= 0) {
        error = "no GL window on the off-screen display";
        return false;
    }
    init_window_gl();
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    return true;
}

void FrameCanvas::render(RunState& s, std::vector<std::uint8_t>& pixels, const char* caption)
{
    // Only the parts that no panel covers keep these zeros: black, as the window's surroundings.
    pixels.resize(static_cast<std::size_t>(width_) * height_ * frame_pixel_bytes);
    for (int i = 0; i < n_panels_; ++i) {
        const Panel& p = panels_[i];
        // Each panel is drawn as its own window draws it, from the bottom-left corner of the one
        // back buffer, which is cleared by the drawing itself.
        switch (p.content) {
        case Content::animation:
            glClearColor(0, 0, 0, 0);
            reshape_animation_view(s, p.width, p.height);
            draw_animation(s, view_);
            break;
        case Content::ekin:
        case Content::epot:
            // A chart window is black only at its very first redraw; the video shows it as it
            // stays from then on, grey.
            glClearColor(0.4f, 0.4f, 0.4f, 0);
            reshape_energy_plot(p.width, p.height);
            if (p.content == Content::ekin)
                draw_ekin_plot(s, build_);
            else
                draw_epot_plot(s, build_);
            break;
        case Content::load:
            glClearColor(0.4f, 0.4f, 0.4f, 0);
            reshape_load_plot(p.width, p.height);
            draw_load_plot(s, view_.picture.smoothed_load);
            break;
        case Content::caption:
            glClearColor(0, 0, 0, 0);
            glViewport(0, 0, p.width, p.height);
            glClear(GL_COLOR_BUFFER_BIT);
            draw_message(caption, GLUT_BITMAP_HELVETICA_12, caption_line, false, {1, 1, 1});
            break;
        }
        read_panel(p, pixels);
    }
}

void FrameCanvas::read_panel(const Panel& p, std::vector<std::uint8_t>& pixels)
{
    if (p.width <= 0 || p.height <= 0) return;
    // The renderer's own layout, copied without conversion.
    glReadPixels(0, 0, p.width, p.height, GL_BGRA, GL_UNSIGNED_BYTE, rows_.data());
    const std::size_t row = static_cast<std::size_t>(p.width) * frame_pixel_bytes;
    // GL counts rows from the bottom, a video from the top.
    for (int r = 0; r < p.height; ++r)
        std::memcpy(&pixels[(static_cast<std::size_t>(p.y + r) * width_ + p.x) * frame_pixel_bytes],
                    &rows_[static_cast<std::size_t>(p.height - 1 - r) * row], row);
}
