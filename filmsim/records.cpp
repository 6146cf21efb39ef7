#include "records.hpp"

#include "message_text.hpp"
#include "record_files.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {
char* put_fields(char* p, std::initializer_list<double> values, char separator)
{
    for (double v : values) {
        p = put_fixed(p, v);
        *p++ = separator;
    }
    return p;
}
}  // namespace

std::size_t format_energy_record(const RunState& s, char* out)
{
    const StepResults& r = s.step;
    const FrameMeans& m = s.means;
    char* p = put_fields(out,
                         {s.sim_time, r.ekin_total, m.ekin_total_mean, r.ekin, m.ekin_mean, r.ekin_sub, m.ekin_sub_mean,
                          s.temperature, r.epot, m.epot_mean, r.epot_sub, m.epot_sub_mean, m.load_mean, m.elong_mean,
                          s.work, m.angle_mean},
                         ' ');
    p[-1] = '\n';
    return static_cast<std::size_t>(p - out);
}

std::size_t format_film_frame(const RunState& s, char* out)
{
    char* p = put_fixed(out, s.sim_time);
    for (std::int64_t v : {s.step_count, std::int64_t{s.hist.energy_pos}, std::int64_t{s.hist.curve_pos}}) {
        *p++ = '\t';
        p = put_integer(p, v);
    }
    *p++ = '\n';
    for (int i = 0; i < s.nt; ++i) {
        p = put_fixed(p, s.atoms.x[i]);
        *p++ = '\t';
        p = put_fixed(p, s.atoms.y[i]);
        *p++ = '\t';
        *p++ = s.farbe[i];
        *p++ = '\n';
    }
    const ControlState& c = s.control;
    for (int v : {c.control_mode, s.par.fix_boundary, s.par.strain_boundary}) {
        p = put_integer(p, v);
        *p++ = '\t';
    }
    p = put_fields(p,
                   {c.velocity_scale, c.applied_load, s.means.load_mean, s.means.epot_mean, s.means.ekin_mean,
                    s.step.rotation, s.step.com_x, s.step.com_y, s.step.com_vx, s.step.com_vy},
                   '\t');
    p[-1] = '\n';
    return static_cast<std::size_t>(p - out);
}

bool write_energy_record(RunState& s, int& cause)
{
    const std::size_t n = format_energy_record(s, s.records.energy_text);
    return append_whole(s.records.energy, s.records.energy_text, n, cause);
}

bool write_film_frame(RunState& s, int& cause)
{
    const std::size_t n = format_film_frame(s, s.records.film_text);
    return append_whole(s.records.film, s.records.film_text, n, cause);
}

bool record_values_finite(const RunState& s)
{
    const StepResults& r = s.step;
    const FrameMeans& m = s.means;
    const ControlState& c = s.control;
    for (double v : {s.sim_time, s.temperature, s.work, r.epot, r.epot_sub, r.ekin_total, r.ekin, r.ekin_sub,
                 r.com_x, r.com_y, r.com_vx, r.com_vy, r.rotation, m.ekin_total_mean, m.ekin_mean,
                 m.epot_mean, m.ekin_sub_mean, m.epot_sub_mean, m.elong_mean, m.angle_mean, m.load_mean,
                 c.velocity_scale, c.applied_load})
        if (!std::isfinite(v)) return false;
    for (int i = 0; i < s.nt; ++i)
        if (!std::isfinite(s.atoms.x[i]) || !std::isfinite(s.atoms.y[i])) return false;
    return true;
}

