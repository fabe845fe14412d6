// The sandbox's answers for using the bag's items, on loopback as the client posts them: deleting,
// splitting, producing copies, gold exchange, score clearing and spending, each kept in the user's bag.

#include <gtest/gtest.h>

#include <string>

#include <httplib.h>

#include "platform/http_client.h"
#include "platform/image_codec.h"
#include "platform/json_body.h"
#include "sandbox_server.h"

namespace lumivale::testing {
namespace {

using Json = nlohmann::ordered_json;

// Posts forms to a running sandbox without any client and checks the answers against the user's
// bag. Every request goes through post(), which adds the token that decides whose bag is meant;
// bag() joins the three lists of one answer, and entryBy() and idOf() search that. Nothing is
// cached, so a lookup after a request shows what the request did. Each test has its own fixture
// and therefore its own server, and the starting amounts it relies on are asserted before they are
// changed.
class SandboxItemUseTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(sandbox.start(), std::nullopt); }
  Json post(const std::string& path, platform::FormFields fields, const std::string& token = "use-user") {
    // fields is taken by value, so putting the token in front leaves the caller's list alone.
    fields.insert(fields.begin(), {"Token", token});
    auto r = platform::postForm("http://127.0.0.1:" + std::to_string(sandbox.webPort()) + path, fields, 5);
    // A failed request is recorded but does not end the test; a body that does not parse comes
    // back as null.
    EXPECT_TRUE(r.ok) << r.error;
    auto j = platform::parseJsonTree(r.body);
    return j ? *j : Json();
  }
  // Every bag entry, clothes, props and furniture together.
  Json bag(const std::string& token = "use-user") {
    const Json lists = post("/invoke/item/find_items", {{"status", "2"}}, token);
    Json all = Json::array();
    // lists is const, so reading a key does not create it: the answer must carry all three lists,
    // even when one is empty.
    for (const char* key : {"item_list", "prop_item_list", "furniture_item_list"})
      for (const auto& e : lists[key]) all.push_back(e);
    return all;
  }
  // Loads the whole bag on each call and answers the first match, or null when there is none. The
  // entries are const too, so each must have the key that is asked for.
  Json entryBy(const std::string& key, const Json& value, const std::string& token = "use-user") {
    for (const auto& e : bag(token))
      if (e[key] == value) return e;
    return Json();
  }
  int32_t idOf(const std::string& sp) { return entryBy("sp_id", sp).value("id", 0); }
  sandbox::SandboxServer sandbox{{"127.0.0.1", 0, {}, 0}};
};

TEST_F(SandboxItemUseTest, SplitKeepsBothPartsAndRefusesWhatCannotBeSplit) {
  const int32_t fireworks = idOf("yh1");
  ASSERT_NE(fireworks, 0);
  ASSERT_EQ(entryBy("id", fireworks)["amount"], 5);
  const int32_t suit = idOf("gj1");
  struct Case {
    int32_t id;
    const char* amount;
  };
  // The stack holds 5, so 1 to 4 can be split off: 0 and 5 would leave one part empty. The amounts
  // go out as text so that a sign, a trailing letter and an empty field reach the server as typed.
  // The last two cases fail by their item, a suit and an id that is not in the bag.
  for (const Case& c : {Case{fireworks, "0"}, Case{fireworks, "5"}, Case{fireworks, "-1"}, Case{fireworks, "2x"},
                        Case{fireworks, ""}, Case{suit, "1"}, Case{123, "1"}})
    EXPECT_TRUE(post("/invoke/item/item_split", {{"split_amount", c.amount}, {"item_id", std::to_string(c.id)}})
                    .contains("error"))
        << c.id << " split " << c.amount;
  EXPECT_EQ(entryBy("id", fireworks)["amount"], 5) << "refused splits change nothing";

  // 3 of 5 go to a new entry whose id is in the reply, and the old id keeps the other 2.
  const Json reply = post("/invoke/item/item_split", {{"split_amount", "3"}, {"item_id", std::to_string(fireworks)}});
  ASSERT_TRUE(reply.contains("item_id")) << reply.dump();
  const int32_t part = reply["item_id"];
  EXPECT_NE(part, fireworks);
  EXPECT_EQ(entryBy("id", fireworks)["amount"], 2);
  const Json split = entryBy("id", part);
  EXPECT_EQ(split["amount"], 3);
  EXPECT_EQ(split["sp_id"], "yh1");
  // What is left limits the next split.
  EXPECT_TRUE(post("/invoke/item/item_split", {{"split_amount", "2"}, {"item_id", std::to_string(fireworks)}})
                  .contains("error"));
  // A part can be split again: 1 of its 3 moves on to a third entry and 2 stay.
  const int32_t another = post("/invoke/item/item_split", {{"split_amount", "1"}, {"item_id", std::to_string(part)}})["item_id"];
  EXPECT_NE(another, part);
  EXPECT_EQ(entryBy("id", part)["amount"], 2);
}

