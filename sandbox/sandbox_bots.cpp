/*
 * Runs simulated players through the world as peers without a socket. A scene-entry callback fills
 * a scene once; the world's tick then drops scenes left empty, gives each bot that is due one
 * random habit, and fires the timers for picks, weddings and gifts. Habits other than a change of
 * clothes become commands passed to the world, and each bot remembers position, heading, seat and
 * mount so the next command continues from them. The scene map, bot list, timers and set of
 * married users must stay in step, which depopulating a scene sees to.
 */
#include "sandbox_bots.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "composed_dance.h"
#include "web_catalog.h"

namespace lumivale::sandbox {
namespace {

// Points are picked within this distance of the scene's origin, where every scene has floor.
constexpr double kRoam = 4.0;

Json point(const double (&p)[3]) { return Json{{"x", p[0]}, {"y", p[1]}, {"z", p[2]}}; }

// The posture report every client sends after a walk, a seat or an action.
Json posture(const double (&at)[3], double yaw, const std::string& code) {
  return Json{{"pos_x", at[0]},
              {"pos_y", at[1]},
              {"pos_z", at[2]},
              {"action", Json{{"route_x", 0.0}, {"route_y", yaw}, {"route_z", 0.0}, {"t", code}}}};
}

}  // namespace

// A player without a socket: what the world sends it is dropped.
struct SandboxBots::Bot : Peer {
  void sendFrame(const Frame&) override {}
  void close() override { closed = true; }

