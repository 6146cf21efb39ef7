/*
 * Tests the readers of a film folder's files against hand-made inputs written into a temporary
 * folder: the reference lattice, the energy log and the frame-by-frame film reader. Each refusal
 * must give a message that starts with the file's name and names the fault, and the film reader's
 * messages also give the frame and the line.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "film_files.hpp"
#include "hand_made_film.hpp"
#include "temp_dir.hpp"

namespace {
// A 3 x 2 lattice of six atoms, shared by every test; read_all passes its atom count to the
// reader.
const HandMadeLattice lattice{3, 2};

TEST(ReferenceLattice, ReadsHeadAndAtoms)
{
    TempDir dir;
    dir.write("nullage.dat", nullage_text(lattice));
    ReferenceLattice r;
    std::string error;
    ASSERT_TRUE(read_reference_lattice(dir.path() + "/nullage.dat", r, error)) << error;
    // 3 x 2 gives six atoms; the checks below read back head fields and two atom lines of the text
    // nullage_text writes.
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

TEST(ReferenceLattice, RefusesDamagedFilesNamingThem)
{
    // Each case pairs a file's text with a part of the message it must yield; the part is matched
    // with find, so a short one such as "the head" covers any head fault.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"", "the head (marked cell, length atoms, box, column labels) is incomplete"},
        {"zelle 1 2 3 x 1 0\n", "the head"},
        {"zelle 1 2 3 4 1 0\ndehnung 2 1\nbox -9 9 -9 9\nnr typ\n", "holds no atom lines"},
        {"zelle 1 2 3 4 1 0\ndehnung 2 1\nbox -9 9 -9 9\nnr typ\n1 g 0 0\n3 r 1 0\n", "atom line 2 does not start"},
        {"zelle 1 2 3 4 1 0\ndehnung 2 1\nbox -9 9 -9 9\nnr typ\n1 g 0 zero\n", "atom 1 needs a letter and two"},
        {"zelle 1 2 3 9 1 0\ndehnung 2 1\nbox -9 9 -9 9\nnr typ\n1 g 0 0\n2 r 1 0\n3 g 1 1\n4 r 0 1\n",
         "atom number 9 in the head is not between 1 and 4"},
    };
    TempDir dir;
    for (const auto& c : cases) {
        dir.write("nullage.dat", c.text);
        ReferenceLattice r;
        std::string error;
        EXPECT_FALSE(read_reference_lattice(dir.path() + "/nullage.dat", r, error)) << c.text;
        EXPECT_NE(error.find("nullage.dat: "), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    // 801 atoms, one more than the 800 the reader must refuse, each at its own x so no other check
    // fails first.
    std::string many = "zelle 1 2 3 4 1 0\ndehnung 2 1\nbox -9 9 -9 9\nnr typ\n";
    for (int n = 1; n <= 801; ++n) many += std::to_string(n) + " g " + std::to_string(n) + " 0\n";
    dir.write("nullage.dat", many);
    ReferenceLattice r;
    std::string error;
    EXPECT_FALSE(read_reference_lattice(dir.path() + "/nullage.dat", r, error));
    EXPECT_NE(error.find("nullage.dat: holds more than 800 atoms"), std::string::npos) << error;
    // A file that does not exist fails at opening, with its name in the message.
    EXPECT_FALSE(read_reference_lattice(dir.path() + "/missing.dat", r, error));
    EXPECT_NE(error.find("missing.dat: cannot be opened"), std::string::npos) << error;
}

TEST(EnergyLog, ReadsFieldsAndRefusesShortLines)
{
    TempDir dir;
    // Fields are counted from 1: the three values passed to energy_line come back as fields 13, 14
    // and 16.
    dir.write("energie.dat", energy_line(0.14, 0.5, -16.25) + energy_line(0, 0, 3));
    std::vector<EnergyLine> log;
    std::string error;
    ASSERT_TRUE(read_energy_log(dir.path() + "/energie.dat", log, error)) << error;
    ASSERT_EQ(log.size(), 2u);
    EXPECT_DOUBLE_EQ(log[0].field(1), 0.2);
    EXPECT_DOUBLE_EQ(log[0].field(13), 0.14);
    EXPECT_DOUBLE_EQ(log[0].field(14), 0.5);
    EXPECT_DOUBLE_EQ(log[0].field(16), -16.25);

    for (const char* bad : {"1 2 3\n", "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 nan\n"}) {
        dir.write("energie.dat", energy_line(0, 0, 0) + bad);
        EXPECT_FALSE(read_energy_log(dir.path() + "/energie.dat", log, error));
        EXPECT_NE(error.find("energie.dat: line 2 is not 16 numbers"), std::string::npos) << error;
    }
}

// Writes a film text into the fixture's temporary folder and reads every frame of it with one
// FilmReader.
class FilmReaderTest : public ::testing::Test {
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
    // True only when reading stopped with no error: next returns false both at the film's end and
    // on a fault, and only the error string tells the two apart.
    bool read_all(const std::string& text, std::vector<FilmFrame>& frames, std::string& error)
    {
        dir.write("film.dat", text);
        FilmReader reader;
        if (!reader.open(dir.path() + "/film.dat", lattice.atoms(), error)) return false;
        FilmFrame f;
        frames.clear();
        while (reader.next(f, error)) frames.push_back(f);
        return error.empty();
    }
    TempDir dir;
};

TEST_F(FilmReaderTest, ReadsFrameAfterFrame)
{
    std::vector<FilmFrame> frames;
    std::string error;
    ASSERT_TRUE(read_all(two_frames(), frames, error)) << error;
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_DOUBLE_EQ(frames[0].x[4], 1.0);
    // Frame 2 is sheared by 10 degrees, so index 4 moves along x by tan 10 degrees of a spacing
    // while y of index 5 stays at 1.
    EXPECT_NEAR(frames[1].x[4], 1.0 + std::tan(10 * std::numbers::pi / 180), 1e-6);
    EXPECT_DOUBLE_EQ(frames[1].y[5], 1.0);
    EXPECT_DOUBLE_EQ(frames[1].time, 0.2);
    EXPECT_EQ(frames[1].step, 20);
    EXPECT_EQ(std::string(frames[1].letter.begin(), frames[1].letter.end()), "gggggg");
    // tail_field counts from 1: fields 1 and 7 of this frame's tail hold -1 and field 8 holds 0.1.
    EXPECT_DOUBLE_EQ(frames[1].tail_field(1), -1);
    EXPECT_DOUBLE_EQ(frames[1].tail_field(7), -1);
    EXPECT_DOUBLE_EQ(frames[1].tail_field(8), 0.1);
}

TEST_F(FilmReaderTest, ReportsWhereAFrameIsDamaged)
{
    const std::string good = two_frames();
    const std::string first = good.substr(0, good.size() / 2);
    const struct {
        std::string text;
        const char* message;
    } cases[] = {
        {first + "0.4\t40\t1\t1\n1\t2\tg\n", "frame 2 (line 10) ends before its atom 2"},
        {first + "0.4\t40\t1\n", "frame 2 (line 9) has no head line"},
        {first.substr(0, first.rfind("-1\t")), "frame 1 (line 7) ends before its tail line"},
        {"0.2\t20\t0\t0\n1\t2\tg\n1\tx\tg\n", "frame 1 (line 3) has a bad line for atom 2"},
        {std::string(5000, '1'), "frame 1 (line 1) has an over-long line"},
        // A killed recording: all 13 tail fields there but the last one cut, or only its line end missing.
        {good.substr(0, good.size() - 3), "frame 2 (line 16) is cut off: the film ends inside it"},
        {good.substr(0, good.size() - 1), "frame 2 (line 16) is cut off: the film ends inside it"},
        {first + "0.4\t40", "frame 2 (line 9) is cut off: the film ends inside it"},
        {first + "x\t40\t1\t1\n", "frame 2 (line 9) has no head line"},
        {first.substr(0, first.rfind("0.000000\n")) + "nan\n", "frame 1 (line 8) has a tail line that is not 13 numbers"},
    };
    for (const auto& c : cases) {
        std::vector<FilmFrame> frames;
        std::string error;
        EXPECT_FALSE(read_all(c.text, frames, error));
        EXPECT_NE(error.find("film.dat: " + std::string(c.message)), std::string::npos) << error;
    }
}

TEST_F(FilmReaderTest, MissingFilmIsAnError)
{
    FilmReader reader;
    std::string error;
    // Opening fails at once when the film is missing; 6 is the lattice's atom count.
    EXPECT_FALSE(reader.open(dir.path() + "/film.dat", 6, error));
    EXPECT_NE(error.find("film.dat: cannot be opened"), std::string::npos) << error;
}
}  // namespace
