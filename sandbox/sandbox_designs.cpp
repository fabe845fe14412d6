/*
 * Answers the requests about clothing designs with Json, or with nullopt for a path it doesn't
 * know. Listing, enrolment, reports and review run inside invoke, while publish and buy are
 * separate because they need work done outside the lock. One mutex guards the designs, the reports
 * and the user table; begin runs first under it, so that what follows sees current states. A
 * design moves from Review to Announced to OnSale. Calls into the shops, the bag and the selling
 * class are made without the lock.
 */
#include "sandbox_designs.h"

#include <httplib.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <sstream>

#include "core/records/local_time.h"
#include "form_fields.h"
#include "swatch.h"

namespace lumivale::sandbox {

namespace {

Json refusal(const std::string& text) { return Json{{"error", text}}; }

std::string textAt(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  char b[32];
  std::strftime(b, sizeof b, "%Y-%m-%d %H:%M", &tm);
  return b;
}

// The tier that applies to `num` (tiers by rising amount), as a percentage.
int32_t percentFor(const Json& tiers, int32_t num) {
  // Without a fitting tier the full price holds. The last fitting tier wins, which is why they
  // must rise by amount: with 5 at 90 and 10 at 80, buying 3 gives 100, 7 gives 90 and 12 gives
  // 80.
  int32_t percent = 100;
  if (!tiers.is_array()) return percent;
  for (const Json& t : tiers)
    if (t.is_object() && t.value("amount", 0) <= num) percent = t.value("scale", 100);
  return percent;
}

}  // namespace

std::vector<Json> SandboxDesigns::sampleItems(int32_t first, int32_t sex) {
  const char* kinds[][3] = {{"top", "102", "设计上衣"}, {"bottom", "103", "设计长裤"}, {"shoes", "104", "设计鞋子"}};
  std::vector<Json> items;
  for (int i = 0; i < 3; ++i)
    items.push_back(Json{{"id", first + i}, {"fma_id", 0}, {"fm_id", 0}, {"sp_id", kinds[i][0]}, {"is_diy", 1},
                         {"amount", 1}, {"name", kinds[i][2]}, {"description", "设计师的作品"}, {"dress_sex", sex},
                         {"category_id", std::stoi(kinds[i][1])}, {"maker_name", "设计师"}, {"duration", 3000},
                         {"max_duration", 3000}, {"gold", 5}, {"money", 100}, {"level_required", 1}});
  return items;
}

// clock_ is declared before users_, so it is already filled when users_ is built from it, while
// the parameter has been moved from by then.
SandboxDesigns::SandboxDesigns(SandboxShops& shops, SandboxBag& bag, SandboxSelling& selling, std::function<Clock::time_point()> clock,
                               UserMemory users)
    : shops_(shops), bag_(bag), selling_(selling), clock_(std::move(clock)), users_(users, clock_) {
  // forget takes no lock of its own: mutex_ isn't recursive, and begin, which runs forgetIdle, is
  // called with it held.
  users_.onForget = [this](int32_t userId, Activity&) { forget(userId); };
  const auto now = clock_();
  const std::time_t wall = std::time(nullptr);
  // Takes the design by value, so the templates below stay without id and items and can be copied
  // again. The first one gets id 5001 and items 1500050010 to 1500050012; steps of ten keep the
  // sets of three apart.
  const auto add = [&](Design d) {
    d.id = nextDesign_++;
    d.items = sampleItems(1500000000 + d.id * 10, d.sex);
    d.onSaleSince = now;
    d.pic = "cloth/sample" + std::to_string(d.id % 3) + ".png";
    designs_[d.id] = std::move(d);
  };
  Design spring;
  spring.maker = kMakerA, spring.makerName = "设计师小美", spring.name = "Spring", spring.color = "粉色", spring.category = "套装";
  spring.type = 1, spring.amount = 50, spring.gold = 10, spring.money = 500, spring.state = State::OnSale, spring.sex = 1;
  spring.atTime = textAt(wall - 3600);
  add(spring);
  Design summer;
  summer.maker = kMakerB, summer.makerName = "设计师阿杰", summer.name = "Summer", summer.color = "蓝色", summer.category = "套装";
  summer.type = 2, summer.limitTime = 30, summer.gold = 10, summer.money = 500, summer.state = State::OnSale, summer.sex = 2;
  summer.scale = R"([{"amount":5,"scale":90},{"amount":10,"scale":80}])";
  summer.atTime = textAt(wall - 600);
  add(summer);
  // Released on a whole minute, as a maker's release time is written.
  const std::time_t release = (wall + kFirstRelease.count()) / 60 * 60 + 60;
  Design autumn = spring;
  autumn.name = "Autumn", autumn.state = State::Announced, autumn.atTime = textAt(release);
  // The delay is 180 seconds less the seconds already run in the current minute: started at
  // 12:00:30, the release is at 12:03:00, 150 seconds later.
  autumn.releaseAt = now + std::chrono::seconds(release - wall);
  add(autumn);
  Design winter = summer;
  winter.name = "Winter", winter.state = State::Review, winter.atTime = textAt(wall + 3 * 86400);
  winter.releaseAt = now + std::chrono::days(3);
  add(winter);
  Design snow = spring;
  snow.name = "Snow", snow.state = State::Review, snow.atTime = textAt(wall + 4 * 86400);
  snow.releaseAt = now + std::chrono::days(4);
  add(snow);
}

// The caller must hold mutex_. No timer stands behind the releases: a due design changes state
// when the next request arrives here.
void SandboxDesigns::begin(int32_t userId, bool acts) {
  users_.forgetIdle();
  if (acts) users_.at(userId);
  else users_.touch(userId);
  const auto now = clock_();
  for (auto& [id, d] : designs_)
    if (d.state == State::Announced && now >= d.releaseAt) {
      d.state = State::OnSale;
      // Counting from the due time and not from this request keeps the countdown right: a 30
      // minute design first asked for 10 minutes late has 20 minutes left.
      d.onSaleSince = d.releaseAt;
    }
}

// Runs with mutex_ held. erase returns the next iterator, so the loop steps forward by hand only
// when nothing was erased.
void SandboxDesigns::forget(int32_t userId) {
  std::set<int32_t> gone;
  for (auto it = designs_.begin(); it != designs_.end();) {
    if (it->second.maker == userId) {
      gone.insert(it->first);
      it = designs_.erase(it);
    } else {
      it->second.enrolled.erase(userId);
      it->second.reporters.erase(userId);
      ++it;
    }
  }
  // gone also takes out the reports of other users on the removed designs, which would otherwise
  // point at ids that no longer exist.
  std::erase_if(reports_, [&](const Report& r) { return r.userId == userId || gone.contains(r.clothId); });
}

size_t SandboxDesigns::userCount() const {
  std::lock_guard lock(mutex_);
  return users_.size();
}
size_t SandboxDesigns::designCount() const {
  std::lock_guard lock(mutex_);
  return designs_.size();
}
size_t SandboxDesigns::reportCount() const {
  std::lock_guard lock(mutex_);
  return reports_.size();
}

Json SandboxDesigns::entry(const Design& d, int32_t userId, bool withSaleKeys, bool withReport) const {
  Json e{{"id", d.id},           {"name", d.name},       {"maker_id", d.maker},   {"maker_name", d.makerName},
         {"status", 0},          {"dress_sex", d.sex},   {"category", d.category}, {"color", d.color},
         {"scale", d.scale},     {"pic", d.pic},         {"on_sale", d.state == State::OnSale ? 1 : 0},
         {"type", d.type},       {"amount", d.amount},   {"limit_time", d.limitTime}, {"at_time", d.atTime},
         {"gold", d.gold},       {"money", d.money}};
  if (withSaleKeys) {
    e["is_enroll"] = d.enrolled.contains(userId) ? 1 : 0;
    // Limited quantity: a day to buy; limited time: its minutes from the release.
    const auto total = d.type == 2 ? std::chrono::seconds(d.limitTime * 60) : std::chrono::seconds(86400);
    // A type 2 design with limitTime 30 has 1800 seconds, so 600 seconds after onSaleSince 1200
    // remain. Past the end the difference turns negative and is held at 0.
    const auto left = std::chrono::duration_cast<std::chrono::seconds>(total - (clock_() - d.onSaleSince)).count();
    e["leave_time"] = std::max<int64_t>(left, 0);
  }
  if (withReport) e["is_report"] = d.reporters.empty() ? 0 : 1;
  e["item_list"] = d.items;
  return e;
}

// The first three paths leave before the lock below is taken: publish and buy lock mutex_
// themselves and would deadlock on it.
std::optional<Json> SandboxDesigns::invoke(int32_t userId, const std::string& path, const Field& field) {
  if (path == "/invoke/item/find_sale_cloth_items") return Json{{"item_list", selling_.ownClothes(userId)}};
  if (path == "/invoke/upload/publish_cloth") return publish(userId, field);
  if (path == "/invoke/itemshop/cloth_buy") return buy(userId, field);
  static const std::set<std::string> kAnswered = {"/invoke/itemshop/get_cloth_sale", "/invoke/itemshop/get_cloth_foreshow",
                                               "/invoke/itemshop/get_cloth_for_check", "/invoke/itemshop/get_cloth_report_list",
                                               "/invoke/itemshop/check_cloth_publish", "/invoke/itemshop/delete_cloth"};
  const bool keeps = path == "/invoke/itemshop/cloth_enroll" || path == "/invoke/upload/report_cloth";
  if (!keeps && !kAnswered.contains(path)) return std::nullopt;
  std::lock_guard lock(mutex_);
  begin(userId, keeps);
  if (path == "/invoke/itemshop/get_cloth_sale") {
    const int32_t type = FormNumber(field("type"));
    Json list = Json::array();
    for (const auto& [id, d] : designs_)
      if (d.state == State::OnSale && d.type == type) list.push_back(entry(d, userId, true, false));
    return Json{{"list", list}};
  }
  if (path == "/invoke/itemshop/get_cloth_foreshow") {
    Json list = Json::array();
    for (const auto& [id, d] : designs_)
      if (d.state == State::Announced) list.push_back(entry(d, userId, false, false));
    return Json{{"list", list}};
  }
  if (path == "/invoke/itemshop/get_cloth_for_check") {
    Json list = Json::array();
    // A user reviews the designs of others.
    for (const auto& [id, d] : designs_)
      if (d.state == State::Review && d.maker != userId) list.push_back(entry(d, userId, false, true));
    return Json{{"list", list}};
  }
  // Looked up after begin, which may erase designs and so invalidate an iterator taken earlier. It
  // can be end() here, and each branch below checks for that.
  auto design = designs_.find(FormNumber(field("id")));
  if (path == "/invoke/itemshop/cloth_enroll") {
    if (design == designs_.end() || design->second.state != State::OnSale || design->second.type != 1) return refusal("作品不存在");
    if (!design->second.enrolled.insert(userId).second) return refusal("您已报名");
    return Json{{"result", "ok"}};
  }
  if (path == "/invoke/upload/report_cloth") {
    if (design == designs_.end()) return refusal("作品不存在");
    // A user's oldest report makes room past the few kept.
    while (static_cast<size_t>(std::count_if(reports_.begin(), reports_.end(), [&](const Report& o) { return o.userId == userId; })) >=
           kReportsPerUser)
      reports_.erase(std::find_if(reports_.begin(), reports_.end(), [&](const Report& o) { return o.userId == userId; }));
    Report r;
    r.id = nextReport_++;
    r.clothId = design->first;
    r.userId = userId;
    r.content = field("content");
    for (int i = 1; i <= 9; ++i)
      if (std::string name = field("file" + std::to_string(i)); !name.empty()) r.pics.push_back(name);
    design->second.reporters.insert(userId);
    reports_.push_back(std::move(r));
    return Json{{"result", "ok"}};
  }
  if (path == "/invoke/itemshop/get_cloth_report_list") {
    Json list = Json::array();
    for (const Report& r : reports_) {
      if (design == designs_.end() || r.clothId != design->first) continue;
      Json pics = Json::array();
      for (const auto& p : r.pics) pics.push_back(Json{{"filename", p}});
      list.push_back(Json{{"id", r.id}, {"cloth_id", r.clothId}, {"user_id", r.userId}, {"nickname", "玩家" + std::to_string(r.userId)},
                          {"content", r.content}, {"pic_list", pics}});
    }
    return Json{{"list", list}};
  }
  if (path == "/invoke/itemshop/check_cloth_publish") {
    if (design == designs_.end() || design->second.state != State::Review) return refusal("作品不存在");
    if (design->second.maker == userId) return refusal("不能审核自己的作品");
    // 1 announces the design with its release time unchanged, 2 removes it, and any other value
    // leaves it in review.
    const int32_t pass = FormNumber(field("pass"));
    if (pass == 1) design->second.state = State::Announced;
    else if (pass == 2) designs_.erase(design);
    else return refusal("参数错误");
    return Json{{"result", "ok"}};
  }
  if (path == "/invoke/itemshop/delete_cloth") {
    // Withdrawal fits between the passed review and the release. As begin ran above, a design that
    // is due by now is already on sale and gets refused.
    if (design == designs_.end() || design->second.state != State::Announced) return refusal("作品不存在");
    if (design->second.maker != userId) return refusal("只能撤回自己的作品");
    designs_.erase(design);
    return Json{{"result", "ok"}};
  }
  return std::nullopt;
}

// Fills a local design and takes the lock near the end, so a refusal at any check leaves the
// stored designs untouched.
std::optional<Json> SandboxDesigns::publish(int32_t userId, const Field& field) {
  const int32_t type = FormNumber(field("type"));
  if (type != 1 && type != 2) return refusal("参数错误");
  const auto at = ReadLocalMinute(field("at_time"));
  if (!at) return refusal("发布时间格式不正确！");
  // Exactly 24 hours pass. As the form's time has no seconds, at 10:00:30 tomorrow's 10:00 is
  // 86370 seconds away and refused, while 10:01 is 86430 and accepted.
  if (std::difftime(*at, std::time(nullptr)) < 86400) return refusal("时间必须大于24小时！");
  const std::string name = field("name");
  if (type == 1 && name.empty()) return refusal("名字不能为空！");
  const int32_t money = FormNumber(field("money"));
  const std::string goldText = field("gold");
  const int32_t gold = goldText.empty() ? 0 : FormNumber(goldText);
  if (money < 100) return refusal("不能小于100铜！");
  if (gold < 0) return refusal("参数错误");
  Design d;
  d.type = type;
  if (type == 1) {
    d.amount = FormNumber(field("amount"));
    if (d.amount < 1 || d.amount > 99) return refusal("限量输入不正确");
  } else {
    d.limitTime = FormNumber(field("limit_time"));
    if (d.limitTime < 1 || d.limitTime > 60) return refusal("限时输入不正确");
    if (const std::string scale = field("scale"); !scale.empty()) {
      // With exceptions off, malformed text yields a discarded value, which isn't an array, so the
      // next check refuses it too.
      const Json tiers = Json::parse(scale, nullptr, false);
      if (!tiers.is_array() || tiers.size() > 4) return refusal("折扣格式不正确");
      for (const Json& t : tiers)
        if (!t.is_object() || !t.contains("amount") || !t.contains("scale")) return refusal("折扣格式不正确");
      d.scale = scale;
    }
  }
  const Json own = selling_.ownClothes(userId);
  std::stringstream ids(field("itemIds"));
  for (std::string part; std::getline(ids, part, ',');) {
    const int32_t id = FormNumber(part);
    bool found = false;
    for (const Json& c : own)
      if (c["id"].get<int32_t>() == id) {
        d.items.push_back(c);
        found = true;
      }
    if (!found) return refusal("物品不存在");
  }
  if (d.items.empty() || d.items.size() > 18) return refusal("出售列表不能为空，请添加出售的列表！");
  d.maker = userId;
  d.makerName = "玩家" + std::to_string(userId);
  d.name = name;
  d.color = field("color");
  d.category = field("category_id");
  d.pic = field("filepath").empty() ? std::string() : "cloth/" + field("filepath");
  d.atTime = field("at_time");
  d.gold = gold;
  d.money = money;
  d.sex = d.items.front().value("dress_sex", 1);
  // The distance in wall time is carried over to the steady clock, the one begin compares with.
  d.releaseAt = clock_() + std::chrono::seconds(static_cast<int64_t>(std::difftime(*at, std::time(nullptr))));
  std::lock_guard lock(mutex_);
  // Must come before the counting below, because it may forget users and erase designs. It also
  // enters the user in users_, through which the new design can later be forgotten.
  begin(userId, true);
  // A user's oldest design makes room past the few kept, its reports with it.
  const auto mine = [&] {
    return static_cast<size_t>(std::count_if(designs_.begin(), designs_.end(), [&](const auto& e) { return e.second.maker == userId; }));
  };
  while (mine() >= kDesignsPerUser) {
    // The map is ordered by id and the ids only grow, so the first match is the oldest. Its
    // reports go first, while the iterator still gives the id.
    auto oldest = std::find_if(designs_.begin(), designs_.end(), [&](const auto& e) { return e.second.maker == userId; });
    std::erase_if(reports_, [id = oldest->first](const Report& r) { return r.clothId == id; });
    designs_.erase(oldest);
  }
  d.id = nextDesign_++;
  designs_[d.id] = std::move(d);
  return Json{{"result", "ok"}};
}

// Checks and copies the design under the lock, then charges and delivers without it. The purchase
// goes through with the copy even if the design is removed in between.
std::optional<Json> SandboxDesigns::buy(int32_t userId, const Field& field) {
  const int32_t amount = FormNumber(field("amount"));
  if (amount < 1 || amount > 99) return refusal("购买数量错误");
  Design d;
  {
    std::lock_guard lock(mutex_);
    begin(userId, false);
    auto it = designs_.find(FormNumber(field("id")));
    if (it == designs_.end() || it->second.state != State::OnSale) return refusal("作品不存在");
    if (it->second.type == 1 && !it->second.enrolled.contains(userId)) return refusal("请先报名");
    d = it->second;
  }
  // An empty scale means no tiers but would not parse, so an empty array takes its place and the
  // price stays at 100%.
  const int32_t percent = percentFor(Json::parse(d.scale.empty() ? "[]" : d.scale, nullptr, false), amount);
  // The tier cuts the price of the whole purchase, rounded once at the end: 6 sets at 500 and 90%
  // cost 2700, and 5 at 1 gold come to 4.5, rounded to 5.
  const auto total = [&](int32_t unit) { return static_cast<int64_t>(std::round(double(unit) * amount * percent / 100.0)); };
  // Charging comes before delivery, so a refused payment hands out nothing.
  if (auto refused = shops_.chargeAndTell(userId, total(d.gold), total(d.money))) return refusal(*refused);
  for (Json item : d.items) {
    // Each buyer's copy drops the id stored with the design, which would otherwise reach the bag
    // again with every sale.
    item.erase("id");
    item["amount"] = amount;
    bag_.receive(userId, std::move(item));
  }
  return Json{{"result", "ok"}};
}

void SandboxDesigns::serve(httplib::Server& server) {
  // The pattern has no slash, so a single name under cloth/ matches. An empty result from
  // SwatchPng answers 500.
  server.Get(R"(/resources/cloth/([A-Za-z0-9_.\-]+))", [](const httplib::Request& req, httplib::Response& res) {
    if (auto png = SwatchPng(req.matches[1].str())) res.set_content(*png, "image/png");
    else res.status = 500;
  });
}

}  // namespace lumivale::sandbox
