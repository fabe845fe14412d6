// The client's bag against the sandbox's web interface: a split and a delete made from the tooltip
// change the client's grid and the sandbox's bag alike.

#include <gtest/gtest.h>

#include "core/dialogs/popup_opener.h"
#include "core/dialogs/result_tips.h"
#include "core/dialogs/tips_opener.h"
#include "core/state/user.h"
#include "engine/camera.h"
#include "engine/game_object.h"
#include "inventory/bag_scene_manager.h"
#include "inventory/item.h"
#include "inventory/item_del_setting.h"
#include "inventory/item_grid.h"
#include "inventory/item_grid2.h"
#include "inventory/split_inv.h"
#include "inventory/tool_tip_setting.h"
#include "platform/http_client.h"
#include "platform/json_body.h"
#include "sandbox_server.h"
#include "support/client_fixture.h"
#include "support/ui_driver.h"

namespace lumivale {
namespace {

using namespace InventorySystem;
using engine::GameObject;

class SandboxBagClientTest : public testing::ClientFixture {
 protected:
  ClientSettings settings() const override {
    ClientSettings s = ClientFixture::settings();
    s.webHost = "127.0.0.1";
    s.webPort = sandbox.webPort();
    s.resHost = "127.0.0.1:1";
    return s;
  }
  void SetUp() override {
    ASSERT_EQ(sandbox.start(), std::nullopt);
    ClientFixture::SetUp();
    startClient();
    ui = uitest::UiScene::Make();
    ResultTips::RegisterPanels();
    auto* tipsObject = GameObject::Create("TipsOpener");
    tipsObject->AddComponent<Pavoni::PopupOpener>()->popupPrefab = ResultTips::kConfirmPanel;
    tipsObject->AddComponent<TipsOpener>();
    auto user = std::make_shared<User>();
    user->user_id = 1001;
    User::instance = user;
    GameObject* cam = GameObject::Create("Bag Camera");
    cam->AddComponent<engine::Camera>();
    GameObject* viewObject = GameObject::Create("BagScene");
    viewObject->AddComponent<Pavoni::PopupOpener>()->popupPrefab = BagSceneManager::kBagPanel;
    auto* view = viewObject->AddComponent<BagSceneManager>();
    view->camera = cam->GetComponent<engine::Camera>();
    engine.stepFrames(2);
    view->toChangeScene();
    ASSERT_TRUE(runUntilAnswered([&] {
      return ItemGrid::Instance && ItemGrid2::Instance && !ItemGrid::Instance->allItemData[ItemType::Tool].empty();
    }));
    ASSERT_TRUE(ToolTipSetting::Instance);
  }
  // The sandbox's own record of the user's bag entry, or null when it is gone.
  Json sandboxEntry(int32_t id) {
    auto r = platform::postForm("http://127.0.0.1:" + std::to_string(sandbox.webPort()) + "/invoke/item/find_items",
                                {{"Token", kToken}, {"status", "2"}}, 5);
    auto lists = platform::parseJsonTree(r.body);
    if (!lists) return Json();
    for (const char* key : {"item_list", "prop_item_list", "furniture_item_list"})
      for (const auto& e : (*lists)[key])
        if (e.value("id", 0) == id) return e;
    return Json();
  }
  int32_t toolId(const std::string& sp) {
    for (const auto& [id, data] : ItemGrid::Instance->allItemData[ItemType::Tool])
      if (data.proItem && data.proItem->sp_id == sp) return id;
    return 0;
  }
  void tap(int32_t id) {
    ItemGrid::Instance->ShowItems(ItemType::Tool);
    for (auto& c : ItemGrid::Instance->itemList)
      if (Item* cell = c.get(); cell && cell->id == id) {
        ui::PointerEventData press;
        press.position = uitest::ScreenCenter(cell->gameObject());
        cell->OnPointerDown(press);
        cell->OnPointerClick(press);
        return;
      }
    FAIL() << "no cell " << id;
  }
  sandbox::SandboxServer sandbox{{"127.0.0.1", 0, {}, 0}};
  uitest::UiScene ui;
};

TEST_F(SandboxBagClientTest, ASplitAndADeleteFromTheTooltipReachTheSandboxsBag) {
  const int32_t fireworks = toolId("yh1");
  ASSERT_NE(fireworks, 0);
  tap(fireworks);
  ToolTipSetting::Instance->split();
  SplitInv* split = SplitInv::Instance.get();
  ASSERT_TRUE(split);
  split->add();
  split->add();
  ASSERT_EQ(split->numField->text(), "3");
  split->split();
  auto& tools = ItemGrid::Instance->allItemData[ItemType::Tool];
  ASSERT_TRUE(runUntilAnswered([&] { return tools.size() >= 2 && tools.get(fireworks) && tools.get(fireworks)->num == 2; }));
  EXPECT_EQ(toastCount("拆分成功"), 1u);
  int32_t part = 0;
  for (const auto& [id, data] : tools)
    if (id != fireworks && data.proItem && data.proItem->sp_id == "yh1") part = id;
  ASSERT_NE(part, 0);
  EXPECT_EQ(tools.get(part)->num, 3);
  EXPECT_EQ(sandboxEntry(fireworks)["amount"], 2);
  EXPECT_EQ(sandboxEntry(part)["amount"], 3);
  EXPECT_EQ(split->maxNum, 2);

  tap(part);
  ToolTipSetting::Instance->delete_();
  ItemDelSetting* del = ItemDelSetting::Instance.get();
  ASSERT_TRUE(del);
  del->confirm();
  EXPECT_EQ(toastCount("删除成功!"), 1u);
  EXPECT_FALSE(tools.contains(part));
  EXPECT_TRUE(sandboxEntry(part).is_null());
  EXPECT_EQ(sandboxEntry(fireworks)["amount"], 2);
}

}  // namespace
}  // namespace lumivale
