// Arbitrary bytes as "film.dat" for the playback reader: no input may crash or hang it, and a
// frame it takes over holds only finite values. The first byte chooses the atom count (1 to
// 3), the rest is the film.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "records.hpp"

namespace {
bool finite_state(const RunState& s)
{
    for (int i = 0; i < s.nt; ++i)
        if (!std::isfinite(s.atoms.x[i]) || !std::isfinite(s.atoms.y[i])) return false;
    for (double v : {s.sim_time, s.control.velocity_scale, s.control.applied_load, s.means.load_mean,
                     s.means.epot_mean, s.means.ekin_mean, s.step.rotation, s.step.com_x, s.step.com_y,
                     s.step.com_vx, s.step.com_vy})
        if (!std::isfinite(v)) return false;
    return s.step_count >= 0;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2) return 0;
    // The run state is large: made once, and what the reader touches is set afresh per input.
    static const std::unique_ptr<RunState> state = std::make_unique<RunState>();
    RunState* s = state.get();
    s->film = FilmFrameBuffer{};
    s->sim_time = 0;
    s->step_count = 0;
    s->control = ControlState{};
    s->means = FrameMeans{};
    s->step = StepResults{};
    s->nt = 1 + data[0] % 3;
    for (int i = 0; i < s->nt; ++i) s->atoms.x[i] = s->atoms.y[i] = 0;
    s->film_file = fmemopen(const_cast<std::uint8_t*>(data + 1), size - 1, "r");
    if (!s->film_file) return 0;
    s->paused = 0;
    // Every call either takes a frame (at least one line per atom and two more) or pauses, so
    // the loop is bounded by the input; the cap only guards against a reader that neither does.
    const std::int64_t most = static_cast<std::int64_t>(size);
    for (std::int64_t k = 0; k < most && s->paused == 0; ++k) {
        const std::int64_t before = s->film.frames_read;
        read_film_frame(*s);
        if (s->film.frames_read != before && !finite_state(*s)) std::abort();
        if (s->film.frames_read == before && s->paused == 0) std::abort();
    }
    if (s->paused == 0) std::abort();
    // Once paused at the end or at a damaged frame, the reader stays there.
    const std::int64_t frames = s->film.frames_read;
    read_film_frame(*s);
    if (s->film.frames_read != frames || s->paused != 1) std::abort();
    std::fclose(s->film_file);
    return 0;
}
