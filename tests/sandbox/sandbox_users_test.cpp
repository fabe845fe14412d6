// What the sandbox keeps per user is bounded: every fresh token is a user, so the idle ones are
// forgotten and only so many are kept; an avatar picture must be a picture of a sane size, one per
// user, all of them within a budget.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <httplib.h>

#include "game_world.h"
#include "platform/frame_codec.h"
#include "platform/http_client.h"
#include "platform/image_codec.h"
#include "platform/json_body.h"
#include "sandbox_bag.h"
#include "sandbox_bots.h"
#include "sandbox_captcha.h"
#include "sandbox_counters.h"
#include "sandbox_designs.h"
#include "sandbox_family.h"
#include "sandbox_farm.h"
#include "sandbox_fishing.h"
#include "sandbox_houses.h"
#include "sandbox_mannequins.h"
#include "sandbox_marriage.h"
#include "sandbox_pickups.h"
#include "sandbox_rewards.h"
#include "sandbox_selling.h"
#include "sandbox_server.h"
#include "sandbox_shops.h"
#include "sandbox_social.h"
#include "sandbox_turntable.h"
#include "sandbox_washing.h"
#include "web_server.h"

namespace lumivale::testing {
namespace {

using Json = nlohmann::ordered_json;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

std::string png(int width, int height, uint8_t shade = 90) {
  const auto bytes = platform::encodePng(
      platform::Image{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4, shade)});
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

using Fields = std::map<std::string, std::string>;

// A feature's web answer to a user's request with these form fields.
template <class Feature>
Json ask(Feature& feature, int32_t user, const std::string& path, Fields fields) {
  return feature.invoke(user, path, [&](const std::string& name) { return fields[name]; }).value_or(Json());
}

// A change a user makes to what a feature keeps for it, and what shows it.
struct KeptChange {
  const char* what;
  std::function<Json(int32_t user)> change;
  std::function<Json(int32_t user)> probe;
};

struct BagUsers : ::testing::Test {
  sandbox::SandboxBag::Settings settings() {
    sandbox::SandboxBag::Settings s;
    s.maxUsers = 3;
    s.memory = 60s;
    return s;
  }
  // The bag's props, by their kind.
  size_t props(sandbox::SandboxBag& bag, int32_t user) { return ask(bag, user, "/invoke/item/find_items", {{"status", "2"}})["prop_item_list"].size(); }
  // Sells the fireworks: a change that only a remembered user keeps.
  void sellOne(sandbox::SandboxBag& bag, int32_t user) {
    const Json lists = ask(bag, user, "/invoke/item/find_items", {{"status", "2"}});
    for (const auto& e : lists["prop_item_list"]) {
      if (e["sp_id"] == "yh1") {
        ASSERT_EQ(ask(bag, user, "/invoke/shop/sell", {{"item_id", e["id"].dump()}})["result"], "ok");
      }
    }
  }