namespace {
enum class LineRead { whole, end, too_long };

// The next byte of the record without taking it, EOF at its end.
int peek(std::FILE* f, RecordBlock& b)
{
    if (b.at == b.end) {
        b.origin += static_cast<long>(b.end);
        b.at = 0;
        // A record still being written grows after its end was met.
        std::clearerr(f);
        b.end = std::fread(b.bytes, 1, sizeof b.bytes, f);
        if (b.end == 0) return EOF;
    }
    return static_cast<unsigned char>(b.bytes[b.at]);
}

// The next line of a record into `line` (room for `room` characters), without its line end;
// `end` when the file ends before a line end, which inside a frame means the frame was cut off.
LineRead read_line(std::FILE* f, RecordBlock& b, char* line, std::size_t room, std::int64_t& lines_read,
                   std::size_t& length)
{
    length = 0;
    while (peek(f, b) != EOF) {
        const char* from = b.bytes + b.at;
        const std::size_t left = b.end - b.at;
        const char* line_end = static_cast<const char*>(std::memchr(from, '\n', left));
        const std::size_t n = line_end ? static_cast<std::size_t>(line_end - from) : left;
        if (length + n >= room) {
            lines_read += 1;
            return LineRead::too_long;
        }
        std::memcpy(line + length, from, n);
        length += n;
        b.at += n;
        if (line_end) {
            b.at += 1;
            lines_read += 1;
            return LineRead::whole;
        }
    }
    return LineRead::end;
}

constexpr int most_fields = energy_fields;

// The blank-separated words of the line; one more than `most` when there are more.
int split(const char* line, std::size_t length, int most, std::string_view* words)
{
    int n = 0;
    std::size_t k = 0;
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; };
    while (n <= most) {
        while (k < length && blank(line[k])) ++k;
        if (k == length) break;
        const std::size_t start = k;
        while (k < length && !blank(line[k])) ++k;
        words[n++] = std::string_view(line + start, k - start);
    }
    return n;
}

#if __cpp_lib_to_chars >= 201611L
bool to_finite(std::string_view w, double& v)
{
    const auto r = std::from_chars(w.data(), w.data() + w.size(), v);
    return r.ec == std::errc() && r.ptr == w.data() + w.size() && std::isfinite(v);
}
#else
// A C++ library without floating-point from_chars (WebAssembly's) takes the words from_chars
// takes, -d.dE-d in all its short forms, and reads them with strtod, which rounds as exactly;
// like from_chars it refuses what overflows or underflows to zero.
bool to_finite(std::string_view w, double& v)
{
    std::size_t k = 0;
    bool nonzero = false;
    auto digits = [&] {
        const std::size_t start = k;
        for (; k < w.size() && w[k] >= '0' && w[k] <= '9'; ++k) nonzero = nonzero || w[k] != '0';
        return k - start;
    };
    if (k < w.size() && w[k] == '-') ++k;
    std::size_t mantissa = digits();
    if (k < w.size() && w[k] == '.') {
        ++k;
        mantissa += digits();
    }
    const bool mantissa_nonzero = nonzero;
    if (mantissa == 0) return false;
    if (k < w.size() && (w[k] == 'e' || w[k] == 'E')) {
        ++k;
        if (k < w.size() && (w[k] == '+' || w[k] == '-')) ++k;
        if (digits() == 0) return false;
    }
    // A word is never longer than the longest line of a record.
    constexpr std::size_t longest = std::max(film_line_max, energy_line_max);
    char text[longest + 1];
    if (k != w.size() || w.size() > longest) return false;
    std::memcpy(text, w.data(), w.size());
    text[w.size()] = '\0';
    v = std::strtod(text, nullptr);
    return std::isfinite(v) && !(v == 0 && mantissa_nonzero);
}
#endif

template <class Int>
bool to_whole(std::string_view w, Int& v)
{
    const auto r = std::from_chars(w.data(), w.data() + w.size(), v);
    return r.ec == std::errc() && r.ptr == w.data() + w.size();
}

// Where a record's reader stands: the bytes it took, not those it read ahead.
long place_in(const RecordBlock& b) { return b.origin + static_cast<long>(b.at); }

void seek_block(std::FILE* f, RecordBlock& b, long offset)
{
    std::fseek(f, offset, SEEK_SET);
    b.at = b.end = 0;
    b.origin = offset;
}

long film_offset(const RunState& s) { return place_in(s.film.block); }

void seek_film_to(RunState& s, long offset) { seek_block(s.film_file, s.film.block, offset); }

constexpr int tail_fields = 13;

RecordRead stop_at(RunState& s, const char* refusal)
{
    std::snprintf(s.film.refusal, sizeof s.film.refusal, "%s", refusal);
    s.film.stopped = true;
    s.paused = 1;
    return RecordRead::damaged;
}

