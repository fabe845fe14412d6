// The storage locker of the first room as its owner uses it: the tap that opens it (only for its
// owner), the bag list and the locker's pages, putting an item in and taking it out with the
// server's refusals, the locker's limit, closing it, and a delete in the bag taking the row too.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <variant>
#include <vector>

#include "core/host/host_entry.h"
#include "inventory/items/tool_tip_setting.h"
#include "inventory/rooms/storage_bag_item_grid.h"
#include "inventory/rooms/storage_inv_item_grid.h"
#include "inventory/rooms/storage_item.h"
#include "inventory/rooms/storage_opener.h"
#include "inventory/rooms/storage_setting.h"
#include "inventory/rooms/storage_tool_tip_setting.h"
#include "rooms_fixture.h"
#include "scene/walking/tap_openers.h"
#include "support/ui_driver.h"

namespace lumivale {
namespace {

using namespace InventorySystem;
using testing::WebTestServer;

// A find_items entry whose fields are chosen so that mix-ups show. gold and money (12, 50) differ
// from price_gold and price_money (3, 40), so a price text tells which pair it was built from.
// duration 3000 of 6000 is shown as "30/60", a hundredth of each.
Json item(int32_t id, int32_t amount = 1) {
  return Json{{"id", id},          {"sp_id", "top"},       {"amount", amount},      {"name", "衬衫" + std::to_string(id)},
              {"description", "好看"}, {"dress_sex", 2},     {"category_id", 102},    {"maker_id", 77},
              {"maker_name", "小美"}, {"make_date", "2016-11-08 10:00:00"}, {"duration", 3000}, {"max_duration", 6000},
              {"gold", 12},        {"money", 50},          {"price_gold", 3},       {"price_money", 40},
              {"level_required", 2}};
}

class StorageLockerTest : public testing::RoomsFixture {
 protected:
  // The client is started and signed in first, and the web answers are in place before the scene
  // is loaded. A test may still change bag, locker or owner after this, as long as it does so
  // before open().
  void SetUp() override {
    RoomsFixture::SetUp();
    bag = Json::array({item(11), item(12, 4), item(13)});
    locker = Json::array({item(21), item(22, 3)});
    // Captures this, not copies: the reply is built from bag, locker and owner as they stand when
    // the request arrives. Status "13" asks for the locker; a request with another status gets the
    // bag, without name or owner.
    web.respond("/invoke/item/find_items", [this](const WebTestServer::Request& r) {
      if (r.field("status") == "13") return Json{{"name", "卧室衣柜"}, {"owner_id", owner}, {"item_list", locker}}.dump();
      return Json{{"item_list", bag}}.dump();
    });
    web.answer("/invoke/item/status_update2", R"({"result":"ok"})");
    ASSERT_TRUE(HostEntry::Call("BaseData", "Load", R"({"sceneName":"shinei","jump":1,"sid":"1001","pos_x":"0","pos_y":"0","pos_z":"0"})"));
    ASSERT_TRUE(runUntilAnswered([&] { return engine.activeScene().name() == "shinei"; }));
    engine.advance(0.3);
  }
  // The user's tap on the first room's wardrobe (locker 42), as the tap dispatch hands it on.
  void tapWardrobe() {
    engine::GameObject* wardrobe = engine::GameObject::Find("Wardrobe");
    ASSERT_NE(wardrobe, nullptr);
    ASSERT_TRUE(TapOpeners::slots().openStorage);
    TapOpeners::slots().openStorage(*wardrobe);
  }
  // Taps and waits until both sides are filled. It compares entries, not amounts: the default
  // locker counts 2, although item 22 is a stack of 3. The arrays must hold their final contents
  // before this call, or the sizes waited for are the wrong ones.
  void open() {
    tapWardrobe();
    ASSERT_TRUE(runUntilAnswered([&] {
      return StorageInvItemGrid::Instance && StorageInvItemGrid::Instance->_itemList.size() == bag.size() &&
             StorageBagItemGrid::Instance && StorageBagItemGrid::Instance->CurrentItemDataSum() == locker.size();
    }));
    engine.advance(0.3);
  }
  // The live row showing item id, or null. A cell already marked for destruction can still be in
  // the list, so it is passed over and counts as gone.
  StorageItem* row(int32_t id) {
    for (const auto& r : StorageInvItemGrid::Instance->_itemList)
      if (StorageItem* cell = r.get(); cell && cell->itemid == id && !cell->pendingDestroy()) return cell;
    return nullptr;
  }
  // The index is a place on the page being shown, not in the whole locker: after BtnNext slot(0)
  // holds the ninth item. at() throws when the index is past the grid's cells.
  StorageItem* slot(size_t i) { return StorageBagItemGrid::Instance->itemList.at(i).get(); }
  // Item ids in list order, so a test checks order as well as content. Like row(), it leaves out
  // cells waiting for destruction.
  std::vector<int32_t> rows() {
    std::vector<int32_t> out;
    for (const auto& r : StorageInvItemGrid::Instance->_itemList)
      if (StorageItem* cell = r.get(); cell && !cell->pendingDestroy()) out.push_back(cell->itemid);
    return out;
  }
  // The newest request's fields as "name=value", or an empty list when the path was never asked,
  // so a comparison then fails instead of reading past the end.
  std::vector<std::string> lastForm(const std::string& path) {
    std::vector<std::string> out;
    const auto requests = web.requestsTo(path);
    if (requests.empty()) return out;
    for (const auto& [k, v] : requests.back().form) out.push_back(k + "=" + v);
    return out;
  }
  // The first argument of each controlRoomUIShow call since the last host.clear(): 1 when the
  // locker opens, 0 when it closes.
  std::vector<int32_t> modes() const {
    std::vector<int32_t> out;
    for (const auto* c : host.callsTo("controlRoomUIShow")) out.push_back(std::get<int32_t>(c->args.at(0)));
    return out;
  }

