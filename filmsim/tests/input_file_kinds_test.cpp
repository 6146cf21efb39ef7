// What stands in place of an input file: only a regular file of bounded size is read, and
// nothing may make start-up wait or read without end.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "input_files.hpp"
#include "run.hpp"

namespace {
struct Kind {
    const char* name;
    const char* message;  // after "<file>: "
    bool (*make)(const char* file);
};

bool make_directory(const char* file) { return mkdir(file, 0700) == 0; }
bool make_fifo(const char* file) { return mkfifo(file, 0600) == 0; }
bool make_zero_link(const char* file) { return symlink("/dev/zero", file) == 0; }
// Sparse, so that it costs nothing unless someone reads it.
bool make_huge(const char* file) { return truncate(file, 1LL << 30) == 0; }

TEST(InputFileKinds, OnlyRegularFilesOfBoundedSizeAreRead)
{
    const Kind kinds[] = {
        {"directory", "is a directory, not a regular file", make_directory},
        {"FIFO", "is a FIFO, not a regular file", make_fifo},
        {"link to /dev/zero", "is a character device, not a regular file", make_zero_link},
        {"sparse 1 GB file", "holds 1073741824 bytes, more than the 4194304 an input table may have", make_huge},
    };
    const char* files[] = {"parameter.dat", "nullage.dat", "lastrand.dat", "dehnrand.dat",
                           "fixrand.dat",   "subsys.dat",  "lager.dat",    "film.dat"};
    for (const char* file : files) {
        for (const Kind& kind : kinds) {
            const bool film = std::string(file) == "film.dat";
            if (film && kind.make == make_huge) continue;  // a film may be as long as it likes
            TempDir dir;
            write_inputs(dir, parameter_text(film ? 0 : 1));
            if (kind.make != make_huge) std::remove(file);
            ASSERT_TRUE(kind.make(file)) << file << ", " << kind.name;
            auto s = std::make_unique<RunState>();
            InputTexts texts;
            std::string error;
            // A reader that waits on the FIFO or reads /dev/zero to its end would hang here:
            // let the alarm end the test instead.
            alarm(30);
            // film.dat is opened with the records, after the inputs are read.
            EXPECT_FALSE(load_inputs(*s, texts, error) && open_records(*s, error)) << file << ", " << kind.name;
            alarm(0);
            EXPECT_EQ(error, std::string(file) + ": " + kind.message) << kind.name;
        }
    }
}
}  // namespace
