#pragma once
// Work that waits, written top to bottom: a C++20 coroutine owned by a behaviour and stepped once
// per frame by the engine's scheduler.
//
//   engine::Task Connect() {
//     co_await engine::nextFrame();
//     co_await engine::seconds(3);               // game time
//     co_await engine::until([&] { return done; });
//     co_await Attempt();                         // a nested task: runs now, resumes us when it ends
//   }
//   behaviour.StartCoroutine(Connect());
//
// A started task runs at once up to its first wait (as the client's start-up relies on). It dies
// with its owner: destroying the owner destroys the coroutine frame. While the owner's object is
// inactive the task is not stepped. An exception that escapes a nested task is rethrown in the task
// that awaits it; one that escapes the outermost task is logged and ends that task only.
//
// g++ 12 may destroy a temporary inside a `co_await` expression twice: a predicate lambda that
// captures an owning value (a shared_ptr) must capture a plain pointer or reference instead, or be
// named before the `co_await`.

#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace lumivale::engine {

enum class WaitKind { None, NextFrame, GameTime, RealTime, Until };

struct Wait {
  WaitKind kind = WaitKind::None;
  long long frame = 0;   // NextFrame: the frame in which the wait began
  double due = 0;        // GameTime / RealTime
  std::function<bool()> predicate;  // Until
};

class Task {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct promise_type {
    Wait wait;
    std::exception_ptr exception;
    Handle parent;            // the task awaiting this one, if nested
    Handle* leaf = nullptr;   // the outermost task's slot naming the innermost running task

    Task get_return_object() { return Task(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(Handle h) noexcept {
        auto& p = h.promise();
        if (p.parent) {
          if (p.leaf) *p.leaf = p.parent;
          return p.parent;  // hand control straight back to the awaiting task
        }
        return std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { exception = std::current_exception(); }
  };

  Task() = default;
  explicit Task(Handle h) : handle_(h) {}
  Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Task& operator=(Task&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() {
    if (handle_) handle_.destroy();
  }

  bool valid() const { return static_cast<bool>(handle_); }
  bool done() const { return !handle_ || handle_.done(); }
  Handle release() { return std::exchange(handle_, {}); }

  // Awaiting a task from another task runs it as a nested step.
  struct Awaiter {
    Handle child;
    bool await_ready() { return !child || child.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) {
      auto& cp = child.promise();
      cp.parent = parent;
      cp.leaf = parent.promise().leaf;
      if (cp.leaf) *cp.leaf = child;
      return child;
    }
    void await_resume() {
      if (child && child.promise().exception) std::rethrow_exception(child.promise().exception);
    }
  };
  Awaiter operator co_await() & { return Awaiter{handle_}; }
  Awaiter operator co_await() && { return Awaiter{handle_}; }

 private:
  Handle handle_;
};

// Awaitables. Each records what it waits for in the awaiting task's promise; the scheduler
// checks it once per frame.
struct WaitAwaiter {
  Wait wait;
  bool readyAtOnce = false;
  bool await_ready() const { return readyAtOnce; }
  void await_suspend(Task::Handle h) { h.promise().wait = std::move(wait); }
  void await_resume() const {}
};

WaitAwaiter nextFrame();
WaitAwaiter seconds(double gameSeconds);
WaitAwaiter realSeconds(double realSeconds);
// Checks the condition at once and then every frame, with no time limit.
WaitAwaiter until(std::function<bool()> predicate);

}  // namespace lumivale::engine
