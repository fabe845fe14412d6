/*
 * Serves the mannequin requests: showing an outfit, dressing it from the owner's belongings,
 * selling items or whole outfits, and turning an outfit into one suit item. A record is built on
 * first use, from fixed values for the shopkeeper or from the house lookup for other ids, and then
 * lives in kept_, which the later requests read and change. Requests hold mutex_ while they touch
 * a record, because they work through pointers and references into kept_. Outfit changes are
 * pushed to the mannequin's scene under that lock, while purchases and exported suits reach the
 * bag after it is released.
 */
#include "sandbox_mannequins.h"

#include <algorithm>
#include <set>

#include "form_fields.h"
#include "platform/image_codec.h"
#include "web_catalog.h"

namespace lumivale::sandbox {
namespace {

Json refusal(const std::string& text) { return Json{{"error", text}}; }

// Goes by the suffix alone, so "ghair" gives 101 and "gbottom" 103; whatever matches no suffix,
// such as "gtop", counts as 102.
int32_t categoryOf(const std::string& sp) {
  if (sp.ends_with("hair")) return 101;
  if (sp.ends_with("bottom")) return 103;
  if (sp.ends_with("shoes")) return 104;
  return 102;
}

// An item on a mannequin, complete as the panels show it.
Json dressed(Json item, int32_t owner, int32_t dressSex, int32_t gold, int32_t money) {
  const std::string sp = item.value("sp_id", "");
  // Fills only absent keys, so values the item already carries win over these defaults. A key that
  // is present but null also stays as it is.
  const auto fill = [&](const char* key, Json value) {
    if (!item.contains(key)) item[key] = std::move(value);
  };
  fill("fma_id", 0);
  fill("fm_id", 0);
  fill("is_diy", 0);
  fill("amount", 1);
  fill("name", "模特的" + sp);
  fill("description", "模特身上的衣服");
  fill("dress_sex", dressSex);
  fill("category_id", categoryOf(sp));
  fill("maker_id", owner);
  fill("maker_name", WebCatalog::nickname(owner));
  fill("duration", 3000);
  fill("max_duration", 3000);
  fill("gold", gold);
  fill("money", money);
  // The price_ pair is what buyOne() charges for the single item. It exists only while the item is
  // on a mannequin and is removed when the item leaves.
  fill("price_gold", gold);
  fill("price_money", money);
  fill("level_required", 1);
  return item;
}

// The range includes 100, the category exportSuit() gives its suits, so an exported suit can be
// taken from the bag and worn by a mannequin again.
bool isClothes(const Json& item) {
  const int32_t c = item.value("category_id", 0);
  return c >= 100 && c <= 110;
}

Json::iterator findItem(Json& items, int32_t id) {
  return std::find_if(items.begin(), items.end(), [id](const Json& e) { return e.value("id", 0) == id; });
}

}  // namespace

// Call with mutex_ held and keep it while using the result, which points into kept_. Null means
// the id is neither the shop's nor known to the house lookup.
SandboxMannequins::Mannequin* SandboxMannequins::mannequin(int32_t modelId) {
  if (kept_.find(modelId)) return &kept_.at(modelId);
  Mannequin m;
  if (modelId == kShopMannequin) {
    m.owner = kShopkeeper;
    m.name = "店主的模特";
    m.gold = 120;
    m.money = 150;
    m.pose = 2;
    // A girl mannequin (its record is not "mo1").
    for (const auto& [id, sp, name, gold, money] :
         {std::tuple{9004301, "ghair", "店主的长发", 30, 25}, std::tuple{9004302, "gtop", "店主的上衣", 40, 60},
          std::tuple{9004303, "gbottom", "店主的长裙", 35, 50}})
      m.items.push_back(dressed(Json{{"id", id}, {"sp_id", sp}, {"name", name}, {"maker_name", "店主"}}, kShopkeeper, 1,
                                gold, money));
    return keep(modelId, std::move(m));
  }
  // The house is asked only while no record is kept. From then on the kept record counts, so saved
  // outfits and sales are not overwritten by the house's answer.
  const auto answer = house_ ? house_(modelId) : std::nullopt;
  // Nothing is stored for an unknown id, so a later request asks again.
  if (!answer) return nullptr;
  m.owner = answer->value("owner_id", 0);
  // The owner's id doubles as the scene id that tellScene() pushes to.
  m.scene = m.owner;
  m.name = answer->value("name", "");
  m.gold = 120;
  m.money = 150;
  m.pose = answer->value("pose", 1);
  const int32_t dressSex = WebCatalog::sex(m.owner) + 1;
  if (const auto items = answer->find("items"); items != answer->end() && items->is_array())
    for (const Json& item : *items) m.items.push_back(dressed(item, m.owner, dressSex, 20, 30));
  return keep(modelId, std::move(m));
}

// The hook runs before the record is stored and only for mannequins that stand in a scene.
SandboxMannequins::Mannequin* SandboxMannequins::keep(int32_t modelId, Mannequin m) {
  if (m.scene > 0 && kept_hook_) kept_hook_(modelId);
  return &(kept_.at(modelId) = std::move(m));
}

Json SandboxMannequins::listAnswer(const Mannequin& m) const {
  const std::string ownerName = m.owner == kShopkeeper ? std::string("店主") : WebCatalog::nickname(m.owner);
  return Json{{"name", m.name}, {"owner_name", ownerName}, {"gold", m.gold}, {"money", m.money}, {"pose", m.pose},
              {"mode", m.mode}, {"owner_id", m.owner},     {"items", m.items}};
}

// Sends the whole outfit rather than the change, so an empty list undresses the mannequin. Prices
// are left out; they travel only in listAnswer().
void SandboxMannequins::tellScene(int32_t modelId, const Mannequin& m) {
  if (!push_ || m.scene <= 0) return;
  Json list = Json::array();
  for (const Json& item : m.items)
    list.push_back(Json{{"id", item.value("id", 0)},         {"sp_id", item.value("sp_id", "")},
                        {"fma_id", item.value("fma_id", 0)}, {"fm_id", item.value("fm_id", 0)},
                        {"is_diy", item.value("is_diy", 0)}, {"make_date", item.value("make_date", "")}});
  push_(m.scene, "ho", Json{{"model_id", modelId}, {"item_list", list}, {"pose", m.pose}, {"name", m.name}});
}

// An empty optional means the path is not one of these, as opposed to a refusal, which is an
// answer. Only the listing locks here; the other handlers lock for themselves.
std::optional<Json> SandboxMannequins::invoke(int32_t userId, const std::string& path, const Field& field) {
  if (path == "/invoke/model/model_item_list") {
    std::lock_guard lock(mutex_);
    const Mannequin* m = mannequin(FormNumber(field("model_id")));
    if (!m) return refusal("模特不存在");
    return listAnswer(*m);
  }
  if (path == "/invoke/model/model_save") return save(userId, field);
  if (path == "/invoke/model/item_buy") return buyOne(userId, field);
  if (path == "/invoke/model/item_buy_all") return buyAll(userId, field);
  return std::nullopt;
}

// Replaces the whole outfit or nothing: the new list is built beside the old one, and a refusal
// midway returns what was already taken. With 5 and 6 worn and 6 and 9 wanted, 6 is copied over, 9
// is taken from the owner and 5 goes back.
std::optional<Json> SandboxMannequins::save(int32_t userId, const Field& field) {
  const int32_t modelId = FormNumber(field("model_id"));
  std::unique_lock lock(mutex_);
  Mannequin* m = mannequin(modelId);
  if (!m) return refusal("模特不存在");
  if (m->owner != userId) return refusal("不是你的模特");
  if (field("name").empty()) return refusal("名字不能为空");
  const int32_t mode = FormNumber(field("mode")), pose = FormNumber(field("pose"));
  if (mode != 1 && mode != 2) return refusal("模式错误");
  const int32_t gold = FormNumber(field("gold")), money = FormNumber(field("money"));
  // The floor applies to the outfit price and only in mode 1, the one in which buyOne() and
  // buyAll() sell.
  if (mode == 1 && (gold < kLeastOutfitPrice || money < kLeastOutfitPrice)) return refusal("出售价格不能低于100金100铜");
  // An empty field means undress. Parsing without exceptions yields a discarded value for bad
  // text, which then fails the array check.
  Json wanted = field("items").empty() ? Json::array() : Json::parse(field("items"), nullptr, false);
  if (!wanted.is_array() || wanted.size() > kCells) return refusal("物品错误");
  // The new outfit: items already on keep their place, the others come out of the owner's bag.
  Json items = Json::array();
  std::vector<Json> taken;
  std::set<int32_t> ids;
  // The own_ store gets the first chance; the bag takes the item when that store is not set or
  // declines it.
  const auto putBack = [&](Json item) {
    if (!own_.give || !own_.give(userId, item)) bag_.give(userId, std::move(item));
  };
  const auto giveBack = [&] {
    for (Json& t : taken) putBack(std::move(t));
  };
  for (const Json& w : wanted) {
    const int32_t id = w.is_object() ? w.value("item_id", 0) : 0;
    const int32_t g = w.is_object() ? w.value("gold", 0) : 0, c = w.is_object() ? w.value("money", 0) : 0;
    // A repeated id is refused, since one worn item would otherwise be copied into the outfit
    // twice.
    if (id <= 0 || !ids.insert(id).second || g < 0 || c < 0) {
      giveBack();
      return refusal("物品错误");
    }
    Json item;
    if (auto on = findItem(m->items, id); on != m->items.end()) {
      // Copied, not moved, so the worn outfit is still intact if a later entry is refused.
      item = *on;
    } else if (auto mine = own_.take ? own_.take(userId, id) : std::nullopt) {
      taken.push_back(*mine);
      item = std::move(*mine);
    } else if (auto entry = bag_.takeEntry(userId, id); entry && isClothes(*entry)) {
      // The copy is stored before the new prices are set, so a rollback returns the item as it was
      // taken.
      taken.push_back(*entry);
      item = std::move(*entry);
    } else {
      // The entry has already left the bag, so one that is not clothing must go back before the
      // refusal.
      if (entry) bag_.give(userId, std::move(*entry));
      giveBack();
      return refusal("物品不存在");
    }
    item["price_gold"] = g;
    item["price_money"] = c;
    items.push_back(std::move(item));
  }
  for (Json& old : m->items)
    if (!ids.contains(old.value("id", 0))) {
      old.erase("price_gold");
      old.erase("price_money");
      putBack(std::move(old));
    }
  m->items = std::move(items);
  m->name = field("name");
  m->gold = gold;
  m->money = money;
  m->mode = mode;
  // A pose outside 1 to 3 is ignored and the old one stays; it does not refuse the save.
  if (pose >= 1 && pose <= 3) m->pose = pose;
  tellScene(modelId, *m);
  return Json{{"result", "ok"}};
}

// Sells one worn item as a whole stack: a stack of 3 at 20 gold costs 60 and must be asked for
// with amount 3, while 2 is refused.
std::optional<Json> SandboxMannequins::buyOne(int32_t userId, const Field& field) {
  const int32_t itemId = FormNumber(field("item_id"));
  Json bought;
  {
    std::lock_guard lock(mutex_);
    // The item is looked for on the kept mannequins, then on the shop's.
    mannequin(kShopMannequin);
    std::optional<Json> refused;
    // Returning true moves on to the next mannequin and false ends the scan, on a refusal as well
    // as on a sale. Payment is the last check in the chain, so money moves only when the others
    // have passed.
    kept_.forEachOldestFirst([&](int32_t modelId, Mannequin& m) {
      auto it = findItem(m.items, itemId);
      if (it == m.items.end()) return true;
      const int32_t amount = FormNumber(field("amount"));
      if (m.owner == userId) refused = refusal("不能购买自己模特的物品");
      else if (m.mode != 1) refused = refusal("模特只展示不出售");
      else if (amount <= 0 || amount != it->value("amount", 1)) refused = refusal("购买数量错误");
      else if (auto unpaid = shops_.pay(userId, m.owner, int64_t{it->value("price_gold", 0)} * amount,
                                        int64_t{it->value("price_money", 0)} * amount))
        refused = refusal(*unpaid);
      if (refused) return false;
      // Copied before the erase below, which destroys the original.
      bought = *it;
      // The shopkeeper's mannequin keeps its outfit: the buyer gets a copy.
      if (m.owner != kShopkeeper) {
        m.items.erase(it);
        tellScene(modelId, m);
      }
      return false;
    });
    if (refused) return refused;
  }
  // Still null when no kept mannequin wears the id, for instance because another buyer was faster.
  if (bought.is_null()) return refusal("物品已售出");
  bought.erase("price_gold");
  bought.erase("price_money");
  bag_.receive(userId, std::move(bought));
  return Json{{"result", "ok"}};
}

// Sells copies at the outfit price, not the sum of item prices, and the mannequin stays dressed.
// At 120 gold and 150 money, amount 3 costs 360 and 450, and each item arrives with amount 3.
std::optional<Json> SandboxMannequins::buyAll(int32_t userId, const Field& field) {
  std::vector<Json> copies;
  {
    std::lock_guard lock(mutex_);
    Mannequin* m = mannequin(FormNumber(field("model_id")));
    if (!m) return refusal("模特不存在");
    if (m->owner == userId) return refusal("不能购买自己的模特");
    if (m->mode != 1) return refusal("模特只展示不出售");
    if (m->items.empty()) return refusal("模特身上没有出售的物品");
    const int32_t amount = FormNumber(field("amount"));
    if (amount <= 0 || amount > 99) return refusal("购买数量错误");
    // The products are widened to 64 bits before multiplying, so a high price times 99 cannot
    // overflow.
    if (auto refused = shops_.pay(userId, m->owner, int64_t{m->gold} * amount, int64_t{m->money} * amount))
      return refusal(*refused);
    for (Json item : m->items) {
      item["amount"] = amount;
      item.erase("price_gold");
      item.erase("price_money");
      copies.push_back(std::move(item));
    }
  }
  for (Json& c : copies) bag_.receive(userId, std::move(c));
  return Json{{"result", "ok"}};
}

// Uses up the outfit: the worn items become a description inside one new suit and do not return to
// the bag. The picture only has to decode; it is not stored here.
Json SandboxMannequins::exportSuit(int32_t userId, const Field& field, const std::string& picture) {
  if (!platform::decodeImage(platform::asBytes(picture))) return refusal("没有图片");
  if (field("types") != "htm") return refusal("未知上传");
  const int32_t modelId = FormNumber(field("model_id"));
  Json suit;
  {
    std::lock_guard lock(mutex_);
    Mannequin* m = mannequin(modelId);
    if (!m) return refusal("模特不存在");
    if (m->owner != userId) return refusal("不是你的模特");
    if (field("name").empty()) return refusal("名字不能为空");
    if (m->items.empty()) return refusal("模特身上没有物品");
    Json parts = Json::array();
    for (const Json& item : m->items)
      parts.push_back(Json{{"id", item.value("id", 0)},         {"sp_id", item.value("sp_id", "")},
                           {"fma_id", item.value("fma_id", 0)}, {"fm_id", item.value("fm_id", 0)},
                           {"is_diy", item.value("is_diy", 0)}});
    // The first item decides for the whole suit, with the owner's own value as fallback; 2 selects
    // "bj1" and other values "gj1".
    const int32_t dressSex = m->items.front().value("dress_sex", WebCatalog::sex(userId) + 1);
    suit = Json{{"fma_id", 0},
                {"fm_id", 0},
                {"sp_id", dressSex == 2 ? "bj1" : "gj1"},
                {"is_diy", 0},
                {"name", field("name")},
                {"category_id", 100},
                {"amount", 1},
                {"dress_sex", dressSex},
                {"duration", 3000},
                {"max_duration", 3000},
                {"gold", m->gold},
                {"money", m->money},
                {"level_required", 1},
                {"maker_id", userId},
                {"maker_name", WebCatalog::nickname(userId)},
                {"description", "模特导出的套装"},
                {"custom_def", parts.dump()}};
    // Cleared only after the parts are copied into the suit, and under the same lock, so the items
    // cannot also be sold or saved elsewhere meanwhile.
    m->items = Json::array();
    tellScene(modelId, *m);
  }
  bag_.receive(userId, std::move(suit));
  return Json{{"result", "ok"}};
}

}  // namespace lumivale::sandbox
