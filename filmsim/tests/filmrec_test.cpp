#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>

#include "input_files.hpp"
#include "key_script.hpp"

namespace {
// Runs the recorder in `dir` and returns its exit status; stdout and stderr go to files there.
int filmrec(const TempDir& dir, const std::string& args)
{
    const std::string command = std::string(FILMREC_PATH) + " --dir '" + dir.path() + "' " + args + " >'" + dir.path() +
                                "/out.txt' 2>'" + dir.path() + "/err.txt'";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int count_lines(const std::string& text)
{
    int n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

TEST(KeyScript, ParsesOrdersAndRefuses)
{
    std::vector<ScriptEntry> entries;
    std::string error;
    ASSERT_TRUE(parse_key_script("s.txt", "# warm up\n100 K\n\n0 cH\n100 a\n", entries, error)) << error;
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].frame, 0);
    EXPECT_EQ(entries[0].keys, "cH");
    EXPECT_EQ(entries[1].keys, "K");
    EXPECT_EQ(entries[2].keys, "a");

    const struct {
        const char* text;
        const char* message;
    } bad[] = {
        {"10 w\n", "s.txt: line 1: the keys 'w' and 'n' have no meaning in a recording"},
        {"0 a\nten a\n", "s.txt: line 2: \"ten\" is not a frame number"},
        {"-5 a\n", "is not a frame number"},
        {"5\n", "s.txt: line 1: expected a frame number and one word of keys"},
        {"5 a b\n", "expected a frame number and one word of keys"},
    };
    for (const auto& b : bad) {
        EXPECT_FALSE(parse_key_script("s.txt", b.text, entries, error)) << b.text;
        EXPECT_NE(error.find(b.message), std::string::npos) << error;
    }
}

TEST(Filmrec, RecordsReproduciblyWhateverTheParametersSay)
{
    TempDir dir;
    // Playback mode and no records in the file: the recorder simulates and records anyway.
    write_inputs(dir, parameter_text(0, 0, 10, 0));
    dir.write("script.txt", "2 p\n3 cK\n");
    ASSERT_EQ(filmrec(dir, "--frames 6 --seed 42 --script '" + dir.path() + "/script.txt'"), 0) << dir.read("err.txt");
    const std::string film = dir.read("film.dat"), energies = dir.read("energie.dat");
    EXPECT_EQ(count_lines(film), 6 * 8);
    EXPECT_EQ(count_lines(energies), 6);
    const std::string out = dir.read("out.txt");
    EXPECT_NE(out.find("nt ist:6tau0="), std::string::npos);
    EXPECT_NE(out.find("nl="), std::string::npos);
    EXPECT_NE(out.find("Temperaturregelung ein!\n"), std::string::npos);
    EXPECT_EQ(dir.read("err.txt"), "") << "no progress bar when stderr is no terminal";
    // Load control from frame 2 on: the tail's mode field is 0 in the third frame.
    EXPECT_NE(film.find("\n0\t1\t0\t1.000000\t0.002000\t"), std::string::npos);

    ASSERT_EQ(filmrec(dir, "--frames 6 --seed 42 --script '" + dir.path() + "/script.txt'"), 0);
    EXPECT_EQ(dir.read("film.dat"), film);
    EXPECT_EQ(dir.read("energie.dat"), energies);
}

TEST(Filmrec, EndsAtQOrTheStepLimit)
{
    TempDir dir;
    write_inputs(dir, parameter_text(1, 1, 10, 40));
    ASSERT_EQ(filmrec(dir, "--seed 1"), 0);
    EXPECT_EQ(count_lines(dir.read("energie.dat")), 4);
    dir.write("script.txt", "2 q\n");
    ASSERT_EQ(filmrec(dir, "--seed 1 --script script.txt"), 0);
    EXPECT_EQ(count_lines(dir.read("energie.dat")), 2);
}

TEST(Filmrec, RefusesBadInputAndKeepsTheOldRecords)
{
    TempDir dir;
    write_inputs(dir);
    dir.write("film.dat", "old film");
    dir.write("subsys.dat", "sub sys\n1\n1\n1\nx");
    EXPECT_EQ(filmrec(dir, "--frames 3"), 1);
    EXPECT_EQ(dir.read("err.txt"), "filmrec: subsys.dat: line 5: an atom number expected, found \"x\"\n");
    EXPECT_EQ(dir.read("film.dat"), "old film");
    EXPECT_EQ(dir.read("out.txt"), "");

    dir.write("script.txt", "3 n\n");
    EXPECT_EQ(filmrec(dir, "--script '" + dir.path() + "/script.txt'"), 1);
    EXPECT_NE(dir.read("err.txt").find("have no meaning in a recording"), std::string::npos);
    EXPECT_EQ(filmrec(dir, "--frames many"), 1);
    EXPECT_NE(dir.read("err.txt").find("usage: filmrec"), std::string::npos);
}
}  // namespace
