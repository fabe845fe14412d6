// The sandbox's selling of own clothes on its own clock: a pack becomes a product waiting for
// review, is on sale in the mall 30 s later, is bought by simulated buyers and by users, and goes
// back into the maker's own clothes when taken off.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "sandbox_bag.h"
#include "sandbox_selling.h"
#include "sandbox_shops.h"

namespace lumivale::testing {
namespace {

using Json = nlohmann::ordered_json;
using sandbox::SandboxSelling;

// Selling, shops and bag are joined as one small server without a network. Time moves only when a
// test changes now, so review and simulated sales take no real waiting.
class SandboxSellingTest : public ::testing::Test {
 protected:
  static constexpr int32_t kMaker = 2000000, kBuyer = 2000001;

  // The three handlers are asked in turn, and the first reply wins: selling, then shops, then bag.
  // An empty reply means that the path is not theirs. If none answers, the result is a null Json.
  Json call(int32_t user, const std::string& path, std::map<std::string, std::string> form = {}) {
    auto reply = selling.invoke(user, path, [&](const std::string& k) { return form.count(k) ? form[k] : std::string(); });
    const auto field = [&](const std::string& k) { return form.count(k) ? form[k] : std::string(); };
    if (!reply) reply = shops.invoke(user, path, field);
    if (!reply) reply = bag.invoke(user, path, field);
    return reply ? *reply : Json();
  }
  Json own(int32_t user = kMaker) { return call(user, "/invoke/item/find_diy_items", {{"status", "2"}})["item_list"]; }
  // The ids of the first `n` own clothes of a category and sex.
  std::string pick(int32_t category, int32_t sex, size_t n) {
    // Gives fewer ids than asked when too few match, and an empty string when none do.
    std::string ids;
    for (const auto& c : own())
      if (c["category_id"] == category && c["dress_sex"] == sex && n > 0) {
        ids += (ids.empty() ? "" : ",") + std::to_string(c["id"].get<int32_t>());
        --n;
      }
    return ids;
  }
  // The code is the selling category, which is numbered differently from the category_id of the
  // clothes: garments of 104 are sold under "3".
  Json sell(const std::string& ids, const std::string& code, std::string gold = "3", std::string money = "50") {
    return call(kMaker, "/invoke/upload/diy_clothing_item",
                {{"name", "春装"}, {"category_id", code}, {"money", money}, {"gold", gold}, {"itemIds", ids}});
  }
  Json mall(int32_t category, int32_t sex) {
    // The first request serves only to learn the number of pages; what is returned is the last
    // page, where the tests look for a new product. A product on an earlier page would not be
    // found.
    const Json first = call(kBuyer, "/invoke/itemshop/get_clothing_mall",
                            {{"category_id", std::to_string(category)}, {"sex", std::to_string(sex)}, {"page", "1"}});
    return call(kBuyer, "/invoke/itemshop/get_clothing_mall",
                {{"category_id", std::to_string(category)}, {"sex", std::to_string(sex)},
                 {"page", std::to_string(first["total_page"].get<int>())}})["list"];
  }
  static bool holds(const Json& list, int32_t id) {
    for (const auto& e : list)
      if (e["id"] == id) return true;
    return false;
  }

