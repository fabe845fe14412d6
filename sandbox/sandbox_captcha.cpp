/*
 * Hands out a short digit code per user as a PNG and checks the answer given in the game. The HTTP
 * route finds the user by token, draws a code, stores it and returns its picture; the "fi" command
 * later compares the player's answer with the stored code. Both sides meet in the code table,
 * which the mutex guards together with the random generator, the fixed code and the log.
 */
#include "sandbox_captcha.h"

#include <httplib.h>

#include "platform/image_codec.h"

namespace lumivale::sandbox {

void SandboxCaptcha::setLog(Log log) {
  std::lock_guard lock(mutex_);
  log_ = std::move(log);
}

std::string SandboxCaptcha::draw(int32_t userId) {
  std::string code;
  Log log;
  {
    std::lock_guard lock(mutex_);
    if (fixed_) {
      code = *fixed_;
    } else {
      std::uniform_int_distribution<int> digit(0, 9);
      // Digits are kept as text, so leading zeros count: "0042" must be answered in full.
      for (int i = 0; i < 4; ++i) code += static_cast<char>('0' + digit(random_));
    }
    codes_.forgetIdle();
    // A new draw replaces the user's earlier code, so only the latest picture can be answered.
    codes_.at(userId) = code;
    // The log is copied here and called after the lock is released, so it may call back into this
    // class without a deadlock.
    log = log_;
  }
  if (log) log("captcha of user " + std::to_string(userId) + ": " + code);
  return code;
}

bool SandboxCaptcha::pass(int32_t userId, const std::string& answer) {
  std::lock_guard lock(mutex_);
  const std::string* code = codes_.find(userId);
  // A user without a code fails whatever the answer, an empty one included.
  if (!code || *code != answer) return false;
  // A code passes once; the next check needs a new picture.
  codes_.erase(userId);
  return true;
}

void SandboxCaptcha::fixCodes(std::string code) {
  std::lock_guard lock(mutex_);
  fixed_ = std::move(code);
}

std::string SandboxCaptcha::picture(const std::string& code) {
  // Seven segments a digit: a b c d e f g (top, upper right, lower right, bottom, lower left,
  // upper left, middle).
  static constexpr uint8_t kSegments[10] = {0x3f, 0x06, 0x5b, 0x4f, 0x66, 0x6d, 0x7d, 0x07, 0x7f, 0x6f};
  constexpr int kDigitW = 28, kDigitH = 48, kGap = 12, kStroke = 5, kMargin = 8;
  // The last digit has no gap after it: four digits give 16 + 4 * 40 - 12 = 164 pixels.
  const int width = kMargin * 2 + static_cast<int>(code.size()) * (kDigitW + kGap) - kGap;
  const int height = kMargin * 2 + kDigitH;
  platform::Image image{width, height, std::vector<uint8_t>(static_cast<size_t>(width * height * 4), 0)};
  auto fill = [&](int x0, int y0, int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    // Clips at the right and bottom edges only, so x0 and y0 must not be negative.
    for (int y = y0; y < y0 + h && y < height; ++y)
      for (int x = x0; x < x0 + w && x < width; ++x) {
        uint8_t* p = &image.rgba[static_cast<size_t>((y * width + x) * 4)];
        p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
      }
  };
  fill(0, 0, width, height, 236, 232, 214);
  for (size_t i = 0; i < code.size(); ++i) {
    // Any other character leaves its place blank.
    if (code[i] < '0' || code[i] > '9') continue;
    const uint8_t on = kSegments[code[i] - '0'];
    const int x = kMargin + static_cast<int>(i) * (kDigitW + kGap), y = kMargin;
    const int half = kDigitH / 2;
    const uint8_t r = 40, g = static_cast<uint8_t>(60 + 30 * i), b = 120;
    if (on & 0x01) fill(x, y, kDigitW, kStroke, r, g, b);
    if (on & 0x02) fill(x + kDigitW - kStroke, y, kStroke, half, r, g, b);
    if (on & 0x04) fill(x + kDigitW - kStroke, y + half, kStroke, half, r, g, b);
    if (on & 0x08) fill(x, y + kDigitH - kStroke, kDigitW, kStroke, r, g, b);
    if (on & 0x10) fill(x, y + half, kStroke, half, r, g, b);
    if (on & 0x20) fill(x, y, kStroke, half, r, g, b);
    if (on & 0x40) fill(x, y + half - kStroke / 2, kDigitW, kStroke, r, g, b);
  }
  auto png = platform::encodePng(image);
  // A failed encoding yields an empty string.
  return png ? std::string(png->begin(), png->end()) : std::string();
}

void SandboxCaptcha::serve(httplib::Server& server, TokenLookup lookup) {
  // The route keeps `this`, so this object must outlive the server's handling of requests.
  server.Get("/invoke/main/captcha", [this, lookup](const httplib::Request& req, httplib::Response& res) {
    const auto user = lookup ? lookup(req.get_param_value("Token")) : std::nullopt;
    if (!user) {
      res.status = 403;
      return;
    }
    res.set_content(picture(draw(*user)), "image/png");
  });
}

void SandboxCaptcha::attach(GameWorld& world) {
  world.on("fi", [this, &world](Player& player, const Json& body) {
    const auto it = body.find("captcha");
    // A missing or non-string answer is checked as an empty one.
    const std::string answer = it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
    if (!pass(player.userId, answer)) return world.sendTo(player, "fi", Json{{"error", kWrong}});
    world.sendTo(player, "fi", Json::object());
    // Runs after the success reply is sent, and is looked up at each pass, so it may be set after
    // attaching.
    if (onFishingCheckPassed) onFishingCheckPassed(player);
  });
}

}  // namespace lumivale::sandbox
