/*
 * Collects jobs under a mutex and runs them on the draining thread outside the lock, so a job can
 * post another one without deadlocking.
 */
#include "engine/flow/main_thread.h"

#include <cassert>
#include <mutex>
#include <vector>

#include "engine/core/log.h"

namespace engine {

namespace {
struct Queue {
    std::mutex lock;
    std::vector<std::function<void()>> jobs;
};

Queue& Q() {
    static Queue queue;
    return queue;
}
}  // namespace

void MainThread::Post(std::function<void()> job) {
    assert(job && "MainThread::Post needs a job");
    auto& q = Q();
    std::lock_guard guard(q.lock);
    q.jobs.push_back(std::move(job));
}

void MainThread::Drain() {
    auto& q = Q();
    std::vector<std::function<void()>> jobs;
    {
        std::lock_guard guard(q.lock);
        jobs.swap(q.jobs);
    }
    for (auto& job : jobs) {
        RunGuarded("main-thread job", job);
    }
}

size_t MainThread::PendingCount() {
    auto& q = Q();
    std::lock_guard guard(q.lock);
    return q.jobs.size();
}

void MainThread::Reset() {
    auto& q = Q();
    // Outlives the locked block, so the jobs' captures are destroyed after the mutex is released
    // and their destructors may call Post.
    std::vector<std::function<void()>> dropped;
    {
        std::lock_guard guard(q.lock);
        dropped.swap(q.jobs);
    }
}

}  // namespace engine
