// Expired furniture and its repair as the owner of a house meets it: the price offered in the
// repair popup (only to the owner, only when there is something to pay), the repair, the room's
// update and the host asked to load the room again; the failures said as failures; the bag's
// worn-item repair through the same popup.

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "core/dialogs/result_tips.h"
#include "inventory/bag/bag_slots.h"
#include "inventory/rooms/room_repair.h"
#include "rooms_fixture.h"
#include "support/ui_driver.h"

namespace lumivale {
namespace {

using testing::WebTestServer;

std::vector<std::string> formOf(const WebTestServer::Request& r) {
  std::vector<std::string> out;
  for (const auto& [k, v] : r.form) out.push_back(k + "=" + v);
  return out;
}

class RoomRepairTest : public testing::RoomsFixture {
 protected:
  // The base fixture goes first, since the house is served from the web server it sets up.
  void SetUp() override {
    RoomsFixture::SetUp();
    serveHouse(kUser, {piece(101, 5001)});
  }
  // Enters the house with that repair price; answers whether the popup came up.
  bool offered(const std::string& price, int32_t owner) {
    // The price has to be in place before entering, because the load itself asks for it.
    web.answer("/invoke/shop/repair_price", price);
    enter("house", kUser, owner);
    // The result of the wait is left unused on purpose: no popup within the limit is a valid
    // outcome, and the line below reports it. Cases without an offer take the full wait.
    runUntilAnswered([&] { return ResultOutDateTips::Instance.get() != nullptr; }, 2);
    return ResultOutDateTips::Instance.get() != nullptr;
  }
  std::string shownPrice() const {
    ResultOutDateTips* tips = ResultOutDateTips::Instance.get();
    // No popup gives an empty text, which is what the cases without an offer compare with.
    return tips && tips->glod_text.get() ? tips->glod_text->text() : std::string();
  }
  void confirm() {
    // A failed ASSERT leaves only this helper; the calling test runs on.
    ASSERT_NE(ResultOutDateTips::Instance.get(), nullptr);
    ASSERT_TRUE(uitest::Click(ResultOutDateTips::Instance->gameObject().FindChild("BtnConfirm")));
  }
  // A toast already marked for destruction can still be reachable, so it must not count as busy.
  bool busy() const { return ResultTips::g_toast.get() != nullptr && !ResultTips::g_toast.pendingDestroy(); }
  std::vector<int32_t> reloads() const {
    std::vector<int32_t> out;
    // Expects the room number as the first argument and as an int32_t; std::get and at throw on
    // anything else.
    for (const auto* c : host.callsTo("reloadScene")) out.push_back(std::get<int32_t>(c->args.at(0)));
    return out;
  }
};

// A gold part of zero is still written out, as in 0金1铜. The last case repeats a price that was
// offered before and changes only the owner, so the missing popup can be put down to that alone.
TEST_F(RoomRepairTest, OnlyTheOwnerIsOfferedTheRepairAndOnlyWhenItCostsSomething) {
  const struct {
    const char* price;
    int32_t owner;
    bool offered;
    const char* text;
  } cases[] = {{R"({"gold":0,"money":1})", kUser, true, "0金1铜"},
               {R"({"gold":100,"money":20})", kUser, true, "100金20铜"},
               {R"({"gold":0,"money":0})", kUser, false, ""},
               {R"({"gold":100,"money":20})", kUser + 1, false, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.price + std::string(" owner ") + std::to_string(c.owner));
    EXPECT_EQ(offered(c.price, c.owner), c.offered);
    EXPECT_EQ(shownPrice(), c.text);
    if (ResultOutDateTips* tips = ResultOutDateTips::Instance.get()) {
      EXPECT_EQ(tips->itemType, 1);
      EXPECT_EQ(tips->house_id, "12345");
      // The popup is closed and given half a second to go, or the next case would find it and take
      // it for its own.
      tips->close();
      engine.advance(0.5);
    }
  }
}

TEST_F(RoomRepairTest, AConfirmedRepairUpdatesTheRoomAndAsksTheHostToLoadItAgain) {
  web.answer("/invoke/shop/repair", R"({"result":"ok"})");
  web.answer("/invoke/upload/house_item_update", R"({"result":"ok"})");
  ASSERT_TRUE(offered(R"({"gold":0,"money":1})", kUser));
  confirm();
  // Checked right after the click, before any answer can have been handled: the busy toast covers
  // the whole exchange.
  EXPECT_TRUE(busy());
  ASSERT_TRUE(runUntilAnswered([&] { return toastCount(RoomRepair::kRepaired) == 1; }));
  EXPECT_FALSE(busy());
  ASSERT_EQ(web.count("/invoke/shop/repair"), 1u);
  EXPECT_EQ(formOf(web.requestsTo("/invoke/shop/repair")[0]),
            (std::vector<std::string>{std::string("Token=") + kToken, "house_id=12345"}));
  ASSERT_EQ(web.count("/invoke/upload/house_item_update"), 1u);
  EXPECT_EQ(formOf(web.requestsTo("/invoke/upload/house_item_update")[0]),
            (std::vector<std::string>{std::string("Token=") + kToken, "house_id=12345"}));
  // One call and no more, with the number of the repaired room.
  EXPECT_EQ(reloads(), std::vector<int32_t>{12345});
  engine.advance(0.5);
  EXPECT_EQ(ResultOutDateTips::Instance.get(), nullptr);
}

TEST_F(RoomRepairTest, ARefusedRepairOrRoomUpdateIsSaidAndTheRoomIsNotReloaded) {
  // `updates` is the number of room updates a case adds. A refused repair stops before the update
  // and shows the server's words as they are; a failed update shows them behind 修复失败：, and a reply
  // that is no JSON gets a text of the client's own.
  const struct {
    const char* repair;
    const char* update;
    const char* toast;
    size_t updates;
  } cases[] = {{R"({"error":"金币不足"})", R"({})", "金币不足", 0},
               {R"({"result":"ok"})", R"({"error":"房间不存在"})", "修复失败：房间不存在", 1},
               {R"({"result":"ok"})", "<html>oops</html>", "修复失败：服务器回复无法识别", 1}};
  size_t updates = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.toast);
    web.answer("/invoke/shop/repair", c.repair);
    web.answer("/invoke/upload/house_item_update", c.update);
    ASSERT_TRUE(offered(R"({"gold":1,"money":0})", kUser));
    confirm();
    ASSERT_TRUE(runUntilAnswered([&] { return toastCount(c.toast) == 1; }));
    // The server's count runs on through the cases, so it is compared with a running sum: 0, then
    // 1, then 2.
    updates += c.updates;
    EXPECT_EQ(web.count("/invoke/upload/house_item_update"), updates);
    EXPECT_FALSE(busy());
    EXPECT_EQ(toastCount(RoomRepair::kRepaired), 0u);
  }
  EXPECT_TRUE(reloads().empty());
}

