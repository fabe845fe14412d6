// Using bag items as the user does it: a tap on a cell fills the tooltip, its buttons dress, spend,
// split and delete; the server's answers are scripted and each post is checked.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/dialogs/popup_opener.h"
#include "core/dialogs/result_tips.h"
#include "core/dialogs/tips_opener.h"
#include "core/state/base_data.h"
#include "core/state/user.h"
#include "engine/application.h"
#include "scene/avatars/player_property.h"
#include "engine/camera.h"
#include "engine/game_object.h"
#include "inventory/bag/bag_scene_manager.h"
#include "inventory/items/change_gold_grid.h"
#include "inventory/items/clear_score_grid.h"
#include "commands/socket_base_model.h"
#include "commands/confirm_events.h"
#include "inventory/items/item_del_setting.h"
#include "inventory/bag/item_grid.h"
#include "inventory/bag/item_grid2.h"
#include "inventory/bag/mouse_drag.h"
#include "inventory/items/produce_inv.h"
#include "inventory/items/split_inv.h"
#include "inventory/items/tool_tip_setting.h"
#include "inventory/items/tool_tip_setting2.h"
#include "scene/cameras/camera_control.h"
#include "support/bag_fixture.h"
#include "support/ui_driver.h"
#include "support/web_test_server.h"

