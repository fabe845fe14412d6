// The sandbox's counters and mannequins as the web interface answers them: owners stock, price and
// dress, anybody else buys, goods move into the buyer's bag and money to the owner, and a house's
// mannequin tells its room when it changes.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/image_codec.h"
#include "sandbox_bag.h"
#include "sandbox_counters.h"
#include "sandbox_mannequins.h"
#include "sandbox_selling.h"
#include "sandbox_shops.h"

namespace lumivale::sandbox {
namespace {

using Fields = std::map<std::string, std::string>;

// Calls the counters and mannequins directly, with the form fields as a lookup function and no
// server in between, and checks who may stock, dress and buy. Both work on the same bag store and
// the same shops object, so a sale shows as an item changing bags and as money pushed to both
// sides. The fixture catches those pushes in money and the mannequin's messages to its scene in
// heard. Its two lookups make counter 77 and mannequin 88 the owner's, and the tests rely on these
// ids.
constexpr int32_t kOwner = 2000000;  // a girl: her clothes fit the girl mannequin
constexpr int32_t kBuyer = 2000001;

// The returned function owns its map, so it may outlive the caller's form. A field that was not
// given reads as an empty string.
SandboxBag::Field fields(Fields f) {
  return [f = std::move(f)](const std::string& name) {
    auto it = f.find(name);
    return it == f.end() ? std::string() : it->second;
  };
}

class SandboxTradeStallsTest : public ::testing::Test {
 protected:
  SandboxTradeStallsTest() {
    // The latest push replaces the one before it for the same user, so money holds the wallet
    // after the last deal.
    shops.setPush([this](int32_t user, const std::string& cmd, const Json& body) {
      if (cmd == "it") money[user] = body;
    });
    mannequins.setScenePush([this](int32_t scene, const std::string& cmd, const Json& body) {
      if (cmd == "ho") heard.emplace_back(scene, body);
    });
  }
  // value() throws when invoke gives no result, so a path that is not served fails the test
  // instead of looking like an error answer.
  Json call(SandboxCounters& c, int32_t user, const std::string& path, Fields f) { return c.invoke(user, path, fields(std::move(f))).value(); }
  Json call(SandboxMannequins& m, int32_t user, const std::string& path, Fields f) {
    return m.invoke(user, path, fields(std::move(f))).value();
  }
  Json bag(int32_t user) { return bagStore.invoke(user, "/invoke/item/find_items", fields({{"status", "2"}})).value()["item_list"]; }
  bool inBag(int32_t user, int32_t id) {
    for (const Json& e : bag(user))
      if (e.value("id", 0) == id) return true;
    return false;
  }
  int32_t countNamed(int32_t user, const std::string& name) {
    int32_t n = 0;
    for (const Json& e : bag(user)) n += e.value("name", "") == name;
    return n;
  }
  // Picks a garment the girl mannequin can wear: category 101 to 110 and dress_sex 1. It returns 0
  // when the bag has none.
  int32_t firstCloth(int32_t user) {
    for (const Json& e : bag(user))
      if (e.value("category_id", 0) >= 101 && e.value("category_id", 0) <= 110 && e.value("dress_sex", 0) == 1) return e["id"];
    return 0;
  }

