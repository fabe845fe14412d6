#pragma once
// core/host: both directions of the host bridge (calls in by name, calls out, the keyboard
// router). It may include core/bus, core/log, core/state, platform and engine.
//
// The one way the host's calls reach the client: an object name, a method name and one text. The
// named object is looked up among the active objects; every component on it that registered the
// named method gets the call. An unknown object or method is a log line and nothing else.
//
// The executable also reads such calls from its standard input, one JSON object a line:
//   {"object": "BaseData", "method": "Load", "arg": "{\"sceneName\":\"shinei\",...}"}
// "arg" is the text handed over; any other JSON value there is handed over as its compact text,
// and a missing "arg" as the empty text. A line nested deeper than the client's JSON limit is
// skipped with a log line.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <typeinfo>
#include <vector>

#include "engine/game_object.h"

namespace lumivale {

class HostCallQueue;

class HostEntry {
 public:
  using Method = std::function<void(engine::Component&, const std::string&)>;

  // Registers `method` of component type T under `name`; registering again replaces it.
  template <class T>
  static void Register(std::string name, void (T::*method)(const std::string&)) {
    add(std::move(name), [](engine::Component& c) { return dynamic_cast<T*>(&c) != nullptr; },
        [method](engine::Component& c, const std::string& arg) { (static_cast<T&>(c).*method)(arg); },
        typeid(T).name());
  }
  template <class T>
  static void Register(std::string name, void (T::*method)()) {
    add(std::move(name), [](engine::Component& c) { return dynamic_cast<T*>(&c) != nullptr; },
        [method](engine::Component& c, const std::string&) { (static_cast<T&>(c).*method)(); }, typeid(T).name());
  }

  // Delivers one call; answers whether any component took it. What the method throws is logged.
  static bool Call(std::string_view objectName, std::string_view methodName, const std::string& arg);
  // Delivers one line of the executable's standard input; a malformed line is logged and skipped.
  static bool CallJsonLine(std::string_view line);
  // Delivers queued lines in order, input lines (engine/input_line.h) to the engine's input and the
  // others as host calls, for at most `budget` (one line at least) and not once the application
  // has been asked to quit: the rest waits for the next frame. Answers how many it took.
  static size_t CallQueuedLines(HostCallQueue& queue, std::chrono::microseconds budget);

 private:
  using Matcher = bool (*)(engine::Component&);
  static void add(std::string name, Matcher matches, Method method, const char* typeKey);
};

// Lines handed from a reader thread to the main thread, which takes them at the start of each
// frame. It holds at most kMaxLines: past that the reader waits, so a flood on the input stays in
// the pipe (and its writer waits) instead of in memory.
class HostCallQueue {
 public:
  static constexpr size_t kMaxLines = 4096;

  // Waits while the queue is full, until `stop` (when given) is set; false when stopped.
  bool push(std::string line, const std::atomic<bool>* stop = nullptr);
  // The oldest line, or false when there is none.
  bool pop(std::string& line);
  std::vector<std::string> drain();

 private:
  std::mutex mutex_;
  std::condition_variable room_;
  std::deque<std::string> lines_;
};

// Cuts a byte stream into lines at "\n". A longer line than kMaxLineBytes is dropped whole, with a
// log line: no host call comes near it.
class HostLineSplitter {
 public:
  static constexpr size_t kMaxLineBytes = 1 << 20;

  // Appends the lines completed by `bytes` to `out`.
  void feed(std::string_view bytes, std::vector<std::string>& out);
  // At the end of the input: the last line may lack its line break.
  void finish(std::vector<std::string>& out);

 private:
  std::string pending_;
  bool overlong_ = false;
};

// Reads lines from a file descriptor (the executable's standard input) on a thread of its own and
// queues them; stops at the end of the input or when destroyed. The descriptor is not closed.
class HostLineReader {
 public:
  static constexpr size_t kMaxLineBytes = HostLineSplitter::kMaxLineBytes;

  HostLineReader(int fd, HostCallQueue& queue);
  ~HostLineReader();
  HostLineReader(const HostLineReader&) = delete;
  HostLineReader& operator=(const HostLineReader&) = delete;

  bool finished() const { return finished_; }

 private:
  void run(int fd, HostCallQueue& queue);

  std::atomic<bool> stop_{false};
  std::atomic<bool> finished_{false};
  std::thread thread_;
};

}  // namespace lumivale
