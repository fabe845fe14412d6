/*
 * Takes a line from any thread, drops it early if no sink wants it, replaces masked texts and
 * hands it to the newest capture or to stderr. Captures form a stack through previous_ and the top
 * one alone is fed; without echo the line ends there. On the console, warnings and errors pass
 * through g_repeats, which holds back repeats. g_maskMutex is released before g_sinkMutex is
 * taken, and the atomics beside them let a dropped or unmasked line skip the lock it does not
 * need.
 */
#include "engine/debug_log.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

#include "engine/log_repeats.h"

namespace lumivale::engine {
namespace {

std::mutex g_sinkMutex;
// Written under g_sinkMutex; read without it by Keeps, so that a dropped line takes no lock.
std::atomic<LogCapture*> g_capture{nullptr};
std::atomic<int> g_threshold{static_cast<int>(LogChannel::Log)};

// The masks: read on every line, so a line pays nothing while there are none.
constexpr size_t kMaxMasks = 8;
constexpr size_t kShortestMask = 4;
std::mutex g_maskMutex;
std::vector<std::string> g_masks;
std::atomic<bool> g_anyMask{false};

// The line with every mask replaced, or nothing when no mask occurs in it.
bool applyMasks(std::string_view text, std::string& out) {
  std::lock_guard lock(g_maskMutex);
  bool changed = false;
  std::string current(text);
  for (const std::string& mask : g_masks) {
    size_t at = current.find(mask);
    if (at == std::string::npos) continue;
    std::string next;
    size_t from = 0;
    // With the mask "abcd", "1abcd2abcd" is cut at 1 and 6 and becomes "1***2***". The search
    // resumes behind each hit in the old text, so the stars just written are not searched again
    // for this mask.
    for (; at != std::string::npos; at = current.find(mask, from)) {
      next.append(current, from, at - from);
      next += "***";
      from = at + mask.size();
    }
    next.append(current, from, std::string::npos);
    current = std::move(next);
    changed = true;
  }
  if (changed) out = std::move(current);
  return changed;
}

const char* prefix(LogChannel channel) {
  switch (channel) {
    case LogChannel::Warning: return "W ";
    case LogChannel::Error: return "E ";
    default: return "I ";
  }
}

void writeLine(LogChannel channel, std::string_view text) {
  std::string line = prefix(channel);
  line.append(text);
  line.push_back('\n');
  std::fwrite(line.data(), 1, line.size(), stderr);
}

// Warnings and errors on the console, each followed for repeats; under g_sinkMutex.
LogRepeats g_repeats[2];
std::atomic<bool> g_repeatsPending{false};

void flushRepeats(LogRepeats::Clock::time_point now, bool everything) {
  for (const LogChannel channel : {LogChannel::Warning, LogChannel::Error})
    g_repeats[static_cast<int>(channel) - 1].flush(now, everything, [channel](const std::string& line) {
      // Straight to writeLine, as going through Write would lock g_sinkMutex a second time on the
      // same thread.
      writeLine(channel, line);
    });
  g_repeatsPending = g_repeats[0].pending() || g_repeats[1].pending();
}

void writeConsole(LogChannel channel, std::string_view text) {
  // Checked again although Write has asked Keeps: an installed capture makes Keeps true for every
  // channel, so an echoed line may still lie below the console's threshold.
  if (static_cast<int>(channel) < g_threshold.load()) return;
  if (channel == LogChannel::Log) return writeLine(channel, text);
  const auto now = LogRepeats::Clock::now();
  flushRepeats(now, false);
  const bool written = g_repeats[static_cast<int>(channel) - 1].admit(text, now, [](const std::string&) {});
  // Set even if the line was held back; at worst the next FlushRepeats takes the lock and works
  // the flag out anew.
  g_repeatsPending = true;
  if (written) writeLine(channel, text);
}

}  // namespace

void Debug::Log(std::string_view text) { Write(LogChannel::Log, text); }
void Debug::LogWarning(std::string_view text) { Write(LogChannel::Warning, text); }
void Debug::LogError(std::string_view text) { Write(LogChannel::Error, text); }

bool Debug::Keeps(LogChannel channel) {
  return g_capture.load(std::memory_order_acquire) != nullptr ||
         static_cast<int>(channel) >= g_threshold.load(std::memory_order_relaxed);
}

void Debug::Write(LogChannel channel, std::string_view text) {
  if (!Keeps(channel)) return;
  std::string masked;
  // From here `text` may view `masked`, which therefore has to live until the sinks are done.
  if (g_anyMask.load(std::memory_order_acquire) && applyMasks(text, masked)) text = masked;
  std::lock_guard lock(g_sinkMutex);
  if (LogCapture* capture = g_capture.load(std::memory_order_relaxed)) {
    capture->add(channel, text);
    if (!capture->echo_) return;
  }
  writeConsole(channel, text);
}

void Debug::MaskInEveryLine(std::string secret) {
  if (secret.size() < kShortestMask) return;
  std::lock_guard lock(g_maskMutex);
  std::erase(g_masks, secret);
  if (g_masks.size() >= kMaxMasks) g_masks.erase(g_masks.begin());
  // Longer first, so a mask that holds another is replaced whole.
  g_masks.push_back(std::move(secret));
  std::stable_sort(g_masks.begin(), g_masks.end(), [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  g_anyMask.store(true, std::memory_order_release);
}

void Debug::ClearMasks() {
  std::lock_guard lock(g_maskMutex);
  g_masks.clear();
  g_anyMask.store(false, std::memory_order_release);
}

void Debug::FlushRepeats(bool everything) {
  if (!g_repeatsPending.load(std::memory_order_relaxed)) return;
  std::lock_guard lock(g_sinkMutex);
  flushRepeats(LogRepeats::Clock::now(), everything);
}

void Debug::SetConsoleThreshold(LogChannel lowest) { g_threshold = static_cast<int>(lowest); }
LogChannel Debug::ConsoleThreshold() { return static_cast<LogChannel>(g_threshold.load()); }

// The new capture covers the one before it and uncovers it again when destroyed. Captures must
// therefore end in the reverse order of their creation, or a pointer to a dead one is put back.
LogCapture::LogCapture(bool echo) : echo_(echo) {
  std::lock_guard lock(g_sinkMutex);
  previous_ = g_capture.load();
  g_capture.store(this, std::memory_order_release);
}

LogCapture::~LogCapture() {
  // The lock waits for a Write that is just adding to this capture, so no thread still uses it
  // once its members are destroyed.
  std::lock_guard lock(g_sinkMutex);
  g_capture.store(previous_, std::memory_order_release);
}

void LogCapture::add(LogChannel channel, std::string_view text) {
  std::lock_guard lock(mutex_);
  lines_.push_back({channel, std::string(text)});
}

std::vector<LogLine> LogCapture::lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

bool LogCapture::contains(std::string_view fragment) const { return count(fragment) > 0; }

bool LogCapture::contains(LogChannel channel, std::string_view fragment) const {
  std::lock_guard lock(mutex_);
  for (const auto& l : lines_)
    if (l.channel == channel && l.text.find(fragment) != std::string::npos) return true;
  return false;
}

// Counts lines, not occurrences: "a" in the single line "banana" gives 1. An empty fragment
// matches every line.
size_t LogCapture::count(std::string_view fragment) const {
  std::lock_guard lock(mutex_);
  size_t n = 0;
  for (const auto& l : lines_)
    if (l.text.find(fragment) != std::string::npos) ++n;
  return n;
}

void LogCapture::clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

}  // namespace lumivale::engine
