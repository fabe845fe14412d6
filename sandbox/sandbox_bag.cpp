/*
 * Keeps each user's bag and worn items in memory as JSON entries and answers the "/invoke/..." web
 * calls that list, move, split, spend or create them. A method that touches the users takes mutex_
 * and then calls state(), which fills in the starting goods when it first meets a user. invoke()
 * handles its own paths, then tries spend() and then treasure(), both working on the State it
 * already holds under the lock; an empty result means the path was not answered here. Refusals are
 * ordinary replies with an "error" text. One uploaded picture per user is kept too, under a byte
 * budget shared by them all.
 */
#include "sandbox_bag.h"

#include <algorithm>

#include "platform/image_codec.h"
#include "form_fields.h"
#include "web_catalog.h"

namespace lumivale::sandbox {

namespace {

// Both ends count. A design of category 20001 is outside the range, so findItems lists it among
// the props although cloth() builds it.
bool isCloth(const Json& item) {
  const int32_t c = item.value("category_id", 0);
  return c >= 100 && c <= 110;
}
// The clothes tab also holds what is worn like clothes: rings and dress effects.
bool inClothesTab(const Json& item) {
  const int32_t c = item.value("category_id", 0);
  return isCloth(item) || c == 40204 || c == 40401;
}
// Decided by "fma_id" and not by category. cloth() and prop() both set it to 0, so furniture comes
// only from the catalog's items or from entries handed in by receive() and give().
bool isFurniture(const Json& item) { return item.value("fma_id", 0) > 0; }
// Recognised by code alone. A suit can be unpacked into its parts but not split into smaller
// amounts.
bool isSuit(const Json& item) {
  const std::string sp = item.value("sp_id", "");
  return sp == "gj1" || sp == "bj1";
}

// dressSex is the user's sex plus one, so 1 or 2. Duration starts at its maximum, which keeps a
// new piece out of the repair price.
Json cloth(int32_t id, const char* sp, const char* name, int32_t category, int32_t dressSex) {
  return Json{{"id", id},          {"fma_id", 0},       {"fm_id", 0},          {"sp_id", sp},
              {"is_diy", 0},       {"name", name},      {"category_id", category}, {"amount", 1},
              {"dress_sex", dressSex}, {"duration", 3000}, {"max_duration", 3000}, {"gold", 12},
              {"money", 50},       {"level_required", 1}, {"maker_id", 0},     {"maker_name", "官方"},
              {"description", "沙盒里的衣服"}, {"make_date", "2016-11-08 10:00:00"}};
}

// Moves the entry with that id from one list to the other; answers whether it was there.
bool move(Json& from, Json& to, int32_t id) {
  auto it = std::find_if(from.begin(), from.end(), [id](const Json& e) { return e.value("id", 0) == id; });
  if (it == from.end()) return false;
  // Copied before the erase, which invalidates the iterator. The two lists must be different ones;
  // the whole entry moves, whatever its amount.
  to.push_back(*it);
  from.erase(it);
  return true;
}

// Gives list.end() when nothing matches. An entry without an "id" reads as 0, so callers that take
// the id from a request also check that it is above 0.
Json::iterator findEntry(Json& list, int32_t id) {
  return std::find_if(list.begin(), list.end(), [id](const Json& e) { return e.value("id", 0) == id; });
}

// A maximum duration of 0 marks something that does not wear out: repair_price skips such entries
// even when they are worn.
Json prop(int32_t id, const std::string& sp, const std::string& name, int32_t category, int32_t amount) {
  return Json{{"id", id},          {"fma_id", 0},    {"fm_id", 0},          {"sp_id", sp},
              {"is_diy", 0},       {"name", name},   {"category_id", category}, {"amount", amount},
              {"duration", 0},     {"max_duration", 0}, {"gold", 5},        {"money", 20},
              {"description", name}, {"make_date", "2016-11-08 10:00:00"}};
}

// The games whose negative scores a clearing card resets, in the order they are listed.
const Json& games() {
  static const Json list = Json::array({Json{{"game_type", 1}, {"game_name", "斗地主"}},
                                        Json{{"game_type", 2}, {"game_name", "五子棋"}},
                                        Json{{"game_type", 3}, {"game_name", "拔河"}}});
  return list;
}

}  // namespace

SandboxBag::SandboxBag(Settings settings, std::function<Clock::time_point()> clock)
    : settings_(settings), users_(UserMemory{settings.maxUsers, settings.memory}, std::move(clock)) {
  // When users_ forgets a user, the size of their picture must leave the total. Otherwise the
  // budget would shrink with each forgotten picture and upload() would drop others too early.
  users_.onForget = [this](int32_t, State& s) {
    if (s.picture) pictureBytes_ -= s.picture->size();
  };
}

// The caller must hold mutex_. Idle users are dropped before the lookup, so somebody returning
// after too long starts again with fresh goods.
SandboxBag::State& SandboxBag::state(int32_t userId) {
  users_.forgetIdle();
  bool fresh = false;
  State& s = users_.at(userId, &fresh);
  if (!fresh) return s;
  // Sex 0 gives 1 and sex 1 gives 2, the numbering of the "dress_sex" field.
  const int32_t dressSex = WebCatalog::sex(userId) + 1;
  s.worn = WebCatalog::items(userId, 1);
  s.bag = WebCatalog::items(userId, 2);
  // Each user gets a block of 100 ids. User 2000000 has base 200000000 and user 2000001 has
  // 200000100. The product is taken in 64 bits because it can exceed int32_t; the remainder is at
  // most 1999999900 for a positive id, so the offsets added below still fit.
  const int32_t base = static_cast<int32_t>(int64_t{userId} * 100 % 2000000000);
  // Offsets 56 to 69 are given out by hand below, so the counter starts just above them. A new
  // fixed item needs an unused offset under 70.
  s.nextId = base + 70;
  const int32_t sex = dressSex - 1;
  s.bag.push_back(cloth(base + 60, WebCatalog::clothCode(sex, "top").c_str(), "条纹衬衫", 102, dressSex));
  s.bag.push_back(cloth(base + 61, WebCatalog::clothCode(sex, "hair").c_str(), "长发", 101, dressSex));
  // Deliberately for the other sex: with dressSex 1 this gives 2, so the bag holds a piece that
  // does not match its owner.
  s.bag.push_back(cloth(base + 62, WebCatalog::clothCode(1 - sex, "shoes").c_str(), "运动鞋", 104, 3 - dressSex));
  Json suit = cloth(base + 63, "gj1", "校园套装", 100, dressSex);
  suit["amount"] = 2;
  // The parts are stored as JSON text inside a string, not as a nested array; get_items_from_suit
  // parses the text again.
  suit["custom_def"] = Json::array({Json{{"id", base + 64}, {"sp_id", WebCatalog::clothCode(sex, "top")}},
                                    Json{{"id", base + 65}, {"sp_id", WebCatalog::clothCode(sex, "bottom")}}})
                           .dump();
  s.bag.push_back(suit);
  // The props that are used up, split, exchanged or spent on a score clearing.
  s.bag.push_back(prop(base + 66, "yh1", "烟花", 40106, 5));
  s.bag.push_back(prop(base + 67, "ql1", "负分清零卡", 40106, 2));
  s.bag.push_back(prop(base + 68, "jb1", "金币兑换券", 40102, 1));
  // A design of the user's own, bound to them: it can be produced in copies.
  Json design = cloth(base + 69, "diy1", "我的设计", 20001, dressSex);
  // "is_diy" 1 together with the user's own id as "maker_id" is what the produce call checks
  // before it makes copies.
  design["is_diy"] = 1;
  design["bind"] = 1;
  design["maker_id"] = userId;
  design["maker_name"] = WebCatalog::nickname(userId);
  design["gold"] = 10;
  design["money"] = 25;
  s.bag.push_back(design);
  // Opened with a golden key, or spent on the treasure maze.
  s.bag.push_back(prop(base + 58, "wc02", "黄金宝箱", 40106, 2));
  s.bag.push_back(prop(base + 59, "wc03", "寻宝券", 40106, 1));
  // The family props: founding one, renaming one.
  s.bag.push_back(prop(base + 56, "ga1", "家族令", 40101, 1));
  s.bag.push_back(prop(base + 57, "ga2", "家族改名卡", 40101, 1));
  // The master-disciple props and the pick and vote props.
  s.bag.push_back(prop(s.nextId++, "st1", "出师卡", 40101, 1));
  s.bag.push_back(prop(s.nextId++, "st2", "逐徒卡", 40101, 1));
  s.bag.push_back(prop(s.nextId++, "cz1", "随机选人卡", 40101, 1));
  s.bag.push_back(prop(s.nextId++, "cz2", "投票卡", 40101, 1));
  // A turntable to fill with prizes and offer to another player.
  s.bag.push_back(prop(turntableId(userId), "cz5", "幸运转盘", 40106, 1));
  return s;
}

// Uses up one unit. Item id 0 accepts the first entry with that code; any other id must match as
// well as the code. An amount of 2 becomes 1, and the next call removes the entry. On false the
// bag is unchanged.
bool SandboxBag::take(int32_t userId, int32_t itemId, const std::string& spId) {
  std::lock_guard lock(mutex_);
  State& s = state(userId);
  auto it = std::find_if(s.bag.begin(), s.bag.end(), [&](const Json& e) {
    return e.value("sp_id", "") == spId && (itemId == 0 || e.value("id", 0) == itemId);
  });
  if (it == s.bag.end()) return false;
  const int32_t left = it->value("amount", 1) - 1;
  if (left > 0)
    (*it)["amount"] = left;
  else
    s.bag.erase(it);
  return true;
}

// Returns a copy, which stays valid after the lock is released; the bag keeps its entry.
std::optional<Json> SandboxBag::entry(int32_t userId, int32_t itemId) {
  std::lock_guard lock(mutex_);
  State& s = state(userId);
  for (const Json& e : s.bag)
    if (e.value("id", 0) == itemId) return e;
  return std::nullopt;
}

// Status 1 lists the worn items, all under "item_list", and status 2 sorts the bag into the three
// tabs. Status 13 is accepted by invoke() and gets three empty lists.
Json SandboxBag::findItems(State& s, int32_t status) const {
  Json clothes = Json::array(), props = Json::array(), furniture = Json::array();
  if (status == 1) clothes = s.worn;
  if (status == 2)
    for (const auto& item : s.bag) (inClothesTab(item) ? clothes : isFurniture(item) ? furniture : props).push_back(item);
  Json reply{{"item_list", clothes}, {"prop_item_list", props}, {"furniture_item_list", furniture}};
  if (status == 1) reply["leftGrid"] = s.leftGrid;
  if (status == 2) {
    // Counts entries, not units: a stack of five fireworks fills one grid cell.
    reply["true_cloth_num"] = static_cast<int32_t>(clothes.size());
    reply["cloth_grid_num"] = s.clothGrid;
    reply["true_prop_num"] = static_cast<int32_t>(props.size());
    reply["prop_grid_num"] = s.propGrid;
    reply["true_furniture_num"] = static_cast<int32_t>(furniture.size());
    reply["furniture_grid_num"] = s.furnitureGrid;
  }
  return reply;
}

std::optional<Json> SandboxBag::invoke(int32_t userId, const std::string& path, const Field& field) {
  std::lock_guard lock(mutex_);
  State& s = state(userId);
  if (path == "/invoke/item/find_items") {
    const int32_t status = FormNumber(field("status"));
    if (status != 1 && status != 2 && status != 13) return Json{{"error", "参数错误"}};
    return findItems(s, status);
  }
  if (path == "/invoke/item/status_update2") {
    // "status_1" puts an item on and "status_2" takes one off. The second is read only when the
    // first is not a positive id, so one call makes one move at most.
    if (const int32_t id = FormNumber(field("status_1")); id > 0)
      return move(s.bag, s.worn, id) ? Json{{"result", "ok"}} : Json{{"error", "物品不存在"}};
    if (const int32_t id = FormNumber(field("status_2")); id > 0)
      return move(s.worn, s.bag, id) ? Json{{"result", "ok"}} : Json{{"error", "物品不存在"}};
    return Json{{"error", "参数错误"}};
  }
  if (path == "/invoke/item/tidy_up_bag") {
    // The stable sort keeps entries of the same category in the order they had.
    std::stable_sort(s.bag.begin(), s.bag.end(), [](const Json& a, const Json& b) {
      return a.value("category_id", 0) < b.value("category_id", 0);
    });
    return Json{{"result", "ok"}};
  }
  if (path == "/invoke/item/increase_item_grid") {
    switch (FormNumber(field("bagType"))) {
      case 0: return Json{{"gridNum", s.clothGrid += 35}};
      case 1: return Json{{"gridNum", s.propGrid += 35}};
      case 2: return Json{{"gridNum", s.furnitureGrid += 35}};
      // The worn grid grows by 8 only while it is below 8, so after one success further calls are
      // refused. The three bag grids have no such limit.
      case 3:
        if (s.leftGrid >= 8) return Json{{"error", "服装格已全部开通"}};
        return Json{{"leftGrid", s.leftGrid += 8}};
      default: return Json{{"error", "参数错误"}};
    }
  }
  if (path == "/invoke/model/get_items_from_suit") {
    const int32_t id = FormNumber(field("item_id"));
    auto it = std::find_if(s.bag.begin(), s.bag.end(), [id](const Json& e) { return e.value("id", 0) == id && isSuit(e); });
    if (it == s.bag.end()) return Json{{"error", "套装不存在"}};
    // The suit is copied because its definition is still needed after the erase, and adding parts
    // to the bag would invalidate the iterator anyway.
    const Json suit = *it;
    s.bag.erase(it);
    Json parts = Json::array();
    // With exceptions turned off, malformed text gives a discarded value instead of throwing. That
    // is not an array, so the parts list stays empty.
    const Json def = Json::parse(suit.value("custom_def", "[]"), nullptr, false);
    if (def.is_array())
      for (const auto& p : def) {
        // The fallback id is evaluated for each part, so nextId moves on even when the part brings
        // its own id. Gaps in the numbering are harmless.
        Json part = cloth(p.value("id", s.nextId++), "", "套装部件", 102, suit.value("dress_sex", 0));
        part["sp_id"] = p.value("sp_id", "");
        // The category follows the end of the code: "bottom" gives 103, everything else 102.
        part["category_id"] = part["sp_id"].get<std::string>().ends_with("bottom") ? 103 : 102;
        s.bag.push_back(part);
        parts.push_back(part);
      }
    return Json{{"item_list", parts}};
  }
  if (path == "/invoke/shop/repair_price") {
    int32_t expired = 0;
    // Each true comparison adds 1. A duration of -1 marks an expired item, so two of them cost 240
    // gold or 60 money. This only quotes a price and changes nothing.
    for (const auto& w : s.worn) expired += w.value("duration", 0) == -1 && w.value("max_duration", 0) > 0;
    return Json{{"gold", 120 * expired}, {"money", 30 * expired}};
  }
  if (path == "/invoke/upload/ask_render") return Json{{"result", "ok"}};
  // An empty result from spend() means the path is not one of its own, or that it leaves the item
  // to others; an error reply is a result and ends the search.
  if (auto reply = spend(s, userId, path, field)) return reply;
  return treasure(s, path, field);
}

std::optional<Json> SandboxBag::spend(State& s, int32_t userId, const std::string& path, const Field& field) {
  if (path == "/invoke/game/get_game_type") return Json{{"list", games()}};
  const int32_t id = FormNumber(field("item_id"));
  auto it = findEntry(s.bag, id);
  // The lookup is shared by the branches below, so each one must test inBag before it uses the
  // iterator.
  const bool inBag = id > 0 && it != s.bag.end();
  // Takes n units off the entry, and the entry itself with its last unit.
  const auto takeUnits = [&](int32_t n) {
    // The iterator is dead once the last unit is gone, so whatever a reply needs from the entry
    // must be read before this is called. Callers make sure that n is not above the amount.
    const int32_t left = it->value("amount", 1) - n;
    if (left > 0) (*it)["amount"] = left;
    else s.bag.erase(it);
  };
  if (path == "/invoke/shop/sell") {
    if (!inBag) return Json{{"error", "物品不存在"}};
    // The whole stack goes, not a single unit.
    s.bag.erase(it);
    return Json{{"result", "ok"}};
  }
  if (path == "/invoke/item/item_split") {
    if (!inBag) return Json{{"error", "物品不存在"}};
    const int32_t amount = it->value("amount", 1);
    const int32_t n = FormNumber(field("split_amount"));
    // At least one unit must stay behind: a stack of 5 can give away 1 to 4. Splitting off 2
    // leaves 3 under the old id and puts 2 under a new one.
    if (isSuit(*it) || n <= 0 || n >= amount) return Json{{"error", "不可拆分"}};
    Json part = *it;
    part["id"] = s.nextId++;
    part["amount"] = n;
    (*it)["amount"] = amount - n;
    // Comes after the change to the old entry, because growing the array can move its elements and
    // invalidate the iterator.
    s.bag.push_back(part);
    return Json{{"item_id", part["id"]}};
  }
  if (path == "/invoke/upload/produce") {
    if (!inBag) return Json{{"error", "物品不存在"}};
    if (it->value("is_diy", 0) != 1 || it->value("maker_id", 0) != userId)
      return Json{{"error", "只能生产自己设计的服装"}};
    const int32_t n = FormNumber(field("amount"));
    // One call makes 1 to 98 copies, as a single new entry; the design itself stays in the bag.
    if (n <= 0 || n > 98) return Json{{"error", "生产数量错误"}};
    Json copy = *it;
    // Both numbers come from the user's one counter. In a fresh bag it stands at base + 74, so the
    // copy gets that id and the next one as its product number.
    copy["id"] = s.nextId++;
    copy["amount"] = n;
    copy["bind"] = 0;
    // The copies are put on the flea market under a product number of their own.
    copy["fm_id"] = s.nextId++;
    s.bag.push_back(copy);
    return Json{{"item_id", copy["id"]}, {"fm_id", copy["fm_id"]}};
  }
  if (path == "/invoke/item/gold_exchange") {
    if (!inBag || it->value("category_id", 0) != 40102) return Json{{"error", "物品不存在"}};
    // An empty user id gets a message of its own, before the number is looked at.
    if (field("web_user_id").empty()) return Json{{"error", "用户ID不能为空"}};
    const int32_t target = FormNumber(field("web_user_id"));
    if (target <= 0) return Json{{"error", "用户ID错误"}};
    const int32_t type = FormNumber(field("type"));
    if (type < 0) return Json{{"error", "参数错误"}};
    // Reached only when all checks have passed, so a refused request costs no voucher.
    s.bag.erase(it);
    return Json{{"success", "兑换成功，金币已发放给用户" + std::to_string(target)}};
  }
  if (path == "/invoke/game/game_score_clear") {
    if (!inBag || it->value("sp_id", "") != "ql1") return Json{{"error", "物品不存在"}};
    const int32_t type = FormNumber(field("game_type"));
    // Reading a key of a const object requires that the key exists; each entry of the fixed list
    // has it.
    if (std::none_of(games().begin(), games().end(), [type](const Json& g) { return g["game_type"] == type; }))
      return Json{{"error", "请选择游戏"}};
    takeUnits(1);
    return Json{{"result", "ok"}};
  }
  if (path == "/invoke/item/use") {
    // The action panels' own goods are not in the bag: they answer those.
    if (!inBag) return std::nullopt;
    if (field("key_info").empty()) return Json{{"error", "参数错误"}};
    const int32_t n = FormNumber(field("amount"));
    if (n <= 0 || n > it->value("amount", 1)) return Json{{"error", "数量不足"}};
    // Read before takeUnits, which may erase the entry together with its name.
    const std::string name = it->value("name", "");
    takeUnits(n);
    return Json{{"message", "您使用了" + name}};
  }
  return std::nullopt;
}

// mazeLevel is 0 outside the maze and 1 to 7 inside. The two lambdas below set it and build the
// matching reply together, so the stored level and the scene sent to the client agree: level 3
// gives "7000003".
std::optional<Json> SandboxBag::treasure(State& s, const std::string& path, const Field& field) {
  // The maze's levels are scenes 7000001 to 7000007; past the last one the walk ends outside.
  constexpr int32_t kLevels = 7;
  const auto level = [&s](int32_t n) {
    s.mazeLevel = n;
    return Json{{"scene_id", std::to_string(7000000 + n)}, {"level", n}};
  };
  const auto out = [&s] {
    s.mazeLevel = 0;
    return Json{{"scene_id", "8000007"}, {"level", 0}};
  };
  // first_enter is left out because it starts a walk and must work from outside, where the other
  // maze calls except get_Level are refused.
  const bool maze = path.starts_with("/invoke/treasurehunt/") && path != "/invoke/treasurehunt/first_enter";
  if (maze && path != "/invoke/treasurehunt/get_Level" && s.mazeLevel <= 0) return Json{{"error", "您不在迷宫中"}};
  if (path == "/invoke/treasurehunt/get_Level") return Json{{"level", s.mazeLevel}};
  if (path == "/invoke/treasurehunt/enter_next") {
    // A door leads one level on; the NPC's chance skips one (but never past the last level).
    if (FormNumber(field("chance")) == 1) {
      if (s.mazeLevel >= kLevels) return Json{{"error", "已经是最后一层了"}};
      // Capped at the last level: from 4 the chance leads to 6, and from 6 to 7 instead of 8.
      return level(std::min(s.mazeLevel + 2, kLevels));
    }
    // An ordinary door on level 7 leads outside.
    return s.mazeLevel + 1 > kLevels ? out() : level(s.mazeLevel + 1);
  }
  // Each level's box holds as many roses as the level's number.
  const auto prize = [&s] { return "玫瑰花×" + std::to_string(s.mazeLevel); };
  if (path == "/invoke/treasurehunt/show_reward")
    return Json{{"info", "第" + std::to_string(s.mazeLevel) + "层的宝箱里有" + prize() + "，领取后继续前进"}};
  if (path == "/invoke/treasurehunt/get_reward") {
    if (s.mazeBoxLevel == s.mazeLevel) return Json{{"error", "这一层的宝箱已经打开过了"}};
    s.mazeBoxLevel = s.mazeLevel;
    // The prize text and the amount of roses must be fixed before the move below changes
    // mazeLevel. On level 3 the user gets three roses, and the message then names level 4 as the
    // next one.
    const std::string got = prize();
    s.bag.push_back(prop(s.nextId++, "hua1", "玫瑰花", 40101, s.mazeLevel));
    Json move = s.mazeLevel >= kLevels ? out() : level(s.mazeLevel + 1);
    // Level 0 in the reply means that the box was on the last level and the walk is over.
    move["message"] = move["level"] == 0 ? "恭喜获得" + got + "，您已走出迷宫" : "恭喜获得" + got + "，前往第" + std::to_string(s.mazeLevel) + "层";
    return move;
  }
  if (maze) return std::nullopt;
  if (path != "/invoke/item/golden_box" && path != "/invoke/treasurehunt/first_enter") return std::nullopt;
  const int32_t id = FormNumber(field("item_id"));
  auto it = findEntry(s.bag, id);
  // Each call uses up its own kind of prop, so a chest cannot pay for the maze, nor a ticket for a
  // chest.
  const char* kind = path == "/invoke/item/golden_box" ? "wc02" : "wc03";
  if (id <= 0 || it == s.bag.end() || it->value("sp_id", "") != kind) return Json{{"error", "物品不存在"}};
  const int32_t left = it->value("amount", 1) - 1;
  if (left > 0) (*it)["amount"] = left;
  else s.bag.erase(it);
  if (path == "/invoke/treasurehunt/first_enter") {
    // Without the reset, a user who opened the first box and then entered again would find level 1
    // marked as already opened.
    s.mazeBoxLevel = 0;
    return level(1);
  }
  // The boxes hold, one after the other, a ring, a dress effect and then roses.
  static constexpr struct {
    const char* sp;
    const char* name;
    int32_t category;
  } kGifts[] = {{"jz1", "银戒指", 40204}, {"wf1", "光环特效", 40401}, {"hua1", "玫瑰花", 40101}};
  // The counter belongs to the user and keeps growing, while the index stops at the last gift:
  // counts 0 and 1 give the ring and the effect, 2 and above the roses.
  const auto& gift = kGifts[std::min<size_t>(static_cast<size_t>(s.boxesOpened++), std::size(kGifts) - 1)];
  // The ring and the effect are built as props, but their categories make inClothesTab list them
  // with the clothes.
  s.bag.push_back(prop(s.nextId++, gift.sp, gift.name, gift.category, 1));
  return Json{{"m", gift.name}};
}

// Replaces whatever id the entry came with by the next one of the receiving user. The returned
// copy carries the new id.
Json SandboxBag::receive(int32_t userId, Json entry) {
  std::lock_guard lock(mutex_);
  State& s = state(userId);
  entry["id"] = s.nextId++;
  s.bag.push_back(entry);
  return entry;
}

Json SandboxBag::receiveProp(int32_t userId, const std::string& spId, const std::string& name, int32_t category,
                            int32_t amount) {
  // The id 0 is only a placeholder, since receive() assigns the real one. The lock is taken there,
  // not here.
  return receive(userId, prop(0, spId, name, category, amount));
}

// Removes the entry with all its units and hands it to the caller. give() can put it back under
// the same id.
std::optional<Json> SandboxBag::takeEntry(int32_t userId, int32_t itemId) {
  std::lock_guard lock(mutex_);
  State& s = state(userId);
  auto it = findEntry(s.bag, itemId);
  if (itemId <= 0 || it == s.bag.end()) return std::nullopt;
  Json entry = *it;
  s.bag.erase(it);
  return entry;
}

// Unlike receive() this keeps the entry's id. If the bag still holds that id the amounts are
// added, so 2 units returned to a stack of 3 make 5.
void SandboxBag::give(int32_t userId, Json entry) {
  std::lock_guard lock(mutex_);
  State& s = state(userId);
  auto it = findEntry(s.bag, entry.value("id", 0));
  if (it == s.bag.end()) s.bag.push_back(std::move(entry));
  else (*it)["amount"] = it->value("amount", 1) + entry.value("amount", 1);
}

Json SandboxBag::furniture(int32_t userId) {
  std::lock_guard lock(mutex_);
  Json list = Json::array();
  for (const auto& item : state(userId).bag)
    if (isFurniture(item)) list.push_back(item);
  return list;
}

// Needs no lock, as it reads only the settings and its argument. The byte size is checked first,
// which spares decoding an oversized upload.
std::optional<std::string> SandboxBag::refusePicture(const std::string& bytes) const {
  if (bytes.size() > settings_.maxPictureBytes) return "图片太大";
  platform::ImageLimits limits;
  limits.maxWidth = limits.maxHeight = settings_.maxPictureSide;
  // Multiplied in 64 bits, because the square of a large side would not fit in 32: 50000 squared
  // is 2500000000.
  limits.maxPixels = int64_t{settings_.maxPictureSide} * settings_.maxPictureSide;
  if (!platform::decodeImage(platform::asBytes(bytes), limits)) return "不是有效的图片";
  return std::nullopt;
}

Json SandboxBag::upload(int32_t userId, std::string bytes) {
  // Checked before locking, so that decoding a picture does not hold up other users' calls.
  if (auto refused = refusePicture(bytes)) return Json{{"error", *refused}};
  std::lock_guard lock(mutex_);
  State& s = state(userId);
  // The replaced picture leaves the total before the new one is added, so a user counts once. The
  // new size must be read before the bytes are moved away.
  if (s.picture) pictureBytes_ -= s.picture->size();
  pictureBytes_ += bytes.size();
  s.picture = std::move(bytes);
  // Over the budget the pictures of the users unseen longest go first; the new one stays.
  users_.forEachOldestFirst([&](int32_t other, State& o) {
    // Checked before each user, so no more pictures are dropped than needed. Returning false ends
    // the walk. The others lose only the picture, not their bag, and the uploader is passed over
    // even if the new picture alone exceeds the budget.
    if (pictureBytes_ <= settings_.pictureBudget) return false;
    if (other != userId && o.picture) {
      pictureBytes_ -= o.picture->size();
      o.picture.reset();
    }
    return true;
  });
  return Json{{"path", picturePath(userId)}};
}

size_t SandboxBag::userCount() const {
  std::lock_guard lock(mutex_);
  return users_.size();
}

size_t SandboxBag::pictureBytes() const {
  std::lock_guard lock(mutex_);
  return pictureBytes_;
}

std::optional<std::string> SandboxBag::picture(int32_t userId) const {
  std::lock_guard lock(mutex_);
  // Uses find() and not state(), so asking for the picture of an unknown user does not create a
  // bag for them.
  const State* s = users_.find(userId);
  if (!s) return std::nullopt;
  return s->picture;
}

}  // namespace lumivale::sandbox
