/*
 * Sells goods from fixed tables and computed product ids, keeping each user's gold, money and VIP
 * mark in a wallet and handing what is bought to the bag. A request goes to invoke, which answers
 * listings itself and passes purchases to one buying method per kind of goods. Most purchases work
 * out the id and amount first, charge the wallet, deliver to the bag and then push the new
 * balance; the VIP purchase sets a mark instead of delivering. The mutex guards the wallets and
 * the remaining stock of mall products, and is released while the bag receives goods. Refusals are
 * ordinary replies with an "error" text.
 */
#include "sandbox_shops.h"

#include <httplib.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "swatch.h"
#include "form_fields.h"
#include "web_catalog.h"

namespace lumivale::sandbox {

namespace {

constexpr const char* kMadeOn = "2016-11-08 10:00:00";
// Applied by buyProp to goods of sort 0. The listing sends the same rate as the text "0.8", so the
// two must change together.
constexpr float kNewGoodsDiscount = 0.8f;

struct Prop {
  int32_t id;
  const char* name;
  const char* unit;
  const char* sp_id;
  // What a purchase costs comes from gold alone; ogold is only passed on in the listing. A batch
  // of 0 means the goods are sold singly and the form's amount is ignored.
  int32_t ogold, gold, batch;
  int32_t category;  // in the bag
  int32_t sort, kind;
  const char* description;
};
// The props shop's goods by tab ("sort_id" and "kind_id"; the new goods are sort 0).
constexpr Prop kProps[] = {
    {7, "烟花", "个", "yh1", 12, 10, 1, 40106, 0, 0, "放一朵漂亮的烟花"},
    {8, "玫瑰花", "朵", "hua1", 0, 5, 1, 40101, 0, 0, "送给心爱的人"},
    {9, "负分清零卡", "张", "ql1", 20, 20, 0, 40106, 0, 0, "清除一种游戏的负分"},
    {10, "家族令", "个", "ga1", 0, 50, 0, 40101, 0, 0, "使用后可以创建自己的家族"},
    {21, "倒立", "个", "yc6", 0, 8, 0, 803, 1, 13, "学会倒立"},
    {22, "跳跃", "个", "yc13", 10, 8, 0, 803, 1, 13, "原地跳一跳"},
    {31, "羊驼", "只", "yd2", 0, 30, 0, 804, 1, 14, "可爱的坐骑"},
    {32, "双人摩托", "辆", "ye2", 0, 45, 0, 805, 1, 14, "带上朋友一起兜风"},
    {41, "光环特效", "个", "wf1", 0, 15, 0, 40401, 1, 3, "头上的光环"},
    {42, "银戒指", "枚", "jz1", 25, 18, 0, 40204, 1, 3, "闪亮的戒指"},
    {51, "腮红", "盒", "mk1", 0, 6, 1, 40301, 1, 4, "淡淡的腮红"},
    {61, "黄金宝箱", "个", "wc02", 0, 12, 1, 40106, 2, 5, "打开看看有什么"},
    {71, "寻宝券", "张", "wc03", 0, 9, 1, 40106, 4, 11, "进入寻宝迷宫"},
};

struct Furniture {
  int32_t id;  // the official design
  // Serves twice: as the tab the listing filters by, and as the category of the piece once it is
  // in the bag.
  int32_t type;
  const char* name;
  const char* sp_id;
  // A piece costs both amounts together, not one or the other: two of design 6001 take 40 gold and
  // 1000 money.
  int32_t gold, money;
  const char* description;
};
// One or two official designs of each furniture type ("sort_id" 200 to 209).
constexpr Furniture kFurniture[] = {
    {6001, 200, "布艺沙发", "sofa", 20, 500, "坐上去软软的"},   {6002, 200, "木椅", "chair", 8, 300, "结实的木椅"},
    {6011, 201, "书桌", "desk", 15, 400, "读书写字"},           {6021, 202, "盆栽", "plant", 5, 200, "绿意盎然"},
    {6031, 203, "电视", "tv", 25, 800, "看看节目"},             {6041, 204, "骰子桌", "dice_table", 30, 600, "和朋友掷骰子"},
    {6051, 205, "秋千", "swing", 18, 500, "院子里的秋千"},      {6061, 206, "挂画", "painting", 6, 100, "墙上的风景"},
    {6071, 207, "木地板", "floor", 10, 300, "温暖的木地板"},    {6081, 208, "花瓶", "vase", 4, 150, "插上几枝花"},
    {6091, 209, "衣柜", "wardrobe", 22, 700, "放衣服的柜子"},
};

// The element each clothes category puts on, and its category in the bag.
struct Kind {
  const char* sp_id;
  int32_t bagCategory;
  // Exactly three, because system clothes use index - 1 for indexes 1 to 3 and mall products cycle
  // through them with (index - 1) % 3.
  const char* names[3];
};
// The position is the category number inside the clothes and product ids, so reordering the rows
// changes what existing ids mean. Code that indexes this table first checks that the category is 0
// to 4.
constexpr Kind kKinds[] = {{"hair", 101, {"清爽短发", "蓬松卷发", "利落寸头"}},
                           {"hat", 105, {"棒球帽", "毛线帽", "遮阳帽"}},
                           {"top", 102, {"条纹衬衫", "休闲T恤", "针织衫"}},
                           {"shoes", 104, {"运动鞋", "帆布鞋", "皮鞋"}},
                           {"glasses", 106, {"墨镜", "圆框眼镜", "护目镜"}}};
constexpr const char* kMakers[] = {"设计师小美", "设计师阿杰"};

// A purchase amount as the form gives it: 1 to 99.
std::optional<int32_t> amountOf(const std::string& text) {
  const int32_t n = FormNumber(text);
  // The upper bound also limits buyCloth, which makes one delivery per piece, to 99 deliveries.
  if (n < 1 || n > 99) return std::nullopt;
  return n;
}

// The system clothes of a sex (1 girl, 2 boy) and category (0 to 4): three each.
int32_t clothId(int32_t sex, int32_t category, int32_t i) { return 11000 + sex * 100 + category * 10 + i; }

// The mall's products of a sex and category; hair has more than a page.
int32_t productCount(int32_t category) { return category == 0 ? 11 : 3; }
// Sex takes the thousands, category the hundreds and the index the last two digits, which leaves
// room for hair's 11 products. Girl, category 2, index 3 gives 21203.
int32_t productId(int32_t sex, int32_t category, int32_t i) { return 20000 + sex * 1000 + category * 100 + i; }
struct ProductKey {
  int32_t sex, category, index;
};
// Undoes productId and refuses ids that name no product, so callers can index the tables with the
// result. 21203 gives sex 1, category 2, index 3; 21204 is refused because that category has three
// products, while 21011 is accepted because hair has 11.
std::optional<ProductKey> productOf(int32_t id) {
  const int32_t sex = (id - 20000) / 1000, category = (id % 1000) / 100, index = id % 100;
  if (sex < 1 || sex > 2 || category < 0 || category > 4 || index < 1 || index > productCount(category)) return std::nullopt;
  return ProductKey{sex, category, index};
}
// A product's items: its garment (with trousers for a dress product), each a design of its maker.
std::vector<std::pair<int32_t, std::string>> productParts(int32_t id, int32_t category) {
  // The factor of ten leaves the last digit free to number the items of one product, so
  // neighbouring products cannot collide: product 21203 has the garment 7012030 and the trousers
  // 7012031.
  std::vector<std::pair<int32_t, std::string>> parts{{7000000 + (id - 20000) * 10, kKinds[category].sp_id}};
  if (category == 2) parts.emplace_back(7000000 + (id - 20000) * 10 + 1, "bottom");
  return parts;
}
int32_t productAmount(int32_t index) { return 20 + index; }
// The stock a product starts with, before anything is sold. Indexes 1, 5 and 9 start at 3 so they
// run out quickly; index 2 starts at 10.
int32_t productOnSale(int32_t index) { return index % 4 == 1 ? 3 : 8 + index; }
int32_t productGold(int32_t index) { return 10 + index % 5; }

// A refusal is still a handled request: invoke returns it as a reply, whereas an empty optional
// means the path was not taken here.
Json refusal(const std::string& text) { return Json{{"error", text}}; }

}  // namespace

SandboxShops::Wallet& SandboxShops::wallet(int32_t userId) {
  // Forgetting comes before the lookup, so the reference returned is taken after any entries have
  // been dropped.
  wallets_.forgetIdle();
  return wallets_.at(userId);
}

void SandboxShops::showWallet(Json& info, int32_t userId) {
  std::lock_guard lock(mutex_);
  const Wallet& w = wallet(userId);
  info["gold"] = w.gold;
  info["money"] = w.money;
  info["vip_type"] = w.vip ? 1 : 0;
}

// Takes no lock itself; callers hold mutex_ around it. Amounts are expected to be zero or more.
std::optional<std::string> SandboxShops::charge(int32_t userId, int64_t gold, int64_t money) {
  Wallet& w = wallet(userId);
  // Both balances are tested before either is changed, so a refusal leaves the wallet as it was.
  // The comparison in 64 bits also makes the casts below lossless, since an accepted amount is no
  // larger than an int32_t balance.
  if (gold > w.gold || money > w.money) return std::string("金币不足");
  w.gold -= static_cast<int32_t>(gold);
  w.money -= static_cast<int32_t>(money);
  return std::nullopt;
}

std::optional<std::string> SandboxShops::chargeAndTell(int32_t userId, int64_t gold, int64_t money) {
  std::lock_guard lock(mutex_);
  if (auto refused = charge(userId, gold, money)) return refused;
  pushMoney(userId);
  return std::nullopt;
}

// Debit and credit happen under one lock, so no other holder of the mutex sees the sum missing
// from both wallets. When buyer and seller are the same user the balance ends where it began, but
// it must still cover the price.
std::optional<std::string> SandboxShops::pay(int32_t buyer, int32_t seller, int64_t gold, int64_t money) {
  std::lock_guard lock(mutex_);
  if (auto refused = charge(buyer, gold, money)) return refused;
  Wallet& w = wallet(seller);
  // The sum is made in 64 bits and capped, so a full wallet stays at the maximum instead of
  // wrapping: 2147483640 plus 20 becomes 2147483647 and the rest is lost.
  w.gold = static_cast<int32_t>(std::min<int64_t>(int64_t{w.gold} + gold, INT32_MAX));
  w.money = static_cast<int32_t>(std::min<int64_t>(int64_t{w.money} + money, INT32_MAX));
  pushMoney(buyer);
  if (seller != buyer) pushMoney(seller);
  return std::nullopt;
}

void SandboxShops::reward(int32_t userId, int32_t gold, int32_t money) {
  {
    std::lock_guard lock(mutex_);
    Wallet& w = wallet(userId);
    w.gold = static_cast<int32_t>(std::min<int64_t>(int64_t{w.gold} + gold, INT32_MAX));
    w.money = static_cast<int32_t>(std::min<int64_t>(int64_t{w.money} + money, INT32_MAX));
  }
  pushMoney(userId);
}

void SandboxShops::pushMoney(int32_t userId) {
  // A copy, so the message is built from one state of the wallet. Without a push_ callback nothing
  // is sent.
  const Wallet w = wallet(userId);
  if (push_) push_(userId, "it", Json{{"money", w.money}, {"gold", w.gold}});
}

// Matches the path exactly and returns an empty optional for one it does not handle, which lets
// the caller try elsewhere.
std::optional<Json> SandboxShops::invoke(int32_t userId, const std::string& path, const Field& field) {
  if (path == "/invoke/itemshop/get_new_goods" || path == "/invoke/itemshop/get_all_goods") {
    const bool fresh = path == "/invoke/itemshop/get_new_goods";
    const int32_t sort = fresh ? 0 : FormNumber(field("sort_id"));
    const int32_t kind = fresh ? 0 : FormNumber(field("kind_id"));
    Json list = Json::array();
    for (const Prop& p : kProps)
      if (p.sort == sort && p.kind == kind)
        list.push_back(Json{{"goods_id", p.id}, {"name", p.name},       {"unit", p.unit},  {"sp_id", p.sp_id},
                            {"ogold", p.ogold}, {"gold", p.gold},       {"description", p.description},
                            {"batch", p.batch}});
    Json reply{{"list", list}};
    // The new goods are on sale: the server's discount goes with them.
    if (fresh) reply["discount"] = "0.8";
    return reply;
  }
  if (path == "/invoke/flea_market/good_list") {
    const int32_t type = FormNumber(field("sort_id"));
    Json items = Json::array();
    for (const Furniture& f : kFurniture)
      if (f.type == type)
        items.push_back(Json{{"id", f.id},         {"name", f.name},   {"category_id", f.type}, {"sp_id", f.sp_id},
                             {"money", f.money},   {"gold", f.gold},   {"description", f.description}});
    return Json{{"items", items}};
  }
  if (path == "/invoke/function/get_cloth_item_product") {
    const int32_t category = FormNumber(field("category_id")), sex = FormNumber(field("sex"));
    // The check keeps the category inside kKinds. Here a bad filter yields an empty list, while
    // the mall listing below answers with an error.
    if (category < 0 || category > 4 || (sex != 1 && sex != 2)) return Json{{"list", Json::array()}};
    Json list = Json::array();
    for (int32_t i = 1; i <= 3; ++i)
      list.push_back(Json{{"id", std::to_string(clothId(sex, category, i))}, {"name", kKinds[category].names[i - 1]},
                          {"money", 200},  {"gold", 10 + 5 * i}, {"category_id", category},
                          {"description", std::string(sex == 1 ? "女生" : "男生") + "的" + kKinds[category].names[i - 1]},
                          {"dress_sex", sex}});
    return Json{{"list", list}};
  }
  if (path == "/invoke/itemshop/get_clothing_mall") {
    const int32_t category = FormNumber(field("category_id")), sex = FormNumber(field("sex")), page = std::max(FormNumber(field("page")), 1);
    if (category < 0 || category > 4 || (sex != 1 && sex != 2)) return refusal("参数错误");
    const int32_t count = productCount(category);
    Json list = Json::array();
    // Held while the page is built because the remaining stock is read from onSale_, which
    // purchases change.
    std::lock_guard lock(mutex_);
    // Indexes start at 1 and a page holds nine. Hair's page 2 runs from 10 to min(11, 18), giving
    // two products; a page just past the end gives an empty list.
    for (int32_t i = (page - 1) * 9 + 1; i <= std::min(count, page * 9); ++i) {
      const int32_t id = productId(sex, category, i);
      Json parts = Json::array();
      for (const auto& [itemId, sp] : productParts(id, category))
        parts.push_back(Json{{"id", itemId},     {"fma_id", 0},          {"fm_id", 0},
                             {"sp_id", sp},      {"is_diy", 1},          {"dress_sex", sex},
                             {"category_id", sp == std::string("bottom") ? 103 : kKinds[category].bagCategory},
                             {"make_date", kMadeOn}});
      // Looks up without inserting: a product nobody has tried to buy has no entry and shows its
      // starting stock.
      auto left = onSale_.find(id);
      list.push_back(Json{{"id", id},
                          {"amount", productAmount(i)},
                          {"on_sale", left == onSale_.end() ? productOnSale(i) : left->second},
                          {"name", std::string(kMakers[i % 2]) + "的" + kKinds[category].names[(i - 1) % 3]},
                          {"money", 100},
                          {"gold", productGold(i)},
                          {"maker_name", kMakers[i % 2]},
                          {"category_id", category},
                          {"dress_sex", sex},
                          {"item_list", parts}});
    }
    // Rounds up: 11 products make (11 + 8) / 9 = 2 pages, and 3 make one.
    return Json{{"total_page", (count + 8) / 9}, {"list", list}};
  }
  if (path == "/invoke/itemshop/buy") return buyProp(userId, field);
  if (path == "/invoke/flea_market/buy") return buyFurniture(userId, field);
  // A purchase that names a counter is not a system clothes purchase, so it falls through to the
  // empty optional.
  if (path == "/invoke/shop/buy" && field("counter_id").empty()) return buyCloth(userId, field);
  if (path == "/invoke/itemshop/clothing_item_buy") return buyMallProduct(userId, field);
  if (path == "/invoke/item/to_upgrade_vip") return upgradeVip(userId, field);
  return std::nullopt;
}

std::optional<Json> SandboxShops::buyProp(int32_t userId, const Field& field) {
  const int32_t id = FormNumber(field("goods_id"));
  const Prop* goods = nullptr;
  for (const Prop& p : kProps)
    if (p.id == id) goods = &p;
  if (!goods) return refusal("商品不存在");
  // Goods sold one at a time take no amount.
  const auto amount = goods->batch ? amountOf(field("amount")) : std::optional<int32_t>(1);
  if (!amount) return refusal("购买数量错误");
  int64_t gold = int64_t{goods->gold} * *amount;
  // The discount applies to the whole sum and is rounded to a whole coin: three roses at 5 come to
  // 15, then 12. The bag entry below still records the undiscounted unit price.
  if (goods->sort == 0) gold = std::llround(static_cast<double>(gold) * kNewGoodsDiscount);
  {
    std::lock_guard lock(mutex_);
    // The charge comes before the delivery, so a buyer who cannot pay receives nothing. The inner
    // block ends the lock before the bag is called.
    if (auto refused = charge(userId, gold, 0)) return refusal(*refused);
  }
  bag_.receive(userId, Json{{"fma_id", 0},        {"fm_id", 0},         {"sp_id", goods->sp_id}, {"is_diy", 0},
                            {"name", goods->name}, {"category_id", goods->category}, {"amount", *amount},
                            {"duration", 0},      {"max_duration", 0},  {"gold", goods->gold}, {"money", 0},
                            {"description", goods->description}, {"make_date", kMadeOn}});
  std::lock_guard lock(mutex_);
  pushMoney(userId);
  return Json{{"result", "ok"}};
}

std::optional<Json> SandboxShops::buyFurniture(int32_t userId, const Field& field) {
  const int32_t id = FormNumber(field("fma_item_id"));
  const Furniture* design = nullptr;
  for (const Furniture& f : kFurniture)
    if (f.id == id) design = &f;
  if (!design) return refusal("家具不存在");
  const auto amount = amountOf(field("amount"));
  if (!amount) return refusal("购买数量错误");
  {
    std::lock_guard lock(mutex_);
    // The products are formed in 64 bits, matching charge, and both currencies must suffice or
    // neither is taken.
    if (auto refused = charge(userId, int64_t{design->gold} * *amount, int64_t{design->money} * *amount)) return refusal(*refused);
  }
  // An official design: its "fma_id" puts it into the bag's furniture tab.
  bag_.receive(userId, Json{{"fma_id", design->id}, {"fm_id", 0},        {"sp_id", design->sp_id}, {"is_diy", 0},
                            {"name", design->name}, {"category_id", design->type}, {"amount", *amount},
                            {"duration", 0},       {"max_duration", 0}, {"gold", design->gold}, {"money", design->money},
                            {"description", design->description}, {"make_date", kMadeOn}});
  std::lock_guard lock(mutex_);
  pushMoney(userId);
  return Json{{"result", "ok"}};
}

std::optional<Json> SandboxShops::buyCloth(int32_t userId, const Field& field) {
  const int32_t id = FormNumber(field("product_id"));
  // Undoes clothId: 11123 gives sex 1, category 2, index 3, which costs 25 gold and 200 money
  // apiece. The lower bound on the id rules out negative remainders, so category needs only an
  // upper check.
  const int32_t sex = (id - 11000) / 100, category = (id % 100) / 10, index = id % 10;
  if (id < 11000 || (sex != 1 && sex != 2) || category > 4 || index < 1 || index > 3) return refusal("商品不存在");
  const auto amount = amountOf(field("amount"));
  if (!amount) return refusal("购买数量错误");
  {
    std::lock_guard lock(mutex_);
    if (auto refused = charge(userId, int64_t{10 + 5 * index} * *amount, int64_t{200} * *amount)) return refusal(*refused);
  }
  const Kind& kind = kKinds[category];
  // Each piece is delivered as its own entry of amount 1, unlike props and furniture, which arrive
  // as one entry carrying the whole amount.
  for (int32_t n = 0; n < *amount; ++n)
    bag_.receive(userId, Json{{"fma_id", 0},           {"fm_id", 0},        {"sp_id", kind.sp_id},     {"is_diy", 0},
                              {"name", kind.names[index - 1]}, {"category_id", kind.bagCategory}, {"amount", 1},
                              {"dress_sex", sex},      {"duration", 3000},  {"max_duration", 3000},    {"gold", 10 + 5 * index},
                              {"money", 200},          {"level_required", 1}, {"maker_id", 0},        {"maker_name", "官方"},
                              {"description", "商城的服装"}, {"make_date", kMadeOn}});
  std::lock_guard lock(mutex_);
  pushMoney(userId);
  return Json{{"result", "ok"}};
}

std::optional<Json> SandboxShops::buyMallProduct(int32_t userId, const Field& field) {
  const int32_t id = FormNumber(field("id"));
  const auto key = productOf(id);
  if (!key) return refusal("商品不存在");
  const auto amount = amountOf(field("amount"));
  if (!amount) return refusal("购买数量错误");
  // Only the delivery follows the receiver; the charge and the balance message stay with the
  // buyer.
  int32_t receiver = userId;
  // A gift names its receiver.
  if (const std::string to = field("receiver_id"); !to.empty()) {
    receiver = FormNumber(to);
    if (receiver < GameWorld::kFirstUserId) return refusal("用户不存在");
    if (receiver == userId) return refusal("不能赠送给自己");
  }
  {
    std::lock_guard lock(mutex_);
    // Inserts the starting stock on the first attempt and leaves an existing entry alone, so
    // earlier sales keep counting. With 3 in stock, buying 2 leaves 1, and a further order for 2
    // is refused.
    auto [left, fresh] = onSale_.try_emplace(id, productOnSale(key->index));
    if (*amount > left->second) return refusal("剩余数量不足");
    if (auto refused = charge(userId, int64_t{productGold(key->index)} * *amount, int64_t{100} * *amount)) return refusal(*refused);
    // Reduced only after the charge succeeds, so a refused payment costs no stock. Check, charge
    // and reduction share one lock, so two buyers cannot both take the last piece.
    left->second -= *amount;
  }
  const Kind& kind = kKinds[key->category];
  // The price covers the whole product: for category 2 the garment and the trousers each arrive in
  // the amount bought, for a single charge.
  for (const auto& [itemId, sp] : productParts(id, key->category))
    bag_.receive(receiver, Json{{"fma_id", 0},     {"fm_id", 0},        {"sp_id", sp},             {"is_diy", 1},
                                {"name", kind.names[(key->index - 1) % 3]}, {"category_id", sp == "bottom" ? 103 : kind.bagCategory},
                                {"amount", *amount}, {"dress_sex", key->sex}, {"duration", 3000}, {"max_duration", 3000},
                                {"gold", productGold(key->index)}, {"money", 100}, {"level_required", 1},
                                {"maker_id", 0},   {"maker_name", kMakers[key->index % 2]},
                                {"description", "玩家设计的服装"}, {"make_date", kMadeOn}});
  std::lock_guard lock(mutex_);
  pushMoney(userId);
  return Json{{"result", "ok"}};
}

std::optional<Json> SandboxShops::upgradeVip(int32_t userId, const Field& field) {
  static constexpr struct {
    int32_t goods, gold;
  } kVip[] = {{944, 30}, {945, 80}, {946, 300}};
  const int32_t goods = FormNumber(field("goods_id"));
  // Held for the whole purchase, as no bag delivery comes in between.
  std::lock_guard lock(mutex_);
  for (const auto& v : kVip) {
    if (v.goods != goods) continue;
    if (auto refused = charge(userId, v.gold, 0)) return refusal(*refused);
    // Set only once the charge has gone through. Every goods id sets the same mark, and buying
    // again charges again.
    wallet(userId).vip = true;
    pushMoney(userId);
    return Json{{"result", "ok"}, {"vip_type", 1}};
  }
  return refusal("商品不存在");
}

void SandboxShops::serve(httplib::Server& server) const {
  // Captures nothing, so the registered handlers do not depend on this object's lifetime. The
  // picture comes from the request path alone and is sent as PNG even though the paths end in .htm
  // or .css; when none can be made the answer is status 500.
  const auto swatch = [](const httplib::Request& req, httplib::Response& res) {
    if (auto png = SwatchPng(req.path)) res.set_content(*png, "image/png");
    else res.status = 500;
  };
  // The official designs' pictures, the mall products' pictures, and the pictures and textures of
  // the players' designs.
  server.Get(R"(/res/item_design_official/0/\d+\.htm)", swatch);
  server.Get(R"(/resources/item_diy/\d+/\d+\.htm)", swatch);
  server.Get(R"(/resources/item_user/\d+/\d+/\d+\.(htm|css))", swatch);
}

}  // namespace lumivale::sandbox
