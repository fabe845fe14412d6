/*
 * Keeps the families, their members and the users' materials and wallets in memory, and answers
 * the requests about them. invoke handles a few lookups itself and then offers the path to
 * members, leading, workshop and upgrades in turn; each returns nothing for a path that is not its
 * own. serve adds the picture upload and downloads, and attach the invitations, which run through
 * the game world's messages and tick. All this shares one state under mutex_: the entry points
 * lock it, and helpers such as family, forget, invite and answer expect it to be held.
 */
#include "sandbox_family.h"

#include <httplib.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/services/client_settings.h"
#include "platform/base64.h"
#include "platform/des_cipher.h"
#include "platform/image_codec.h"
#include "platform/json_body.h"
#include "sandbox_bag.h"
#include "sandbox_bots.h"
#include "web_catalog.h"

namespace lumivale::sandbox {

namespace {

// The order of the values matters: the member list is sorted by post, highest first.
constexpr int32_t kLeader = 10, kElder = 8, kOrdinary = 0;
// What the members of a level may number, and how many of them lead (the leader and the elders).
constexpr int32_t kCapacity[] = {0, 25, 50, 100, 200, 300, 300, 300, 300};
constexpr int32_t kManagers[] = {0, 2, 3, 4, 5, 6, 8, 10, 15};
// The highest index of both tables above. Raising it needs another entry in each of them; entry 0
// only fills the place before level 1.
constexpr int32_t kTopLevel = 8;

// Entry i names the material "cl" followed by i + 1, so the order here must stay in step with
// those ids.
const char* const kMaterialNames[] = {"木材", "石料", "铁矿", "布料", "丝绸", "皮革", "宝石", "金沙", "灵木", "玉石", "琉璃", "水晶"};

// Accepts only a text that is a decimal int32 from start to end: "12x", " 12", "+5", an empty text
// and an overflowing number all give nothing. "-5" does parse, so callers check the sign where it
// matters.
std::optional<int32_t> number(const std::string& text) {
  int32_t n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return n;
}

// Counts code points by skipping the UTF-8 continuation bytes (10xxxxxx): "木材" has 6 bytes and
// counts as 2. The length limits on names, titles and notices rest on this.
size_t characters(const std::string& utf8) {
  return static_cast<size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

Json refused(const char* why) { return Json{{"error", why}}; }

// Pictures are spread over folders by id: with 2000 to a folder, family 4567 is in folder 2.
int32_t folderOf(int32_t id, int32_t per) { return id / per; }

// A picture the resource server gives for what it has none of: a round face in one colour.
std::string defaultPicture(const std::string& name) {
  // The same name keeps its colour while the program runs. Each channel takes seven bits of the
  // hash, so it lies between 80 and 207 and stands out from the 240 of the background.
  const size_t shade = std::hash<std::string>{}(name);
  platform::Image picture{64, 64, {}};
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const bool inside = (x - 32) * (x - 32) + (y - 32) * (y - 32) < 30 * 30;
      const uint8_t r = static_cast<uint8_t>(inside ? 80 + (shade & 127) : 240);
      const uint8_t g = static_cast<uint8_t>(inside ? 80 + ((shade >> 8) & 127) : 240);
      const uint8_t b = static_cast<uint8_t>(inside ? 80 + ((shade >> 16) & 127) : 240);
      picture.rgba.insert(picture.rgba.end(), {r, g, b, 255});
    }
  auto png = platform::encodePng(picture);
  return png ? std::string(png->begin(), png->end()) : std::string();
}

// The figures are derived from the id, so they are the same at every start: 1000001 gets mcp 100 +
// 101 = 201, point 50 + 101 = 151, activity 41 and level 12.
SandboxFamily::Member simulated(int32_t id, const char* name, int32_t post, const char* title) {
  SandboxFamily::Member m;
  m.user_id = id;
  m.name = name;
  m.sex = id % 2;
  m.post = post;
  m.title = title;
  m.mcp = 100 + id % 900;
  m.point = 50 + id % 300;
  m.activity = id % 60;
  m.level = 1 + id % 30;
  return m;
}

}  // namespace

// The last value of each family is `founded`. It is false here, so these three neither count
// towards the limit on founded families nor get dropped for it.
SandboxFamily::SandboxFamily(SandboxBag& bag) : bag_(bag) {
  // Three families before anyone plays, with members of their own who never log in.
  Family stars{1001, "星光家族", "欢迎来到星光家族，每周六晚上八点家族聚会！", "2016-10-01 12:00:00", 3, 42000, {}, {}, {}, {}, false};
  stars.members.push_back(simulated(1000001, "星光族长", kLeader, "族长大人"));
  stars.members.push_back(simulated(1000002, "月光", kElder, "军师"));
  stars.members.push_back(simulated(1000003, "晨星", kElder, ""));
  const char* names[] = {"小雨", "阿杰", "糖糖", "木木", "小白", "大熊", "七七", "阿紫", "土豆", "可乐", "柠檬"};
  int32_t id = 1000004;
  for (const char* name : names) stars.members.push_back(simulated(id++, name, kOrdinary, ""));
  Family dawn{2000, "晨曦家族", "一起种田一起玩", "2016-10-12 09:30:00", 2, 15000, {}, {}, {}, {}, false};
  dawn.members.push_back(simulated(1000101, "晨曦", kLeader, ""));
  dawn.members.push_back(simulated(1000102, "朝露", kOrdinary, ""));
  Family moon{4567, "月影家族", "高手云集", "2016-09-20 20:00:00", 5, 520000, {}, {}, {}, {}, false};
  moon.members.push_back(simulated(1000201, "月影", kLeader, "帮主"));
  moon.members.push_back(simulated(1000202, "无痕", kElder, ""));
  moon.members.push_back(simulated(1000203, "追风", kOrdinary, ""));
  families_ = {std::move(stars), std::move(dawn), std::move(moon)};
}

void SandboxFamily::setPush(Push push) {
  std::lock_guard lock(mutex_);
  push_ = std::move(push);
}

// This clock drives the workshop and the families' `seen` times; invitations go by the world's
// tick and Clock::now() instead.
void SandboxFamily::setClock(std::function<Clock::time_point()> now) {
  std::lock_guard lock(mutex_);
  now_ = std::move(now);
}

// Without a push function the message is dropped. The function runs while mutex_ is held, so it
// must not wait for a thread that needs this lock.
void SandboxFamily::tell(int32_t userId, const std::string& cmd, Json body) {
  if (push_) push_(userId, cmd, std::move(body));
}

// The pointer is good only while the lock is held and families_ is not changed; founding and
// forgetting a family both change it.
SandboxFamily::Family* SandboxFamily::family(int32_t gangId) {
  auto it = std::find_if(families_.begin(), families_.end(), [gangId](const Family& f) { return f.id == gangId; });
  return it == families_.end() ? nullptr : &*it;
}

SandboxFamily::Member* SandboxFamily::memberOf(Family& f, int32_t userId) {
  auto it = std::find_if(f.members.begin(), f.members.end(), [userId](const Member& m) { return m.user_id == userId; });
  return it == f.members.end() ? nullptr : &*it;
}

// Returns the first match, which is enough because found and answer both refuse to add a user who
// already has a family.
SandboxFamily::Family* SandboxFamily::familyOf(int32_t userId) {
  for (Family& f : families_)
    if (memberOf(f, userId)) return &f;
  return nullptr;
}

// The stock is created at the first request and not refilled when it runs out, as only a new entry
// is fresh. Amounts run from 1 to 4: a user id divisible by 4 starts with 1, 4, 3, 2 and so on.
std::vector<SandboxFamily::Material>& SandboxFamily::materials(int32_t userId) {
  auto [it, fresh] = materials_.try_emplace(userId);
  if (fresh)
    for (int i = 0; i < 12; ++i)
      it->second.push_back(Material{nextMaterial_++, "cl" + std::to_string(i + 1), kMaterialNames[i], 1 + (i * 7 + userId) % 4});
  return it->second;
}

// One more than the number of families ahead. The lower id wins a tie, so no two families share a
// rank, and the sort in invoke has a strict order.
int32_t SandboxFamily::rankOf(const Family& f) const {
  int32_t rank = 1;
  for (const Family& other : families_) rank += other.point > f.point || (other.point == f.point && other.id < f.id);
  return rank;
}

// The search result is used without a check, so every family must have a leader at all times.
// Founding creates one, quitting refuses him, and handing over names the new one in the same step.
Json SandboxFamily::familyInfo(const Family& f) const {
  const Member& leader = *std::find_if(f.members.begin(), f.members.end(), [](const Member& m) { return m.post == kLeader; });
  return Json{{"name", f.name},   {"announcement", f.announcement}, {"created_at", f.created_at},
              {"level", f.level}, {"point", f.point},               {"id", f.id},
              {"member_count", static_cast<int32_t>(f.members.size())}, {"godfather", leader.user_id},
              {"godfather_name", leader.name}, {"rank", rankOf(f)}};
}

// A family at level 3 needs 7 members, 3000 points and 6 each of cl1 to cl5 for the next level.
SandboxFamily::Needs SandboxFamily::needs(const Family& f) const {
  Needs n;
  n.members = 1 + f.level * 2;
  n.points = f.level * 1000;
  for (int i = 1; i <= 5; ++i) n.materials.emplace_back("cl" + std::to_string(i), f.level * 2);
  return n;
}

// A user without a family gets id 0 and an empty name, so both keys are present either way.
void SandboxFamily::addOwnFamily(Json& record, int32_t userId) {
  std::lock_guard lock(mutex_);
  const Family* f = familyOf(userId);
  record["gang_id"] = f ? f->id : 0;
  record["gang_name"] = f ? f->name : "";
}

// Nothing is returned only for a path outside "/invoke/gang/"; an unknown path under it gets a
// refusal.
std::optional<Json> SandboxFamily::invoke(int32_t userId, const std::string& path, const Field& field) {
  if (!path.starts_with("/invoke/gang/")) return std::nullopt;
  std::lock_guard lock(mutex_);
  // Any request from a member counts as a sign of life for his family. Founded families and
  // emblems are dropped by the oldest of these times.
  if (Family* own = familyOf(userId)) own->seen = now_();
  if (path == "/invoke/gang/my_gang") {
    Family* f = familyOf(userId);
    if (!f) return refused("您还没有加入家族");
    const Member& me = *memberOf(*f, userId);
    Json reply = familyInfo(*f);
    reply["my_hcp"] = me.hcp;
    reply["my_post"] = me.post;
    reply["my_activity_value"] = me.activity;
    reply["my_point"] = me.point;
    reply["my_title"] = me.title;
    return reply;
  }
  if (path == "/invoke/gang/info") {
    Family* f = family(number(field("gang_id")).value_or(0));
    if (!f) return refused("家族不存在");
    return familyInfo(*f);
  }
  if (path == "/invoke/gang/gangs") {
    std::vector<const Family*> ranked;
    for (const Family& f : families_) ranked.push_back(&f);
    std::sort(ranked.begin(), ranked.end(), [this](const Family* a, const Family* b) { return rankOf(*a) < rankOf(*b); });
    Json list = Json::array();
    for (const Family* f : ranked) {
      Json info = familyInfo(*f);
      list.push_back(Json{{"id", f->id}, {"level", f->level}, {"name", f->name}, {"godfather", info["godfather"]},
                          {"godfather_name", info["godfather_name"]}, {"announcement", f->announcement}, {"point", f->point}});
    }
    return Json{{"gangs", list}};
  }
  if (auto reply = members(userId, path, field)) return reply;
  if (auto reply = leading(userId, path, field)) return reply;
  if (auto reply = workshop(userId, path, field)) return reply;
  if (auto reply = upgrades(userId, path, field)) return reply;
  return refused("未知请求");
}

// Pages of members, leaving, kicking, founding, donating.
std::optional<Json> SandboxFamily::members(int32_t userId, const std::string& path, const Field& field) {
  if (path == "/invoke/gang/members") {
    Family* f = family(number(field("gang_id")).value_or(0));
    if (!f) return refused("家族不存在");
    std::vector<const Member*> sorted;
    for (const Member& m : f->members) sorted.push_back(&m);
    // The stable sort keeps members of the same post in the order they joined.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Member* a, const Member* b) { return a->post > b->post; });
    // Rounds up, with at least one page. The requested page is clamped into that range, so page 0
    // shows the first and a page too high the last.
    const int32_t pages = std::max<int32_t>(1, (static_cast<int32_t>(sorted.size()) + kPageSize - 1) / kPageSize);
    const int32_t page = std::clamp(number(field("page")).value_or(1), 1, pages);
    Json list = Json::array();
    for (size_t i = static_cast<size_t>((page - 1) * kPageSize); i < sorted.size() && list.size() < kPageSize; ++i) {
      const Member& m = *sorted[i];
      list.push_back(Json{{"user_id", m.user_id}, {"user_sex", m.sex}, {"activity_value", m.activity}, {"point", m.point},
                          {"user_level", m.level}, {"gang_id", f->id}, {"online", m.user_id >= GameWorld::kFirstUserId ? 1 : 0},
                          {"title", m.title}, {"user_name", m.name}, {"hcp", m.hcp}, {"mcp", m.mcp}, {"post", m.post},
                          {"last_login_time", m.lastLogin}});
    }
    return Json{{"total_page", pages}, {"members", list}};
  }
  if (path == "/invoke/gang/quit") {
    Family* f = family(number(field("gang_id")).value_or(0));
    const auto who = number(field("user_id"));
    if (!f || !who) return refused("参数错误");
    Member* me = memberOf(*f, userId);
    Member* target = memberOf(*f, *who);
    if (!me || !target) return refused("该成员不在家族中");
    // This path serves both leaving and kicking. A leader may remove anybody but himself, an elder
    // only ordinary members. What the user holds in materials and wallet is not touched.
    if (*who == userId) {
      if (me->post == kLeader) return refused("族长不能退出家族，请先转让或解散家族");
    } else if (!(me->post == kLeader || (me->post == kElder && target->post == kOrdinary))) {
      return refused("您没有权限");
    }
    std::erase_if(f->members, [&](const Member& m) { return m.user_id == *who; });
    return Json::object();
  }
  if (path == "/invoke/gang/found") {
    const std::string name = field("name");
    if (familyOf(userId)) return refused("您已经加入了家族");
    if (name.empty()) return refused("请输入家族名称");
    if (characters(name) > 8) return refused("家族名称不能超过8个字");
    if (std::any_of(families_.begin(), families_.end(), [&](const Family& f) { return f.name == name; }))
      return refused("家族名称已存在");
    // The prop is asked for last, so a request refused for its name never reaches the bag.
    if (!bag_.take(userId, number(field("item_id")).value_or(0), "ga1")) return refused("您没有家族令");
    // Every fresh token's bag holds a founding prop: the families founded are bounded like the users.
    while (std::count_if(families_.begin(), families_.end(), [](const Family& o) { return o.founded; }) >=
           static_cast<std::ptrdiff_t>(std::max<size_t>(bag_.settings().maxUsers, 1))) {
      // The loop is entered only with at least one founded family, because the limit is never
      // below 1; `oldest` is therefore set before it is used.
      const Family* oldest = nullptr;
      for (const Family& o : families_)
        if (o.founded && (!oldest || o.seen < oldest->seen)) oldest = &o;
      forget(oldest->id);
    }
    // The new family starts at level 1 with no points. Its `seen` time is now, which puts it last
    // in line to be dropped.
    Family f{nextFamily_++, name, "", "2016-11-08 10:00:00", 1, 0, {}, {}, {}, now_(), true};
    Member leader;
    leader.user_id = userId;
    leader.name = WebCatalog::nickname(userId);
    leader.sex = WebCatalog::sex(userId);
    leader.post = kLeader;
    f.members.push_back(leader);
    families_.push_back(std::move(f));
    return Json{{"gang_id", families_.back().id}};
  }
  if (path == "/invoke/gang/contribute") {
    Family* f = family(number(field("gang_id")).value_or(0));
    Member* me = f ? memberOf(*f, userId) : nullptr;
    if (!me) return refused("您不是该家族成员");
    const auto gold = number(field("gold"));
    const auto money = number(field("money"));
    // Negative amounts must be refused here, since subtracting them below would add to the wallet.
    if (!gold || !money || *gold < 0 || *money < 0) return refused("捐献数额错误");
    Wallet& w = wallets_[userId];
    // Both balances are checked before either is reduced, so a refusal takes nothing.
    if (*gold > w.gold) return refused("您的金不足");
    if (*money > w.money) return refused("您的铜不足");
    w.gold -= *gold;
    w.money -= *money;
    // 5 gold and 205 money give 50 + 20 = 70 points. The division drops the remainder, so the last
    // 5 money are spent without earning any.
    const int32_t points = *gold * 10 + *money / 10;
    f->point += points;
    me->mcp += points;
    me->point += points;
    return Json::object();
  }
  return std::nullopt;
}

// What the leader does: the notice, posts, titles, renaming, handing over, disbanding.
std::optional<Json> SandboxFamily::leading(int32_t userId, const std::string& path, const Field& field) {
  static const char* const kPaths[] = {"/invoke/gang/set_announcement", "/invoke/gang/organize_post", "/invoke/gang/title",
                                       "/invoke/gang/rename", "/invoke/gang/power_transfer", "/invoke/gang/disband"};
  if (std::find(std::begin(kPaths), std::end(kPaths), path) == std::end(kPaths)) return std::nullopt;
  // Handing over sends no family id, so the family is looked up by its leader; the other paths
  // name theirs. Either way the sender must lead the family that was found.
  Family* f = path == "/invoke/gang/power_transfer" ? familyOf(userId) : family(number(field("gang_id")).value_or(0));
  Member* me = f ? memberOf(*f, userId) : nullptr;
  if (!me || me->post != kLeader) return refused("只有族长才能这样做");
  if (path == "/invoke/gang/set_announcement") {
    if (characters(field("content")) > 100) return refused("公告不能超过100个字");
    f->announcement = field("content");
    return Json::object();
  }
  if (path == "/invoke/gang/rename") {
    const std::string name = field("name");
    if (name.empty() || characters(name) > 8) return refused("家族名称错误");
    // The family itself is among those compared, so renaming it to its present name is refused
    // too, before the card is asked for.
    if (std::any_of(families_.begin(), families_.end(), [&](const Family& o) { return o.name == name; }))
      return refused("家族名称已存在");
    if (!bag_.take(userId, 0, "ga2")) return refused("您没有家族改名卡");
    f->name = name;
    return Json{{"content", "家族改名成功"}};
  }
  if (path == "/invoke/gang/disband") {
    // After this `f` and `me` point at a family that is gone, so nothing may use them.
    forget(f->id);
    return Json::object();
  }
  const std::string targetField = path == "/invoke/gang/power_transfer" ? "to_user" : "user_id";
  Member* target = memberOf(*f, number(field(targetField)).value_or(0));
  if (!target) return refused("该成员不在家族中");
  // Titles come before the check against acting on oneself: a leader may give himself a title, but
  // not another post.
  if (path == "/invoke/gang/title") {
    if (characters(field("title")) > 6) return refused("称谓不能超过6个字");
    target->title = field("title");
    return Json{{"content", "称谓修改成功"}};
  }
  if (target->user_id == userId) return refused("不能对自己这样做");
  if (path == "/invoke/gang/power_transfer") {
    if (f->point < kTransferCost) return refused("家族贡献不足5000，不能转让");
    f->point -= kTransferCost;
    // The old leader becomes an ordinary member and not an elder, so the number of elders cannot
    // go over its limit here.
    me->post = kOrdinary;
    target->post = kLeader;
    return Json::object();
  }
  const auto post = number(field("post"));
  // The leader's post cannot be given this way. Only the handing over above moves it, which keeps
  // a family to one leader.
  if (!post || (*post != kElder && *post != kOrdinary)) return refused("职位错误");
  // An elder named elder again is accepted before the limit is checked, and no message goes out
  // for a post that did not change.
  if (target->post == *post) return Json::object();
  const auto elders = std::count_if(f->members.begin(), f->members.end(), [](const Member& m) { return m.post == kElder; });
  // The limit includes the leader, hence the comparison with `elders + 1`. At level 1 it is 2: the
  // first elder passes with 0 + 1, the second is refused with 1 + 1.
  if (*post == kElder && elders + 1 >= kManagers[std::clamp(f->level, 1, kTopLevel)]) return refused("长老人数已满");
  const int32_t old = target->post;
  target->post = *post;
  tell(target->user_id, "Dd", Json{{"new_post", *post}, {"old_post", old}});
  return Json::object();
}

// The workshop: the user's materials, a run of 30 s and its products.
std::optional<Json> SandboxFamily::workshop(int32_t userId, const std::string& path, const Field& field) {
  static const char* const kPaths[] = {"/invoke/gang/get_items", "/invoke/gang/gang_tech", "/invoke/gang/gang_produce",
                                       "/invoke/gang/gang_extract"};
  if (std::find(std::begin(kPaths), std::end(kPaths), path) == std::end(kPaths)) return std::nullopt;
  Family* f = familyOf(userId);
  if (!f) return refused("您还没有加入家族");
  const auto entry = [](const Material& m) { return Json{{"id", m.id}, {"sp_id", m.sp_id}, {"amount", m.amount}, {"name", m.name}}; };
  const auto now = now_();
  // Adds the state of the user's run to a reply, all zeros when there is none. It looks the run up
  // when called, so it must be called after runs_ has been changed.
  const auto progress = [&](Json reply) {
    const auto run = runs_.find(userId);
    const int32_t total = static_cast<int32_t>(kProductionTime.count());
    if (run == runs_.end()) {
      reply["count"] = 0;
      reply["max_count"] = 0;
      reply["time"] = 0;
      return reply;
    }
    const auto left = std::chrono::duration<double>(run->second.end - now).count();
    // Rounding up means that 0 appears only once the products can be extracted. With 12.4 s left
    // of 30, `time` is 13 and `count` 17.
    const int32_t seconds = std::max<int32_t>(0, static_cast<int32_t>(std::ceil(left)));
    reply["count"] = total - seconds;
    reply["max_count"] = total;
    reply["time"] = seconds;
    return reply;
  };
  std::vector<Material>& mine = materials(userId);
  if (path == "/invoke/gang/get_items") {
    Json list = Json::array();
    for (const Material& m : mine) list.push_back(entry(m));
    return Json{{"item_list", list}};
  }
  if (path == "/invoke/gang/gang_tech") {
    Json tech = Json::array();
    if (auto run = runs_.find(userId); run != runs_.end())
      for (const Material& m : run->second.used) tech.push_back(entry(m));
    const Member& me = *memberOf(*f, userId);
    return progress(Json{{"name", f->name}, {"next_point", needs(*f).points}, {"point", f->point}, {"my_point", me.point},
                         {"level", f->level}, {"tech_list", tech}});
  }
  if (path == "/invoke/gang/gang_produce") {
    // A user has one run at a time. A finished one also blocks the next until its products have
    // been extracted.
    if (runs_.contains(userId)) return refused("正在生产中");
    Run run{{}, now + kProductionTime};
    std::string rest = field("items");
    // Reads ids separated by commas. The whole list is checked before any material is taken, so a
    // bad id anywhere costs nothing. An empty entry, as in "12,,15", is refused, while a comma at
    // the end is ignored.
    while (!rest.empty()) {
      const size_t comma = rest.find(',');
      const auto id = number(rest.substr(0, comma));
      rest = comma == std::string::npos ? std::string() : rest.substr(comma + 1);
      auto it = std::find_if(mine.begin(), mine.end(), [&](const Material& m) { return id && m.id == *id; });
      if (it == mine.end()) return refused("材料不存在");
      if (std::any_of(run.used.begin(), run.used.end(), [&](const Material& m) { return m.id == it->id; }))
        return refused("材料重复");
      // The run needs a copy, because the material itself may be used up and erased below;
      // extracting still reads its sp_id and name.
      run.used.push_back(*it);
    }
    if (run.used.empty()) return refused("请添加原材料");
    if (run.used.size() > 8) return refused("最多放入8种材料");
    // Each run takes one of each material.
    for (const Material& used : run.used) {
      // Each material is looked up again by id, since erasing one moves those behind it.
      auto it = std::find_if(mine.begin(), mine.end(), [&](const Material& m) { return m.id == used.id; });
      if (--it->amount <= 0) mine.erase(it);
    }
    runs_[userId] = std::move(run);
    return progress(Json::object());
  }
  // Extracting.
  auto run = runs_.find(userId);
  if (run == runs_.end()) return refused("没有可提取的产品");
  if (now < run->second.end) return refused("生产尚未完成");
  Json products = Json::array();
  for (const Material& used : run->second.used) {
    // Material "cl3" becomes product "cp3". The product always gets an entry and id of its own, so
    // a user may hold several entries of one sp_id.
    Material product{nextMaterial_++, "cp" + used.sp_id.substr(2), used.name + "精华", 1};
    mine.push_back(product);
    products.push_back(entry(product));
  }
  // With the run gone, the reply below reports zeros and the user can start another.
  runs_.erase(run);
  // Three products bring the family 30 points; the user's own points stay as they are.
  f->point += static_cast<int32_t>(products.size()) * 10;
  return progress(Json{{"new_tech_list", products}});
}

// The next level: its needs, the materials members give, and the leader's request.
std::optional<Json> SandboxFamily::upgrades(int32_t userId, const std::string& path, const Field& field) {
  if (path != "/invoke/gang/upgrade_info" && path != "/invoke/gang/gang_donate" && path != "/invoke/gang/upgrade")
    return std::nullopt;
  Family* f = path == "/invoke/gang/upgrade" ? family(number(field("gang_id")).value_or(0)) : familyOf(userId);
  Member* me = f ? memberOf(*f, userId) : nullptr;
  if (!me) return refused("您还没有加入家族");
  // This stands before all three paths, so a family at the top level gets no needs to look at and
  // can take no more materials.
  if (f->level >= kTopLevel) return refused("家族已达到最高等级");
  const Needs n = needs(*f);
  std::vector<Material>& mine = materials(userId);
  // Adds up all entries of one sp_id, as a user may hold it in several.
  const auto have = [&](const std::string& sp) {
    int32_t total = 0;
    for (const Material& m : mine) total += m.sp_id == sp ? m.amount : 0;
    return total;
  };
  if (path == "/invoke/gang/upgrade_info") {
    Json list = Json::array();
    for (const auto& [sp, max] : n.materials) {
      // The name comes from the user's own stock if he has the material, otherwise from the table:
      // "cl5" is entry 4.
      const auto name = std::find_if(mine.begin(), mine.end(), [&sp = sp](const Material& m) { return m.sp_id == sp; });
      list.push_back(Json{{"amount", f->given[sp]}, {"max_amount", max}, {"gang_id", f->id}, {"sp_id", sp},
                          {"name", name != mine.end() ? name->name : kMaterialNames[std::stoi(sp.substr(2)) - 1]},
                          {"have_amount", have(sp)}});
    }
    return Json{{"level_limit", std::to_string(n.members) + "人"},
                {"level_have", std::to_string(f->members.size()) + "人"},
                {"need_point", n.points},
                {"current_point", f->point},
                {"sp_list", list}};
  }
  if (path == "/invoke/gang/gang_donate") {
    const auto info = platform::parseJsonTree(field("sp_info"));
    if (!info || !info->is_array()) return refused("参数错误");
    // Amounts are collected here first, so a bad entry later in the list is refused before
    // anything has been taken.
    std::map<std::string, int32_t> wanted;
    for (const auto& e : *info) {
      if (!e.is_object() || !e.contains("sp_id") || !e["sp_id"].is_string() || !e.contains("amount") ||
          !e["amount"].is_number_integer())
        return refused("参数错误");
      const std::string sp = e["sp_id"].get<std::string>();
      const auto need = std::find_if(n.materials.begin(), n.materials.end(), [&](const auto& m) { return m.first == sp; });
      const int64_t amount = e["amount"].get<int64_t>();
      // The amount is compared with the stock as a 64-bit number, before it is narrowed to 32 bits
      // below.
      if (need == n.materials.end() || amount < 0 || amount > have(sp)) return refused("材料数量错误");
      wanted[sp] += static_cast<int32_t>(amount);
    }
    for (const auto& [sp, amount] : wanted) {
      const int32_t max = std::find_if(n.materials.begin(), n.materials.end(), [&sp = sp](const auto& m) { return m.first == sp; })->second;
      // Only what the level still lacks is accepted: with 6 needed and 4 given, an offer of 5 puts
      // in 2 and the user keeps the other 3.
      int32_t left = std::min(amount, max - f->given[sp]);
      f->given[sp] += left;
      // Takes from one entry after another until enough is gathered: 4 out of entries of 3 and 2
      // erases the first and leaves 1 in the second. erase returns the entry that follows, so the
      // iterator moves on only when nothing was erased.
      for (auto it = mine.begin(); it != mine.end() && left > 0;) {
        if (it->sp_id != sp) {
          ++it;
          continue;
        }
        const int32_t taken = std::min(left, it->amount);
        left -= taken;
        it->amount -= taken;
        it = it->amount <= 0 ? mine.erase(it) : it + 1;
      }
    }
    return Json::object();
  }
  if (me->post != kLeader) return refused("只有族长才能升级家族");
  const bool materialsGiven =
      std::all_of(n.materials.begin(), n.materials.end(), [&](const auto& m) { return f->given[m.first] >= m.second; });
  if (static_cast<int32_t>(f->members.size()) < n.members || f->point < n.points || !materialsGiven)
    return refused("升级条件不足");
  // The points are spent and the given materials start again from nothing. Going from level 1 to 2
  // costs 1000 points and 2 of each material; the next step then asks for 5 members, 2000 points
  // and 4 of each.
  f->point -= n.points;
  ++f->level;
  f->given.clear();
  return Json::object();
}

Json SandboxFamily::uploadLogo(int32_t userId, const std::string& gangId, std::string picture) {
  std::lock_guard lock(mutex_);
  Family* f = family(number(gangId).value_or(0));
  Member* me = f ? memberOf(*f, userId) : nullptr;
  if (!me || me->post != kLeader) return refused("只有族长才能修改家族图标");
  // The picture is checked before anything changes, so a refused upload leaves the old emblem in
  // place.
  if (bag_.refusePicture(picture)) return refused("图片格式错误");
  // emblemBytes_ must equal the sizes of all emblems held. The replaced one is subtracted first,
  // and the new size is added before the move empties `picture`.
  if (f->emblem) emblemBytes_ -= f->emblem->size();
  emblemBytes_ += picture.size();
  f->emblem = std::move(picture);
  // Past the budget the emblems of the families seen longest ago go; the new one stays.
  while (emblemBytes_ > bag_.settings().pictureBudget) {
    Family* oldest = nullptr;
    for (Family& o : families_)
      if (&o != f && o.emblem && (!oldest || o.seen < oldest->seen)) oldest = &o;
    // When no other family has an emblem left, the new one stays even if it alone is over the
    // budget.
    if (!oldest) break;
    emblemBytes_ -= oldest->emblem->size();
    oldest->emblem.reset();
  }
  return Json::object();
}

size_t SandboxFamily::emblemBytes() const {
  std::lock_guard lock(mutex_);
  return emblemBytes_;
}

// Removes a family with all that hangs on it: its members' materials, runs and wallets, the open
// invitations to it and its emblem's share of emblemBytes_. Its former members therefore start
// with a fresh stock, while somebody who left earlier keeps his. Pointers into families_ are no
// longer good afterwards.
void SandboxFamily::forget(int32_t gangId) {
  auto it = std::find_if(families_.begin(), families_.end(), [gangId](const Family& o) { return o.id == gangId; });
  if (it == families_.end()) return;
  for (const Member& m : it->members) {
    materials_.erase(m.user_id);
    runs_.erase(m.user_id);
    wallets_.erase(m.user_id);
  }
  std::erase_if(invitations_, [gangId](const auto& entry) { return entry.second.gangId == gangId; });
  if (it->emblem) emblemBytes_ -= it->emblem->size();
  families_.erase(it);
}

// Returns nothing when the descriptor cannot be read at all, and a refusal when it can be read but
// does not fit the user. The lock is left to uploadLogo, which also checks that the user leads the
// family.
std::optional<Json> SandboxFamily::uploadFounded(int32_t userId, const std::string& descriptor, std::string picture) {
  // The descriptor is the founder and the family under the cipher the client has by default.
  auto cipher = platform::base64Decode(descriptor);
  if (!cipher) return std::nullopt;
  auto plain = platform::desCbcDecrypt(*cipher, platform::asBytes(std::string_view(ClientSettings::kDefaultDesKey)),
                                       platform::asBytes(std::string_view(ClientSettings::kDefaultDesIv)));
  if (!plain) return std::nullopt;
  auto json = platform::parseJsonTree(std::string(plain->begin(), plain->end()));
  if (!json || !json->is_object() || !json->contains("gang_id") || !json->contains("userid")) return std::nullopt;
  const Json& d = *json;
  if (!d["userid"].is_number_integer() || !d["gang_id"].is_number_integer()) return refused("参数错误");
  if (d["userid"].get<int32_t>() != userId) return refused("您不能修改别人的家族图标");
  return uploadLogo(userId, std::to_string(d["gang_id"].get<int32_t>()), std::move(picture));
}

void SandboxFamily::serve(httplib::Server& server, TokenLookup lookup,
                          std::function<std::optional<std::string>(int32_t)> userPicture) {
  // Names and notices come from users and may hold broken UTF-8; replacing it keeps dump from
  // throwing.
  const auto text = [](const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); };
  // Reads a field from a multipart form, or as a plain parameter when the form does not have it.
  const auto part = [](const httplib::Request& req, const std::string& name) {
    return req.has_file(name) ? req.get_file_value(name).content : req.get_param_value(name.c_str());
  };
  server.Post("/invoke/upload/gang_logo", [this, lookup, text, part](const httplib::Request& req, httplib::Response& res) {
    const auto user = lookup ? lookup(part(req, "Token")) : std::nullopt;
    const Json reply = !user ? refused("登录已过期，请重新登录") : uploadLogo(*user, part(req, "gang_id"), part(req, "file1"));
    res.set_content(text(reply), "application/json");
  });
  server.Get(R"(/resources/gang/(\d+)/(\d+)\.png)", [this](const httplib::Request& req, httplib::Response& res) {
    const auto folder = number(req.matches[1].str());
    const auto id = number(req.matches[2].str());
    std::optional<std::string> emblem;
    // The folder must be the one that belongs to the id, so each emblem has a single address: 4567
    // is found under 2 and nowhere else.
    if (folder && id && *folder == folderOf(*id, 2000)) {
      std::lock_guard lock(mutex_);
      // The emblem is copied under the lock, so the reply can be written after the lock is
      // released, whatever happens to the family meanwhile.
      if (const Family* f = family(*id)) emblem = f->emblem;
    }
    // With a "default" parameter a missing picture is replaced by a face coloured by that text;
    // without one the answer is 404.
    if (!emblem && req.has_param("default")) emblem = defaultPicture(req.get_param_value("default"));
    if (emblem) res.set_content(*emblem, "image/png");
    else res.status = 404;
  });
  server.Get(R"(/resources/user/(\d+)/(\d+)\.png)", [userPicture](const httplib::Request& req, httplib::Response& res) {
    const auto folder = number(req.matches[1].str());
    const auto id = number(req.matches[2].str());
    std::optional<std::string> picture;
    // `userPicture` may be empty. It is called without holding mutex_.
    if (folder && id && *folder == folderOf(*id, 1000) && userPicture) picture = userPicture(*id);
    if (!picture && req.has_param("default")) picture = defaultPicture(req.get_param_value("default"));
    if (picture) res.set_content(*picture, "image/png");
    else res.status = 404;
  });
}

