#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "build_process.hpp"
#include "private_display.hpp"
#include "temp_dir.hpp"

// After the test framework: Xlib defines names such as None as macros.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {
std::string shell_word(const std::string& s) { return "'" + s + "'"; }

std::string output_of(const std::string& command)
{
    std::string out;
    if (std::FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, got);
        pclose(p);
    }
    return out;
}

bool exists(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// A film folder with the marlo crystal and, when frames > 0, a film of that many frames.
void marlo_folder(const std::string& dir, int frames)
{
    mkdir(dir.c_str(), 0755);
    ASSERT_EQ(std::system(("cp " FILMS_DIR "/marlo/*.dat " + shell_word(dir)).c_str()), 0);
    if (frames > 0) {
        const std::string command = std::string(FILMREC_PATH) + " --dir " + shell_word(dir) + " --seed 4 --frames " +
                                    std::to_string(frames) + " --script " FILMS_DIR "/marlo/script.txt >/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
}

struct Outcome {
    int status;
    std::string err;
};

Outcome filmvideo(const std::string& args, const std::string& scratch)
{
    const std::string err = scratch + "/filmvideo-err.txt";
    const int rc = std::system((std::string(FILMVIDEO_PATH) + " " + args + " >/dev/null 2>" + shell_word(err)).c_str());
    return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, TempDir::read_from(err)};
}

struct Probe {
    std::string codec, pix_fmt;
    int width = 0, height = 0;
    long frames = 0;
};

Probe probe(const std::string& file)
{
    const std::string text = output_of("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                                       "stream=codec_name,pix_fmt,width,height,nb_read_frames -of default=nw=1 " +
                                       shell_word(file));
    Probe p;
    auto field = [&text](const std::string& key) {
        const std::size_t at = text.find(key + "=");
        return at == std::string::npos ? std::string() : text.substr(at + key.size() + 1, text.find('\n', at) - at - key.size() - 1);
    };
    p.codec = field("codec_name");
    p.pix_fmt = field("pix_fmt");
    p.width = std::atoi(field("width").c_str());
    p.height = std::atoi(field("height").c_str());
    p.frames = std::atol(field("nb_read_frames").c_str());
    return p;
}

// RGB bytes of a PNG, rows from the top.
std::string png_pixels(const std::string& file)
{
    return output_of("ffmpeg -v error -i " + shell_word(file) + " -f rawvideo -pix_fmt rgb24 -");
}

std::vector<std::string> leftovers(const std::string& folder)
{
    std::vector<std::string> names;
    const std::string list = output_of("ls -A " + shell_word(folder));
    for (std::size_t at = 0; at < list.size();) {
        const std::size_t end = list.find('\n', at);
        const std::string name = list.substr(at, end - at);
        if (name.find(".part-") != std::string::npos) names.push_back(name);
        at = end == std::string::npos ? list.size() : end + 1;
    }
    return names;
}

// DISPLAY names this display while the object lives, for the build, xdotool and Xlib alike.
class OnDisplay {
public:
    explicit OnDisplay(const std::string& name)
    {
        if (const char* old = std::getenv("DISPLAY")) old_ = old;
        setenv("DISPLAY", name.c_str(), 1);
    }
    ~OnDisplay()
    {
        if (old_.empty())
            unsetenv("DISPLAY");
        else
            setenv("DISPLAY", old_.c_str(), 1);
    }
    OnDisplay(const OnDisplay&) = delete;
    OnDisplay& operator=(const OnDisplay&) = delete;

private:
    std::string old_;
};

// A 30-frame marlo film in a folder named after its build, shared by the tests that only read it.
class Video : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        scratch_ = std::make_unique<TempDir>();
        film_ = scratch_->path() + "/marlo";
        marlo_folder(film_, 30);
    }
    static void TearDownTestSuite() { scratch_.reset(); }
    static std::unique_ptr<TempDir> scratch_;
    static std::string film_;
};
std::unique_ptr<TempDir> Video::scratch_;
std::string Video::film_;