  // The order matters: members are built as declared, and the objects below take the bag store and
  // the shops in their constructors.
  SandboxBag bagStore;
  SandboxShops shops{bagStore};
  // The lookup names an owner for counter 77 and for no other id. Counter 45 is served all the
  // same, while 5 is answered with an error.
  SandboxCounters counters{bagStore, shops, [](int32_t id) { return id == 77 ? std::optional<int32_t>(kOwner) : std::nullopt; }};
  SandboxMannequins mannequins{bagStore, shops, [](int32_t id) -> std::optional<Json> {
                                 if (id != 88) return std::nullopt;
                                 return Json{{"name", "她的模特"}, {"pose", 1}, {"owner_id", kOwner},
                                             {"items", Json::array({Json{{"id", 9001}, {"sp_id", "ghair"}}})}};
                               }};
  std::map<int32_t, Json> money;
  std::vector<std::pair<int32_t, Json>> heard;
};

TEST_F(SandboxTradeStallsTest, AnOwnerStocksTheCounterUpToThirtyAndABuyerPaysTheOwner) {
  const int32_t item = firstCloth(kOwner);
  ASSERT_GT(item, 0);
  EXPECT_TRUE(call(counters, kBuyer, "/invoke/item/counter_commission", {{"counter_id", "77"}, {"item_id", std::to_string(item)}, {"gold", "20"}, {"money", "20"}}).contains("error"));
  // 19 gold is refused and 20 is accepted just below, so 20 is the lowest gold price.
  EXPECT_TRUE(call(counters, kOwner, "/invoke/item/counter_commission", {{"counter_id", "77"}, {"item_id", std::to_string(item)}, {"gold", "19"}, {"money", "20"}}).contains("error"));
  EXPECT_EQ(call(counters, kOwner, "/invoke/item/counter_commission", {{"counter_id", "77"}, {"item_id", std::to_string(item)}, {"gold", "20"}, {"money", "30"}}),
            (Json{{"result", "ok"}}));
  EXPECT_FALSE(inBag(kOwner, item));
  const Json list = call(counters, kBuyer, "/invoke/item/counter_list", {{"counter_id", "77"}});
  EXPECT_EQ(list["owner_id"], kOwner);
  ASSERT_EQ(list["items"].size(), 1u);
  EXPECT_EQ(list["items"][0]["price_money"], 30);

  EXPECT_TRUE(call(counters, kOwner, "/invoke/shop/buy", {{"counter_id", "77"}, {"item_id", std::to_string(item)}, {"amount", "1"}}).contains("error"));
  EXPECT_EQ(call(counters, kBuyer, "/invoke/shop/buy", {{"counter_id", "77"}, {"item_id", std::to_string(item)}, {"amount", "1"}}),
            (Json{{"result", "ok"}}));
  // The full price changes hands: 20 gold and 30 money leave the buyer and reach the owner, with
  // nothing kept back.
  EXPECT_EQ(money[kBuyer], (Json{{"money", SandboxShops::kStartMoney - 30}, {"gold", SandboxShops::kStartGold - 20}}));
  EXPECT_EQ(money[kOwner], (Json{{"money", SandboxShops::kStartMoney + 30}, {"gold", SandboxShops::kStartGold + 20}}));
  EXPECT_TRUE(call(counters, kBuyer, "/invoke/item/counter_list", {{"counter_id", "77"}})["items"].empty());
  EXPECT_TRUE(call(counters, kBuyer, "/invoke/item/counter_list", {{"counter_id", "5"}}).contains("error"));

  // The shopkeeper's counter is stocked from the start (five of each) and does not run out.
  const Json shop = call(counters, kBuyer, "/invoke/item/counter_list", {{"counter_id", "45"}});
  ASSERT_FALSE(shop["items"].empty());
  const std::string good = std::to_string(shop["items"][0]["id"].get<int32_t>());
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(call(counters, kBuyer, "/invoke/shop/buy", {{"counter_id", "45"}, {"item_id", good}, {"amount", "1"}}).contains("error"));
}

TEST_F(SandboxTradeStallsTest, TheOwnerDressesAndSavesTheMannequinTheRoomHearsItAndTheExportPutsASuitInTheBag) {
  const Json first = call(mannequins, kBuyer, "/invoke/model/model_item_list", {{"model_id", "88"}});
  EXPECT_EQ(first["owner_id"], kOwner);
  ASSERT_EQ(first["items"].size(), 1u);
  EXPECT_EQ(first["items"][0]["category_id"], 101);

  const int32_t item = firstCloth(kOwner);
  // Kept because the item leaves the owner's bag with the save, and the buyer's piece is later
  // counted by name.
  std::string name;
  for (const Json& e : bag(kOwner))
    if (e.value("id", 0) == item) name = e.value("name", "");
  // The first entry keeps 9001 on the mannequin, the second adds a piece from the bag. Each has a
  // price of its own, apart from the price of the whole outfit in the form.
  const std::string items = R"([{"item_id":9001,"money":25,"gold":30},{"item_id":)" + std::to_string(item) + R"(,"money":40,"gold":20}])";
  const Fields save{{"model_id", "88"}, {"name", "夏装"}, {"gold", "100"}, {"money", "99"}, {"pose", "2"}, {"mode", "1"}, {"items", items}};
  EXPECT_TRUE(call(mannequins, kOwner, "/invoke/model/model_save", save).contains("error"));  // 99 copper
  Fields ok = save;
  ok["money"] = "100";
  EXPECT_TRUE(call(mannequins, kBuyer, "/invoke/model/model_save", ok).contains("error"));  // not hers
  EXPECT_EQ(call(mannequins, kOwner, "/invoke/model/model_save", ok), (Json{{"result", "ok"}}));
  EXPECT_FALSE(inBag(kOwner, item));
  // The two refused saves told the room nothing, so this is the first message. Its scene number is
  // the owner's id.
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].first, kOwner);
  EXPECT_EQ(heard[0].second["pose"], 2);
  EXPECT_EQ(heard[0].second["item_list"].size(), 2u);

