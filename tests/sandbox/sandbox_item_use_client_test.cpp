// The client's bag against the sandbox's web interface: a split and a delete made from the tooltip
// change the client's grid and the sandbox's bag alike.

#include <gtest/gtest.h>

#include "commands/socket_base_model.h"
#include "core/bus/e_model_message.h"
#include "core/dialogs/popup_opener.h"
#include "core/dialogs/result_tips.h"
#include "core/dialogs/tips_opener.h"
#include "core/state/user.h"
#include "engine/camera.h"
#include "engine/game_object.h"
#include "inventory/bag/bag_scene_manager.h"
#include "inventory/bag/item.h"
#include "inventory/items/item_del_setting.h"
#include "inventory/bag/item_grid.h"
#include "inventory/bag/item_grid2.h"
#include "inventory/items/split_inv.h"
#include "inventory/items/tool_tip_setting.h"
#include "platform/http_client.h"
#include "platform/json_body.h"
#include "sandbox_server.h"
#include "support/bag_fixture.h"
#include "support/client_fixture.h"
#include "support/ui_driver.h"

namespace lumivale {
namespace {

using namespace InventorySystem;
using engine::GameObject;

// Runs the client fixture against a sandbox server in the same process, so that a change made
// through the tooltip and its dialogs can be checked twice: in the client's allItemData and, by a
// separate web query, in the sandbox's own lists. SetUp starts the sandbox, then the client, then
// opens the bag and waits for the tools to load. The helpers turn an sp_id into the item's id,
// which the tests tap to bring up the tooltip. Where a result depends on a later reply, the tests
// wait with runUntilAnswered before they check it.
class SandboxBagClientTest : public testing::BagFixture {
 protected:
  ClientSettings settings() const override {
    ClientSettings s = BagFixture::settings();
    // The port is asked of the sandbox and not fixed, so start() must have run before these
    // settings are read; SetUp keeps that order.
    s.webPort = sandbox.webPort();
    return s;
  }
  void SetUp() override {
    ASSERT_EQ(sandbox.start(), std::nullopt);
    BagFixture::SetUp();
    openBag();
    // Tests look up ids straight away, and toolId answers 0 while the tools are still missing, so
    // both grids and at least one tool must be there first.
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
    // A reply that does not parse gives the same null as an entry that is gone.
    if (!lists) return Json();
    for (const char* key : {"item_list", "prop_item_list", "furniture_item_list"})
      for (const auto& e : (*lists)[key])
        if (e.value("id", 0) == id) return e;
    return Json();
  }
  // The first match wins and 0 means none. Entries without proItem are passed over.
  int32_t toolId(const std::string& sp) {
    for (const auto& [id, data] : ItemGrid::Instance->allItemData[ItemType::Tool])
      if (data.proItem && data.proItem->sp_id == sp) return id;
    return 0;
  }
  void tap(int32_t id, ItemType tab = ItemType::Tool) { testing::TapBagCell(tab, id); }
  int32_t clothId(const std::string& sp) {
    for (const auto& [id, data] : ItemGrid::Instance->allItemData[ItemType::Bag])
      if (data.proItem && data.proItem->sp_id == sp) return id;
    return 0;
  }
  bool tapTooltip(const char* button) {
    // False when the tooltip has no such button, so one assertion covers a missing button and a
    // failed click.
    engine::GameObject* b = ToolTipSetting::Instance->toolTip->FindChild(button);
    return b && uitest::Click(b);
  }
  sandbox::SandboxServer sandbox{{"127.0.0.1", 0, {}, 0}};
};

TEST_F(SandboxBagClientTest, ASplitAndADeleteFromTheTooltipReachTheSandboxsBag) {
  const int32_t fireworks = toolId("yh1");
  ASSERT_NE(fireworks, 0);
  tap(fireworks);
  ToolTipSetting::Instance->split();
  SplitInv* split = SplitInv::Instance.get();
  ASSERT_TRUE(split);
  // Two steps up bring the field to 3, the amount to split off.
  split->add();
  split->add();
  ASSERT_EQ(split->numField->text(), "3");
  split->split();
  auto& tools = ItemGrid::Instance->allItemData[ItemType::Tool];
  // The tools tab holds other items too, so its size alone proves little; the wait really ends
  // when the old stack reads 2. The null check covers a moment in which that stack is absent.
  ASSERT_TRUE(runUntilAnswered([&] { return tools.size() >= 2 && tools.get(fireworks) && tools.get(fireworks)->num == 2; }));
  EXPECT_EQ(toastCount("拆分成功"), 1u);
  int32_t part = 0;
  // The new stack shares the sp_id and differs only in its id.
  for (const auto& [id, data] : tools)
    if (id != fireworks && data.proItem && data.proItem->sp_id == "yh1") part = id;
  ASSERT_NE(part, 0);
  EXPECT_EQ(tools.get(part)->num, 3);
  EXPECT_EQ(sandboxEntry(fireworks)["amount"], 2);
  EXPECT_EQ(sandboxEntry(part)["amount"], 3);
  EXPECT_EQ(split->maxNum, 2);
  // The dialog lies over the bag: the user closes it before tapping the new stack.
  ASSERT_TRUE(uitest::Tap(split->gameObject().FindChild("BtnClose")));
  // Once Instance is empty the dialog is gone, and the pointer in split must not be used again.
  ASSERT_TRUE(runUntilAnswered([&] { return !SplitInv::Instance; }));

  tap(part);
  ToolTipSetting::Instance->delete_();
  ItemDelSetting* del = ItemDelSetting::Instance.get();
  ASSERT_TRUE(del);
  // Nothing is waited for here: the toast, the client's grid and the sandbox must all show the
  // deletion when confirm() returns.
  del->confirm();
  EXPECT_EQ(toastCount("删除成功!"), 1u);
  EXPECT_FALSE(tools.contains(part));
  EXPECT_TRUE(sandboxEntry(part).is_null());
  EXPECT_EQ(sandboxEntry(fireworks)["amount"], 2);
}

TEST_F(SandboxBagClientTest, GoldenBoxesGiveARingAndAnEffectToWearAndTheMazeTicketEntersTheMaze) {
  auto& clothes = ItemGrid::Instance->allItemData[ItemType::Bag];
  const int32_t box = toolId("wc02");
  ASSERT_NE(box, 0);
  const char* gifts[][2] = {{"银戒指", "jz1"}, {"光环特效", "wf1"}};
  // Both rounds tap the same box id, so the stack must hold two boxes, and the gifts must come in
  // this order: first jz1, then wf1.
  for (const auto& [name, sp] : gifts) {
    tap(box);
    ASSERT_TRUE(tapTooltip("BtnOpen"));
    // The gift is shown and the reloaded bag holds it.
    ASSERT_TRUE(runUntilAnswered([&] { return ResultTips::Instance && clothId(sp) != 0; })) << sp;
    EXPECT_EQ(ResultTips::Instance->label_tips->text(), std::string("您消耗了一把黄金钥匙，恭喜您获得了:") + name);
    ASSERT_TRUE(uitest::Click(ResultTips::Instance->gameObject().FindChild("BtnOk")));
    engine.advance(1);
    const int32_t gift = clothId(sp);
    tap(gift, ItemType::Bag);
    ASSERT_TRUE(tapTooltip("BtnUse"));
    // The client moves the gift from one grid to the other at once, while the sandbox's answer has
    // to be waited for.
    EXPECT_FALSE(clothes.contains(gift));
    ASSERT_TRUE(ItemGrid2::Instance->allItemData.contains(gift));
    // The sandbox moved it into the worn list.
    ASSERT_TRUE(runUntilAnswered([&] { return sandboxEntry(gift).is_null(); }));
  }
  EXPECT_EQ(toolId("wc02"), 0) << "both boxes are spent";

  const int32_t ticket = toolId("wc03");
  ASSERT_NE(ticket, 0);
  tap(ticket);
  ASSERT_TRUE(tapTooltip("BtnXunbao"));
  // The host's calls add up over the test: entering is the first reload, and the door must bring
  // the count to 2.
  ASSERT_TRUE(runUntilAnswered([&] { return host.count("reloadScene") == 1; }));
  EXPECT_EQ(host.last("reloadScene")->args, std::vector<platform::HostArg>{int32_t{7000001}});
  EXPECT_TRUE(sandboxEntry(ticket).is_null()) << "the ticket is spent";
  // On the first level the maze's door leads on.
  SocketBaseModel::GetInstance()->treasureToNext(EModelMessage::Treasure_ToNext, {});
  ASSERT_TRUE(runUntilAnswered([&] { return host.count("reloadScene") == 2; }));
  EXPECT_EQ(host.last("reloadScene")->args, std::vector<platform::HostArg>{int32_t{7000002}});
  EXPECT_EQ(std::get<std::string>(host.last("receiveSysMsg")->args.at(0)), "您被传送到第2层");
}

}  // namespace
}  // namespace lumivale