TEST_F(Video, EveryKindOfOutputHoldsTheFramesAtTheWindowsSize)
{
    TempDir out;
    // The folder is named after its build, so no --build is needed.
    const Outcome png = filmvideo(shell_word(film_) + " " + shell_word(out.path() + "/frames"), out.path());
    ASSERT_EQ(png.status, 0) << png.err;
    const Probe first = probe(out.path() + "/frames/000000.png");
    EXPECT_EQ(first.codec, "png");
    ASSERT_GT(first.width, 0);
    EXPECT_TRUE(exists(out.path() + "/frames/000029.png"));
    EXPECT_FALSE(exists(out.path() + "/frames/000030.png"));
    const int w = first.width, h = first.height;

    struct Case {
        const char* name;
        const char* codec;
        const char* pix_fmt;
    };
    for (const Case& c : {Case{"film.mp4", "h264", "yuv420p"}, Case{"film.webm", "vp9", "yuv420p"}, Case{"film.gif", "gif", "bgra"}}) {
        const Outcome r = filmvideo(shell_word(film_) + " " + shell_word(out.path() + "/" + c.name), out.path());
        ASSERT_EQ(r.status, 0) << c.name << ": " << r.err;
        const Probe p = probe(out.path() + "/" + c.name);
        EXPECT_EQ(p.codec, c.codec) << c.name;
        EXPECT_EQ(p.pix_fmt, c.pix_fmt) << c.name;
        EXPECT_EQ(p.frames, 30) << c.name;
        // Video codecs take even sizes only; GIF keeps the window's own.
        const bool even = std::string(c.codec) != "gif";
        EXPECT_EQ(p.width, even ? (w + 1) / 2 * 2 : w) << c.name;
        EXPECT_EQ(p.height, even ? (h + 1) / 2 * 2 : h) << c.name;
    }
    EXPECT_TRUE(leftovers(out.path()).empty());
}

TEST_F(Video, FrameRangeAndChartsShapeTheVideo)
{
    TempDir out;
    struct Case {
        const char* options;
        long frames;
        int extra_width;   // beside the Animation window
        int chart_height;  // the charts' column, 0 without charts
    };
    const Case cases[] = {
        {"--from 2 --to 20 --every 4", 5, 0, 0},  // frames 2, 6, 10, 14, 18
        {"--from 25", 5, 0, 0},
        {"--to 7", 7, 0, 0},
        {"--charts", 30, 400, 440},
        {"--charts --build quenby", 30, 400, 660},  // the loading build adds its load chart
    };
    const Probe window = [&] {
        filmvideo("--to 1 " + shell_word(film_) + " " + shell_word(out.path() + "/one"), out.path());
        return probe(out.path() + "/one/000000.png");
    }();
    ASSERT_GT(window.width, 0);
    int n = 0;
    for (const Case& c : cases) {
        const std::string target = out.path() + "/v" + std::to_string(n++);
        const Outcome r = filmvideo(std::string(c.options) + " " + shell_word(film_) + " " + shell_word(target), out.path());
        ASSERT_EQ(r.status, 0) << c.options << ": " << r.err;
        char last[32];
        std::snprintf(last, sizeof last, "/%06ld.png", c.frames - 1);
        EXPECT_TRUE(exists(target + last)) << c.options;
        std::snprintf(last, sizeof last, "/%06ld.png", c.frames);
        EXPECT_FALSE(exists(target + last)) << c.options;
        const Probe p = probe(target + "/000000.png");
        EXPECT_EQ(p.width, window.width + c.extra_width) << c.options;
        EXPECT_EQ(p.height, std::max(window.height, c.chart_height)) << c.options;
    }
}