RecordRead refuse_frame(RunState& s, std::int64_t line, const char* cause, int atom = 0)
{
    char text[160], refusal[refusal_text_max];
    std::snprintf(text, sizeof text, _(cause), atom, s.nt);
    std::snprintf(refusal, sizeof refusal, _("%s: line %lld (frame %lld): %s"), s.film.name,
                  static_cast<long long>(line), static_cast<long long>(s.film.frames_read + 1), text);
    return stop_at(s, refusal);
}

// Where a frame began, so that one found cut off while a recording still writes it is read
// again, whole, once it is.
struct FrameStart {
    long offset;
    std::int64_t lines;
};

// Reads one frame line that must be there. False when the frame is cut off at the end of the
// film (`growing` when a recording is still writing it: the reader is then back at the frame's
// start) or damaged (refused).
bool frame_line(RunState& s, const FrameStart& start, std::size_t& length, bool& growing)
{
    FilmFrameBuffer& b = s.film;
    switch (read_line(s.film_file, b.block, b.line, sizeof b.line, b.lines_read, length)) {
    case LineRead::whole: return true;
    case LineRead::end:
        if (records_being_written(b.folder)) {
            seek_film_to(s, start.offset);
            b.lines_read = start.lines;
            growing = true;
            return false;
        }
        refuse_frame(s, b.lines_read + 1, N_("the frame is cut off at the end of the film"));
        break;
    case LineRead::too_long: refuse_frame(s, b.lines_read, N_("the line is too long for a film line")); break;
    }
    return false;
}

// The next frame of the film into s.film, not yet into the run state.
RecordRead stage_film_frame(RunState& s)
{
    std::FILE* f = s.film_file;
    FilmFrameBuffer& b = s.film;
    // The end of the film, or a 0xFF byte where a frame begins, pauses; the byte stays in place
    // so that every later call meets the same end. The very first character of the file is
    // dropped: the first frame's time is read without it, as the films have always been read.
    const int first = peek(f, b.block);
    if (first == EOF || first == 0xFF) return RecordRead::end;
    if (!b.started) {
        b.block.at += 1;
        b.started = true;
    }
    const FrameStart start{film_offset(s), b.lines_read};
    bool growing = false;
    auto cut = [&] { return growing ? RecordRead::end : RecordRead::damaged; };

    std::string_view w[most_fields + 1];
    std::size_t length = 0;
    if (!frame_line(s, start, length, growing)) return cut();
    int n = split(b.line, length, tail_fields, w);
    if (n == 0 && b.frames_read > 0) {
        // A blank line after the last frame ends the film like the file's end; before any frame
        // it is no film at all, not an empty one.
        if (peek(f, b.block) == EOF) return RecordRead::end;
    }
    int slot = 0;
    if (n != 4 || !to_whole(w[2], slot) || !to_whole(w[3], slot))
        return refuse_frame(s, b.lines_read, N_("the head line is not a time, a step count and two history positions"));
    if (!to_finite(w[0], b.sim_time)) return refuse_frame(s, b.lines_read, N_("the time is not a finite number"));
    if (!to_whole(w[1], b.step_count) || b.step_count < 0)
        return refuse_frame(s, b.lines_read, N_("the step count is not a whole number from 0 to 2^63 - 1"));

    for (int i = 0; i < s.nt; ++i) {
        if (!frame_line(s, start, length, growing)) return cut();
        n = split(b.line, length, tail_fields, w);
        if (n == tail_fields)
            return refuse_frame(s, b.lines_read,
                                N_("the frame ends before atom %d: it does not fit the %d atoms of nullage.dat"), i + 1);
        if (n != 3 || w[2].size() != 1)
            return refuse_frame(s, b.lines_read, N_("the line of atom %d is not x, y and a letter"), i + 1);
        if (!to_finite(w[0], b.x[i]) || !to_finite(w[1], b.y[i]))
            return refuse_frame(s, b.lines_read, N_("x and y of atom %d are not two finite numbers"), i + 1);
        b.farbe[i] = w[2][0];
    }

    if (!frame_line(s, start, length, growing)) return cut();
    n = split(b.line, length, tail_fields, w);
    if (n == 3)
        return refuse_frame(s, b.lines_read, N_("an atom line stands where the tail line belongs: the frame does not "
                                             "fit the %d atoms of nullage.dat"), s.nt);
    bool sound = n == tail_fields;
    for (int k = 0; sound && k < 3; ++k) sound = to_whole(w[k], b.tail_modes[k]);
    for (int k = 0; sound && k < 10; ++k) sound = to_finite(w[3 + k], b.tail_values[k]);
    if (!sound) return refuse_frame(s, b.lines_read, N_("the tail line is not 3 whole numbers and 10 finite numbers"));
    return RecordRead::taken;
}

