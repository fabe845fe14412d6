/*
 * Lets users sell packs of clothes to each other through the mall, and keeps the set of self-made
 * garments each user starts with. sell moves garments out of the own clothes or the bag into a
 * product; taking the product off moves them back, while buy only copies them into the buyer's
 * bag. Whether a product is on sale and how many simulated sales it has are worked out from its
 * age at each request, so no timer runs. One mutex guards the own clothes, the products and their
 * items, and it is not recursive: methods that lock it must not be called while it is held.
 */
#include "sandbox_selling.h"

#include <algorithm>
#include <ctime>
#include <set>
#include <sstream>

#include "form_fields.h"

namespace lumivale::sandbox {

namespace {

constexpr const char* kMadeOn = "2016-11-08 10:00:00";
// The own clothes have ids of their own, apart from the bag's (user id x 100 on).
constexpr int32_t kOwnFirstId = 1000000000;
// The garment kinds of the own clothes by bag category; 108 is one a pack cannot take.
struct Garment {
  int32_t category;
  const char* sp_id;
  const char* name;
};
// The order matters: own deals the garments out by index, so a change here changes which kind each
// of a user's ids stands for.
constexpr Garment kGarments[] = {{101, "hair", "手绘发型"}, {102, "top", "手绘上衣"},  {103, "bottom", "手绘长裤"},
                                 {104, "shoes", "手绘鞋子"}, {105, "hat", "手绘帽子"},  {106, "glasses", "手绘眼镜"},
                                 {107, "bag", "手绘背包"},   {108, "wing", "手绘翅膀"}};
constexpr const char* kBuyers[] = {"路过的小鹿", "爱逛街的猫", "时尚达人", "小橘子", "星星"};

Json refusal(const std::string& text) { return Json{{"error", text}}; }

std::string nowText() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &tm);
  return buffer;
}

// The mall's category code of a bag category, as the sell panel sends it.
int32_t codeOf(int32_t category) {
  // Several bag categories share a code: tops (102) and trousers (103) are both 2, and glasses
  // (106) and bags (107) fall to 1. sell compares the result with the code the client sent.
  switch (category) {
    case 101: return 0;
    case 102:
    case 103: return 2;
    case 104: return 3;
    case 105: return 4;
    default: return 1;
  }
}

// Wider than what a pack accepts: an item of category 100 or 108 is listed among the clothes, but
// sell refuses it. An item without a category counts as 0 and is left out.
bool isClothes(const Json& item) {
  const int32_t c = item.value("category_id", 0);
  return c >= 100 && c <= 110;
}

std::optional<std::vector<int32_t>> idsOf(const std::string& text) {
  std::vector<int32_t> ids;
  std::stringstream in(text);
  std::string part;
  while (std::getline(in, part, ',')) {
    const int32_t id = FormNumber(part);
    if (id < 0) return std::nullopt;
    ids.push_back(id);
  }
  // getline yields no empty last part, so "12,15," would pass as two ids without the check for the
  // comma. The test for no ids comes first because back() must not be called on an empty text.
  if (ids.empty() || text.back() == ',') return std::nullopt;
  return ids;
}

}  // namespace

SandboxSelling::SandboxSelling(SandboxShops& shops, SandboxBag& bag, std::function<Clock::time_point()> clock, UserMemory users)
    : shops_(shops), bag_(bag), clock_(std::move(clock)), own_(users, clock_) {
  // A forgotten maker's products leave the mall.
  own_.onForget = [this](int32_t userId, Own&) {
    for (auto it = products_.begin(); it != products_.end();)
      if (it->second.maker == userId) {
        // The items go first, while the iterator that supplies their key is still valid.
        productItems_.erase(it->first);
        it = products_.erase(it);
      } else {
        ++it;
      }
  };
}

bool SandboxSelling::ownId(int32_t userId, int32_t itemId) {
  // Each user has a block of 100 ids, of which the first 30 are used: the user two after
  // kFirstUserId owns 1000000200 to 1000000229. The ids built in own must follow the same formula,
  // or returned garments would not be recognised.
  const int64_t first = kOwnFirstId + int64_t{userId - GameWorld::kFirstUserId} * 100;
  return itemId >= first && itemId < first + kOwnClothes;
}

