// dravikrun: one isotherm without a window. Starts a run with the given settings and seed,
// makes the given number of time steps with the automatic decrease on, and writes every
// equilibrium point to a log in the format of the program's "pv.dat". Built natively and
// for Node from the same sources, so that the two can be compared byte for byte.
#include "log_line.h"
#include "message_text.hpp"
#include "piston_box.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <sys/stat.h>

namespace {

using namespace dravik;

struct Options {
    int particles = 50;
    double temperature = 5000;
    double pressure = 8;
    double dp = 0.125;
    double threshold = 3;
    std::uint32_t seed = 0;
    long steps = 100000;
    bool rate = false;
    std::string out;
};

// Collects the log's lines, as long as their numbers are finite: a line that is not ends the
// log, and the run.
class LogLines final : public PressureObserver {
public:
    void EquilibriumReached(const PistonBox&) override {}
    void PressureLowered(const PistonBox& box) override
    {
        const double volume = StartVolumeScale * box.MeanV, pressure = StartPressureScale * box.Pressure;
        if (!std::isfinite(volume) || !std::isfinite(pressure)) {
            notFinite = true;
            return;
        }
        if (notFinite)
            return;
        text += FormatLogNumbers(box.Temperature, volume, pressure);
        text += LogLineEnd;
    }
    std::string text;
    bool notFinite = false;
};

// Whether the piston, the pressure and every particle still stand at finite numbers, and every
// particle inside the box. At a temperature so high that one step is longer than the box is
// wide (1e154), a wall sends a particle back by its step and it lands far outside: every
// number stays finite, the piston flies off, and no equilibrium is ever found again.
bool Sound(const PistonBox& box)
{
    if (!std::isfinite(box.Piston) || !std::isfinite(box.Pressure))
        return false;
    // A particle that hit a wall is reflected within one step, so it never lies beyond a wall by
    // more than the box's width.
    constexpr double width = RightWall - LeftWall;
    for (int i = 1; i <= box.ParticleCount; ++i)
        if (!std::isfinite(box.X[i]) || !std::isfinite(box.Y[i]) || box.X[i] < LeftWall - width ||
            box.X[i] > RightWall + width || box.Y[i] < Floor - width)
            return false;
    return true;
}

void RunBatch(PistonBox& box, long steps, PressureObserver& log)
{
    for (long k = 0; k < steps; ++k)
        TimeStep(box, true, &log);
}

// Called through a pointer that the optimiser cannot see through: a WebAssembly engine swaps
// in its optimised code only when a function is entered anew, so the step loop must not be
// inlined into main, which runs once.
void (*volatile runBatch)(PistonBox&, long, PressureObserver&) = RunBatch;

[[noreturn]] void Usage(const std::string& why)
{
    std::fprintf(stderr, "dravikrun: %s\n%s", why.c_str(),
                 _("usage: dravikrun [--particles N] [--temperature T] [--pressure P] [--dp DP] [--threshold DV]\n"
                   "                 [--seed S] [--steps K] [--rate] OUT\n"));
    std::exit(2);
}

double Number(const char* name, const char* text)
{
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(text, &end);
    // An underflow (1e-320) is a finite number, read as the nearest one; only an overflow is not.
    if (end == text || *end != '\0' || !std::isfinite(v))
        Usage(message("%s: '%s' is not a finite number", name, text));
    return v;
}

long long Whole(const char* name, const char* text, long long low, long long high)
{
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text, &end, 10);
    if (end == text || *end != '\0' || errno == ERANGE || v < low || v > high)
        Usage(message("%s: '%s' is not a whole number from %lld to %lld", name, text, low, high));
    return v;
}

