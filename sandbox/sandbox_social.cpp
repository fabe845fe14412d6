/*
 * Two sides share this class without touching each other's state. Web requests enter through
 * serve, which answers with a picture, and invoke, which reads and clears a user's bond flags
 * under the mutex. Game commands enter through the handlers that attach registers, which keep
 * votes by item id without a lock because they run on the world's thread. A vote is made by "qf",
 * offered to voters by "qg", counted through cast and closed by "qj". Answers of simulated voters
 * wait in a queue that the tick empties.
 */
#include "sandbox_social.h"

#include <httplib.h>

#include "platform/image_codec.h"
#include "form_fields.h"
#include "sandbox_bots.h"
#include "web_catalog.h"

namespace lumivale::sandbox {

namespace {

// Takes plain digits only, so signs and blanks give nothing. Nine digits at most keep stoi from
// throwing: 999999999 still fits an int32_t.
std::optional<int32_t> number(const std::string& text) {
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  return std::stoi(text);
}

// A failed encoding becomes an empty string, which serve would then send as an empty picture.
std::string png(const platform::Image& image) {
  auto bytes = platform::encodePng(image);
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

}  // namespace

// The same id gives the same picture each time, so nothing needs to be stored. The unsigned
// product wraps, and its low three bytes pick the shirt colour, each channel from 60 to 187. For
// user 1 the product is 0x9E3779B1, which gives red 109, green 181 and blue 115.
std::string SandboxSocial::figure(int32_t userId) {
  const uint32_t shade = static_cast<uint32_t>(userId) * 2654435761u;
  const uint8_t r = static_cast<uint8_t>(60 + (shade & 127)), g = static_cast<uint8_t>(60 + ((shade >> 8) & 127)),
                b = static_cast<uint8_t>(60 + ((shade >> 16) & 127));
  platform::Image picture{64, 128, {}};
  // Pixels are appended, so the loops must run row by row. The head is a circle of radius 12
  // around (32, 18), the body spans rows 32 to 79 and the legs rows 80 to 123; the rest stays
  // transparent.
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
  // The picture callback is copied into the handler, since the handler outlives this call.
  server.Get(R"(/resources/character/(\d+)/(\d+)\.png)", [uploaded](const httplib::Request& req, httplib::Response& res) {
    const auto folder = number(req.matches[1].str());
    const auto id = number(req.matches[2].str());
    // The folder must be the id divided by 1000, so 2000990 is found under 2000 and nowhere else.
    // Numbers too long for the parser also end in 404.
    if (!folder || !id || *folder != *id / 1000) {
      res.status = 404;
      return;
    }
    std::optional<std::string> picture = uploaded ? uploaded(*id) : std::nullopt;
    res.set_content(picture ? *picture : figure(*id), "image/png");
  });
}

std::optional<Json> SandboxSocial::invoke(int32_t userId, const std::string& path, const Field& field) {
  if (!path.starts_with("/invoke/master/")) return std::nullopt;
  // Asked of the world before the lock: the world's thread never waits for this one.
  const std::vector<int32_t> bots = sceneBots_ ? sceneBots_(userId) : std::vector<int32_t>();
  // The bond stores flags, not ids, so the people it names follow the user's present scene. With
  // one simulated player, that one is the master and the disciple is still kDisciple.
  const int32_t master = bots.size() >= 1 ? bots[0] : kMaster, disciple = bots.size() >= 2 ? bots[1] : kDisciple;
  const auto name = [](int32_t id) {
    return id == kMaster ? std::string("师父阿明") : id == kDisciple ? std::string("徒弟小红") : WebCatalog::nickname(id);
  };
  std::lock_guard lock(mutex_);
  bonds_.forgetIdle();
  Bonds& b = bonds_.at(userId);
  if (path == "/invoke/master/getMasterInfo")
    return b.master ? Json{{"user_id", master}, {"nickname", name(master)}} : Json{{"error", "您还没有师父"}};
  if (path == "/invoke/master/offMaster") {
    if (!b.master) return Json{{"error", "您还没有师父"}};
    b.master = false;
    return Json{{"message", "您已与师父" + name(master) + "脱离师徒关系"}};
  }
  // The disciple paths need the current disciple's id in "user_id". A missing or malformed number
  // compares unequal and is refused like a wrong one.
  const bool isDisciple = b.disciple && number(field("user_id")) == disciple;
  if (path == "/invoke/master/getDiscipleInfo")
    return isDisciple ? Json{{"user_id", disciple}, {"nickname", name(disciple)}} : Json{{"error", "该用户不是您的徒弟"}};
  if (path == "/invoke/master/offDisciple") {
    if (!isDisciple) return Json{{"error", "该用户不是您的徒弟"}};
    b.disciple = false;
    return Json{{"message", "已将" + name(disciple) + "逐出师门"}};
  }
  return std::nullopt;
}

Json SandboxSocial::voteBody(int32_t itemId, const Vote& v, std::optional<int32_t> owner, std::optional<int32_t> canVote) const {
  // The total counts choices, not voters, because one voter may choose several options. Rates are
  // whole percents rounded down: counts of 1 and 2 show as 33 and 66. Without choices the rate is
  // 0, which avoids dividing by zero.
  int32_t total = 0;
  for (const Option& o : v.options) total += o.count;
  Json options = Json::array();
  for (const Option& o : v.options)
    options.push_back(Json{{"option_id", o.id}, {"vote_count", o.count}, {"vote_rate", total ? o.count * 100 / total : 0},
                           {"option_desc", o.desc}});
  Json body{{"item_id", itemId}, {"gold", v.gold}, {"money", v.money}, {"topic", v.topic}, {"vote_count", total}};
  if (canVote) body["can_vote"] = *canVote;
  body["select_count"] = v.selectCount;
  if (owner) body["owner_id"] = *owner;
  body["options"] = options;
  return body;
}

void SandboxSocial::cast(int32_t itemId, int32_t voter, const std::vector<int32_t>& optionIds) {
  auto it = votes_.find(itemId);
  // The ended test comes before the insert, so a late voter is not recorded. The insert doubles as
  // the test for a second vote.
  if (it == votes_.end() || it->second.ended || !it->second.voted.insert(voter).second) return;
  // Going over the options rather than the ids counts an id sent twice once, and ignores ids of
  // other votes.
  for (Option& o : it->second.options)
    if (std::find(optionIds.begin(), optionIds.end(), o.id) != optionIds.end()) ++o.count;
}

void SandboxSocial::attach(GameWorld& world) {
  const auto itemOf = [](const Json& body) { return member(body, "item_id", 0); };
  // Reads a comma-separated list and drops pieces that are not numbers, so "3,x,5" gives 3 and 5.
  // An empty text gives an empty list.
  const auto ids = [](const std::string& text) {
    std::vector<int32_t> out;
    size_t at = 0;
    while (at <= text.size()) {
      const size_t comma = std::min(text.find(',', at), text.size());
      if (auto n = number(text.substr(at, comma - at))) out.push_back(*n);
      at = comma + 1;
    }
    return out;
  };
  world.on("ql", [this, &world, itemOf](Player& from, const Json& body) {
    const int32_t item = itemOf(body);
    auto it = votes_.find(item);
    if (it == votes_.end()) return world.sendTo(from, "ql", Json{{"item_id", item}});
    world.sendTo(from, "ql", voteBody(item, it->second, std::nullopt, std::nullopt));
  });
  world.on("qf", [this, &world, itemOf](Player& from, const Json& body) {
    Vote v;
    v.owner = from.userId;
    v.topic = member(body, "topic", std::string());
    v.selectCount = member(body, "select_count", 1);
    v.gold = member(body, "gold", 0);
    v.money = member(body, "money", 0);
    // The options arrive as JSON text inside the JSON body. Parsing without exceptions turns bad
    // text into a value that is no array, which the next check refuses.
    const Json options = Json::parse(member(body, "options", std::string("[]")), nullptr, false);
    if (v.topic.empty() || !options.is_array() || options.size() < 2 || options.size() > 5)
      return world.sendTo(from, "qf", Json{{"error", "投票内容不完整"}});
    for (const Json& o : options)
      if (o.is_string()) v.options.push_back(Option{nextOption_++, o.get<std::string>(), 0});
    // Any item id makes a vote: past the bound the oldest made is dropped.
    const int32_t item = itemOf(body);
    // Replacing an item's own vote drops no other. The bound is at least 1, so there is an element
    // to find whenever this loop runs.
    while (!votes_.contains(item) && votes_.size() >= maxVotes_)
      votes_.erase(std::min_element(votes_.begin(), votes_.end(), [](const auto& a, const auto& b) {
        return a.second.made < b.second.made;
      }));
    v.made = ++votesMade_;
    // A new vote on the same item replaces the old one whole, with its counts, its voters and its
    // ended flag. Option ids keep rising across votes, so choices from the replaced vote match
    // nothing here.
    votes_[item] = std::move(v);
    world.sendTo(from, "qf", Json::object());
  });
  // Lists the others in the asker's scene. The level shown is derived from the id and lies between
  // 1 and 30; 2000990 shows 21.
  world.on("bk", [&world, itemOf](Player& from, const Json& body) {
    Json users = Json::array();
    for (const Player* p : world.playersIn(from.scene))
      if (p->userId != from.userId)
        users.push_back(Json{{"nickname", p->nickname}, {"level", 1 + p->userId % 30}, {"user_id", p->userId}, {"sex", p->sex}});
    world.sendTo(from, "bk", Json{{"users", users}, {"item_id", itemOf(body)}, {"type", member(body, "type", 0)}});
  });
  world.on("qg", [this, &world, itemOf, ids](Player& from, const Json& body) {
    const int32_t item = itemOf(body);
    auto it = votes_.find(item);
    // Only the maker of the vote may send it out. Chosen users who are offline are skipped below.
    if (it == votes_.end() || it->second.owner != from.userId)
      return world.sendTo(from, "qg", Json{{"error", "请先编辑投票"}});
    for (int32_t id : ids(member(body, "user_ids", std::string()))) {
      Player* voter = world.onlinePlayer(id);
      if (!voter) continue;
      world.sendTo(*voter, "qg", voteBody(item, it->second, from.userId, 1));
      if (SandboxBots::simulated(*voter)) due_.push_back(DueVote{world.now() + std::chrono::seconds(3), item, id});
    }
  });
  world.on("qh", [this, &world, itemOf, ids](Player& from, const Json& body) {
    const int32_t item = itemOf(body);
    // Counting comes first so that the answer holds the voter's own choice. An unknown item gets
    // no answer.
    cast(item, from.userId, ids(member(body, "option_ids", std::string())));
    if (auto it = votes_.find(item); it != votes_.end()) world.sendTo(from, "qh", voteBody(item, it->second, std::nullopt, 0));
  });
  // Builds the handlers for both result commands. The inner function copies what it needs, since
  // this one is gone when attach returns. Ending a vote keeps it stored, so its results can still
  // be read.
  const auto results = [this, &world, itemOf](const char* code, bool end) {
    return [this, &world, itemOf, code, end](Player& from, const Json& body) {
      const int32_t item = itemOf(body);
      auto it = votes_.find(item);
      if (it == votes_.end()) return world.sendTo(from, code, Json{{"error", "没有进行中的投票"}});
      if (end) it->second.ended = true;
      world.sendTo(from, code, voteBody(item, it->second, std::nullopt, end ? std::optional<int32_t>(0) : std::nullopt));
    };
  };
  world.on("qi", results("qi", false));
  world.on("qj", results("qj", true));
  world.on("qe", [this, &world, ids](Player& from, const Json& body) {
    Json list = Json::array();
    std::vector<const Player*> candidates;
    for (int32_t id : ids(member(body, "user_ids", std::string())))
      if (const Player* p = world.onlinePlayer(id)) {
        candidates.push_back(p);
        list.push_back(Json{{"nickname", p->nickname}, {"sex", p->sex}, {"user_id", p->userId}});
      }
    // Offline users were left out above, so the limit applies to those who are present.
    if (candidates.size() < 2) return world.sendTo(from, "qe", Json{{"error", "随机人员不能小于2人！"}});
    // The generator starts from a fixed seed, so the same sequence of requests repeats the same
    // picks after a restart.
    const Player* picked = candidates[random_() % candidates.size()];
    if (!from.inScene) return;
    world.toScene(from.scene, "qe",
                  Json{{"nickname", from.nickname}, {"select_nickname", picked->nickname}, {"select_user", picked->userId},
                       {"select_sex", picked->sex}, {"user_id", from.userId}, {"user_list", list}},
                  nullptr);
  });
  world.onTick([this](Clock::time_point now) {
    // Erasing yields the next entry, so the iterator advances by itself only when an entry stays.
    // An entry whose vote has been dropped meanwhile is removed without counting.
    for (auto it = due_.begin(); it != due_.end();)
      if (now >= it->at) {
        // A simulated voter takes the first option.
        if (auto v = votes_.find(it->itemId); v != votes_.end() && !v->second.options.empty())
          cast(it->itemId, it->voter, {v->second.options.front().id});
        it = due_.erase(it);
      } else {
        ++it;
      }
  });

  // A gift shows over the receiver to everybody in the giver's scene: flowers when any, else gems.
  world.on("tg", [&world](Player& from, const Json& body) {
    const auto to = body.find("player_id");
    if (to == body.end() || !to->is_number_integer()) return world.log("\"tg\" without \"player_id\"");
    // The amounts only choose the effect: 3 flowers and 2 gems show as "flower". Nothing is
    // charged here.
    const int32_t flowers = member(body, "flower", 0), stones = member(body, "stone", 0);
    if (flowers <= 0 && stones <= 0) return world.log("\"tg\" without flowers or gems");
    if (!from.inScene) return;
    world.toScene(from.scene, "tg",
                  Json{{"user_id", from.userId}, {"to_user_id", to->get<int32_t>()}, {"sp_id", flowers > 0 ? "flower" : "stone"}},
                  nullptr);
  });
}

}  // namespace lumivale::sandbox
