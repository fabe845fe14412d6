// The sandbox's houses and pick-ups on loopback, as the client reads and changes them: a user's
// furnished house in its folder (one piece expired), the repair, the mannequin's outfits, the
// editor's furniture list and upload (the owner's pieces only, served at once), the lockers (the
// owner's only, 50 items at most), and the scene's envelopes, chests and mining spots.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <httplib.h>

#include "inventory/rooms/room_layout.h"
#include "platform/http_client.h"
#include "platform/json_body.h"
#include "sandbox_bag.h"
#include "sandbox_houses.h"
#include "sandbox_server.h"
#include "support/sandbox_scene_fixture.h"
#include "support/wire_peer.h"

namespace lumivale::testing {
namespace {

using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

// Runs a whole server for each test and reaches it as a client does. A user's house has the id of
// its owner, so owner serves both as user id and as house id throughout.
class SandboxHousesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sandbox::SandboxServer::Options o;
    o.socketPort = 0;
    o.webPort = 0;
    // The server may write lines from its own threads while the test reads them, hence the lock.
    // The lines are kept because the captcha tests find the code there.
    o.log = [this](std::string_view line) {
      std::lock_guard lock(logMutex);
      log.emplace_back(line);
    };
    server.emplace(o);
    ASSERT_EQ(server->start(), std::nullopt);
    owner = idOf("house-owner");
  }
  std::string root() const { return "http://127.0.0.1:" + std::to_string(server->webPort()); }
  // The connection lasts for this call alone. The id belongs to the token, so it stays valid for
  // later requests and logins.
  int32_t idOf(const std::string& token) {
    WirePeer peer(server->socketPort());
    return peer.login(token);
  }
  Json post(const std::string& path, platform::FormFields fields, const std::string& token = "house-owner") {
    fields.insert(fields.begin(), {"Token", token});
    auto r = platform::postForm(root() + path, fields, 5);
    EXPECT_TRUE(r.ok) << r.error;
    auto j = platform::parseJsonTree(r.body);
    return j ? *j : Json();
  }
  // Houses lie in folders of 1000 ids: house 2000001 is /resources/house/2000/2000001 with the
  // extension added. A failed transfer and any status other than 200 both come out as nothing.
  std::optional<std::string> get(int32_t house, const char* extension) {
    httplib::Client client("127.0.0.1", server->webPort());
    auto r = client.Get("/resources/house/" + std::to_string(house / 1000) + "/" + std::to_string(house) + extension);
    if (!r || r->status != 200) return std::nullopt;
    return r->body;
  }
  // Problems are reported without stopping the test, and the records read so far are returned, so
  // callers that index into them check the size or rely on the furnished house being there.
  RoomLayout::Records layout(int32_t house) {
    RoomLayout::Records records;
    auto body = get(house, ".set");
    EXPECT_TRUE(body);
    if (body) {
      EXPECT_TRUE(RoomLayout::read(*body, records).failure.empty());
    }
    return records;
  }
  // The bag's reply is split into three lists by kind. They are joined here so that a test can ask
  // whether an item is in the bag without knowing its kind.
  Json bagIds(const std::string& token = "house-owner") {
    const Json lists = post("/invoke/item/find_items", {{"status", "2"}}, token);
    Json ids = Json::array();
    for (const char* key : {"item_list", "prop_item_list", "furniture_item_list"})
      for (const auto& e : lists[key]) ids.push_back(e["id"]);
    return ids;
  }
  static bool holds(const Json& ids, int32_t id) { return std::find(ids.begin(), ids.end(), Json(id)) != ids.end(); }
  // Sends the editor's form: file1 is the layout, file2 stands for the picture, and item_ids lists
  // the placed pieces joined by commas. The ids are passed apart from the layout so that a test
  // can claim a piece that its user does not own.
  Json upload(const std::string& token, int32_t house, const std::string& itemIds, const std::string& layoutBody) {
    std::vector<platform::MultipartPart> parts{{"house_id", std::nullopt, {}, std::to_string(house)},
                                               {"Token", std::nullopt, {}, token},
                                               {"types", std::nullopt, {}, "set,png"},
                                               {"key_info", std::nullopt, {}, "k"},
                                               {"item_ids", std::nullopt, {}, itemIds},
                                               {"file1", "file1.dat", "application/octet-stream", layoutBody},
                                               {"file2", "file2.dat", "application/octet-stream", "jpeg"}};
    auto r = platform::postMultipart(root() + "/invoke/upload/house_diy", parts, 5);
    EXPECT_TRUE(r.ok) << r.error;
    auto j = platform::parseJsonTree(r.body);
    return j ? *j : Json();
  }

