#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "build_settings.hpp"
#include "private_display.hpp"
#include "run_state.hpp"
#include "view_state.hpp"

// Bytes of one pixel of a frame: blue, green, red and one unused (ffmpeg's "bgr0").
inline constexpr int frame_pixel_bytes = 4;

// One video frame: the Animation window at the top left and, with charts, the build's chart
// windows in a column beside it, each drawn by the builds' own drawing code at the size of
// its window and read back from the GL back buffer; with a caption band, a black band under
// them for a chapter's caption. `picture` says what is drawn over the specified picture, from
// the frames in `mean` (none without it).
class FrameCanvas {
public:
    FrameCanvas(const RunState& s, const BuildSettings& build, bool charts, const PictureOptions& picture = {},
                MeanPicture* mean = nullptr, bool caption_band = false);
    ~FrameCanvas();
    FrameCanvas(const FrameCanvas&) = delete;
    FrameCanvas& operator=(const FrameCanvas&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }

    // GLUT on the display and one window big enough for every panel. GLUT allows one
    // initialisation per process. The display must outlive the canvas.
    bool open(PrivateDisplay& display, std::string& error);
    // Draws the run state into `pixels`: width() * height() pixels, rows from the top; `caption`
    // goes into the caption band.
    void render(RunState& s, std::vector<std::uint8_t>& pixels, const char* caption = "");

private:
    enum class Content { animation, ekin, epot, load, caption };
    struct Panel {
        Content content;
        int x, y, width, height;
    };
    void read_panel(const Panel& p, std::vector<std::uint8_t>& pixels);

    const BuildSettings& build_;
    Panel panels_[5];
    int n_panels_ = 0;
    PrivateDisplay* display_ = nullptr;
    int width_ = 0, height_ = 0;
    ViewState view_{};
    std::vector<std::uint8_t> rows_;
};