// The mean picture, the cells and a chapter's caption: the cells' fills show, the caption band
// lies under the picture and says the chapter of each frame, and the mean differs from the
// frame once it holds more than one.
TEST_F(Video, PictureOptionsAndChapterCaptions)
{
    TempDir out;
    out.write("recipe", "seed 4\nframes 30\nchapter 0 Warm: square on average\nchapter 20 Later: still square\n");
    const std::string film = shell_word(film_);
    ASSERT_EQ(filmvideo(film + " " + shell_word(out.path() + "/plain"), out.path()).status, 0);
    ASSERT_EQ(filmvideo("--cells " + film + " " + shell_word(out.path() + "/cells"), out.path()).status, 0);
    const Outcome r = filmvideo("--mean 30 --cells --chapters " + shell_word(out.path() + "/recipe") + " " + film + " " +
                                    shell_word(out.path() + "/mean"),
                                out.path());
    ASSERT_EQ(r.status, 0) << r.err;
    const Probe plain = probe(out.path() + "/plain/000000.png");
    const Probe mean = probe(out.path() + "/mean/000000.png");
    EXPECT_EQ(mean.width, plain.width);
    ASSERT_GT(mean.height, plain.height);
    const auto frame = [&](const char* video, int f) {
        char name[32];
        std::snprintf(name, sizeof name, "/%06d.png", f);
        return png_pixels(out.path() + "/" + video + name);
    };
    // The square cells' dark grey fill (0.2) is in the picture with --cells only.
    const auto has_grey_fill = [](const std::string& rgb) {
        for (std::size_t p = 0; p + 2 < rgb.size(); p += 3)
            if (rgb[p] == 51 && rgb[p + 1] == 51 && rgb[p + 2] == 51) return true;
        return false;
    };
    EXPECT_FALSE(has_grey_fill(frame("plain", 10)));
    EXPECT_TRUE(has_grey_fill(frame("cells", 10)));
    EXPECT_TRUE(has_grey_fill(frame("mean", 10)));
    // The band: the same caption within a chapter, another in the next.
    const std::size_t band = static_cast<std::size_t>(plain.height) * mean.width * 3;
    const auto caption = [&](int f) { return frame("mean", f).substr(band); };
    EXPECT_NE(caption(0).find_first_not_of('\0'), std::string::npos) << "the caption is drawn";
    EXPECT_EQ(caption(0), caption(19));
    EXPECT_NE(caption(19), caption(20));
    // The mean of the frames so far, not the frame itself.
    EXPECT_NE(frame("mean", 29).substr(0, band), frame("cells", 29).substr(0, band));

    EXPECT_EQ(filmvideo("--mean 301 " + film + " " + shell_word(out.path() + "/bad"), out.path()).err.find(
                  "--mean 301: not a number of frames from 1 to 300"),
              0u + std::string("filmvideo: ").size());
}

// The first frame is the picture the build's Animation window shows on start (the film's first
// frame, paused), read back from the window through the X server: every pixel, labels included.
// The build runs on a display of this test's own: on the shared test display another test's
// window may lie over this one, and a grab then shows that window's pixels.
TEST_F(Video, FirstFrameIsTheBuildsAnimationWindow)
{
    PrivateDisplay screen;
    std::string error;
    ASSERT_TRUE(screen.start(1280, 1024, error)) << error;
    const OnDisplay on_screen(screen.name());
    TempDir out;
    const Outcome r = filmvideo(shell_word(film_) + " " + shell_word(out.path() + "/frames"), out.path());
    ASSERT_EQ(r.status, 0) << r.err;
    const Probe p = probe(out.path() + "/frames/000000.png");
    const std::string video = png_pixels(out.path() + "/frames/000000.png");
    ASSERT_EQ(video.size(), static_cast<std::size_t>(p.width) * p.height * 3);

    BuildProcess build(BUILD_PATH, film_);
    const unsigned long window = build.window("Animation");
    ASSERT_NE(window, 0u) << TempDir::read_from(film_ + "/err.txt");
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    XWindowAttributes a;
    XGetWindowAttributes(d, window, &a);
    ASSERT_EQ(a.width, p.width);
    ASSERT_EQ(a.height, p.height);
    // The window redraws continuously; wait until two grabs agree and show something.
    std::string shown, previous;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        XImage* image = XGetImage(d, window, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
        if (!image) continue;
        shown.clear();
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x) {
                const unsigned long px = XGetPixel(image, x, y);
                shown += static_cast<char>((px >> 16) & 0xff);
                shown += static_cast<char>((px >> 8) & 0xff);
                shown += static_cast<char>(px & 0xff);
            }
        XDestroyImage(image);
        if (shown == previous && shown.find_first_not_of('\0') != std::string::npos) break;
        previous = shown;
    }
    XCloseDisplay(d);
    build.wait_exit(0);
    long differing = 0, first = -1;
    for (std::size_t i = 0; i < video.size(); i += 3)
        if (video.compare(i, 3, shown, i, 3) != 0) {
            if (first < 0) first = static_cast<long>(i / 3);
            ++differing;
        }
    EXPECT_EQ(differing, 0) << "first differing pixel at column " << first % p.width << ", row " << first / p.width;
    // The picture holds the paused state's label: white pixels above the box, not only atoms.
    EXPECT_NE(video.find("\xff\xff\xff"), std::string::npos);
}

