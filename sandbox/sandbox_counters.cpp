/*
 * Answers a counter request by its path: the counter is looked up or made, the request is checked
 * against it, and the reply is either a result or an "error" text. A good travels as one Json
 * entry, gaining two price keys when it goes from a bag onto a counter and losing them on its way
 * back into a bag. The counters are read and changed under mutex_, which counter() expects its
 * caller to hold. Purchases branch off before invoke locks, because buy takes the same lock
 * itself.
 */
#include "sandbox_counters.h"

#include <algorithm>

#include "form_fields.h"
#include "web_catalog.h"

namespace lumivale::sandbox {
namespace {

// The units a shopkeeper's good starts with and returns to when its last unit is sold: buying 5 of
// 5 leaves 5 again.
constexpr int32_t kRestock = 5;

Json refusal(const std::string& text) { return Json{{"error", text}}; }

// A good of the shopkeeper's counter.
Json shopGood(int32_t id, const std::string& sp, const char* name, int32_t category, int32_t dressSex, int32_t gold,
              int32_t money) {
  // The price is written twice. buy charges the price_gold and price_money pair and strips it,
  // while gold and money stay on the entry that reaches the bag.
  return Json{{"id", id},
              {"fma_id", 0},
              {"fm_id", 0},
              {"sp_id", sp},
              {"is_diy", 0},
              {"amount", kRestock},
              {"name", name},
              {"description", std::string("柜台里的") + name},
              {"dress_sex", dressSex},
              {"category_id", category},
              {"maker_id", SandboxCounters::kShopkeeper},
              {"maker_name", "店主"},
              {"duration", 3000},
              {"max_duration", 7200},
              {"gold", gold},
              {"money", money},
              {"price_gold", gold},
              {"price_money", money},
              {"level_required", 1}};
}

// Gives goods.end() when no good matches, so callers must test for it before they dereference. An
// entry without an "id" counts as 0.
Json::iterator findGood(Json& goods, int32_t id) {
  return std::find_if(goods.begin(), goods.end(), [id](const Json& g) { return g.value("id", 0) == id; });
}

}  // namespace

// Call it with mutex_ held, and use the pointer under that same lock, since it points into the
// shared table. Null means that no owner is known for the id.
SandboxCounters::Counter* SandboxCounters::counter(int32_t counterId) {
  if (counters_.find(counterId)) return &counters_.at(counterId);
  if (counterId == kShopCounter) {
    Counter c{kShopkeeper, "杂货柜台", Json::array()};
    c.goods.push_back(shopGood(9004501, WebCatalog::clothCode(0, "top"), "碎花上衣", 102, 1, 20, 100));
    c.goods.push_back(shopGood(9004502, WebCatalog::clothCode(0, "hair"), "长卷发", 101, 1, 25, 80));
    c.goods.push_back(shopGood(9004503, WebCatalog::clothCode(1, "top"), "格子衬衫", 102, 2, 20, 120));
    c.goods.push_back(shopGood(9004504, WebCatalog::clothCode(1, "shoes"), "帆布鞋", 104, 2, 22, 60));
    return &(counters_.at(counterId) = std::move(c));
  }
  // With no ownerOf_ set, a counter that is neither known yet nor the shopkeeper's counts as
  // ownerless and is not made.
  const auto owner = ownerOf_ ? ownerOf_(counterId) : std::nullopt;
  if (!owner) return nullptr;
  return &(counters_.at(counterId) = Counter{*owner, WebCatalog::nickname(*owner) + "的柜台", Json::array()});
}

std::optional<Json> SandboxCounters::invoke(int32_t userId, const std::string& path, const Field& field) {
  if (path == "/invoke/shop/buy") {
    // Without a counter_id the purchase does not concern a counter, so it is left unanswered here
    // instead of being refused.
    if (field("counter_id").empty()) return std::nullopt;
    return buy(userId, field);
  }
  std::unique_lock lock(mutex_);
  if (path == "/invoke/item/counter_list") {
    const Counter* c = counter(FormNumber(field("counter_id")));
    if (!c) return refusal("柜台不存在");
    return Json{{"name", c->name}, {"owner_id", c->owner}, {"items", c->goods}};
  }
  if (path == "/invoke/item/counter_commission") {
    Counter* c = counter(FormNumber(field("counter_id")));
    if (!c) return refusal("柜台不存在");
    if (c->owner != userId) return refusal("不是你的柜台");
    if (c->goods.size() >= kCapacity) return refusal("柜台已满");
    const int32_t gold = FormNumber(field("gold")), money = FormNumber(field("money"));
    if (gold < kLeastPrice || money < kLeastPrice) return refusal("价格不能小于20");
    // This takes the entry out of the bag, so the checks on owner, room and price come first: a
    // refusal by them leaves the bag as it was.
    auto entry = bag_.takeEntry(userId, FormNumber(field("item_id")));
    if (!entry) return refusal("物品不存在");
    (*entry)["price_gold"] = gold;
    (*entry)["price_money"] = money;
    c->goods.push_back(std::move(*entry));
    return Json{{"result", "ok"}};
  }
  if (path == "/invoke/item/counter_remove") {
    const int32_t id = FormNumber(field("item_id"));
    std::optional<Json> reply, taken;
    // The request names no counter, so they are searched in turn; true goes on to the next and
    // false stops. The first counter holding the id settles the reply.
    counters_.forEachOldestFirst([&](int32_t, Counter& c) {
      auto it = findGood(c.goods, id);
      if (it == c.goods.end()) return true;
      if (c.owner != userId) {
        reply = refusal("不是你的柜台");
        return false;
      }
      taken = *it;
      c.goods.erase(it);
      taken->erase("price_gold");
      taken->erase("price_money");
      reply = Json{{"result", "ok"}};
      return false;
    });
    // `taken` is a copy of its own by now, so the bag can be called without holding up other
    // counter requests.
    lock.unlock();
    if (taken) bag_.give(userId, std::move(*taken));
    return reply ? *reply : refusal("物品不在柜台上");
  }
  return std::nullopt;
}

std::optional<Json> SandboxCounters::buy(int32_t userId, const Field& field) {
  Json bought;
  int32_t seller = 0;
  int64_t gold = 0, money = 0;
  {
    std::lock_guard lock(mutex_);
    Counter* c = counter(FormNumber(field("counter_id")));
    if (!c) return refusal("柜台不存在");
    if (c->owner == userId) return refusal("不能购买自己柜台的物品");
    auto it = findGood(c->goods, FormNumber(field("item_id")));
    if (it == c->goods.end()) return refusal("物品已售出");
    const int32_t amount = FormNumber(field("amount"));
    const int32_t held = it->value("amount", 1);
    if (amount <= 0 || amount > 99) return refusal("购买数量错误");
    if (amount > held) return refusal("剩余数量不足");
    // Widened before multiplying: 99 units at 2,000,000,000 come to 198,000,000,000, far beyond 32
    // bits.
    gold = int64_t{it->value("price_gold", 0)} * amount;
    money = int64_t{it->value("price_money", 0)} * amount;
    seller = c->owner;
    // Payment is the last step that can refuse, so a refused one leaves the goods untouched. It
    // runs under the lock, which keeps two buyers from both paying for the same last unit.
    if (auto refused = shops_.pay(userId, seller, gold, money)) return refusal(*refused);
    // Copied before the counter's entry is reduced or erased, since erasing invalidates `it`.
    bought = *it;
    bought["amount"] = amount;
    bought.erase("price_gold");
    bought.erase("price_money");
    // The shopkeeper never runs out; an owner's good goes with its last unit.
    if (held > amount) (*it)["amount"] = held - amount;
    else if (seller == kShopkeeper) (*it)["amount"] = kRestock;
    else c->goods.erase(it);
  }
  bag_.receive(userId, std::move(bought));
  return Json{{"result", "ok"}};
}

}  // namespace lumivale::sandbox
