// Steps per second of one simulate frame, with the engine's pair kernel and with the
// straightforward reference, on the crystal sizes of the prepared films.
#include <benchmark/benchmark.h>

#include <memory>

#include "crystal.hpp"
#include "oracle.hpp"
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
}  // namespace

BENCHMARK(engine_frame)->Arg(41)->Arg(230)->Arg(298)->Arg(752)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(oracle_frame_bench)->Arg(41)->Arg(230)->Arg(298)->Arg(752)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
