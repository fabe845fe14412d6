#include "engine/input_line.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/input.h"
#include "engine/screen_capture.h"

namespace lumivale::engine {
namespace {

bool number(const nlohmann::json& j, const char* name, float& out, std::string& error) {
  auto it = j.find(name);
  if (it == j.end() || !it->is_number()) {
    error = std::string("\"") + name + "\" must be a number";
    return false;
  }
  const double v = it->get<double>();
  if (!std::isfinite(v) || std::fabs(v) > 1e7) {
    error = std::string("\"") + name + "\" is out of range";
    return false;
  }
  out = static_cast<float>(v);
  return true;
}

// An optional whole number 0..`max`; `out` keeps its value when the member is missing.
bool index(const nlohmann::json& j, const char* name, int max, int& out, std::string& error) {
  auto it = j.find(name);
  if (it == j.end()) return true;
  if (!it->is_number_integer() || it->get<long long>() < 0 || it->get<long long>() > max) {
    error = std::string("\"") + name + "\" must be 0 to " + std::to_string(max);
    return false;
  }
  out = it->get<int>();
  return true;
}

}  // namespace

InputLine::Result InputLine::Apply(std::string_view line, std::string& error) {
  // Host calls never carry the member; most lines are not parsed twice.
  if (line.find("\"input\"") == std::string_view::npos) return Result::NotInput;
  const auto j = nlohmann::json::parse(line, nullptr, false);
  if (!j.is_object() || !j.contains("input")) return Result::NotInput;
  const auto& kind = j["input"];
  if (!kind.is_string()) {
    error = "\"input\" must be a text";
    return Result::Rejected;
  }
  const std::string what = kind.get<std::string>();

  if (what == "tap" || what == "press" || what == "move" || what == "release") {
    glm::vec2 p;
    if (!number(j, "x", p.x, error) || !number(j, "y", p.y, error)) return Result::Rejected;
    int finger = 0, button = -1;
    if (!index(j, "finger", 9, finger, error) || !index(j, "button", 2, button, error)) return Result::Rejected;
    if (button >= 0 && j.contains("finger")) {
      error = "\"finger\" and \"button\" exclude each other";
      return Result::Rejected;
    }
    if (button >= 0) {
      if (what == "tap") Input::TapMouse(p, 0.1, button);
      if (what == "press") Input::PressMouse(p, button);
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
    if (j.contains("dx") && !number(j, "dx", turn.x, error)) return Result::Rejected;
    Input::MoveMouse(p);
    Input::ScrollMouse(turn);
    return Result::Applied;
  }
  if (what == "axes") {
    float v = 0, h = 0;
    if (!number(j, "vertical", v, error) || !number(j, "horizontal", h, error)) return Result::Rejected;
    Input::SetAxis("Vertical", v);
    Input::SetAxis("Horizontal", h);
    return Result::Applied;
  }
  if (what == "key") {
    auto it = j.find("key");
    if (it == j.end() || !it->is_string() || it->get<std::string>().empty() || it->get<std::string>().size() > 32) {
      error = "\"key\" must be a short text";
      return Result::Rejected;
    }
    Input::TapKey(it->get<std::string>());
    return Result::Applied;
  }
  if (what == "capture") {
    auto it = j.find("file");
    if (it == j.end() || !it->is_string() || it->get<std::string>().empty() || it->get<std::string>().size() > 4096 ||
        it->get<std::string>().find('\0') != std::string::npos) {
      error = "\"file\" must name the picture to write";
      return Result::Rejected;
    }
    ScreenCapture::Request(it->get<std::string>());
    return Result::Applied;
  }
  error = "unknown input \"" + what.substr(0, 32) + "\"";
  return Result::Rejected;
}

}  // namespace lumivale::engine