  // The log is copied under the lock each time it is asked for, so the search runs on a steady
  // copy while the server goes on writing.
  std::string capturedCode(int32_t userId) {
    return loggedCaptchaCode([this] {
      std::lock_guard lock(logMutex);
      return log;
    }, userId);
  }
  std::mutex logMutex;
  std::vector<std::string> log;
  // Declared after the log and its mutex and therefore destroyed before them, so a line written
  // during shutdown still has somewhere to go.
  std::optional<sandbox::SandboxServer> server;
  int32_t owner = 0;
};

TEST_F(SandboxHousesTest, EveryUserHasAFurnishedHouseInItsFolderWithOnePieceExpired) {
  const auto records = layout(owner);
  ASSERT_EQ(records.size(), 9u);
  EXPECT_EQ(std::count_if(records.begin(), records.end(), [](const auto& r) { return r->sp_id == "mo2"; }), 1);
  EXPECT_EQ(std::count_if(records.begin(), records.end(), [](const auto& r) { return r->fma_id == 5002; }), 1);
  httplib::Client client("127.0.0.1", server->webPort());
  // The file name is right and the folder is not. The server must check that the two belong
  // together and not go by the name alone.
  auto wrongFolder = client.Get("/resources/house/7/" + std::to_string(owner) + ".set");
  ASSERT_TRUE(wrongFolder);
  EXPECT_EQ(wrongFolder->status, 404);

  std::string failure;
  auto expiry = RoomLayout::readExpiry(*get(owner, ".json"), failure);
  ASSERT_TRUE(failure.empty()) << failure;
  ASSERT_EQ(expiry.size(), 9u);
  // The expiry times count minutes since the epoch, so the current time is brought to the same
  // unit before comparing.
  const auto nowMinutes = std::chrono::duration_cast<std::chrono::minutes>(std::chrono::system_clock::now().time_since_epoch()).count();
  EXPECT_EQ(std::count_if(expiry.begin(), expiry.end(), [&](const RoomExpiry& e) { return e.expire_time < nowMinutes; }), 1);
}

TEST_F(SandboxHousesTest, TheOwnerPaysTheRepairPriceAndTheExpiredPieceIsUsableAgain) {
  const std::string house = std::to_string(owner);
  EXPECT_EQ(post("/invoke/shop/repair_price", {{"house_id", house}}), (Json{{"gold", 20}, {"money", 50}}));
  // A visitor is refused before the owner repairs, so the owner's success right after also shows
  // that the refused request changed nothing.
  EXPECT_TRUE(post("/invoke/shop/repair", {{"house_id", house}}, "a-visitor").contains("error"));
  EXPECT_EQ(post("/invoke/shop/repair", {{"house_id", house}}), (Json{{"result", "ok"}}));
  EXPECT_EQ(post("/invoke/upload/house_item_update", {{"house_id", house}}), (Json{{"result", "ok"}}));
  // With nothing expired the price drops to zero, and a further repair is an error and not a free
  // success.
  EXPECT_EQ(post("/invoke/shop/repair_price", {{"house_id", house}}), (Json{{"gold", 0}, {"money", 0}}));
  EXPECT_TRUE(post("/invoke/shop/repair", {{"house_id", house}}).contains("error"));
}