TEST_F(RoomRepairTest, TheBagsWornItemRepairUsesThePopupAndReloadsTheBagInsteadOfTheRoom) {
  web.answer("/invoke/shop/repair", R"({"result":"ok"})");
  enter("house", kUser, kUser);
  engine.advance(0.5);
  // The bag opens the popup through this slot, which has to be filled by the time the house is
  // entered; calling an empty std::function would throw.
  ASSERT_TRUE(InventorySystem::BagSlots::slots().openRepairDialog);
  InventorySystem::BagSlots::slots().openRepairDialog("100金20铜", 0, "0");
  ASSERT_NE(ResultOutDateTips::Instance.get(), nullptr);
  EXPECT_EQ(shownPrice(), "100金20铜");
  confirm();
  ASSERT_TRUE(runUntilAnswered([&] { return web.count("/invoke/shop/repair") == 1 && !busy(); }));
  // The same address serves both repairs, and house_id 0 is what the worn items send in place of a
  // room number.
  EXPECT_EQ(formOf(web.requestsTo("/invoke/shop/repair")[0]),
            (std::vector<std::string>{std::string("Token=") + kToken, "house_id=0"}));
  // The bag view reads the worn items again.
  EXPECT_TRUE(runUntilAnswered([&] {
    for (const auto& r : web.requestsTo("/invoke/item/find_items"))
      if (r.field("status") == "1") return true;
    return false;
  }));
  // Leaves time for a room update or a reload to show up, since the checks below are all for
  // things that must not happen.
  engine.advance(0.5);
  EXPECT_EQ(web.count("/invoke/upload/house_item_update"), 0u);
  EXPECT_EQ(toastCount(RoomRepair::kRepaired), 0u);
  EXPECT_TRUE(reloads().empty());
}

}  // namespace
}  // namespace lumivale