TEST_F(SandboxItemUseTest, DeleteAndGoldExchangeTakeTheEntryOnceAndOnlyForTheirOwnUser) {
  const int32_t shirt = entryBy("name", "条纹衬衫").value("id", 0);
  ASSERT_NE(shirt, 0);
  // Both users' bags are counted first, so that a deletion in the wrong bag would show.
  const size_t before = bag().size();
  const size_t otherBefore = bag("other-user").size();
  EXPECT_TRUE(post("/invoke/shop/sell", {{"item_id", std::to_string(shirt)}, {"force", "0"}}, "other-user").contains("error"))
      << "another user cannot delete this user's item";
  EXPECT_FALSE(post("/invoke/shop/sell", {{"item_id", std::to_string(shirt)}, {"force", "0"}}).contains("error"));
  EXPECT_EQ(bag().size(), before - 1);
  EXPECT_TRUE(entryBy("id", shirt).is_null());
  // The same request a second time finds no entry and is refused, so one item cannot be sold
  // twice.
  EXPECT_TRUE(post("/invoke/shop/sell", {{"item_id", std::to_string(shirt)}, {"force", "0"}}).contains("error"));
  EXPECT_EQ(bag("other-user").size(), otherBefore);

  const int32_t voucher = idOf("jb1");
  ASSERT_NE(voucher, 0);
  // The user id is passed as text so that an empty one and one with letters can be sent as well.
  const auto exchange = [&](int32_t id, const char* user) {
    return post("/invoke/item/gold_exchange", {{"item_id", std::to_string(id)}, {"web_user_id", user}, {"type", "1"}});
  };
  EXPECT_EQ(exchange(voucher, "")["error"], "用户ID不能为空");
  EXPECT_TRUE(exchange(voucher, "abc").contains("error"));
  EXPECT_TRUE(exchange(idOf("yh1"), "10086").contains("error")) << "only an exchange item exchanges";
  // The voucher must survive the three refusals above, or the exchange below would have nothing to
  // spend.
  EXPECT_EQ(entryBy("id", voucher)["amount"], 1) << "refused exchanges keep the item";
  const Json done = exchange(voucher, "10086");
  ASSERT_TRUE(done.contains("success")) << done.dump();
  // The answer has to name the user id that was given, whatever the words around it.
  EXPECT_NE(done["success"].get<std::string>().find("10086"), std::string::npos);
  EXPECT_TRUE(entryBy("id", voucher).is_null());
  EXPECT_TRUE(exchange(voucher, "10086").contains("error"));
}

