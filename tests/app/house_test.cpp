// The user's own house against the sandbox, as the running client has it: entered from the first
// room, built from the sandbox's files with its mannequin, the expired bed's repair offered and
// paid, the wardrobe's locker used, then the editor placing a piece of the bag and saving, and the
// house showing it when entered again.

#include <gtest/gtest.h>

#include <string>

#include "core/host/host_entry.h"
#include "core/records/obj_property.h"
#include "core/state/base_data.h"
#include "engine/input.h"
#include "inventory/rooms/gui_script.h"
#include "inventory/rooms/room_item.h"
#include "inventory/rooms/room_item_grid.h"
#include "inventory/rooms/room_repair.h"
#include "inventory/rooms/storage_bag_item_grid.h"
#include "inventory/rooms/storage_inv_item_grid.h"
#include "inventory/rooms/storage_item.h"
#include "inventory/rooms/storage_tool_tip_setting.h"
#include "scene/walking/tap_openers.h"
#include "room_fixture.h"
#include "support/ui_driver.h"

namespace lumivale::testing {
namespace {

using InventorySystem::RoomItem;
using InventorySystem::RoomItemGrid;
using InventorySystem::StorageBagItemGrid;
using InventorySystem::StorageInvItemGrid;

class HouseTest : public RoomFixture {
 protected:
  void load(const std::string& scene, int jump) {
    const std::string id = std::to_string(ownId());
    ASSERT_TRUE(HostEntry::Call("BaseData", "Load",
                                R"({"sceneName":")" + scene + R"(","isdiyroom":1,"diyroomid":")" + id + R"(","room_ownerid":)" + id +
                                    R"(,"sid":")" + id + R"(","jump":)" + std::to_string(jump) +
                                    R"(,"pos_x":"3","pos_y":"0","pos_z":"0"})"));
    ASSERT_TRUE(runUntilAnswered([&] { return engine.activeScene().name() == scene; }, 15));
  }
  size_t built() const {
    SingletonCommon* r = SingletonCommon::GetInstance();
    size_t n = 0;
    for (const auto& [id, object] : r->roomGameObjDic) n += object.get() != nullptr;
    return n;
  }
  engine::GameObject* pieceOf(int32_t fmaId) const {
    for (const auto& [id, object] : SingletonCommon::GetInstance()->roomGameObjDic)
      if (engine::GameObject* o = object.get(); o && o->GetComponent<ObjProperty>()->fma_id == fmaId) return o;
    return nullptr;
  }
};

TEST_F(HouseTest, TheHouseIsBuiltItsRepairPaidItsLockerUsedAndTheEditorsSaveShownOnTheNextVisit) {
  enterRoom();
  load("house", 1);
  ASSERT_TRUE(runUntilAnswered([&] { return built() == 9 && SingletonCommon::GetInstance()->ModelDic.size() == 1; }, 20))
      << lastLog();
  engine::GameObject* mannequin = SingletonCommon::GetInstance()->ModelDic.begin()->second.get();
  ASSERT_NE(mannequin, nullptr);
  EXPECT_EQ(mannequin->tag(), "modelobj");

  // The expired bed: the owner pays its repair.
  ASSERT_TRUE(runUntilAnswered([] { return ResultOutDateTips::Instance.get() != nullptr; }, 5));
  EXPECT_EQ(ResultOutDateTips::Instance->glod_text->text(), "20金50铜");
  ASSERT_TRUE(uitest::Click(ResultOutDateTips::Instance->gameObject().FindChild("BtnConfirm")));
  ASSERT_TRUE(runUntilAnswered([&] { return toastCount(RoomRepair::kRepaired) == 1; }, 5)) << lastLog();
  EXPECT_EQ(host.count("reloadScene"), 1u);

  // The wardrobe's locker: an item of the bag in, and out again.
  engine::GameObject* wardrobe = pieceOf(5002);
  ASSERT_NE(wardrobe, nullptr);
  ASSERT_TRUE(TapOpeners::slots().openStorage);
  TapOpeners::slots().openStorage(*wardrobe);
  ASSERT_TRUE(runUntilAnswered([] { return StorageInvItemGrid::Instance && !StorageInvItemGrid::Instance->_itemList.empty(); }, 5));
  InventorySystem::StorageItem* row = StorageInvItemGrid::Instance->_itemList.front().get();
  const int32_t item = row->itemid;
  ASSERT_TRUE(uitest::Tap(&row->gameObject()));
  engine.stepFrames(1);
  EXPECT_TRUE(StorageBagItemGrid::Instance->allItemData.contains(item));
  engine::GameObject* close = uitest::FindPath("Canvas/StoragePanel(Clone)/BtnClose");
  ASSERT_TRUE(uitest::Click(close));
  engine.advance(0.5);
  TapOpeners::slots().openStorage(*wardrobe);
  ASSERT_TRUE(runUntilAnswered([&] {
    return StorageBagItemGrid::Instance && StorageBagItemGrid::Instance->allItemData.contains(item);
  }, 5));
  engine.advance(0.3);
  // Out again through its slot's tooltip, with taps as the finger makes them: the room's tap
  // outside sees them too and must not take the slot or the tooltip for one.
  const auto fingerTap = [&](engine::GameObject& o) {
    engine::Input::Tap(uitest::ScreenCenter(o), 0.1);
    engine.advance(0.3);
  };
  InventorySystem::StorageItem* slot = nullptr;
  for (const auto& r : StorageBagItemGrid::Instance->itemList)
    if (r.get() && r->itemid == item) slot = r.get();
  ASSERT_NE(slot, nullptr);
  fingerTap(slot->gameObject());
  InventorySystem::StorageToolTipSetting1* tip = InventorySystem::StorageToolTipSetting1::Instance.get();
  ASSERT_TRUE(tip && tip->toolTip->activeInHierarchy());
  fingerTap(*tip->toolTip->FindChild("BtnTakeOff"));
  ASSERT_TRUE(runUntilAnswered([&] { return !StorageBagItemGrid::Instance->allItemData.contains(item); }, 5)) << lastLog();
  EXPECT_FALSE(tip->toolTip->activeInHierarchy());
  ASSERT_TRUE(uitest::Click(uitest::FindPath("Canvas/StoragePanel(Clone)/BtnClose")));
  engine.advance(0.5);

  // The editor: a counter from the bag, saved.
  load("diyroom", 0);
  ASSERT_TRUE(runUntilAnswered([&] { return GuiScript::Instance && GuiScript::Instance->gos.size() == 9; }, 20)) << lastLog();
  ASSERT_TRUE(uitest::Click("Canvas/RoomEditorBar(Clone)/BtnFurniture"));
  ASSERT_TRUE(runUntilAnswered([] { return RoomItemGrid::Instance && !RoomItemGrid::Instance->ItemList.empty(); }, 5));
  RoomItem* counter = nullptr;
  for (const auto& r : RoomItemGrid::Instance->ItemList)
    if (RoomItem* c = r.get(); c && c->roomItem.fma_id == 5009) counter = c;
  ASSERT_NE(counter, nullptr);
  ASSERT_TRUE(uitest::Click(counter->gameObject().FindChild("BtnUse")));
  ASSERT_TRUE(runUntilAnswered([] { return GuiScript::Instance->gos.size() == 10; }, 5));
  RoomItemGrid::Instance->close();
  ASSERT_TRUE(uitest::Click("Canvas/RoomEditorBar(Clone)/BtnSave"));
  ASSERT_TRUE(runUntilAnswered([&] { return host.count("saveNotice") == 1; }, 10)) << lastLog();
  EXPECT_EQ(toastCount(GuiScript::kSaved), 1u) << lastLog();

  load("house", 1);
  ASSERT_TRUE(runUntilAnswered([&] { return built() == 10 && pieceOf(5009); }, 20)) << lastLog();
}

}  // namespace
}  // namespace lumivale::testing