  // What the scripted server holds. It isn't updated by status_update2, so changes seen after a
  // move come from the client's own lists.
  Json bag, locker;
  // The owner_id in the locker's reply; the locker opens only when it matches the signed-in user.
  int32_t owner = kUser;
};

TEST_F(StorageLockerTest, TheOwnersTapOpensTheLockerWithTheBagBesideItAndHidesTheRoomsInterface) {
  // Drops the calls made while the scene loaded, so that modes() below holds the opening's call
  // alone.
  host.clear();
  open();
  EXPECT_EQ(lastForm("/invoke/item/find_items").size(), 2u);  // the bag list's, the last asked
  const auto asked = web.requestsTo("/invoke/item/find_items");
  std::vector<std::string> form;
  // The first request is the locker's and the second the bag's, so the locker's form has to be
  // read from the front.
  for (const auto& [k, v] : asked.front().form) form.push_back(k + "=" + v);
  EXPECT_EQ(form, (std::vector<std::string>{std::string("Token=") + kToken, "position=42", "status=13"}));
  EXPECT_EQ(StorageOpener::Instance->storage_id, 42);
  EXPECT_EQ(StorageOpener::Instance->name, "卧室衣柜");
  EXPECT_EQ(modes(), std::vector<int32_t>{1});
  EXPECT_EQ(rows(), (std::vector<int32_t>{11, 12, 13}));
  EXPECT_EQ(row(12)->sumText->text(), "4");
  // A single item shows no number; only a larger amount such as the 4 above is written out.
  EXPECT_EQ(row(11)->sumText->text(), "");
  EXPECT_EQ(row(11)->itemData.maxSum, 1);
  EXPECT_EQ(row(11)->displayData.timeout, "30/60");
  EXPECT_EQ(row(11)->displayData.price, "12金 50铜");
  EXPECT_EQ(slot(0)->itemid, 21);
  EXPECT_EQ(slot(1)->sumText->text(), "3");
  // Locker slots are priced from price_gold and price_money, bag rows from gold and money.
  EXPECT_EQ(slot(1)->displayData.price, "3金 40铜");
  // Blank although the reply carried a make_date.
  EXPECT_EQ(slot(1)->displayData.make_date, "");
  EXPECT_TRUE(slot(2)->IsNull());
}

TEST_F(StorageLockerTest, SomebodyElsesLockerOpensNothingAndSaysNothing) {
  // Takes effect although SetUp has already run, because the reply is built on request.
  owner = kUser + 1;
  tapWardrobe();
  ASSERT_TRUE(runUntilAnswered([&] { return web.count("/invoke/item/find_items") >= 1; }));
  // The wait above ends when the request has reached the server, not when the client has handled
  // the reply. The extra second gives a wrongly opened panel or an error time to appear.
  engine.advance(1);
  EXPECT_EQ(StorageInvItemGrid::Instance.get(), nullptr);
  EXPECT_EQ(host.count("showError"), 0u);
}

TEST_F(StorageLockerTest, ABagItemGoesIntoTheLockerAndLeavesTheBagListOrTheRefusalIsSaid) {
  open();
  // Overrides the standing "ok" for one request, so the first tap is refused with the server's
  // reason and the second succeeds. A refusal must leave both sides unchanged.
  web.answerOnce("/invoke/item/status_update2", R"({"error":"物品已绑定"})");
  ASSERT_TRUE(uitest::Tap(&row(12)->gameObject()));
  EXPECT_EQ(toastCount("上架失败,原因：物品已绑定"), 1u);
  EXPECT_EQ(rows(), (std::vector<int32_t>{11, 12, 13}));
  EXPECT_EQ(StorageBagItemGrid::Instance->CurrentItemDataSum(), 2u);

  ASSERT_TRUE(uitest::Tap(&row(12)->gameObject()));
  // The field name carries the target, status 13 and locker 42, and the value is the item's id.
  EXPECT_EQ(lastForm("/invoke/item/status_update2"),
            (std::vector<std::string>{std::string("Token=") + kToken, "status_13_42=12"}));
  engine.stepFrames(1);
  EXPECT_EQ(rows(), (std::vector<int32_t>{11, 13}));
  EXPECT_EQ(StorageInvItemGrid::Instance->currentList.size(), 2u);
  EXPECT_EQ(StorageBagItemGrid::Instance->CurrentItemDataSum(), 3u);
  // The item takes the first free slot, after 21 and 22, and the whole stack of 4 moves with it.
  EXPECT_EQ(slot(2)->itemid, 12);
  EXPECT_EQ(slot(2)->sumText->text(), "4");
}

TEST_F(StorageLockerTest, AFullLockerTakesNothingMoreAndAsksNothing) {
  locker = Json::array();
  // Fifty entries of one piece each fill the locker to its limit. The client refuses on its own
  // count, so no status_update2 request goes out.
  for (int i = 0; i < 50; ++i) locker.push_back(item(100 + i));
  open();
  ASSERT_TRUE(uitest::Tap(&row(11)->gameObject()));
  EXPECT_EQ(toastCount(StorageItem::kFull), 1u);
  EXPECT_EQ(web.count("/invoke/item/status_update2"), 0u);
  EXPECT_NE(row(11), nullptr);
}

TEST_F(StorageLockerTest, ALockerItemIsTakenOutThroughItsTooltipIntoTheLastRowOfTheBag) {
  open();
  ASSERT_TRUE(uitest::Tap(&slot(1)->gameObject()));
  StorageToolTipSetting1* tip = StorageToolTipSetting1::Instance.get();
  ASSERT_NE(tip, nullptr);
  ASSERT_TRUE(tip->toolTip->activeSelf());
  EXPECT_EQ(tip->title->text(), "衬衫22");
  EXPECT_EQ(tip->price->text(), "3金 40铜");
  EXPECT_EQ(tip->make_id, 77);

  // The server's text "x" isn't shown here: taking out has one fixed failure message, unlike
  // putting in, which quotes the reason. The tooltip stays open, so the same button can be clicked
  // again.
  web.answerOnce("/invoke/item/status_update2", R"({"error":"x"})");
  ASSERT_TRUE(uitest::Click(tip->toolTip->FindChild("BtnTakeOff")));
  EXPECT_EQ(toastCount(StorageToolTipSetting1::kTakeOffFailed), 1u);
  EXPECT_TRUE(tip->toolTip->activeSelf());
  EXPECT_EQ(StorageBagItemGrid::Instance->CurrentItemDataSum(), 2u);

  ASSERT_TRUE(uitest::Click(tip->toolTip->FindChild("BtnTakeOff")));
  // Going back to the bag names status 2 and no locker number.
  EXPECT_EQ(lastForm("/invoke/item/status_update2"), (std::vector<std::string>{std::string("Token=") + kToken, "status_2=22"}));
  EXPECT_FALSE(tip->toolTip->activeSelf());
  EXPECT_EQ(rows(), (std::vector<int32_t>{11, 12, 13, 22}));
  EXPECT_EQ(StorageBagItemGrid::Instance->CurrentItemDataSum(), 1u);
  EXPECT_TRUE(slot(1)->IsNull());
  // And back in again: its row goes.
  ASSERT_TRUE(uitest::Tap(&row(22)->gameObject()));
  engine.stepFrames(1);
  EXPECT_EQ(rows(), (std::vector<int32_t>{11, 12, 13}));
}

TEST_F(StorageLockerTest, TheLockersSecondPageShowsTheRestAndItsEmptySlotsTakeNoTap) {
  locker = Json::array();
  // Twelve items over pages of eight: ids 100 to 107 come first, 108 to 111 second. The ninth (i
  // == 8) gets amount 3, so the number on the second page is checked too.
  for (int i = 0; i < 12; ++i) locker.push_back(item(100 + i, i == 8 ? 3 : 1));
  open();
  EXPECT_EQ(slot(7)->itemid, 107);
  ASSERT_TRUE(uitest::Click("Canvas/StoragePanel(Clone)/BtnNext"));
  EXPECT_EQ(StorageBagItemGrid::Instance->CurrntPage(), 2);
  EXPECT_EQ(slot(0)->itemid, 108);
  EXPECT_EQ(slot(0)->sumText->text(), "3");
  EXPECT_EQ(slot(3)->itemid, 111);
  // gridIndex counts through the whole locker: 8 slots on page one plus place 3 gives 11.
  EXPECT_EQ(slot(3)->gridIndex, 11);
  EXPECT_EQ(slot(3)->sumText->text(), "");
  for (size_t i = 4; i < 8; ++i) EXPECT_TRUE(slot(i)->IsNull()) << i;
  ASSERT_TRUE(uitest::Tap(&slot(5)->gameObject()));
  // The tooltip object exists while hidden, so its active flag is tested, not its presence.
  EXPECT_FALSE(StorageToolTipSetting1::Instance->toolTip->activeSelf());
}

TEST_F(StorageLockerTest, ClosingTheLockerGivesTheRoomItsInterfaceBackAndADeleteTakesTheRowToo) {
  open();
  ASSERT_TRUE(ItemUseSlots::slots().removeFromLocker);
  ItemUseSlots::slots().removeFromLocker(13);
  // No row has this id; the call must pass without touching the others.
  ItemUseSlots::slots().removeFromLocker(999);
  engine.stepFrames(1);
  EXPECT_EQ(rows(), (std::vector<int32_t>{11, 12}));
  // Forgets the opening's call, leaving only the one made by closing.
  host.clear();
  ASSERT_TRUE(uitest::Click("Canvas/StoragePanel(Clone)/BtnClose"));
  engine.advance(0.5);
  EXPECT_EQ(StorageInvItemGrid::Instance.get(), nullptr);
  EXPECT_EQ(modes(), std::vector<int32_t>{0});
}

}  // namespace
}  // namespace lumivale