  // Declared ahead of selling, whose clock reads it; bag and shops also have to exist before the
  // objects built from them.
  SandboxSelling::Clock::time_point now{};
  sandbox::SandboxBag bag;
  sandbox::SandboxShops shops{bag};
  SandboxSelling selling{shops, bag, [this] { return now; }};
};

TEST_F(SandboxSellingTest, APackIsReviewedIntoTheMallThenBoughtAndItsRecordsGrow) {
  ASSERT_EQ(selling.ownClothes(kMaker).size(), static_cast<size_t>(SandboxSelling::kOwnClothes));
  const std::string ids = pick(104, 1, 2);
  ASSERT_EQ(sell(ids, "3"), (Json{{"result", "ok"}}));
  // Clothes in a pack leave the maker's own ones at once, while the product is still waiting for
  // review.
  EXPECT_EQ(selling.ownClothes(kMaker).size(), static_cast<size_t>(SandboxSelling::kOwnClothes) - 2);
  Json products = call(kMaker, "/invoke/itemshop/get_clothing_items")["list"];
  ASSERT_EQ(products.size(), 1u);
  const int32_t id = products[0]["id"];
  EXPECT_EQ(products[0]["status"], 0);
  EXPECT_FALSE(holds(mall(3, 1), id));
  EXPECT_TRUE(call(kBuyer, "/invoke/itemshop/get_clothing_items")["list"].empty());  // the maker's own

  // Exactly the review time is enough. No other call is needed: the next request already shows the
  // product with status 3, on sale.
  now += SandboxSelling::kReview;
  EXPECT_EQ(call(kMaker, "/invoke/itemshop/get_clothing_items")["list"][0]["status"], 3);
  ASSERT_TRUE(holds(mall(3, 1), id));
  EXPECT_FALSE(holds(mall(3, 2), id));
  EXPECT_TRUE(call(kMaker, "/invoke/itemshop/get_clothing_sale_record")["list"].empty());
  // The clock jumps over two buying intervals at once, and the sales of both must be made up for:
  // two records, where there were none at the end of the review.
  now += SandboxSelling::kBuyerEvery * 2;
  Json records = call(kMaker, "/invoke/itemshop/get_clothing_sale_record")["list"];
  ASSERT_EQ(records.size(), 2u);
  EXPECT_TRUE(records[0]["nickname"].is_string());

  // A user buys it: charged, the pack's two items into the bag.
  EXPECT_EQ(call(kBuyer, "/invoke/itemshop/clothing_item_buy", {{"id", std::to_string(id)}, {"amount", "2"}}), (Json{{"result", "ok"}}));
  Json wallet;
  shops.showWallet(wallet, kBuyer);
  // Two packs at sell()'s default price: 2 x 3 = 6 gold and 2 x 50 = 100 money.
  EXPECT_EQ(wallet["gold"], sandbox::SandboxShops::kStartGold - 6);
  EXPECT_EQ(wallet["money"], sandbox::SandboxShops::kStartMoney - 100);
  EXPECT_NE(call(kBuyer, "/invoke/item/find_items", {{"status", "2"}}).dump().find("手绘鞋子"), std::string::npos);

  // Taken off: gone from the mall and the list, the items are own clothes again.
  EXPECT_EQ(call(kBuyer, "/invoke/itemshop/clothing_take_off", {{"id", std::to_string(id)}}), (Json{{"error", "商品不存在"}}));
  // The buyer's attempt just before was answered as if the product did not exist and must have
  // left it in place for the maker.
  EXPECT_EQ(call(kMaker, "/invoke/itemshop/clothing_take_off", {{"id", std::to_string(id)}}), (Json{{"result", "ok"}}));
  EXPECT_FALSE(holds(mall(3, 1), id));
  // The count is full again although packs were sold to simulated buyers and to a user: a sale
  // does not use up the maker's clothes.
  EXPECT_EQ(selling.ownClothes(kMaker).size(), static_cast<size_t>(SandboxSelling::kOwnClothes));
}

TEST_F(SandboxSellingTest, APackThatIsNotOneKindOrNotOwnedIsRefused) {
  const std::string hair = pick(101, 1, 1), top = pick(102, 1, 1), wing = pick(108, 1, 1), boyHair = pick(101, 2, 1);
  struct Case {
    std::string ids, code, gold, money, error;
  };
  // A pack must hold one category and one sex. The wing is refused even alone, since it does not
  // fit code 1, while hair under code 2 gets a different error. A repeated id counts as an item
  // that is not there, and a trailing comma as an empty entry.
  const Case cases[] = {{hair + "," + top, "0", "1", "1", "物品类别不一致"},
                        {hair + "," + boyHair, "0", "1", "1", "物品类别不一致"},
                        {wing, "1", "1", "1", "物品类别不一致"},
                        {hair, "2", "1", "1", "类别错误"},
                        {"999", "0", "1", "1", "物品不存在"},
                        {hair + "," + hair, "0", "1", "1", "物品不存在"},
                        {hair + ",", "0", "1", "1", "请添加需要出售的物品!"},
                        {hair, "0", "-1", "1", "物品价格不能小于0!"}};
  for (const Case& c : cases) EXPECT_EQ(sell(c.ids, c.code, c.gold, c.money), (Json{{"error", c.error}})) << c.ids << " " << c.code;
  // A refusal must leave everything as it was: after all the cases no garment is missing and no
  // product exists.
  EXPECT_EQ(selling.ownClothes(kMaker).size(), static_cast<size_t>(SandboxSelling::kOwnClothes));
  EXPECT_TRUE(call(kMaker, "/invoke/itemshop/get_clothing_items")["list"].empty());
}

// The own clothes lying in the bag are the DIY ones, then the bag's: a garment of the bag sold in a
// pack leaves the bag and is back in it when the pack is taken off.
TEST_F(SandboxSellingTest, AGarmentOfTheBagIsListedAfterTheOwnOnesAndComesBackToTheBag) {
  const Json list = own();
  // Makes sure that the list reaches past the own clothes, so that the index below is valid and
  // hits the first garment of the bag.
  ASSERT_GT(list.size(), static_cast<size_t>(SandboxSelling::kOwnClothes));
  const Json garment = list[SandboxSelling::kOwnClothes];
  const std::string id = std::to_string(garment["id"].get<int32_t>());
  // The quote before id keeps longer field names from matching, and the comma after the number
  // keeps 12 from matching 123. The search therefore needs another field to follow the id.
  const auto inBag = [&] { return call(kMaker, "/invoke/item/find_items", {{"status", "2"}}).dump().find("\"id\":" + id + ",") != std::string::npos; };
  ASSERT_TRUE(inBag());
  const int32_t category = garment["category_id"];
  // Maps the garment's category to its selling code: 101 to 0, 102 and 103 to 2, 104 to 3, 105 to
  // 4 and the rest to 1. Which garment comes first is not fixed here, so the code is worked out
  // from it.
  const std::string code = category == 101 ? "0" : category <= 103 ? "2" : category == 104 ? "3" : category == 105 ? "4" : "1";
  ASSERT_EQ(sell(id, code), (Json{{"result", "ok"}})) << garment.dump();
  EXPECT_FALSE(inBag());
  EXPECT_EQ(own().size(), list.size() - 1);
  const std::string product = std::to_string(call(kMaker, "/invoke/itemshop/get_clothing_items")["list"][0]["id"].get<int32_t>());
  EXPECT_EQ(call(kMaker, "/invoke/itemshop/clothing_take_off", {{"id", product}}), (Json{{"result", "ok"}}));
  EXPECT_TRUE(inBag());
  // The garment went back to the bag and not among the DIY clothes, whose number is unchanged.
  EXPECT_EQ(selling.ownClothes(kMaker).size(), static_cast<size_t>(SandboxSelling::kOwnClothes));
}

}  // namespace
}  // namespace lumivale::testing