TEST_F(SandboxHousesTest, TheMannequinWearsItsListAndChangesItsOutfitEveryHalfMinuteWhileSomebodyIsThere) {
  int32_t mannequin = 0;
  // The mannequin's item id within the layout is the model_id under which its outfits are asked
  // for.
  for (const auto& r : layout(owner))
    if (r->sp_id == "mo2") mannequin = r->item_id;
  const Json list = post("/invoke/model/model_item_list", {{"model_id", std::to_string(mannequin)}}, "a-visitor");
  EXPECT_EQ(list["owner_id"], owner);
  EXPECT_EQ(list["pose"], 1);
  EXPECT_EQ(list["items"].size(), 4u);
  EXPECT_TRUE(post("/invoke/model/model_item_list", {{"model_id", "5"}}).contains("error"));

  sandbox::SandboxBag bag;
  // A store of its own, because changeOutfits takes the time as an argument and the half minute
  // can then be tested without waiting.
  sandbox::SandboxHouses houses(bag);
  // The house is asked for first, as a client entering it would do, so that the store knows it
  // before outfits are to change.
  ASSERT_TRUE(houses.file(owner / 1000, owner, "set"));
  const auto t0 = sandbox::Clock::now();
  bool there = false;
  const auto occupied = [&](int32_t) { return there; };
  // An empty house changes nothing, however much time has passed.
  EXPECT_TRUE(houses.changeOutfits(t0 + 60s, occupied).empty());
  there = true;
  // The half minute starts when somebody is first seen, here at 61 s. At 90 s only 29 s have
  // passed, and at 91 s the 30 are full.
  EXPECT_TRUE(houses.changeOutfits(t0 + 61s, occupied).empty());
  EXPECT_TRUE(houses.changeOutfits(t0 + 90s, occupied).empty());
  const auto changed = houses.changeOutfits(t0 + 91s, occupied);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].houseId, owner);
  // The id read from the server's house fits this separate store too, so a piece's id must follow
  // from the owner and not from the store that made it.
  EXPECT_EQ(changed[0].body["model_id"], mannequin);
  EXPECT_EQ(changed[0].body["pose"], 2);
  // The second outfit has three items and pose 2, against four items and pose 1 in the list above.
  EXPECT_EQ(changed[0].body["item_list"].size(), 3u);
}

TEST_F(SandboxHousesTest, TheEditorsUploadTakesTheOwnersPiecesOnlyAndIsServedAtOnce) {
  const Json furniture = post("/invoke/item/find_items", {{"category_id", "2"}, {"otherid", "0"}, {"status", "2"}});
  ASSERT_EQ(furniture["item_list"].size(), 4u);
  // A piece that lies in the bag and not in the house; the upload is to move it.
  const int32_t spare = furniture["item_list"][0]["id"];
  auto records = layout(owner);
  std::vector<roomObjInfo> objects;
  std::string ids;
  // Everything but the first piece, and one from the bag.
  for (size_t i = 1; i < records.size(); ++i) {
    // The remaining pieces keep their place, rotation and scale, so the upload differs from the
    // served layout by one piece removed and one added.
    objects.push_back(roomObjInfo::of(*records[i], records[i]->pos, records[i]->rot, records[i]->sca));
    ids += (ids.empty() ? "" : ",") + std::to_string(records[i]->item_id);
  }
  ObjProperty placed;
  placed.item_id = spare;
  placed.fma_id = 5007;
  placed.objname = "挂画";
  objects.push_back(roomObjInfo::of(placed, {2, 1.6f, 7.85f}, {0, 0, 0}, {1, 1, 1}));
  ids += "," + std::to_string(spare);
  const std::string body = RoomLayout::encode(owner, objects);

  EXPECT_TRUE(upload("a-visitor", owner, ids, body).contains("error"));
  // One id that the owner does not have makes the whole upload fail; it is not enough to skip that
  // piece.
  EXPECT_TRUE(upload("house-owner", owner, ids + ",123", body).contains("error"));
  EXPECT_EQ(get(owner, ".set")->size() > 0, true);
  ASSERT_EQ(upload("house-owner", owner, ids, body), (Json{{"result", "ok"}}));
  // The uploaded layout is served byte for byte, with no delay between the reply and the new file.
  EXPECT_EQ(*get(owner, ".set"), body);
  const Json bag = bagIds();
  // The upload also moves items: a piece placed in the house leaves the bag, and one no longer
  // listed returns to it.
  EXPECT_FALSE(holds(bag, spare));
  EXPECT_TRUE(holds(bag, records[0]->item_id));  // the piece taken out is back in the bag
  EXPECT_EQ(post("/invoke/scene/update_house_enter", {{"house_id", std::to_string(owner)}, {"x", "1"}, {"y", "0.073"}, {"z", "-6"}}),
            (Json{{"result", "ok"}}));
  EXPECT_TRUE(post("/invoke/scene/update_house_enter", {{"house_id", std::to_string(owner)}, {"x", "1"}, {"y", "0"}, {"z", "0"}},
                   "a-visitor")
                  .contains("error"));
}