TEST_F(SandboxItemUseTest, ProducingAddsAnUnboundCopyOfTheUsersOwnDesignOnly) {
  const Json design = entryBy("name", "我的设计");
  ASSERT_FALSE(design.is_null());
  EXPECT_EQ(design["bind"], 1);
  EXPECT_EQ(design["is_diy"], 1);
  const std::string id = std::to_string(design["id"].get<int32_t>());
  // The amount must be a number within limits: 0 is too low, 99 is too high, and text or nothing
  // is no number. The 3 used further down is accepted.
  for (const char* amount : {"0", "99", "x", ""})
    EXPECT_TRUE(post("/invoke/upload/produce", {{"amount", amount}, {"item_id", id}}).contains("error")) << amount;
  EXPECT_TRUE(post("/invoke/upload/produce", {{"amount", "1"}, {"item_id", std::to_string(idOf("yh1"))}}).contains("error"))
      << "not a design";

  const size_t before = bag().size();
  const Json reply = post("/invoke/upload/produce", {{"amount", "3"}, {"item_id", id}});
  ASSERT_TRUE(reply.contains("item_id") && reply.contains("fm_id")) << reply.dump();
  // Three units come as one entry with amount 3, so the bag grows by one and not by three.
  EXPECT_EQ(bag().size(), before + 1);
  const Json copy = entryBy("id", reply["item_id"]);
  EXPECT_EQ(copy["amount"], 3);
  // The copy is unbound although its source is bound; bind is not carried over.
  EXPECT_EQ(copy["bind"], 0);
  EXPECT_EQ(copy["fm_id"], reply["fm_id"]);
  EXPECT_EQ(copy["name"], "我的设计");
  // Compares the whole entry with the one read at the start, so a change to any of its fields
  // would fail, bind and amount included.
  EXPECT_EQ(entryBy("id", design["id"]), design) << "the source stays as it was";
}

TEST_F(SandboxItemUseTest, ScoreClearingListsTheGamesAndSpendsOneCardPerClearing) {
  const Json games = post("/invoke/game/get_game_type", {});
  // Two games are needed because list[0] and list[1] are both used below.
  ASSERT_GE(games["list"].size(), 2u);
  for (const auto& g : games["list"]) {
    EXPECT_TRUE(g["game_type"].is_number_integer());
    EXPECT_FALSE(g["game_name"].get<std::string>().empty());
  }
  const int32_t card = idOf("ql1");
  ASSERT_EQ(entryBy("id", card)["amount"], 2);
  const auto clear = [&](const std::string& type, int32_t id) {
    return post("/invoke/game/game_score_clear", {{"game_type", type}, {"item_id", std::to_string(id)}});
  };
  // All three refusals must leave the card's amount at 2: no game, an unknown game, and a valid
  // game with the wrong item.
  EXPECT_TRUE(clear("0", card).contains("error")) << "no game chosen";
  EXPECT_TRUE(clear("999", card).contains("error"));
  EXPECT_TRUE(clear(games["list"][0]["game_type"].dump(), idOf("yh1")).contains("error")) << "not a clearing card";
  EXPECT_EQ(entryBy("id", card)["amount"], 2);
  // dump() turns the integer type into plain digits for the form. Two clearings take the amount
  // from 2 to 1 and then remove the entry, after which the spent card is refused.
  EXPECT_FALSE(clear(games["list"][0]["game_type"].dump(), card).contains("error"));
  EXPECT_EQ(entryBy("id", card)["amount"], 1);
  EXPECT_FALSE(clear(games["list"][1]["game_type"].dump(), card).contains("error"));
  EXPECT_TRUE(entryBy("id", card).is_null());
  EXPECT_TRUE(clear(games["list"][0]["game_type"].dump(), card).contains("error"));
}

