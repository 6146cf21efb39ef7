/*
 * Runs scripts/record-films.sh against a temporary copy of the repository layout. SetUp builds
 * scripts/, a build/bin/filmrec symlink to the recorder, and five film folders holding marlo's
 * .dat inputs, a two-line key script and a 30-frame recipe. record() runs the script under bash
 * and returns its exit status, with its output in out.txt and err.txt; the films appear under
 * build/films. The tests show that missing films are recorded, up-to-date films are left alone,
 * and a failed recording keeps the earlier film and leaves no ".recording" entry.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "temp_dir.hpp"

namespace fs = std::filesystem;

namespace {
const char* const film_names[] = {"quenby", "tovik", "marlo", "sadrel", "pembly"};

// A copy of the repository's layout in a temporary folder: the script, the recorder in
// build/bin and five short films that all use the small crystal of marlo.
class RecordFilmsScript : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(root() / "scripts");
        fs::create_directories(root() / "build/bin");
        // The script is copied rather than linked, while the recorder is a symlink to the built
        // binary.
        fs::copy_file(RECORD_FILMS_SCRIPT, root() / "scripts/record-films.sh");
        fs::create_symlink(FILMREC_PATH, root() / "build/bin/filmrec");
        for (const char* d : film_names) {
            const fs::path film = root() / "films" / d;
            fs::create_directories(film);
            // Only the .dat input files are copied, so every film has the same crystal.
            for (const auto& entry : fs::directory_iterator(fs::path(FILMS_SOURCE_DIR) / "marlo"))
                if (entry.path().extension() == ".dat") fs::copy_file(entry.path(), film / entry.path().filename());
            dir.write(std::string("films/") + d + "/script.txt", "0 c\n10 Ck\n");
            // Every film gets the same key script and a 30-frame recipe, so a good recording holds
            // 30 frames.
            dir.write(std::string("films/") + d + "/recipe", "seed 5\nframes 30\n");
        }
    }
    fs::path root() const { return dir.path(); }
    int record()
    {
        const std::string command = "bash '" + (root() / "scripts/record-films.sh").string() + "' >'" +
                                    (root() / "out.txt").string() + "' 2>'" + (root() / "err.txt").string() + "'";
        const int status = std::system(command.c_str());
        // A shell killed by a signal gives -1, which is kept apart from the script's own exit
        // status.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string film(const char* d) const { return dir.read(std::string("build/films/") + d + "/film.dat"); }
    TempDir dir;
};

int count_lines(const std::string& text)
{
    int n = 0;
    // Counts newline characters, so a last line without a newline is not counted.
    for (char c : text) n += c == '\n';
    return n;
}

TEST_F(RecordFilmsScript, RecordsMissingFilmsAndLeavesFreshOnes)
{
    ASSERT_EQ(record(), 0) << dir.read("err.txt");
    for (const char* d : film_names) {
        // 30 frames of 41 atom lines plus 2 more lines each make 1290 lines; energie.dat has one
        // line per frame.
        EXPECT_EQ(count_lines(film(d)), 30 * (41 + 2)) << d;
        EXPECT_EQ(count_lines(dir.read(std::string("build/films/") + d + "/energie.dat")), 30) << d;
    }
    // The write time is taken before the second run, so an unchanged time shows the film was not
    // rewritten.
    const auto recorded = fs::last_write_time(root() / "build/films/tovik/film.dat");
    ASSERT_EQ(record(), 0) << dir.read("err.txt");
    EXPECT_NE(dir.read("out.txt").find("Film tovik is up to date"), std::string::npos) << dir.read("out.txt");
    EXPECT_EQ(fs::last_write_time(root() / "build/films/tovik/film.dat"), recorded);
}

TEST_F(RecordFilmsScript, AFailedRecordingKeepsTheGoodFilm)
{
    ASSERT_EQ(record(), 0) << dir.read("err.txt");
    const std::string good = film("sadrel");
    // A newer recipe folder with a script the recorder refuses, and one whose run ends early.
    dir.write("films/sadrel/script.txt", "0 c\n5 w\n");
    dir.write("films/marlo/recipe", "seed 5\nframes 60\n");
    // Moving these write times 5 seconds ahead makes them newer than the recorded films, so the
    // script records marlo and sadrel again.
    fs::last_write_time(root() / "films/marlo/recipe", fs::file_time_type::clock::now() + std::chrono::seconds(5));
    fs::last_write_time(root() / "films/sadrel/script.txt", fs::file_time_type::clock::now() + std::chrono::seconds(5));
    const std::string marlo = film("marlo");
    // A step limit of 800 steps ends the run after 40 frames.
    std::string parameters = dir.read("films/marlo/parameter.dat");
    // The replaced span of 19 bytes is the exact length of "Schrittgrenze: n\n0\n".
    const std::size_t limit = parameters.find("Schrittgrenze: n\n0\n");
    ASSERT_NE(limit, std::string::npos);
    dir.write("films/marlo/parameter.dat", parameters.replace(limit, 19, "Schrittgrenze: n\n800\n"));
    // With one or more recordings failing, the script ends with status 1.
    EXPECT_EQ(record(), 1);
    EXPECT_EQ(film("sadrel"), good);
    EXPECT_EQ(film("marlo"), marlo);
    EXPECT_NE(dir.read("err.txt").find("the keys 'w' and 'n' have no meaning"), std::string::npos) << dir.read("err.txt");
    EXPECT_NE(dir.read("err.txt").find("the recording ended after 40 of the recipe's 60 frames"), std::string::npos) << dir.read("err.txt");
    // No name in build/films may contain ".recording" once the script is done.
    for (const auto& entry : fs::directory_iterator(root() / "build/films"))
        EXPECT_EQ(entry.path().filename().string().find(".recording"), std::string::npos) << entry.path();
}
}  // namespace
