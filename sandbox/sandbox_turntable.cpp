/*
 * Lets a player fill a turntable with items from his bag and offer another online player one spin
 * for a random prize. Requests through invoke list and change the prizes, which are held in the
 * turntable and not in the bag meanwhile. In the world, "qx" makes an offer, "qz" spins and "qy"
 * closes it, while the tick spins for simulated players. Both sides share tables_ and offers_, so
 * each path takes mutex_ before touching them.
 */
#include "sandbox_turntable.h"

#include <algorithm>
#include <set>
#include <sstream>
#include <vector>

#include "form_fields.h"
#include "sandbox_bots.h"

namespace lumivale::sandbox {

// Call with mutex_ held, and use the pointer no longer than the lock lasts.
const SandboxTurntable::Table* SandboxTurntable::table(int32_t owner, int32_t itemId) {
  Tables* own = tables_.find(owner);
  if (!own) return nullptr;
  auto it = own->find(itemId);
  return it == own->end() ? nullptr : &it->second;
}

// An empty optional means that the request is not one for turntables. An unknown turntable is no
// error when listing: it has an empty list.
std::optional<Json> SandboxTurntable::invoke(int32_t userId, const std::string& path, const Field& field) {
  if (path == "/invoke/item/find_items" && field("status") == "22") {
    std::lock_guard lock(mutex_);
    const Table* t = table(userId, FormNumber(field("position")));
    return Json{{"item_list", t ? t->prizes : Json::array()}};
  }
  if (path == "/invoke/item/wheel_commission") return commission(userId, field);
  return std::nullopt;
}

// Replaces the whole prize list by the ids in "items_info". With 5 and 6 inside and "6,9" wanted,
// 6 stays, 9 comes out of the bag and 5 goes back into it. An empty list empties the turntable.
std::optional<Json> SandboxTurntable::commission(int32_t userId, const Field& field) {
  const int32_t tableId = FormNumber(field("item_id"));
  const auto turntable = bag_.entry(userId, tableId);
  if (!turntable || turntable->value("sp_id", "") != "cz5") return Json{{"error", "转盘不存在"}};
  if (field("name").empty()) return Json{{"error", "转盘名称不能为空！"}};
  std::vector<int32_t> wanted;
  std::stringstream in(field("items_info"));
  for (std::string part; std::getline(in, part, ',');) {
    const int32_t id = FormNumber(part);
    // A repeated id is refused, as one item can't fill two places.
    if (id <= 0 || std::find(wanted.begin(), wanted.end(), id) != wanted.end()) return Json{{"error", "物品参数错误"}};
    wanted.push_back(id);
  }
  if (wanted.size() > kMaxPrizes) return Json{{"error", "转盘最多只能设置12个物品！"}};
  if (std::find(wanted.begin(), wanted.end(), tableId) != wanted.end()) return Json{{"error", "转盘不能放进自己"}};
  std::lock_guard lock(mutex_);
  Table& table = tables_.at(userId)[tableId];
  // Items already inside are no longer in the bag, so they have to be looked up here first.
  std::map<int32_t, Json> kept;
  for (const Json& prize : table.prizes) kept.emplace(prize.value("id", 0), prize);
  // Every id is checked before anything moves, so a refused request leaves bag and prizes as they
  // were.
  for (int32_t id : wanted)
    if (!kept.contains(id) && !bag_.entry(userId, id)) return Json{{"error", "物品不存在"}};
  Json prizes = Json::array();
  for (int32_t id : wanted) {
    if (auto it = kept.find(id); it != kept.end()) {
      prizes.push_back(std::move(it->second));
      // What remains in kept after this loop is what the new list left out.
      kept.erase(it);
    } else if (auto taken = bag_.takeEntry(userId, id)) {
      prizes.push_back(std::move(*taken));
    }
  }
  // What left the turntable goes back into the bag.
  for (auto& [id, prize] : kept) bag_.give(userId, std::move(prize));
  table.name = field("name");
  table.prizes = std::move(prizes);
  return Json{{"result", "success"}};
}

// Callers hold mutex_. The offer is used up whatever follows, even when the winner is offline or
// the prizes are gone.
void SandboxTurntable::draw(GameWorld& world, int32_t target) {
  auto offer = offers_.find(target);
  if (offer == offers_.end()) return;
  // Copied because the erase below destroys the original.
  const Offer o = offer->second;
  offers_.erase(offer);
  Player* winner = world.onlinePlayer(target);
  Tables* own = tables_.find(o.sender);
  // Without any tables of the sender this iterator belongs to no map; the test of own further down
  // has to come before the comparison.
  auto table = own ? own->find(o.itemId) : Tables::iterator{};
  if (!winner) return;
  if (!own || table == own->end() || table->second.prizes.empty())
    return world.sendTo(*winner, "qz", Json{{"error", "转盘中已经没有奖品了"}});
  Json& prizes = table->second.prizes;
  // The emptiness test above matters here: size() - 1 would wrap round for an empty list. Three
  // prizes give 0, 1 or 2 with equal chance.
  const size_t at = std::uniform_int_distribution<size_t>(0, prizes.size() - 1)(random_);
  Json prize = std::move(prizes[at]);
  prizes.erase(prizes.begin() + static_cast<std::ptrdiff_t>(at));
  // Built before the prize is moved into the winner's bag, since it reads the name and id from it.
  const Json result{{"item_id", o.itemId},
                    {"get_item_name", prize.value("name", "")},
                    {"user_id", target},
                    {"nickname", winner->nickname},
                    {"get_item_id", prize.value("id", 0)}};
  bag_.receive(target, std::move(prize));
  world.log("turntable of user " + std::to_string(o.sender) + ": user " + std::to_string(target) + " won " +
            result["get_item_name"].get<std::string>());
  world.sendTo(*winner, "qz", result);
  world.sendToUser(o.sender, "qz", result);
}

void SandboxTurntable::attach(GameWorld& world) {
  world.on("qx", [this, &world](Player& p, const Json& body) {
    const int32_t targetId = body.value("target_id", 0);
    const int32_t itemId = body.value("item_id", 0);
    Player* target = world.onlinePlayer(targetId);
    if (!target || targetId == p.userId) return world.sendTo(p, "qx", Json{{"error", "对方不在线"}});
    std::lock_guard lock(mutex_);
    const Table* table = this->table(p.userId, itemId);
    if (!table || table->prizes.empty())
      return world.sendTo(p, "qx", Json{{"error", "转盘中还没有奖品，请先在背包中设置转盘"}});
    Offer offer{p.userId, itemId, std::nullopt};
    // Nobody answers for a simulated player: it starts the turntable itself, counted from now.
    if (SandboxBots::simulated(*target)) offer.simulatedStart = Clock::now() + simulatedStart;
    // Offers are kept by target, so a new one replaces an earlier one to the same player. The
    // prizes stay in the turntable until the spin, which draws from what is inside then.
    offers_[targetId] = offer;
    const Json shown{{"target_id", targetId},     {"target_nickname", target->nickname}, {"sender_id", p.userId},
                     {"item_id", itemId},         {"scene_id", p.scene},                 {"item_list", table->prizes}};
    world.sendTo(p, "qx", shown);
    world.sendTo(*target, "qx", shown);
  });
  world.on("qz", [this, &world](Player& p, const Json&) {
    std::lock_guard lock(mutex_);
    // draw returns silently without an offer, so the player gets his answer here.
    if (!offers_.contains(p.userId)) return world.sendTo(p, "qz", Json{{"error", "没有可以转的转盘"}});
    draw(world, p.userId);
  });
  world.on("qy", [this, &world](Player& p, const Json& body) {
    const int32_t targetId = body.value("user_id", 0);
    std::lock_guard lock(mutex_);
    auto offer = offers_.find(targetId);
    // Only its two players close an offer; the asker's own panel closes either way.
    if (offer != offers_.end() && (p.userId == targetId || p.userId == offer->second.sender)) {
      const int32_t other = p.userId == targetId ? offer->second.sender : targetId;
      offers_.erase(offer);
      world.sendToUser(other, "qy", Json::object());
    }
    world.sendTo(p, "qy", Json::object());
  });
  world.onTick([this, &world](Clock::time_point now) {
    std::lock_guard lock(mutex_);
    // Nobody left to spin it.
    std::erase_if(offers_, [&world](const auto& o) { return !world.onlinePlayer(o.first); });
    // Collected first because draw erases from offers_, which would break a loop still running
    // over it.
    std::vector<int32_t> due;
    for (const auto& [target, offer] : offers_)
      if (offer.simulatedStart && now >= *offer.simulatedStart) due.push_back(target);
    for (int32_t target : due) draw(world, target);
  });
}

}  // namespace lumivale::sandbox
