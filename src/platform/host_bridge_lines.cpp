/*
 * Writes each host call as a JSON line on the stream. callStatic has line() build the text, where
 * every argument is appended according to the type its variant holds; the class name is left out.
 */
#include "platform/host_bridge_lines.h"

#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

namespace lumivale::platform {
namespace {

std::string text(std::string_view value) {
  // The JSON library adds the quotes and escapes, so a line break inside a text cannot split the
  // line. Its default error handler would throw on bad UTF-8.
  return nlohmann::json(std::string(value)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The shortest text that reads back as the same float, kept recognisable as a float.
std::string floatText(float value) {
  if (!std::isfinite(value)) return "null";
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  std::string out(buf, ec == std::errc() ? end : buf);
  // 3.0f prints as "3" and becomes "3.0"; "0.5" and "1e+20" stay as they are.
  if (out.find_first_of(".eE") == std::string::npos) out += ".0";
  return out;
}

}  // namespace

std::string JsonLinesHost::line(std::string_view method, const std::vector<HostArg>& args) {
  std::string out = "{\"host\":" + text(method) + ",\"args\":[";
  for (size_t i = 0; i < args.size(); ++i) {
    if (i > 0) out += ',';
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, bool>) out += v ? "true" : "false";
          else if constexpr (std::is_same_v<T, std::int32_t>) out += std::to_string(v);
          else if constexpr (std::is_same_v<T, float>) out += floatText(v);
          else out += text(v);
        },
        args[i]);
  }
  out += "]}";
  return out;
}

void JsonLinesHost::callStatic(std::string_view, std::string_view method, std::vector<HostArg> args) {
  out_ << line(method, args) << '\n';
  out_.flush();
}

}  // namespace lumivale::platform
