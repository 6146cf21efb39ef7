#include <gtest/gtest.h>

#include <fstream>

#include <sys/stat.h>

#include <cmath>
#include <numbers>

#include "film_files.hpp"
#include "record_files.hpp"
#include "hand_made_film.hpp"
#include "temp_dir.hpp"

namespace {
const HandMadeLattice lattice{3, 2};

TEST(ReferenceLattice, ReadsHeadAndAtoms)
{
    TempDir dir;
    dir.write("nullage.dat", nullage_text(lattice));
    ReferenceLattice r;
    std::string error;
    ASSERT_TRUE(read_reference_lattice(dir.path() + "/nullage.dat", r, error)) << error;
    ASSERT_EQ(r.atoms.size(), 6u);
    EXPECT_EQ(r.cell_atoms, (std::array<int, 4>{0, 1, 4, 3}));
    EXPECT_EQ(r.elong_atom_a, 2);
    EXPECT_EQ(r.elong_atom_b, 0);
    EXPECT_EQ(r.box, (std::array<double, 4>{-9, 9, -9, 9}));
    EXPECT_EQ(r.atoms[3].letter, 'r');
    EXPECT_EQ(r.atoms[4].letter, 'g');
    EXPECT_DOUBLE_EQ(r.atoms[4].x, 1.0);
    EXPECT_DOUBLE_EQ(r.atoms[4].y, 1.0);
}

// The tools read with the engine's rules: every refusal names the folder's file and its line.
TEST(ReferenceLattice, RefusesDamagedFilesNamingFileAndLine)
{
    const std::string head = "zelle 1 2 5 4 1 0\ndehnung 3 1\nbox -9 9 -9 9\nnr typ\n";
    const std::string atoms = "1 g 0 0\n2 r 1 0\n3 g 2 0\n4 r 0 1\n5 g 1 1\n";
    const struct {
        std::string text;
        const char* message;
    } cases[] = {
        {"", "nullage.dat: line 1: ends before a label word"},
        {"zelle 1 2 3 x 1 0\n", "nullage.dat: line 1: a cell atom expected, found \"x\""},
        {head, "nullage.dat: holds no atom lines"},
        {head + atoms + "6 g 2 zero\n", "nullage.dat: line 10: a y position expected, found \"zero\""},
        // A NUL byte ends the C library's number, not the token: the old second reader took it as 0.
        {head + atoms + "6 g 2 1" + std::string(1, '\0') + "junk\n", "nullage.dat: line 10: a y position expected"},
        {"zelle 1 2 5 9 1 0\ndehnung 3 1\nbox -9 9 -9 9\nnr typ\n" + atoms,
         "nullage.dat: line 1: cell atom 9 is not an atom number from 1 to 5"},
    };
    TempDir dir;
    for (const auto& c : cases) {
        dir.write("nullage.dat", c.text);
        ReferenceLattice r;
        std::string error;
        EXPECT_FALSE(read_reference_lattice(dir.path() + "/nullage.dat", r, error)) << c.message;
        EXPECT_EQ(error.rfind(dir.path() + "/" + c.message, 0), 0u) << error;
    }
    ReferenceLattice r;
    std::string error;
    EXPECT_FALSE(read_reference_lattice(dir.path() + "/missing.dat", r, error));
    EXPECT_NE(error.find("missing.dat: cannot be opened"), std::string::npos) << error;
}

class FilmFolderTest : public ::testing::Test {
protected:
    // Two sound frames of the 3 x 2 lattice, the second sheared.
    std::string two_frames()
    {
        std::vector<double> x, y;
        sheared_positions(lattice, 0, x, y);
        std::string text = film_frame_text(lattice, x, y);
        sheared_positions(lattice, 10, x, y);
        return text + film_frame_text(lattice, x, y);
    }
    bool read_all(const std::string& text, std::vector<FilmFrame>& frames, std::string& error)
    {
        dir.write("film.dat", text);
        FilmReader reader;
        if (!reader.open(dir.path(), lattice.atoms(), error)) return false;
        FilmFrame f;
        frames.clear();
        while (reader.next(f, error)) frames.push_back(f);
        return error.empty();
    }
    TempDir dir;
};

TEST_F(FilmFolderTest, ReadsFrameAfterFrameWithTheRecordedFirstTime)
{
    std::vector<FilmFrame> frames;
    std::string error;
    ASSERT_TRUE(read_all(two_frames(), frames, error)) << error;
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_DOUBLE_EQ(frames[0].time, 0.2) << "the first character of the film is kept";
    EXPECT_DOUBLE_EQ(frames[0].x[4], 1.0);
    EXPECT_NEAR(frames[1].x[4], 1.0 + std::tan(10 * std::numbers::pi / 180), 1e-6);
    EXPECT_DOUBLE_EQ(frames[1].y[5], 1.0);
    EXPECT_EQ(frames[1].step, 20);
    EXPECT_EQ(std::string(frames[1].letter.begin(), frames[1].letter.end()), "gggggg");
    EXPECT_DOUBLE_EQ(frames[1].tail_field(1), -1);
    EXPECT_DOUBLE_EQ(frames[1].tail_field(7), -1);
    EXPECT_DOUBLE_EQ(frames[1].tail_field(8), 0.1);

    // A film past step 1,000,000 is as sound as any other.
    std::string late = two_frames();
    late.replace(late.find("\t20\t"), 4, "\t4000000000\t");
    ASSERT_TRUE(read_all(late, frames, error)) << error;
    EXPECT_EQ(frames[0].step, 4000000000);
}

TEST_F(FilmFolderTest, ReportsWhereAFrameIsDamaged)
{
    const std::string good = two_frames();
    const std::string first = good.substr(0, good.size() / 2);
    const struct {
        std::string text;
        const char* message;
    } cases[] = {
        {first + "0.4\t40\t1\t1\n1\t2\tg\n", "film.dat: line 11 (frame 2): the frame is cut off"},
        {first + "0.4\t40\t1\n", "film.dat: line 9 (frame 2): the head line is not"},
        {"0.2\t20\t0\t0\n1\t2\tg\n1\tx\tg\n", "film.dat: line 3 (frame 1): x and y of atom 2 are not two finite"},
        {"0.2\t20\t0\t0\n1\t2\tg\n1\t2" + std::string(1, '\0') + "9\tg\n", "film.dat: line 3 (frame 1): x and y"},
        {"0.2\t0x10\t0\t0\n", "film.dat: line 1 (frame 1): the step count is not a whole number"},
        {std::string(5000, '1'), "film.dat: line 1 (frame 1): the line is too long"},
        // A killed recording: the last tail field cut, or only its line end missing.
        {good.substr(0, good.size() - 3), "film.dat: line 16 (frame 2): the frame is cut off"},
        {good.substr(0, good.size() - 1), "film.dat: line 16 (frame 2): the frame is cut off"},
        {first.substr(0, first.rfind("0.000000\n")) + "nan\n", "film.dat: line 8 (frame 1): the tail line is not"},
    };
    for (const auto& c : cases) {
        std::vector<FilmFrame> frames;
        std::string error;
        EXPECT_FALSE(read_all(c.text, frames, error));
        EXPECT_EQ(error.rfind(dir.path() + "/" + c.message, 0), 0u) << error;
    }
}

// What a build's playback shows, the tools take: every whole frame, each with its energy line;
// a film that ends early (cut inside its last frame by a killed recording, damaged in either
// record after whole frames, a log shorter than the film or longer by more than a line) gives
// its whole frames and says where it ends; the log's line without its frame (a kill between or
// inside the two appends) is left out, with a word.
TEST_F(FilmFolderTest, FilmAndLogGoFrameByFrame)
{
    const std::string film = two_frames();
    const std::string line = energy_line(0, 0, 3);
    const std::string cut_frame = "0.6\t60\t2\t2\n1\t2\tg\n";
    const std::string damaged_frame = "0.4\t40\t1\t1\n1\tx\tg\n";
    const struct {
        const char* name;
        std::string film, log;
        int frames;
        const char* ends_early;  // "" when the film is whole
        const char* note;        // "" when every line has its frame
        const char* error;       // "" when the film is taken
    } cases[] = {
        {"one line per frame", film, line + line, 2, "", "", ""},
        {"killed between the energy line and its frame", film, line + line + line, 2, "",
         "energie.dat: line 3 has no frame in", ""},
        {"two lines beyond the film", film, line + line + line + line, 2,
         "film.dat: line 17 (frame 3): the film ends here, but", "", ""},
        {"a line short", film, line, 1, "energie.dat: line 2: the log ends before frame 2 of", "", ""},
        {"a damaged line", film, line + "0.2 1 2\n", 1, "energie.dat: line 2: the line is not 16 finite numbers", "", ""},
        {"a damaged extra line", film, line + line + "0.2 1 2\n", 2, "energie.dat: line 3: the line is not 16", "", ""},
        {"killed inside the energy line's append", film, line + line + "0.2 0 0", 2, "",
         "energie.dat: line 3 is cut off and has no frame in", ""},
        {"a line ahead and a cut line more", film, line + line + line + "0.2 0 0", 2,
         "film.dat: line 17 (frame 3): the film ends here, but", "", ""},
        {"cut in its last frame, the log one line ahead", film + cut_frame, line + line + line, 2,
         "film.dat: line 19 (frame 3): the frame is cut off at the end of the film", "", ""},
        {"cut in its last frame, the log two lines ahead", film + cut_frame, line + line + line + line, 2,
         "film.dat: line 19 (frame 3): the frame is cut off", "", ""},
        {"cut in its last frame, a line per whole frame", film + cut_frame, line + line, 2,
         "film.dat: line 19 (frame 3): the frame is cut off", "", ""},
        {"damaged after its first frame", film.substr(0, film.size() / 2) + damaged_frame + film.substr(film.size() / 2),
         line + line + line, 1, "film.dat: line 10 (frame 2): x and y of atom 1 are not two finite numbers", "", ""},
        {"its first frame damaged", damaged_frame + film, line + line, 0, "", "",
         "film.dat: line 2 (frame 1): x and y of atom 1"},
        {"its first frame cut", cut_frame, line, 0, "", "", "film.dat: line 3 (frame 1): the frame is cut off"},
    };
    for (const auto& c : cases) {
        dir.write("film.dat", c.film);
        dir.write("energie.dat", c.log);
        RecordedFilm r;
        std::string error;
        ASSERT_TRUE(r.open(dir.path(), lattice.atoms(), error)) << error;
        FilmFrame frame;
        EnergyLine energy;
        int frames = 0;
        while (r.next(frame, energy, error)) {
            ++frames;
            EXPECT_EQ(energy.field(16), 3);
        }
        if (*c.error) {
            EXPECT_EQ(error.rfind(dir.path() + "/" + c.error, 0), 0u) << c.name << ": " << error;
            continue;
        }
        EXPECT_EQ(error, "") << c.name;
        EXPECT_EQ(frames, c.frames) << c.name;
        EXPECT_EQ(r.frames_read(), c.frames) << c.name;
        if (*c.ends_early)
            EXPECT_EQ(r.ends_early().rfind(dir.path() + "/" + c.ends_early, 0), 0u) << c.name << ": " << r.ends_early();
        else
            EXPECT_EQ(r.ends_early(), "") << c.name;
        if (*c.note)
            EXPECT_EQ(r.note().rfind(dir.path() + "/" + c.note, 0), 0u) << c.name << ": " << r.note();
        else
            EXPECT_EQ(r.note(), "") << c.name;
    }
}

// Playback beside a running recording: a frame cut off at the end while a writer holds the
// folder is one being written, not damage; the reader stops before it and takes it once whole.
TEST_F(FilmFolderTest, AFilmBeingRecordedIsReadFrameByWholeFrameAsItGrows)
{
    const std::string film = two_frames(), line = energy_line(0, 0, 3);
    const std::string third = film.substr(0, film.size() / 2);
    dir.write("film.dat", film + third.substr(0, 20));
    dir.write("energie.dat", line + line + line);
    RecordsLock writer;
    std::string error;
    ASSERT_TRUE(lock_records(dir.path(), "filmrec", writer, error)) << error;
    RecordedFilm r;
    ASSERT_TRUE(r.open(dir.path(), lattice.atoms(), error)) << error;
    FilmFrame frame;
    EnergyLine energy;
    int frames = 0;
    while (r.next(frame, energy, error)) ++frames;
    EXPECT_EQ(error, "");
    EXPECT_EQ(frames, 2);
    EXPECT_EQ(r.ends_early(), "");
    std::ofstream(dir.path() + "/film.dat", std::ios::app) << third.substr(20);
    EXPECT_TRUE(r.next(frame, energy, error)) << error << r.ends_early();
    EXPECT_EQ(r.frames_read(), 3);
    unlock_records(writer);

    // Without a writer the same cut is the end of a film that ends early.
    dir.write("film.dat", film + third.substr(0, 20));
    RecordedFilm cut;
    ASSERT_TRUE(cut.open(dir.path(), lattice.atoms(), error)) << error;
    while (cut.next(frame, energy, error)) {
    }
    EXPECT_EQ(cut.frames_read(), 2);
    EXPECT_NE(cut.ends_early().find("(frame 3): the frame is cut off at the end of the film"), std::string::npos)
        << cut.ends_early();
}

// A recording replaces the film by renaming its folder to ".records-new" and then moving its two
// records out: wherever a kill ends that, the readers take the new film whole, never the new
// log beside the old film, and the next writer finishes what was left.
TEST_F(FilmFolderTest, AReplacementEndedBetweenItsStepsIsReadAsTheNewFilm)
{
    const std::string old_film = two_frames(), line = energy_line(0, 0, 3), old_log = line + line;
    std::vector<double> x, y;
    sheared_positions(lattice, 20, x, y);
    const std::string new_film = film_frame_text(lattice, x, y), new_log = energy_line(0, 0, 7);
    const struct {
        const char* name;
        bool film_moved, log_moved;
    } steps[] = {
        {"renamed, nothing moved yet", false, false},
        {"the log moved, the film not yet", false, true},
        {"both moved, the folder not yet removed", true, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_EQ(::mkdir((dir.path() + "/.records-new").c_str(), 0700), 0);
        dir.write("film.dat", old_film);
        dir.write("energie.dat", old_log);
        dir.write(step.film_moved ? "film.dat" : ".records-new/film.dat", new_film);
        dir.write(step.log_moved ? "energie.dat" : ".records-new/energie.dat", new_log);
        dir.write(".records-new/parameter.dat", "the inputs the recording ran on\n");
        RecordedFilm r;
        std::string error;
        ASSERT_TRUE(r.open(dir.path(), lattice.atoms(), error)) << error;
        FilmFrame frame;
        EnergyLine energy;
        int frames = 0;
        while (r.next(frame, energy, error)) {
            ++frames;
            EXPECT_EQ(energy.field(16), 7) << "the new log's line";
        }
        EXPECT_EQ(frames, 1) << error << r.ends_early();
        EXPECT_EQ(r.ends_early(), "");
        ASSERT_TRUE(finish_replacement(dir.path(), error)) << error;
        EXPECT_EQ(dir.read("film.dat"), new_film);
        EXPECT_EQ(dir.read("energie.dat"), new_log);
        struct stat st;
        EXPECT_NE(::stat((dir.path() + "/.records-new").c_str(), &st), 0) << "the replacement is finished";
    }
}

TEST_F(FilmFolderTest, AFilmThatIsNoFileIsRefusedWithoutWaiting)
{
    FilmReader reader;
    std::string error;
    EXPECT_FALSE(reader.open(dir.path(), 6, error));
    EXPECT_NE(error.find("film.dat: cannot be opened"), std::string::npos) << error;
    ASSERT_EQ(::mkdir((dir.path() + "/film.dat").c_str(), 0700), 0);
    EXPECT_FALSE(reader.open(dir.path(), 6, error));
    EXPECT_NE(error.find("film.dat: is a directory, not a regular file"), std::string::npos) << error;
}
}  // namespace
