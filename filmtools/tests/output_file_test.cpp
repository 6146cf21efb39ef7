/*
 * Tests the output files of an export. Two finished outputs are put in place together, or both are
 * left as they were. A run killed by SIGTERM or SIGINT leaves no temporary file behind. Only new
 * names or existing regular files are accepted as outputs.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "output_file.hpp"
#include "temp_dir.hpp"

namespace {
namespace fs = std::filesystem;

int temporaries(const TempDir& dir)
{
    int n = 0;
    // Counts the entries whose name holds ".exporting-"; each true comparison adds 1, giving the
    // number of temporary files left in the folder.
    for (const auto& e : fs::directory_iterator(dir.path())) n += e.path().filename().string().find(".exporting-") != std::string::npos;
    return n;
}

bool write_finished(OutputFile& f, const std::string& path, const char* text, std::string& error)
{
    // Stops at the first failing step, so error holds the message from open or from finish,
    // whichever failed; fputs returns a negative value on failure.
    return f.open(path, error) && std::fputs(text, f.stream()) >= 0 && f.finish(error);
}

// Should the second output fail to go in place, the first gets back what it held, or goes
// again when it is new: the two outputs always belong to one export.
TEST(OutputFiles, PutInPlaceTogetherOrNotAtAll)
{
    for (const bool first_existed : {true, false}) {
        TempDir dir;
        const std::string xyz = dir.path() + "/film.xyz", csv = dir.path() + "/energie.csv";
        if (first_existed) dir.write("film.xyz", "older export\n");
        OutputFile a, b;
        std::string error;
        ASSERT_TRUE(write_finished(a, xyz, "new film\n", error)) << error;
        ASSERT_TRUE(write_finished(b, csv, "new log\n", error)) << error;
        // A folder that appears in the place of the second output makes its rename fail.
        ASSERT_EQ(::mkdir(csv.c_str(), 0700), 0);
        dir.write("energie.csv/keep", "x");
        EXPECT_FALSE(commit_together(&a, &b, error));
        EXPECT_EQ(error.rfind(csv + ": cannot be put in place", 0), 0u) << error;
        if (first_existed)
            EXPECT_EQ(dir.read("film.xyz"), "older export\n");
        else
            EXPECT_FALSE(fs::exists(xyz));

        // remove_all counts both the folder and its file; with the obstacle gone, a fresh pair
        // must commit and replace both contents.
        ASSERT_TRUE(fs::remove_all(csv) > 0);
        OutputFile c, d;
        ASSERT_TRUE(write_finished(c, xyz, "new film\n", error)) << error;
        ASSERT_TRUE(write_finished(d, csv, "new log\n", error)) << error;
        EXPECT_TRUE(commit_together(&c, &d, error)) << error;
        EXPECT_EQ(dir.read("film.xyz"), "new film\n");
        EXPECT_EQ(dir.read("energie.csv"), "new log\n");
    }
}

TEST(OutputFiles, SigtermRemovesTheTemporaryFile)
{
    for (const int sig : {SIGTERM, SIGINT}) {
        TempDir dir;
        const pid_t child = fork();
        if (child == 0) {
            OutputFile f;
            std::string error;
            // Exit code 3 or 4 tells the parent, through the status it prints, whether opening
            // failed or the signal did not end the child.
            if (!f.open(dir.path() + "/film.xyz", error)) _exit(3);
            std::fputs("half an export\n", f.stream());
            std::fflush(f.stream());
            ::kill(::getpid(), sig);
            _exit(4);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), sig);
        // The signal must leave no temporary file behind and no output at the final name.
        EXPECT_EQ(temporaries(dir), 0);
        EXPECT_FALSE(fs::exists(dir.path() + "/film.xyz"));
    }
}

TEST(OutputFiles, OnlyNewNamesAndRegularFilesAreOutputs)
{
    TempDir dir;
    dir.write("old.xyz", "x");
    ASSERT_EQ(::mkfifo((dir.path() + "/fifo").c_str(), 0600), 0);
    fs::create_symlink(dir.path() + "/old.xyz", dir.path() + "/link");
    EXPECT_EQ(output_problem(dir.path() + "/new.xyz"), "");
    EXPECT_EQ(output_problem(dir.path() + "/old.xyz"), "");
    EXPECT_NE(output_problem(dir.path() + "/fifo").find("is a FIFO"), std::string::npos);
    EXPECT_NE(output_problem(dir.path() + "/link").find("is a symbolic link"), std::string::npos);
    EXPECT_NE(output_problem("/dev/null").find("is a character device"), std::string::npos);
    // Paths that name the same place count as one output even when neither exists, and hard links
    // to one file count as one output.
    EXPECT_TRUE(same_output(dir.path() + "/a.csv", dir.path() + "/./a.csv"));
    fs::create_hard_link(dir.path() + "/old.xyz", dir.path() + "/hard.xyz");
    EXPECT_TRUE(same_output(dir.path() + "/old.xyz", dir.path() + "/hard.xyz"));
    EXPECT_FALSE(same_output(dir.path() + "/a.csv", dir.path() + "/a.xyz"));
}
}  // namespace