TEST_F(SandboxHousesTest, LockersKeepTheirOwnersItemsUpToFifty) {
  // 42 is no piece of a furnished house here, and such a locker is reported as belonging to
  // whoever asks.
  const Json locker = post("/invoke/item/find_items", {{"position", "42"}, {"status", "13"}});
  EXPECT_EQ(locker["owner_id"], owner);
  EXPECT_TRUE(locker["item_list"].empty());
  const Json before = bagIds();
  const int32_t item = before[0];
  // The target is part of the field's name: status_13_42 puts the item given as the value into
  // locker 42, and status_2 below takes it back to the bag.
  EXPECT_EQ(post("/invoke/item/status_update2", {{"status_13_42", std::to_string(item)}}), (Json{{"result", "ok"}}));
  EXPECT_FALSE(holds(bagIds(), item));
  EXPECT_EQ(post("/invoke/item/find_items", {{"position", "42"}, {"status", "13"}})["item_list"].size(), 1u);
  EXPECT_EQ(post("/invoke/item/status_update2", {{"status_2", std::to_string(item)}}), (Json{{"result", "ok"}}));
  EXPECT_TRUE(holds(bagIds(), item));

  // The house's own locker is its owner's only.
  int32_t wardrobe = 0;
  for (const auto& r : layout(owner))
    if (r->fma_id == 5002) wardrobe = r->item_id;
  const std::string field = "status_13_" + std::to_string(wardrobe);
  // A visitor may ask about the locker and learns whose it is; putting something in is what gets
  // refused.
  EXPECT_EQ(post("/invoke/item/find_items", {{"position", std::to_string(wardrobe)}, {"status", "13"}}, "a-visitor")["owner_id"], owner);
  // The item is the visitor's own, so the refusal concerns the locker and not the item.
  const int32_t visitorsItem = bagIds("a-visitor")[0];
  EXPECT_TRUE(post("/invoke/item/status_update2", {{field, std::to_string(visitorsItem)}}, "a-visitor").contains("error"));
  // Fifty items at most.
  sandbox::SandboxBag bag;
  sandbox::SandboxHouses houses(bag);
  // The bag is filled directly, with one item more than a locker holds.
  for (int32_t i = 1; i <= 51; ++i) bag.give(owner, Json{{"id", 900000 + i}, {"name", "x"}});
  for (int32_t i = 1; i <= 51; ++i) {
    const std::string value = std::to_string(900000 + i);
    // Answers for the one field the request is meant to carry and gives empty text for any other
    // name.
    const auto reply = houses.invoke(owner, "/invoke/item/status_update2",
                                     [&](const std::string& name) { return name == "status_13_42" ? value : std::string(); });
    ASSERT_TRUE(reply);
    // Items 1 to 50 fit, and the 51st is refused.
    const Json expected = i <= 50 ? Json{{"result", "ok"}} : Json{{"error", "储物柜已满"}};
    EXPECT_EQ(*reply, expected) << i;
  }
}

