// Using bag items as the user does it: a tap on a cell fills the tooltip, its buttons dress, spend,
// split and delete; the server's answers are scripted and each post is checked.

#include <gtest/gtest.h>

#include <algorithm>

#include "core/dialogs/popup_opener.h"
#include "core/dialogs/result_tips.h"
#include "core/dialogs/tips_opener.h"
#include "core/state/base_data.h"
#include "core/state/user.h"
#include "engine/camera.h"
#include "engine/game_object.h"
#include "inventory/bag_scene_manager.h"
#include "inventory/change_gold_grid.h"
#include "inventory/clear_score_grid.h"
#include "commands/socket_base_model.h"
#include "commands/confirm_events.h"
#include "inventory/item_del_setting.h"
#include "inventory/item_grid.h"
#include "inventory/item_grid2.h"
#include "inventory/produce_inv.h"
#include "inventory/split_inv.h"
#include "inventory/tool_tip_setting.h"
#include "inventory/tool_tip_setting2.h"
#include "scene/camera_control.h"
#include "support/client_fixture.h"
#include "support/ui_driver.h"
#include "support/web_test_server.h"

namespace lumivale {
namespace {

using namespace InventorySystem;
using engine::GameObject;
using testing::WebTestServer;

// Exercises the bag's tooltip and dialogs against a scripted web server. SetUp starts the client,
// scripts the two item lists and enters the bag scene, which loads them into ItemGrid for the
// bag's tabs and ItemGrid2 for worn items. A test then taps a cell to give its entry to the
// tooltip, calls an action on the tooltip or the dialog it opened, and checks the grids, the
// toasts and the posted fields. Replies have to be scripted before the action that asks for them,
// and request counts add up over the whole test.
Json item(int32_t id, const std::string& sp, int32_t category, int32_t dressSex, int32_t amount = 1) {
  return Json{{"id", id},       {"sp_id", sp},  {"category_id", category}, {"dress_sex", dressSex}, {"amount", amount},
              {"name", "物品" + std::to_string(id)}, {"duration", 3000}, {"max_duration", 3000}, {"gold", 10}, {"money", 25}};
}

class ItemUseTest : public testing::ClientFixture {
 protected:
  // Web calls are pointed at the scripted server, while resources get a host of their own and so
  // stay out of its list of requests.
  ClientSettings settings() const override {
    ClientSettings s = web.pointSettings(ClientFixture::settings());
    s.resHost = "127.0.0.1:1";
    return s;
  }
  // The order matters: the client has to run before the scene is built, and the list replies must
  // be in place before toChangeScene, which sets off the requests for them.
  void SetUp() override {
    ClientFixture::SetUp();
    startClient();
    ui = uitest::UiScene::Make();
    ResultTips::RegisterPanels();
    auto* tipsObject = GameObject::Create("TipsOpener");
    tipsObject->AddComponent<Pavoni::PopupOpener>()->popupPrefab = ResultTips::kConfirmPanel;
    tipsObject->AddComponent<TipsOpener>();
    user = std::make_shared<User>();
    user->user_id = 1001;
    user->sex = 1;
    User::instance = user;
    // The handler reads the two members when a request arrives, so a test can change bagReply and
    // load again without scripting a new answer. Status 2 gets the bag, any other status the worn
    // list.
    web.respond("/invoke/item/find_items", [this](const WebTestServer::Request& r) {
      return (r.field("status") == "2" ? bagReply : wornReply).dump();
    });
    web.answer("/invoke/upload/ask_render", "{}");
    web.answer("/invoke/shop/repair_price", R"({"gold":0,"money":0})");
    GameObject* cam = GameObject::Create("Bag Camera");
    cam->AddComponent<engine::Camera>();
    GameObject* viewObject = GameObject::Create("BagScene");
    viewObject->AddComponent<Pavoni::PopupOpener>()->popupPrefab = BagSceneManager::kBagPanel;
    view = viewObject->AddComponent<BagSceneManager>();
    view->camera = cam->GetComponent<engine::Camera>();
    engine.stepFrames(2);
    view->toChangeScene();
    // This waits for both requests but only for the worn grid to be filled. The bag's entries may
    // still be on their way, which is why tapBag does its own waiting.
    ASSERT_TRUE(runUntilAnswered([&] { return web.count("/invoke/item/find_items") >= 2 && ItemGrid2::Instance &&
                                              ItemGrid2::Instance->allItemData.size() == wornReply["item_list"].size(); }));
    ASSERT_TRUE(ToolTipSetting::Instance);
  }
  // A tap on the bag cell that shows `id` in the tab.
  void tapBag(ItemType tab, int32_t id) {
    // The tab is shown again on each poll, because the cells have to be filled anew once the
    // entries have arrived. Only an id that a cell currently shows counts as found.
    const auto shows = [&] {
      ItemGrid::Instance->ShowItems(tab);
      for (auto& c : ItemGrid::Instance->itemList)
        if (c.get() && c->id == id) return true;
      return false;
    };
    // The result is not checked here: if the cell never appears, the loop below finds nothing and
    // FAIL reports the id.
    runUntilAnswered(shows, 2);
    for (auto& c : ItemGrid::Instance->itemList)
      if (Item* cell = c.get(); cell && cell->id == id) {
        ui::PointerEventData press;
        press.position = uitest::ScreenCenter(cell->gameObject());
        // Both handlers are called on the cell itself, so this tap does not depend on what lies
        // above the cell on the screen.
        cell->OnPointerDown(press);
        cell->OnPointerClick(press);
        return;
      }
    FAIL() << "no cell " << id;
  }
  bool inBag(ItemType tab, int32_t id) { return ItemGrid::Instance->allItemData[tab].contains(id); }
  bool worn(int32_t id) { return ItemGrid2::Instance->allItemData.contains(id); }

