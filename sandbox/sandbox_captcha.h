#pragma once
// The sandbox's picture captcha: every fetch of "/invoke/main/captcha?Token=..." draws a new code
// of four digits for the token's user (logged, so that whoever runs the sandbox can read it) and
// answers it as a PNG. The chest boxes ("he") and the fishing check ("fi") are passed with the
// user's last code; a wrong or missing answer is refused and the code stays.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <string>

#include "game_world.h"
#include "user_table.h"

namespace httplib {
class Server;
}

namespace lumivale::sandbox {

class SandboxCaptcha {
 public:
  explicit SandboxCaptcha(UserMemory users = {}) : codes_(users) {}

  using TokenLookup = std::function<std::optional<int32_t>(const std::string& token)>;
  using Log = std::function<void(std::string line)>;
  static constexpr const char* kWrong = "验证码错误，请重新输入";

  void setLog(Log log);
  // The next code for the user (drawn at random unless a test fixed the codes).
  std::string draw(int32_t userId);
  // Whether `answer` is the user's current code; a right answer uses the code up.
  bool pass(int32_t userId, const std::string& answer);
  // Makes every later code `code` (tests).
  void fixCodes(std::string code);

  // The PNG of a code: four digits drawn as segments on a light ground.
  static std::string picture(const std::string& code);
  // The GET route of the picture.
  void serve(httplib::Server& server, TokenLookup lookup);
  // "fi": the fishing check, answered "fi" {} when right, else an error for the user.
  void attach(GameWorld& world);
  // What a passed fishing check does next (the fishing sets it; the world's thread calls it).
  std::function<void(Player& player)> onFishingCheckPassed;

 private:
  mutable std::mutex mutex_;
  UserTable<std::string> codes_;
  std::mt19937 random_{std::random_device{}()};
  std::optional<std::string> fixed_;
  Log log_;
};

}  // namespace lumivale::sandbox