TEST_F(SandboxHousesTest, TheScenesPickUpsAreListedTakenByOneAndMinedForAResult) {
  WirePeer a(server->socketPort()), b(server->socketPort());
  const int32_t idA = a.login("miner-a");
  const int32_t idB = b.login("miner-b");
  // Both must be in the same scene, because the messages about its pick-ups go to everyone there.
  for (WirePeer* p : {&a, &b}) {
    p->send("bc", Json{{"scene_id", 5}, {"pos_x", "0"}, {"pos_y", "0"}, {"pos_z", "0"}});
    ASSERT_TRUE(p->expect("bc"));
  }
  a.send("hd", Json::object());
  const auto items = a.expect("hd");
  ASSERT_TRUE(items);
  ASSERT_EQ((*items)["items"].size(), 4u);
  std::string spot, chest;
  for (const auto& i : (*items)["items"]) {
    // Type 3 is a mining spot and type 2 a chest. Their rand_str is the key by which later
    // messages name them.
    if (i["type"] == 3) spot = i["rand_str"];
    if (i["type"] == 2) chest = i["rand_str"];
  }
  a.send("hs", Json{{"rand_str", spot}});
  for (WirePeer* p : {&a, &b}) {
    const auto mining = p->expect("hs");
    ASSERT_TRUE(mining);
    EXPECT_EQ((*mining)["user_id"], idA);
    EXPECT_EQ((*mining)["rand_str"], spot);
    EXPECT_EQ((*mining)["countdown"], 5);
  }
  // Taken: nobody else can mine it.
  b.send("hs", Json{{"rand_str", spot}});
  // The second attempt must stay silent for the scene. The short wait gives a wrong announcement
  // time to arrive.
  EXPECT_FALSE(a.expect("hs", 300ms));
  a.send("hr", Json{{"rand_str", spot}});
  const auto result = a.expect("hr");
  ASSERT_TRUE(result);
  EXPECT_TRUE(result->contains("sp_id") && result->contains("name"));
  // The chest box opens with the code of the captcha the user fetched, not with any answer.
  httplib::Client web("127.0.0.1", server->webPort());
  // Fetching the picture is what creates the code for this user, so it has to happen before the
  // code is looked up in the log.
  const auto picture = web.Get("/invoke/main/captcha?Token=miner-b");
  ASSERT_TRUE(picture && picture->status == 200);
  const std::string code = capturedCode(idB);
  ASSERT_EQ(code.size(), 4u);
  // Picks an answer sure to differ from the code: 0000 normally, and 1111 when the code happens to
  // be 0000.
  const std::string wrong = code == "0000" ? "1111" : "0000";
  b.send("he", Json{{"Token", "miner-b"}, {"captcha", wrong}, {"rand_str", chest}});
  const auto refused = b.expect("he");
  ASSERT_TRUE(refused);
  EXPECT_TRUE(refused->contains("error"));
  EXPECT_FALSE(a.expect("he", 300ms)) << "a wrong answer leaves the box where it lies";
  b.send("he", Json{{"Token", "miner-b"}, {"captcha", code}, {"rand_str", chest}});
  // The peer that did not open the box receives the message, so the opening is told to the scene
  // and not just to the opener.
  const auto opened = a.expect("he");
  ASSERT_TRUE(opened);
  EXPECT_EQ((*opened)["rand_str"], chest);
  EXPECT_FALSE((*opened)["content"].get<std::string>().empty());
}

