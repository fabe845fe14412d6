/*
 * Runs proposals, marriages, weddings and red envelopes for two callers: web requests through
 * invoke() and addConsort(), and world commands plus a tick registered by attach(). State changed
 * on one side shows on the other through the user table and the copy of online players, both
 * guarded by one non-recursive mutex. A proposal ends in answer() and then marry(), either from
 * the target's own command or from the tick when a simulated player's answer falls due. Helpers
 * such as request(), married() and weddingIn() expect the lock held, while marry(), snapshot() and
 * simulatedAnswer() take it themselves and must be called without it.
 */
#include "sandbox_marriage.h"

#include <algorithm>
#include <cstdio>

#include "form_fields.h"
#include "sandbox_bots.h"
#include "sandbox_captcha.h"
#include "web_catalog.h"

namespace lumivale::sandbox {

namespace {

Json kinds(std::initializer_list<std::tuple<const char*, const char*, int>> list) {
  Json out = Json::array();
  for (const auto& [id, name, gold] : list) out.push_back(Json{{"id", id}, {"name", name}, {"gold", gold}});
  return Json{{"list", out}};
}

// The wedding a ring leads to.
std::string kindOfRing(const std::string& ring) {
  // Other rings, "ri3" and an empty name included, fall through to "hm1", so a ring always yields
  // a kind that get_marriage_types lists.
  if (ring == "ri4") return "hm2";
  if (ring == "ri5") return "hm3";
  return "hm1";
}

// Picked by user id modulo the number of texts, so a simulated seeker shows the same text on each
// request: id 1007 gives 1007 % 5 = 2, the third one.
const char* const kSeekerTexts[] = {"想找一个一起看星星的人", "爱笑的人运气不会太差", "来一场说走就走的旅行吧",
                                    "希望遇到对的人", "喜欢钓鱼和种菜，求同好"};

}  // namespace

// The clock goes to the user table alone. Weddings, due answers and envelopes are timed by
// world.now(), so a test that drives one clock has to drive the other as well.
SandboxMarriage::SandboxMarriage(SandboxCaptcha& captcha, UserMemory users, std::function<Clock::time_point()> clock)
    : captcha_(captcha), users_(users, std::move(clock)) {
  // The table calls this from inside its own operations, which run here under the lock. The hook
  // must therefore not lock again.
  users_.onForget = [this](int32_t userId, Kept& kept) { forgotten(userId, kept); };
}

void SandboxMarriage::forgotten(int32_t userId, Kept& kept) {
  // The consort is cleared only if still pointing back at this user, so a link to somebody else
  // survives. A consort of 0 means unmarried and is not looked up.
  if (Kept* other = kept.consort ? users_.find(kept.consort) : nullptr; other && other->consort == userId) {
    other->consort = 0;
    other->consortName.clear();
  }
  // The key index is separate from the envelopes. Without this, keys of a forgotten thrower would
  // stay in it for good.
  for (const Envelope& e : kept.envelopes) thrower_.erase(e.key);
}

// Idle users go first, so somebody away too long is dropped here instead of being revived by this
// request. The find() guards at(), which would otherwise make a record.
void SandboxMarriage::request(int32_t userId) {
  users_.forgetIdle();
  if (users_.find(userId)) users_.at(userId);
}

bool SandboxMarriage::married(int32_t userId) {
  const Kept* k = users_.find(userId);
  return k && k->consort != 0;
}

// The end is inclusive, matching the tick, which resets a wedding only once its end lies before
// now. A wedding that ran out but awaits the next tick does not count.
bool SandboxMarriage::weddingIn(int32_t scene, Clock::time_point now) {
  bool found = false;
  users_.forEach([&](int32_t, Kept& k) { found |= k.wedding && k.wedding->scene == scene && k.wedding->end >= now; });
  return found;
}

// Takes the lock itself, so code already holding it must use married() or the table directly.
std::optional<int32_t> SandboxMarriage::consortOf(int32_t userId) {
  std::lock_guard lock(mutex_);
  const Kept* k = users_.find(userId);
  if (!k || !k->consort) return std::nullopt;
  return k->consort;
}

size_t SandboxMarriage::userCount() {
  std::lock_guard lock(mutex_);
  return users_.size();
}

// A user without a record gets 0 and an empty name, so both fields are present in the record
// either way.
void SandboxMarriage::addConsort(Json& record, int32_t userId) {
  std::lock_guard lock(mutex_);
  request(userId);
  const Kept* k = users_.find(userId);
  record["consort_id"] = k ? k->consort : 0;
  record["consort_name"] = k ? k->consortName : std::string();
}

std::optional<Json> SandboxMarriage::invoke(int32_t userId, const std::string& path, const Field& field) {
  if (path == "/invoke/function/get_marriage_types")
    return kinds({{"hm1", "浪漫步行婚礼", 520}, {"hm2", "豪华马车婚礼", 1314}, {"hm3", "拉风跑车婚礼", 5200}});
  if (path == "/invoke/function/get_marriage_gift_list") {
    if (field("type") == "1") return kinds({{"hb1", "红包", 10}, {"hb2", "狗粮", 10}});
    return kinds({{"lw1", "鲜花", 52}, {"lw2", "烟花", 99}, {"lw3", "爱心气球", 199}});
  }
  // Other paths leave before the lock and before request(), so they neither wait nor count as a
  // sign of life here.
  if (path != "/invoke/marriage/marriage_request_list" && path != "/invoke/marriage/publish_marriage_seeking" &&
      path != "/invoke/item/dressing")
    return std::nullopt;
  std::lock_guard lock(mutex_);
  request(userId);
  if (path == "/invoke/marriage/marriage_request_list") {
    // Anything but "0", a missing field included, asks for sex 1.
    const int32_t sex = field("sex") == "0" ? 0 : 1;
    Json list = Json::array();
    // The walk goes over the online copy, not the user table, so a published text is hidden while
    // its author is offline and shows again on return, if still kept.
    for (const auto& [id, o] : online_) {
      const Kept* k = users_.find(id);
      if (o.sex != sex || (k && k->consort)) continue;
      const bool published = k && k->published;
      if (!o.simulated && !published) continue;
      // A published text wins over the stock one. The cast to size_t keeps the index within the
      // array even for a negative id.
      const std::string info = published ? *k->published : kSeekerTexts[static_cast<size_t>(id) % std::size(kSeekerTexts)];
      list.push_back(Json{{"user_id", id}, {"nickname", o.nickname}, {"info", info}, {"vip_type", id % 3},
                          {"sex", o.sex}, {"location_p", "广东"}, {"location_c", "深圳"}, {"is_online", 1}});
    }
    return Json{{"marriage_request_list", list}};
  }
  if (path == "/invoke/marriage/publish_marriage_seeking") {
    const std::string info = field("info");
    if (info.empty()) return Json{{"error", "征婚宣言不能为空"}};
    if (married(userId)) return Json{{"error", "你已经结婚了"}};
    // at() makes the record if there is none, so publishing is one of the acts that start keeping
    // a user.
    users_.at(userId).published = info;
    return Json{{"message", "发布成功"}};
  }
  int32_t who = 0;
  try {
    // stoi throws on empty or non-numeric text and on a number too large for int; both land in the
    // catch. Digits followed by other text are accepted up to the first non-digit.
    who = std::stoi(field("user_id"));
  } catch (const std::exception&) {
    return Json{{"error", "没有这个用户"}};
  }
  // What a player online wears now; anyone else what the catalog dresses them in.
  auto it = online_.find(who);
  return Json{{"item_list", it != online_.end() ? it->second.worn : WebCatalog::items(who, 1)}};
}

// The map is built before locking, so web threads wait just for the swap. Replacing it whole also
// drops those who left; web answers can lag the world by a tick.
void SandboxMarriage::snapshot(GameWorld& world, Clock::time_point) {
  std::map<int32_t, Online> now;
  for (const Player* p : world.onlinePlayers())
    now[p->userId] = Online{p->nickname, p->sex, p->inScene ? p->scene : 0, SandboxBots::simulated(*p), p->worn};
  std::lock_guard lock(mutex_);
  online_ = std::move(now);
}

void SandboxMarriage::simulatedAnswer(GameWorld& world, const Player& target, int32_t proposer, const std::string& kind) {
  std::lock_guard lock(mutex_);
  // One answer due a target: asking again only changes the kind.
  auto& asked = users_.at(proposer).asked;
  // The earlier entry is removed and a new one added, so the 2 s start again: asked at 10 s and
  // again at 11 s, the target answers once, at 13 s, with the later kind.
  std::erase_if(asked, [&](const DueAnswer& d) { return d.answerer == target.userId; });
  asked.push_back(DueAnswer{world.now() + kSimulatedAnswer, target.userId, kind});
}

// Shared by the "sc" command and the tick. Any value but 1 is a refusal, told to the proposer if
// still online.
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

// Both players must be online and distinct, otherwise nothing happens and nobody is told. The
// proposer's scene hosts the wedding, or the answerer's when the proposer is in none.
void SandboxMarriage::marry(GameWorld& world, int32_t proposer, int32_t answerer, const std::string& kind) {
  Player* a = world.onlinePlayer(proposer);
  Player* b = world.onlinePlayer(answerer);
  if (!a || !b || a == b) return;
  // The man is the groom; two of one sex: the proposer.
  const Player& groom = (b->sex != 0 && a->sex == 0) ? *b : *a;
  const Player& bride = &groom == a ? *b : *a;
  const int32_t scene = a->inScene ? a->scene : b->scene;
  {
    std::lock_guard lock(mutex_);
    // Checked again here because either may have married since the proposal, for instance during a
    // simulated player's 2 s. It comes before at(), so a rejected marriage creates no records.
    if (married(proposer) || married(answerer)) return;
    // Both records are made first and looked up afterwards, since making the second can push the
    // first out of a full table and leave an earlier pointer dangling.
    users_.at(proposer);
    users_.at(answerer);
    Kept* ka = users_.find(proposer);
    Kept* kb = users_.find(answerer);
    if (!ka || !kb) return;  // a bound of one user keeps no couple
    ka->consort = answerer;
    ka->consortName = b->nickname;
    kb->consort = proposer;
    kb->consortName = a->nickname;
    // Married users leave the seekers' list, and clearing the text keeps the old one from
    // reappearing after a divorce.
    ka->published.reset();
    kb->published.reset();
    (&groom == a ? ka : kb)->wedding = Wedding{scene, world.now() + kWeddingLength};
  }
  world.toScene(scene, "sc",
                Json{{"groom", groom.userId}, {"bride", bride.userId}, {"bride_nickname", bride.nickname},
                     {"groom_nickname", groom.nickname}},
                nullptr);
  world.toScene(scene, "sg",
                Json{{"groom", groom.userId}, {"bride", bride.userId}, {"bride_nickname", bride.nickname},
                     {"groom_nickname", groom.nickname}, {"marriage_type", kind.empty() ? "hm1" : kind}},
                nullptr);
  world.log("marriage: " + groom.nickname + " and " + bride.nickname + " marry (" + (kind.empty() ? "hm1" : kind) + ")");
}

// The handlers keep this object and the world by reference, so both must outlive the registration.
void SandboxMarriage::attach(GameWorld& world) {
  // Every command counts as a request of its sender.
  const auto on = [this, &world](const char* cmd, std::function<void(Player&, const Json&)> handler) {
    // The lock is released before the handler runs, because handlers lock for themselves and a
    // second lock on the same thread would deadlock.
    world.on(cmd, [this, handler = std::move(handler)](Player& from, const Json& body) {
      {
        std::lock_guard lock(mutex_);
        request(from.userId);
      }
      handler(from, body);
    });
  };
  on("se", [this, &world](Player& from, const Json& body) {
    const int32_t target = member(body, "user_id", 0);
    const std::string kind = member(body, "marriage_type", std::string());
    Player* to = world.onlinePlayer(target);
    if (!to || to == &from) return world.sendTo(from, "se", Json{{"error", "对方不在线"}});
    bool waits = false;
    {
      std::lock_guard lock(mutex_);
      if (married(from.userId)) return world.sendTo(from, "se", Json{{"error", "你已经结婚了"}});
      if (married(target)) return world.sendTo(from, "se", Json{{"error", "对方已经结婚了"}});
      // A wedding going on in the target's scene: asked to wait.
      waits = to->inScene && weddingIn(to->scene, world.now());
    }
    // The proposal is not queued: the sender gets the message back with "sr" and has to propose
    // again later.
    if (waits) return world.sendTo(from, "sr", Json{{"user_id", target}, {"message", member(body, "message", std::string())}});
    if (SandboxBots::simulated(*to)) return simulatedAnswer(world, *to, from.userId, kind);
    world.sendTo(*to, "se",
                 Json{{"user_id", from.userId}, {"user_nickname", from.nickname},
                      {"message", member(body, "message", std::string())}, {"marriage_type", kind}});
  });
  on("sa", [this, &world](Player& from, const Json& body) {
    const std::string nickname = member(body, "nickname", std::string());
    const std::string ring = member(body, "sp_id", std::string("ri3"));
    // Nicknames are matched within the sender's scene, and the first match other than the sender
    // decides. A real target receives the ring itself; for a simulated one it is turned into a
    // wedding kind at once.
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
  on("sc", [this, &world](Player& from, const Json& body) {
    const int32_t proposer = member(body, "user_id", 0);
    const std::string ring = member(body, "sp_id", std::string());
    // A ring outranks the plain kind: "ri5" gives "hm3" whatever marriage_type says. With neither,
    // the kind stays empty and marry() announces "hm1".
    const std::string kind = ring.empty() ? member(body, "marriage_type", std::string()) : kindOfRing(ring);
    answer(world, from.userId, proposer, member(body, "answer", 0), kind);
  });
  on("ti", [&world](Player& from, const Json& body) {
    Player* to = world.onlinePlayer(member(body, "user_id", 0));
    if (!to) return world.sendTo(from, "ti", Json{{"error", "对方不在线"}});
    world.sendTo(*to, "ti",
                 Json{{"user_id", from.userId}, {"nickname", from.nickname}, {"sex", from.sex}, {"scene_id", from.scene},
                      {"scene_name", "场景" + std::to_string(from.scene)}, {"is_marry_request", member(body, "is_marry_request", 0)}});
  });
  on("sl", [this, &world](Player& from, const Json&) {
    int32_t other = 0;
    {
      std::lock_guard lock(mutex_);
      Kept* k = users_.find(from.userId);
      if (!k || !k->consort) return world.sendTo(from, "sl", Json{{"error", "你还没有结婚"}});
      // Copied out because the messages below are sent after the lock is released, when the record
      // may no longer hold it.
      other = k->consort;
      k->consort = 0;
      k->consortName.clear();
      if (Kept* o = users_.find(other); o && o->consort == from.userId) {
        o->consort = 0;
        o->consortName.clear();
      }
    }
    const Json body{{"user_id", from.userId}, {"user2_id", other}};
    world.toScene(from.scene, "sl", body, nullptr);
    // A consort in the same scene has already heard the broadcast, so the direct message goes just
    // to one who is elsewhere or in no scene.
    if (Player* o = world.onlinePlayer(other); o && (!o->inScene || o->scene != from.scene)) world.sendTo(*o, "sl", body);
  });
  on("sj", [this, &world](Player& from, const Json& body) {
    const int32_t groom = member(body, "groom", 0), bride = member(body, "bride", 0);
    {
      std::lock_guard lock(mutex_);
      const Kept* k = users_.find(groom);
      // Marriage is recorded on both sides, so checking the groom's record is enough. Pairs not
      // married to each other are ignored without an answer.
      if (!k || !k->consort || k->consort != bride) return;
    }
    world.toScene(from.scene, "sj", Json{{"groom", groom}, {"bride", bride}}, nullptr);
  });
  on("vm", [&world](Player& from, const Json& body) {
    world.toScene(from.scene, "vm", Json{{"master_id", member(body, "other_id", 0)}, {"disciple_id", from.userId}}, nullptr);
  });
  // Ends the scene's weddings before their 90 s are up, after which proposals to players there no
  // longer get "sr".
  on("so", [this](Player& from, const Json&) {
    std::lock_guard lock(mutex_);
    users_.forEach([&](int32_t, Kept& k) {
      if (k.wedding && k.wedding->scene == from.scene) k.wedding.reset();
    });
  });
  on("sh", [&world](Player& from, const Json& body) {
    const std::string spId = member(body, "sp_id", std::string());
    if (spId.empty()) return;
    world.toScene(from.scene, "sh", Json{{"user_id", from.userId}, {"sp_id", spId}, {"show_time", kGiftShowTime}}, nullptr);
  });
  on("si", [this, &world](Player& from, const Json& body) {
    const std::string spId = member(body, "sp_id", std::string());
    if (spId != "hb1" && spId != "hb2") return world.sendTo(from, "si", Json{{"error", "没有这种红包"}});
    Json items = Json::array();
    {
      std::lock_guard lock(mutex_);
      auto& thrown = users_.at(from.userId).envelopes;
      std::uniform_real_distribution<double> x(-6, 6), z(-4, 14);
      for (int i = 0; i < kEnvelopes; ++i) {
        char pos[2][32];
        std::snprintf(pos[0], sizeof pos[0], "%.2f", x(random_));
        std::snprintf(pos[1], sizeof pos[1], "%.2f", z(random_));
        // The counter is shared by all throwers, so keys do not collide between them. These keys
        // are unrelated to the gift ids "hb1" and "hb2", though they can look alike.
        const std::string key = "hb" + std::to_string(nextEnvelope_++);
        thrown.push_back(Envelope{key, from.scene, world.now() + std::chrono::seconds(kEnvelopeLife)});
        // The deque and this index must change together: a claim finds the thrower here first,
        // then the envelope in that user's deque.
        thrower_[key] = from.userId;
        items.push_back(Json{{"remain", kEnvelopeLife}, {"pos_x", pos[0]}, {"pos_z", pos[1]}, {"rand_str", key}});
      }
      // With 30 kept, a fourth throw within a minute makes 40 and drops the ten oldest. The key is
      // erased before pop_front() destroys it.
      for (; thrown.size() > kEnvelopesKept; thrown.pop_front()) thrower_.erase(thrown.front().key);
    }
    world.toScene(from.scene, "si", Json{{"user_id", from.userId}, {"sp_id", spId}, {"items", items}}, nullptr);
  });
  on("hb", [this, &world](Player& from, const Json& body) {
    const std::string key = member(body, "rand_str", std::string());
    // A copy, since the lock is let go for the captcha check and a pointer into the deque might
    // not survive that.
    std::optional<Envelope> found;
    {
      std::lock_guard lock(mutex_);
      auto owner = thrower_.find(key);
      Kept* k = owner != thrower_.end() ? users_.find(owner->second) : nullptr;
      if (k)
        for (const Envelope& e : k->envelopes)
          if (e.key == key && e.end >= world.now()) found = e;
    }
    if (!found)
      return world.sendTo(from, "hb", Json{{"user_id", from.userId}, {"rand_str", ""}, {"content", "红包已经被抢走了"}});
    // Checked after the envelope is found, so a wrong code leaves it lying and it can be tried
    // again until it expires.
    if (!captcha_.pass(from.userId, member(body, "captcha", std::string())))
      return world.sendTo(from, "hb", Json{{"user_id", from.userId}, {"rand_str", ""}, {"content", kWrongCode}});
    {
      std::lock_guard lock(mutex_);
      // The thrower may have been forgotten meanwhile: then the envelope went with it.
      if (auto owner = thrower_.find(key); owner != thrower_.end()) {
        if (Kept* k = users_.find(owner->second)) std::erase_if(k->envelopes, [&](const Envelope& e) { return e.key == key; });
        thrower_.erase(owner);
      }
    }
    // Goes to the scene where the envelope was thrown, which need not be the claimer's present
    // one.
    world.toScene(found->scene, "hb", Json{{"user_id", from.userId}, {"rand_str", key}, {"content", kEnvelopeContent}}, nullptr);
  });
  world.onTick([this, &world](Clock::time_point now) {
    // Must stay outside the block below, as snapshot() locks for itself.
    snapshot(world, now);
    struct Ready {
      int32_t proposer;
      DueAnswer due;
    };
    // Due answers are collected here and carried out after the loop: answering can reach marry(),
    // which locks again and adds records to the table being walked.
    std::vector<Ready> ready;
    {
      std::lock_guard lock(mutex_);
      users_.forgetIdle();
      users_.forEach([&](int32_t userId, Kept& k) {
        std::erase_if(k.asked, [&](const DueAnswer& d) {
          if (d.at > now) return false;
          ready.push_back(Ready{userId, d});
          return true;
        });
        if (k.wedding && k.wedding->end < now) k.wedding.reset();
        // Stopping at the first live envelope is enough, because they all get the same life and
        // are appended in order of throwing, so the front ends first.
        for (; !k.envelopes.empty() && k.envelopes.front().end < now; k.envelopes.pop_front())
          thrower_.erase(k.envelopes.front().key);
      });
    }
    for (const Ready& r : ready) {
      const Player* a = world.onlinePlayer(r.due.answerer);
      const Player* p = world.onlinePlayer(r.proposer);
      // If either side has gone offline the answer is dropped, having already been taken off the
      // list.
      if (!a || !p) continue;
      answer(world, r.due.answerer, r.proposer, a->sex != p->sex ? 1 : 0, r.due.kind);
    }
  });
}

}  // namespace lumivale::sandbox
