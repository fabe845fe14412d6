#include "web_catalog.h"

namespace lumivale::sandbox {

namespace {

struct Goods {
  const char* sp_id;
  const char* name;
  int32_t category;
};
// One element per category of the packaged avatars; their pictures lie in the static files.
constexpr Goods kWorn[] = {{"hair", "短发", 101}, {"top", "衬衫", 102}, {"bottom", "长裤", 103}, {"shoes", "布鞋", 104}};
constexpr Goods kBag[] = {{"yd2", "羊驼", 804}, {"hua1", "玫瑰花", 40101}, {"yc6", "倒立", 803}, {"yc13", "跳跃", 803}};

Json entry(int32_t id, const Goods& g) {
  return Json{{"id", id},           {"fma_id", 0},        {"fm_id", 0},           {"sp_id", g.sp_id},
              {"is_diy", 0},        {"name", g.name},     {"category_id", g.category}, {"amount", 1},
              {"duration", 0},      {"max_duration", 0},  {"make_date", "2016-11-08 10:00:00"}};
}

}  // namespace

std::string WebCatalog::nickname(int32_t userId) {
  return "游客" + std::to_string(userId - GameWorld::kFirstUserId + 1);
}

int32_t WebCatalog::sex(int32_t userId) { return userId % 2; }

std::string WebCatalog::clothCode(int32_t sex, std::string_view kind) {
  return (sex == 0 ? "g" : "") + std::string(kind);
}

void WebCatalog::addProfile(Json& into, int32_t) {
  into["special_type"] = 0;
  into["admin_level"] = 0;
  // Nobody starts as a VIP: the VIP goods of the shops make one.
  into["vip_type"] = 0;
  into["dress_effects"] = "";
  into["honor"] = 0;
  into["talk_box_color"] = 0;
  into["level"] = 1;
  into["sign"] = "欢迎来到沙盒";
}

Json WebCatalog::selfInfo(int32_t userId) {
  Json info{{"user_id", userId},  {"nickname", nickname(userId)}, {"sex", sex(userId)}, {"money", 5000},
            {"gold", 120},        {"consort_id", 0},             {"consort_name", ""},  {"master_info", ""},
            {"gang_id", 0},       {"gang_name", ""}};
  addProfile(info, userId);
  return info;
}

Json WebCatalog::items(int32_t userId, int32_t status) {
  Json list = Json::array();
  // Item ids are the user id times 100 plus a serial, so no two players share one.
  const int64_t base = int64_t{userId} * 100 % 2000000000;
  int32_t serial = 0;
  if (status == 1)
    for (const auto& g : kWorn) {
      list.push_back(entry(static_cast<int32_t>(base + serial++), g));
      list.back()["sp_id"] = clothCode(sex(userId), g.sp_id);
      // Worn clothes fit their wearer.
      list.back()["dress_sex"] = sex(userId) + 1;
    }
  if (status == 2)
    for (const auto& g : kBag) list.push_back(entry(static_cast<int32_t>(base + 50 + serial++), g));
  return list;
}

Json WebCatalog::categories() {
  Json list = Json::array();
  for (const auto& g : kWorn) list.push_back(Json{{"id", g.category}, {"name", g.name}});
  for (const auto& g : kBag) list.push_back(Json{{"id", g.category}, {"name", g.name}});
  return Json{{"list", list}};
}

}  // namespace lumivale::sandbox
