/*
 * Lets a host program call named methods of game objects through lines of text. A reader thread
 * polls a descriptor, cuts the bytes into lines and pushes them into a bounded queue. The consumer
 * takes lines out within a time budget, offers each to the input parser first and treats what is
 * not input as a JSON call, which is looked up in a table of method names and component types. The
 * queue has a lock but the table has none, so registration must not overlap with calls.
 */
#include "core/host/host_entry.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include <cstring>

#include "engine/application.h"
#include "engine/debug_log.h"
#include "engine/engine.h"
#include "engine/input_line.h"
#include "platform/json_body.h"

namespace lumivale {
namespace {

struct Entry {
  std::string name;
  std::string typeKey;
  bool (*matches)(engine::Component&);
  HostEntry::Method method;
};

std::vector<Entry>& entries() {
  // Built on first use, so a registration made during static initialisation finds it constructed.
  static std::vector<Entry> table;
  return table;
}

// Whether brackets outside strings nest deeper than `limit`; only asked of a line that did not
// parse, to name the reason.
bool nestsDeeperThan(std::string_view text, size_t limit) {
  size_t depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // Skips the escaped character, so that an escaped quote does not end the string.
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // With a limit of 2, the third open bracket gives true.
      if (++depth > limit) return true;
    } else if ((c == ']' || c == '}') && depth > 0) {
      // Stray closing brackets are ignored at depth 0, where the unsigned count would wrap round.
      --depth;
    }
  }
  return false;
}

}  // namespace

void HostEntry::add(std::string name, Matcher matches, Method method, const char* typeKey) {
  auto& table = entries();
  auto it = std::find_if(table.begin(), table.end(),
                         [&](const Entry& e) { return e.name == name && e.typeKey == typeKey; });
  // Name and type key together identify an entry. Adding the pair again replaces its function in
  // place, so one call does not run the method twice.
  if (it != table.end()) {
    it->matches = matches;
    it->method = std::move(method);
    return;
  }
  table.push_back(Entry{std::move(name), typeKey, matches, std::move(method)});
}

// The argument is never logged: it may be the login token.
bool HostEntry::Call(std::string_view objectName, std::string_view methodName, const std::string& arg) {
  const std::string call = std::string(objectName) + "." + std::string(methodName);
  engine::GameObject* object = engine::GameObject::Find(objectName);
  if (!object) {
    engine::Debug::LogWarning("host call " + call + ": no object named \"" + std::string(objectName) + "\"");
    return false;
  }
  // Collected first: a method may add or remove components of its own object.
  struct Target {
    engine::Ref<engine::Component> component;
    const Method* method;
  };
  std::vector<Target> targets;
  for (size_t i = 0; i < object->componentCount(); ++i) {
    engine::Component* c = object->componentAt(i);
    if (c->pendingDestroy()) continue;
    // Several components, or several entries matching one component, may answer the same name; all
    // of them are called, in component order.
    for (const Entry& e : entries())
      if (e.name == methodName && e.matches(*c)) targets.push_back({c, &e.method});
  }
  if (targets.empty()) {
    engine::Debug::LogWarning("host call " + call + ": no such method on \"" + std::string(objectName) + "\"");
    return false;
  }
  // An earlier method may have destroyed a later target, so each reference is resolved just before
  // its turn.
  for (const Target& t : targets)
    if (engine::Component* c = t.component.get())
      engine::Engine::guard(c, call.c_str(), [&] { (*t.method)(*c, arg); });
  // Means that a target was found, not that each one was still there to be called.
  return true;
}

bool HostEntry::CallJsonLine(std::string_view line) {
  // Reasons only, never the line: a malformed line may still hold the token.
  const auto skip = [&](const char* why) {
    engine::Debug::LogWarning(std::string("host input: line of ") + std::to_string(line.size()) +
                              " bytes skipped: " + why);
    return false;
  };
  // Blank lines are passed over without a warning.
  if (line.find_first_not_of(" \t\r\n") == std::string_view::npos) return false;
  // The reader shared with socket bodies and web replies: its depth limit keeps a hostile host's
  // nesting from exhausting the stack when the argument is written back as text.
  auto parsed = platform::parseJsonTree(line);
  if (!parsed) {
    if (nestsDeeperThan(line, platform::kMaxJsonDepth))
      return skip(("nested deeper than " + std::to_string(platform::kMaxJsonDepth)).c_str());
    return skip("not a JSON object");
  }
  const nlohmann::ordered_json& j = *parsed;
  if (!j.is_object()) return skip("not a JSON object");
  auto object = j.find("object");
  auto method = j.find("method");
  if (object == j.end() || !object->is_string() || method == j.end() || !method->is_string())
    return skip("\"object\" and \"method\" must be texts");
  std::string arg;
  // A text is passed as its content and any other value as its JSON text, so "7" and 7 both arrive
  // as 7. Without "arg" the method gets an empty string.
  if (auto a = j.find("arg"); a != j.end()) arg = a->is_string() ? a->get<std::string>() : a->dump();
  return Call(object->get<std::string>(), method->get<std::string>(), arg);
}

