// The web answers of the scene's menus and panels.

#include <iterator>
#include <set>
#include <sstream>

#include "sandbox_bag.h"
#include "web_catalog.h"

namespace lumivale::sandbox {
namespace {

struct PanelGoods {
  const char* sp_id;
  const char* name;
  int32_t category;
};
// What the action panels list besides the bag: a two-person mount, a dance, a turntable, a prop.
constexpr PanelGoods kPanelGoods[] = {{"ye2", "双人摩托", 805}, {"dd1", "街舞", 806}, {"cz5", "幸运转盘", 40106},
                                      {"hb1", "爱心气球", 40107}, {"bs1", "变身卡", 40105}};

struct DanceAction {
  const char* id;
  const char* name;
  int32_t owned;
  int32_t gold;
};
constexpr DanceAction kDanceActions[] = {{"boy_dance_1", "摇摆", 1, 0},  {"boy_dance_2", "转圈", 1, 0},
                                          {"boy_dance_3", "拍手", 0, 10}, {"boy_dance_4", "踢腿", 0, 15},
                                          {"boy_dance_5", "跳跃", 1, 0},  {"boy_dance_6", "挥手", 0, 20},
                                          {"boy_dance_7", "下蹲", 1, 0},  {"boy_dance_8", "扭腰", 0, 12},
                                          {"boy_dance_9", "鞠躬", 1, 0}};

std::set<int32_t> categoriesOf(const std::string& text) {
  std::set<int32_t> out;
  std::stringstream in(text);
  std::string part;
  while (std::getline(in, part, ','))
    try {
      out.insert(std::stoi(part));
    } catch (const std::exception&) {
    }
  return out;
}

// The id of the user's panel good at `index`: after the bag's ids, so no two players share one.
int32_t panelGoodsId(int32_t userId, size_t index) {
  return static_cast<int32_t>(int64_t{userId} * 100 % 2000000000 + 90 + static_cast<int64_t>(index));
}

size_t countOf(const std::string& actions) {
  if (actions.empty()) return 0;
  size_t n = 1;
  for (char c : actions) n += c == ',';
  return n;
}

}  // namespace

std::optional<Json> WebCatalog::scenePanels(const std::string& path, int32_t userId, const Field& field) {
  if (path == "/invoke/item/find_items") {
    // The bag and the worn items ask without a category; the action panels name theirs.
    std::string wanted = field("category_ids");
    if (wanted.empty()) wanted = field("category_id");
    if (wanted.empty()) return std::nullopt;
    const auto categories = categoriesOf(wanted);
    Json list = Json::array();
    for (const auto& item : items(userId, 2))
      if (categories.contains(item.value("category_id", 0))) list.push_back(item);
    for (size_t i = 0; i < std::size(kPanelGoods); ++i) {
      const auto& g = kPanelGoods[i];
      // The turntable is the bag's own, which its owner fills with prizes.
      const int32_t id = std::string_view(g.sp_id) == "cz5" ? SandboxBag::turntableId(userId) : panelGoodsId(userId, i);
      if (categories.contains(g.category))
        list.push_back(Json{{"id", id}, {"sp_id", g.sp_id}, {"name", g.name}, {"category_id", g.category},
                            {"amount", 2}, {"bind", 0}, {"description", g.name}, {"use_until", "2027-01-01"}});
    }
    return Json{{"item_list", list}};
  }
  if (path == "/invoke/friend/checkIsFriend") return Json{{"is_friend", 0}};
  if (path == "/invoke/friend/add_friend") {
    int32_t other = 0;
    try {
      other = std::stoi(field("user_id"));
    } catch (const std::exception&) {
      return Json{{"error", "参数错误"}};
    }
    return Json{{"user_id", other}, {"nickname", nickname(other)}, {"sex", sex(other)}, {"online", true},
                {"level", 1},       {"vip_type", 0}};
  }
  if (path == "/invoke/task/finish_task") return Json{{"name", "新手任务" + field("tid")}};
  if (path == "/invoke/scene/scene_show_person") return Json{{"count1", 10}, {"count2", 20}, {"count3", 50}};
  if (path == "/invoke/function/get_diy_action") {
    Json list = Json::array();
    int32_t n = 1;
    for (const auto& a : kDanceActions)
      list.push_back(Json{{"id", a.id}, {"name", a.name}, {"is_have", a.owned}, {"number", n++}, {"gold", a.gold}});
    return Json{{"discount", 8}, {"list", list}};
  }
  if (path == "/invoke/itemshop/get_actions_price")
    return Json{{"price", static_cast<int64_t>(countOf(field("actions")) * 10)}};
  if (path == "/invoke/itemshop/buy_actions") {
    if (field("name").empty() || field("actions").empty()) return Json{{"error", "舞蹈名称或动作为空"}};
    return Json{{"result", "success"}, {"name", field("name")}};
  }
  if (path == "/invoke/item/use") {
    // Only the user's own panel goods: another user's item, or none, is not there to use.
    int32_t id = 0;
    try {
      id = std::stoi(field("item_id"));
    } catch (const std::exception&) {
    }
    bool held = false;
    for (size_t i = 0; i < std::size(kPanelGoods); ++i) held = held || (id != 0 && id == panelGoodsId(userId, i));
    if (!held) return Json{{"error", "物品不存在"}};
    if (field("key_info").empty()) return Json{{"error", "参数错误"}};
    return Json{{"message", "使用成功"}};
  }
  return std::nullopt;
}

Json WebCatalog::modelDress(const std::string& sex) {
  if (sex != "0" && sex != "1") return Json{{"error", "参数错误"}};
  // The same pieces for both: each character has its own of every category.
  Json list = Json::array();
  for (const char* kind : {"hair", "top", "bottom", "shoes"}) list.push_back(Json{{"sp_id", kind}});
  return Json{{"list", list}};
}

}  // namespace lumivale::sandbox
