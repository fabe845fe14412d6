#include "sandbox_marriage.h"

#include <algorithm>
#include <cstdio>

#include "form_fields.h"
#include "sandbox_bots.h"
#include "sandbox_captcha.h"

namespace lumivale::sandbox {

namespace {

Json kinds(std::initializer_list<std::tuple<const char*, const char*, int>> list) {
  Json out = Json::array();
  for (const auto& [id, name, gold] : list) out.push_back(Json{{"id", id}, {"name", name}, {"gold", gold}});
  return Json{{"list", out}};
}

// The wedding a ring leads to.
std::string kindOfRing(const std::string& ring) {
  if (ring == "ri4") return "hm2";
  if (ring == "ri5") return "hm3";
  return "hm1";
}

const char* const kSeekerTexts[] = {"想找一个一起看星星的人", "爱笑的人运气不会太差", "来一场说走就走的旅行吧",
                                    "希望遇到对的人", "喜欢钓鱼和种菜，求同好"};

}  // namespace

SandboxMarriage::SandboxMarriage(SandboxCaptcha& captcha) : captcha_(captcha) {}

std::optional<int32_t> SandboxMarriage::consortOf(int32_t userId) {
  std::lock_guard lock(mutex_);
  auto it = couples_.find(userId);
  if (it == couples_.end()) return std::nullopt;
  return it->second.consort;
}

void SandboxMarriage::addConsort(Json& record, int32_t userId) {
  std::lock_guard lock(mutex_);
  auto it = couples_.find(userId);
  record["consort_id"] = it == couples_.end() ? 0 : it->second.consort;
  record["consort_name"] = it == couples_.end() ? std::string() : it->second.name;
}

std::optional<Json> SandboxMarriage::invoke(int32_t userId, const std::string& path, const Field& field) {
  if (path == "/invoke/function/get_marriage_types")
    return kinds({{"hm1", "浪漫步行婚礼", 520}, {"hm2", "豪华马车婚礼", 1314}, {"hm3", "拉风跑车婚礼", 5200}});
  if (path == "/invoke/function/get_marriage_gift_list") {
    if (field("type") == "1") return kinds({{"hb1", "红包", 10}, {"hb2", "狗粮", 10}});
    return kinds({{"lw1", "鲜花", 52}, {"lw2", "烟花", 99}, {"lw3", "爱心气球", 199}});
  }
  std::lock_guard lock(mutex_);
  if (path == "/invoke/marriage/marriage_request_list") {
    const int32_t sex = field("sex") == "0" ? 0 : 1;
    Json list = Json::array();
    for (const auto& [id, o] : online_) {
      if (o.sex != sex || couples_.count(id)) continue;
      const auto text = published_.find(id);
      if (!o.simulated && text == published_.end()) continue;
      const std::string info = text != published_.end() ? text->second : kSeekerTexts[static_cast<size_t>(id) % std::size(kSeekerTexts)];
      list.push_back(Json{{"user_id", id}, {"nickname", o.nickname}, {"info", info}, {"vip_type", id % 3},
                          {"sex", o.sex}, {"location_p", "广东"}, {"location_c", "深圳"}, {"is_online", 1}});
    }
    return Json{{"marriage_request_list", list}};
  }
  if (path == "/invoke/marriage/publish_marriage_seeking") {
    const std::string info = field("info");
    if (info.empty()) return Json{{"error", "征婚宣言不能为空"}};
    if (couples_.count(userId)) return Json{{"error", "你已经结婚了"}};
    published_[userId] = info;
    return Json{{"message", "发布成功"}};
  }
  if (path == "/invoke/item/dressing") {
    int32_t who = 0;
    try {
      who = std::stoi(field("user_id"));
    } catch (const std::exception&) {
      return Json{{"error", "没有这个用户"}};
    }
    auto it = online_.find(who);
    if (it == online_.end()) return Json{{"error", "对方不在线"}};
    return Json{{"item_list", it->second.worn}};
  }
  return std::nullopt;
}

void SandboxMarriage::snapshot(GameWorld& world, Clock::time_point) {
  std::map<int32_t, Online> now;
  for (const Player* p : world.onlinePlayers())
    now[p->userId] = Online{p->nickname, p->sex, p->inScene ? p->scene : 0, SandboxBots::simulated(*p), p->worn};
  std::lock_guard lock(mutex_);
  online_ = std::move(now);
}

void SandboxMarriage::simulatedAnswer(GameWorld& world, const Player& target, int32_t proposer, const std::string& kind) {
  due_.push_back(DueAnswer{world.now() + kSimulatedAnswer, target.userId, proposer, kind});
}

void SandboxMarriage::answer(GameWorld& world, int32_t answerer, int32_t proposer, int32_t yes, const std::string& kind) {
  Player* from = world.onlinePlayer(answerer);
  if (!from) return;
  if (yes != 1) {
    if (Player* p = world.onlinePlayer(proposer))
      world.sendTo(*p, "sb", Json{{"user_id", answerer}, {"user_nickname", from->nickname}});
    return;
  }
  marry(world, proposer, answerer, kind);
}

void SandboxMarriage::marry(GameWorld& world, int32_t proposer, int32_t answerer, const std::string& kind) {
  Player* a = world.onlinePlayer(proposer);
  Player* b = world.onlinePlayer(answerer);
  if (!a || !b || a == b) return;
  {
    std::lock_guard lock(mutex_);
    if (couples_.count(proposer) || couples_.count(answerer)) return;
    couples_[proposer] = Couple{answerer, b->nickname};
    couples_[answerer] = Couple{proposer, a->nickname};
    published_.erase(proposer);
    published_.erase(answerer);
  }
  // The man is the groom; two of one sex: the proposer.
  const Player& groom = (b->sex != 0 && a->sex == 0) ? *b : *a;
  const Player& bride = &groom == a ? *b : *a;
  const int32_t scene = a->inScene ? a->scene : b->scene;
  world.toScene(scene, "sc",
                Json{{"groom", groom.userId}, {"bride", bride.userId}, {"bride_nickname", bride.nickname},
                     {"groom_nickname", groom.nickname}},
                nullptr);
  world.toScene(scene, "sg",
                Json{{"groom", groom.userId}, {"bride", bride.userId}, {"bride_nickname", bride.nickname},
                     {"groom_nickname", groom.nickname}, {"marriage_type", kind.empty() ? "hm1" : kind}},
                nullptr);
  weddings_[scene] = world.now() + kWeddingLength;
  world.log("marriage: " + groom.nickname + " and " + bride.nickname + " marry (" + (kind.empty() ? "hm1" : kind) + ")");
}

void SandboxMarriage::attach(GameWorld& world) {
  world.on("se", [this, &world](Player& from, const Json& body) {
    const int32_t target = member(body, "user_id", 0);
    const std::string kind = member(body, "marriage_type", std::string());
    Player* to = world.onlinePlayer(target);
    if (!to || to == &from) return world.sendTo(from, "se", Json{{"error", "对方不在线"}});
    {
      std::lock_guard lock(mutex_);
      if (couples_.count(from.userId)) return world.sendTo(from, "se", Json{{"error", "你已经结婚了"}});
      if (couples_.count(target)) return world.sendTo(from, "se", Json{{"error", "对方已经结婚了"}});
    }
    // A wedding going on in the target's scene: asked to wait.
    if (to->inScene && weddings_.count(to->scene))
      return world.sendTo(from, "sr", Json{{"user_id", target}, {"message", member(body, "message", std::string())}});
    if (SandboxBots::simulated(*to)) return simulatedAnswer(world, *to, from.userId, kind);
    world.sendTo(*to, "se",
                 Json{{"user_id", from.userId}, {"user_nickname", from.nickname},
                      {"message", member(body, "message", std::string())}, {"marriage_type", kind}});
  });
  world.on("sa", [this, &world](Player& from, const Json& body) {
    const std::string nickname = member(body, "nickname", std::string());
    const std::string ring = member(body, "sp_id", std::string("ri3"));
    for (const Player* p : world.playersIn(from.scene)) {
      if (p->nickname != nickname || p == &from) continue;
      Player* to = world.onlinePlayer(p->userId);
      if (!to) return;
      if (SandboxBots::simulated(*to)) return simulatedAnswer(world, *to, from.userId, kindOfRing(ring));
      return world.sendTo(*to, "sa",
                          Json{{"user_id", from.userId}, {"nickname", from.nickname}, {"sp_id", ring}, {"from_p", "广东"},
                               {"from_c", "深圳"}});
    }
    world.sendTo(from, "sa", Json{{"error", "对方不在这个场景"}});
  });
  world.on("sc", [this, &world](Player& from, const Json& body) {
    const int32_t proposer = member(body, "user_id", 0);
    const std::string ring = member(body, "sp_id", std::string());
    const std::string kind = ring.empty() ? member(body, "marriage_type", std::string()) : kindOfRing(ring);
    answer(world, from.userId, proposer, member(body, "answer", 0), kind);
  });
  world.on("ti", [&world](Player& from, const Json& body) {
    Player* to = world.onlinePlayer(member(body, "user_id", 0));
    if (!to) return world.sendTo(from, "ti", Json{{"error", "对方不在线"}});
    world.sendTo(*to, "ti",
                 Json{{"user_id", from.userId}, {"nickname", from.nickname}, {"sex", from.sex}, {"scene_id", from.scene},
                      {"scene_name", "场景" + std::to_string(from.scene)}, {"is_marry_request", member(body, "is_marry_request", 0)}});
  });
  world.on("sl", [this, &world](Player& from, const Json&) {
    int32_t other = 0;
    {
      std::lock_guard lock(mutex_);
      auto it = couples_.find(from.userId);
      if (it == couples_.end()) return world.sendTo(from, "sl", Json{{"error", "你还没有结婚"}});
      other = it->second.consort;
      couples_.erase(it);
      couples_.erase(other);
    }
    const Json body{{"user_id", from.userId}, {"user2_id", other}};
    world.toScene(from.scene, "sl", body, nullptr);
    if (Player* o = world.onlinePlayer(other); o && (!o->inScene || o->scene != from.scene)) world.sendTo(*o, "sl", body);
  });
  world.on("sj", [this, &world](Player& from, const Json& body) {
    const int32_t groom = member(body, "groom", 0), bride = member(body, "bride", 0);
    {
      std::lock_guard lock(mutex_);
      auto it = couples_.find(groom);
      if (it == couples_.end() || it->second.consort != bride) return;
    }
    world.toScene(from.scene, "sj", Json{{"groom", groom}, {"bride", bride}}, nullptr);
  });
  world.on("vm", [&world](Player& from, const Json& body) {
    world.toScene(from.scene, "vm", Json{{"master_id", member(body, "other_id", 0)}, {"disciple_id", from.userId}}, nullptr);
  });
  world.on("so", [this](Player& from, const Json&) { weddings_.erase(from.scene); });
  world.on("sh", [&world](Player& from, const Json& body) {
    const std::string spId = member(body, "sp_id", std::string());
    if (spId.empty()) return;
    world.toScene(from.scene, "sh", Json{{"user_id", from.userId}, {"sp_id", spId}, {"show_time", kGiftShowTime}}, nullptr);
  });
  world.on("si", [this, &world](Player& from, const Json& body) {
    const std::string spId = member(body, "sp_id", std::string());
    if (spId != "hb1" && spId != "hb2") return world.sendTo(from, "si", Json{{"error", "没有这种红包"}});
    Json items = Json::array();
    std::uniform_real_distribution<double> x(-6, 6), z(-4, 14);
    for (int i = 0; i < kEnvelopes; ++i) {
      char pos[2][32];
      std::snprintf(pos[0], sizeof pos[0], "%.2f", x(random_));
      std::snprintf(pos[1], sizeof pos[1], "%.2f", z(random_));
      const std::string key = "hb" + std::to_string(nextEnvelope_++);
      envelopes_[key] = Envelope{from.scene, world.now() + std::chrono::seconds(kEnvelopeLife)};
      items.push_back(Json{{"remain", kEnvelopeLife}, {"pos_x", pos[0]}, {"pos_z", pos[1]}, {"rand_str", key}});
    }
    world.toScene(from.scene, "si", Json{{"user_id", from.userId}, {"sp_id", spId}, {"items", items}}, nullptr);
  });
  world.on("hb", [this, &world](Player& from, const Json& body) {
    const std::string key = member(body, "rand_str", std::string());
    auto it = envelopes_.find(key);
    if (it == envelopes_.end() || it->second.end < world.now())
      return world.sendTo(from, "hb", Json{{"user_id", from.userId}, {"rand_str", ""}, {"content", "红包已经被抢走了"}});
    if (!captcha_.pass(from.userId, member(body, "captcha", std::string())))
      return world.sendTo(from, "hb", Json{{"user_id", from.userId}, {"rand_str", ""}, {"content", kWrongCode}});
    const int32_t scene = it->second.scene;
    envelopes_.erase(it);
    world.toScene(scene, "hb", Json{{"user_id", from.userId}, {"rand_str", key}, {"content", kEnvelopeContent}}, nullptr);
  });
  world.onTick([this, &world](Clock::time_point now) {
    snapshot(world, now);
    std::vector<DueAnswer> ready;
    for (auto it = due_.begin(); it != due_.end();)
      if (it->at <= now) {
        ready.push_back(*it);
        it = due_.erase(it);
      } else {
        ++it;
      }
    for (const DueAnswer& d : ready) {
      const Player* a = world.onlinePlayer(d.answerer);
      const Player* p = world.onlinePlayer(d.proposer);
      if (!a || !p) continue;
      answer(world, d.answerer, d.proposer, a->sex != p->sex ? 1 : 0, d.kind);
    }
    for (auto it = weddings_.begin(); it != weddings_.end();)
      it = it->second < now ? weddings_.erase(it) : std::next(it);
    for (auto it = envelopes_.begin(); it != envelopes_.end();)
      it = it->second.end < now ? envelopes_.erase(it) : std::next(it);
  });
}

}  // namespace lumivale::sandbox