void SandboxFamily::attach(GameWorld& world) {
  world.on("Da", [this, &world](Player& from, const Json& body) {
    const auto to = body.find("to_user");
    if (to == body.end() || !to->is_number_integer()) return world.log("\"Da\" without \"to_user\"");
    const Player* invitee = world.onlinePlayer(to->get<int32_t>());
    if (!invitee) return world.log("\"Da\" to a player who is not online");
    // A simulated player has nobody to answer for it: it agrees after a moment, counted from now:
    // the world's tick time can be a busy loop's turn behind.
    std::optional<Clock::time_point> simulatedAnswer;
    if (SandboxBots::simulated(*invitee)) simulatedAnswer = Clock::now() + kSimulatedAnswer;
    std::lock_guard lock(mutex_);
    invite(from.userId, invitee->userId, simulatedAnswer);
  });
  world.on("Db", [this](Player& invitee, const Json& body) {
    const auto it = body.find("answer");
    std::lock_guard lock(mutex_);
    // A missing or malformed answer counts as 0, which declines.
    answer(invitee.userId, it != body.end() && it->is_number_integer() ? it->get<int32_t>() : 0);
  });
  world.onTick([this, &world](Clock::time_point now) {
    std::lock_guard lock(mutex_);
    // An invitee gone can no longer answer.
    std::erase_if(invitations_, [&world](const auto& e) { return !world.onlinePlayer(e.first); });
    // The invitees are collected first because answer erases from invitations_, which must not
    // happen while the loop walks over it.
    std::vector<int32_t> due;
    for (const auto& [invitee, invitation] : invitations_)
      if (invitation.simulatedAnswer && now >= *invitation.simulatedAnswer) due.push_back(invitee);
    for (int32_t invitee : due) answer(invitee, 1);
  });
}