  // The tests count on these amounts: 15 is a stack of two, 16 a stack of five, and the other
  // entries are single.
  Json bagReply{{"true_cloth_num", 3}, {"cloth_grid_num", 35}, {"true_prop_num", 3}, {"prop_grid_num", 35},
                {"item_list", Json::array({item(11, "top", 102, 2), item(12, "ring1", 40204, 0), item(13, "top", 102, 1)})},
                {"prop_item_list", Json::array({item(15, "hua1", 40101, 0, 2), item(16, "cl1", 40106, 0, 5), item(17, "xx", 40106, 0)})}};
  // Worn item 22 has category 40204, the same as ring 12 in the bag, and that is what gets the
  // second ring refused.
  Json wornReply{{"leftGrid", 0}, {"item_list", Json::array({item(21, "hair", 101, 2), item(22, "rin", 40204, 0)})}};
  WebTestServer web;
  uitest::UiScene ui;
  std::shared_ptr<User> user;
  BagSceneManager* view = nullptr;
};

TEST_F(ItemUseTest, DressingRefusalsAndAWearTheServerRefusesIsRolledBack) {
  // A second ring: refused, nothing moves, nothing sent.
  tapBag(ItemType::Bag, 12);
  ToolTipSetting::Instance->dress();
  EXPECT_EQ(toastCount(ToolTipSetting::kRingWorn), 1u);
  EXPECT_TRUE(inBag(ItemType::Bag, 12));
  // A girl's item for a boy.
  tapBag(ItemType::Bag, 13);
  ToolTipSetting::Instance->dress();
  EXPECT_EQ(toastCount("性别不匹配!"), 1u);
  // Both refusals are decided in the client, so no status request may have left by now.
  EXPECT_EQ(web.count("/invoke/item/status_update2"), 0u);

  // Answers a single request with the error; the lasting answer set further down covers the later
  // ones.
  web.answerOnce("/invoke/item/status_update2", R"({"error":"服务器拒绝"})");
  tapBag(ItemType::Bag, 11);
  ToolTipSetting::Instance->dress();
  // The item moves before the server has answered. The wait that follows ends when the error reply
  // has moved it back.
  EXPECT_TRUE(worn(11));
  EXPECT_FALSE(inBag(ItemType::Bag, 11));
  ASSERT_TRUE(runUntilAnswered([&] { return !worn(11); }));
  const auto posts = web.requestsTo("/invoke/item/status_update2");
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].field("status_1"), "11");
  EXPECT_TRUE(inBag(ItemType::Bag, 11));
  EXPECT_TRUE(BagSceneManager::isAdd);

