// SPDX-License-Identifier: GPL-3.0-or-later
#include "async/worker_pool.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>

#include "error_handling.h"
#include "async/main_loop.h"

namespace voxtrel::async {
namespace {
std::atomic<std::size_t> jobsInFlightCount{0};
}

std::size_t WorkerPool::jobsInFlight() { return jobsInFlightCount.load(std::memory_order_acquire); }

WorkerPool::WorkerPool(unsigned threadCount) {
  if (threadCount == 0) threadCount = std::max(1U, std::thread::hardware_concurrency());
  // The workers make and free the sound of every transmission, buffers of a few hundred kilobytes. Given
  // a heap of its own each (glibc's default, up to eight per core), every worker keeps what it freed and
  // the program grows through a long run to twice what it holds; one heap for all reuses it.
  mallopt(M_ARENA_MAX, 1);
  _threads.reserve(threadCount);
  for (unsigned i = 0; i < threadCount; ++i) _threads.emplace_back([this] { _work(); });
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard lock(_mutex);
    _stopping = true;
  }
  _jobArrived.notify_all();
  for (auto& thread : _threads) thread.join();
}

void WorkerPool::submit(std::function<void()> job) {
  jobsInFlightCount.fetch_add(1, std::memory_order_acq_rel);
  {
    std::lock_guard lock(_mutex);
    _jobs.push_back(std::move(job));
  }
  _jobArrived.notify_one();
}

void WorkerPool::_work() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(_mutex);
      _jobArrived.wait(lock, [this] { return _stopping || !_jobs.empty(); });
      if (_jobs.empty()) return;
      job = std::move(_jobs.front());
      _jobs.pop_front();
    }
    // Jobs catch their own errors to hand them back; this only guards against a job that forgot to. The
    // handler logs, and logging belongs to the loop thread.
    try {
      job();
    } catch (...) {
      auto error = std::current_exception();
      if (hasMainLoop()) {
        mainLoop().post([error] { handleUncaughtError(error); });
      } else {
        handleUncaughtError(error);
      }
    }
    // Counted down after the job has posted what it had for the loop.
    jobsInFlightCount.fetch_sub(1, std::memory_order_acq_rel);
  }
}

WorkerPool& workerPool() {
  static WorkerPool pool;
  return pool;
}

}  // namespace voxtrel::async
