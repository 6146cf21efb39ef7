#include "encoder.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "child_process.hpp"
#include "frame_canvas.hpp"

namespace {
// Video codecs need even sizes: a black row or column goes below or to the right.
constexpr const char* even_size = "pad=ceil(iw/2)*2:ceil(ih/2)*2";

std::vector<std::string> ffmpeg_arguments(OutputKind kind, int width, int height, int fps, const std::string& path)
{
    std::vector<std::string> a = {"ffmpeg", "-hide_banner", "-loglevel", "error", "-nostats", "-y",
                                  "-f", "rawvideo", "-pix_fmt", "bgr0", "-s",
                                  std::to_string(width) + "x" + std::to_string(height), "-framerate", std::to_string(fps),
                                  "-i", "pipe:0"};
    auto add = [&a](std::initializer_list<const char*> more) { a.insert(a.end(), more.begin(), more.end()); };
    switch (kind) {
    case OutputKind::mp4:
        // Plays in every browser: H.264 main profile in yuv420p, index at the front.
        add({"-vf", even_size, "-c:v", "libx264", "-preset", "superfast", "-crf", "23",
             "-pix_fmt", "yuv420p", "-profile:v", "main", "-movflags", "+faststart", "-f", "mp4"});
        break;
    case OutputKind::webm:
        add({"-vf", even_size, "-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8", "-crf", "30", "-b:v",
             "0", "-pix_fmt", "yuv420p", "-f", "webm"});
        break;
    case OutputKind::gif:
        // A palette per frame: one pass, nothing held back, and the few colours of a frame stay exact.
        add({"-lavfi", "split[a][b];[a]palettegen=stats_mode=single:reserve_transparent=0[p];[b][p]paletteuse=new=1:dither=none",
             "-loop", "0", "-f", "gif"});
        break;
    case OutputKind::png_folder:
        add({"-c:v", "png", "-pix_fmt", "rgb24", "-start_number", "0", "-f", "image2"});
        break;
    }
    a.push_back(kind == OutputKind::png_folder ? path + "/%06d.png" : path);
    return a;
}
}  // namespace

bool Encoder::start(OutputKind kind, int width, int height, int fps, const std::string& path, std::string& error)
{
    int p[2];
    if (pipe2(p, O_CLOEXEC) != 0) {
        error = std::string("ffmpeg: no pipe (") + std::strerror(errno) + ")";
        return false;
    }
    const int devnull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    pid_ = spawn_child(ffmpeg_arguments(kind, width, height, fps, path), {{0, p[0]}, {1, devnull}, {2, 2}}, error);
    close(devnull);
    close(p[0]);
    if (pid_ < 0) {
        close(p[1]);
        error = "the encoder: " + error + "; install the package ffmpeg";
        return false;
    }
    pipe_ = p[1];
    // A pipe that holds a whole frame: otherwise every frame passes in 64 KiB pieces, each a
    // switch between us and ffmpeg (on one core, a seventh of the cost of a frame). Where the
    // system allows less, the pipe stays as it is.
    fcntl(pipe_, F_SETPIPE_SZ, std::min(width * height * frame_pixel_bytes, 1 << 20));
    return true;
}

bool Encoder::write(const std::uint8_t* frame, std::size_t bytes, std::string& error)
{
    while (bytes > 0) {
        const ssize_t n = ::write(pipe_, frame, bytes);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = std::string("ffmpeg stopped taking frames (") + std::strerror(errno) + ")";
            return false;
        }
        frame += n;
        bytes -= static_cast<std::size_t>(n);
    }
    return true;
}

bool Encoder::finish(std::string& error)
{
    close(pipe_);
    pipe_ = -1;
    const int status = wait_child(pid_);
    pid_ = -1;
    if (status != 0) {
        error = "ffmpeg failed (exit status " + std::to_string(status) + ")";
        return false;
    }
    return true;
}

void Encoder::abort()
{
    if (pipe_ >= 0) close(pipe_);
    pipe_ = -1;
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        wait_child(pid_);
    }
    pid_ = -1;
}