  // Accepted: it stays worn; taking it off sends status_2 and puts it first in the clothes tab.
  web.answer("/invoke/item/status_update2", "{}");
  tapBag(ItemType::Bag, 11);
  ToolTipSetting::Instance->dress();
  ASSERT_TRUE(runUntilAnswered([&] { return web.count("/invoke/item/status_update2") == 2; }));
  // The request being counted does not mean that its reply was handled. These frames give a
  // rollback the chance to happen before the check that the item is still worn.
  engine.stepFrames(3);
  EXPECT_TRUE(worn(11));
  // Gives the worn entry to the second tooltip directly, since tapBag only reaches cells of the
  // bag.
  ToolTipSetting2::Instance->SetToolTip(ItemGrid2::Instance->allItemData.get(11)->tooltip, *ItemGrid2::Instance->allItemData.get(11));
  ToolTipSetting2::Instance->takeOff();
  EXPECT_FALSE(worn(11));
  EXPECT_EQ(ItemGrid::Instance->allItemData[ItemType::Bag].at(0).first, 11);
  ASSERT_TRUE(runUntilAnswered([&] { return web.count("/invoke/item/status_update2") == 3; }));
  EXPECT_EQ(web.requestsTo("/invoke/item/status_update2")[2].field("status_2"), "11");
}

TEST_F(ItemUseTest, ASpentItemLosesOneUnitOfTheEntryItWasFor) {
  web.answer("/invoke/item/use", R"({"message":"使用成功"})");
  tapBag(ItemType::Tool, 15);
  ToolTipSetting::Instance->dress();
  // The user taps another cell before the reply arrives.
  tapBag(ItemType::Tool, 16);
  ASSERT_TRUE(runUntilAnswered([&] { return toastCount("使用成功") == 1; }));
  const auto posts = web.requestsTo("/invoke/item/use");
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].field("item_id"), "15");
  EXPECT_EQ(posts[0].field("amount"), "1");
  EXPECT_TRUE(std::any_of(posts[0].form.begin(), posts[0].form.end(), [](const auto& f) { return f.first == "key_info"; }));
  // The reply belongs to the item that was sent: 15 drops from 2 to 1, while 16, shown in the
  // tooltip by now, keeps its 5.
  EXPECT_EQ(ItemGrid::Instance->allItemData[ItemType::Tool].get(15)->num, 1);
  EXPECT_EQ(ItemGrid::Instance->allItemData[ItemType::Tool].get(16)->num, 5);
  // One unit left: the entry goes.
  tapBag(ItemType::Tool, 15);
  ToolTipSetting::Instance->dress();
  ASSERT_TRUE(runUntilAnswered([&] { return !inBag(ItemType::Tool, 15); }));
}

TEST_F(ItemUseTest, SplittingUsesTheSentAmountAndDeletingClosesTheDialog) {
  tapBag(ItemType::Tool, 16);
  ToolTipSetting::Instance->split();
  SplitInv* split = SplitInv::Instance.get();
  ASSERT_TRUE(split);
  EXPECT_EQ(split->numField->text(), "1");
  // Four steps up from 1 would give 5, the whole stack; the field stops at 4 so that one unit
  // stays behind. The typed 9 is cut to the same limit.
  for (int i = 0; i < 4; ++i) split->add();
  EXPECT_EQ(split->numField->text(), "4");
  split->numField->setText("9");
  EXPECT_EQ(split->numField->text(), "4");
  split->numField->setText("3");
  web.answer("/invoke/item/item_split", R"({"item_id":90})");
  split->split();
  split->numField->setText("1");  // changed while the request runs
  ASSERT_TRUE(runUntilAnswered([&] { return inBag(ItemType::Tool, 90); }));
  EXPECT_EQ(web.requestsTo("/invoke/item/item_split")[0].field("split_amount"), "3");
  // The reply is applied with the 3 that was sent and not the 1 now in the field: 5 - 3 leaves 2,
  // and the new entry 90 holds 3.
  EXPECT_EQ(ItemGrid::Instance->allItemData[ItemType::Tool].get(16)->num, 2);
  EXPECT_EQ(ItemGrid::Instance->allItemData[ItemType::Tool].get(90)->num, 3);
  // maxNum follows the stack that is left, so a further split from the open dialog starts from 2
  // units.
  EXPECT_EQ(split->maxNum, 2);
  EXPECT_EQ(split->numField->text(), "1");

  web.answer("/invoke/shop/sell", "{}");
  tapBag(ItemType::Tool, 17);
  ToolTipSetting::Instance->delete_();
  ItemDelSetting* del = ItemDelSetting::Instance.get();
  ASSERT_TRUE(del);
  EXPECT_EQ(del->label_text->text(), "确定删除\"物品17\"吗?");
  del->confirm();
  // No wait stands between confirm() and these checks, so the sale has to be complete when the
  // call returns.
  EXPECT_EQ(toastCount("删除成功!"), 1u);
  EXPECT_FALSE(inBag(ItemType::Tool, 17));
  EXPECT_EQ(web.requestsTo("/invoke/shop/sell")[0].field("force"), "0");
  // The dialog may take some frames to close; after that its Instance must be empty.
  engine.stepFrames(30);
  EXPECT_FALSE(ItemDelSetting::Instance);
}