  int32_t scene = 0;
  int serial = 0;
  double pos[3] = {0, 0, 0};
  double yaw = 0;
  bool seated = false;
  bool riding = false;
  // Set when the world closes the peer. A closed bot is passed over by every habit but keeps its
  // place in the list until its scene is depopulated.
  bool closed = false;
  Clock::time_point next;
};

SandboxBots::SandboxBots(GameWorld& world, int perScene, uint32_t seed)
    : world_(world), perScene_(perScene), random_(seed) {
  world_.onSceneEntry([this](int32_t scene) { populate(scene); });
  // Empty scenes go first, so no bot of a scene given up on this tick still acts.
  world_.onTick([this](Clock::time_point now) {
    forgetEmptyScenes(now);
    for (auto& bot : bots_)
      if (!bot->closed && now >= bot->next) {
        step(*bot);
        bot->next = now + std::chrono::milliseconds(static_cast<int>(uniform(2000, 5000)));
      }
    // A scene's random pick, once, 20 s after a client first came.
    for (auto it = picks_.begin(); it != picks_.end();)
      if (now >= it->second) {
        pick(it->first);
        it = picks_.erase(it);
      } else {
        ++it;
      }
    // A scene's wedding of two of them, 15 s after a client first came, then every 5 minutes.
    for (auto& [scene, at] : weddings_)
      if (now >= at) {
        // The next round counts from this tick and is set whether or not a couple is found, so a
        // late tick brings one wedding, not several.
        at = now + kWeddingEvery;
        wed(scene);
      }
    // Gifts on a clock and a dice of their own, so the other habits keep their order.
    if (bots_.size() < 2) return;
    // The zero time means no gift was scheduled yet: the first one waits a full interval after two
    // bots exist.
    if (nextGift_ == Clock::time_point{}) nextGift_ = now + kGiftEvery;
    if (now < nextGift_) return;
    nextGift_ = now + kGiftEvery;
    gift();
  });
}

void SandboxBots::pick(int32_t scene) {
  Bot* holder = nullptr;
  for (const auto& bot : bots_)
    if (bot->scene == scene && !bot->closed) holder = holder ? holder : bot.get();
  if (!holder) return;
  std::string ids;
  for (const Player* p : world_.playersIn(scene)) ids += (ids.empty() ? "" : ",") + std::to_string(p->userId);
  say(*holder, "qe", Json{{"item_id", 1}, {"user_ids", ids}});
}

// Takes the first unmarried bot of each sex in list order. Both are marked before the proposal
// goes out, so later rounds move on to the next pair and do nothing once either sex has run out.
void SandboxBots::wed(int32_t scene) {
  Bot* groom = nullptr;
  const Player* bride = nullptr;
  for (const auto& bot : bots_) {
    const Player* p = bot->scene == scene && !bot->closed ? world_.player(*bot) : nullptr;
    if (!p || married_.count(p->userId)) continue;
    if (p->sex != 0 && !groom) groom = bot.get();
    if (p->sex == 0 && !bride) bride = p;
  }
  const Player* g = groom ? world_.player(*groom) : nullptr;
  if (!g || !bride) return;
  married_.insert(g->userId);
  married_.insert(bride->userId);
  say(*groom, "se", Json{{"user_id", bride->userId}, {"message", "嫁给我吧！"}, {"marriage_type", "hm1"}});
}

// Needs a non-empty bot list, which the tick ensures, because the draw is taken modulo its size. A
// giver that is closed or alone in its scene means no gift this round.
void SandboxBots::gift() {
  Bot& giver = *bots_[giftRandom_() % bots_.size()];
  std::vector<const Player*> others;
  for (const auto& bot : bots_)
    if (bot.get() != &giver && !bot->closed && bot->scene == giver.scene)
      if (const Player* p = world_.player(*bot)) others.push_back(p);
  if (giver.closed || others.empty()) return;
  const Player* to = others[giftRandom_() % others.size()];
  const bool flowers = giftRandom_() % 2 == 0;
  say(giver, "tg", Json{{"player_id", to->userId}, {"flower", flowers ? 52 : 0}, {"stone", flowers ? 0 : 52}, {"content", ""}});
}

SandboxBots::~SandboxBots() {
  // The world is told while the Bot objects still exist; the list itself is destroyed after this
  // body.
  for (auto& bot : bots_) world_.disconnected(*bot);
}

double SandboxBots::uniform(double low, double high) { return std::uniform_real_distribution<double>(low, high)(random_); }

void SandboxBots::say(Bot& bot, const std::string& cmd, const Json& body) { world_.receive(bot, cmd, body); }

void SandboxBots::forgetEmptyScenes(Clock::time_point now) {
  // The ids are collected first because depopulating erases from the map being walked here.
  std::vector<int32_t> left;
  for (auto& [scene, seen] : populated_) {
    const auto present = world_.playersIn(scene);
    if (std::any_of(present.begin(), present.end(), [](const Player* p) { return !simulated(*p); })) seen = now;
    else if (now - seen >= kEmptyFor) left.push_back(scene);
  }
  for (int32_t scene : left) depopulate(scene);
}

void SandboxBots::depopulate(int32_t scene) {
  for (auto it = bots_.begin(); it != bots_.end();) {
    if ((*it)->scene != scene) {
      ++it;
      continue;
    }
    // The user id is read before the disconnect, while the world can still be asked for the
    // player.
    if (const Player* p = world_.player(**it)) married_.erase(p->userId);
    world_.disconnected(**it);
    it = bots_.erase(it);
  }
  // Timers left behind would run beside the new ones once the scene is populated again.
  std::erase_if(picks_, [scene](const auto& p) { return p.first == scene; });
  std::erase_if(weddings_, [scene](const auto& w) { return w.first == scene; });
  populated_.erase(scene);
  world_.log("bots: the simulated players of scene " + std::to_string(scene) + " left");
}

void SandboxBots::populate(int32_t scene) {
  if (scene < 1 || perScene_ <= 0) return;
  if (auto known = populated_.find(scene); known != populated_.end()) {
    // A known scene only has its time renewed, so a second client brings no second set of bots.
    known->second = world_.now();
    return;
  }
  if (populated_.size() >= kMaxScenes) {
    const auto oldest = std::min_element(populated_.begin(), populated_.end(),
                                         [](const auto& a, const auto& b) { return a.second < b.second; });
    // Room is made before the new scene is added, so the count never passes the limit.
    depopulate(oldest->first);
  }
  // Recorded before the bots enter, so an entry callback raised by their own "bc" finds the scene
  // known and returns instead of populating it again.
  populated_.emplace(scene, world_.now());
  for (int i = 0; i < perScene_; ++i) {
    auto bot = std::make_unique<Bot>();
    bot->scene = scene;
    bot->serial = i;
    bot->pos[0] = std::round(uniform(-kRoam, kRoam) * 10) / 10;
    bot->pos[2] = std::round(uniform(-kRoam, kRoam) * 10) / 10;
    // Spread starting times keep the bots of a scene from moving in unison.
    bot->next = world_.now() + std::chrono::milliseconds(static_cast<int>(uniform(500, 3000)));
    world_.connected(*bot);
    // As the client does: log in, enter the scene, report the status.
    say(*bot, "bz", Json{{"type", 0}, {"uuid", std::string(kTokenPrefix) + std::to_string(scene) + "-" + std::to_string(i)},
                         {"from", ""}, {"source", ""}});
    say(*bot, "bc", Json{{"scene_id", scene}, {"pos_x", std::to_string(bot->pos[0])}, {"pos_y", "0"},
                         {"pos_z", std::to_string(bot->pos[2])}});
    say(*bot, "bf", Json{{"status", 0}});
    bots_.push_back(std::move(bot));
  }
  picks_.emplace_back(scene, world_.now() + kPickAfter);
  weddings_.emplace_back(scene, world_.now() + kWeddingAfter);
  world_.log("bots: " + std::to_string(perScene_) + " simulated players in scene " + std::to_string(scene));
}

void SandboxBots::step(Bot& bot) {
  // One roll from 0 to 100 against cumulative limits: 60 passes 55 and falls under 70, so the bot
  // sits, a 15 in 100 chance. A roll under 4 without a mining spot falls through to a walk. Riders
  // and seated bots are handled first, so they never mine, dance or change clothes.
  const double roll = uniform(0, 100);
  if (bot.riding) return roll < 30 ? ride(bot) : walk(bot);
  if (bot.seated) return walk(bot);
  if (roll < 4 && mine(bot)) return;
  if (roll < 55) return walk(bot);
  if (roll < 70) return sit(bot);
  if (roll < 77) return act(bot);
  if (roll < 82) return dance(bot);
  if (roll < 92) return ride(bot);
  redress(bot);
}

void SandboxBots::walk(Bot& bot) {
  double to[3] = {std::round(uniform(-kRoam, kRoam) * 100) / 100, bot.pos[1], std::round(uniform(-kRoam, kRoam) * 100) / 100};
  // The heading is measured from +z towards +x, in degrees from 0 to 360: a walk from (0, 0) to x
  // = -1, z = 0 gives -90, reported as 270.
  bot.yaw = std::atan2(to[0] - bot.pos[0], to[2] - bot.pos[2]) * 180 / std::numbers::pi;
  if (bot.yaw < 0) bot.yaw += 360;
  // Now and then a joystick run, whose report starts at the origin.
  if (uniform(0, 100) < 20) {
    const double origin[3] = {0, 0, 0};
    say(bot, "ca", Json{{"speed", 1.0}, {"t", "run"}, {"path", Json::array({point(origin), point(to)})}});
    say(bot, "bf", posture(to, bot.yaw, "run"));
  } else {
    say(bot, "ca", Json{{"speed", 1.0}, {"path", Json::array({point(bot.pos), point(to)})}});
    say(bot, "bf", posture(to, bot.yaw, "walk"));
  }
  // Both branches end at the target, so the next path and posture start from there; walking is
  // also how a seated bot gets up.
  std::copy(std::begin(to), std::end(to), std::begin(bot.pos));
  bot.seated = false;
}

bool SandboxBots::mine(Bot& bot) {
  // The hook may be unset, which counts as no spot.
  const auto spot = miningSpot ? miningSpot(bot.scene) : std::nullopt;
  if (!spot) return false;
  say(bot, "hs", Json{{"rand_str", *spot}});
  return true;
}

void SandboxBots::sit(Bot& bot) {
  const std::string how = uniform(0, 100) < 75 ? "sit" : "pingtang";
  say(bot, "cb", Json{{"pos", point(bot.pos)}, {"route", Json{{"x", 0.0}, {"y", bot.yaw}, {"z", 0.0}}}, {"action", how}});
  say(bot, "bf", posture(bot.pos, bot.yaw, how));
  bot.seated = true;
}

// An action item of its bag, as the action panel sends it: "hm" with the item, then the posture.
void SandboxBots::act(Bot& bot) {
  const auto* self = world_.player(bot);
  if (!self) return;
  std::vector<Json> actions;
  for (const auto& item : WebCatalog::items(self->userId, 2))
    if (item.value("category_id", 0) == 803) actions.push_back(item);
  // Without an action item the turn becomes a walk.
  if (actions.empty()) return walk(bot);
  // The 0.001 keeps the index below the size: three actions draw from 0 to 2.999, giving 0, 1 or
  // 2.
  const auto& chosen = actions[static_cast<size_t>(uniform(0, static_cast<double>(actions.size()) - 0.001))];
  say(bot, "hm", Json{{"item_id", chosen.value("id", 0)}});
  say(bot, "bf", posture(bot.pos, bot.yaw, chosen.value("sp_id", "")));
}

// A composed dance of the clips every avatar has, as the dance composer sends it.
void SandboxBots::dance(Bot& bot) {
  static const char* const kClips[] = {"jump", "flip", "carpjump", "zuodi", "qiuhun"};
  std::vector<std::string> clips;
  // Truncation gives two to four clips, each drawn on its own, so a clip may repeat.
  const int n = static_cast<int>(uniform(2, 4.999));
  for (int i = 0; i < n; ++i) clips.push_back(kClips[static_cast<size_t>(uniform(0, 4.999))]);
  say(bot, "hy", ComposedDance::request(clips));
}

// On: the riding item of its bag ("hn"); off: the get-off button ("cg" naming no passenger).
void SandboxBots::ride(Bot& bot) {
  const auto* self = world_.player(bot);
  if (!self) return;
  if (bot.riding) {
    say(bot, "cg", Json{{"to_id", 0}});
    bot.riding = false;
    return;
  }
  for (const auto& item : WebCatalog::items(self->userId, 2))
    if (item.value("category_id", 0) == 804) {
      say(bot, "hn", Json{{"item_id", item.value("id", 0)}});
      // The world decides: the bot counts as riding only if the player really has a mount after
      // the command.
      bot.riding = !world_.player(bot)->rideSpId.empty();
      return;
    }
  walk(bot);
}

// The outfit another user of the same sex wears, as the bot's own items.
void SandboxBots::redress(Bot& bot) {
  Player* self = world_.player(bot);
  if (!self) return;
  // The even offset, 2 to 98, keeps the id's parity: user 101 borrows from 103 up to 199.
  const int32_t donor = self->userId + 2 * static_cast<int32_t>(uniform(1, 50));
  Json items = WebCatalog::items(donor, 1);
  const Json own = WebCatalog::items(self->userId, 1);
  // Each borrowed item takes the id of one of the bot's own, wrapping round when the donor has
  // more: with three own items the fourth takes the first id again.
  for (size_t i = 0; i < items.size() && !own.empty(); ++i) items[i]["id"] = own[i % own.size()]["id"];
  world_.redress(*self, std::move(items));
}

}  // namespace lumivale::sandbox
