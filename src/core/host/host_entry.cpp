#include "core/host/host_entry.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include <nlohmann/json.hpp>

#include "engine/debug_log.h"
#include "engine/engine.h"

namespace lumivale {
namespace {

struct Entry {
  std::string name;
  std::string typeKey;
  bool (*matches)(engine::Component&);
  HostEntry::Method method;
};

std::vector<Entry>& entries() {
  static std::vector<Entry> table;
  return table;
}

}  // namespace

void HostEntry::add(std::string name, Matcher matches, Method method, const char* typeKey) {
  auto& table = entries();
  auto it = std::find_if(table.begin(), table.end(),
                         [&](const Entry& e) { return e.name == name && e.typeKey == typeKey; });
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
    for (const Entry& e : entries())
      if (e.name == methodName && e.matches(*c)) targets.push_back({c, &e.method});
  }
  if (targets.empty()) {
    engine::Debug::LogWarning("host call " + call + ": no such method on \"" + std::string(objectName) + "\"");
    return false;
  }
  for (const Target& t : targets)
    if (engine::Component* c = t.component.get())
      engine::Engine::guard(c, call.c_str(), [&] { (*t.method)(*c, arg); });
  return true;
}

bool HostEntry::CallJsonLine(std::string_view line) {
  // Reasons only, never the line: a malformed line may still hold the token.
  const auto skip = [&](const char* why) {
    engine::Debug::LogWarning(std::string("host input: line of ") + std::to_string(line.size()) +
                              " bytes skipped: " + why);
    return false;
  };
  if (line.find_first_not_of(" \t\r\n") == std::string_view::npos) return false;
  nlohmann::json j = nlohmann::json::parse(line.begin(), line.end(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) return skip("not a JSON object");
  auto object = j.find("object");
  auto method = j.find("method");
  if (object == j.end() || !object->is_string() || method == j.end() || !method->is_string())
    return skip("\"object\" and \"method\" must be texts");
  std::string arg;
  if (auto a = j.find("arg"); a != j.end()) arg = a->is_string() ? a->get<std::string>() : a->dump();
  return Call(object->get<std::string>(), method->get<std::string>(), arg);
}

void HostCallQueue::push(std::string line) {
  std::lock_guard lock(mutex_);
  lines_.push_back(std::move(line));
}

std::vector<std::string> HostCallQueue::drain() {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out(std::make_move_iterator(lines_.begin()), std::make_move_iterator(lines_.end()));
  lines_.clear();
  return out;
}

HostLineReader::HostLineReader(int fd, HostCallQueue& queue) : thread_([this, fd, &queue] { run(fd, queue); }) {}

HostLineReader::~HostLineReader() {
  stop_ = true;
  thread_.join();
}

// Polls with a short time-out so that the destructor's stop is seen without closing the input.
void HostLineReader::run(int fd, HostCallQueue& queue) {
  std::string pending;
  bool overlong = false;
  bool ended = false;
  char buf[4096];
  while (!stop_ && !ended) {
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, 100);
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) continue;
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) {
      ended = true;
      break;
    }
    for (ssize_t i = 0; i < n; ++i) {
      if (buf[i] != '\n') {
        if (pending.size() < kMaxLineBytes)
          pending.push_back(buf[i]);
        else
          overlong = true;
        continue;
      }
      if (overlong)
        engine::Debug::LogWarning("host input: a line over " + std::to_string(kMaxLineBytes) + " bytes skipped");
      else
        queue.push(std::move(pending));
      pending.clear();
      overlong = false;
    }
  }
  // The last line of the input may lack its line break.
  if (ended && !overlong && !pending.empty()) queue.push(std::move(pending));
  finished_ = true;
}

}  // namespace lumivale