TEST_F(ItemUseTest, AProduceOrderPricesTheCountAddsTheCopiesAndCloses) {
  tapBag(ItemType::Bag, 11);
  ToolTipSetting::Instance->produce();
  ProduceInv* dialog = ProduceInv::Instance.get();
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->numField->text(), "1");
  // The item costs 10 gold and 25 money, and the price for one copy is 1.2 times that: 12 and 30.
  // Three copies give 36 and 90.
  EXPECT_EQ(dialog->moneyText->text(), "12金 30铜");
  dialog->numField->setText("3");
  EXPECT_EQ(dialog->moneyText->text(), "36金 90铜");
  // A count above the limit is cut to 98, and add() does not go past it either.
  dialog->numField->setText("150");
  EXPECT_EQ(dialog->numField->text(), "98");
  dialog->add();
  EXPECT_EQ(dialog->numField->text(), "98");
  dialog->numField->setText("2");
  web.answerOnce("/invoke/upload/produce", R"({"error":"金币不足"})");
  dialog->produce();
  EXPECT_EQ(toastCount("金币不足"), 1u);
  // A refused order adds nothing and leaves the dialog usable, so the same order is sent again
  // below.
  EXPECT_FALSE(inBag(ItemType::Bag, 95));
  web.answer("/invoke/upload/produce", R"({"item_id":95,"fm_id":7})");
  dialog->produce();
  EXPECT_EQ(web.requestsTo("/invoke/upload/produce")[1].field("amount"), "2");
  ASSERT_TRUE(inBag(ItemType::Bag, 95));
  const ItemData* copy = ItemGrid::Instance->allItemData[ItemType::Bag].get(95);
  // Two copies arrive under the one id of the reply, so they form a single entry with a count of
  // 2.
  EXPECT_EQ(copy->num, 2);
  EXPECT_TRUE(copy->repeatable);
  EXPECT_EQ(copy->proItem->fm_id, 7);
  EXPECT_EQ(copy->proItem->bind, 0);
  engine.stepFrames(30);
  EXPECT_FALSE(ProduceInv::Instance);
}

TEST_F(ItemUseTest, GoldExchangeNeedsAnIdAndSpendsTheItemOnlyOnSuccess) {
  bagReply["prop_item_list"].push_back(item(18, "jb1", 40102, 0));
  // Without clearing, old entries would remain beside the reloaded ones. The load then fetches the
  // list that now includes item 18.
  ItemGrid::Instance->allItemData[ItemType::Tool].clear();
  view->LoadItems(2, false, false);
  ASSERT_TRUE(runUntilAnswered([&] { return inBag(ItemType::Tool, 18); }));
  GameObject::Create("Canvas");
  tapBag(ItemType::Tool, 18);
  ToolTipSetting::Instance->dress();
  ChangeGoldGrid* grid = ChangeGoldGrid::Instance.get();
  ASSERT_TRUE(grid);
  ASSERT_TRUE(grid->userid_inputfield);
  EXPECT_EQ(grid->itemid, 18);
  grid->btn_confirm(1);
  EXPECT_EQ(toastCount("用户ID不能为空"), 1u);
  // An empty id is caught in the client: a toast appears and no request is sent.
  EXPECT_EQ(web.count("/invoke/item/gold_exchange"), 0u);
  grid->userid_inputfield->setText("778");
  web.answerOnce("/invoke/item/gold_exchange", "{}");
  grid->btn_confirm(1);
  EXPECT_TRUE(inBag(ItemType::Tool, 18)) << "a reply without success spends nothing";
  ASSERT_TRUE(ChangeGoldGrid::Instance);
  web.answer("/invoke/item/gold_exchange", R"({"success":"兑换成功"})");
  grid->btn_confirm(2);
  const auto posts = web.requestsTo("/invoke/item/gold_exchange");
  ASSERT_EQ(posts.size(), 2u);
  EXPECT_EQ(posts[1].field("web_user_id"), "778");
  // The argument of btn_confirm is passed on as the type, here 2.
  EXPECT_EQ(posts[1].field("type"), "2");
  EXPECT_EQ(toastCount("兑换成功"), 1u);
  EXPECT_FALSE(inBag(ItemType::Tool, 18));
  engine.stepFrames(2);
  EXPECT_FALSE(ChangeGoldGrid::Instance);
}

