#pragma once
// The web server's connections, each on a thread of its own as soon as it is accepted: a request
// is read with blocking reads, so a fixed pool would let a few hundred clients that send half a
// request and stop hold every thread until their reads time out, and a good request would wait
// behind them. Threads are started as connections come, up to a bound (past it, connections wait
// for a free thread), and end after a while without work.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <httplib.h>

namespace lumivale::sandbox {

class ConnectionThreads : public httplib::TaskQueue {
 public:
  ConnectionThreads(size_t maxThreads, std::chrono::milliseconds idleEnd);
  ~ConnectionThreads() override;

  void enqueue(std::function<void()> job) override;
  // Lets the queued jobs finish and joins every thread.
  void shutdown() override;

  size_t threads() const;

 private:
  void serve();
  // Joins the threads that ended; under the lock.
  void reap();

  const size_t maxThreads_;
  const std::chrono::milliseconds idleEnd_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  std::vector<std::thread> running_;
  std::vector<std::thread::id> ended_;
  size_t idle_ = 0;
  bool stopping_ = false;
};

}  // namespace lumivale::sandbox
