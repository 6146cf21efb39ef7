// Time steps per second: the model alone, and the window's run loop (offscreen,
// "Slow/Fast" at Fast) with its drawing and event processing around each step.
#include "count_spin_edit.h"
#include "main_window.h"
#include "options_dialog.h"
#include "piston_box.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>

namespace {

using namespace dravik;

void BM_ModelStep(benchmark::State& state)
{
    auto box = std::make_unique<PistonBox>();
    SetParticleCount(*box, static_cast<int>(state.range(0)));
    SetTemperature(*box, 5000);
    SetInitialPressure(*box, 8);
    box->PressureStep = 0.125;
    box->DvThreshold = 3;
    StartRun(*box);
    for (auto _ : state)
        TimeStep(*box, true, nullptr);
    // A rate over processor time.
    state.counters["steps_per_cpu_second"] = benchmark::Counter(state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ModelStep)->Arg(50)->Arg(101);

double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

void SetCount(TFrmExpPib& form, int count)
{
    TFrmOptionsPiB* dialog = form.FrmOptionsPiB();
    QTimer::singleShot(0, dialog, [dialog, count] {
        dialog->SpinEdit1->setValue(count);
        dialog->accept();
    });
    form.ParticlesinaBox1->trigger();
}

void BM_RunLoop(benchmark::State& state)
{
    TFrmExpPib form(false);
    form.show();
    SetCount(form, static_cast<int>(state.range(0)));
    form.ScrollBar2->setValue(100);  // Fast: no delay
    long steps = 0;
    double seconds = 0, cpuSeconds = 0;
    for (auto _ : state) {
        QTimer::singleShot(2000, &form, [&form] { form.BtnStop->click(); });
        QElapsedTimer clock;
        clock.start();
        const double cpuStart = ThreadCpuSeconds();
        form.BtnStart->click();  // runs until Stop
        cpuSeconds += ThreadCpuSeconds() - cpuStart;
        const double elapsed = clock.nsecsElapsed() * 1e-9;
        state.SetIterationTime(elapsed);
        steps += form.TimeCount();
        seconds += elapsed;
    }
    // Per second of the clock, and per second of this thread's processor time
    // (the model's figure is per processor second too, so the two compare even
    // on a busy machine).
    state.counters["steps_per_second"] = steps / seconds;
    state.counters["steps_per_cpu_second"] = steps / cpuSeconds;
}
BENCHMARK(BM_RunLoop)->Arg(50)->Arg(101)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