TEST_F(ItemUseTest, ConfirmEventsReachOpenPanelsOnlyAndTheMazeMovesOn) {
  SocketBaseModel* model = SocketBaseModel::GetInstance();
  ASSERT_TRUE(model);
  auto& slots = ConfirmEventSlots::slots();
  std::vector<int32_t> quits;
  bool familyOpen = false;
  slots.familyOpen = [&] { return familyOpen; };
  slots.quitGangHttp = [&](int32_t id) { quits.push_back(id); };
  // The id is wrapped as an int32_t explicitly, because std::any gives a value back only under the
  // exact type it was stored with.
  model->quitGang(EModelMessage::QUIT_GANG, std::any(int32_t{2000123}));
  EXPECT_TRUE(quits.empty()) << "the family panel is closed";
  familyOpen = true;
  model->quitGang(EModelMessage::QUIT_GANG, std::any(int32_t{2000123}));
  EXPECT_EQ(quits, std::vector<int32_t>{2000123});
  // The slots are static and their functions refer to locals of this test, so they are cleared
  // before those locals go out of scope.
  ConfirmEventSlots::reset();

  web.answer("/invoke/treasurehunt/enter_next", R"({"scene_id":"7001","level":3})");
  model->treasureToNext(EModelMessage::Treasure_ToNext, {});
  ASSERT_TRUE(runUntilAnswered([&] { return web.count("/invoke/treasurehunt/enter_next") == 1; }));
  const auto post = web.requestsTo("/invoke/treasurehunt/enter_next")[0];
  EXPECT_EQ(post.field("chance"), "0");
  EXPECT_EQ(post.field("Token"), kToken);
}

TEST_F(ItemUseTest, ScoreClearingDefaultsToTheFirstGame) {
  bagReply["prop_item_list"].push_back(item(19, "ql1", 40101, 0));
  ItemGrid::Instance->allItemData[ItemType::Tool].clear();
  view->LoadItems(2, false, false);
  ASSERT_TRUE(runUntilAnswered([&] { return inBag(ItemType::Tool, 19); }));
  web.answer("/invoke/game/get_game_type",
             R"({"list":[{"game_type":4,"game_name":"你画我猜"},{"game_type":7,"game_name":"斗地主"},{"game_type":9,"game_name":"麻将"}]})");
  web.answer("/invoke/game/game_score_clear", "{}");
  tapBag(ItemType::Tool, 19);
  ToolTipSetting::Instance->dress();
  ClearScoreGrid* grid = ClearScoreGrid::Instance.get();
  ASSERT_TRUE(grid);
  // The rows are filled from the reply in its order, so the third row showing type 9 means that
  // the list has arrived.
  ASSERT_TRUE(runUntilAnswered([&] { return grid->gameinfoItems[2]->gameType == 9; }));
  EXPECT_EQ(grid->gameinfoItems[1]->nameText->text(), "斗地主");
  // No row was chosen, so the type is the first game's, 4, and btnOK has to send exactly that.
  EXPECT_EQ(grid->gameType, 4);
  grid->btnOK();
  ASSERT_TRUE(runUntilAnswered([&] { return toastCount(ClearScoreGrid::kCleared) == 1; }));
  const auto post = web.requestsTo("/invoke/game/game_score_clear")[0];
  EXPECT_EQ(post.field("game_type"), "4");
  EXPECT_EQ(post.field("item_id"), "19");
}

}  // namespace
}  // namespace lumivale