size_t HostEntry::CallQueuedLines(HostCallQueue& queue, std::chrono::microseconds budget) {
  const auto until = std::chrono::steady_clock::now() + budget;
  size_t taken = 0;
  std::string line, error;
  // Quitting is tested before the pop, so lines behind the one that asked to quit stay in the
  // queue.
  while (!engine::Application::quitRequested() && queue.pop(line)) {
    ++taken;
    // Input lines (taps, pointer, axes, keys) share the stream with the host calls.
    switch (engine::InputLine::Apply(line, error)) {
      case engine::InputLine::Result::NotInput: CallJsonLine(line); break;
      case engine::InputLine::Result::Rejected: engine::Debug::LogWarning("input line skipped: " + error); break;
      case engine::InputLine::Result::Applied: break;
    }
    // Tested after the line is handled: even a budget of 0 takes one line, and a slow line can
    // overrun it. The rest wait for the next call.
    if (std::chrono::steady_clock::now() >= until) break;
  }
  return taken;
}

bool HostCallQueue::push(std::string line, const std::atomic<bool>* stop) {
  std::unique_lock lock(mutex_);
  // A full queue holds the producer back instead of dropping lines. The wait is cut into 50 ms
  // pieces because setting the stop flag notifies nobody; on a stop the line is given up.
  while (lines_.size() >= kMaxLines) {
    if (stop && *stop) return false;
    room_.wait_for(lock, std::chrono::milliseconds(50));
  }
  lines_.push_back(std::move(line));
  return true;
}

bool HostCallQueue::pop(std::string& line) {
  {
    std::lock_guard lock(mutex_);
    // Returns at once when empty, so the consumer never waits for input.
    if (lines_.empty()) return false;
    line = std::move(lines_.front());
    lines_.pop_front();
  }
  // Notified after the lock is released, so the woken producer can take it straight away.
  room_.notify_one();
  return true;
}

std::vector<std::string> HostCallQueue::drain() {
  std::vector<std::string> out;
  {
    std::lock_guard lock(mutex_);
    out.assign(std::make_move_iterator(lines_.begin()), std::make_move_iterator(lines_.end()));
    lines_.clear();
  }
  // The whole queue is free now, so every waiting producer may go on.
  room_.notify_all();
  return out;
}

// The thread starts during construction, so the members `run` uses must be declared before
// `thread_`. The queue must outlive the reader.
HostLineReader::HostLineReader(int fd, HostCallQueue& queue) : thread_([this, fd, &queue] { run(fd, queue); }) {}

HostLineReader::~HostLineReader() {
  // Set before the join, which would otherwise wait until the input ends; the thread looks at it
  // between polls and while waiting for room.
  stop_ = true;
  thread_.join();
}

// Feeding "ab", a newline and "cd", then "e" and a newline, gives "ab" and "cde": an unfinished
// tail waits in `pending_` for the next bytes.
void HostLineSplitter::feed(std::string_view bytes, std::vector<std::string>& out) {
  while (!bytes.empty()) {
    const void* found = std::memchr(bytes.data(), '\n', bytes.size());
    const size_t end = found ? static_cast<size_t>(static_cast<const char*>(found) - bytes.data()) : bytes.size();
    // Cannot wrap round, because `pending_` never grows past the limit.
    const size_t room = kMaxLineBytes - pending_.size();
    // Stays set over later feeds until the newline, so the rest of a long line is not taken for a
    // new one. A line of exactly the limit still passes.
    if (end > room) overlong_ = true;
    if (!overlong_) pending_.append(bytes.data(), end);
    if (!found) return;
    if (overlong_)
      engine::Debug::LogWarning("host input: a line over " + std::to_string(kMaxLineBytes) + " bytes skipped");
    else
      out.push_back(std::move(pending_));
    // A moved-from string has no specified content, so it is cleared before the next line.
    pending_.clear();
    overlong_ = false;
    bytes.remove_prefix(end + 1);
  }
}

void HostLineSplitter::finish(std::vector<std::string>& out) {
  // The last line may lack its newline and still counts; an overlong one is dropped.
  if (!overlong_ && !pending_.empty()) out.push_back(std::move(pending_));
  pending_.clear();
  overlong_ = false;
}

// Polls with a short time-out so that the destructor's stop is seen without closing the input.
void HostLineReader::run(int fd, HostCallQueue& queue) {
  HostLineSplitter splitter;
  std::vector<std::string> lines;
  bool ended = false;
  char buf[4096];
  while (!stop_ && !ended) {
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, 100);
    if (ready < 0 && errno != EINTR) break;
    // A time-out or an interrupted poll only leads back to the test of the stop flag.
    if (ready <= 0) continue;
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    // Zero is the end of the input; a lasting read error is treated the same way.
    if (n <= 0) {
      ended = true;
      break;
    }
    splitter.feed(std::string_view(buf, static_cast<size_t>(n)), lines);
    for (auto& line : lines)
      if (!queue.push(std::move(line), &stop_)) break;
    lines.clear();
  }
  // Only an ended input hands over the unfinished line; after a stop or a failed poll it is left
  // out.
  if (ended) {
    splitter.finish(lines);
    for (auto& line : lines)
      if (!queue.push(std::move(line), &stop_)) break;
  }
  // Set after the last lines are queued, so whoever sees it can still find them there.
  finished_ = true;
}

}  // namespace lumivale
