/*
 * Keeps a list of items and a queue of renewals for each scene, and changes them from four world
 * commands and the tick. take() is the way out for both chests and mining spots: it removes the
 * item and queues its kind. place() makes each new item, whether for a new scene, an expired item
 * or a due renewal. A mining runs from "hs", which records the miner in mining_, to "hr", which
 * consumes that record.
 */
#include "sandbox_pickups.h"

#include <algorithm>

#include "sandbox_bag.h"
#include "sandbox_captcha.h"
#include "sandbox_houses.h"

namespace lumivale::sandbox {

SandboxPickups::SandboxPickups(GameWorld& world, SandboxHouses* houses, SandboxBag* bag, uint32_t seed, size_t maxScenes)
    : world_(world),
      houses_(houses),
      bag_(bag),
      random_(seed),
      scenes_(UserMemory{maxScenes, kLife}, [&world] { return world.now(); }) {
  // scene() fills a scene on first use, so the first request already gets a full list.
  world_.on("hd", [this](Player& p, const Json&) {
    if (!p.inScene) return;
    world_.sendTo(p, "hd", itemsBody(p.scene, scene(p.scene).items));
  });
  world_.on("he", [this](Player& p, const Json& b) {
    const std::string key = b.value("rand_str", "");
    const auto field = b.find("captcha");
    // An answer that is absent or not a string counts as empty, and the request is dropped without
    // a reply.
    const std::string answer = field != b.end() && field->is_string() ? field->get<std::string>() : std::string();
    if (!p.inScene || answer.empty()) return;
    if (checkCaptcha && !checkCaptcha(p.userId, answer)) return world_.sendTo(p, "he", Json{{"error", SandboxCaptcha::kWrong}});
    // Taken only after the captcha has passed. Of two players opening the same box the second
    // finds no key here and gets no answer.
    if (!take(p.scene, key, 2, 2)) return;
    world_.toScene(p.scene, "he", Json{{"user_id", p.userId}, {"rand_str", key}, {"content", "恭喜您打开宝箱，获得了100铜"}}, nullptr);
  });
  world_.on("hs", [this](Player& p, const Json& b) {
    const std::string key = b.value("rand_str", "");
    if (!p.inScene || !take(p.scene, key, 3, 4)) return;
    // One record per user: starting on another spot replaces the earlier one, whose "hr" then no
    // longer matches.
    mining_[p.userId] = Mining{key, world_.now()};
    world_.toScene(p.scene, "hs", Json{{"user_id", p.userId}, {"rand_str", key}, {"countdown", kMiningSeconds}}, nullptr);
    // The scene is never left without a spot to dig.
    Scene& s = scene(p.scene);
    if (std::none_of(s.items.begin(), s.items.end(), [](const Item& i) { return isMining(i.type); })) {
      // take() has just queued a mining kind, so this search cannot come up empty. The oldest
      // entry wins: with kind 3 taken at 0 s and kind 4 at 5 s, kind 3 returns at 5 s and kind 4
      // still waits until 15 s.
      const auto renewal = std::find_if(s.renewals.begin(), s.renewals.end(), [](const auto& r) { return isMining(r.first); });
      s.items.push_back(place(renewal->first));
      s.renewals.erase(renewal);
      world_.toScene(p.scene, "hd", itemsBody(p.scene, {s.items.back()}), nullptr);
    }
  });
  world_.on("hr", [this](Player& p, const Json& b) {
    auto it = mining_.find(p.userId);
    if (it == mining_.end() || it->second.key != b.value("rand_str", "")) return;
    // Erased before the draw, so a repeated "hr" cannot draw again for the same spot.
    mining_.erase(it);
    // Now and then the spot gives nothing.
    const bool found = std::uniform_int_distribution<int>(0, 3)(random_) != 0;
    if (found && bag_) bag_->receiveProp(p.userId, kFindSpId, kFindName, kFindCategory, 1);
    world_.sendTo(p, "hr", found ? Json{{"sp_id", kFindSpId}, {"name", kFindName}} : Json{{"sp_id", ""}, {"name", ""}});
  });
  world_.onTick([this](Clock::time_point now) { tick(now); });
}

SandboxPickups::Scene& SandboxPickups::scene(int32_t id) {
  bool fresh = false;
  Scene& s = scenes_.at(id, &fresh);
  if (fresh)
    for (int32_t type : {1, 2, 3, 4}) s.items.push_back(place(type));
  return s;
}

SandboxPickups::Item SandboxPickups::place(int32_t type) {
  std::uniform_real_distribution<double> spot(-6, 6);
  Item item;
  item.type = type;
  // The serial makes each key new, such as "pk7_3" for the seventh item, of kind 3. A late request
  // with a replaced item's key therefore matches nothing.
  item.key = "pk" + std::to_string(++serial_) + "_" + std::to_string(type);
  item.x = std::round(spot(random_) * 100) / 100;
  item.z = std::round(spot(random_) * 100) / 100;
  std::chrono::seconds life = kLife;
  if (isMining(type))
    life = std::chrono::seconds(std::uniform_int_distribution<int64_t>(kMiningLifeMin.count(), kMiningLifeMax.count())(random_));
  item.expires = world_.now() + life;
  return item;
}

Json SandboxPickups::itemsBody(int32_t sceneId, const std::vector<Item>& items) const {
  Json list = Json::array();
  for (const auto& i : items) {
    // Whole seconds, rounded towards zero. It can be negative for an item that expired since the
    // last tick, hence the floor of 0 below.
    const auto left = std::chrono::duration_cast<std::chrono::seconds>(i.expires - world_.now()).count();
    list.push_back(Json{{"type", i.type},
                        {"remain", static_cast<int32_t>(std::max<int64_t>(left, 0))},
                        {"pos_x", std::to_string(i.x)},
                        {"pos_z", std::to_string(i.z)},
                        {"rand_str", i.key}});
  }
  return Json{{"scene_id", sceneId}, {"items", list}};
}

bool SandboxPickups::take(int32_t sceneId, const std::string& key, int32_t type1, int32_t type2) {
  Scene& s = scene(sceneId);
  auto it = std::find_if(s.items.begin(), s.items.end(), [&](const Item& i) {
    return i.key == key && (i.type == type1 || i.type == type2);
  });
  if (it == s.items.end()) return false;
  // The kind must be read before the erase, which invalidates the iterator.
  s.renewals.emplace_back(it->type, world_.now() + kRenewal);
  s.items.erase(it);
  return true;
}

std::optional<std::string> SandboxPickups::miningSpot(int32_t sceneId) const {
  // find() only looks, so asking about a scene without an entry yields nothing rather than filling
  // it. Spots being mined were already removed by take().
  const Scene* s = scenes_.find(sceneId);
  if (!s) return std::nullopt;
  for (const auto& i : s->items)
    if (isMining(i.type)) return i.key;
  return std::nullopt;
}

void SandboxPickups::tick(Clock::time_point now) {
  // The scenes somebody is in are seen now; the others go once empty for a pick-up's life.
  std::vector<int32_t> occupied;
  scenes_.forEach([&](int32_t id, Scene&) {
    if (!world_.playersIn(id).empty()) occupied.push_back(id);
  });
  // Must come before forgetIdle(), or a scene whose players stay but send no commands could be
  // dropped under them.
  for (int32_t id : occupied) scenes_.at(id);
  scenes_.forgetIdle();
  std::erase_if(mining_, [&](const auto& m) { return now - m.second.since >= kMiningAnswer; });
  scenes_.forEach([&](int32_t id, Scene& s) {
    std::vector<Item> fresh;
    // What ran out comes back at once; what was taken after its pause.
    for (auto& i : s.items)
      if (i.expires <= now) {
        // Replaced in its own slot, so the vector does not grow while the loop holds a reference
        // into it.
        i = place(i.type);
        fresh.push_back(i);
      }
    // Runs after the loop over the items, because push_back may move them.
    for (auto r = s.renewals.begin(); r != s.renewals.end();)
      if (r->second <= now) {
        s.items.push_back(place(r->first));
        fresh.push_back(s.items.back());
        r = s.renewals.erase(r);
      } else {
        ++r;
      }
    // Scenes without players are renewed too, but nothing is sent there. Players get the new items
    // alone, not the whole list.
    if (!fresh.empty() && !world_.playersIn(id).empty()) world_.toScene(id, "hd", itemsBody(id, fresh), nullptr);
  });
  if (!houses_) return;
  for (const auto& outfit : houses_->changeOutfits(now, [this](int32_t scene) { return !world_.playersIn(scene).empty(); }))
    world_.toScene(outfit.houseId, "ho", outfit.body, nullptr);
}

}  // namespace lumivale::sandbox
