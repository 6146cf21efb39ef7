/*
 * Checks the text records: the energy line formatter and its fixed-point and integer helpers are
 * compared byte for byte with snprintf, and film frames are written, read back and refused. A film
 * frame is a head line (time, step count, two history positions), one line per atom (x, y and a
 * letter) and a tail line of three integers and ten decimals, so a frame of nt atoms takes nt + 2
 * lines. Readers take their input from temporary files filled by file_with. The energy log is read
 * one record per read_energy_record call until it returns end or damaged, and play_film_frame
 * pauses the run at the end of a film or at a damaged frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <utility>

#include "crystal.hpp"
#include "records.hpp"
#include "run.hpp"

namespace {
// Writes the text into an anonymous temporary file and rewinds it, so a reader starts at its first
// byte; the caller closes the file, which removes it.
std::FILE* file_with(const std::string& text)
{
    std::FILE* f = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), f);
    std::rewind(f);
    return f;
}

std::string energy_text(const RunState& s)
{
    // The buffer is static and shared by every call; format_energy_record returns the count of
    // bytes it wrote, and the returned string copies them out before a later call can overwrite
    // them.
    static char text[energy_text_max];
    return std::string(text, format_energy_record(s, text));
}

std::string film_text(const RunState& s)
{
    static char text[film_text_max];
    return std::string(text, format_film_frame(s, text));
}

// The records as printf writes them: the formatter must write the very same bytes.
std::string printf_film_frame(const RunState& s)
{
    std::string text;
    char line[2048];
    std::snprintf(line, sizeof line, "%f\t%lld\t%i\t%i\n", s.sim_time, static_cast<long long>(s.step_count),
                  s.hist.energy_pos, s.hist.curve_pos);
    text += line;
    for (int i = 0; i < s.nt; ++i) {
        std::snprintf(line, sizeof line, "%f\t%f\t%c\n", s.atoms.x[i], s.atoms.y[i], s.farbe[i]);
        text += line;
    }
    const ControlState& c = s.control;
    std::snprintf(line, sizeof line, "%i\t%i\t%i\t%f\t%f\t%f\t%f\t%f\t%f\t%f\t%f\t%f\t%f\n", c.control_mode,
                  s.par.fix_boundary, s.par.strain_boundary, c.velocity_scale, c.applied_load, s.means.load_mean,
                  s.means.epot_mean, s.means.ekin_mean, s.step.rotation, s.step.com_x, s.step.com_y, s.step.com_vx,
                  s.step.com_vy);
    return text + line;
}

TEST(EnergyRecord, SixteenFixedPointFields)
{
    auto s = std::make_unique<RunState>();
    s->sim_time = 0.5;
    std::string expected = "0.500000";
    // With only the time set, the line is 0.500000 followed by fifteen zero fields, each after a
    // single space, then a newline.
    for (int k = 0; k < 15; ++k) expected += " 0.000000";
    EXPECT_EQ(energy_text(*s), expected + "\n");

    // load_mean and work sit two fields apart with one zero field between them, and a negative
    // value keeps its minus sign with no padding.
    s->means.load_mean = -1.25;
    s->work = 1234.5;
    EXPECT_NE(energy_text(*s).find(" -1.250000 0.000000 1234.500000 "), std::string::npos);
}

TEST(FixedText, WritesTheBytesOfPrintf)
{
    char mine[fixed_text_max], theirs[fixed_text_max + 1];
    auto check = [&](double v) {
        // snprintf's count n gives the length of the printf text to compare against.
        const int n = std::snprintf(theirs, sizeof theirs, "%f", v);
        // put_fixed, and the integer way that WebAssembly's put_fixed takes.
        const std::pair<const char*, char* (*)(char*, double)> ways[] = {{"put_fixed", &put_fixed},
                                                                         {"by integers", &put_fixed_by_integers}};
        // Both writers are tried on every value; a difference is reported with the value in
        // hexadecimal floating point, so the exact double can be repeated, and the loop goes on to
        // the next writer.
        for (const auto& [name, put] : ways) {
            const std::string got(mine, put(mine, v));
            if (got != std::string(theirs, n))
                ADD_FAILURE() << name << ", " << std::hexfloat << v << ": " << got << " instead of " << theirs;
        }
    };
    // Signed zeros, values that round to zero with their sign, ties at the sixth decimal (exact
    // in binary, so printf rounds them to even), carries through every digit, the extremes.
    for (double v : {0.0, -0.0, 4e-7, -4e-7, 5e-7, -5e-7, 0.0000005000000001, 0.5, 2.5, 0.0000015, 0.0000025,
                     0.125, 1.0 / 64, 1.0 / 128, 1.0 / 1024, 1.0 / 2048, -1.0 / 2048, 0.9999995, 9.9999995,
                     999999.9999995, 1.25, -1.25, 1e15, 1e17, 9007199254740993.0, 1e22, 1e23, 1.7976931348623157e308,
                     -1.7976931348623157e308, 4.9406564584124654e-324, 2.2250738585072014e-308})
        check(v);
    // A fixed seed gives the same 200000 draws on each run, so a failure can be repeated.
    std::mt19937_64 random(7);
    for (int k = 0; k < 200000; ++k) {
        const std::uint64_t bits = random();
        double any;
        // Reinterprets the 64 random bits as a double, which reaches every exponent; only finite
        // results are checked.
        std::memcpy(&any, &bits, sizeof any);
        if (std::isfinite(any)) check(any);
        // bits >> 11 keeps 53 bits, which a double holds exactly, and ldexp scales them down by
        // 2^0 to 2^-89.
        check(std::ldexp(static_cast<double>(bits >> 11), -static_cast<int>(bits % 90)));  // all scales of a film
        // For example bits % 4000001 = 2000003 gives 3 / 2e6 = 1.5e-6, halfway in decimal between
        // 0.000001 and 0.000002, so the rounding of the sixth decimal is tested across [-1, 1].
        check(static_cast<double>(static_cast<std::int64_t>(bits % 4000001) - 2000000) / 2e6);  // halves of 1e-6
    }
    // put_integer is checked against %lld at zero, minus one, both sides of 2^31 and the int64
    // extremes, where INT64_MIN has no positive value to negate.
    char integer[integer_text_max];
    for (std::int64_t v : {std::int64_t{0}, std::int64_t{-1}, std::int64_t{2147483647}, std::int64_t{2147483648},
                           INT64_MIN, INT64_MAX}) {
        std::snprintf(theirs, sizeof theirs, "%lld", static_cast<long long>(v));
        EXPECT_EQ(std::string(integer, put_integer(integer, v)), theirs);
    }
}

TEST(FilmRecord, FrameTextIsThatOfPrintf)
{
    auto s = std::make_unique<RunState>();
    // A built crystal gives real positions and letters to format.
    build_crystal(*s, 9, 5, 1, 8);
    // A negative zero load must come out as printf writes it, and a velocity scale of 0.9999995
    // must round at the sixth decimal as printf rounds it.
    s->control.applied_load = -0.0;
    s->control.velocity_scale = 0.9999995;
    for (int frame = 0; frame < 3; ++frame) {
        idle_step(*s);
        // Each frame after a step is compared whole, head, atom and tail lines together.
        EXPECT_EQ(film_text(*s), printf_film_frame(*s));
    }
    // A step count beyond 32 bits and a coordinate whose %f text runs past 300 characters test
    // widths far beyond those of a normal frame.
    s->step_count = 99999999999;
    s->atoms.x[3] = -1e300;
    EXPECT_EQ(film_text(*s), printf_film_frame(*s));
}

TEST(FilmRecord, FrameLayoutAndRoundTrip)
{
    auto s = std::make_unique<RunState>();
    build_crystal(*s, 9, 5, 1, 8);
    s->control.control_mode = 0;
    s->par.fix_boundary = 1;
    s->control.velocity_scale = 0.999;
    s->control.applied_load = -0.25;
    s->control.load_step = 0;
    std::string text;
    for (int frame = 0; frame < 3; ++frame) {
        idle_step(*s);
        s->sim_time = 0.25 + frame;  // a leading digit below 1, so the dropped first character is the '0'
        text += film_text(*s);
    }
    std::FILE* f = file_with(text);
    int lines = 0;
    for (char c : text) lines += c == '\n';
    // Three frames of nt atoms make 3 * (nt + 2) newline characters.
    EXPECT_EQ(lines, 3 * (s->nt + 2));
    EXPECT_EQ(text.substr(0, 9), "0.250000\t");
    // The tail line starts with control mode 0, fix boundary 1 and strain boundary 0, then the
    // velocity scale and the load to six decimals.
    EXPECT_NE(text.find("0\t1\t0\t0.999000\t-0.250000\t"), std::string::npos);

    // The reader needs only the atom count and a file; each call reads the next frame, so after
    // three calls r holds the third frame, whose time is 0.25 + 2.
    auto r = std::make_unique<RunState>();
    r->nt = s->nt;
    r->film_file = f;
    // After the first character is skipped, the first head line reads ".250000", still 0.25.
    for (int frame = 0; frame < 3; ++frame) read_film_frame(*r);
    EXPECT_EQ(r->paused, 1) << "reading never unpauses";
    EXPECT_NEAR(r->sim_time, 2.25, 1e-9);
    EXPECT_EQ(r->step_count, s->step_count);
    for (int i = 0; i < s->nt; ++i) {
        // Six printed decimals bound the error to half of their last place, 5e-7.
        EXPECT_NEAR(r->atoms.x[i], s->atoms.x[i], 5e-7);
        EXPECT_NEAR(r->atoms.y[i], s->atoms.y[i], 5e-7);
        EXPECT_EQ(r->farbe[i], s->farbe[i]);
    }
    EXPECT_EQ(r->control.control_mode, 0);
    EXPECT_EQ(r->par.fix_boundary, 1);
    // Exact equality holds because 0.999000 and -0.250000 parse back to the same doubles as the
    // literals.
    EXPECT_EQ(r->control.velocity_scale, 0.999);
    EXPECT_EQ(r->control.applied_load, -0.25);
    EXPECT_NEAR(r->means.epot_mean, s->means.epot_mean, 5e-7);
    EXPECT_NEAR(r->step.rotation, s->step.rotation, 5e-7);
    EXPECT_NEAR(r->step.com_vy, s->step.com_vy, 5e-7);
    std::fclose(f);
}

// The text is held in a static string so the returned pointer outlives the call; a later call
// overwrites it, so callers copy it first. The frame has one atom at (1, 2) with letter g, step
// count 20, control mode -1, a load mean of 0.5, an epot mean of -3 and an ekin mean of 0.7.
const char* one_atom_frame(const char* time) 
{
    static std::string text;
    text = std::string(time) + "\t20\t0\t0\n1.000000\t2.000000\tg\n-1\t0\t0\t1.000000\t0.000000\t0.500000\t-3.000000\t0.700000\t0.000000\t0.000000\t0.000000\t0.000000\t0.000000\n";
    return text.c_str();
}

TEST(FilmRecord, TheFirstCharacterOfTheFileIsDropped)
{
    auto r = std::make_unique<RunState>();
    r->nt = 1;
    // The file starts with "1.500000"; the reader skips its first character, the '1', and parses
    // ".500000" as the time 0.5.
    r->film_file = file_with(one_atom_frame("1.500000"));
    read_film_frame(*r);
    EXPECT_DOUBLE_EQ(r->sim_time, 0.5);
    // The ekin mean shows that the rest of the frame is read in its place after the shortened
    // time.
    EXPECT_DOUBLE_EQ(r->means.ekin_mean, 0.7);
    std::fclose(r->film_file);
}

TEST(FilmRecord, EndsOfAFilmPauseAndChangeNothing)
{
    const std::string frame = one_atom_frame("0.010000");
    // Each film here ends without a refusal, so nothing reaches stderr; frames_taken counts the
    // whole frames the four calls play. A blank line or a 0xFF byte where a frame would begin
    // counts as the end of the film, and CRLF line ends are accepted, the second frame's atom
    // standing at 1.5.
    const struct {
        const char* name;
        std::string text;
        int frames_taken;
    } cases[] = {
        {"empty film", "", 0},
        {"one whole frame", frame, 1},
        {"a blank line after the last frame", frame + "\n", 1},
        {"a 0xFF byte where a frame begins", frame + "\xff" + frame, 1},
        {"two frames with CRLF line ends", frame + "0.02\t20\t0\t0\r\n1.5\t2.5\tr\r\n" + frame.substr(frame.find("-1\t")), 2},
    };
    for (const auto& c : cases) {
        auto r = std::make_unique<RunState>();
        r->nt = 1;
        // x starts at 9 so a film that plays no frame shows as an unchanged position.
        r->atoms.x[0] = 9;
        r->paused = 0;
        r->film_file = file_with(c.text);
        testing::internal::CaptureStderr();
        // Four calls run past the end of every film, so calls after the end must also leave the
        // state alone.
        for (int k = 0; k < 4; ++k) play_film_frame(*r);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.name;
        EXPECT_EQ(r->paused, 1) << c.name;
        EXPECT_EQ(r->film.frames_read, c.frames_taken) << c.name;
        // The position is 9 when no frame was played, 1 after the first frame and 1.5 after the
        // CRLF frame.
        EXPECT_EQ(r->atoms.x[0], c.frames_taken == 0 ? 9.0 : c.frames_taken == 1 ? 1.0 : 1.5) << c.name;
        std::fclose(r->film_file);
    }
}

TEST(FilmRecord, AFilmOfABlankLineIsRefusedNotPlayedAsAnEmptyOne)
{
    // Only an empty file is an empty film; the first character goes unread, as always.
    for (const char* text : {"x\n", "x\n\n", "\n\n"}) {
        auto r = std::make_unique<RunState>();
        r->nt = 1;
        r->paused = 0;
        r->film_file = file_with(text);
        testing::internal::CaptureStderr();
        play_film_frame(*r);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said, "film.dat: line 1 (frame 1): the head line is not a time, a step count and two history "
                        "positions; playback stops there\n")
            << said;
        EXPECT_EQ(r->paused, 1);
        EXPECT_EQ(r->film.frames_read, 0);
        EXPECT_STREQ(r->notice, "") << "no film to end early: the window shows the refusal alone";
        std::fclose(r->film_file);
    }
}

TEST(FilmRecord, ADamagedFrameIsRefusedAtItsLineAndPlaybackStaysThere)
{
    // One good frame of one atom (lines 1 to 3), then the damaged one from line 4 on.
    const std::string good = one_atom_frame("0.010000");
    // The good frame's tail line from its control mode on, reused as the tail of most damaged
    // frames.
    const std::string tail = good.substr(good.find("-1\t"));
    const std::string head = "0.020000\t40\t0\t0\n";
    // Each damaged frame comes with the start of its expected message. A step count too big for 64
    // bits and a negative one are both not whole numbers, 1e309 overflows to infinity, an extra
    // atom line lands where the tail belongs, and a head followed directly by a tail lacks its
    // atom line.
    const struct {
        std::string damaged;
        const char* message;
    } cases[] = {
        {head + "-1.000000\tg\n" + tail, "line 5 (frame 2): the line of atom 1 is not x, y and a letter"},
        {head + "1.000000\t2.000000\n" + tail, "line 5 (frame 2): the line of atom 1 is not x, y and a letter"},
        {head + "1.0\t2.0\tg\n" + tail.substr(0, tail.find("\t0.500000")) + "\n", "line 6 (frame 2): the tail line is not 3 whole"},
        {head + "1.0\t2.0\tg\n" + "-1\t0\t0\t1.0\t0.0\t0.5\t-3.0\t0.7\t0.0\t0.0\t0.0\t0.0\n", "line 6 (frame 2): the tail line is not 3 whole"},
        {head + "1.0\t2.0\tg\n" + "-1\t0.5\t0\t1.0\t0.0\t0.5\t-3.0\t0.7\t0.0\t0.0\t0.0\t0.0\t0.0\n", "line 6 (frame 2): the tail line is not 3 whole"},
        {head + "nan\t2.0\tg\n" + tail, "line 5 (frame 2): x and y of atom 1 are not two finite numbers"},
        {head + "1.0\t-inf\tg\n" + tail, "line 5 (frame 2): x and y of atom 1 are not two finite numbers"},
        {head + "1e309\t2.0\tg\n" + tail, "line 5 (frame 2): x and y of atom 1 are not two finite numbers"},
        {"0.020000\t99999999999999999999\t0\t0\n1.0\t2.0\tg\n" + tail, "line 4 (frame 2): the step count is not a whole number"},
        {"0.020000\t-1\t0\t0\n1.0\t2.0\tg\n" + tail, "line 4 (frame 2): the step count is not a whole number"},
        {"inf\t40\t0\t0\n1.0\t2.0\tg\n" + tail, "line 4 (frame 2): the time is not a finite number"},
        {"0.020000\t40\t0\n1.0\t2.0\tg\n" + tail, "line 4 (frame 2): the head line is not"},
        {head + "1.0\t2.0\tg\n" + "-1\t0\t0\t1.0\t0.0\t0.5\t-3.0\t0.7\tnan\t0.0\t0.0\t0.0\t0.0\n", "line 6 (frame 2): the tail line"},
        {head + "1.0\t2.0\tg\n3.0\t4.0\tr\n" + tail, "line 6 (frame 2): an atom line stands where the tail line belongs: the frame does not fit the 1 atoms"},
        {head + tail, "line 5 (frame 2): the frame ends before atom 1: it does not fit the 1 atoms"},
        // Cut off by a killed recording: inside the last tail field, at its line end, inside the head.
        {head + "1.0\t2.0\tg\n" + tail.substr(0, tail.size() - 3), "line 6 (frame 2): the frame is cut off at the end of the film"},
        {head + "1.0\t2.0\tg\n" + tail.substr(0, tail.size() - 1), "line 6 (frame 2): the frame is cut off at the end of the film"},
        {"0.02", "line 4 (frame 2): the frame is cut off at the end of the film"},
        {head + std::string(film_line_max, '1') + "\n", "line 5 (frame 2): the line is too long"},
    };
    for (const auto& c : cases) {
        auto r = std::make_unique<RunState>();
        r->nt = 1;
        r->paused = 0;
        // A cut-off frame must end the file, so no good frame follows it; every other damaged
        // frame is followed by a good one that the reader must not reach.
        const bool cut = std::strstr(c.message, "cut off") != nullptr;
        r->film_file = file_with(good + c.damaged + (cut ? "" : good));
        testing::internal::CaptureStderr();
        for (int k = 0; k < 4; ++k) play_film_frame(*r);
        const std::string said = testing::internal::GetCapturedStderr();
        // rfind(prefix, 0) == 0 tests that stderr starts with the file name and the expected
        // message.
        EXPECT_EQ(said.rfind(std::string("film.dat: ") + c.message, 0), 0u) << said;
        // Four calls print one line, the stored refusal with its ending, so the refusal is
        // reported once and not on every call.
        EXPECT_EQ(said, std::string(r->film.refusal) + "; playback stops there\n") << "said once";
        EXPECT_EQ(read_film_frame(*r), RecordRead::damaged) << "the reader stays at the damaged frame";
        EXPECT_EQ(r->paused, 1) << c.message;
        EXPECT_EQ(r->film.frames_read, 1) << c.message;
        EXPECT_EQ(r->atoms.x[0], 1.0) << "the first frame stays: " << c.message;
        // The state keeps frame 1, x = 1.0 and step count 20, none of frame 2's values such as its
        // step count of 40.
        EXPECT_EQ(r->step_count, 20) << c.message;
        // After a whole frame the film only ends early: the window keeps that frame and says why.
        EXPECT_EQ(std::string(r->notice),
                  "The film ends early: " + std::string(r->film.refusal) + ". Paused at its last whole frame.");
        std::fclose(r->film_file);
    }
}
TEST(EnergyLog, ReadsLineByLineAndRefusesWhatTheWriterNeverWrites)
{
    auto s = std::make_unique<RunState>();
    s->sim_time = 0.5;
    s->temperature = -1.25;
    char text[energy_text_max];
    // A real record with time 0.5 in field 0 and temperature -1.25 in field 7, which the cases
    // check after any taken line.
    const std::string line(text, format_energy_record(*s, text));
    // The same line without its last field: fifteen numbers and a newline.
    const std::string fifteen = line.substr(0, line.rfind(' ')) + "\n";
    // Each log comes with the lines read before the reader stops and the start of its refusal. A
    // NUL in the middle of a line, a hexadecimal time and a nan each fail the 16-number check; a
    // last line without its newline is cut off; energy_line_max + 5 characters with no line end
    // are too long.
    const struct {
        std::string text;
        int lines_taken;
        const char* refusal;  // "" when the log ends without one
    } cases[] = {
        {"", 0, ""},
        {line + line, 2, ""},
        {line + "\n", 1, ""},
        {line + "\xff" + line, 1, ""},
        {line + fifteen, 1, "energie.dat: line 2: the line is not 16 finite numbers"},
        {line + "\n" + line, 1, "energie.dat: line 2: the line is not 16 finite numbers"},
        {line + line.substr(0, 5) + std::string(1, '\0') + line.substr(6), 1, "energie.dat: line 2: the line is not 16"},
        {"0x10" + line.substr(8), 0, "energie.dat: line 1: the line is not 16"},
        {line + "nan" + line.substr(8), 1, "energie.dat: line 2: the line is not 16"},
        {line + line.substr(0, line.size() - 1), 1, "energie.dat: line 2: the line is cut off at the end of the log"},
        {std::string(energy_line_max + 5, '0'), 0, "energie.dat: line 1: the line is too long"},
        // A sparse file reads as NUL bytes: refused at its first line, not read whole.
        {std::string(100000, '\0'), 0, "energie.dat: line 1: the line is too long"},
    };
    for (const auto& c : cases) {
        auto r = std::make_unique<EnergyLogReader>();
        // Each case gets a fresh reader, so no refusal carries over.
        r->file = file_with(c.text);
        double fields[energy_fields] = {};
        int taken = 0;
        RecordRead last;
        while ((last = read_energy_record(*r, fields)) == RecordRead::taken) ++taken;
        EXPECT_EQ(taken, c.lines_taken) << c.refusal;
        // A refusal means damaged; an empty one means the log simply ended.
        EXPECT_EQ(last, *c.refusal ? RecordRead::damaged : RecordRead::end) << c.refusal;
        EXPECT_EQ(std::string(r->refusal).rfind(c.refusal, 0), 0u) << r->refusal;
        // Fields hold the values of the last taken line.
        if (taken > 0) {
            EXPECT_EQ(fields[0], 0.5);
            EXPECT_EQ(fields[7], -1.25);
        }
        // One more call after stopping returns the same outcome again.
        EXPECT_EQ(read_energy_record(*r, fields), last) << "the reader stays where it stopped";
        std::fclose(r->file);
    }
}
}  // namespace
