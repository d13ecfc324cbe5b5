// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace voxtrel::async {

// Background threads for CPU work (WAV parsing, buffer concatenation, synthesis). Jobs never touch
// application objects; they hand results back to the loop with `EventLoop::post`.
class WorkerPool {
 public:
  // Zero threads means one per core.
  explicit WorkerPool(unsigned threadCount = 0);
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;
  // Finishes the jobs already queued, then joins the threads.
  ~WorkerPool();

  void submit(std::function<void()> job);
  [[nodiscard]] std::size_t threadCount() const { return _threads.size(); }
  // Jobs submitted to any pool and not yet finished; zero means every result is on the loop's queue.
  // Lets a virtual-time driver wait for real threads before it moves the clock.
  [[nodiscard]] static std::size_t jobsInFlight();

 private:
  void _work();

  std::mutex _mutex;
  std::condition_variable _jobArrived;
  std::deque<std::function<void()>> _jobs;
  bool _stopping = false;
  std::vector<std::thread> _threads;
};

// The process-wide pool, created on first use.
WorkerPool& workerPool();

}  // namespace voxtrel::async
