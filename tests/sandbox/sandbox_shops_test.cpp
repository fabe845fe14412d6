// The sandbox's shops on loopback as the client posts to them: every buying path charges the
// wallet that get_self_info shows, refuses what the wallet cannot pay, puts the goods into the
// bag (the receiver's for a gift, furniture into its tab) and pushes the new money on the game
// socket; the mall counts what is left; the VIP goods make a VIP.

#include <gtest/gtest.h>

#include <string>

#include "platform/http_client.h"
#include "platform/json_body.h"
#include "sandbox_server.h"
#include "support/wire_peer.h"

namespace lumivale::testing {
namespace {

using Json = nlohmann::ordered_json;

// Starts one sandbox server per test, logs a peer in on the game socket and then shops over HTTP
// with the same token, so that web answers, wallet, bag and socket pushes can be checked against
// one another. SetUp has to keep its order: the ports are asked for after start(), and the login
// gives the user whose token the posts carry. A test posts a purchase, reads the pushed money,
// then looks in the bag. The wallet carries over within a test, so an expected sum builds on the
// purchases before it.
class SandboxShopsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(sandbox.start(), std::nullopt);
    peer = std::make_unique<WirePeer>(sandbox.socketPort());
    user = peer->login(kToken);
    ASSERT_NE(user, 0);
  }
  // The fields are taken by value, so putting the token first leaves the caller's form alone. A
  // failed request is only an EXPECT: the body is still parsed, and one that is no JSON comes back
  // as null.
  Json post(const std::string& path, platform::FormFields fields, const std::string& token = kToken) {
    fields.insert(fields.begin(), {"Token", token});
    auto r = platform::postForm("http://127.0.0.1:" + std::to_string(sandbox.webPort()) + path, fields, 5);
    EXPECT_TRUE(r.ok) << r.error;
    auto j = platform::parseJsonTree(r.body);
    return j ? *j : Json();
  }
  Json self(const std::string& token = kToken) { return post("/invoke/user/get_self_info", {}, token); }
  Json bagList(const char* list, const std::string& token = kToken) {
    return post("/invoke/item/find_items", {{"status", "2"}}, token)[list];
  }
  // An entry without the key reads as null and matches no real value; a list that is null has
  // nothing to walk and gives false.
  static bool holds(const Json& list, const char* key, const Json& value) {
    for (const auto& e : list)
      if (e.value(key, Json()) == value) return true;
    return false;
  }
  // The money of the next "it" on the game socket.
  std::pair<int, int> pushedMoney() {
    // Pushes are taken in order, so a purchase whose push is left unread would hand its older
    // money to the next call. Without a push the result is {-1, -1}, which matches no expected
    // wallet.
    auto it = peer->expect("it");
    EXPECT_TRUE(it) << "no money push";
    return it ? std::pair<int, int>{(*it)["gold"].get<int>(), (*it)["money"].get<int>()} : std::pair<int, int>{-1, -1};
  }

  static constexpr const char* kToken = "shop-user";
  sandbox::SandboxServer sandbox{{"127.0.0.1", 0, {}, 0}};
  // Made in SetUp because it needs the port of the started server; declared after the server, it
  // is destroyed before it.
  std::unique_ptr<WirePeer> peer;
  int32_t user = 0;
};

TEST_F(SandboxShopsTest, PropsAndFurnitureAreChargedIntoTheBagAndTheMoneyIsPushed) {
  EXPECT_EQ(self()["gold"], 120);
  EXPECT_EQ(self()["money"], 5000);
  EXPECT_EQ(self()["vip_type"], 0);
  const Json fresh = post("/invoke/itemshop/get_new_goods", {{"sort_id", "0"}});
  EXPECT_EQ(fresh["discount"], "0.8");
  ASSERT_TRUE(fresh["list"].is_array() && !fresh["list"].empty());
  for (auto [sort, kind] : {std::pair{"1", "13"}, {"1", "14"}, {"1", "3"}, {"1", "4"}, {"2", "5"}, {"4", "11"}})
    EXPECT_FALSE(post("/invoke/itemshop/get_all_goods", {{"sort_id", sort}, {"kind_id", kind}})["list"].empty()) << sort << "/" << kind;

  // Two fireworks at 10 gold, the new goods' discount 0.8: 16 gold.
  EXPECT_EQ(post("/invoke/itemshop/buy", {{"limit", "0"}, {"amount", "2"}, {"goods_id", "7"}}), (Json{{"result", "ok"}}));
  EXPECT_EQ(pushedMoney(), (std::pair{104, 5000}));
  EXPECT_EQ(self()["gold"], 104);
  int fireworks = 0;
  // Both fireworks have to lie in one entry of amount 2; two entries of one each would leave the
  // count at 0.
  for (const auto& e : bagList("prop_item_list"))
    if (e["name"] == "烟花" && e["amount"] == 2) ++fireworks;
  EXPECT_EQ(fireworks, 1);

  for (int type = 200; type <= 209; ++type)
    EXPECT_FALSE(post("/invoke/flea_market/good_list", {{"sort_id", std::to_string(type)}})["items"].empty()) << type;
  EXPECT_EQ(post("/invoke/flea_market/buy", {{"limit", "0"}, {"amount", "1"}, {"fma_item_id", "6001"}}), (Json{{"result", "ok"}}));
  // The sofa took 20 gold and 500 money: 104 - 20 = 84 and 5000 - 500 = 4500.
  EXPECT_EQ(pushedMoney(), (std::pair{84, 4500}));
  EXPECT_TRUE(holds(bagList("furniture_item_list"), "fma_id", 6001));  // the sofa, in the furniture tab

  // What the wallet cannot pay is refused and changes nothing.
  EXPECT_EQ(post("/invoke/flea_market/buy", {{"limit", "0"}, {"amount", "9"}, {"fma_item_id", "6031"}}), (Json{{"error", "金币不足"}}));
  EXPECT_EQ(self()["gold"], 84);
  EXPECT_FALSE(holds(bagList("furniture_item_list"), "fma_id", 6031));
  for (const char* bad : {"0", "100", "x"})
    EXPECT_TRUE(post("/invoke/itemshop/buy", {{"limit", "0"}, {"amount", bad}, {"goods_id", "7"}}).contains("error")) << bad;
  EXPECT_TRUE(post("/invoke/itemshop/buy", {{"limit", "0"}, {"amount", "1"}, {"goods_id", "999"}}).contains("error"));
}