TEST_F(SandboxItemUseTest, UsingSpendsUnitsOfTheBagTheUsersPanelGoodsAndNothingElse) {
  const int32_t fireworks = idOf("yh1");
  const auto use = [&](int32_t id, const char* amount, const char* key) {
    return post("/invoke/item/use", {{"item_id", std::to_string(id)}, {"amount", amount}, {"key_info", key}});
  };
  // Refused for its empty key_info alone: the same item and amount are accepted below with a
  // filled one.
  EXPECT_TRUE(use(fireworks, "1", "").contains("error"));
  // Out of range on either side of a stack of 5: nothing, and one more than there is.
  EXPECT_TRUE(use(fireworks, "0", "Lvmk.qRzPa7").contains("error"));
  EXPECT_TRUE(use(fireworks, "6", "Lvmk.qRzPa7").contains("error"));
  EXPECT_EQ(entryBy("id", fireworks)["amount"], 5);
  const Json used = use(fireworks, "1", "Lvmk.qRzPa7");
  EXPECT_EQ(used["message"], "您使用了烟花");
  EXPECT_EQ(entryBy("id", fireworks)["amount"], 4);
  // The 4 that are left go in one request, so the amount reaches zero and the entry disappears
  // instead of staying with 0.
  EXPECT_FALSE(use(fireworks, "4", "Lvmk.qRzPa7").contains("error"));
  EXPECT_TRUE(entryBy("id", fireworks).is_null()) << "the last unit takes the entry";
  // An action panel's own item is not in the bag: the panel's answer stands.
  const Json panels = post("/invoke/item/find_items", {{"category_ids", "40107"}});
  // The list must hold something before its first element is read.
  ASSERT_FALSE(panels["item_list"].empty());
  const int32_t balloon = panels["item_list"][0]["id"].get<int32_t>();
  EXPECT_EQ(use(balloon, "1", "Lvmk.qRzPa7")["message"], "使用成功");
  // An item the user does not hold, another user's or none at all: the error the client shows.
  const Json othersPanels = post("/invoke/item/find_items", {{"category_ids", "40107"}}, "other-user");
  ASSERT_FALSE(othersPanels["item_list"].empty());
  const int32_t othersBalloon = othersPanels["item_list"][0]["id"].get<int32_t>();
  const int32_t othersFireworks = entryBy("sp_id", "yh1", "other-user").value("id", 0);
  // Each user's panel has ids of its own; otherwise the other user's balloon would be one this
  // user holds.
  ASSERT_NE(othersBalloon, balloon);
  // fireworks belongs here only because its last unit was spent above. The whole reply is
  // compared, so nothing may stand beside the error.
  for (const int32_t notHeld : {othersBalloon, othersFireworks, fireworks, 0, 123})
    EXPECT_EQ(use(notHeld, "1", "Lvmk.qRzPa7"), (Json{{"error", "物品不存在"}})) << notHeld;
  // A form without item_id gets the same answer as an item that is not held.
  EXPECT_EQ(post("/invoke/item/use", {{"amount", "1"}, {"key_info", "Lvmk.qRzPa7"}}), (Json{{"error", "物品不存在"}}));
}

}  // namespace
TEST_F(SandboxItemUseTest, EveryItemOfTheBagHasAPicture) {
  httplib::Client web("127.0.0.1", sandbox.webPort());
  const Json items = bag();
  // With an empty bag the loop below would pass without checking a picture.
  ASSERT_FALSE(items.empty());
  for (const auto& e : items) {
    // Designs and entries with a positive fma_id are left out of this check of the item folder.
    if (e.value("is_diy", 0) == 1 || e.value("fma_id", 0) > 0) continue;
    const std::string sp = e.value("sp_id", "");
    const auto r = web.Get("/res/product/item/0/" + sp + ".htm");
    // r itself tells whether an answer arrived; its status is checked apart from that.
    ASSERT_TRUE(r) << sp;
    EXPECT_EQ(r->status, 200) << sp;
    // The path ends in .htm, so the name says nothing about the content: decoding the body shows
    // that it is an image.
    const auto picture = platform::decodeImage(platform::asBytes(r->body));
    EXPECT_TRUE(picture && picture->width > 0) << sp << " is no picture";
  }
  // Only names of pictures: nothing outside the folder.
  const auto outside = web.Get("/res/product/item/0/..%2F..%2Fetc.htm");
  ASSERT_TRUE(outside);
  EXPECT_EQ(outside->status, 404);
}

}  // namespace lumivale::testing
