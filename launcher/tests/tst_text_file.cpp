/*
 * GoogleTest cases for ReadTextFile with a 16-byte limit, each run in a fresh folder made by
 * mkdtemp and removed in TearDown. Parameterised suites compare the text returned for accepted
 * contents and the problem given for rejected ones, and fixed tests cover a missing path, a folder
 * and a named pipe.
 */
#include "text_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// A fresh folder per test, removed afterwards.
class TextFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp fills in the trailing XXXXXX in place, so the template sits in a writable string
        // that then holds the folder's path.
        std::string name = (fs::temp_directory_path() / "launcher-text-file-XXXXXX").string();
        ASSERT_NE(mkdtemp(name.data()), nullptr);
        folder = name;
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path Write(const std::string& bytes) const
    {
        const fs::path path = folder / "copyright.txt";
        // Binary mode writes the bytes unchanged, so CR LF and NUL reach the reader as given.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    fs::path folder;
};

struct TextCase {
    const char* name;
    std::string file;
    std::string text;
};

// Failure messages print the case's name instead of its raw bytes.
void PrintTo(const TextCase& textCase, std::ostream* out) { *out << textCase.name; }

class TextFileText : public TextFileTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(TextFileText, ReadsTextWithUnixLineEnds)
{
    const TextFileContents read = ReadTextFile(Write(GetParam().file), 16);
    ASSERT_TRUE(read.text.has_value()) << read.problem;
    EXPECT_EQ(*read.text, GetParam().text);
    EXPECT_TRUE(read.problem.empty());
}

INSTANTIATE_TEST_SUITE_P(Contents, TextFileText,
                         ::testing::Values(TextCase{"Empty", "", ""}, TextCase{"UnixLines", "a\nb\n", "a\nb\n"},
                                           TextCase{"WindowsLines", "a\r\nb\r\n", "a\nb\n"},
                                           TextCase{"LoneCarriageReturns", "lone\rCR\r", "lone\rCR\r"},
                                           TextCase{"AtTheSizeLimit", "exactly 16 bytes", "exactly 16 bytes"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ProblemCase {
    const char* name;
    std::string file;
    std::string problem;
};

void PrintTo(const ProblemCase& problemCase, std::ostream* out) { *out << problemCase.name; }

class TextFileProblem : public TextFileTest, public ::testing::WithParamInterface<ProblemCase> {};

TEST_P(TextFileProblem, ReportsWhatIsWrong)
{
    const TextFileContents read = ReadTextFile(Write(GetParam().file), 16);
    EXPECT_FALSE(read.text.has_value());
    EXPECT_EQ(read.problem, GetParam().problem);
}

INSTANTIATE_TEST_SUITE_P(
    Contents, TextFileProblem,
    ::testing::Values(ProblemCase{"OneByteTooMany", "seventeen bytes!!", "the file is larger than 16 bytes"},
                      ProblemCase{"Binary", std::string("MZ\0\1", 4), "the file holds binary data, not text"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextFileTest, MissingFileIsReported)
{
    const TextFileContents read = ReadTextFile(folder / "copyright.txt", 16);
    EXPECT_FALSE(read.text.has_value());
    EXPECT_EQ(read.problem, "the file does not exist");
}

TEST_F(TextFileTest, FoldersAndPipesAreNotRead)
{
    fs::create_directory(folder / "folder");
    // A FIFO the owner may read and write, with nothing ever writing to it.
    ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0600), 0);
    // Opening the pipe would block with no writer; the reader must refuse before that.
    for (const char* name : {"folder", "pipe"}) {
        const TextFileContents read = ReadTextFile(folder / name, 16);
        EXPECT_FALSE(read.text.has_value()) << name;
        EXPECT_EQ(read.problem, "it is not a plain file") << name;
    }
}

}  // namespace
