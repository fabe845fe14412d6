#include "sandbox_social.h"

#include <httplib.h>

#include "platform/image_codec.h"

namespace lumivale::sandbox {

namespace {

std::optional<int32_t> number(const std::string& text) {
  if (text.empty() || text.size() > 9) return std::nullopt;
  return std::stoi(text);
}

std::string png(const platform::Image& image) {
  auto bytes = platform::encodePng(image);
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

}  // namespace

std::string SandboxSocial::figure(int32_t userId) {
  const uint32_t shade = static_cast<uint32_t>(userId) * 2654435761u;
  const uint8_t r = static_cast<uint8_t>(60 + (shade & 127)), g = static_cast<uint8_t>(60 + ((shade >> 8) & 127)),
                b = static_cast<uint8_t>(60 + ((shade >> 16) & 127));
  platform::Image picture{64, 128, {}};
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 64; ++x) {
      const int dx = x - 32;
      uint8_t px[4] = {0, 0, 0, 0};
      if (dx * dx + (y - 18) * (y - 18) <= 144) px[0] = 240, px[1] = 200, px[2] = 170, px[3] = 255;
      else if (y >= 32 && y < 80 && std::abs(dx) <= 13) px[0] = r, px[1] = g, px[2] = b, px[3] = 255;
      else if (y >= 80 && y < 124 && std::abs(dx) >= 4 && std::abs(dx) <= 11) px[0] = 50, px[1] = 50, px[2] = 70, px[3] = 255;
      picture.rgba.insert(picture.rgba.end(), std::begin(px), std::end(px));
    }
  return png(picture);
}

void SandboxSocial::serve(httplib::Server& server, Picture uploaded) {
  server.Get(R"(/resources/character/(\d+)/(\d+)\.png)", [uploaded](const httplib::Request& req, httplib::Response& res) {
    const auto folder = number(req.matches[1].str());
    const auto id = number(req.matches[2].str());
    if (!folder || !id || *folder != *id / 1000) {
      res.status = 404;
      return;
    }
    std::optional<std::string> picture = uploaded ? uploaded(*id) : std::nullopt;
    res.set_content(picture ? *picture : figure(*id), "image/png");
  });
}

std::optional<Json> SandboxSocial::invoke(int32_t userId, const std::string& path, const Field& field) {
  const auto name = [](int32_t id) { return id == kMaster ? std::string("师父阿明") : std::string("徒弟小红"); };
  std::lock_guard lock(mutex_);
  Bonds& b = bonds_[userId];
  if (path == "/invoke/master/getMasterInfo")
    return b.master ? Json{{"user_id", kMaster}, {"nickname", name(kMaster)}} : Json{{"error", "您还没有师父"}};
  if (path == "/invoke/master/offMaster") {
    if (!b.master) return Json{{"error", "您还没有师父"}};
    b.master = false;
    return Json{{"message", "您已与师父" + name(kMaster) + "脱离师徒关系"}};
  }
  const bool isDisciple = b.disciple && number(field("user_id")) == kDisciple;
  if (path == "/invoke/master/getDiscipleInfo")
    return isDisciple ? Json{{"user_id", kDisciple}, {"nickname", name(kDisciple)}} : Json{{"error", "该用户不是您的徒弟"}};
  if (path == "/invoke/master/offDisciple") {
    if (!isDisciple) return Json{{"error", "该用户不是您的徒弟"}};
    b.disciple = false;
    return Json{{"message", "已将" + name(kDisciple) + "逐出师门"}};
  }
  return std::nullopt;
}

void SandboxSocial::attach(GameWorld& world) {
  // A gift shows over the receiver to everybody in the giver's scene: flowers when any, else gems.
  world.on("tg", [&world](Player& from, const Json& body) {
    const auto to = body.find("player_id");
    if (to == body.end() || !to->is_number_integer()) return world.log("\"tg\" without \"player_id\"");
    const int32_t flowers = body.value("flower", 0), stones = body.value("stone", 0);
    if (flowers <= 0 && stones <= 0) return world.log("\"tg\" without flowers or gems");
    if (!from.inScene) return;
    world.toScene(from.scene, "tg",
                  Json{{"user_id", from.userId}, {"to_user_id", to->get<int32_t>()}, {"sp_id", flowers > 0 ? "flower" : "stone"}},
                  nullptr);
  });
}

}  // namespace lumivale::sandbox
