/*
 * Tests how recipes are parsed and read. parse_recipe turns recipe text into a seed, a frame
 * count, named check windows, figure checks and chapters, and on refusal fills the error string
 * with the file name, the line and the cause. Passing RecipeUse::recording lets windows and
 * chapters reach past the frame count, which the default use refuses. read_recipe reads the text
 * from a path and refuses missing, oversized and non-regular files. The last test reads each
 * prepared film's recipe and looks for its chapters in that film's launcher page.
 */
#include <gtest/gtest.h>

#include <string_view>

#include <sys/stat.h>

#include "recipe.hpp"
#include "temp_dir.hpp"

namespace {
TEST(Recipe, ReadsSeedFramesAndWindows)
{
    Recipe r;
    std::string error;
    // The comment line and the blank line are skipped, so only two windows result, kept in file
    // order.
    ASSERT_TRUE(parse_recipe("recipe", "# how to record\nseed 4711\n\nframes 600\nangles warm 100 400\nloop cycle 0 600\n",
                             r, error))
        << error;
    EXPECT_EQ(r.seed, 4711u);
    EXPECT_EQ(r.frames, 600);
    ASSERT_EQ(r.windows.size(), 2u);
    EXPECT_EQ(r.windows[0].kind, CheckWindow::Kind::angles);
    EXPECT_EQ(r.windows[0].name, "warm");
    EXPECT_EQ(r.windows[0].frames.first, 100);
    EXPECT_EQ(r.windows[0].frames.last, 400);
    EXPECT_EQ(r.windows[1].kind, CheckWindow::Kind::loop);

    // A recording takes fewer frames than the checks' windows look at; the checks do not.
    ASSERT_TRUE(parse_recipe("recipe", "seed 1\nframes 40\nangles warm 100 400\n", r, error, RecipeUse::recording))
        << error;
    EXPECT_EQ(r.frames, 40);
    // The default use refuses the same text, because window warm ends at frame 400 and there are
    // only 40 frames.
    EXPECT_FALSE(parse_recipe("recipe", "seed 1\nframes 40\nangles warm 100 400\n", r, error));

    // The largest of each, as the options take them.
    ASSERT_TRUE(parse_recipe("recipe", "seed 4294967295\nframes 9223372036854775807\n", r, error)) << error;
    EXPECT_EQ(r.seed, 4294967295u);
    EXPECT_EQ(r.frames, 9223372036854775807LL);
}

TEST(Recipe, ReadsChecksOfTheWindowsAboveThem)
{
    Recipe r;
    std::string error;
    // The check back names two windows defined on earlier lines and then a limit; the check twins
    // names no window, only its limit.
    ASSERT_TRUE(parse_recipe("recipe",
                             "seed 1\nframes 600\nangles heated 300 600\nloop warm 0 300\ncheck back heated warm 0.02\n"
                             "check twins 0.35\n",
                             r, error))
        << error;
    ASSERT_EQ(r.checks.size(), 2u);
    EXPECT_EQ(r.checks[0].kind, FigureCheck::Kind::back);
    EXPECT_EQ(r.checks[0].windows, (std::vector<std::string>{"heated", "warm"}));
    EXPECT_DOUBLE_EQ(r.checks[0].limit, 0.02);
    EXPECT_EQ(r.checks[1].kind, FigureCheck::Kind::twins);
    EXPECT_TRUE(r.checks[1].windows.empty());
}

TEST(Recipe, ReadsChaptersInTheOrderOfTheirFrames)
{
    Recipe r;
    std::string error;
    // The title is the text before the first colon, trimmed. The caption is the whole rest of the
    // line after the frame, trimmed at both ends, so it keeps the title and any later colons.
    ASSERT_TRUE(parse_recipe("recipe",
                             "seed 1\nframes 600\nchapter 0 Austenite: square on average, flickering\n"
                             "chapter 300  Loading : the body shears along the load: 0.3 at the top  \n",
                             r, error))
        << error;
    ASSERT_EQ(r.chapters.size(), 2u);
    EXPECT_EQ(r.chapters[1].frame, 300);
    EXPECT_EQ(r.chapters[1].title, "Loading");
    EXPECT_EQ(r.chapters[1].caption, "Loading : the body shears along the load: 0.3 at the top");
    // chapter_at gives the last chapter starting at or before the frame: 299 falls in the chapter
    // from frame 0, and 300 starts the second.
    EXPECT_EQ(chapter_at(r, 299), &r.chapters[0]);
    EXPECT_EQ(chapter_at(r, 300), &r.chapters[1]);

    // A malformed chapter is refused with the file, its line and the cause.
    const struct {
        const char* line;
        const char* message;
    } bad[] = {
        {"chapter 10 Austenite\n", "recipe: line 3: a chapter is \"chapter FRAME TITLE: what to watch\": a title, a colon"},
        {"chapter ten Austenite: square\n", "recipe: line 3: a chapter is \"chapter FRAME TITLE: what to watch\", with FRAME"},
        {"chapter 10 : square\n", "line 3: a chapter is"},
        {"chapter 10 Austenite:\n", "line 3: a chapter is"},
        {"chapter 5 Austenite: square\nchapter 5 Heating: again\n", "line 4: chapter at frame 5 comes after the chapter at frame 5"},
        {"chapter 600 End: nothing\n", "recipe: chapter \"End\" starts at frame 600, after the last of the 600 frames"},
        {"chapter 10 Aust\xc3\xa9nite: square\n", "line 3: a chapter's text is printable ASCII"},
    };
    for (const auto& c : bad) {
        EXPECT_FALSE(parse_recipe("recipe", std::string("seed 1\nframes 600\n") + c.line, r, error))
            << c.line;
        // Messages are matched as substrings, so each case pins only the part that names its
        // cause.
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    // A recording of fewer frames than the chapters reach, as of fewer than the windows.
    EXPECT_TRUE(parse_recipe("recipe", "seed 1\nframes 40\nchapter 600 End: nothing\n", r, error, RecipeUse::recording))
        << error;
}

TEST(Recipe, RefusesWhatItCannotUse)
{
    using namespace std::literals;
    // string_view literals keep their embedded NUL bytes, which a const char* would cut at the
    // first NUL. The expected messages print each NUL as \x00.
    const struct {
        std::string_view text;
        const char* message;
    } cases[] = {
        // A byte after a number that is no separator, a NUL among them.
        {"seed 1\nframes 30\0junk\n"sv, "recipe: line 2: frames 30\\x00junk: not a whole number"},
        {"seed 1\0\nframes 30\n"sv, "recipe: line 1: seed 1\\x00: not a whole number"},
        {"seed 1\nframes 30junk\n", "recipe: line 2: frames 30junk: not a whole number"},
        {"seed 1\nframes 600\ncheck load 1\0\n"sv, "line 3: the check load takes 0 window name(s) and a limit"},
        {"frames 600\n", "recipe: needs a line \"seed N\" and a line \"frames N\""},
        {"seed 1\n", "needs a line \"seed N\""},
        // The numbers follow filmrec's --seed and --frames: too big is refused, never cut.
        {"seed -1\nframes 600\n", "recipe: line 1: seed -1: not a whole number from 0 to 4294967295"},
        {"seed 4294967297\nframes 600\n", "recipe: line 1: seed 4294967297: not a whole number from 0 to 4294967295"},
        {"seed 99999999999999999999\nframes 600\n", "line 1: seed 99999999999999999999: not a whole number"},
        {"seed +1\nframes 600\n", "line 1: seed +1: not a whole number"},
        {"seed 1\nframes 6e2\n", "recipe: line 2: frames 6e2: not a whole number from 1 to 9223372036854775807"},
        {"seed 1\nframes 0\n", "recipe: line 2: frames 0: not a whole number from 1"},
        {"seed 1\nframes 9223372036854775808\n", "line 2: frames 9223372036854775808: not a whole number"},
        {"seed 1\nframes 600\nangles warm 0 4294967297\n", "line 3: expected"},
        // What the file holds comes out escaped, never as a terminal's control sequence.
        {"seed \x01\x1b[2J\nframes 3\n", "recipe: line 1: seed \\x01\\x1B[2J: not a whole number"},
        {"seed 1\nframes 600\nangles warm 400 100\n", "line 3: the window's first frame must come before its last"},
        {"seed 1\nframes 600\nangles warm 100\n", "line 3: expected"},
        {"seed 1\nframes 600\nloop cycle 0 601\n", "recipe: window cycle ends after the last of the 600 frames"},
        {"seed 1\nframes 600\nspeed 3\n", "line 3: expected"},
        {"seed 1\nframes 600\ncheck colour 1\n", "line 3: a check is \"check KIND WINDOW... LIMIT\""},
        {"seed 1\nframes 600\ncheck load\n", "line 3: the check load takes 0 window name(s) and a limit"},
        {"seed 1\nframes 600\ncheck load -1\n", "line 3: the check load takes 0 window name(s) and a limit"},
        {"seed 1\nframes 600\ncheck load nan\n", "line 3: the check load takes"},
        {"seed 1\nframes 600\ncheck opens warm 2\nloop warm 0 600\n", "line 3: the check opens needs an earlier loop window named warm"},
        {"seed 1\nframes 600\nloop warm 0 600\ncheck austenite warm 0.2\n", "line 4: the check austenite needs an earlier angles window named warm"},
    };
    // These cases also show two rules for checks. A check needs an earlier window of the kind it
    // uses: opens needs a loop window and austenite an angles window, and a window defined later
    // does not count. Its limit must be a non-negative finite number, so -1 and nan are refused.
    for (const auto& c : cases) {
        Recipe r;
        std::string error;
        // Building the string from the view keeps its full length, NUL bytes included.
        EXPECT_FALSE(parse_recipe("recipe", std::string(c.text), r, error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(Recipe, ReadsAFileAndNamesAMissingOne)
{
    TempDir dir;
    dir.write("recipe", "seed 3\nframes 20\n");
    Recipe r;
    std::string error;
    ASSERT_TRUE(read_recipe(dir.path() + "/recipe", r, error)) << error;
    EXPECT_EQ(r.frames, 20);
    EXPECT_FALSE(read_recipe(dir.path() + "/none", r, error));
    EXPECT_NE(error.find("/none: cannot be opened"), std::string::npos) << error;
    // 70000 bytes, all of them comment, are refused for their size alone, before any parsing.
    dir.write("recipe", std::string(70000, '#'));
    EXPECT_FALSE(read_recipe(dir.path() + "/recipe", r, error));
    EXPECT_NE(error.find("is too big for a recipe"), std::string::npos) << error;
    // Not a file at all: refused without waiting on it.
    ASSERT_EQ(::mkfifo((dir.path() + "/fifo").c_str(), 0600), 0);
    EXPECT_FALSE(read_recipe(dir.path() + "/fifo", r, error));
    EXPECT_NE(error.find("/fifo: is a FIFO, not a regular file"), std::string::npos) << error;
}
}  // namespace

namespace {
// Each prepared film has its chapters, at least three, and the launcher's page of the film lists
// every one with its first frame: the recipe is their one source.
TEST(PreparedRecipes, HaveChaptersThatTheLaunchersFilmPagesList)
{
    // Each film's recipe sits in its own folder under FILMS_SOURCE_DIR.
    for (const char* film : {"quenby", "tovik", "marlo", "sadrel", "pembly"}) {
        Recipe r;
        std::string error;
        ASSERT_TRUE(read_recipe(std::string(FILMS_SOURCE_DIR) + "/" + film + "/recipe", r, error)) << error;
        EXPECT_GE(r.chapters.size(), 3u) << film;
        EXPECT_EQ(r.chapters.front().frame, 0) << film;
        const std::string page = TempDir::read_from(std::string(FILMS_SOURCE_DIR) + "/../launcher/help/film_" + film + ".html");
        // Each chapter must appear as a table row of its first frame and its title, matched
        // exactly, so renaming a title in either the recipe or the page fails this test.
        for (const Chapter& c : r.chapters)
            EXPECT_NE(page.find("<tr><td>" + std::to_string(c.frame) + "</td><td>" + c.title + "</td></tr>"),
                      std::string::npos)
                << film << ": chapter " << c.frame << " " << c.title;
    }
}
}  // namespace