// Does nothing if the inviter has no family, invites himself, or the invitee already has one. An
// invitee has one open invitation at a time: a newer one replaces it, and the earlier inviter gets
// no answer.
void SandboxFamily::invite(int32_t inviter, int32_t invitee, std::optional<Clock::time_point> simulatedAnswer) {
  const Family* f = familyOf(inviter);
  if (!f || invitee == inviter || familyOf(invitee)) return;
  invitations_[invitee] = Invitation{f->id, inviter, simulatedAnswer};
  tell(invitee, "Da", Json{{"gang_id", f->id}, {"gang_name", f->name}, {"from_user", inviter},
                           {"from_user_name", WebCatalog::nickname(inviter)}});
}

void SandboxFamily::answer(int32_t invitee, int32_t agreed) {
  const auto found = invitations_.find(invitee);
  if (found == invitations_.end()) return;
  // A copy, because erasing the entry would leave a reference without its object. Erasing it
  // before anything else means that a second answer finds nothing.
  const Invitation invitation = found->second;
  invitations_.erase(found);
  Family* f = family(invitation.gangId);
  if (!f) return;
  bool joined = false;
  // Things may have changed since the invitation, so membership and room are checked now: a family
  // at level 3 takes nobody in once it has 100 members.
  if (agreed == 1 && !familyOf(invitee) && static_cast<int32_t>(f->members.size()) < kCapacity[std::clamp(f->level, 1, kTopLevel)]) {
    Member m;
    m.user_id = invitee;
    m.name = WebCatalog::nickname(invitee);
    m.sex = WebCatalog::sex(invitee);
    f->members.push_back(m);
    joined = true;
  }
  // The inviter gets 0 both for a refusal and for a yes that came too late.
  tell(invitation.inviter, "Db", Json{{"answer", joined ? 1 : 0}, {"gang_id", f->id}, {"gang_name", f->name},
                                      {"to_user", invitee}, {"to_user_name", WebCatalog::nickname(invitee)}});
}

}  // namespace lumivale::sandbox