void take_staged_frame(RunState& s)
{
    FilmFrameBuffer& b = s.film;
    s.sim_time = b.sim_time;
    s.step_count = b.step_count;
    for (int i = 0; i < s.nt; ++i) {
        s.atoms.x[i] = b.x[i];
        s.atoms.y[i] = b.y[i];
        s.farbe[i] = b.farbe[i];
    }
    s.control.control_mode = b.tail_modes[0];
    s.par.fix_boundary = b.tail_modes[1];
    s.par.strain_boundary = b.tail_modes[2];
    const double* t = b.tail_values;
    s.control.velocity_scale = t[0];
    s.control.applied_load = t[1];
    s.means.load_mean = t[2];
    s.means.epot_mean = t[3];
    s.means.ekin_mean = t[4];
    s.step.rotation = t[5];
    s.step.com_x = t[6];
    s.step.com_y = t[7];
    s.step.com_vx = t[8];
    s.step.com_vy = t[9];
    b.frames_read += 1;
}

// The film ended whole. A recording writes a frame's energy line first, so a kill leaves the
// log at most one line ahead of the film (a whole line, or one cut off): that line has no frame
// and is left out, with a note. Any more of the log means the film ends before its log does (it
// was cut after a whole frame, or the records are of two recordings): the film ends early there.
RecordRead end_of_film(RunState& s)
{
    s.paused = 1;
    FilmFrameBuffer& b = s.film;
    EnergyLogReader& log = s.energy_log;
    // While a recording writes, the log may be ahead by a frame being written: look again later.
    if (!log.file || b.end_checked || records_being_written(b.folder)) return RecordRead::end;
    b.end_checked = true;
    double beyond[energy_fields];
    const long long last_line = static_cast<long long>(log.lines_read) + 1;
    switch (read_energy_record(log, beyond)) {
    case RecordRead::end: return RecordRead::end;
    case RecordRead::damaged:
        if (!log.cut) return stop_at(s, log.refusal);
        std::snprintf(b.note, sizeof b.note,
                      _("%s: line %lld is cut off and has no frame in %s (the recording was ended inside it); it is "
                        "left out"),
                      log.name, last_line, b.name);
        return RecordRead::end;
    case RecordRead::taken: break;
    }
    if (read_energy_record(log, beyond) == RecordRead::end) {
        std::snprintf(b.note, sizeof b.note,
                      _("%s: line %lld has no frame in %s (the recording was ended between the two) and is left out"),
                      log.name, last_line, b.name);
        return RecordRead::end;
    }
    char refusal[refusal_text_max];
    std::snprintf(refusal, sizeof refusal,
                  _("%s: line %lld (frame %lld): the film ends here, but %s goes on beyond its line %lld (the film "
                    "was cut after a whole frame, or the two records are of different recordings)"),
                  b.name, static_cast<long long>(b.lines_read) + 1, static_cast<long long>(b.frames_read) + 1,
                  log.name, last_line);
    return stop_at(s, refusal);
}
}  // namespace