namespace lumivale {
namespace {

using namespace InventorySystem;
using engine::GameObject;
using testing::WebTestServer;

// Drives the bag through the running client: the constructor supplies the item lists, the base
// fixture's enterBag opens the scene, and the tests then act through taps, dialog calls and the
// host's keyboard replies. A tap hands an entry to a tooltip, its action posts to the scripted
// server, and the reply changes the two grids, the user's dressed items or the calls recorded by
// host. A test that needs other items changes bagReply or wornReply, empties the grid and loads
// again. Counts of requests, toasts and host calls run on through the whole test, so later checks
// include the earlier steps.
Json item(int32_t id, const std::string& sp, int32_t category, int32_t dressSex, int32_t amount = 1) {
  return Json{{"id", id},       {"sp_id", sp},  {"category_id", category}, {"dress_sex", dressSex}, {"amount", amount},
              {"name", "物品" + std::to_string(id)}, {"duration", 3000}, {"max_duration", 3000}, {"gold", 10}, {"money", 25}};
}

class ItemUseTest : public testing::BagFixture {
 protected:
  // The lists are set in the constructor, so they are complete before SetUp enters the bag and the
  // client asks for them.
  ItemUseTest() {
    bagReply = Json{{"true_cloth_num", 3}, {"cloth_grid_num", 35}, {"true_prop_num", 3}, {"prop_grid_num", 35},
                    {"item_list", Json::array({item(11, "top", 102, 2), item(12, "ring1", 40204, 0), item(13, "top", 102, 1)})},
                    {"prop_item_list", Json::array({item(15, "hua1", 40101, 0, 2), item(16, "cl1", 40106, 0, 5), item(17, "xx", 40106, 0)})}};
    wornReply = Json{{"leftGrid", 0}, {"item_list", Json::array({item(21, "hair", 101, 2), item(22, "rin", 40204, 0)})}};
  }
  void SetUp() override {
    BagFixture::SetUp();
    web.answer("/invoke/shop/repair_price", R"({"gold":0,"money":0})");
    // A fatal assertion inside enterBag only leaves that function; the wrapper makes it end SetUp
    // as well.
    ASSERT_NO_FATAL_FAILURE(enterBag());
    ASSERT_TRUE(ToolTipSetting::Instance);
  }
  // Waits for the entry to be loaded and then taps whether or not it came, so a missing entry has
  // to show up in the tap or in the checks after it.
  void tapBag(ItemType tab, int32_t id) {
    runUntilAnswered([&] { return inBag(tab, id); }, 2);
    testing::TapBagCell(tab, id);
  }
  // The bag's lists as the server now has them, loaded again.
  void reloadTools() {
    // Emptying the tab first is what gives the wait a meaning: entries left from the previous load
    // would satisfy it at once. Callers wrap this method in ASSERT_NO_FATAL_FAILURE, because its
    // own assertion only leaves the method.
    ItemGrid::Instance->allItemData[ItemType::Tool].clear();
    view->LoadItems(2, false, false);
    ASSERT_TRUE(runUntilAnswered([&] { return !ItemGrid::Instance->allItemData[ItemType::Tool].empty(); }));
  }
  // A tap on a button of the bag's tooltip, as the finger lands on it.
  bool tapTooltip(const char* button) {
    // A button that cannot be found gives false, just like a click that does not land, so callers
    // assert on the result.
    GameObject* b = ToolTipSetting::Instance->toolTip->FindChild(button);
    return b && uitest::Click(b);
  }
};

TEST_F(ItemUseTest, AFingerThatDragsAwayAndBackOpensNoTooltipAShakyTapDoes) {
  ASSERT_TRUE(runUntilAnswered([&] { return inBag(ItemType::Bag, 11); }, 2));
  ItemGrid::Instance->ShowItems(ItemType::Bag);
  Item* cell = ItemGrid::Instance->itemList.at(0).get();
  ASSERT_EQ(cell->id, 11);
  GameObject* tip = ToolTipSetting::Instance->toolTip.get();
  ui::EventSystem* events = ui::EventSystem::current();
  const glm::vec2 at = uitest::ScreenCenter(cell->gameObject());
  // The distances below are multiples of the event system's own threshold, so the test holds
  // whatever its value is.
  const float threshold = events->pixelDragThreshold;

  events->PointerDown(at, 0);
  // Four times the threshold is clearly a drag, so the drag state is on while the finger is still
  // down.
  events->PointerMove(at + glm::vec2(threshold * 4, 0), 0);
  EXPECT_TRUE(BagSceneManager::isDrag);
  EXPECT_FALSE(cell->image->gameObject().activeSelf()) << "the floating picture stands for it";
  // The finger is lifted where it went down. Position alone would make this a tap, so the drag has
  // to be remembered until the release.
  events->PointerMove(at, 0);
  events->PointerUp(at, 0);
  EXPECT_FALSE(BagSceneManager::isDrag);
  EXPECT_FALSE(tip->activeSelf()) << "a drag is no tap";
  EXPECT_EQ(cell->id, 11);
  EXPECT_TRUE(cell->image->gameObject().activeSelf());
  // After the release the floating picture is switched off and the cell shows its own image again;
  // with only one of the two, the item would appear twice or not at all.
  EXPECT_FALSE(DragItem::Instance->Enabled());

  // A finger never lies quite still: a move short of the threshold is still a tap.
  const glm::vec2 shaky = at + glm::vec2(threshold * 0.4f, -threshold * 0.3f);
  events->PointerDown(at, 0);
  events->PointerMove(shaky, 0);
  events->PointerUp(shaky, 0);
  EXPECT_FALSE(BagSceneManager::isDrag);
  EXPECT_TRUE(tip->activeSelf());
  EXPECT_EQ(ToolTipSetting::Instance->title->text(), "物品11");
  EXPECT_EQ(cell->id, 11);
  EXPECT_TRUE(cell->image->gameObject().activeSelf());
}

TEST_F(ItemUseTest, DressingRefusalsAndAWearTheServerRefusesIsRolledBack) {
  // A second ring: refused, nothing moves, nothing sent.
  tapBag(ItemType::Bag, 12);
  // The user already wears item 22, whose category 40204 is the same as that of this ring.
  ToolTipSetting::Instance->dress();
  EXPECT_EQ(toastCount(ToolTipSetting::kRingWorn), 1u);
  EXPECT_TRUE(inBag(ItemType::Bag, 12));
  // A girl's item for a boy.
  tapBag(ItemType::Bag, 13);
  ToolTipSetting::Instance->dress();
  EXPECT_EQ(toastCount("性别不匹配!"), 1u);
  // Both refusals come from the client's own checks, before anything is posted.
  EXPECT_EQ(web.count("/invoke/item/status_update2"), 0u);

  web.answerOnce("/invoke/item/status_update2", R"({"error":"服务器拒绝"})");
  tapBag(ItemType::Bag, 11);
  ToolTipSetting::Instance->dress();
  // Dressing shows its effect before the reply: the item is worn and gone from the bag at once,
  // and only the error answer reverses both.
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
  // Two requests in total, the refused one and this one. A reply may still be waiting to be
  // handled, so a few more frames run before the item is checked to be worn.
  ASSERT_TRUE(runUntilAnswered([&] { return web.count("/invoke/item/status_update2") == 2; }));
  engine.stepFrames(3);
  EXPECT_TRUE(worn(11));
  ToolTipSetting2::Instance->SetToolTip(ItemGrid2::Instance->allItemData.get(11)->tooltip, *ItemGrid2::Instance->allItemData.get(11));
  ToolTipSetting2::Instance->takeOff();
  EXPECT_FALSE(worn(11));
  // The tab keeps its entries in an order, and the item taken off goes to position 0 instead of
  // the end.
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
  // The unit is taken from the id that was posted. The tooltip shows 16 when the reply comes, yet
  // 15 goes from 2 to 1 and 16 keeps 5.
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
  // The stack holds 5 units and the field starts at 1. Three steps reach 4, and the fourth changes
  // nothing, because one unit has to stay in the old entry.
  for (int i = 0; i < 4; ++i) split->add();
  EXPECT_EQ(split->numField->text(), "4");
  split->numField->setText("9");
  EXPECT_EQ(split->numField->text(), "4");
  split->numField->setText("3");
  web.answer("/invoke/item/item_split", R"({"item_id":90})");
  split->split();
  // If the reply were applied with the field's present text, the grid would show 4 and 1 instead
  // of the 2 and 3 checked below.
  split->numField->setText("1");  // changed while the request runs
  ASSERT_TRUE(runUntilAnswered([&] { return inBag(ItemType::Tool, 90); }));
  EXPECT_EQ(web.requestsTo("/invoke/item/item_split")[0].field("split_amount"), "3");
  EXPECT_EQ(ItemGrid::Instance->allItemData[ItemType::Tool].get(16)->num, 2);
  EXPECT_EQ(ItemGrid::Instance->allItemData[ItemType::Tool].get(90)->num, 3);
  // The open dialog takes over the size of the remaining stack, so its limit does not stay at the
  // one for 5 units.
  EXPECT_EQ(split->maxNum, 2);
  EXPECT_EQ(split->numField->text(), "1");
  // The dialog lies over the bag: the user closes it before tapping the next item.
  ASSERT_TRUE(uitest::Tap(split->gameObject().FindChild("BtnClose")));
  // The bag can be tapped again only when the dialog is gone; an empty Instance is the sign for
  // that.
  ASSERT_TRUE(runUntilAnswered([&] { return !SplitInv::Instance; }));

  web.answer("/invoke/shop/sell", "{}");
  tapBag(ItemType::Tool, 17);
  ToolTipSetting::Instance->delete_();
  ItemDelSetting* del = ItemDelSetting::Instance.get();
  ASSERT_TRUE(del);
  EXPECT_EQ(del->label_text->text(), "确定删除\"物品17\"吗?");
  del->confirm();
  // The toast and the removal are checked straight after confirm(), so the sale has to be finished
  // when it returns. Only the closing of the dialog is given extra frames.
  EXPECT_EQ(toastCount("删除成功!"), 1u);
  EXPECT_FALSE(inBag(ItemType::Tool, 17));
  EXPECT_EQ(web.requestsTo("/invoke/shop/sell")[0].field("force"), "0");
  engine.stepFrames(30);
  EXPECT_FALSE(ItemDelSetting::Instance);
}

TEST_F(ItemUseTest, AProduceOrderPricesTheCountAddsTheCopiesAndCloses) {
  tapBag(ItemType::Bag, 11);
  ToolTipSetting::Instance->produce();
  ProduceInv* dialog = ProduceInv::Instance.get();
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->numField->text(), "1");
  // One copy costs 1.2 times the item's 10 gold and 25 money, so 12 and 30. The two parts are
  // multiplied separately, and three copies show 36 and 90.
  EXPECT_EQ(dialog->moneyText->text(), "12金 30铜");
  dialog->numField->setText("3");
  EXPECT_EQ(dialog->moneyText->text(), "36金 90铜");
  // The field corrects typed text itself: 150 becomes 98, and one more step up stays there.
  dialog->numField->setText("150");
  EXPECT_EQ(dialog->numField->text(), "98");
  dialog->add();
  EXPECT_EQ(dialog->numField->text(), "98");
  dialog->numField->setText("2");
  web.answerOnce("/invoke/upload/produce", R"({"error":"金币不足"})");
  dialog->produce();
  EXPECT_EQ(toastCount("金币不足"), 1u);
  // After the refusal the entry is absent and the dialog still holds its count, so the second
  // order needs no new input.
  EXPECT_FALSE(inBag(ItemType::Bag, 95));
  web.answer("/invoke/upload/produce", R"({"item_id":95,"fm_id":7})");
  dialog->produce();
  EXPECT_EQ(web.requestsTo("/invoke/upload/produce")[1].field("amount"), "2");
  ASSERT_TRUE(inBag(ItemType::Bag, 95));
  const ItemData* copy = ItemGrid::Instance->allItemData[ItemType::Bag].get(95);
  // The server names one id for the whole order, so the two copies are one entry with a count of
  // 2, and the fm_id of the reply is written to its record.
  EXPECT_EQ(copy->num, 2);
  EXPECT_TRUE(copy->repeatable);
  EXPECT_EQ(copy->proItem->fm_id, 7);
  EXPECT_EQ(copy->proItem->bind, 0);
  engine.stepFrames(30);
  EXPECT_FALSE(ProduceInv::Instance);
}

TEST_F(ItemUseTest, TheHostsKeyboardAnswersTheDialogWhoseFieldWasTapped) {
  tapBag(ItemType::Tool, 16);
  ASSERT_TRUE(tapTooltip("BtnSplit"));
  // No finger reaches the bag under the split dialog: the tooltip is given the shirt directly.
  ItemGrid::Instance->ShowItems(ItemType::Bag);
  // A copy of the entry is handed over, so the tooltip gets the shirt's data without a cell being
  // tapped.
  const ItemData shirt = *ItemGrid::Instance->allItemData[ItemType::Bag].get(11);
  ToolTipSetting::Instance->SetToolTip(shirt.tooltip, shirt);
  ToolTipSetting::Instance->produce();
  SplitInv* split = SplitInv::Instance.get();
  ProduceInv* produce = ProduceInv::Instance.get();
  // Both dialogs have to be open together, because each has a field called numField and only the
  // panel's name can tell them apart.
  ASSERT_TRUE(split && produce);
  using Args = std::vector<platform::HostArg>;
  // Plays the host's part: the JSON names the panel and the field that the text is meant for, and
  // goes through the same entry point as a keyboard reply.
  const auto answer = [&](const char* panel, const char* text) {
    BaseData::instance->OnCustomInputAction(Json{{"gameObject", panel}, {"inputField", "numField"}, {"textInfo", text}}.dump());
  };
  ASSERT_TRUE(uitest::Click(&produce->numField->gameObject()));
  // The request carries the panel, the field, the kind of input and the present text "1". The
  // number is given as int32_t because HostArg values are compared by type as well as by value.
  EXPECT_EQ(host.last("openKeyboard")->args, (Args{int32_t{0}, std::string("ProduceInv"), std::string("numField"), std::string("int"), std::string("1")}));
  answer("ProduceInv", "5");
  EXPECT_EQ(produce->numField->text(), "5");
  // Typed text runs through the same pricing as before: 5 times 12 is 60 and 5 times 30 is 150.
  EXPECT_EQ(produce->moneyText->text(), "60金 150铜");
  EXPECT_EQ(split->numField->text(), "1") << "the split dialog asked nothing";

  ASSERT_TRUE(uitest::Click(&split->numField->gameObject()));
  EXPECT_EQ(host.last("openKeyboard")->args, (Args{int32_t{0}, std::string("SplitInv"), std::string("numField"), std::string("int"), std::string("1")}));
  answer("SplitInv", "9");
  // The keyboard cannot get round the limit: 9 is cut to 4 for the stack of 5, and the other
  // dialog keeps its own 5.
  EXPECT_EQ(split->numField->text(), "4") << "at most one unit less than the stack";
  EXPECT_EQ(produce->numField->text(), "5");
}

TEST_F(ItemUseTest, GoldExchangeNeedsAnIdAndSpendsTheItemOnlyOnSuccess) {
  // The list is extended after the bag was opened, so it takes a fresh load before the new item
  // can be tapped.
  bagReply["prop_item_list"].push_back(item(18, "jb1", 40102, 0));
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
  // The empty id is refused in the client, so the exchange must not have been posted.
  EXPECT_EQ(web.count("/invoke/item/gold_exchange"), 0u);
  // The id is typed on the host's keyboard.
  ASSERT_TRUE(uitest::Click(&grid->userid_inputfield->gameObject()));
  EXPECT_EQ(std::get<std::string>(host.last("openKeyboard")->args.at(1)), "ChangeGoldGrid");
  // The host knows the field as "useridnum", which differs from the member's name. The reply has
  // to use that same name to reach the field.
  EXPECT_EQ(std::get<std::string>(host.last("openKeyboard")->args.at(2)), "useridnum");
  BaseData::instance->OnCustomInputAction(R"({"gameObject":"ChangeGoldGrid","inputField":"useridnum","textInfo":"778"})");
  EXPECT_EQ(grid->userid_inputfield->text(), "778");
  // An empty object is neither an error nor a success. The item and the dialog both stay, so the
  // exchange can be tried again.
  web.answerOnce("/invoke/item/gold_exchange", "{}");
  grid->btn_confirm(1);
  EXPECT_TRUE(inBag(ItemType::Tool, 18)) << "a reply without success spends nothing";
  ASSERT_TRUE(ChangeGoldGrid::Instance);
  web.answer("/invoke/item/gold_exchange", R"({"success":"兑换成功"})");
  grid->btn_confirm(2);
  const auto posts = web.requestsTo("/invoke/item/gold_exchange");
  ASSERT_EQ(posts.size(), 2u);
  EXPECT_EQ(posts[1].field("web_user_id"), "778");
  // The second confirm passes 2, and that argument is what the request carries as its type.
  EXPECT_EQ(posts[1].field("type"), "2");
  EXPECT_EQ(toastCount("兑换成功"), 1u);
  EXPECT_FALSE(inBag(ItemType::Tool, 18));
  // The dialog is checked after two frames and not at once, as its object may outlast the call
  // that closes it.
  engine.stepFrames(2);
  EXPECT_FALSE(ChangeGoldGrid::Instance);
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
  // Waiting for the last of the three rows means that the earlier ones are filled too, since they
  // are read right after it.
  ASSERT_TRUE(runUntilAnswered([&] { return grid->gameinfoItems[2]->gameType == 9; }));
  EXPECT_EQ(grid->gameinfoItems[1]->nameText->text(), "斗地主");
  // Nothing was picked, so the first entry of the reply decides: type 4 is preset, and btnOK sends
  // it together with the id of the tapped item.
  EXPECT_EQ(grid->gameType, 4);
  grid->btnOK();
  ASSERT_TRUE(runUntilAnswered([&] { return toastCount(ClearScoreGrid::kCleared) == 1; }));
  const auto post = web.requestsTo("/invoke/game/game_score_clear")[0];
  EXPECT_EQ(post.field("game_type"), "4");
  EXPECT_EQ(post.field("item_id"), "19");
}

TEST_F(ItemUseTest, TheGoldenBoxIsOpenedAndItsGiftShownAndTheToolTabReloaded) {
  bagReply["prop_item_list"].push_back(item(30, "wc02", 40106, 0, 2));
  ASSERT_NO_FATAL_FAILURE(reloadTools());
  tapBag(ItemType::Tool, 30);
  // For this kind of item the tooltip offers the open button in place of the use button.
  EXPECT_FALSE(ToolTipSetting::Instance->btn_use->activeSelf());
  ASSERT_TRUE(ToolTipSetting::Instance->btn_open->activeSelf());
  web.answerOnce("/invoke/item/golden_box", R"({"error":"钥匙不足"})");
  ASSERT_TRUE(tapTooltip("BtnOpen"));
  ASSERT_TRUE(runUntilAnswered([&] { return toastCount("钥匙不足") == 1; }));
  EXPECT_FALSE(ResultTips::Instance) << "a refused box shows no gift";
  // Taken after the refusal, so that the later comparison shows that opening the box caused a list
  // request.
  const size_t lists = web.count("/invoke/item/find_items");

  // The server spends one box; the reloaded tab shows what it holds now.
  bagReply["prop_item_list"].back()["amount"] = 1;
  // The order matters: back() was the box in the line above, and it becomes the gift only with
  // this push.
  bagReply["prop_item_list"].push_back(item(31, "hua1", 40101, 0, 3));
  web.answer("/invoke/item/golden_box", R"({"m":"玫瑰花x3"})");
  ASSERT_TRUE(tapTooltip("BtnOpen"));
  // The gift message and the reloaded list come from two different replies, so the wait covers
  // both before anything is checked.
  ASSERT_TRUE(runUntilAnswered([&] { return ResultTips::Instance && inBag(ItemType::Tool, 31); }));
  const auto posts = web.requestsTo("/invoke/item/golden_box");
  ASSERT_EQ(posts.size(), 2u);
  EXPECT_EQ(posts[1].field("item_id"), "30");
  EXPECT_EQ(posts[1].field("Token"), kToken);
  EXPECT_EQ(ResultTips::Instance->label_tips->text(), "您消耗了一把黄金钥匙，恭喜您获得了:玫瑰花x3");
  EXPECT_TRUE(ResultTips::Instance->func.empty()) << "a plain message";
  EXPECT_EQ(web.requestsTo("/invoke/item/find_items").back().field("status"), "2");
  EXPECT_GT(web.count("/invoke/item/find_items"), lists);
  // The box stood at 2, and the reloaded list gives 1.
  EXPECT_EQ(ItemGrid::Instance->allItemData[ItemType::Tool].get(30)->num, 1);
}

TEST_F(ItemUseTest, TheMazeTicketEntersTheMazeOnTheHostOrLoadsItOnTheDesktop) {
  bagReply["prop_item_list"].push_back(item(32, "wc03", 40106, 0));
  ASSERT_NO_FATAL_FAILURE(reloadTools());
  tapBag(ItemType::Tool, 32);
  EXPECT_FALSE(ToolTipSetting::Instance->btn_use->activeSelf());
  ASSERT_TRUE(ToolTipSetting::Instance->btn_xunbao->activeSelf());
  // The id is sent as text here, and the host must receive it as the number 7001.
  web.answer("/invoke/treasurehunt/first_enter", R"({"scene_id":"7001"})");
  ASSERT_TRUE(tapTooltip("BtnXunbao"));
  ASSERT_TRUE(runUntilAnswered([&] { return host.count("reloadScene") == 1; }));
  EXPECT_EQ(web.requestsTo("/invoke/treasurehunt/first_enter")[0].field("item_id"), "32");
  EXPECT_EQ(host.last("reloadScene")->args, std::vector<platform::HostArg>{int32_t{7001}});

  // From here on the same button has to load the scene in the client itself and no longer call the
  // host.
  engine::Application::setPlatform(engine::RuntimePlatform::Desktop);
  ASSERT_TRUE(tapTooltip("BtnXunbao"));
  // The id from the server appears as "sid", while the scene name is a different value. The whole
  // line is compared, so a changed field or field order fails the wait.
  const std::string scene = R"(Load: {"sceneName":"7000000","jump":1,"sid":"7001","room_ownerid":-100,"pos_x":"0","pos_y":"0","pos_z":"0"})";
  ASSERT_TRUE(runUntilAnswered([&] { return logCount(scene) == 1; }));
  EXPECT_TRUE(BaseData::xunbaoroom);
  // Still the one call from before the platform change, so the desktop path did not reach the host
  // as well.
  EXPECT_EQ(host.count("reloadScene"), 1u);
  // A scene id that is not a whole number's text moves nobody.
  web.answer("/invoke/treasurehunt/first_enter", R"({"scene_id":7001})");
  ASSERT_TRUE(tapTooltip("BtnXunbao"));
  // The third request counts all three taps: host, desktop and this one. After it, some frames let
  // the reply be handled, and the number of loads must still be 1.
  ASSERT_TRUE(runUntilAnswered([&] { return web.count("/invoke/treasurehunt/first_enter") == 3; }));
  engine.stepFrames(3);
  EXPECT_EQ(logCount("Load: "), 1u);
}

TEST_F(ItemUseTest, EffectsAreLimitedToOneOrTwoForSpecialUsersAndAGuideTaskIsReportedOnce) {
  web.answer("/invoke/item/status_update2", "{}");
  web.answer("/invoke/task/finish_task", R"({"name":"穿上特效"})");
  // Three effects share category 40401, which is what the limit counts, and their kinds differ so
  // that only the first begins with "wf".
  bagReply["item_list"] = Json::array({item(41, "wf1", 40401, 0), item(42, "gx2", 40401, 0), item(43, "gx3", 40401, 0)});
  ItemGrid::Instance->allItemData[ItemType::Bag].clear();
  view->LoadItems(2, false, false);
  ASSERT_TRUE(runUntilAnswered([&] { return inBag(ItemType::Bag, 43); }));
  BaseData::taskList = {1024};
  user->special_type = 100;
  // With special_type 100 two effects may be worn: 41 and 42 go on, and 43 is refused with a toast
  // and stays in the bag.
  for (int32_t id : {41, 42, 43}) {
    tapBag(ItemType::Bag, id);
    ASSERT_TRUE(tapTooltip("BtnUse"));
  }
  EXPECT_TRUE(worn(41));
  EXPECT_TRUE(worn(42));
  EXPECT_FALSE(worn(43));
  EXPECT_EQ(toastCount(ToolTipSetting::kEffectWorn), 1u);
  // Task 1024 for the "wf" effect: reported, toasted, done.
  ASSERT_EQ(web.count("/invoke/task/finish_task"), 1u);
  // Two effects were put on but one report was sent, since the task belongs to the "wf" kind alone
  // and leaves the list once it is done.
  EXPECT_EQ(web.requestsTo("/invoke/task/finish_task")[0].field("tid"), "1024");
  EXPECT_EQ(toastCount("恭喜您完成任务：穿上特效"), 1u);
  EXPECT_TRUE(BaseData::taskList.empty());
  // Only the two accepted effects were posted. Their replies have to be in before the items are
  // taken off again.
  ASSERT_TRUE(runUntilAnswered([&] { return web.count("/invoke/item/status_update2") == 2; }));

  // Anybody else wears one; wearing "wf1" again reports nothing, the task is done.
  user->special_type = 0;
  // Both effects come off first, so the limit of one is tested from an empty start: 41 fits and 43
  // is refused.
  ASSERT_TRUE(testing::TapWornCell(42));
  ToolTipSetting2::Instance->takeOff();
  ASSERT_TRUE(testing::TapWornCell(41));
  ToolTipSetting2::Instance->takeOff();
  tapBag(ItemType::Bag, 41);
  ASSERT_TRUE(tapTooltip("BtnUse"));
  tapBag(ItemType::Bag, 43);
  ASSERT_TRUE(tapTooltip("BtnUse"));
  EXPECT_TRUE(worn(41));
  EXPECT_FALSE(worn(43));
  // The count covers the whole test, one refusal under each limit.
  EXPECT_EQ(toastCount(ToolTipSetting::kEffectWorn), 2u);
  EXPECT_EQ(web.count("/invoke/task/finish_task"), 1u);
}

TEST_F(ItemUseTest, AnItemOfTheVisitGuideReportsItsTaskAfterTheServerSpentIt) {
  bagReply["prop_item_list"].push_back(item(33, "vi1", 40101, 0));
  ASSERT_NO_FATAL_FAILURE(reloadTools());
  // Two tasks are open so that the test can tell removing the finished one from emptying the list:
  // 1018 goes and 1004 stays.
  BaseData::taskList = {1018, 1004};
  web.answer("/invoke/task/finish_task", R"({"name":"使用道具"})");
  // The first use is refused, which shows that the task hangs on the server's answer and not on
  // the tap.
  web.answerOnce("/invoke/item/use", R"({"error":"不能使用"})");
  tapBag(ItemType::Tool, 33);
  ASSERT_TRUE(tapTooltip("BtnUse"));
  ASSERT_TRUE(runUntilAnswered([&] { return toastCount("不能使用") == 1; }));
  EXPECT_EQ(web.count("/invoke/task/finish_task"), 0u) << "a refused use completes nothing";
  EXPECT_TRUE(inBag(ItemType::Tool, 33));
  web.answer("/invoke/item/use", "{}");
  // The item was not spent, so the tooltip still holds it and the button can be tapped again
  // without choosing the cell.
  ASSERT_TRUE(tapTooltip("BtnUse"));
  ASSERT_TRUE(runUntilAnswered([&] { return web.count("/invoke/task/finish_task") == 1; }));
  EXPECT_EQ(web.requestsTo("/invoke/task/finish_task")[0].field("tid"), "1018");
  EXPECT_FALSE(inBag(ItemType::Tool, 33));
  EXPECT_EQ(BaseData::taskList, std::vector<int32_t>{1004});
  EXPECT_EQ(toastCount("恭喜您完成任务：使用道具"), 1u);
}

TEST_F(ItemUseTest, TakingOffARingOrASuitPutsOnlyItBackFirstInTheClothesTabAndSelectsIt) {
  web.answer("/invoke/item/status_update2", "{}");
  Json suit = item(34, "gj1", 100, 2);
  // The parts are given as a string that contains JSON, not as a nested array, so the client has
  // to parse it a second time.
  suit["custom_def"] = R"([{"id":81,"sp_id":"top"},{"id":82,"sp_id":"bottom"}])";
  bagReply["item_list"].push_back(suit);
  ItemGrid::Instance->allItemData[ItemType::Bag].clear();
  view->LoadItems(2, false, false);
  ASSERT_TRUE(runUntilAnswered([&] { return inBag(ItemType::Bag, 34); }));
  // Looks in the user's own list of dressed items. That list holds the parts 81 and 82, while the
  // worn grid shows the suit as the single entry 34.
  const auto onUser = [&](int32_t id) {
    return std::any_of(user->itemList.begin(), user->itemList.end(), [id](const ProdutItemPtr& p) { return p->item_id == id; });
  };
  // The suit is dressed part by part.
  tapBag(ItemType::Bag, 34);
  ASSERT_TRUE(tapTooltip("BtnUse"));
  ASSERT_TRUE(worn(34));
  EXPECT_TRUE(onUser(81) && onUser(82));

  // Off again while the props are shown: both parts go, the suit alone returns, the clothes tab is shown.
  ASSERT_TRUE(uitest::Click("Canvas/Panel_Bag(Clone)/TabProp"));
  // Starting from the tool tab makes the later check meaningful: taking the suit off has to switch
  // the tab back to the clothes.
  ASSERT_EQ(ItemGrid::Instance->currentType, ItemType::Tool);
  ASSERT_TRUE(testing::TapWornCell(34));
  ASSERT_TRUE(uitest::Click(ToolTipSetting2::Instance->toolTip->FindChild("BtnTakeOff")));
  EXPECT_FALSE(worn(34));
  EXPECT_FALSE(onUser(81) || onUser(82));
  EXPECT_EQ(ItemGrid::Instance->allItemData[ItemType::Bag].at(0).first, 34);
  // The parts must not turn up in the bag as items of their own; otherwise one suit would come
  // back as three entries.
  EXPECT_FALSE(inBag(ItemType::Bag, 81) || inBag(ItemType::Bag, 82));
  EXPECT_EQ(ItemGrid::Instance->currentType, ItemType::Bag);
  ASSERT_TRUE(runUntilAnswered([&] { return web.count("/invoke/item/status_update2") == 2; }));
  const auto statuses = web.requestsTo("/invoke/item/status_update2");
  // Two requests were sent, one for putting on and one for taking off. Searching both avoids
  // relying on their order.
  EXPECT_TRUE(std::any_of(statuses.begin(), statuses.end(), [](const auto& r) { return r.field("status_2") == "34"; }));

  // The worn ring: its effect is named by the first three letters of its kind.
  ASSERT_TRUE(runUntil([&] { return view->character.get() != nullptr; }, 5)) << "no preview avatar";
  // The effects are read from the preview avatar, which is created some time after the bag opens,
  // so the test waits for it first.
  auto* looks = view->character->GetComponent<PlayerProperty>();
  ASSERT_TRUE(looks);
  // The effects are one text separated by commas. Removing "rin" has to take its comma along and
  // leave "wf1".
  looks->dress_effects = "rin,wf1";
  ASSERT_TRUE(testing::TapWornCell(22));
  ASSERT_TRUE(uitest::Click(ToolTipSetting2::Instance->toolTip->FindChild("BtnTakeOff")));
  EXPECT_EQ(looks->dress_effects, "wf1");
  // The ring now stands before the suit that was returned earlier, so the item taken off last
  // comes first.
  EXPECT_EQ(ItemGrid::Instance->allItemData[ItemType::Bag].at(0).first, 22);
  EXPECT_FALSE(worn(22));
}

TEST_F(ItemUseTest, AnExpiredWornItemIsRepairedAndTheWornListLoadedAgain) {
  wornReply["item_list"].push_back(item(23, "shoes", 104, 2));
  // The maximum stays at the 3000 set by item(), so this is an item whose time has run out.
  wornReply["item_list"].back()["duration"] = -1;
  Json lifelong = item(24, "hat", 108, 2);
  lifelong["duration"] = -1;
  // The duration is -1 here as well, but a maximum of 0 marks an item without a time limit. The
  // duration alone therefore cannot decide whether repair is offered.
  lifelong["max_duration"] = 0;
  wornReply["item_list"].push_back(lifelong);
  // The worn grid is emptied so that the entries seen below come from the new load.
  ItemGrid2::Instance->allItemData = ItemMap{};
  view->LoadItems(1, true, true);
  ASSERT_TRUE(runUntilAnswered([&] { return worn(23) && worn(24); }));
  ASSERT_TRUE(testing::TapWornCell(24));
  EXPECT_FALSE(ToolTipSetting2::Instance->clearBtn->activeSelf()) << "never expires";
  ASSERT_TRUE(testing::TapWornCell(23));
  ASSERT_TRUE(ToolTipSetting2::Instance->clearBtn->activeSelf());

  // The server repairs it: the reloaded list shows it with time left.
  web.answer("/invoke/shop/repair", "{}");
  // Index 2 is the pair of shoes: two items were worn from the start, and the shoes were added
  // before the hat.
  wornReply["item_list"][2]["duration"] = 3000;
  const size_t lists = web.count("/invoke/item/find_items");
  ASSERT_TRUE(uitest::Click(ToolTipSetting2::Instance->toolTip->FindChild("BtnClear")));
  const auto repairs = web.requestsTo("/invoke/shop/repair");
  ASSERT_EQ(repairs.size(), 1u);
  EXPECT_EQ(repairs[0].field("items"), "23");
  // Item 23 was in the grid before the repair too, so its presence alone proves nothing; the
  // number of list requests has to rise as well.
  ASSERT_TRUE(runUntilAnswered([&] { return web.count("/invoke/item/find_items") > lists && worn(23); }));
  EXPECT_EQ(web.requestsTo("/invoke/item/find_items").back().field("status"), "1");
  EXPECT_EQ(ItemGrid2::Instance->allItemData.get(23)->proItem->duration, 3000);
}

TEST_F(ItemUseTest, TheDesignersNameIsUnderlinedAndOpensTheDesignersProfile) {
  Json design = item(35, "diy9", 102, 2);
  design["maker_id"] = 2000777;
  design["maker_name"] = "设计师小王";
  bagReply["item_list"].push_back(design);
  ItemGrid::Instance->allItemData[ItemType::Bag].clear();
  view->LoadItems(2, false, false);
  ASSERT_TRUE(runUntilAnswered([&] { return inBag(ItemType::Bag, 35); }));
  tapBag(ItemType::Bag, 35);
  ui::Text* name = ToolTipSetting::Instance->design.get();
  ASSERT_TRUE(name);
  EXPECT_EQ(name->text(), "设计师小王");
  // The underline is a text object of its own below the name, so its length can be compared with
  // the name's width.
  ASSERT_EQ(name->gameObject().childCount(), 1u);
  auto* line = name->gameObject().child(0)->GetComponent<ui::Text>();
  ASSERT_TRUE(line);
  // As wide as the name, in "_": the count the layout gives, plus one.
  const std::string drawn = line->text();
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(drawn.find_first_not_of('_'), std::string::npos);
  // The line's text is replaced for a moment to measure one underscore in the same font, and put
  // back afterwards.
  line->setText("_");
  const float unit = line->preferredWidth();
  // With a name 100 wide and an underscore 9 wide, the quotient 11.1 is rounded to 11, and one
  // more makes 12 underscores.
  EXPECT_EQ(drawn.size(), static_cast<size_t>(std::nearbyint(name->preferredWidth() / unit)) + 1);
  line->setText(drawn);
  // A shorter name draws a shorter line on the next tap.
  tapBag(ItemType::Bag, 11);
  // The same line object is used again for the next item, so its text must not keep the earlier
  // length.
  EXPECT_LT(line->text().size(), drawn.size());

  tapBag(ItemType::Bag, 35);
  ASSERT_TRUE(uitest::Tap(&name->gameObject()));
  ASSERT_EQ(host.count("showOtherInfo"), 1u);
  // The host gets the maker_id of the tapped design as a number, which ties the name shown to the
  // right profile.
  EXPECT_EQ(host.last("showOtherInfo")->args, std::vector<platform::HostArg>{int32_t{2000777}});
}

}  // namespace
}  // namespace lumivale
