#pragma once
// The sandbox's web interface and static file server (cpp-httplib, on a thread of its own). It
// answers the requests the client makes around login with a plausible user and worn items, for a
// token the game socket accepted (the same user id), and serves the static files (item pictures,
// user pictures) from a folder.

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "game_world.h"
#include "sandbox_bag.h"
#include "sandbox_captcha.h"
#include "sandbox_family.h"
#include "sandbox_fishing.h"
#include "sandbox_farm.h"
#include "sandbox_ranking.h"
#include "sandbox_washing.h"
#include "sandbox_wheel.h"
#include "sandbox_marriage.h"
#include "sandbox_profile.h"
#include "sandbox_social.h"
#include "sandbox_designs.h"
#include "sandbox_selling.h"
#include "sandbox_shops.h"
#include "sandbox_counters.h"
#include "sandbox_houses.h"
#include "sandbox_rewards.h"
#include "sandbox_turntable.h"
#include "sandbox_mannequins.h"

namespace httplib {
class Server;
}

namespace lumivale::sandbox {

class SandboxWebServer {
 public:
  struct Options {
    std::string host = "127.0.0.1";
    uint16_t port = 9301;  // 0: any free port
    std::string staticFolder = "assets/sandbox/files";
    // Larger request bodies are refused (413) before they are read; uploads of pictures fit.
    size_t maxPayloadBytes = 2 * 1024 * 1024;
    // Each read or write on a connection that waits longer fails and ends the connection.
    std::chrono::milliseconds ioTimeLimit{std::chrono::seconds(5)};
    // Connections served at once, each on its thread: slow clients hold only their own.
    size_t maxConnections = 1024;
    // The users' bags and pictures, and how many of them are kept (the users of the other
    // features as many and as long).
    SandboxBag::Settings bag;
  };
  // The user id the game socket gives (or will give) a token; nothing for a token it refuses.
  using TokenLookup = std::function<std::optional<int32_t>(const std::string& token)>;

  // The bag and the houses are the server's, shared with its game world; without them the web
  // interface keeps its own.
  SandboxWebServer(Options options, TokenLookup lookup, std::shared_ptr<SandboxBag> bag = nullptr,
                   std::shared_ptr<SandboxHouses> houses = nullptr);
  ~SandboxWebServer();
  SandboxWebServer(const SandboxWebServer&) = delete;
  SandboxWebServer& operator=(const SandboxWebServer&) = delete;

  // How the shops and families tell a user's client (a purchase its new money); set before start.
  void setPush(SandboxShops::Push push);
  // How the mannequins tell everybody in a room (a re-dressed mannequin); set before start.
  void setScenePush(SandboxMannequins::ScenePush push);
  // Binds and starts serving; answers the failure text.
  std::optional<std::string> start();
  void stop();
  uint16_t port() const { return port_; }
  // The families, which the game world shares.
  SandboxFamily& family() { return *family_; }
  SandboxCaptcha& captcha() { return *captcha_; }
  SandboxFishing& fishing() { return *fishing_; }
  SandboxWheel& wheel() { return *wheel_; }
  SandboxSocial& social() { return *social_; }
  SandboxMarriage& marriage() { return *marriage_; }
  SandboxProfile& profile() { return *profile_; }
  SandboxTurntable& turntable() { return *turntable_; }
  // The games ranking, which the world's tables report into.
  SandboxRanking& ranking() { return *ranking_; }
  SandboxSelling& selling() { return *selling_; }
  SandboxDesigns& designs() { return *designs_; }

 private:
  UserMemory users() const { return {options_.bag.maxUsers, options_.bag.memory}; }
  // For what counts a day: a user is kept a day at least.
  UserMemory dayUsers() const { return {options_.bag.maxUsers, std::max<std::chrono::seconds>(options_.bag.memory, std::chrono::hours(24))}; }
  Json invoke(const std::string& path, const std::function<std::string(const std::string&)>& field) const;

  Options options_;
  TokenLookup lookup_;
  std::shared_ptr<SandboxBag> bag_;
  std::shared_ptr<SandboxHouses> houses_;
  std::unique_ptr<SandboxFamily> family_;
  std::unique_ptr<SandboxCaptcha> captcha_;
  std::unique_ptr<SandboxFishing> fishing_;
  std::unique_ptr<SandboxFarm> farm_;
  std::unique_ptr<SandboxWheel> wheel_;
  std::unique_ptr<SandboxWashing> washing_;
  std::unique_ptr<SandboxRanking> ranking_ = std::make_unique<SandboxRanking>();
  std::unique_ptr<SandboxSocial> social_;
  std::unique_ptr<SandboxMarriage> marriage_ = std::make_unique<SandboxMarriage>(*captcha_, users());
  std::unique_ptr<SandboxProfile> profile_;
  std::unique_ptr<SandboxShops> shops_;
  std::unique_ptr<SandboxSelling> selling_;
  std::unique_ptr<SandboxDesigns> designs_;
  std::unique_ptr<SandboxTurntable> turntable_;
  std::unique_ptr<SandboxCounters> counters_;
  std::unique_ptr<SandboxMannequins> mannequins_;
  std::unique_ptr<SandboxRewards> rewards_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  uint16_t port_ = 0;
};

}  // namespace lumivale::sandbox
