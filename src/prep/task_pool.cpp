/*
 * Spreads numbered pieces of work over the calling thread and a fixed set of worker threads. A
 * caller queues a batch, wakes workers, takes pieces itself through an atomic counter, then waits
 * until the finished count reaches the total. Workers serve the front batch of the queue and drop
 * it once its pieces are handed out. One mutex guards the queue, the stop flag and the finished
 * counts; the pieces themselves run outside it.
 */
#include "task_pool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

struct Batch {
  // Borrowed from the caller of run(), which stays blocked until the last piece is done; a late
  // worker finds no piece left and does not dereference it.
  const std::function<void(std::size_t)>* work = nullptr;
  std::size_t count = 0;
  std::atomic<std::size_t> next{0};  // the next piece to take
  std::size_t done = 0;              // pieces finished, under the pool's lock
  std::condition_variable finished;
};

class TaskPool {
 public:
  TaskPool() {
    // One thread fewer than the hardware offers, since the caller works too. An unknown count (0)
    // gives no workers, and the caller then runs the whole batch.
    const unsigned n = std::max(1u, std::thread::hardware_concurrency()) - 1;
    for (unsigned i = 0; i < n; ++i) threads_.emplace_back([this] { serve(); });
  }
  TaskPool(const TaskPool&) = delete;
  TaskPool& operator=(const TaskPool&) = delete;
  ~TaskPool() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
  }

  void run(std::size_t count, const std::function<void(std::size_t)>& work) {
    // Shared ownership, because a worker may still hold the batch after run() has returned.
    auto batch = std::make_shared<Batch>();
    batch->work = &work;
    batch->count = count;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      queue_.push_back(batch);
    }
    if (count > 2) wake_.notify_all();
    else wake_.notify_one();
    takePieces(*batch);
    std::unique_lock<std::mutex> lock(mutex_);
    drop(batch.get());
    batch->finished.wait(lock, [&] { return batch->done == batch->count; });
  }

 private:
  // Runs pieces of the batch until none is left to take.
  void takePieces(Batch& batch) {
    while (true) {
      const std::size_t k = batch.next.fetch_add(1);
      if (k >= batch.count) return;
      (*batch.work)(k);
      std::lock_guard<std::mutex> lock(mutex_);
      if (++batch.done == batch.count) batch.finished.notify_all();
    }
  }

  // Takes the batch off the queue (under the lock) if it is still there.
  void drop(const Batch* batch) {
    const auto at = std::find_if(queue_.begin(), queue_.end(), [&](const auto& b) { return b.get() == batch; });
    if (at != queue_.end()) queue_.erase(at);
  }

  void serve() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
      wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      const std::shared_ptr<Batch> batch = queue_.front();
      if (batch->next.load() >= batch->count) {
        drop(batch.get());
        continue;
      }
      lock.unlock();
      takePieces(*batch);
      lock.lock();
      drop(batch.get());
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::shared_ptr<Batch>> queue_;
  std::vector<std::thread> threads_;
  bool stopping_ = false;
};

}  // namespace

void runPieces(std::size_t count, const std::function<void(std::size_t)>& work) {
  if (count == 0) return;
  if (count == 1) {
    work(0);
    return;
  }
  // Built on the first call with two or more pieces, joined at program exit.
  static TaskPool pool;
  pool.run(count, work);
}
