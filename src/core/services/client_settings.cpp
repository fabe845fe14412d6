/*
 * Reads a JSON settings file over the default values and hands the log level and platform to the
 * logger and the engine. Failures come back as a text, and nullopt means success. loadFile does
 * not check the names of the log level and platform, so a misspelt one only shows up when
 * applyLogLevel or applyPlatform runs.
 */
#include "core/services/client_settings.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/log/log4u.h"
#include "engine/application.h"
#include "engine/debug_log.h"

namespace lumivale {

// Only this file is compiled with the checkout's paths, so that the rest builds the same anywhere.
std::string ClientSettings::defaultAssetsFolder() { return LUMIVALE_DEFAULT_ASSETS; }
std::string ClientSettings::defaultBundlesFolder() { return LUMIVALE_DEFAULT_BUNDLES; }

namespace {

// A missing key is no error and leaves the value as it was, and so does a failed conversion, since
// get throws before the assignment. Numbers convert freely between kinds: 8080.7 read into an int
// becomes 8080.
template <class T>
std::optional<std::string> read(const nlohmann::json& j, const char* key, T& out) {
  auto it = j.find(key);
  if (it == j.end()) return std::nullopt;
  try {
    out = it->get<T>();
  } catch (const nlohmann::json::exception&) {
    return std::string("setting \"") + key + "\" has the wrong type";
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> ClientSettings::loadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "cannot open settings file " + path;
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions switched off, bad JSON comes back as a discarded value, which the next line
  // tests.
  nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) return "settings file " + path + " is not a JSON object";
  // The braced list runs all the reads before the loop looks at the first result. After a wrong
  // type the other settings are therefore already stored, and the error reported is the first in
  // list order.
  for (auto err : {read(j, "socket_host", socketHost), read(j, "socket_port", socketPort), read(j, "web_host", webHost),
                   read(j, "web_port", webPort), read(j, "res_host", resHost), read(j, "uuid_crypt_key", uuidCryptKey),
                   read(j, "des_key", desKey), read(j, "des_iv", desIv), read(j, "data_folder", dataFolder),
                   read(j, "assets_folder", assetsFolder), read(j, "log_level", logLevel),
                   read(j, "bundles_folder", bundlesFolder),
                   read(j, "platform", platform),
                   read(j, "receive_budget_ms", receiveBudgetMs),
                   read(j, "downloads_per_host", downloadsPerHost), read(j, "sandbox_bots", sandboxBots),
                   read(j, "font_file", fontFile)})
    if (err) return err;
  // The range checks look at the final values, so they also cover a number set before this file
  // was read.
  if (downloadsPerHost < 1) return std::string("setting \"downloads_per_host\" must be at least 1");
  if (sandboxBots < 0) return std::string("setting \"sandbox_bots\" must not be negative");
  return std::nullopt;
}

std::optional<std::string> ClientSettings::applyLogLevel() const {
  using L = Log4U::LogLevel;
  struct Entry {
    const char* name;
    L level;
    engine::LogChannel channel;
  };
  // Names must match exactly, in lower case. debug and info differ only in the client's logger,
  // since both open the console from the Log channel; nolog still lets errors through to the
  // console threshold.
  static constexpr Entry kLevels[] = {
      {"debug", L::DEBUG, engine::LogChannel::Log},       {"info", L::INFO, engine::LogChannel::Log},
      {"warning", L::WARNING, engine::LogChannel::Warning}, {"error", L::ERROR, engine::LogChannel::Error},
      {"nolog", L::NOLOG, engine::LogChannel::Error},
  };
  for (const auto& e : kLevels)
    if (logLevel == e.name) {
      Log4U::setLevel(e.level);
      engine::Debug::SetConsoleThreshold(e.channel);
      return std::nullopt;
    }
  return "unknown log level \"" + logLevel + "\"";
}

// An unknown name leaves the engine's platform unchanged.
std::optional<std::string> ClientSettings::applyPlatform() const {
  if (platform == "desktop") {
    engine::Application::setPlatform(engine::RuntimePlatform::Desktop);
  } else if (platform == "android") {
    engine::Application::setPlatform(engine::RuntimePlatform::Android);
  } else {
    return "unknown platform \"" + platform + "\" (desktop or android)";
  }
  return std::nullopt;
}

}  // namespace lumivale