  // One item bought alone leaves the mannequin; the whole outfit is bought as copies.
  const int32_t had = countNamed(kBuyer, name);
  EXPECT_EQ(call(mannequins, kBuyer, "/invoke/model/item_buy", {{"item_id", std::to_string(item)}, {"amount", "1"}}), (Json{{"result", "ok"}}));
  EXPECT_EQ(countNamed(kBuyer, name), had + 1);
  // Paid at the item's own price of 20 gold, not at the outfit's 100.
  EXPECT_EQ(money[kOwner]["gold"], SandboxShops::kStartGold + 20);
  EXPECT_EQ(heard.size(), 2u);
  EXPECT_TRUE(call(mannequins, kBuyer, "/invoke/model/item_buy_all", {{"model_id", "88"}, {"amount", "3"}}).contains("error"));
  EXPECT_EQ(call(mannequins, kBuyer, "/invoke/model/item_buy_all", {{"model_id", "88"}, {"amount", "1"}}), (Json{{"result", "ok"}}));
  // 40 for the single item and 100 for the outfit; the refused order of three cost nothing.
  EXPECT_EQ(money[kBuyer]["money"], SandboxShops::kStartMoney - 40 - 100);
  // The single piece had been sold already, so the outfit was down to 9001, which arrives under a
  // name that contains its sp_id.
  EXPECT_EQ(countNamed(kBuyer, "模特的ghair"), 1);

  // The export: the mannequin's items become a suit in the owner's bag.
  platform::Image image{1, 1, {0, 0, 0, 255}};
  const auto png = platform::encodePng(image).value();
  EXPECT_EQ(mannequins.exportSuit(kOwner, fields({{"model_id", "88"}, {"name", "S"}, {"types", "htm"}}), std::string(png.begin(), png.end())),
            (Json{{"result", "ok"}}));
  bool suit = false;
  for (const Json& e : bag(kOwner)) suit = suit || (e.value("category_id", 0) == 100 && e.value("name", "") == "S");
  EXPECT_TRUE(suit);
  EXPECT_TRUE(call(mannequins, kBuyer, "/invoke/model/model_item_list", {{"model_id", "88"}})["items"].empty());
}

// Own DIY clothes dress a mannequin out of the list the sell panel shows, and come back to it.
TEST_F(SandboxTradeStallsTest, OwnClothesLeaveTheOwnListForTheMannequinAndComeBackToIt) {
  // The hooks below hold this local object by reference, so the mannequins must not be used once
  // the test body has ended.
  SandboxSelling selling(shops, bagStore);
  mannequins.setOwnClothes({[&](int32_t u, int32_t id) { return selling.takeOwn(u, id); },
                            [&](int32_t u, Json item) { return selling.giveOwn(u, std::move(item)); }});
  const auto own = [&] { return selling.invoke(kOwner, "/invoke/item/find_diy_items", fields({{"status", "2"}})).value()["item_list"]; };
  const int32_t mine = own()[0]["id"], fromBag = firstCloth(kOwner);
  // A save gives the complete outfit, so an id left out is taken off. A comma goes in once the
  // text is longer than the opening bracket: {9001, 5} gives two entries with one comma between
  // them.
  const auto dress = [&](const std::vector<int32_t>& ids) {
    std::string items = "[";
    for (int32_t id : ids) items += std::string(items.size() > 1 ? "," : "") + R"({"item_id":)" + std::to_string(id) + R"(,"money":1,"gold":1})";
    return call(mannequins, kOwner, "/invoke/model/model_save",
                {{"model_id", "88"}, {"name", "n"}, {"gold", "100"}, {"money", "100"}, {"mode", "1"}, {"items", items + "]"}});
  };
  const auto listed = [&](int32_t id) {
    const Json list = own();
    return std::any_of(list.begin(), list.end(), [id](const Json& e) { return e["id"] == id; });
  };
  ASSERT_EQ(own()[0], selling.ownClothes(kOwner)[0]) << "the own DIY clothes come first";
  // The list is the own clothes followed by the bag's, so the difference is how many come from the
  // bag.
  const size_t before = own().size() - selling.ownClothes(kOwner).size();
  EXPECT_TRUE(listed(fromBag));
  ASSERT_EQ(dress({9001, mine, fromBag}), (Json{{"result", "ok"}}));
  EXPECT_FALSE(listed(mine));
  EXPECT_FALSE(inBag(kOwner, fromBag));
  EXPECT_FALSE(listed(fromBag)) << "the bag's clothes are listed after the own ones while in the bag";
  // Taken off: each goes back where it came from.
  ASSERT_EQ(dress({9001}), (Json{{"result", "ok"}}));
  EXPECT_TRUE(listed(mine));
  // Own clothes return through giveOwn to their own list and do not pass into the bag.
  EXPECT_FALSE(inBag(kOwner, mine));
  EXPECT_TRUE(inBag(kOwner, fromBag));
  EXPECT_TRUE(listed(fromBag));
  // The bag's share is as large as before the dressing, so no entry was lost or doubled on the
  // way.
  EXPECT_EQ(own().size(), selling.ownClothes(kOwner).size() + before);
}

}  // namespace
}  // namespace lumivale::sandbox
