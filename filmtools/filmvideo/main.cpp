// Renders a recorded film frame by frame with the builds' drawing code, off-screen, and hands
// the frames to ffmpeg: an MP4, WebM or GIF, or a folder of PNG frames, for slides and pages.
#include <signal.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "build_table.hpp"
#include "encoder.hpp"
#include "film_playback.hpp"
#include "frame_canvas.hpp"
#include "private_display.hpp"
#include "mean_picture.hpp"
#include "message_text.hpp"
#include "progress.hpp"
#include "recipe.hpp"
#include "run.hpp"
#include "suite_version.hpp"
#include "video_options.hpp"
#include "video_output.hpp"

namespace {
volatile std::sig_atomic_t stop_requested = 0;
void request_stop(int) { stop_requested = 1; }

// The video was written, of the whole frames of a film that ends early.
constexpr int ends_early_status = 3;

int fail_as(int status, const std::string& message)
{
    std::fprintf(stderr, "filmvideo: %s\n", message.c_str());
    return status;
}

int fail(const std::string& message) { return fail_as(1, message); }

std::string absolute(const std::string& path)
{
    if (!path.empty() && path[0] == '/') return path;
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) return path;
    return std::string(cwd) + "/" + path;
}

std::string folder_name(const std::string& dir)
{
    char real[PATH_MAX];
    std::string path = realpath(dir.c_str(), real) ? real : dir;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path.substr(path.rfind('/') + 1);
}

// Film frames that go into the video: from <= f < to, every K-th counted from `from`.
long frames_wanted(const VideoOptions& o, long film_frames)
{
    const long end = o.to < 0 ? film_frames : std::min(o.to, film_frames);
    return end <= o.from ? 0 : (end - o.from + o.every - 1) / o.every;
}

// Held beyond main: when GLUT or Xlib end the process through exit() (as they do when the X
// server goes away), their destructors still stop ffmpeg and remove the temporary output, so
// nothing half-written stays behind. The encoder goes first.
OutputTarget target;
Encoder encoder;
RunState state;
MeanPicture mean_picture;
}  // namespace

int main(int argc, char** argv)
{
    use_message_language();
    answer_help_or_version(argc, argv, "filmvideo", video_usage, _("Report bugs to <%s>.\n"));
    VideoOptions o;
    std::string error;
    if (!parse_video_options(argc, argv, o, error)) {
        std::fprintf(stderr, "filmvideo: %s\n%s", error.c_str(), video_usage);
        return 1;
    }
    OutputKind kind;
    if (!output_kind(o.out, kind, error)) return fail(error);
    const std::string out = absolute(o.out);
    if (const std::string problem = folder_problem(o.dir); !problem.empty()) return fail(problem);
    const std::string build_name = o.build.empty() ? folder_name(o.dir) : o.build;
    const BuildSettings* build = build_named(build_name);
    if (!build) {
        if (o.build.empty())
            return fail(o.dir + ": the folder's name \"" + build_name +
                        "\" is no build (quenby, tovik, marlo, sadrel, pembly); name one with --build");
        return fail("--build " + o.build + ": no such build (quenby, tovik, marlo, sadrel, pembly)");
    }

    Recipe recipe;
    if (!o.chapters.empty()) {
        if (!read_recipe(absolute(o.chapters), recipe, error, RecipeUse::recording)) return fail(error);
        if (recipe.chapters.empty()) return fail(o.chapters + ": has no line \"chapter FRAME TITLE: what to watch\"");
    }
    RunState& s = state;
    if (!open_film(o.dir, *build, s, error, &mean_picture)) return fail(error);
    follow_run(mean_picture, s);
    const long film_frames = count_film_frames(s);
    const long total = frames_wanted(o, film_frames);
    if (total == 0)
        return fail(o.dir + "/film.dat: has " + std::to_string(film_frames) + " frames, none from frame " +
                    std::to_string(o.from));

    if (!target.prepare(out, kind, error)) return fail(error);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) std::signal(sig, request_stop);
    std::signal(SIGPIPE, SIG_IGN);

    // The display outlives the canvas, whose GL state is torn down on it.
    PrivateDisplay display;
    FrameCanvas canvas(s, *build, o.charts, o.picture, &mean_picture, !o.chapters.empty());
    if (canvas.width() < 1 || canvas.height() < 1)
        return fail(o.dir + "/nullage.dat: its box has no extent, so the Animation window has no pixels");
    if (!display.start(canvas.width(), canvas.height(), error) || !canvas.open(display, error)) return fail(error);
    if (!encoder.start(kind, canvas.width(), canvas.height(), o.fps, target.path(), error)) return fail(error);

    std::vector<std::uint8_t> frame;
    ProgressBar bar(stderr, total);
    long written = 0;
    auto emit = [&](long f) {
        const Chapter* chapter = chapter_at(recipe, f);
        canvas.render(s, frame, chapter ? chapter->caption.c_str() : "");
        if (!encoder.write(frame.data(), frame.size(), error)) return false;
        bar.show(++written);
        return true;
    };
    auto wanted = [&o](long f) { return f >= o.from && (f - o.from) % o.every == 0; };
    // The first frame is shown as a build shows it on start: paused. Every later one as it plays.
    bool ok = !wanted(0) || emit(0);
    s.paused = 0;
    for (long f = 1; ok && written < total && !stop_requested; ++f) {
        idle_step(s);
        if (s.paused) break;
        // Every frame goes into the mean, also those the video leaves out.
        follow_run(mean_picture, s);
        if (wanted(f)) ok = emit(f);
    }
    bar.finish();
    int status = 0;
    // A film that ends early (a killed recording cuts its last frame) gives the video of its
    // whole frames, as a build plays them, and says where and why it ends.
    const std::string ends_early =
        !stop_requested && ok && !rest_of_film_is_whole(s) ? o.dir + "/" + s.film.refusal : "";
    // A log line a kill left without its frame is left out, as the other tools say.
    if (!stop_requested && ok && s.film.note[0] != '\0') std::fprintf(stderr, "filmvideo: %s/%s\n", o.dir.c_str(), s.film.note);
    if (stop_requested)
        status = fail("interrupted; " + o.out + " was not written");
    else if (ok && written == 0)
        status = fail(ends_early + "; the film ends early, before frame " + std::to_string(o.from) + "; " + o.out +
                      " was not written");
    else if (!ok || !encoder.finish(error) || !target.commit(error))
        status = fail(error + "; " + o.out + " was not written");
    else {
        std::printf("%s: %ld frames of %i x %i pixels (build %s)\n", o.out.c_str(), written, canvas.width(),
                    canvas.height(), build_name.c_str());
        if (!ends_early.empty())
            status = fail_as(ends_early_status, ends_early + "; the film ends early, and " + o.out +
                                                    " holds the frames asked for before it");
    }
    encoder.abort();
    target.discard();
    // The frames never needed the server after the start, so one ended from outside meanwhile
    // changes nothing written; but the GL libraries' exit handlers would fail on it.
    if (!display.running()) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