TEST_F(SandboxHousesTest, MiningSpotsLastOneToTwoMinutesTheSceneKeepsOneAndAFindGoesIntoTheBag) {
  WirePeer digger(server->socketPort());
  digger.login("digger");
  // Entering a scene moves the player there, so the list that follows is that of the new scene.
  // The same function later brings the player back to scene 20.
  const auto enter = [&](int32_t scene) {
    digger.send("bc", Json{{"scene_id", scene}, {"pos_x", "0"}, {"pos_y", "0"}, {"pos_z", "0"}});
    EXPECT_TRUE(digger.expect("bc"));
    digger.send("hd", Json::object());
    auto items = digger.expect("hd");
    EXPECT_TRUE(items);
    return items ? (*items)["items"] : Json::array();
  };
  // Mining spots come as type 3 or 4; envelopes and chests are left out.
  const auto spots = [](const Json& items) {
    std::vector<std::string> keys;
    for (const auto& i : items)
      if (i["type"] == 3 || i["type"] == 4) keys.push_back(i["rand_str"]);
    return keys;
  };
  std::vector<int32_t> lives;
  for (int32_t scene = 20; scene < 30; ++scene)
    for (const auto& i : enter(scene))
      if (i["type"] == 3 || i["type"] == 4) {
        lives.push_back(i["remain"]);
        // Positions travel as text, and the client's format has a decimal point even for whole
        // values.
        EXPECT_NE(i["pos_x"].get<std::string>().find('.'), std::string::npos) << i.dump();
      }
  // Ten scenes with two spots each.
  ASSERT_EQ(lives.size(), 20u);
  // A life is one to two minutes. The lower bound is 59 because a second can tick away between the
  // making of the spot and the reading of its remaining time.
  for (int32_t life : lives) EXPECT_TRUE(life >= 59 && life <= 120) << life;
  EXPECT_GT(std::set<int32_t>(lives.begin(), lives.end()).size(), 1u) << "each spot draws its own life";

  // Digging every spot in sight: the last one dug brings a new one at once.
  std::vector<std::string> open = spots(enter(20));
  ASSERT_EQ(open.size(), 2u);
  // Adds up the amounts and not the entries, since several finds may be stacked in one item.
  const auto crystals = [&] {
    const Json lists = post("/invoke/item/find_items", {{"status", "2"}}, "digger");
    int32_t n = 0;
    for (const auto& e : lists["prop_item_list"])
      if (e["sp_id"] == "ks1") n += e["amount"].get<int32_t>();
    return n;
  };
  int32_t finds = 0, empties = 0;
  // Whether a dig finds anything is left to chance, so the test digs until it has seen both
  // outcomes, with 20 attempts as the limit.
  for (int dug = 0; dug < 20 && (finds == 0 || empties == 0); ++dug) {
    ASSERT_FALSE(open.empty()) << "no spot left after " << dug;
    const std::string spot = open.front();
    open.erase(open.begin());
    digger.send("hs", Json{{"rand_str", spot}});
    ASSERT_TRUE(digger.expect("hs"));
    // Taking the last open spot makes the scene send a new list unasked. It is read before the
    // result is requested, and it holds just the one new spot that the next round digs.
    if (open.empty()) {
      const auto fresh = digger.expect("hd", 1s);
      ASSERT_TRUE(fresh) << "the scene's last spot was dug";
      open = spots((*fresh)["items"]);
      ASSERT_EQ(open.size(), 1u);
    }
    digger.send("hr", Json{{"rand_str", spot}});
    const auto found = digger.expect("hr");
    ASSERT_TRUE(found);
    if ((*found)["sp_id"] == "ks1") ++finds;
    else ++empties;
    // Compared after every dig, so a find must be in the bag as soon as its result is told, and an
    // empty dig must add nothing.
    EXPECT_EQ(crystals(), finds) << "the bag holds every find";
  }
  EXPECT_GT(finds, 0);
  EXPECT_GT(empties, 0);
}

}  // namespace
}  // namespace lumivale::testing