RecordRead read_film_frame(RunState& s)
{
    FilmFrameBuffer& b = s.film;
    if (b.stopped) {
        s.paused = 1;
        return RecordRead::damaged;
    }
    switch (stage_film_frame(s)) {
    case RecordRead::end: return end_of_film(s);
    case RecordRead::damaged: return RecordRead::damaged;
    case RecordRead::taken: break;
    }
    if (EnergyLogReader& log = s.energy_log; log.file) {
        // A frame is whole only with its energy line: every reader ends the film at the same frame.
        const long long line = static_cast<long long>(log.lines_read) + 1;
        switch (read_energy_record(log, s.energy_line)) {
        case RecordRead::taken: break;
        case RecordRead::damaged: return stop_at(s, log.refusal);
        case RecordRead::end: {
            char refusal[refusal_text_max];
            std::snprintf(refusal, sizeof refusal, _("%s: line %lld: the log ends before frame %lld of %s"), log.name,
                          line, static_cast<long long>(b.frames_read) + 1, b.name);
            return stop_at(s, refusal);
        }
        }
    }
    take_staged_frame(s);
    return RecordRead::taken;
}

void play_film_frame(RunState& s)
{
    const bool stopped_before = s.film.stopped;
    if (read_film_frame(s) != RecordRead::damaged || stopped_before) return;
    std::fprintf(stderr, _("%s; playback stops there\n"), s.film.refusal);
    // Every whole frame before the damage played: the film only ends early. (Without a first
    // whole frame there is no film to show, and the window shows the refusal alone.)
    if (s.film.frames_read > 0)
        std::snprintf(s.notice, sizeof s.notice, _("The film ends early: %s. Paused at its last whole frame."),
                      s.film.refusal);
}

RecordPlace recording_place(const RunState& s)
{
    return {film_offset(s), place_in(s.energy_log.block), s.film.lines_read, s.energy_log.lines_read,
            s.film.frames_read};
}

void seek_recording(RunState& s, const RecordPlace& p)
{
    seek_film_to(s, p.film);
    s.film.started = true;
    s.film.lines_read = p.film_lines;
    s.film.frames_read = p.frames;
    s.film.stopped = s.film.end_checked = false;
    if (EnergyLogReader& log = s.energy_log; log.file) {
        seek_block(log.file, log.block, p.energy);
        log.lines_read = p.energy_lines;
        log.refusal[0] = '\0';
        log.cut = false;
    }
}

void rewind_recording(RunState& s)
{
    std::rewind(s.film_file);
    const char *name = s.film.name, *folder = s.film.folder;
    s.film = FilmFrameBuffer{};
    s.film.name = name;
    s.film.folder = folder;
    if (EnergyLogReader& log = s.energy_log; log.file) {
        seek_block(log.file, log.block, 0);
        log.lines_read = 0;
        log.refusal[0] = '\0';
        log.cut = false;
    }
}

namespace {
RecordRead refuse_energy_line(EnergyLogReader& r, std::int64_t line, const char* cause)
{
    std::snprintf(r.refusal, sizeof r.refusal, _("%s: line %lld: %s"), r.name, static_cast<long long>(line), _(cause));
    return RecordRead::damaged;
}
}  // namespace

RecordRead read_energy_record(EnergyLogReader& r, double (&fields)[energy_fields])
{
    if (r.refusal[0] != '\0') return RecordRead::damaged;
    const int first = peek(r.file, r.block);
    if (first == EOF || first == 0xFF) return RecordRead::end;
    std::size_t length = 0;
    switch (read_line(r.file, r.block, r.line, sizeof r.line, r.lines_read, length)) {
    case LineRead::whole: break;
    case LineRead::end:
        r.cut = true;
        return refuse_energy_line(r, r.lines_read + 1, N_("the line is cut off at the end of the log"));
    case LineRead::too_long: return refuse_energy_line(r, r.lines_read, N_("the line is too long for an energy line"));
    }
    std::string_view w[most_fields + 1];
    const int n = split(r.line, length, energy_fields, w);
    if (n == 0) {
        // A blank line after the last line ends the log like the file's end.
        if (peek(r.file, r.block) == EOF) return RecordRead::end;
    }
    double values[energy_fields];
    bool sound = n == energy_fields;
    for (int k = 0; sound && k < energy_fields; ++k) sound = to_finite(w[k], values[k]);
    if (!sound) return refuse_energy_line(r, r.lines_read, N_("the line is not 16 finite numbers"));
    for (int k = 0; k < energy_fields; ++k) fields[k] = values[k];
    return RecordRead::taken;
}
