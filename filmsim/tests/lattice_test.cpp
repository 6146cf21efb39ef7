/*
 * Checks read_lattice, which takes nullage.dat into RunState: a cell line, a length line, a box
 * line, a header, then numbered atom lines. It also checks the readers of the atom set files,
 * which are only read after a lattice. Each test writes files into a fresh TempDir and reads them
 * into a state whose two species masses are set. It then compares nt, positions, species letters,
 * the echoed console text and the error messages. A refused file must leave the state's atom table
 * exactly as it was.
 */
#include <gtest/gtest.h>

#include <memory>

#include "input_files.hpp"
#include "lattice.hpp"

namespace {
// The 'g' mass is 1 and the 'r' mass is 3, so a mass total shows how many atoms of each weight
// were counted.
std::unique_ptr<RunState> state_with_masses()
{
    auto s = std::make_unique<RunState>();
    s->par.lj.m_g = 1.0;
    s->par.lj.m_r = 3.0;
    return s;
}

// Cell and length atoms among the first four, so that every case below is a sound file.
const char* head = "zelle 1 2 3 4 1 0\ndehnung 3 1\nbox -4 4 -3 3\nnr typ\n";

TEST(Lattice, ReadsHeadAtomsAndMessages)
{
    TempDir dir;
    dir.write("nullage.dat", lattice_text());
    auto s = state_with_masses();
    std::string console, error;
    // The console echo ends with the total mass, which depends on the two masses set by
    // state_with_masses.
    ASSERT_TRUE(read_lattice(*s, console, error)) << error;
    EXPECT_EQ(s->nt, 6);
    EXPECT_EQ(console, "counter=6\nnt=6\nnullagen gelesen!\nmges=12.000000\n");
    // The file numbers atoms from 1, as the fault messages show, and the state stores them
    // zero-based, so cell number 1 becomes index 0.
    EXPECT_EQ(s->cell_atoms[0], 0);
    EXPECT_EQ(s->cell_atoms[2], 4);
    EXPECT_EQ(s->elong_atom_a, 2);
    EXPECT_EQ(s->elong_atom_b, 0);
    EXPECT_EQ(s->box_xmin, -4);
    EXPECT_EQ(s->box_ymax, 3);
    EXPECT_EQ(s->farbe[1], 'r');
    EXPECT_DOUBLE_EQ(s->atoms.x[2], 1.109);
    // The previous positions are filled with the same coordinates as the current ones.
    EXPECT_DOUBLE_EQ(s->atoms.x_prev[2], 1.109);
    EXPECT_DOUBLE_EQ(s->atoms.y_prev[5], 0.5545);
}

TEST(Lattice, AtomCountIsTheNumberOfTheLastAtomLine)
{
    // Five atom lines without a final line end; the cases differ only in what follows the last
    // line.
    const std::string atoms = "1 g 0 0\n2 r 1 0\n3 x 2 0\n4 g 3 0\n5 r 4 0";
    const struct {
        const char* name;
        std::string tail;
        int nt;
    } cases[] = {
        {"no final line end", atoms, 5},
        {"final line end", atoms + "\n", 5},
        {"blank lines after", atoms + "\n\n  \n", 5},
        {"last line numbered 4", "1 g 0 0\n2 r 1 0\n3 x 2 0\n4 g 3 0\n4 r 4 0\n", 4},
    };
    // read_lattice sets nt from the number on the last atom line, not from a count of lines.
    // Trailing blank lines add nothing. A last line numbered 4 gives 4 even though five lines were
    // read, while a number above the line count is refused in the fault test.
    for (const auto& c : cases) {
        TempDir dir;
        dir.write("nullage.dat", head + c.tail);
        auto s = state_with_masses();
        std::string console, error;
        ASSERT_TRUE(read_lattice(*s, console, error)) << c.name << ": " << error;
        EXPECT_EQ(s->nt, c.nt) << c.name;
    }
}

TEST(Lattice, OtherLettersWeighAsR)
{
    TempDir dir;
    // 'x' is neither 'g' nor 'r'; atoms 2 and 5 carry it.
    dir.write("nullage.dat", std::string(head) + "1 g 0 0\n2 x 1 0\n3 r 2 0\n4 g 3 0\n5 x 4 0\n");
    auto s = state_with_masses();
    std::string console, error;
    ASSERT_TRUE(read_lattice(*s, console, error)) << error;
    // 1 + 3 + 3 + 1 + 3 = 11, which counts the two 'x' atoms at the 'r' mass of 3.
    EXPECT_EQ(s->mges, 1 + 3 + 3 + 1 + 3);
    // Index 1 is the second atom, an 'x', which weighs 3 like an 'r'.
    EXPECT_EQ(atom_mass(*s, 1), 3.0);
}

TEST(Lattice, EdgeCasesThatGiveARunAreAccepted)
{
    const std::string atoms = "1 g 0 0\n2 r 1 0\n3 g 2 0\n4 r 3 0\n5 g 3 1\n";
    const struct {
        const char* name;
        std::string text;
        // Passed as read_lattice's fourth argument; false means no window shows the box, so the
        // box size is not held to window limits.
        bool windowed;
        int nt;
        double last_x;  // x of the last atom
    } cases[] = {
        {"two atoms alone, the cell drawn between them", "zelle 1 2 2 2 1 0\ndehnung 2 1\nbox -2 2 -2 2\nnr typ\n1 g 0 0\n2 g 1.122462 0\n",
         true, 2, 1.122462},
        {"third and fourth corner one atom", "zelle 1 2 4 4 1 0\ndehnung 3 1\nbox -4 4 -3 3\nnr typ\n" + atoms, true, 5, 3},
        {"cell corner outside the box", std::string(head) + "1 g 0 0\n2 r 1 0\n3 g 2 0\n4 r 300 0\n5 g 4 0\n", true, 5, 4},
        {"two atoms all but at one place", std::string(head) + "1 g 0 0\n2 r 1 0\n3 g 2 0\n4 r 3 0\n5 g 2.0001 0\n", true, 5, 2.0001},
        {"atom far from the origin", std::string(head) + "1 g 0 0\n2 r 1 0\n3 g 2 0\n4 r 3 0\n5 g 1e200 -1e200\n", true, 5, 1e200},
        {"box wider than a screen", "zelle 1 2 3 4 1 0\ndehnung 3 1\nbox -300 300 -3 3\nnr typ\n" + atoms, true, 5, 3},
        {"box of the widest window", "zelle 1 2 3 4 1 0\ndehnung 3 1\nbox -819.175 819.175 -3 3\nnr typ\n" + atoms, true, 5, 3},
        {"letter written against x", std::string(head) + "1 g 0 0\n2 r 1 0\n3 g 2 0\n4 r 3 0\n5 g-3 1\n", true, 5, -3},
        // The recorder shows no window: any box gives a run.
        {"recorder: box of no window", "zelle 1 2 3 4 1 0\ndehnung 3 1\nbox -1e9 1e9 0 0\nnr typ\n" + atoms, false, 5, 3},
    };
    // Every case must read. The last atom's x and letter show that the whole file was taken,
    // including spellings such as "g-3", where the letter touches a negative x.
    for (const auto& c : cases) {
        TempDir dir;
        dir.write("nullage.dat", c.text);
        auto s = state_with_masses();
        std::string console, error;
        ASSERT_TRUE(read_lattice(*s, console, error, c.windowed)) << c.name << ": " << error;
        EXPECT_EQ(s->nt, c.nt) << c.name;
        EXPECT_EQ(s->atoms.x[c.nt - 1], c.last_x) << c.name;
        EXPECT_EQ(s->farbe[c.nt - 1], 'g') << c.name;
        // The same state is read again with a window, and a box that only the recorder accepts is
        // now refused; the window check is the only thing that changed.
        if (!c.windowed) {
            EXPECT_FALSE(read_lattice(*s, console, error, true)) << c.name << ": a window could not show it";
        }
    }
}

TEST(Lattice, FaultsAreRefusedAndLeaveTheTableAlone)
{
    std::string many;
    for (int i = 1; i <= 801; ++i) many += std::to_string(i) + " g " + std::to_string(i % 7) + " " + std::to_string(i / 7) + "\n";
    const std::string atoms = "1 g 0 0\n2 r 1 0\n3 g 2 0\n4 r 3 0\n5 g 3 1\n";
    // The head's box -4..4 by -3..3 needs 160 x 120 pixels, which is 20 per unit. So ±1e9 needs
    // 40000000000 pixels, and ±819.2 needs 1638.4 x 20 = 32768, one over 32767. The accepted
    // ±819.175 needs exactly 32767. For the near pair, 1e-170 squared is 1e-340, which a double
    // cannot hold, so the two atoms count as one place.
    const struct {
        const char* name;
        std::string text;
        // Searched for as a substring of the error, so a case may give only the start of a longer
        // message.
        const char* message;
    } cases[] = {
        {"cell atom outside", "zelle 1 2 9 4 1 0\ndehnung 3 1\nbox -4 4 -3 3\nnr typ\n1 g 0 0\n2 r 1 0\n3 g 2 0\n4 r 3 0\n",
         "nullage.dat: line 1: cell atom 9 is not an atom number from 1 to 4"},
        {"length atom outside", "zelle 1 2 3 4 1 0\ndehnung 3 0\nbox -4 4 -3 3\nnr typ\n" + atoms,
         "nullage.dat: line 2: length atom 0 is not an atom number from 1 to 5"},
        {"too many atoms", std::string(head) + many, "nullage.dat: line 805: holds 801 atoms, more than the 800"},
        {"no atoms", head, "nullage.dat: holds no atom lines"},
        {"two atoms at one place", std::string(head) + "1 g 0 0\n2 r 1 0\n3 g 0 0\n4 r 3 0\n5 g 4 0\n",
         "nullage.dat: line 7: atoms 1 and 3 stand at the same place"},
        {"two atoms closer than a distance can be", std::string(head) + "1 g 0 0\n2 r 1 0\n3 g 1e-170 0\n4 r 3 0\n5 g 4 0\n",
         "nullage.dat: line 7: atoms 1 and 3 stand at the same place (line 5)"},
        {"length atoms at one x", std::string(head) + "1 g 0 0\n2 r 1 0\n3 g 0 1\n4 r 3 0\n5 g 4 0\n",
         "nullage.dat: line 2: the two length atoms have the same x"},
        {"bad coordinate", std::string(head) + "1 g 0 0\n2 r 1 0\n3 g 2 zero\n4 r 3 0\n5 g 4 0\n",
         "nullage.dat: line 7: a y position expected, found \"zero\""},
        {"coordinate beyond a double", std::string(head) + "1 g 0 0\n2 r 1 0\n3 g 2 0\n4 r 3 0\n5 g 1e400 0\n",
         "nullage.dat: line 9: an x position is not a finite number: \"1e400\""},
        {"short line count", "zelle 1 2 5 4\n", "nullage.dat: line 1: ends before the fifth cell number"},
        {"box without extent", "zelle 1 2 3 4 1 0\ndehnung 3 1\nbox 0 0 -3 3\nnr typ\n" + atoms,
         "nullage.dat: line 3: the box has no extent to show"},
        {"box wider than X makes a window", "zelle 1 2 3 4 1 0\ndehnung 3 1\nbox -1e9 1e9 -3 3\nnr typ\n" + atoms,
         "nullage.dat: line 3: the box needs a window of 40000000000 x 120 pixels, more than the 32767 a window can have"},
        {"box one pixel too high", "zelle 1 2 3 4 1 0\ndehnung 3 1\nbox -4 4 -819.2 819.2\nnr typ\n" + atoms,
         "nullage.dat: line 3: the box needs a window of 160 x 32768 pixels, more than the 32767"},
        // The shear angle at the first corner divides by its distances to the second and the fourth.
        {"cell corners 1 and 2 one atom", "zelle 1 1 3 4 1 0\ndehnung 3 1\nbox -4 4 -3 3\nnr typ\n" + atoms,
         "nullage.dat: line 1: cell corners 1 and 2 are both atom 1, so the cell has no angle to measure"},
        {"cell corners 1 and 4 one atom", "zelle 2 1 3 2 1 0\ndehnung 3 1\nbox -4 4 -3 3\nnr typ\n" + atoms,
         "nullage.dat: line 1: cell corners 1 and 4 are both atom 2, so the cell has no angle to measure"},
        // Without its letter the line would read "1" as the letter and x as .109.
        {"atom line without its letter", std::string(head) + "1 g 0 0\n2 r 1 0\n3  1.109 -1.109\n4 r 3 0\n5 g 3 1\n",
         "nullage.dat: line 7: a species letter expected, found \"1.109\""},
        {"letter missing before a negative x", std::string(head) + "1 g 0 0\n2 r 1 0\n3 g 2 0\n4 -3 0\n5 g 3 1\n",
         "nullage.dat: line 8: a species letter expected, found \"-3\""},
        {"letter missing before a point", std::string(head) + "1 g 0 0\n2 .5 1\n3 g 2 0\n4 r 3 0\n5 g 3 1\n",
         "nullage.dat: line 6: a species letter expected, found \".5\""},
        {"control bytes in a value", std::string(head) + "1 g 0 0\n2 r 1 \x1b[2J\n3 g 2 0\n4 r 3 0\n5 g 3 1\n",
         "nullage.dat: line 6: a y position expected, found \"\\x1B[2J\""},
        {"last atom numbered beyond the lines", std::string(head) + "1 g 0 0\n2 r 1 0\n3 g 2 0\n4 r 3 0\n6 g 3 1\n",
         "nullage.dat: line 9: the last atom line is numbered 6, but the file holds 5 atom lines"},
    };
    // The state starts with nt 1 and x[0] at 42. Both must be unchanged after a refusal, so no
    // fault may be reported after an atom has already been written into the table.
    for (const auto& c : cases) {
        TempDir dir;
        dir.write("nullage.dat", c.text);
        auto s = state_with_masses();
        s->nt = 1;
        s->atoms.x[0] = 42;
        std::string console, error;
        EXPECT_FALSE(read_lattice(*s, console, error)) << c.name;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(s->nt, 1) << c.name;
        EXPECT_EQ(s->atoms.x[0], 42) << c.name;
    }
}

// A set file's text and the number of entries its reader should count.
struct SetCase {
    const char* name;
    std::string text;
    int count;
};

TEST(SetFiles, CountOnlyTheEntriesThatAreThere)
{
    const SetCase cases[] = {
        {"three entries, no final line end", "last rand\n4\n5\n6", 3},
        {"three entries and a final line end", "last rand\n4\n5\n6\n", 3},
        {"blank line between entries", "last rand\n4\n\n5\n", 2},
        {"label only", "last rand", 0},
        {"label and line end", "last rand\n", 0},
    };
    // The first line is a label and is never counted. A blank line between entries is skipped, so
    // "4", blank, "5" gives 2.
    for (const SetCase& c : cases) {
        TempDir dir;
        dir.write("nullage.dat", lattice_text());
        dir.write("lastrand.dat", c.text);
        auto s = state_with_masses();
        std::string console, error;
        ASSERT_TRUE(read_lattice(*s, console, error));
        // The lattice echo is cleared so the check below sees only the set reader's output, whose
        // first line must give the count.
        console.clear();
        ASSERT_TRUE(read_lastrand(*s, console, error)) << c.name << ": " << error;
        EXPECT_EQ(s->sets.n_lastrand, c.count) << c.name;
        EXPECT_EQ(console.rfind("Anzahl Atome auf Lastrand:" + std::to_string(c.count) + "\n", 0), 0u) << console;
    }
}

TEST(SetFiles, EchoLinesAndIndicesOfEveryFile)
{
    TempDir dir;
    write_inputs(dir);
    auto s = state_with_masses();
    std::string console, error;
    ASSERT_TRUE(read_lattice(*s, console, error));
    std::string last, dehn, fix, sub, lager;
    ASSERT_TRUE(read_lastrand(*s, last, error) && read_dehnrand(*s, dehn, error) && read_fixrand(*s, fix, error) &&
                read_subsys(*s, sub, error) && read_lager(*s, lager, error))
        << error;
    // Each reader echoes the count, each entry as written in the file, and a closing line. The
    // stored indices are one lower, as lastrand[0] = 3 for the echoed 4 shows.
    EXPECT_EQ(last, "Anzahl Atome auf Lastrand:3\nlastrand[0] = 4\nlastrand[1] = 5\nlastrand[2] = 6\nlastrand.dat gelesen!\n");
    EXPECT_EQ(dehn, "Anzahl Atome auf Dehnrand:1\ndehnrand[0] = 3\ndehnrand.dat gelesen!\n");
    EXPECT_EQ(fix, "Anzahl Atome auf Fixrand:2\nfixrand[0] = 1\nfixrand[1] = 2\nfixrand.dat gelesen!\n");
    EXPECT_EQ(sub, "2 Atome im Subsys!\nsubsys[0] = 2\nsubsys[1] = 5\nsubsys.dat gelesen!\n");
    // The bearing line shows the index already reduced by one.
    EXPECT_EQ(lager, "Anzahl Gleitlager-Atome:1\nlager[0][0] = 0 \t lager[0][1] = 1\nlager.dat gelesen!\n");
    EXPECT_EQ(s->sets.lastrand[0], 3);
    EXPECT_EQ(s->sets.subsys[1], 4);
    EXPECT_EQ(s->sets.lager[0].atom, 0);
    EXPECT_EQ(s->sets.lager[0].axis, 1);
}

TEST(SetFiles, FaultsAreRefused)
{
    std::string over = "dehn rand";
    for (int i = 0; i < 21; ++i) over += "\n1";
    const struct {
        const char* file;
        std::string text;
        const char* message;
    } cases[] = {
        {"dehnrand.dat", "dehn rand\n7", "dehnrand.dat: line 2: atom number 7 is not an atom number from 1 to 6"},
        {"dehnrand.dat", "dehn rand\n1\n0", "dehnrand.dat: line 3: atom number 0 is not"},
        {"dehnrand.dat", over, "dehnrand.dat: line 22: holds more than 20 atoms"},
        {"dehnrand.dat", "dehn rand\n1\nzwei\n", "dehnrand.dat: line 3: an atom number expected, found \"zwei\""},
        {"dehnrand.dat", "dehn rand\n1\n\x1b]0;x\x07\n", "dehnrand.dat: line 3: an atom number expected, found \"\\x1B]0;x\\x07\""},
        {"dehnrand.dat", std::string("dehn rand\n1\0\n2\n", 14), "dehnrand.dat: line 2: an atom number expected, found \"1\\x00\""},
        {"lager.dat", "gleit lager atome\n1\n", "lager.dat: line 2: ends before an axis flag"},
        // The flag missing mid-file must not take the next line's atom number as the flag.
        {"lager.dat", "gleit lager atome\n1\n2 1\n", "lager.dat: line 2: ends before an axis flag"},
        {"lager.dat", "gleit lager atome\n1 1\n9 0\n", "lager.dat: line 3: atom number 9 is not an atom number from 1 to 6"},
        {"dehnrand.dat", std::string("dehn ") + std::string(60, 'r'), "dehnrand.dat: line 1: label word longer than 59 characters"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        write_inputs(dir);
        dir.write(c.file, c.text);
        auto s = state_with_masses();
        std::string console, error;
        ASSERT_TRUE(read_lattice(*s, console, error));
        // Only lager.dat cases go to read_lager; every other case is a dehnrand.dat text.
        const bool ok = std::string(c.file) == "lager.dat" ? read_lager(*s, console, error) : read_dehnrand(*s, console, error);
        EXPECT_FALSE(ok) << c.message;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}
}  // namespace
