#include "worker_pool.hpp"

#include <signal.h>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {
// How long an idle worker polls before it sleeps: far longer than the serial part of a step
// (positions, energies, records), so that in a run the workers never sleep between the steps'
// pair work and no step pays for a system call; far shorter than a human notices a spinning
// core after a run paused.
constexpr int spins_before_sleep = 1 << 16;

void relax()
{
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#endif
}

constexpr std::uint64_t pack(std::uint32_t batch, std::uint32_t count, std::uint32_t next)
{
    return (std::uint64_t{batch} << 32) | (std::uint64_t{count} << 16) | next;
}
}  // namespace

WorkerPool::WorkerPool(int threads)
{
    // The workers inherit a mask that blocks every signal: signals keep going to the program's
    // own thread, whose handlers and masks expect them there.
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &before);
    for (int k = 1; k < threads; ++k) workers_.emplace_back([this] { work(); });
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

WorkerPool::~WorkerPool()
{
    stopping_.store(true);
    wake_.fetch_add(1);
    {
        const std::lock_guard lock(sleep_mutex_);
        sleep_.notify_all();
    }
    for (std::thread& t : workers_) t.join();
}

void WorkerPool::run(Task task, void* context, int count)
{
    if (workers_.empty()) {
        for (int k = 0; k < count; ++k) task(context, k);
        return;
    }
    task_ = task;
    context_ = context;
    done_.store(0, std::memory_order_relaxed);
    claim_.store(pack(++batch_, static_cast<std::uint32_t>(count), 0), std::memory_order_release);
    // A worker counts itself a sleeper before it looks at wake_ a last time, so either it sees
    // this batch or it is counted here and woken (both sides sequentially consistent).
    wake_.fetch_add(1);
    if (sleepers_.load() > 0) {
        const std::lock_guard lock(sleep_mutex_);
        sleep_.notify_all();
    }
    take_tasks();
    // The last tasks are in other threads' hands and end soon.
    for (int spins = 0; done_.load(std::memory_order_acquire) != count; ++spins)
        if (spins < spins_before_sleep)
            relax();
        else
            std::this_thread::yield();
}

void WorkerPool::take_tasks()
{
    std::uint64_t c = claim_.load(std::memory_order_acquire);
    for (;;) {
        const std::uint32_t count = (c >> 16) & 0xffff, next = c & 0xffff;
        if (next >= count) return;
        if (!claim_.compare_exchange_weak(c, c + 1, std::memory_order_acq_rel, std::memory_order_acquire)) continue;
        // The batch cannot change before this task is counted done.
        task_(context_, static_cast<int>(next));
        done_.fetch_add(1, std::memory_order_release);
        c = claim_.load(std::memory_order_acquire);
    }
}

void WorkerPool::work()
{
    // A worker that starts late may miss a batch (the others take its tasks) but never the end:
    // the pool's end is a state, not an event.
    std::uint32_t seen = wake_.load();
    while (!stopping_.load()) {
        for (int spins = 0; spins < spins_before_sleep && wake_.load(std::memory_order_relaxed) == seen; ++spins)
            relax();
        if (wake_.load() == seen) {
            std::unique_lock lock(sleep_mutex_);
            sleepers_.fetch_add(1);
            sleep_.wait(lock, [&] { return wake_.load() != seen || stopping_.load(); });
            sleepers_.fetch_sub(1);
        }
        seen = wake_.load();
        take_tasks();
    }
}
