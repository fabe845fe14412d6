/*
 * Turns one line of JSON text into calls on Input or ScreenCapture. A line without an "input"
 * member is handed back as NotInput, so the caller can read it as something else. Otherwise the
 * member's text picks a branch, which reads and checks its other members before it makes a call,
 * so a rejected line injects nothing.
 */
#include "engine/input_line.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/input.h"
#include "engine/screen_capture.h"
#include "platform/json_body.h"

namespace lumivale::engine {
namespace {

using platform::BodyNode;

// A line's object, read in place: lines come by the thousand when a script floods the input.
class Members {
 public:
  explicit Members(BodyNode object) : object_(object) {}
  std::optional<BodyNode> find(std::string_view key) const {
    std::uint32_t from = 0;
    const std::uint32_t at = object_.find(key, from);
    if (!at) return std::nullopt;
    return object_.at(at);
  }
  bool has(std::string_view key) const { return find(key).has_value(); }

 private:
  BodyNode object_;
};

// Reads a required number. The range check comes before the narrowing to float, and `out` is
// written only on success; 1e7 itself still passes.
bool number(const Members& j, const char* name, float& out, std::string& error) {
  const auto it = j.find(name);
  if (!it || !it->isNumber()) {
    error = std::string("\"") + name + "\" must be a number";
    return false;
  }
  const double v = it->number();
  if (!std::isfinite(v) || std::fabs(v) > 1e7) {
    error = std::string("\"") + name + "\" is out of range";
    return false;
  }
  out = static_cast<float>(v);
  return true;
}

// An optional whole number 0..`max`; `out` keeps its value when the member is missing.
bool index(const Members& j, const char* name, int max, int& out, std::string& error) {
  const auto it = j.find(name);
  if (!it) return true;
  // The range is checked on the wide value, before the cast to int could cut it.
  if (!it->isInteger() || it->integer() < 0 || it->integer() > max) {
    error = std::string("\"") + name + "\" must be 0 to " + std::to_string(max);
    return false;
  }
  out = static_cast<int>(it->integer());
  return true;
}

}  // namespace

// `error` is written only when the result is Rejected. Applied means the input was handed on:
// Input may still drop it when its queue is full.
InputLine::Result InputLine::Apply(std::string_view line, std::string& error) {
  // Host calls never carry the member; most lines are not parsed twice.
  if (line.find("\"input\"") == std::string_view::npos) return Result::NotInput;
  // The reader of received bodies: a line that is not an object, or holds a whole number past 32
  // bits, is left to the host call reader, which says why it is skipped.
  const auto document = platform::parseBodyDocument(line);
  if (!document) return Result::NotInput;
  const Members j(document->root());
  const auto kind = j.find("input");
  // The quick search also matches "input" as a value, as in {"a":"input"}, so the member can still
  // be missing here.
  if (!kind) return Result::NotInput;
  if (!kind->isText()) {
    error = "\"input\" must be a text";
    return Result::Rejected;
  }
  const std::string_view what = kind->text();

  if (what == "tap" || what == "press" || what == "move" || what == "release") {
    glm::vec2 p;
    if (!number(j, "x", p.x, error) || !number(j, "y", p.y, error)) return Result::Rejected;
    // -1 marks a missing button, since index() accepts only 0 to 2.
    int finger = 0, button = -1;
    if (!index(j, "finger", 9, finger, error) || !index(j, "button", 2, button, error)) return Result::Rejected;
    // Finger 0 is also the default, so its presence has to be asked for: finger 0 with button 0 is
    // rejected.
    if (button >= 0 && j.has("finger")) {
      error = "\"finger\" and \"button\" exclude each other";
      return Result::Rejected;
    }
    if (button >= 0) {
      if (what == "tap") Input::TapMouse(p, 0.1, button);
      if (what == "press") Input::PressMouse(p, button);
      // The button only selects the mouse here; its number has no effect on a move.
      if (what == "move") Input::MoveMouse(p);
      if (what == "release") Input::ReleaseMouse(p, button);
      return Result::Applied;
    }
    if (what == "tap") Input::Tap(p, 0.1, finger);
    if (what == "press") Input::Press(p, finger);
    if (what == "move") Input::Move(p, finger);
    if (what == "release") Input::Release(p, finger);
    return Result::Applied;
  }
  if (what == "scroll") {
    glm::vec2 p, turn(0.0f);
    if (!number(j, "x", p.x, error) || !number(j, "y", p.y, error) || !number(j, "dy", turn.y, error))
      return Result::Rejected;
    // Without "dx" the sideways turn stays 0; a "dx" that is present must be valid.
    if (j.has("dx") && !number(j, "dx", turn.x, error)) return Result::Rejected;
    // Neither event changes a phase, so one frame can take both and show the turn at the new
    // position.
    Input::MoveMouse(p);
    Input::ScrollMouse(turn);
    return Result::Applied;
  }
  if (what == "axes") {
    float v = 0, h = 0;
    if (!number(j, "vertical", v, error) || !number(j, "horizontal", h, error)) return Result::Rejected;
    // Axes skip the event queue and hold until set again. SetAxis clamps, so a vertical of 5 is
    // held as 1.
    Input::SetAxis("Vertical", v);
    Input::SetAxis("Horizontal", h);
    return Result::Applied;
  }
  if (what == "key") {
    const auto key = j.find("key");
    if (!key || !key->isText() || key->text().empty() || key->text().size() > 32) {
      error = "\"key\" must be a short text";
      return Result::Rejected;
    }
    // A line can only tap a key: it goes down in one frame and up in a later one.
    Input::TapKey(key->text());
    return Result::Applied;
  }
  if (what == "capture") {
    const auto file = j.find("file");
    // A zero character would end the path early wherever it is passed on as a C string.
    if (!file || !file->isText() || file->text().empty() || file->text().size() > 4096 ||
        file->text().find('\0') != std::string_view::npos) {
      error = "\"file\" must name the picture to write";
      return Result::Rejected;
    }
    ScreenCapture::Request(std::string(file->text()));
    return Result::Applied;
  }
  // Only the first 32 characters are repeated, which keeps the message short whatever the line
  // holds.
  error = "unknown input \"" + std::string(what.substr(0, 32)) + "\"";
  return Result::Rejected;
}

}  // namespace lumivale::engine
