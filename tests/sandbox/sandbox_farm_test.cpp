// The sandbox's farms on a clock of the test's own: a new farmer's farm and supplies, crops that
// grow, ripen and are harvested, stored fruit sold, neighbours' farms visited and picked.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "sandbox_farm.h"

namespace lumivale::sandbox {
namespace {

constexpr int32_t kUser = 2000001;
constexpr int32_t kOther = 2000002;

// Calls the farm directly, without a server. Time stands still until a test adds to clock, so
// growth depends on the steps written in the test and not on how fast it runs.
class SandboxFarmTest : public ::testing::Test {
 protected:
  // The reply of one request with the given form fields.
  Json ask(int32_t user, const std::string& path, std::map<std::string, std::string> form = {}) {
    auto reply = farm.invoke(user, path, [&](const std::string& name) {
      auto it = form.find(name);
      return it == form.end() ? std::string() : it->second;
    });
    // An empty reply means that the farm does not answer this path or these fields. Tests that
    // expect this call farm.invoke themselves, since this helper would report it as a failure.
    EXPECT_TRUE(reply) << path;
    return reply ? *reply : Json();
  }
  // Creating a farm twice gives the same id, so this doubles as a lookup and can be repeated
  // freely.
  int32_t farmId(int32_t user) { return ask(user, "/invoke/farm/create_farm")["farm_id"].get<int32_t>(); }
  // Land ids count from 1 and the array from 0, so land 12 is index 11. Each call asks for the
  // farm again and so sees the tile at the current clock.
  Json tileOf(int32_t user, int landId) {
    const Json f = ask(user, "/invoke/farm/farm_info", {{"farm_id", std::to_string(farmId(user))}});
    return f["land_infos"][landId - 1];
  }
  Json items(int32_t user, int category) {
    return ask(user, "/invoke/item/find_items", {{"status", "2"}, {"otherid", "0"}, {"category_id", std::to_string(category)}})["item_list"];
  }
  // Gives "0" when the user has no such item, the same value land() sends for actions that need
  // none.
  std::string itemId(int32_t user, int category, const std::string& sp) {
    for (const Json& i : items(user, category))
      if (i["sp_id"] == sp) return std::to_string(i["id"].get<int32_t>());
    return "0";
  }
  // The action is the last part of the path. The reply is the changed tile, or an object with an
  // error.
  Json land(int32_t user, const char* action, int32_t farm, int landId, const std::string& item = "0") {
    return ask(user, std::string("/invoke/farm/") + action,
               {{"farm_id", std::to_string(farm)}, {"land_id", std::to_string(landId)}, {"item_id", item}});
  }
  // Declared before the farm, because members are initialised in this order and the farm's time
  // function reads it.
  double clock = 0;
  // Ten clock seconds make one farm hour, so adding 30 to the clock is three hours.
  SandboxFarm farm{10, [this] { return clock; }};
};

TEST_F(SandboxFarmTest, ANewFarmerHasSixTilesToSowThreeToReclaimThreeLockedAndFirstSupplies) {
  const int32_t id = farmId(kUser);
  EXPECT_EQ(farmId(kUser), id);
  const Json f = ask(kUser, "/invoke/farm/farm_info", {{"farm_id", std::to_string(id)}});
  EXPECT_EQ(f["owner_id"], kUser);
  ASSERT_EQ(f["land_infos"].size(), 12u);
  // Lands 1 to 6 are free to sow (0), 7 to 9 can be reclaimed (-2) and 10 to 12 are locked (-1).
  for (int i = 0; i < 12; ++i) EXPECT_EQ(f["land_infos"][i]["status"], i < 6 ? 0 : i < 9 ? -2 : -1) << i;
  EXPECT_EQ(items(kUser, 40502).size(), 2u);
  EXPECT_EQ(items(kUser, 40501).size(), 1u);
  EXPECT_EQ(items(kUser, 40504).size(), 1u);
  EXPECT_TRUE(items(kUser, 40503).empty());
  // A category that is not the farm's gets no reply at all, which leaves the request to others; an
  // error would claim it.
  EXPECT_FALSE(farm.invoke(kUser, "/invoke/item/find_items", [](const std::string& n) { return n == "category_id" ? "100" : n == "status" ? "2" : ""; }));
  EXPECT_EQ(ask(kUser, "/invoke/farm/get_all_seed_info")["seed_info"].size(), 9u);
  EXPECT_EQ(ask(kUser, "/invoke/farm/farm_info", {{"farm_id", "1"}})["error"], "没有这个农场");
}

TEST_F(SandboxFarmTest, ACropSownGrowsWithTheClockRipensAndIsHarvestedIntoTheStoreAndSold) {
  const int32_t id = farmId(kUser);
  Json t = land(kUser, "seed", id, 1, itemId(kUser, 40502, "zz1"));
  EXPECT_EQ(t["status"], 1);
  EXPECT_EQ(t["seed_sp_id"], "baicai");
  EXPECT_EQ(t["remain_hour"], 6);
  EXPECT_EQ(items(kUser, 40502)[0]["amount"], 2);
  // The tile already carries the crop, and a second sowing must not replace it.
  EXPECT_EQ(land(kUser, "seed", id, 1, itemId(kUser, 40502, "zz1"))["error"], "这块地不能播种");
  clock += 30;  // three farm hours
  t = tileOf(kUser, 1);
  // Three of six hours would be 50 at an even pace. The wide bounds allow for slower growth but
  // insist that the crop is under way and not yet ripe.
  EXPECT_GE(t["grow_rate"].get<int>(), 25);
  EXPECT_LT(t["grow_rate"].get<int>(), 100);
  // A farm tool speeds it up; enough time ripens it.
  t = land(kUser, "fast_grow", id, 1, itemId(kUser, 40501, "js1"));
  EXPECT_GT(t["grow_rate"].get<int>(), 50);
  // 200 seconds are 20 farm hours, well beyond the six the crop asked for.
  clock += 200;
  t = tileOf(kUser, 1);
  ASSERT_EQ(t["status"], 2);
  // Hours spent dry or troubled cost fruit, down to half the crop.
  const int32_t fruit = t["remain_fruit"];
  EXPECT_EQ(t["total_fruit"], fruit);
  // A full crop is 8 and the loss stops at half, so at least 4 remain.
  EXPECT_GE(fruit, 4);
  EXPECT_LE(fruit, 8);
  EXPECT_EQ(t["fruit_sp_id"], "gs1");
  t = land(kUser, "harvest", id, 1);
  // A harvested tile cannot be sown at once: it stays at 3 until ploughing brings it back to 0.
  EXPECT_EQ(t["status"], 3);
  EXPECT_EQ(t["remain_fruit"], 0);
  ASSERT_EQ(items(kUser, 40503).size(), 1u);
  EXPECT_EQ(items(kUser, 40503)[0]["amount"], fruit);
  EXPECT_EQ(land(kUser, "plough", id, 1)["status"], 0);
  const Json sold = ask(kUser, "/invoke/farm/farm_sell_fruit", {{"item_ids", itemId(kUser, 40503, "gs1")}});
  EXPECT_EQ(sold["gold"], 0);
  // Each fruit brings 30 money, so a harvest of 6 sells for 180.
  EXPECT_EQ(sold["money"], 30 * fruit);
  EXPECT_TRUE(items(kUser, 40503).empty());
  EXPECT_EQ(ask(kUser, "/invoke/farm/farm_sell_fruit", {{"item_ids", "1,2"}})["error"], "没有可以出售的果实");
}

TEST_F(SandboxFarmTest, WaterWeedsInsectsReclaimFertiliserAndTheShopAnswerAsTheirTileAllows) {
  const int32_t id = farmId(kUser);
  // The soil starts out wet, so even an unsown tile refuses water.
  EXPECT_EQ(land(kUser, "water", id, 2)["error"], "土地很湿润，不需要浇水");
  EXPECT_EQ(land(kUser, "weed", id, 2)["error"], "没有杂草");
  EXPECT_EQ(land(kUser, "harvest", id, 2)["error"], "作物还没有成熟");
  EXPECT_EQ(land(kUser, "water", id, 10)["error"], "这块地还没有开垦");
  // Land 7 is the first that can be reclaimed. Once bought it is an ordinary free tile, so buying
  // it again is refused.
  EXPECT_EQ(land(kUser, "buy_land", id, 7)["status"], 0);
  EXPECT_EQ(land(kUser, "buy_land", id, 7)["error"], "这块地不能开垦");
  EXPECT_EQ(land(kUser, "seed", id, 13)["error"], "没有这块地");
  const Json f = ask(kUser, "/invoke/farm/fertilize", {{"farm_id", std::to_string(id)}, {"item_id", itemId(kUser, 40504, "fl1")}});
  EXPECT_EQ(f["fertility"], 24);
  EXPECT_TRUE(items(kUser, 40504).empty());
  EXPECT_EQ(ask(kUser, "/invoke/shop/buy", {{"product_id", "zz3"}, {"amount", "2"}})["result"], "ok");
  // The new farmer had two kinds of seed, and the bought zz3 adds a third entry whatever its
  // amount.
  EXPECT_EQ(items(kUser, 40502).size(), 3u);
  EXPECT_EQ(ask(kUser, "/invoke/shop/buy", {{"product_id", "zz3"}, {"amount", "0"}})["error"], "购买数量不对");
  EXPECT_FALSE(farm.invoke(kUser, "/invoke/shop/buy", [](const std::string& n) { return n == "product_id" ? "cloth9" : "1"; }));
  // Left long enough, a crop dries and meets trouble; its care clears it.
  land(kUser, "seed", id, 3, itemId(kUser, 40502, "zz3"));
  bool dried = false, troubled = false;
  // One farm hour per round, up to 16, so that dryness and trouble are seen while the crop still
  // grows. The loop ends early once both were met or the crop has left the growing state.
  for (int i = 0; i < 16 && !(dried && troubled); ++i) {
    clock += 10;
    const Json t = tileOf(kUser, 3);
    if (t["status"] != 1) break;
    dried = dried || t["water"].get<int>() < 3;
    // 1 stands for weeds and 2 for insects, and each has its own remedy. Whichever comes first is
    // enough for the test.
    if (t["ill_status"] == 1) {
      troubled = true;
      EXPECT_EQ(land(kUser, "weed", id, 3)["ill_status"], 0);
    } else if (t["ill_status"] == 2) {
      troubled = true;
      EXPECT_EQ(land(kUser, "disinsect", id, 3)["ill_status"], 0);
    }
  }
  EXPECT_TRUE(dried);
  EXPECT_TRUE(troubled);
  // Watering fills the tile to 3, the level below which it counts as dry in the loop.
  EXPECT_EQ(land(kUser, "water", id, 3)["water"], 3);
}

TEST_F(SandboxFarmTest, VisitorsSeeTheOtherFarmsPickOnceAndLeaveAMessage) {
  // Called for its effect: the user's farm must exist before it can appear in the other's list
  // beside the three neighbours.
  farmId(kUser);
  const Json friends = ask(kOther, "/invoke/farm/friend_farm")["list"];
  ASSERT_EQ(friends.size(), 4u);  // three neighbours and the user
  Json neighbour;
  for (const Json& f : friends)
    if (f["owner_id"] == SandboxFarm::kNeighbourId) neighbour = f;
  ASSERT_TRUE(neighbour.is_object());
  EXPECT_EQ(neighbour["owner_nickname"], "邻居阿花");
  EXPECT_EQ(neighbour["status"], 2);
  const int32_t farmIdOfNeighbour = neighbour["farm_id"];
  const Json f = ask(kOther, "/invoke/farm/farm_info", {{"farm_id", std::to_string(farmIdOfNeighbour)}});
  int ripe = 0;
  // Keeps the last ripe tile; any ripe one would do, and 0 means there was none.
  for (const Json& t : f["land_infos"])
    if (t["status"] == 2) ripe = t["land_id"];
  ASSERT_GT(ripe, 0);
  const int before = f["land_infos"][ripe - 1]["remain_fruit"];
  // A visitor's harvest takes a single fruit and leaves the rest to the owner, while the owner's
  // own harvest empties the tile.
  EXPECT_EQ(land(kOther, "harvest", farmIdOfNeighbour, ripe)["remain_fruit"], before - 1);
  EXPECT_EQ(land(kOther, "harvest", farmIdOfNeighbour, ripe)["error"], "你已经摘过这块地了");
  EXPECT_EQ(land(kOther, "plough", farmIdOfNeighbour, ripe)["error"], "只能铲除自己的作物");
  EXPECT_EQ(items(kOther, 40503).size(), 1u);
  const Json messages = ask(kOther, "/invoke/farm/get_message", {{"farm_id", std::to_string(farmIdOfNeighbour)}})["list"];
  ASSERT_EQ(messages.size(), 1u);
  // Nobody wrote this message: the picking itself leaves it on the owner's farm.
  EXPECT_NE(messages[0]["message"].get<std::string>().find("摘走了你的1个"), std::string::npos);
}

}  // namespace
}  // namespace lumivale::sandbox
