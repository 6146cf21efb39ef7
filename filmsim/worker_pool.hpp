#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

// The threads of one run: started once, woken for each batch of tasks, never created per step.
// A batch is a number of tasks that touch disjoint data; which thread takes which task is left
// to chance, so a task's result must not depend on it (the pair work's fixed chunks).
class WorkerPool {
public:
    using Task = void (*)(void* context, int task);

    // `threads` counts the calling thread: 1 starts no worker.
    explicit WorkerPool(int threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int threads() const { return static_cast<int>(workers_.size()) + 1; }

    // Runs task(context, k) for every k in [0, count) and returns when all are done; the calling
    // thread takes tasks too.
    void run(Task task, void* context, int count);

private:
    void work();
    // Takes tasks of the batch in hand until none is left.
    void take_tasks();

    std::vector<std::thread> workers_;
    // The batch in hand: its number, task count and next task in one word, so that a worker
    // claims a task of this batch or none, never one of a batch that followed.
    std::atomic<std::uint64_t> claim_{0};
    std::atomic<int> done_{0};
    // Written before a batch is published, read only by who claimed one of its tasks.
    Task task_ = nullptr;
    void* context_ = nullptr;
    std::uint32_t batch_ = 0;
    // Bumped per batch; an idle worker spins on it a while, then sleeps until it changes.
    std::atomic<std::uint32_t> wake_{0};
    std::atomic<int> sleepers_{0};
    std::mutex sleep_mutex_;
    std::condition_variable sleep_;
    std::atomic<bool> stopping_{false};
};