TEST_F(SandboxShopsTest, SystemClothesMallProductsAndGiftsAndTheVipGoods) {
  const Json clothes = post("/invoke/function/get_cloth_item_product", {{"category_id", "0"}, {"sex", "1"}});
  ASSERT_EQ(clothes["list"].size(), 3u);
  // This id is a string in the answer, while the mall's product id below is a number and goes
  // through to_string.
  const std::string id = clothes["list"][0]["id"];
  EXPECT_EQ(clothes["list"][0]["dress_sex"], 1);
  EXPECT_EQ(post("/invoke/shop/buy", {{"limit", "0"}, {"amount", "1"}, {"product_id", id}}), (Json{{"result", "ok"}}));
  // A new server means a full wallet again: 120 - 15 = 105 gold and 5000 - 200 = 4800 money.
  EXPECT_EQ(pushedMoney(), (std::pair{105, 4800}));
  EXPECT_TRUE(holds(bagList("item_list"), "name", "清爽短发"));

  const Json page1 = post("/invoke/itemshop/get_clothing_mall", {{"category_id", "0"}, {"sex", "2"}, {"page", "1"}});
  EXPECT_EQ(page1["total_page"], 2);
  ASSERT_EQ(page1["list"].size(), 9u);
  EXPECT_EQ(post("/invoke/itemshop/get_clothing_mall", {{"category_id", "0"}, {"sex", "2"}, {"page", "2"}})["list"].size(), 2u);
  const Json product = page1["list"][0];
  ASSERT_FALSE(product["item_list"].empty());
  EXPECT_EQ(product["item_list"][0]["is_diy"], 1);
  // The stock is read from the answer, so the test does not depend on a fixed number; one more
  // than that must be refused.
  const int left = product["on_sale"];
  const std::string pid = std::to_string(product["id"].get<int>());
  EXPECT_TRUE(post("/invoke/itemshop/clothing_item_buy", {{"amount", std::to_string(left + 1)}, {"id", pid}}).contains("error"));

  // A gift: the buyer pays, the receiver gets it.
  WirePeer friendPeer(sandbox.socketPort());
  const int32_t receiver = friendPeer.login("shop-friend");
  ASSERT_NE(receiver, 0);
  const Json gift = post("/invoke/itemshop/clothing_item_buy",
                         {{"receiver_id", std::to_string(receiver)}, {"amount", "1"}, {"id", pid}});
  EXPECT_EQ(gift, (Json{{"result", "ok"}}));
  // The refused purchase above pushed no money, or its push would be read here instead of the
  // gift's.
  EXPECT_EQ(pushedMoney().first, 105 - product["gold"].get<int>());
  EXPECT_TRUE(holds(bagList("item_list", "shop-friend"), "is_diy", 1));
  const Json again = post("/invoke/itemshop/get_clothing_mall", {{"category_id", "0"}, {"sex", "2"}, {"page", "1"}});
  EXPECT_EQ(again["list"][0]["on_sale"], left - 1);  // the mall counts what is left
  EXPECT_TRUE(post("/invoke/itemshop/clothing_item_buy", {{"receiver_id", "12"}, {"amount", "1"}, {"id", pid}}).contains("error"));
  EXPECT_TRUE(post("/invoke/itemshop/clothing_item_buy", {{"receiver_id", std::to_string(user)}, {"amount", "1"}, {"id", pid}})
                  .contains("error"));

  EXPECT_EQ(post("/invoke/item/to_upgrade_vip", {{"goods_id", "944"}})["vip_type"], 1);
  EXPECT_EQ(self()["vip_type"], 1);
  // The upgrade belongs to the token that asked for it, so the friend stays at 0.
  EXPECT_EQ(self("shop-friend")["vip_type"], 0);
  EXPECT_EQ(post("/invoke/item/to_upgrade_vip", {{"goods_id", "946"}}), (Json{{"error", "金币不足"}}));
}

}  // namespace
}  // namespace lumivale::testing