Options Parse(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--", 0) != 0) {
            if (!o.out.empty())
                Usage(_("more than one output file"));
            o.out = a;
            continue;
        }
        if (a == "--rate") {
            o.rate = true;
            continue;
        }
        if (i + 1 >= argc)
            Usage(message("%s needs a value", a.c_str()));
        const char* v = argv[++i];
        if (a == "--particles")
            o.particles = static_cast<int>(Whole("--particles", v, 1, MaxParticles));
        else if (a == "--temperature")
            o.temperature = Number("--temperature", v);
        else if (a == "--pressure")
            o.pressure = Number("--pressure", v);
        else if (a == "--dp")
            o.dp = Number("--dp", v);
        else if (a == "--threshold")
            o.threshold = Number("--threshold", v);
        else if (a == "--seed")
            o.seed = static_cast<std::uint32_t>(Whole("--seed", v, 0, UINT32_MAX));
        else if (a == "--steps")
            o.steps = static_cast<long>(Whole("--steps", v, 0, 2000000000));
        else
            Usage(message("unknown option %s", a.c_str()));
    }
    if (o.out.empty())
        Usage(_("no output file"));
    return o;
}

// Written beside the target and renamed over it, so that a failed write leaves no half log
// in place of an earlier one. The file is made before the run, so that a log that cannot be
// written is known before the steps are spent.
std::FILE* CreateLog(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        std::fprintf(stderr, "dravikrun: %s\n",
                     message("\"%s\": not a regular file; the log cannot be written there", path.c_str()).c_str());
        return nullptr;
    }
    const std::string temporary = path + ".part";
    std::FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f)
        // Named as the user gave it: the temporary file beside it is the program's own business.
        std::fprintf(stderr, "dravikrun: %s\n",
                     message("\"%s\": cannot create the file: %s", path.c_str(), std::strerror(errno)).c_str());
    return f;
}

bool Save(std::FILE* f, const std::string& path, const std::string& text)
{
    const std::string temporary = path + ".part";
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::fprintf(stderr, "dravikrun: %s\n",
                     message("\"%s\": cannot write the file: %s", path.c_str(), std::strerror(errno)).c_str());
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    use_message_language();
    const Options o = Parse(argc, argv);
    auto box = std::make_unique<PistonBox>();  // about 160 kB: not for the stack
    if (!SetParticleCount(*box, o.particles))
        Usage(_("--particles out of range"));
    if (!SetTemperature(*box, o.temperature))
        Usage(_("--temperature must not be negative, nor so large that twice it is no finite number"));
    if (!SetInitialPressure(*box, o.pressure))
        Usage(_("--pressure must not be negative, nor so large that the piston's load is no finite number"));
    // The log holds the pressure after a decrease in the diagram's scale.
    if (!std::isfinite(StartPressureScale * (o.pressure - o.dp)))
        Usage(_("--dp: the pressure after one decrease would be no finite number in the log"));
    box->PressureStep = o.dp;
    box->DvThreshold = o.threshold;
    SetRandomSeed(*box, o.seed);
    StartRun(*box);

    std::FILE* out = CreateLog(o.out);
    if (!out)
        return 1;

    LogLines log;
    const auto started = std::chrono::steady_clock::now();
    constexpr long Batch = 1000;
    long done = 0;
    bool finite = true;
    for (; done < o.steps && finite; done += Batch) {
        runBatch(*box, std::min(Batch, o.steps - done), log);
        finite = Sound(*box) && !log.notFinite;
    }
    if (!finite) {
        // As the film recorder does: the log keeps the points before, and the run says so.
        std::fprintf(stderr, "dravikrun: %s\n",
                     message("within steps %ld to %ld the piston, the pressure or a particle stopped being a finite "
                             "number, or a particle left the box; the run stops, and the log ends with the last finite "
                             "point", done - Batch + 1, std::min(done, o.steps)).c_str());
        Save(out, o.out, log.text);
        return 1;
    }
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - started;
    // For the benchmark that sets the WebAssembly model beside the native one.
    if (o.rate)
        std::printf("steps per second: %.0f\n", o.steps / spent.count());
    return Save(out, o.out, log.text) ? 0 : 1;
}