// Idle users are swept before the lookup, so the returned reference is taken after that change to
// the table. A user without a record gets the full set of garments, with the same ids each time.
SandboxSelling::Own& SandboxSelling::own(int32_t userId) {
  own_.forgetIdle();
  bool fresh = false;
  Own& mine = own_.at(userId, &fresh);
  if (fresh)
    for (int32_t i = 0; i < kOwnClothes; ++i) {
      // Thirty garments over eight kinds give the first six kinds four times and the last two
      // three times. The sex changes every eight garments, so 0 and 16 are both hair of sex 1 and
      // can go into one pack.
      const Garment& g = kGarments[i % std::size(kGarments)];
      // Both sexes, each kind more than once; every fifth one of three units.
      const int32_t sex = (i / std::size(kGarments)) % 2 + 1;
      mine.clothes.push_back(Json{{"id", kOwnFirstId + (userId - GameWorld::kFirstUserId) * 100 + i},
                                        {"fma_id", 0},
                                        {"fm_id", 0},
                                        {"sp_id", g.sp_id},
                                        {"is_diy", 1},
                                        {"amount", i % 5 == 4 ? 3 : 1},
                                        {"name", std::string(g.name) + std::to_string(i + 1)},
                                        {"description", "自己设计的服装"},
                                        {"dress_sex", sex},
                                        {"category_id", g.category},
                                        {"maker_id", userId},
                                        {"maker_name", "我"},
                                        {"duration", 3000},
                                        {"max_duration", 3000},
                                        {"gold", 5},
                                        {"money", 100},
                                        {"level_required", 1},
                                        {"make_date", kMadeOn}});
    }
  return mine;
}

int32_t SandboxSelling::buyers(const Product& p, Clock::time_point now) const {
  if (!onSale(p, now)) return 0;
  const auto since = now - p.made - kReview;
  // A product made 75 s ago has been on sale for 45 s and so has 45 / 20 = 2 buyers; from 130 s on
  // it stays at 5. The onSale test above keeps the difference from being negative.
  return std::min<int32_t>(kBuyersAtMost, static_cast<int32_t>(since / kBuyerEvery));
}

Json SandboxSelling::ownClothes(int32_t userId) {
  std::lock_guard lock(mutex_);
  Json list = Json::array();
  for (const Json& c : own(userId).clothes) list.push_back(c);
  return list;
}

std::optional<Json> SandboxSelling::takeOwn(int32_t userId, int32_t itemId) {
  std::lock_guard lock(mutex_);
  auto& clothes = own(userId).clothes;
  auto it = std::find_if(clothes.begin(), clothes.end(), [itemId](const Json& c) { return c["id"].get<int32_t>() == itemId; });
  if (it == clothes.end()) return std::nullopt;
  Json item = std::move(*it);
  clothes.erase(it);
  return item;
}

bool SandboxSelling::giveOwn(int32_t userId, Json item) {
  const int32_t id = item.value("id", 0);
  // Needs no lock, as the check uses only the two ids.
  if (!ownId(userId, id)) return false;
  std::lock_guard lock(mutex_);
  auto& clothes = own(userId).clothes;
  // If the user's record was made anew while the garment was away, the fresh set already holds
  // this id. The returned item is then dropped, so that no id is there twice, and the answer is
  // still true.
  if (std::none_of(clothes.begin(), clothes.end(), [id](const Json& c) { return c["id"].get<int32_t>() == id; }))
    clothes.push_back(std::move(item));
  return true;
}

size_t SandboxSelling::userCount() const {
  std::lock_guard lock(mutex_);
  return own_.size();
}