  Clock::time_point now = Clock::now();
};

TEST_F(BagUsers, TheUserUnseenLongestAndTheIdleOnesAreForgottenTheOthersKeepTheirBags) {
  sandbox::SandboxBag bag(settings(), [this] { return now; });
  const size_t fresh = props(bag, 2000001);
  for (int32_t user : {2000001, 2000002, 2000003}) sellOne(bag, user);
  EXPECT_EQ(bag.userCount(), 3u);

  // The first user asks again: the second is the one unseen longest when a fourth comes.
  now += 1s;
  EXPECT_EQ(props(bag, 2000001), fresh - 1);
  EXPECT_EQ(props(bag, 2000004), fresh);
  EXPECT_EQ(bag.userCount(), 3u);
  EXPECT_EQ(props(bag, 2000001), fresh - 1) << "a user seen lately keeps its bag";
  EXPECT_EQ(props(bag, 2000003), fresh - 1);
  EXPECT_EQ(props(bag, 2000002), fresh) << "the forgotten one starts from a fresh bag";

  // A minute without requests: everyone but the one asking is gone.
  now += 59s;
  EXPECT_EQ(props(bag, 2000003), fresh - 1);
  now += 30s;
  EXPECT_EQ(props(bag, 2000003), fresh - 1) << "seen 30 s ago";
  EXPECT_EQ(bag.userCount(), 1u);
}

TEST_F(BagUsers, OnlyADecodablePictureOfASaneSizeIsKeptOnePerUserWithinTheBudget) {
  sandbox::SandboxBag::Settings s = settings();
  s.maxPictureBytes = 64 * 1024;
  s.maxPictureSide = 256;
  const std::string small = png(32, 64), other = png(16, 16, 40);
  s.pictureBudget = 2 * small.size() + 10;
  sandbox::SandboxBag bag(s, [this] { return now; });

  const std::vector<std::pair<std::string, std::string>> refused = {
      {"not a picture", std::string(1000, 'x')},
      {"a PNG signature alone", "\x89PNG\r\n\x1a\nfake"},
      {"a truncated PNG", small.substr(0, small.size() / 2)},
      {"wider than the side", png(300, 4)},
      {"more bytes than allowed", std::string(s.maxPictureBytes + 1, 'x')},
      {"nothing", ""}};
  for (const auto& [what, bytes] : refused) {
    EXPECT_TRUE(bag.upload(2000001, bytes).contains("error")) << what;
    EXPECT_FALSE(bag.picture(2000001).has_value()) << what;
  }
  EXPECT_EQ(bag.upload(2000001, small)["path"], "/user_character/2000001.png");
  EXPECT_EQ(bag.picture(2000001), small);
  // A new picture takes the old one's place.
  EXPECT_TRUE(bag.upload(2000001, other).contains("path"));
  EXPECT_EQ(bag.picture(2000001), other);
  EXPECT_EQ(bag.pictureBytes(), other.size());

  // Past the budget the picture of the user unseen longest goes; the newest stays.
  now += 1s;
  EXPECT_TRUE(bag.upload(2000002, small).contains("path"));
  now += 1s;
  EXPECT_TRUE(bag.upload(2000003, small).contains("path"));
  EXPECT_FALSE(bag.picture(2000001).has_value());
  EXPECT_EQ(bag.picture(2000002), small);
  EXPECT_EQ(bag.picture(2000003), small);
  EXPECT_LE(bag.pictureBytes(), s.pictureBudget);
}

// The other features keep their users as the bag does: a user who changed something and was seen
// lately keeps it, the one unseen longest starts afresh.
TEST(SandboxUsers, EveryFeatureKeepsItsUsersWithinTheBoundTheLatestKeepingTheirChanges) {
  const sandbox::UserMemory three{3, std::chrono::seconds(60)};
  sandbox::SandboxBag bag;
  sandbox::SandboxFarm farm(20, {}, three);
  sandbox::SandboxFishing fishing(three);
  sandbox::SandboxShops shops(bag, three);
  sandbox::SandboxSocial social(three);
  // What a user holds of each kind (item ids differ from user to user).
  const auto amounts = [](const Json& reply) {
    Json held = Json::object();
    for (const Json& item : reply.value("item_list", Json::array())) held[item.value("sp_id", "")] = item.value("amount", 0);
    return held;
  };
  const std::vector<KeptChange> cases = {
      {"the farm's store",
       [&](int32_t u) { return ask(farm, u, "/invoke/shop/buy", {{"product_id", "zz1"}, {"amount", "5"}}); },
       [&](int32_t u) { return amounts(ask(farm, u, "/invoke/item/find_items", {{"category_id", "40502"}, {"status", "2"}})); }},
      {"the fishing's baits",
       [&](int32_t u) { return ask(fishing, u, "/invoke/shop/buy", {{"product_id", "ey1"}, {"amount", "5"}}); },
       [&](int32_t u) { return amounts(ask(fishing, u, "/invoke/item/find_fish_items", {{"category_id", "40505"}})); }},
      {"the shops' wallet",
       [&](int32_t u) { return ask(shops, u, "/invoke/itemshop/buy", {{"goods_id", "9"}}); },
       [&](int32_t u) {
         Json info = Json::object();
         shops.showWallet(info, u);
         return info;
       }},
      {"the master's bond",
       [&](int32_t u) { return ask(social, u, "/invoke/master/offMaster", {}); },
       [&](int32_t u) { return ask(social, u, "/invoke/master/getMasterInfo", {}); }},
  };
  int32_t next = 2000001;
  for (const KeptChange& c : cases) {
    const int32_t a = next++, b = next++;
    c.change(a);
    const Json changed = c.probe(a), fresh = c.probe(next++);
    ASSERT_NE(changed, fresh) << c.what << ": the change does not show";
    c.change(b);
    EXPECT_EQ(c.probe(a), changed) << c.what;
    // Two fresh users: the one unseen longest, then b, make room.
    c.probe(next++);
    c.probe(next++);
    EXPECT_EQ(c.probe(a), changed) << c.what << ": a user seen lately keeps its change";
    EXPECT_EQ(c.probe(b), fresh) << c.what << ": the forgotten user starts afresh";
  }
}

// What the rooms keep per user or per object: past the bound the entry changed longest ago starts
// afresh, the latest keep their changes.
TEST(SandboxUsers, TheRoomsKeepTheirObjectsWithinTheBoundTheLatestKeepingTheirChanges) {
  constexpr size_t kBound = 3;
  constexpr int32_t kObject = 1000000;  // an object's id: its owner's plus this
  sandbox::SandboxBag bag;
  sandbox::SandboxShops shops(bag);
  sandbox::SandboxHouses houses(bag, sandbox::UserMemory{kBound});
  sandbox::SandboxCounters counters(bag, shops, [](int32_t id) { return std::optional<int32_t>(id - kObject); }, kBound);
  sandbox::SandboxMannequins mannequins(
      bag, shops,
      [](int32_t id) {
        return std::optional<Json>(Json{{"owner_id", id - kObject}, {"name", "模特"}, {"pose", 1}, {"items", Json::array()}});
      },
      nullptr, kBound);
  sandbox::SandboxTurntable turntable(bag, kBound);
  sandbox::SandboxWashing washing(sandbox::UserMemory{kBound});
  sandbox::SandboxRewards rewards(bag, shops, sandbox::UserMemory{kBound});
  const auto object = [](int32_t user) { return std::to_string(user + kObject); };
  // An item of the user's bag to put somewhere.
  const auto given = [&](int32_t user) {
    const int32_t id = 700001;
    bag.give(user, Json{{"id", id}, {"sp_id", "yh1"}, {"name", "烟花"}, {"amount", 1}});
    return std::to_string(id);
  };
  const std::vector<KeptChange> cases = {
      {"a house's repair",
       [&](int32_t u) { return ask(houses, u, "/invoke/shop/repair", {{"house_id", std::to_string(u)}}); },
       [&](int32_t u) { return ask(houses, u, "/invoke/shop/repair_price", {{"house_id", std::to_string(u)}}); }},
      {"a counter's goods",
       [&](int32_t u) {
         return ask(counters, u, "/invoke/item/counter_commission",
                    {{"counter_id", object(u)}, {"item_id", given(u)}, {"gold", "20"}, {"money", "20"}});
       },
       [&](int32_t u) { return ask(counters, u, "/invoke/item/counter_list", {{"counter_id", object(u)}})["items"]; }},
      {"a mannequin's name",
       [&](int32_t u) {
         return ask(mannequins, u, "/invoke/model/model_save",
                    {{"model_id", object(u)}, {"name", "我的模特"}, {"mode", "2"}, {"pose", "2"}, {"items", "[]"}});
       },
       [&](int32_t u) { return ask(mannequins, u, "/invoke/model/model_item_list", {{"model_id", object(u)}})["name"]; }},
      {"a turntable's prizes",
       [&](int32_t u) {
         return ask(turntable, u, "/invoke/item/wheel_commission",
                    {{"item_id", std::to_string(sandbox::SandboxBag::turntableId(u))}, {"name", "转盘"}, {"items_info", given(u)}});
       },
       [&](int32_t u) {
         return ask(turntable, u, "/invoke/item/find_items",
                    {{"status", "22"}, {"position", std::to_string(sandbox::SandboxBag::turntableId(u))}})["item_list"];
       }},
      {"a washer's orders",
       [&](int32_t u) {
         const Json board = ask(washing, u, "/invoke/task/washtask_list", {{"page", "1"}});
         for (const Json& o : board["list"])
           if (o["status"] == 0) return ask(washing, u, "/invoke/task/accept_washtask", {{"taskid", o["task_id"].dump()}});
         return Json();
       },
       [&](int32_t u) { return ask(washing, u, "/invoke/task/washtask_myorderlist", {})["num"]; }},
      {"a gift code redeemed",
       [&](int32_t u) { return ask(rewards, u, "/invoke/card/getAward", {{"code", "A1"}}); },
       [&](int32_t u) { return ask(rewards, u, "/invoke/card/getAward", {{"code", "A1"}}).contains("error"); }},
  };
  int32_t next = 2000001;
  for (const KeptChange& c : cases) {
    const Json fresh = c.probe(next++);
    std::vector<int32_t> users;
    for (size_t i = 0; i <= kBound; ++i) {
      users.push_back(next++);
      const Json reply = c.change(users.back());
      ASSERT_FALSE(reply.is_null() || reply.contains("error")) << c.what << ": " << reply.dump();
    }
    const Json changed = c.probe(users.back());
    ASSERT_NE(changed, fresh) << c.what << ": the change does not show";
    for (size_t i = 1; i < users.size(); ++i) EXPECT_EQ(c.probe(users[i]), changed) << c.what << ": a latest one keeps its change";
    EXPECT_EQ(c.probe(users.front()), fresh) << c.what << ": the one changed longest ago starts afresh";
  }
  EXPECT_LE(houses.houseCount(), kBound);
  EXPECT_LE(washing.orderCount(), 14u + kBound) << "a forgotten washer's order is back on the board, no more";
}

// Any scene id can be entered: the pick-ups of scenes nobody is in are forgotten after their life,
// and no more than the bound are kept; a mining nobody answers is forgotten too.
TEST(SandboxUsers, PickUpsOfEmptyScenesAndUnansweredMiningsAreForgotten) {
  struct Quiet : sandbox::Peer {
    void sendFrame(const sandbox::Frame&) override {}
    void close() override {}
  } peer;
  sandbox::GameWorld world;
  sandbox::SandboxPickups pickups(world, nullptr, nullptr, 7, 3);
  auto now = Clock::now();
  world.tick(now);
  world.connected(peer);
  world.receive(peer, "bz", Json{{"uuid", "hopper"}});
  const auto enter = [&](int32_t scene) {
    world.receive(peer, "bc", Json{{"scene_id", scene}, {"pos_x", "0"}, {"pos_y", "0"}, {"pos_z", "0"}});
    world.receive(peer, "hd", Json::object());
  };
  enter(1);
  const auto spot = pickups.miningSpot(1);
  ASSERT_TRUE(spot);
  world.receive(peer, "hs", Json{{"rand_str", *spot}});
  EXPECT_EQ(pickups.miningCount(), 1u);
  for (int32_t scene = 2; scene <= 50; ++scene) {
    world.tick(now += 100ms);
    enter(scene);
    ASSERT_LE(pickups.sceneCount(), 3u) << scene;
  }
  EXPECT_TRUE(pickups.miningSpot(50)) << "the scene the player is in is kept";
  world.tick(now += sandbox::SandboxPickups::kMiningAnswer);
  EXPECT_EQ(pickups.miningCount(), 0u);
  world.tick(now += sandbox::SandboxPickups::kLife);
  EXPECT_EQ(pickups.sceneCount(), 1u) << "only the scene somebody is in";
  EXPECT_TRUE(pickups.miningSpot(50));
}

// Simulated players come into every scene a client enters: they leave a scene no client was in for
// a while, and only so many scenes have them at once.
TEST(SandboxUsers, SimulatedPlayersLeaveScenesNoClientWasInAndPopulateNoMoreThanTheBound) {
  struct Quiet : sandbox::Peer {
    void sendFrame(const sandbox::Frame&) override {}
    void close() override {}
  } peer;
  sandbox::GameWorld world;
  sandbox::SandboxBots bots(world, 2);
  auto now = Clock::now();
  world.tick(now);
  world.connected(peer);
  world.receive(peer, "bz", Json{{"uuid", "hopper"}});
  const int32_t last = 1 + static_cast<int32_t>(sandbox::SandboxBots::kMaxScenes) + 10;
  for (int32_t scene = 1; scene <= last; ++scene) {
    world.tick(now += 100ms);
    world.receive(peer, "bc", Json{{"scene_id", scene}, {"pos_x", "0"}, {"pos_y", "0"}, {"pos_z", "0"}});
    ASSERT_LE(bots.populatedScenes(), sandbox::SandboxBots::kMaxScenes) << scene;
  }
  EXPECT_EQ(bots.count(), 2 * bots.populatedScenes());
  EXPECT_EQ(world.playersIn(last).size(), 3u) << "the client's scene keeps its players";
  world.tick(now += sandbox::SandboxBots::kEmptyFor);
  EXPECT_EQ(bots.populatedScenes(), 1u);
  EXPECT_EQ(bots.count(), 2u);
  EXPECT_EQ(world.playersIn(last).size(), 3u);
  EXPECT_TRUE(world.playersIn(1).empty());
  // Back in a scene whose players left: new ones come.
  world.receive(peer, "bc", Json{{"scene_id", 1}, {"pos_x", "0"}, {"pos_y", "0"}, {"pos_z", "0"}});
  EXPECT_EQ(world.playersIn(1).size(), 3u);
}

// A house's layout can be fetched without a token: only a known user's house is kept for it, and
// each token keeps no more than its own house, within the bound.
TEST(SandboxUsers, FetchingHousesOfUnknownUsersKeepsNothingAndTokensKeepOneHouseEachWithinTheBound) {
  sandbox::SandboxWebServer::Options options;
  options.port = 0;
  options.bag.maxUsers = 3;
  auto bag = std::make_shared<sandbox::SandboxBag>(options.bag);
  auto houses = std::make_shared<sandbox::SandboxHouses>(*bag, sandbox::UserMemory{3});
  constexpr int32_t kKnown = 2000007;
  houses->setKnownUser([](int32_t id) { return id == kKnown; });
  // "user-N" is the user 2000000 + N.
  sandbox::SandboxWebServer web(
      options, [](const std::string& token) -> std::optional<int32_t> {
        if (!token.starts_with("user-")) return std::nullopt;
        return 2000000 + std::stoi(token.substr(5));
      },
      bag, houses);
  ASSERT_EQ(web.start(), std::nullopt);
  httplib::Client client("127.0.0.1", web.port());
  const auto layout = [&](int32_t id) {
    auto r = client.Get("/resources/house/" + std::to_string(id / 1000) + "/" + std::to_string(id) + ".set");
    return r && r->status == 200 ? r->body : std::string();
  };
  const auto post = [&](const std::string& token, const std::string& path, httplib::Params fields) {
    fields.emplace("Token", token);
    auto r = client.Post(path, fields);
    if (!r) return Json();
    auto reply = platform::parseJsonTree(r->body);
    return reply ? *reply : Json();
  };
  for (int32_t id = 3000000; id < 3000050; ++id) ASSERT_FALSE(layout(id).empty()) << "every house can be looked at";
  EXPECT_EQ(houses->houseCount(), 0u);
  EXPECT_TRUE(post("user-1", "/invoke/shop/repair_price", {{"house_id", "3000001"}}).contains("gold"));
  EXPECT_EQ(houses->houseCount(), 0u) << "a price asked keeps nothing";

  // A known user's house is kept once fetched: a visitor sees its mannequin.
  const std::string known = layout(kKnown);
  ASSERT_FALSE(known.empty());
  EXPECT_EQ(houses->houseCount(), 1u);
  const auto decoded = sandbox::SandboxHouses::decodeLayout(known);
  ASSERT_TRUE(decoded);
  const Json objects = Json::parse(*decoded)["roomobjs"];
  int32_t mannequin = 0;
  for (const Json& o : objects)
    if (o["fma_id"] == 5012) mannequin = o["item_id"];
  EXPECT_EQ(post("user-1", "/invoke/model/model_item_list", {{"model_id", std::to_string(mannequin)}})["owner_id"], kKnown);

  for (int n = 1; n <= 20; ++n) {
    const std::string token = "user-" + std::to_string(n);
    EXPECT_EQ(post(token, "/invoke/item/find_items", {{"category_id", "2"}, {"status", "2"}})["item_list"].size(), 4u)
        << "a user's own house gives its spare pieces";
    post(token, "/invoke/item/find_items", {{"position", "42"}, {"status", "13"}});
    ASSERT_LE(houses->houseCount(), 3u) << n;
  }
  web.stop();
}

// Every fresh token's bag holds a founding prop: the families founded are kept as the users are,
// and their emblems are pictures the bag would keep, all within its budget.
TEST(SandboxUsers, FamiliesFoundedPastTheBoundForgetTheOneSeenLongestAgoAndEmblemsStayWithinTheBudget) {
  const std::string emblem = png(32, 32);
  sandbox::SandboxBag::Settings settings;
  settings.maxUsers = 2;
  settings.maxPictureSide = 64;
  settings.pictureBudget = 2 * emblem.size() + 10;
  sandbox::SandboxBag bag(settings);
  sandbox::SandboxFamily family(bag);
  auto now = Clock::now();
  family.setClock([&now] { return now; });
  using Fields = std::map<std::string, std::string>;
  const auto ask = [&](int32_t user, const std::string& path, Fields fields = {}) {
    return family.invoke(user, path, [&](const std::string& name) { return fields[name]; }).value_or(Json());
  };
  const auto found = [&](int32_t user) {
    const Json lists = bag.invoke(user, "/invoke/item/find_items", [](const std::string& n) { return n == "status" ? "2" : ""; }).value();
    std::string prop;
    for (const auto& e : lists["prop_item_list"])
      if (e["sp_id"] == "ga1") prop = e["id"].dump();
    return ask(user, "/invoke/gang/found", {{"item_id", prop}, {"name", "家族" + std::to_string(user % 100)}}).value("gang_id", 0);
  };
  const auto hasFamily = [&](int32_t user) { return !ask(user, "/invoke/gang/my_gang").contains("error"); };
  const auto kept = [&](int32_t user) {
    return ask(user, "/invoke/gang/gangs").dump().find("家族" + std::to_string(user % 100)) != std::string::npos;
  };

  std::vector<int32_t> gangs;
  for (int32_t user : {2000001, 2000002}) {
    gangs.push_back(found(user));
    now += 1s;
  }
  ASSERT_NE(gangs[0], 0);
  ASSERT_NE(gangs[1], 0);
  for (size_t i = 0; i < gangs.size(); ++i)
    EXPECT_EQ(family.uploadLogo(2000001 + static_cast<int32_t>(i), std::to_string(gangs[i]), emblem), Json::object());
  EXPECT_TRUE(family.uploadLogo(2000001, std::to_string(gangs[0]), png(100, 10)).contains("error")) << "wider than a picture kept";
  EXPECT_TRUE(family.uploadLogo(2000001, std::to_string(gangs[0]), "not a picture").contains("error"));

  // The first founder asks again: the second's family is the one seen longest ago when a third comes.
  now += 1s;
  EXPECT_TRUE(hasFamily(2000001));
  ASSERT_NE(found(2000003), 0);
  EXPECT_TRUE(hasFamily(2000001)) << "a family seen lately is kept";
  EXPECT_TRUE(hasFamily(2000003));
  EXPECT_FALSE(hasFamily(2000002)) << "the one seen longest ago is forgotten";
  EXPECT_FALSE(kept(2000002));
  EXPECT_TRUE(kept(2000001));

  // Emblems past the budget: the family seen longest ago gives its up, the new one stays.
  const int32_t third = ask(2000003, "/invoke/gang/my_gang").value("id", 0);
  EXPECT_EQ(family.uploadLogo(2000003, std::to_string(third), emblem), Json::object());
  EXPECT_LE(family.emblemBytes(), settings.pictureBudget);
  EXPECT_GE(family.emblemBytes(), 2 * emblem.size());
}

// Selling and the publishing centre keep their users as the bag does: the products, designs,
// enrolments and reports of the user unseen longest go with the user, and a user's designs and
// reports are a few at most.
TEST(SandboxUsers, SellingAndDesignsForgetWhatTheUserUnseenLongestMadeAndKeepAFewOfEachUsers) {
  const sandbox::UserMemory two{2, std::chrono::seconds(60)};
  auto now = Clock::now();
  const auto clock = [&now] { return now; };
  sandbox::SandboxBag bag;
  sandbox::SandboxShops shops(bag);
  sandbox::SandboxSelling selling(shops, bag, clock, two);
  sandbox::SandboxDesigns designs(shops, bag, selling, clock, two);
  using Fields = std::map<std::string, std::string>;
  const auto ask = [](auto& feature, int32_t user, const std::string& path, Fields fields = {}) {
    return feature.invoke(user, path, [&](const std::string& name) { return fields[name]; }).value_or(Json());
  };
  const auto idOf = [](const Json& list, const std::string& name) {
    for (const Json& e : list)
      if (e.value("name", "") == name) return std::to_string(e["id"].get<int>());
    return std::string();
  };
  const std::string spring = idOf(ask(designs, 2000009, "/invoke/itemshop/get_cloth_sale", {{"type", "1"}})["list"], "Spring");
  const std::time_t t = std::time(nullptr) + 25 * 3600;
  std::tm tm{};
  localtime_r(&t, &tm);
  char later[32];
  std::strftime(later, sizeof later, "%Y-%m-%d %H:%M", &tm);
  // Everything a user can leave behind: a product, a design, an enrolment and a report.
  const auto act = [&](int32_t user) {
    const Json own = ask(selling, user, "/invoke/item/find_diy_items", {{"status", "2"}})["item_list"];
    const std::string first = std::to_string(own[0]["id"].get<int>()), second = std::to_string(own[1]["id"].get<int>());
    ASSERT_EQ(ask(selling, user, "/invoke/upload/diy_clothing_item",
                  {{"name", "P" + std::to_string(user)}, {"category_id", "0"}, {"money", "5"}, {"gold", "1"}, {"itemIds", first}}),
              (Json{{"result", "ok"}}));
    ASSERT_EQ(ask(designs, user, "/invoke/upload/publish_cloth",
                  {{"name", "D" + std::to_string(user)}, {"money", "100"}, {"type", "1"}, {"at_time", later}, {"amount", "5"}, {"itemIds", second}}),
              (Json{{"result", "ok"}}));
    ASSERT_EQ(ask(designs, user, "/invoke/itemshop/cloth_enroll", {{"id", spring}}), (Json{{"result", "ok"}}));
    ASSERT_EQ(ask(designs, user, "/invoke/upload/report_cloth", {{"id", spring}, {"content", "R" + std::to_string(user)}}), (Json{{"result", "ok"}}));
  };
  const auto kept = [&](int32_t user) {
    const std::string u = std::to_string(user);
    const bool product = !idOf(ask(selling, user, "/invoke/itemshop/get_clothing_items")["list"], "P" + u).empty();
    const bool design = !idOf(ask(designs, 2000009, "/invoke/itemshop/get_cloth_for_check")["list"], "D" + u).empty();
    const bool report = ask(designs, 2000009, "/invoke/itemshop/get_cloth_report_list", {{"id", spring}}).dump().find("R" + u) != std::string::npos;
    const Json sale = ask(designs, user, "/invoke/itemshop/get_cloth_sale", {{"type", "1"}})["list"];
    const bool enrolled = std::any_of(sale.begin(), sale.end(), [](const Json& e) { return e["name"] == "Spring" && e["is_enroll"] == 1; });
    return std::vector<bool>{product, design, report, enrolled};
  };
  const std::vector<bool> all(4, true), none(4, false);
  act(2000001);
  now += 1s;
  act(2000002);
  now += 1s;
  EXPECT_EQ(kept(2000001), all) << "a read counts the user as seen";
  act(2000003);
  EXPECT_EQ(kept(2000001), all) << "seen lately";
  EXPECT_EQ(kept(2000003), all);
  EXPECT_EQ(kept(2000002), none) << "the one unseen longest is forgotten with what it made";
  EXPECT_LE(selling.userCount(), 2u);
  EXPECT_LE(designs.userCount(), 2u);

  // One user's designs and reports past the few kept: the oldest make room.
  for (size_t i = 0; i < sandbox::SandboxDesigns::kDesignsPerUser + 3; ++i) {
    const std::string own = ask(selling, 2000003, "/invoke/item/find_diy_items", {{"status", "2"}})["item_list"][2]["id"].dump();
    ASSERT_EQ(ask(designs, 2000003, "/invoke/upload/publish_cloth",
                  {{"name", "E" + std::to_string(i)}, {"money", "100"}, {"type", "1"}, {"at_time", later}, {"amount", "5"}, {"itemIds", own}}),
              (Json{{"result", "ok"}}));
    ASSERT_EQ(ask(designs, 2000003, "/invoke/upload/report_cloth", {{"id", spring}, {"content", "S" + std::to_string(i)}}), (Json{{"result", "ok"}}));
  }
  const Json review = ask(designs, 2000001, "/invoke/itemshop/get_cloth_for_check")["list"];
  const std::string reports = ask(designs, 2000001, "/invoke/itemshop/get_cloth_report_list", {{"id", spring}}).dump();
  EXPECT_EQ(std::count_if(review.begin(), review.end(), [](const Json& e) { return e["maker_id"] == 2000003; }),
            static_cast<std::ptrdiff_t>(sandbox::SandboxDesigns::kDesignsPerUser));
  EXPECT_TRUE(idOf(review, "D2000003").empty()) << "the oldest design went first";
  EXPECT_FALSE(idOf(review, "E22").empty());
  EXPECT_EQ(reports.find("\"R2000003\""), std::string::npos) << "the oldest report went first";
  EXPECT_NE(reports.find("\"S22\""), std::string::npos);
  EXPECT_LE(designs.reportCount(), 2 + sandbox::SandboxDesigns::kReportsPerUser);
}

// A request without a valid token keeps nothing of anybody; a valid user's own clothes are one list.
TEST(SandboxUsers, RequestsWithoutAValidTokenMakeNothingInSellingAndDesignsAndAUserHasOneListOfOwnClothes) {
  sandbox::SandboxWebServer::Options options;
  options.port = 0;
  sandbox::SandboxWebServer web(options, [](const std::string& token) -> std::optional<int32_t> {
    if (token == "known") return 2000001;
    return std::nullopt;
  });
  ASSERT_EQ(web.start(), std::nullopt);
  const std::string base = "http://127.0.0.1:" + std::to_string(web.port());
  const size_t designs = web.designs().designCount();
  const std::vector<std::pair<std::string, platform::FormFields>> requests = {
      {"/invoke/item/find_diy_items", {{"status", "2"}}},
      {"/invoke/item/find_sale_cloth_items", {{"status", "2"}}},
      {"/invoke/itemshop/get_clothing_items", {}},
      {"/invoke/itemshop/cloth_enroll", {{"id", "5001"}}},
      {"/invoke/upload/report_cloth", {{"id", "5001"}, {"content", "x"}}},
      {"/invoke/upload/publish_cloth", {{"type", "1"}}},
  };
  for (const std::string token : {"", "refused:no", "unknown"})
    for (auto [path, fields] : requests) {
      fields.insert(fields.begin(), {"Token", token});
      const auto r = platform::postForm(base + path, fields, 5);
      ASSERT_TRUE(r.ok) << r.error;
      EXPECT_NE(r.body.find("error"), std::string::npos) << path << " " << r.body;
    }
  EXPECT_EQ(web.selling().userCount(), 0u);
  EXPECT_EQ(web.designs().userCount(), 0u);
  EXPECT_EQ(web.designs().designCount(), designs);
  EXPECT_EQ(web.designs().reportCount(), 0u);
  // A reading user is counted only once it keeps something.
  EXPECT_TRUE(platform::postForm(base + "/invoke/itemshop/get_cloth_sale", {{"Token", "known"}, {"type", "1"}}, 5).ok);
  EXPECT_EQ(web.designs().userCount(), 0u);
  EXPECT_TRUE(platform::postForm(base + "/invoke/itemshop/cloth_enroll", {{"Token", "known"}, {"id", "5001"}}, 5).ok);
  EXPECT_EQ(web.designs().userCount(), 1u);
  // One list of own clothes answers the sell panel and the mannequins alike.
  const auto own = platform::parseJsonTree(
      platform::postForm(base + "/invoke/item/find_diy_items", {{"Token", "known"}, {"status", "2"}}, 5).body);
  ASSERT_TRUE(own && own->contains("item_list"));
  ASSERT_GT((*own)["item_list"].size(), static_cast<size_t>(sandbox::SandboxSelling::kOwnClothes));
  EXPECT_EQ((*own)["item_list"][0], web.selling().ownClothes(2000001)[0]);
  web.stop();
}

// A peer without a socket, for driving the world directly.
struct SilentPeer : sandbox::Peer {
  void sendFrame(const sandbox::Frame&) override {}
  void close() override {}
};

TEST(SandboxUsers, TokensPastTheBoundForgetTheOfflineOnesSeenLongestAgoAndKeepThoseOnline) {
  sandbox::WorldSettings settings;
  settings.maxTokens = 100;
  sandbox::GameWorld world({}, settings);
  auto now = Clock::now();
  world.tick(now);
  SilentPeer online;
  world.connected(online);
  world.receive(online, "bz", Json{{"uuid", "stays-online"}});
  const int32_t onlineId = world.player(online)->userId;
  std::vector<int32_t> ids;
  for (int i = 0; i < 1000; ++i) {
    world.tick(now += 1ms);
    ids.push_back(*world.userIdFor("fresh-" + std::to_string(i)));
    ASSERT_LE(world.knownTokens(), 100u);
  }
  EXPECT_EQ(world.userIdFor("stays-online"), onlineId);
  EXPECT_EQ(world.userIdFor("fresh-999"), ids.back()) << "the latest are kept";
  EXPECT_NE(world.userIdFor("fresh-0"), ids.front()) << "the first was forgotten: a new user";
}

TEST(SandboxUsers, TheWebPortRefusesAnUploadThatIsNoPictureAndServesTheOneItKept) {
  sandbox::SandboxServer::Options options;
  options.socketPort = 0;
  options.webPort = 0;
  options.maxUsers = 50;
  sandbox::SandboxServer server(options);
  ASSERT_EQ(server.start(), std::nullopt);
  const std::string base = "http://127.0.0.1:" + std::to_string(server.webPort());
  const auto upload = [&](const std::string& token, const std::string& bytes) {
    auto r = platform::postMultipart(base + "/invoke/upload/mobile_character",
                                     {{"Token", std::nullopt, {}, token}, {"types", std::nullopt, {}, "png"},
                                      {"file1", "file1.png", "image/png", bytes}}, 5);
    EXPECT_TRUE(r.ok) << r.error;
    auto reply = platform::parseJsonTree(r.body);
    return reply ? *reply : Json();
  };
  // Many fresh tokens, each a user with a picture; only the bound's worth is kept.
  const std::string picture = png(24, 24);
  for (int i = 0; i < 120; ++i) ASSERT_TRUE(upload("token-" + std::to_string(i), picture).contains("path")) << i;
  const Json refused = upload("token-119", std::string(4096, 'z'));
  EXPECT_TRUE(refused.contains("error")) << refused.dump();

  httplib::Client web("127.0.0.1", server.webPort());
  const Json last = upload("token-119", picture);
  auto served = web.Get(last["path"].get<std::string>().c_str());
  ASSERT_TRUE(served);
  EXPECT_EQ(served->status, 200);
  EXPECT_EQ(served->body, picture);
  size_t kept = 0;
  for (int32_t id = 2000000; id < 2000000 + 120; ++id) {
    auto r = web.Get(("/user_character/" + std::to_string(id) + ".png").c_str());
    kept += r && r->status == 200;
  }
  EXPECT_LE(kept, 50u);
  EXPECT_GE(kept, 40u) << "the latest users keep theirs";
}

// A peer that keeps what it is sent.
struct RecordingPeer : sandbox::Peer {
  std::vector<std::pair<std::string, Json>> frames;
  void sendFrame(const sandbox::Frame& frame) override {
    const platform::ByteView bytes(frame->data() + platform::kFrameHeadBytes, frame->size() - platform::kFrameHeadBytes);
    if (auto record = platform::decodeMsgData(bytes)) frames.emplace_back(record->cmd, Json::parse(record->body, nullptr, false));
  }
  void close() override {}
  std::vector<Json> of(const std::string& cmd) const {
    std::vector<Json> out;
    for (const auto& [c, body] : frames)
      if (c == cmd) out.push_back(body);
    return out;
  }
};

// Courtship is kept per user as the other features keep theirs: a couple, its wedding, published
// texts, thrown envelopes and proposals waiting for an answer go with the user unseen longest or
// idle for the memory; the consort left behind is single again; a command naming nobody online
// keeps nothing.
TEST(SandboxUsers, CourtshipIsKeptPerUserAndGoesWithTheUserForgotten) {
  auto now = Clock::now();
  sandbox::GameWorld world;
  sandbox::SandboxCaptcha captcha;
  captcha.fixCodes("1234");
  sandbox::SandboxMarriage marriage(captcha, sandbox::UserMemory{4, std::chrono::seconds(60)}, [&now] { return now; });
  marriage.attach(world);
  world.tick(now);
  std::map<std::string, std::unique_ptr<RecordingPeer>> peers;
  const auto enter = [&](const std::string& token) {
    auto& peer = peers[token] = std::make_unique<RecordingPeer>();
    world.connected(*peer);
    world.receive(*peer, "bz", Json{{"type", 0}, {"uuid", token}, {"from", ""}, {"source", ""}});
    world.receive(*peer, "bc", Json{{"scene_id", 5}, {"pos_x", "0"}, {"pos_y", "0"}, {"pos_z", "0"}});
    return world.player(*peer)->userId;
  };
  const auto say = [&](const std::string& token, const std::string& cmd, Json body) { world.receive(*peers[token], cmd, body); };
  const auto web = [&](int32_t user, const std::string& path, std::map<std::string, std::string> fields) {
    return marriage.invoke(user, path, [&](const std::string& n) { return fields[n]; }).value_or(Json());
  };
  const auto consort = [&](int32_t user) {
    Json info = Json::object();
    marriage.addConsort(info, user);
    return info.value("consort_id", -1);
  };
  const auto claim = [&](const std::string& key) {
    captcha.draw(world.player(*peers["cy"])->userId);
    say("cy", "hb", Json{{"Token", "cy"}, {"captcha", "1234"}, {"rand_str", key}});
    return peers["cy"]->of("hb").back().value("content", "");
  };
  const int32_t ann = enter("ann"), bo = enter("bo"), cy = enter("cy"), dee = enter("dee");
  const int32_t bot = enter(std::string(sandbox::SandboxBots::kTokenPrefix) + "1");

  // Commands naming nobody online, and proposals to a player who answers herself, keep nothing.
  say("cy", "se", Json{{"user_id", 99}, {"message", ""}, {"marriage_type", "hm1"}});
  say("cy", "sc", Json{{"user_id", 99}, {"answer", 1}, {"marriage_type", "hm1"}});
  say("cy", "ti", Json{{"user_id", 99}, {"scene_id", 5}, {"is_marry_request", 1}});
  say("cy", "sa", Json{{"nickname", "没有这个人"}, {"sp_id", "ri3"}});
  say("cy", "sj", Json{{"groom", 99}, {"bride", 98}});
  say("ann", "se", Json{{"user_id", bo}, {"message", "hi"}, {"marriage_type", "hm2"}});
  EXPECT_EQ(marriage.userCount(), 0u);
  EXPECT_EQ(claim("hb1"), "红包已经被抢走了");

  // A simulated player asked fifty times answers once.
  const auto sexOf = [&](const std::string& token) { return world.player(*peers[token])->sex; };
  const std::string asker = sexOf("dee") == sexOf(std::string(sandbox::SandboxBots::kTokenPrefix) + "1") ? "dee" : "cy";
  for (int i = 0; i < 50; ++i) say(asker, "se", Json{{"user_id", bot}, {"message", ""}, {"marriage_type", "hm1"}});
  world.tick(now += 3s);
  EXPECT_EQ(peers[asker]->of("sb").size(), 1u) << "one answer due a target";

  say("bo", "sc", Json{{"user_id", ann}, {"answer", 1}, {"marriage_type", "hm2"}});
  ASSERT_EQ(consort(ann), bo);
  ASSERT_EQ(consort(bo), ann);
  for (int i = 0; i < 4; ++i) say("ann", "si", Json{{"sp_id", "hb1"}, {"amount", 1}});
  const auto throws = peers["cy"]->of("si");
  ASSERT_EQ(throws.size(), 4u);
  const std::string firstKey = throws[0]["items"][0].value("rand_str", ""), lastKey = throws[3]["items"][9].value("rand_str", "");
  EXPECT_EQ(claim(firstKey), "红包已经被抢走了") << "past the envelopes a thrower keeps, the oldest go";
  EXPECT_EQ(claim(throws[1]["items"][0].value("rand_str", "")), sandbox::SandboxMarriage::kEnvelopeContent);
  // The wedding in the scene has a proposal there wait.
  say("cy", "se", Json{{"user_id", dee}, {"message", "wait"}, {"marriage_type", "hm1"}});
  EXPECT_EQ(peers["cy"]->of("sr").size(), 1u);
  EXPECT_EQ(peers["dee"]->of("se").size(), 0u);
  const int32_t cySex = sexOf("cy");
  web(cy, "/invoke/marriage/publish_marriage_seeking", {{"info", "一起钓鱼"}});
  const auto listsCy = [&] {
    const Json board = web(cy, "/invoke/marriage/marriage_request_list", {{"sex", std::to_string(cySex)}});
    return board.dump().find("一起钓鱼") != std::string::npos;
  };
  world.tick(now += 1s);
  EXPECT_TRUE(listsCy());

  // Fresh users past the bound: the couple, seen longest ago, goes, the wedding and the envelopes
  // with it; cy, seen lately, keeps the text.
  const auto publishAsFresh = [&](int32_t fresh) {
    now += 1s;
    web(fresh, "/invoke/marriage/publish_marriage_seeking", {{"info", "新人"}});
  };
  publishAsFresh(2100000);
  publishAsFresh(2100001);
  EXPECT_FALSE(marriage.consortOf(bo).has_value());
  EXPECT_FALSE(marriage.consortOf(ann).has_value()) << "the consort left behind is single";
  publishAsFresh(2100002);
  EXPECT_EQ(marriage.userCount(), 4u);
  EXPECT_EQ(consort(ann), 0);
  EXPECT_EQ(consort(bo), 0);
  EXPECT_TRUE(listsCy());
  EXPECT_EQ(claim(lastKey), "红包已经被抢走了");
  say("cy", "se", Json{{"user_id", dee}, {"message", "now"}, {"marriage_type", "hm1"}});
  EXPECT_EQ(peers["dee"]->of("se").size(), 1u) << "no wedding left in the scene";

  // A minute without a request: everything is forgotten.
  world.tick(now += 61s);
  EXPECT_EQ(marriage.userCount(), 0u);
  EXPECT_FALSE(listsCy());
}

}  // namespace
}  // namespace lumivale::testing
