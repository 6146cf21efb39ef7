// The page's handle on dravik's model: the one PistonBox of the page, driven by plain C
// functions that JavaScript calls, and read through pointers into its arrays.
#include "log_line.h"
#include "piston_box.h"

#include <emscripten/emscripten.h>

#include <cstdint>
#include <string>

namespace {

using namespace dravik;

// A frame runs at most this many steps; the page reads each step's piston height and
// pressure to plot the trail, and the decreases to draw their markers in between.
constexpr int MaxTrace = 1 << 16;
// An automatic decrease needs more than 10000 steps, so a batch holds only a few of them.
constexpr int MaxDecreases = MaxTrace / 10000 + 2;

struct Decrease {
    double Step;  // how many steps of the batch came before it
    double MeanV;
    double OldPressure;
    double NewPressure;
    double Temperature;
};

static_assert(sizeof(Decrease) == 5 * sizeof(double), "the page reads decreases as five doubles each");

PistonBox box;
double tracePiston[MaxTrace];
double tracePressure[MaxTrace];
Decrease decreases[MaxDecreases];
int decreaseCount = 0;
int stepInBatch = 0;
std::string logLine;

class BatchObserver final : public PressureObserver {
public:
    void EquilibriumReached(const PistonBox& b) override
    {
        if (decreaseCount < MaxDecreases) {
            Decrease& d = decreases[decreaseCount];
            d.Step = stepInBatch;
            d.MeanV = b.MeanV;
            d.OldPressure = b.Pressure;
        }
    }
    void PressureLowered(const PistonBox& b) override
    {
        if (decreaseCount < MaxDecreases) {
            decreases[decreaseCount].NewPressure = b.Pressure;
            decreases[decreaseCount].Temperature = b.Temperature;
            ++decreaseCount;
        }
    }
} observer;

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE int dravik_max_particles() { return MaxParticles; }
EMSCRIPTEN_KEEPALIVE int dravik_max_trace() { return MaxTrace; }
EMSCRIPTEN_KEEPALIVE double dravik_start_volume_scale() { return StartVolumeScale; }
EMSCRIPTEN_KEEPALIVE double dravik_start_pressure_scale() { return StartPressureScale; }

EMSCRIPTEN_KEEPALIVE int dravik_set_particle_count(int n) { return SetParticleCount(box, n); }
EMSCRIPTEN_KEEPALIVE int dravik_particle_count() { return box.ParticleCount; }
EMSCRIPTEN_KEEPALIVE int dravik_set_temperature(double t) { return SetTemperature(box, t); }
EMSCRIPTEN_KEEPALIVE int dravik_set_initial_pressure(double p) { return SetInitialPressure(box, p); }
EMSCRIPTEN_KEEPALIVE double dravik_initial_pressure() { return box.InitialPressure; }
EMSCRIPTEN_KEEPALIVE void dravik_set_pressure_step(double dp) { box.PressureStep = dp; }
EMSCRIPTEN_KEEPALIVE void dravik_set_threshold(double dv) { box.DvThreshold = dv; }
EMSCRIPTEN_KEEPALIVE double dravik_pressure_step() { return box.PressureStep; }
EMSCRIPTEN_KEEPALIVE double dravik_threshold() { return box.DvThreshold; }
EMSCRIPTEN_KEEPALIVE void dravik_set_seed(double seed) { SetRandomSeed(box, static_cast<std::uint32_t>(seed)); }

EMSCRIPTEN_KEEPALIVE int dravik_start() { return StartRun(box); }

// Runs `steps` time steps (at most MaxTrace) and returns how many decreases happened.
EMSCRIPTEN_KEEPALIVE int dravik_run(int steps, int automaticDecrease)
{
    decreaseCount = 0;
    if (steps > MaxTrace)
        steps = MaxTrace;
    for (stepInBatch = 0; stepInBatch < steps; ++stepInBatch) {
        TimeStep(box, automaticDecrease != 0, &observer);
        tracePiston[stepInBatch] = box.Piston;
        tracePressure[stepInBatch] = box.Pressure;
    }
    return decreaseCount;
}

// The button's decrease, at any time; its record is the first of the decrease list.
EMSCRIPTEN_KEEPALIVE int dravik_decrease()
{
    decreaseCount = 0;
    stepInBatch = 0;
    DecreasePressure(box, &observer);
    return decreaseCount;
}

EMSCRIPTEN_KEEPALIVE double* dravik_x() { return box.X; }
EMSCRIPTEN_KEEPALIVE double* dravik_y() { return box.Y; }
EMSCRIPTEN_KEEPALIVE double* dravik_x_next() { return box.XNext; }
EMSCRIPTEN_KEEPALIVE double* dravik_y_next() { return box.YNext; }
EMSCRIPTEN_KEEPALIVE double* dravik_trace_piston() { return tracePiston; }
EMSCRIPTEN_KEEPALIVE double* dravik_trace_pressure() { return tracePressure; }
EMSCRIPTEN_KEEPALIVE double* dravik_decreases() { return &decreases[0].Step; }
EMSCRIPTEN_KEEPALIVE double dravik_piston() { return box.Piston; }
EMSCRIPTEN_KEEPALIVE double dravik_pressure() { return box.Pressure; }
EMSCRIPTEN_KEEPALIVE double dravik_mean_v() { return box.MeanV; }
EMSCRIPTEN_KEEPALIVE double dravik_delta_v() { return box.DeltaV; }
EMSCRIPTEN_KEEPALIVE double dravik_temperature() { return box.Temperature; }

// One log line in the program's format, without its line end (a NUL-terminated string).
EMSCRIPTEN_KEEPALIVE const char* dravik_log_line(double temperature, double volumeOffset, double pressureOffset)
{
    logLine = FormatLogNumbers(temperature, volumeOffset, pressureOffset);
    return logLine.c_str();
}

}  // extern "C"