std::optional<Json> SandboxSelling::invoke(int32_t userId, const std::string& path, const Field& field) {
  if (path == "/invoke/item/find_diy_items") {
    // The own clothes lying in the bag: the own DIY clothes, then the bag's clothes and suits.
    Json list = ownClothes(userId);
    // Asks the bag through its own request handler, with a stand-alone field function that answers
    // "2" for status and an empty text for other names.
    const auto bag = bag_.invoke(userId, "/invoke/item/find_items", [](const std::string& name) { return name == "status" ? "2" : ""; });
    if (bag && bag->contains("item_list"))
      for (const Json& item : (*bag)["item_list"])
        if (isClothes(item)) list.push_back(item);
    return Json{{"item_list", list}};
  }
  if (path == "/invoke/upload/diy_clothing_item") return sell(userId, field);
  if (path == "/invoke/itemshop/get_clothing_items" || path == "/invoke/itemshop/get_clothing_sale_record") {
    const bool records = path == "/invoke/itemshop/get_clothing_sale_record";
    std::lock_guard lock(mutex_);
    // The sweep may erase products, so it comes before the walk over products_.
    own_.forgetIdle();
    own_.touch(userId);
    const auto now = clock_();
    Json list = Json::array();
    for (const auto& [id, p] : products_) {
      if (p.maker != userId) continue;
      const int32_t status = onSale(p, now) ? 3 : 0;
      if (!records) {
        list.push_back(Json{{"id", p.id}, {"name", p.name}, {"money", p.money}, {"gold", p.gold},
                            {"amount", static_cast<int32_t>(p.itemIds.size())}, {"status", status}, {"at_time", p.madeAt}});
        continue;
      }
      // Sale ids stay distinct because k is below 10: product 900001 has 9000010 to 9000014. They
      // are the same at each request, as are the amounts, which alternate between 1 and 2.
      for (int32_t k = 0; k < buyers(p, now); ++k)
        list.push_back(Json{{"id", p.id * 10 + k}, {"name", p.name}, {"money", p.money}, {"gold", p.gold},
                            {"sale_amount", k % 2 + 1}, {"status", status}, {"at_time", p.madeAt},
                            {"nickname", kBuyers[k % std::size(kBuyers)]}});
    }
    return Json{{"list", list}};
  }
  if (path == "/invoke/itemshop/clothing_take_off") {
    std::lock_guard lock(mutex_);
    // First: finding the own clothes may forget idle users' products.
    auto& clothes = own(userId).clothes;
    auto it = products_.find(FormNumber(field("id")));
    // A product of another maker gets the same answer as one that does not exist.
    if (it == products_.end() || it->second.maker != userId) return refusal("商品不存在");
    // The pack's items are where they were again: the own clothes, or the bag.
    for (Json& item : productItems_[it->first]) {
      // The garment is put back directly, as giveOwn would lock the mutex already held here.
      if (ownId(userId, item.value("id", 0))) clothes.push_back(std::move(item));
      else bag_.give(userId, std::move(item));
    }
    productItems_.erase(it->first);
    products_.erase(it);
    return Json{{"result", "ok"}};
  }
  if (path == "/invoke/itemshop/get_clothing_mall") return mallPage(userId, path, field);
  if (path == "/invoke/itemshop/clothing_item_buy") {
    bool mine = false;
    {
      std::lock_guard lock(mutex_);
      // The lock ends with this block because buy takes it again; buy also repeats the lookup,
      // since the product may be taken off in between. An id that is not a user's product falls
      // through to the end and is left to the caller.
      mine = products_.contains(FormNumber(field("id")));
    }
    if (mine) return buy(userId, field);
  }
  return std::nullopt;
}

// Works in two passes: everything is checked on copies of the items first, and only then are the
// garments removed, so a refusal leaves the user's clothes and bag as they were.
std::optional<Json> SandboxSelling::sell(int32_t userId, const Field& field) {
  const std::string name = field("name");
  if (name.empty()) return refusal("物品名称不能为空!");
  const int32_t gold = FormNumber(field("gold")), money = FormNumber(field("money")), code = FormNumber(field("category_id"));
  if (gold < 0 || money < 0) return refusal("物品价格不能小于0!");
  if (gold == 0 && money == 0) return refusal("价格不能为0");
  const auto ids = idsOf(field("itemIds"));
  if (!ids) return refusal("请添加需要出售的物品!");
  std::lock_guard lock(mutex_);
  auto& clothes = own(userId).clothes;
  std::vector<Json> items;
  std::set<int32_t> seen;
  for (int32_t id : *ids) {
    auto it = std::find_if(clothes.begin(), clothes.end(), [id](const Json& c) { return c["id"].get<int32_t>() == id; });
    std::optional<Json> fromBag;
    if (it == clothes.end()) fromBag = bag_.entry(userId, id);
    // The id must be an own garment or a piece of clothing in the bag, and may appear once in the
    // list; a repeated id would otherwise sell one garment twice.
    if ((it == clothes.end() && !(fromBag && isClothes(*fromBag))) || !seen.insert(id).second) return refusal("物品不存在");
    items.push_back(fromBag ? *fromBag : *it);
  }
  const int32_t category = items.front()["category_id"].get<int32_t>(), sex = items.front()["dress_sex"].get<int32_t>();
  for (const Json& item : items) {
    const int32_t c = item["category_id"].get<int32_t>();
    // Each item is held against the first one. Comparing bag categories rather than mall codes
    // keeps a top and trousers apart, although both have code 2.
    if (c < 101 || c > 107 || c != category || item["dress_sex"].get<int32_t>() != sex) return refusal("物品类别不一致");
  }
  if (code != codeOf(category)) return refusal("类别错误");
  for (int32_t id : *ids) {
    const auto gone = std::remove_if(clothes.begin(), clothes.end(), [id](const Json& c) { return c["id"].get<int32_t>() == id; });
    // Nothing found among the own clothes means the item came from the bag; the erase below then
    // has an empty range and does nothing.
    if (gone == clothes.end()) bag_.takeEntry(userId, id);
    clothes.erase(gone, clothes.end());
  }
  Product p;
  p.id = nextProduct_++;
  p.maker = userId;
  p.name = name;
  p.category = code;
  p.sex = sex;
  p.gold = gold;
  p.money = money;
  p.itemIds = *ids;
  // The steady clock drives review and sales, unaffected by changes of the system time; the text
  // beside it is only for display.
  p.made = clock_();
  p.madeAt = nowText();
  productItems_[p.id] = std::move(items);
  products_[p.id] = std::move(p);
  return Json{{"result", "ok"}};
}