TEST_F(Video, TheCutOfARunThatIsStoppedLeavesNothingAtOut)
{
    TempDir out;
    const std::string long_film = out.path() + "/marlo";
    marlo_folder(long_film, 1500);
    const std::string target = out.path() + "/stopped.mp4";
    const pid_t pid = fork();
    if (pid == 0) {
        execl(FILMVIDEO_PATH, FILMVIDEO_PATH, long_film.c_str(), target.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the run ended before it was stopped";
    EXPECT_FALSE(exists(target));
    EXPECT_TRUE(leftovers(out.path()).empty());
}

TEST(VideoBadInput, IsRefusedWithItsNameAndLeavesOutAsItWas)
{
    TempDir t;
    const std::string good = t.path() + "/marlo";
    marlo_folder(good, 3);
    const std::string no_film = t.path() + "/nofilm", empty_film = t.path() + "/emptyfilm", folder_film = t.path() + "/folderfilm";
    marlo_folder(no_film, 0);
    marlo_folder(empty_film, 0);
    t.write("emptyfilm/film.dat", "");
    marlo_folder(folder_film, 0);
    mkdir((folder_film + "/film.dat").c_str(), 0755);
    mkdir((t.path() + "/full").c_str(), 0755);
    t.write("full/keep.png", "kept");
    mkdir((t.path() + "/afolder.mp4").c_str(), 0755);
    t.write("old.mp4", "an earlier video");
    // A film damaged in its first frame: its first atom is not a number. There is no film to show.
    const std::string damaged_film = t.path() + "/damagedfilm";
    marlo_folder(damaged_film, 3);
    std::string film = t.read("damagedfilm/film.dat");
    const std::size_t at = film.find('\n') + 1;
    film.replace(at, film.find('\t', at) - at, "nan");
    t.write("damagedfilm/film.dat", film);
    mkfifo((t.path() + "/fifo.mp4").c_str(), 0600);

    struct Case {
        const char* what;
        std::string args;
        std::string out;      // checked afterwards: absent, or unchanged when it existed
        std::string named;    // the message names it
    };
    const std::string o = t.path() + "/out.mp4";
    const Case cases[] = {
        {"missing folder", shell_word(t.path() + "/nowhere") + " --build marlo " + shell_word(o), o, "nowhere"},
        {"folder without film", shell_word(no_film) + " --build marlo " + shell_word(o), o, "film.dat"},
        {"empty film", shell_word(empty_film) + " --build marlo " + shell_word(o), o, "film.dat"},
        {"film that is a folder", shell_word(folder_film) + " --build marlo " + shell_word(o), o, "film.dat"},
        {"failed run keeps an earlier video", shell_word(no_film) + " --build marlo " + shell_word(t.path() + "/old.mp4"),
         t.path() + "/old.mp4", "film.dat"},
        {"unknown build", "--build nope " + shell_word(good) + " " + shell_word(o), o, "nope"},
        {"folder not named after a build", shell_word(no_film) + " " + shell_word(o), o, "--build"},
        {"unknown kind of output", shell_word(good) + " " + shell_word(t.path() + "/out.avi"), t.path() + "/out.avi", "out.avi"},
        {"output in a missing folder", shell_word(good) + " " + shell_word(t.path() + "/no/out.mp4"), t.path() + "/no/out.mp4", "no/out.mp4"},
        {"output under a file", shell_word(good) + " " + shell_word(t.path() + "/old.mp4/out.mp4"), t.path() + "/old.mp4/out.mp4", "old.mp4/out.mp4"},
        {"frames into a folder in use", shell_word(good) + " " + shell_word(t.path() + "/full"), t.path() + "/full/000000.png", "full"},
        {"video onto a folder", shell_word(good) + " " + shell_word(t.path() + "/afolder.mp4"), t.path() + "/afolder.mp4/x", "afolder.mp4"},
        {"frame range past the film", "--from 3 " + shell_word(good) + " " + shell_word(o), o, "film.dat"},
        {"film damaged in its first frame", shell_word(damaged_film) + " --build marlo " + shell_word(o), o,
         "film.dat: line 2 (frame 1): x and y of atom 1 are not two finite numbers"},
        {"bad option value", "--every 0 " + shell_word(good) + " " + shell_word(o), o, "--every"},
        {"missing folder not named after a build", shell_word(t.path() + "/nowhere") + " " + shell_word(o), o,
         "nowhere: cannot enter the folder"},
        {"video onto a FIFO", shell_word(good) + " " + shell_word(t.path() + "/fifo.mp4"), t.path() + "/fifo.mp4/x",
         "fifo.mp4: is not a regular file"},
    };
    for (const Case& c : cases) {
        const bool existed = exists(c.out);
        const std::string before = existed ? t.read_from(c.out) : "";
        const Outcome r = filmvideo(c.args, t.path());
        EXPECT_EQ(r.status, 1) << c.what;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << c.what << ": " << r.err;
        if (existed)
            EXPECT_EQ(t.read_from(c.out), before) << c.what;
        else
            EXPECT_FALSE(exists(c.out)) << c.what;
        EXPECT_TRUE(leftovers(t.path()).empty()) << c.what;
    }
    EXPECT_EQ(t.read("full/keep.png"), "kept");
}
// A film that ends early (cut inside its last frame by a killed recording, or damaged after
// whole frames) gives the video of its whole frames, as a build plays them up to where it
// pauses; the tool names the line and the cause and ends with status 3.
TEST(VideoOfAFilmThatEndsEarly, HoldsItsWholeFramesAndSaysWhereItEnds)
{
    TempDir t;
    // The tail line of frame 3 lacks its last field.
    const std::string cut_film = t.path() + "/cutfilm";
    marlo_folder(cut_film, 3);
    std::string film = t.read("cutfilm/film.dat");
    t.write("cutfilm/film.dat", film.substr(0, film.rfind('\t')));
    // The first atom of the second frame is not a number.
    const std::string damaged_film = t.path() + "/damagedfilm";
    marlo_folder(damaged_film, 3);
    film = t.read("damagedfilm/film.dat");
    std::size_t at = 0;
    for (int line = 0; line < 41 + 2 + 1; ++line) at = film.find('\n', at) + 1;
    film.replace(at, film.find('\t', at) - at, "nan");
    t.write("damagedfilm/film.dat", film);

    const std::string cut = "film.dat: line 129 (frame 3): the frame is cut off at the end of the film";
    const std::string damaged = "film.dat: line 45 (frame 2): x and y of atom 1 are not two finite numbers";
    const struct {
        const char* what;
        std::string options, folder;
        int status;
        int frames;  // in the video
        std::string said;
    } cases[] = {
        {"cut inside its last frame", "", cut_film, 3, 2, cut + "; the film ends early"},
        {"cut inside a frame after the range", "--to 1 ", cut_film, 3, 1, cut + "; the film ends early"},
        {"damaged after its first frame", "", damaged_film, 3, 1, damaged + "; the film ends early"},
        {"damaged before the range", "--from 1 ", damaged_film, 1, 0, damaged + "; the film ends early, before frame 1"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string target = t.path() + "/frames" + std::to_string(n++);
        const Outcome r = filmvideo(c.options + shell_word(c.folder) + " --build marlo " + shell_word(target), t.path());
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.err;
        EXPECT_NE(r.err.find(c.folder + "/" + c.said), std::string::npos) << c.what << ": " << r.err;
        for (int f = 0; f <= c.frames; ++f) {
            char name[32];
            std::snprintf(name, sizeof name, "/%06d.png", f);
            EXPECT_EQ(exists(target + name), f < c.frames) << c.what << ": frame " << f;
        }
        EXPECT_TRUE(leftovers(t.path()).empty()) << c.what;
    }
}

// A run killed outright (SIGKILL) cannot remove its temporary output: the next run for the same
// OUT does, while one that a live run holds stays.
TEST_F(Video, TheNextRunRemovesTheTemporaryOutputOfAKilledOne)
{
    TempDir out;
    const std::string video = out.path() + "/film.mp4", frames = out.path() + "/frames";
    out.write(".film.mp4.part-AbC123", "half a video");
    mkdir((out.path() + "/.frames.part-AbC123").c_str(), 0700);
    out.write(".frames.part-AbC123/000000.png", "half a frame");
    out.write(".film.mp4.part-XyZ789", "a video being made");
    const std::string live = out.path() + "/.film.mp4.part-XyZ789";
    const int held = open(live.c_str(), O_RDONLY);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    for (const std::string& target : {video, frames}) {
        const Outcome r = filmvideo("--to 2 " + shell_word(film_) + " " + shell_word(target), out.path());
        ASSERT_EQ(r.status, 0) << r.err;
    }
    EXPECT_EQ(leftovers(out.path()), std::vector<std::string>{".film.mp4.part-XyZ789"});
    close(held);
}
}  // namespace
