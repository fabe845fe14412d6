/*
 * Runs the web server's jobs on threads that come and go with the load. enqueue() wakes a waiting
 * thread or starts a new one, serve() takes jobs until it has waited too long or is stopped, and a
 * later enqueue() joins the threads that ended. mutex_ guards the queue, the lists and the counts,
 * and is released while a job runs.
 */
#include "connection_threads.h"

#include <algorithm>
#include <utility>

namespace lumivale::sandbox {

ConnectionThreads::ConnectionThreads(size_t maxThreads, std::chrono::milliseconds idleEnd)
    : maxThreads_(std::max<size_t>(maxThreads, 1)), idleEnd_(idleEnd) {}

ConnectionThreads::~ConnectionThreads() { shutdown(); }

void ConnectionThreads::enqueue(std::function<void()> job) {
  std::lock_guard lock(mutex_);
  reap();
  jobs_.push_back(std::move(job));
  // A thread per waiting job while there is room: none of them waits for another's slow client.
  if (idle_ >= jobs_.size()) {
    wake_.notify_one();
    return;
  }
  if (running_.size() < maxThreads_) running_.emplace_back([this] { serve(); });
}

void ConnectionThreads::shutdown() {
  std::vector<std::thread> threads;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    // Swapped out here and joined without the lock, which serve() needs in order to finish.
    threads.swap(running_);
    ended_.clear();
  }
  wake_.notify_all();
  for (auto& t : threads)
    if (t.joinable()) t.join();
}

size_t ConnectionThreads::threads() const {
  std::lock_guard lock(mutex_);
  return running_.size() - ended_.size();
}

void ConnectionThreads::serve() {
  std::unique_lock lock(mutex_);
  for (;;) {
    ++idle_;
    const bool woken = wake_.wait_for(lock, idleEnd_, [this] { return stopping_ || !jobs_.empty(); });
    --idle_;
    if (jobs_.empty() && (stopping_ || !woken)) break;
    auto job = std::move(jobs_.front());
    jobs_.pop_front();
    lock.unlock();
    job();
    lock.lock();
  }
  if (!stopping_) ended_.push_back(std::this_thread::get_id());
}

void ConnectionThreads::reap() {
  for (const auto id : ended_) {
    auto it = std::find_if(running_.begin(), running_.end(), [id](const std::thread& t) { return t.get_id() == id; });
    if (it == running_.end()) continue;
    // The thread listed its id as its last step under the lock, so this join waits only for its
    // exit.
    it->join();
    running_.erase(it);
  }
  ended_.clear();
}

}  // namespace lumivale::sandbox