// Reads productItems_, so the caller holds the lock. The entry's own category_id is the mall's
// code, while those in item_list are bag categories.
Json SandboxSelling::mallEntry(const Product& p) const {
  Json parts = Json::array();
  auto items = productItems_.find(p.id);
  if (items != productItems_.end())
    for (const Json& item : items->second)
      parts.push_back(Json{{"id", item["id"]}, {"fma_id", 0}, {"fm_id", 0}, {"sp_id", item["sp_id"]}, {"is_diy", 1},
                           {"dress_sex", item["dress_sex"]}, {"category_id", item["category_id"]}, {"make_date", kMadeOn}});
  return Json{{"id", p.id},        {"amount", 99},        {"on_sale", 99},    {"name", p.name},
              {"money", p.money},  {"gold", p.gold},      {"maker_name", "玩家" + std::to_string(p.maker)},
              {"category_id", p.category}, {"dress_sex", p.sex}, {"item_list", parts}};
}

std::optional<Json> SandboxSelling::mallPage(int32_t userId, const std::string& path, const Field& field) {
  std::optional<Json> page = shops_.invoke(userId, path, field);
  if (!page || !page->contains("list")) return page;
  const int32_t category = FormNumber(field("category_id")), sex = FormNumber(field("sex"));
  const int32_t at = std::max(FormNumber(field("page")), 1);
  // The users' products on sale come after the sandbox makers', on the last page.
  if (at < (*page)["total_page"].get<int32_t>()) return page;
  std::lock_guard lock(mutex_);
  const auto now = clock_();
  for (const auto& [id, p] : products_)
    if (onSale(p, now) && p.category == category && p.sex == sex) (*page)["list"].push_back(mallEntry(p));
  return page;
}

// Product and items are copied under the lock, and the charge and the delivery work on the copies,
// so a product taken off meanwhile is still delivered. The product itself is not changed: it stays
// on sale with its items.
std::optional<Json> SandboxSelling::buy(int32_t userId, const Field& field) {
  const int32_t amount = FormNumber(field("amount"));
  if (amount < 1 || amount > 99) return refusal("购买数量错误");
  Product p;
  std::vector<Json> items;
  {
    std::lock_guard lock(mutex_);
    auto it = products_.find(FormNumber(field("id")));
    if (it == products_.end() || !onSale(it->second, clock_())) return refusal("商品不存在");
    p = it->second;
    items = productItems_[p.id];
  }
  // The totals are computed in 64 bits, as a price times 99 may not fit in 32. Charging comes
  // before delivery, so a refused charge leaves the bag untouched.
  if (auto refused = shops_.chargeAndTell(userId, int64_t{p.gold} * amount, int64_t{p.money} * amount)) return refusal(*refused);
  for (Json item : items) {
    // The id belongs to the maker's garment and must not go along with the copy. The amount is
    // replaced, not multiplied: two packs of a garment stored with 3 units deliver 2.
    item.erase("id");
    item["amount"] = amount;
    bag_.receive(userId, std::move(item));
  }
  return Json{{"result", "ok"}};
}

}  // namespace lumivale::sandbox
