// Steps per second of one simulate frame, with the engine's pair kernel and with the
// straightforward reference, on the crystal sizes of the prepared films; and the cost of
// formatting one frame's records, with the engine's formatter and with printf.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "crystal.hpp"
#include "oracle.hpp"
#include "records.hpp"
#include "run.hpp"

namespace {
struct Size {
    int cols, rows, cut;
};

Size size_for(int atoms)
{
    switch (atoms) {
    case 41: return {9, 5, 1};
    case 230: return {23, 10, 0};
    case 298: return {31, 10, 3};
    default: return {47, 16, 0};
    }
}

void engine_frame(benchmark::State& bs)
{
    const Size z = size_for(static_cast<int>(bs.range(0)));
    auto s = std::make_unique<RunState>();
    build_crystal(*s, z.cols, z.rows, z.cut, 7);
    for (auto _ : bs) benchmark::DoNotOptimize(idle_step(*s));
    bs.counters["atoms"] = s->nt;
    bs.counters["steps/s"] = benchmark::Counter(static_cast<double>(bs.iterations()) * s->par.steps_per_frame,
                                                benchmark::Counter::kIsRate);
}

void oracle_frame_bench(benchmark::State& bs)
{
    const Size z = size_for(static_cast<int>(bs.range(0)));
    auto s = std::make_unique<RunState>();
    auto t = std::make_unique<OracleTables>();
    build_crystal(*s, z.cols, z.rows, z.cut, 7);
    for (auto _ : bs) oracle_frame(*s, *t);
    bs.counters["atoms"] = s->nt;
    bs.counters["steps/s"] = benchmark::Counter(static_cast<double>(bs.iterations()) * s->par.steps_per_frame,
                                                benchmark::Counter::kIsRate);
}
// A crystal after a few frames, so that its numbers have all their digits.
std::unique_ptr<RunState> moved_crystal(int atoms)
{
    const Size z = size_for(atoms);
    auto s = std::make_unique<RunState>();
    build_crystal(*s, z.cols, z.rows, z.cut, 7);
    for (int frame = 0; frame < 5; ++frame) idle_step(*s);
    return s;
}

void records_formatted(benchmark::State& bs)
{
    auto s = moved_crystal(static_cast<int>(bs.range(0)));
    std::size_t bytes = 0;
    for (auto _ : bs) {
        bytes += format_energy_record(*s, s->records.energy_text);
        bytes += format_film_frame(*s, s->records.film_text);
        benchmark::DoNotOptimize(s->records.film_text);
    }
    bs.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

// The same text as printf builds it, as the records were written before.
void records_printf(benchmark::State& bs)
{
    auto s = moved_crystal(static_cast<int>(bs.range(0)));
    std::size_t bytes = 0;
    for (auto _ : bs) {
        const StepResults& r = s->step;
        const FrameMeans& m = s->means;
        char* p = s->records.energy_text;
        p += std::sprintf(p, "%f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f\n", s->sim_time, r.ekin_total,
                          m.ekin_total_mean, r.ekin, m.ekin_mean, r.ekin_sub, m.ekin_sub_mean, s->temperature, r.epot,
                          m.epot_mean, r.epot_sub, m.epot_sub_mean, m.load_mean, m.elong_mean, s->work, m.angle_mean);
        bytes += static_cast<std::size_t>(p - s->records.energy_text);
        p = s->records.film_text;
        p += std::sprintf(p, "%f\t%lld\t%i\t%i\n", s->sim_time, static_cast<long long>(s->step_count),
                          s->hist.energy_pos, s->hist.curve_pos);
        for (int i = 0; i < s->nt; ++i) p += std::sprintf(p, "%f\t%f\t%c\n", s->atoms.x[i], s->atoms.y[i], s->farbe[i]);
        const ControlState& c = s->control;
        p += std::sprintf(p, "%i\t%i\t%i\t%f\t%f\t%f\t%f\t%f\t%f\t%f\t%f\t%f\t%f\n", c.control_mode,
                          s->par.fix_boundary, s->par.strain_boundary, c.velocity_scale, c.applied_load, m.load_mean,
                          m.epot_mean, m.ekin_mean, r.rotation, r.com_x, r.com_y, r.com_vx, r.com_vy);
        bytes += static_cast<std::size_t>(p - s->records.film_text);
        benchmark::DoNotOptimize(s->records.film_text);
    }
    bs.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
}  // namespace

BENCHMARK(engine_frame)->Arg(41)->Arg(230)->Arg(298)->Arg(752)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(oracle_frame_bench)->Arg(41)->Arg(230)->Arg(298)->Arg(752)->Unit(benchmark::kMillisecond)->UseRealTime();
// Compare in one run with --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
// and read the medians: the two ways then share the load of a busy machine alike.
BENCHMARK(records_formatted)->Arg(41)->Arg(752)->Unit(benchmark::kMicrosecond);
BENCHMARK(records_printf)->Arg(41)->Arg(752)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
