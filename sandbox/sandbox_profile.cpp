/*
 * Answers questions about any user id by computing the profile from the number itself, so nothing
 * is stored and repeated requests agree. invoke() serves the web paths and hands out the album
 * file names that serve() later turns into pictures through albumPicture(). attach() adds two
 * world commands that announce one player's action on another to the scene. The die is the one
 * piece of changing state.
 */
#include "sandbox_profile.h"

#include <httplib.h>

#include <array>

#include "platform/image_codec.h"
#include "web_catalog.h"

namespace lumivale::sandbox {

namespace {

// Accepts plain digits only, so signs and spaces fail. Nine digits at most keep stoi within int:
// 999999999 is below 2147483647.
std::optional<int32_t> number(const std::string& text) {
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  return std::stoi(text);
}

// The sign of a birthday: each begins on the day given in its month.
std::string constellation(int month, int day) {
  static constexpr std::array<int, 12> kFirstDay{20, 19, 21, 20, 21, 22, 23, 23, 23, 24, 23, 22};
  static const std::array<const char*, 12> kSigns{"摩羯座", "水瓶座", "双鱼座", "白羊座", "金牛座", "双子座",
                                                  "巨蟹座", "狮子座", "处女座", "天秤座", "天蝎座", "射手座"};
  const int m = month - 1;
  // Before the month's first day the sign that began in the previous month still holds. January 19
  // gives index 0 and January 20 index 1; December 25 gives (11 + 1) % 12 = 0, the same sign as
  // early January.
  return kSigns[static_cast<size_t>(day >= kFirstDay[static_cast<size_t>(m)] ? (m + 1) % 12 : m)];
}

Json otherInfo(int32_t id) {
  static const std::array<std::pair<const char*, const char*>, 4> kPlaces{
      {{"浙江", "杭州"}, {"广东", "深圳"}, {"四川", "成都"}, {"北京", "朝阳"}}};
  // Days stop at 28, so each month has them. Id 25 gives month 2 and day 26, which is past
  // February 19 and so has the sign at index 2. The remainders need a positive id, which invoke()
  // ensures.
  const int month = 1 + id % 12, day = 1 + id % 28;
  const auto& [province, city] = kPlaces[static_cast<size_t>(id % 4)];
  return Json{{"user_id", id},
              {"nickname", WebCatalog::nickname(id)},
              {"sign", "欢迎来到沙盒"},
              {"level", 1},
              {"sex", WebCatalog::sex(id)},
              {"activity_value", id % 500},
              {"create_time", "2016-11-" + std::string(day < 10 ? "0" : "") + std::to_string(day) + " 10:00:00"},
              {"age", 18 + id % 20},
              {"consort_name", ""},
              {"constellation", constellation(month, day)},
              {"birth_m", month},
              {"birth_d", day},
              {"from_p", province},
              {"from_c", city},
              {"introduction", "我是" + WebCatalog::nickname(id) + "，喜欢在沙盒里逛逛。"}};
}

}  // namespace

std::string SandboxProfile::albumName(int32_t userId, int n) { return std::to_string(userId) + "_" + std::to_string(n); }

std::optional<std::string> SandboxProfile::albumPicture(const std::string& name) {
  // Splits at the first underscore; a second one ends up in the latter part, where number()
  // refuses it. "12_3" is picture 3 of user 12.
  const size_t cut = name.find('_');
  if (cut == std::string::npos) return std::nullopt;
  const auto id = number(name.substr(0, cut));
  const auto n = number(name.substr(cut + 1));
  if (!id || !n || *n < 1 || *n > kAlbumPictures) return std::nullopt;
  // A sky, a ground and a sun whose place tells the three apart.
  const uint32_t shade = static_cast<uint32_t>(*id) * 2654435761u + static_cast<uint32_t>(*n) * 40503u;
  platform::Image picture{96, 96, {}};
  picture.rgba.reserve(96 * 96 * 4);
  // The sun's centre is at x = 24, 48 or 72 for pictures 1 to 3. With a radius of 10 around y = 30
  // it stays inside the image and above the ground, which starts at row 64.
  const int sunX = 24 * *n, sunY = 30;
  for (int y = 0; y < 96; ++y)
    for (int x = 0; x < 96; ++x) {
      // Masking with 63 adds at most 63, so the largest values are 153 and 213 here and 203 for
      // the ground, all within a byte.
      uint8_t px[4] = {static_cast<uint8_t>(90 + (shade & 63)), static_cast<uint8_t>(150 + ((shade >> 8) & 63)), 230, 255};
      if (y >= 64) px[0] = 70, px[1] = static_cast<uint8_t>(140 + ((shade >> 16) & 63)), px[2] = 60;
      if ((x - sunX) * (x - sunX) + (y - sunY) * (y - sunY) <= 100) px[0] = 250, px[1] = 210, px[2] = 60;
      picture.rgba.insert(picture.rgba.end(), std::begin(px), std::end(px));
    }
  auto bytes = platform::encodePng(picture);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

void SandboxProfile::serve(httplib::Server& server) {
  // The pattern only limits the characters; albumPicture() decides whether the name is valid, and
  // an empty result, also from a failed encoding, becomes a 404.
  server.Get(R"(/resources/album3/([0-9_]+)\.png)", [](const httplib::Request& req, httplib::Response& res) {
    if (auto png = albumPicture(req.matches[1].str())) res.set_content(*png, "image/png");
    else res.status = 404;
  });
}

std::optional<Json> SandboxProfile::invoke(int32_t userId, const std::string& path, const Field& field) const {
  const bool ours = path == "/invoke/user/get_other_info" || path == "/invoke/album/get_all_pictures" ||
                    path == "/invoke/friend/ban_friend";
  // An empty result means the path belongs to someone else, whereas a bad id on one of these paths
  // is answered with an error body.
  if (!ours) return std::nullopt;
  // The album path names the user in "other_id", the two others in "user_id".
  const auto other = number(field(path == "/invoke/album/get_all_pictures" ? "other_id" : "user_id"));
  if (!other || *other <= 0) return Json{{"error", "用户不存在"}};
  if (path == "/invoke/user/get_other_info") return otherInfo(*other);
  if (path == "/invoke/album/get_all_pictures") {
    Json pictures = Json::array();
    // The picture id is the last five digits of the user id followed by n: user 123456 and n = 2
    // give 234562.
    for (int n = 1; n <= kAlbumPictures; ++n)
      pictures.push_back(Json{{"user_id", *other}, {"picture_id", *other % 100000 * 10 + n}, {"name", "照片" + std::to_string(n)},
                              {"flower", (*other + n * 7) % 50}, {"kiss", (*other + n * 3) % 20}, {"filename", albumName(*other, n)}});
    return Json{{"pictures", pictures}};
  }
  // Only the ban path gets this far.
  if (*other == userId) return Json{{"error", "不能把自己加入黑名单"}};
  return Json{{"nickname", WebCatalog::nickname(*other)}};
}

void SandboxProfile::attach(GameWorld& world) {
  // The poke and the die: the scene's system messages name both players.
  const auto target = [&world](const Json& body) -> std::optional<std::pair<int32_t, std::string>> {
    const auto to = body.find("user_id");
    if (to == body.end() || !to->is_number_integer()) return std::nullopt;
    const int32_t id = to->get<int32_t>();
    const Player* p = world.onlinePlayer(id);
    return std::pair{id, p ? p->nickname : WebCatalog::nickname(id)};
  };
  world.on("ta", [&world, target](Player& from, const Json& body) {
    const auto to = target(body);
    if (!to) return world.log("\"ta\" without \"user_id\"");
    if (!from.inScene) return;
    world.toScene(from.scene, "ta",
                  Json{{"from_user_id", from.userId}, {"from_nickname", from.nickname}, {"user_id", to->first}, {"nickname", to->second}},
                  nullptr);
  });
  world.on("tb", [this, &world, target](Player& from, const Json& body) {
    const auto to = target(body);
    if (!to) return world.log("\"tb\" without \"user_id\"");
    if (!from.inScene) return;
    // Rolled here and sent to the scene, so everyone sees the same number. The handler uses this
    // object's dice_, so the object must live as long as the world can call it.
    const int point = std::uniform_int_distribution<int>(1, 6)(dice_);
    world.toScene(from.scene, "tb",
                  Json{{"from_user_id", from.userId}, {"from_nickname", from.nickname}, {"user_id", to->first},
                       {"nickname", to->second}, {"point", point}},
                  nullptr);
  });
}

}  // namespace lumivale::sandbox
