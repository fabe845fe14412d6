// The farm's popups as the user works them: the land panel, the seed picker, the shop, the
// storehouse and the friends and messages panels.

#include <gtest/gtest.h>

#include "core/dialogs/result_tips.h"
#include "core/host/host_entry.h"
#include "engine/resources.h"
#include "platform/image_codec.h"
#include "farm/farm_fixture.h"
#include "farm/land/farm_friend_grid.h"
#include "farm/land/farm_msg_grid.h"
#include "farm/land/farm_openers.h"
#include "farm/land/farm_opr_panel.h"
#include "farm/land/farm_shop_grid.h"
#include "farm/land/farm_store_grid.h"
#include "farm/land/my_seed_grid.h"
#include "support/ui_driver.h"
#include "ui/rect_transform.h"
#include "ui/toggle.h"

namespace lumivale::testing {
namespace {

using namespace InventorySystem;
using Form = std::vector<std::pair<std::string, std::string>>;

// Works each popup the way a user would and checks what it shows, posts and toasts. A test opens
// the farm with scripted tiles, scripts the replies its next action will need, taps a tile or
// calls a popup's handler, then reads the widgets and the recorded requests. Popups are reached
// through their static Instance, which turns null some time after a close, so half a second is
// advanced before a popup is expected gone or another tile is tapped. Request counts run from the
// start of the test, so later waits name the running total.
class FarmPanelsTest : public FarmFixture {
 protected:
  // A reference that holds nothing counts as hidden, so a negated check does not prove that the
  // widget exists.
  static bool on(const engine::Ref<engine::GameObject>& ref) { return ref.get() && ref.get()->activeSelf(); }
  // Builds a find_items reply whose entries differ in id alone, so a test tells them apart by id
  // or by position. Amount and category are shared by the whole list.
  static std::string itemList(const std::vector<int>& ids, int category, int amount = 1) {
    Json list = Json::array();
    for (int id : ids)
      list.push_back(Json{{"id", id}, {"sp_id", "gs1"}, {"name", "白菜"}, {"amount", amount}, {"category_id", category}, {"money", 30}});
    return Json{{"item_list", list}}.dump();
  }
  // Dereferences the content without a check, so the popup that owns it must still be open.
  glm::vec2 contentSize(const engine::Ref<engine::GameObject>& content) const {
    return ui::RectTransform::Of(*content.get()).sizeDelta();
  }
};

TEST_F(FarmPanelsTest, TheRemainingTimeReadsInDaysHoursAndMinutes) {
  // Parts that are zero are left out, so 48 gives days alone and 0 gives an empty text. Minutes
  // are cut, not rounded: 23.999 hours is 23 hours and 59.94 minutes and reads 59, without tipping
  // over into a full day.
  const std::pair<float, const char*> cases[] = {{25.5f, "1天1小时30分"}, {48, "2天"}, {0.25f, "15分"}, {0, ""},
                                                 {23.999f, "23小时59分"}, {24, "1天"}, {1, "1小时"}};
  for (const auto& [hours, text] : cases) EXPECT_EQ(FarmOprPanel::getRemainStr(hours), text) << hours;
}

TEST_F(FarmPanelsTest, TheLandPanelShowsWhatTheTileHoldsAndTheButtonsOfTheOwnerOrTheVisitor) {
  // One tile per state the panel tells apart: 1 is growing, 2 is dead with none of its 8 fruits
  // left, 3 is ripe with 6 of 8 left.
  openFarm(farmReply({tile(1, 1, {{"grow_rate", 60}, {"seed_sp_id", "baicai"}, {"remain_hour", 25.5}, {"fruit_name", "白菜"}}),
                      tile(2, 3, {{"total_fruit", 8}, {"remain_fruit", 0}, {"fruit_name", "白菜"}}),
                      tile(3, 2, {{"total_fruit", 8}, {"remain_fruit", 6}, {"seed_sp_id", "baicai"}})}));
  tapLand(1);
  FarmOprPanel* panel = FarmOprPanel::Instance.get();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->growthstage_text.get()->text(), "60%");
  EXPECT_EQ(panel->harvest_text.get()->text(), "1天1小时30分");
  // The tile above sets no water, so this 2 is a default and not a scripted value.
  EXPECT_EQ(panel->waterDrop_text.get()->text(), "2");
  EXPECT_TRUE(on(panel->harvest_obj) && on(panel->growthstage_obj) && !on(panel->yield_obj) && !on(panel->surplus_obj));
  EXPECT_TRUE(on(panel->shovel_obj) && !on(panel->pick_obj) && on(panel->growfast_btn) && !on(panel->harvest_btn));
  // While the panel is open its background takes the taps; the opener refills it in place.
  tapLand(2);
  EXPECT_EQ(farm().selectedLand(), &land(1));
  // The panel is handed the record of tile 2 while tile 1 stays selected, which shows that it
  // fills itself from the record it is given.
  FarmOprOpener::Instance.get()->open(1, land(2).landinfo);
  EXPECT_EQ(FarmOprPanel::Instance.get(), panel);
  // A dead tile: yield and fruit left, plough and speed-up, no harvest.
  EXPECT_EQ(panel->yield_text.get()->text(), "8");
  EXPECT_EQ(panel->surplus_text.get()->text(), "0");
  EXPECT_TRUE(!on(panel->harvest_obj) && on(panel->yield_obj) && on(panel->surplus_obj));
  EXPECT_TRUE(on(panel->shovel_obj) && on(panel->growfast_btn) && !on(panel->harvest_btn));
  panel->closePanel();
  // Gives the close time to finish, so that the tap on tile 3 reaches the tile and Instance then
  // names a freshly opened panel.
  engine.advance(0.5);
  tapLand(3);
  panel = FarmOprPanel::Instance.get();
  ASSERT_NE(panel, nullptr);
  // On a ripe tile harvest takes the place of speed-up; the two earlier states showed the reverse.
  EXPECT_TRUE(on(panel->harvest_btn) && !on(panel->growfast_btn));
  // A visitor picks and speeds up, whatever the state.
  panel->closePanel();
  engine.advance(0.5);
  // The same ripe tile as before, now on farm 88 of user 5000, so a difference in the buttons can
  // come from ownership alone.
  visit(5000, 88, farmReply({tile(3, 2, {{"total_fruit", 8}, {"remain_fruit", 6}, {"seed_sp_id", "baicai"}})}, 0, 88, 5000));
  tapLand(3);
  panel = FarmOprPanel::Instance.get();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(!on(panel->shovel_obj) && on(panel->pick_obj) && on(panel->growfast_btn) && !on(panel->harvest_btn));
}

TEST_F(FarmPanelsTest, PloughingACropAsksFirstAndPloughsTheTileItAskedAboutAnEmptyOneAtOnce) {
  // Growing, dead and empty, in that order: ploughing the first asks, ploughing the second does
  // not, and the third serves as the distracting tap.
  openFarm(farmReply({tile(1, 1, {{"grow_rate", 60}, {"seed_sp_id", "baicai"}}), tile(2, 3), tile(3, 0)}));
  web.answer("/invoke/farm/plough", tile(1, 0).dump());
  tapLand(1);
  FarmOprPanel::Instance.get()->Shovel();
  ASSERT_NE(ResultTips::Instance.get(), nullptr);
  EXPECT_EQ(ResultTips::Instance.get()->label_tips.get()->text(), FarmOprPanel::kPloughQuestion);
  // The question on its own sends nothing; the request waits for the confirm button.
  EXPECT_EQ(web.count("/invoke/farm/plough"), 0u);
  tapLand(3);  // another tile selected meanwhile
  ASSERT_TRUE(confirmDialog());
  ASSERT_TRUE(waitForWeb("/invoke/farm/plough"));
  // The request names tile 1, for which the question was asked, although tile 3 was tapped before
  // the confirmation.
  EXPECT_EQ(web.requestsTo("/invoke/farm/plough")[0].field("land_id"), "1");
  // The dead tile: no question.
  MySeedGrid* picker = MySeedGrid::Instance.get();
  // The tap on the owner's empty tile 3 may have opened the seed picker. It has to go first,
  // because its background would take the tap on tile 2.
  if (picker) picker->close();
  engine.advance(0.5);
  tapLand(2);
  FarmOprPanel::Instance.get()->Shovel();
  // The total of two covers the confirmed ploughing above and this one, which needed no
  // confirmation.
  ASSERT_TRUE(waitForWeb("/invoke/farm/plough", 2));
  EXPECT_EQ(web.requestsTo("/invoke/farm/plough")[1].field("land_id"), "2");
}

TEST_F(FarmPanelsTest, WateringClosesThePanelKeepingTheSelectionWeedingClosesItAndDeselects) {
  openFarm(farmReply({tile(1, 1, {{"grow_rate", 60}, {"seed_sp_id", "baicai"}, {"ill_status", 1}})}));
  // Both requests are refused, so the closing of the panel cannot depend on a successful reply.
  web.answer("/invoke/farm/water", R"({"error":"不需要浇水"})");
  web.answer("/invoke/farm/weed", R"({"error":"没有杂草"})");
  tapLand(1);
  FarmOprPanel::Instance.get()->Watering();
  // Read straight after the call, because a refused watering deselects the tile once its reply has
  // been handled.
  EXPECT_TRUE(land(1).selectAnim.get()->enabled());
  engine.advance(0.5);
  EXPECT_EQ(FarmOprPanel::Instance.get(), nullptr);
  tapLand(1);
  FarmOprPanel::Instance.get()->weed();
  // Weeding drops the selection at once, without waiting for the reply; the request still goes
  // out, as the wait below shows.
  EXPECT_FALSE(land(1).selectAnim.get()->enabled());
  ASSERT_TRUE(waitForWeb("/invoke/farm/weed"));
}

TEST_F(FarmPanelsTest, ThePickerFillsAStripOfItsCategoryAndUsesTheItemTapped) {
  openFarm(farmReply({tile(1, 0), tile(2, 1, {{"grow_rate", 10}, {"seed_sp_id", "baicai"}})}));
  // One-shot replies are used up in order: seven items for the tap that opens the picker, eight
  // for the reload that follows.
  web.answerOnce("/invoke/item/find_items", itemList({1, 2, 3, 4, 5, 6, 7}, 40502));
  web.answerOnce("/invoke/item/find_items", itemList({1, 2, 3, 4, 5, 6, 7, 8}, 40502));
  tapLand(1);
  MySeedGrid* picker = MySeedGrid::Instance.get();
  ASSERT_NE(picker, nullptr);
  // Taken while the strip holds seven entries, to be compared with the size it gets for eight.
  const glm::vec2 templateSize = contentSize(picker->content);
  EXPECT_EQ(picker->_itemList.size(), 7u);
  EXPECT_TRUE(on(picker->seed_title) && !on(picker->fertilizer_title) && on(picker->listPanel) && !on(picker->noListPanel));
  EXPECT_EQ(picker->_itemList[0].get()->num_text.get()->text(), "1");
  picker->ShowItems();
  // Eight and not fifteen: a reload replaces the earlier entries instead of adding to them.
  EXPECT_EQ(picker->_itemList.size(), 8u);
  EXPECT_EQ(contentSize(picker->content), glm::vec2(1663, 200));
  EXPECT_NE(templateSize, glm::vec2(1663, 200));
  // The widened strip is shifted by half its width less 250, here 831.5 - 250 = 581.5. The friends
  // strip follows the same rule with its own width.
  EXPECT_FLOAT_EQ(picker->content.get()->transform().localPosition().x, 1663 / 2.0f - 250);
  // A sowing the server refuses keeps the picker open.
  web.answer("/invoke/farm/seed", R"({"error":"种子不够"})");
  picker->_itemList[0].get()->clickSeed();
  // Checked with no wait in between, so the reply to the sowing is handled within the click
  // itself.
  EXPECT_EQ(toastCount("种子不够"), 1u);
  engine.advance(0.5);
  // Half a second is enough for a close to finish, so finding the same picker shows that none was
  // begun.
  ASSERT_EQ(MySeedGrid::Instance.get(), picker);
  // Fertiliser: refused, the picker closes all the same.
  web.answer("/invoke/item/find_items", R"({"item_list":[{"id":40,"sp_id":"fl1","name":"普通化肥","category_id":40504}]})");
  web.answer("/invoke/farm/fertilize", R"({"error":"化肥用完了"})");
  // The open picker changes category in place, and its title has to follow the new category.
  picker->ShowItems(40504);
  EXPECT_TRUE(on(picker->fertilizer_title) && !on(picker->seed_title));
  picker->_itemList[0].get()->clickSeed();
  EXPECT_EQ(toastCount("化肥用完了"), 1u);
  engine.advance(0.5);
  EXPECT_EQ(MySeedGrid::Instance.get(), nullptr);
  // Accepted: the fertility shown and its effect for three seconds.
  web.answer("/invoke/farm/fertilize", R"({"fertility":30})");
  farm().BtnAddFertility();
  ASSERT_NE(MySeedGrid::Instance.get(), nullptr);
  MySeedGrid::Instance.get()->_itemList[0].get()->clickSeed();
  // Fertility is counted in hours: 30 is 1 day and 6 hours.
  EXPECT_EQ(farm().fertilize_day.get()->text(), "1");
  EXPECT_EQ(farm().fertilize_hour.get()->text(), "6");
  EXPECT_TRUE(on(farm().fertilizeEff));
  engine.advance(2.0);
  farm().showFerlityEff();  // already shown: its timer is not restarted
  // The effect began 2.0 seconds earlier, so this brings it to 3.1, just past its three seconds.
  // Had the second call restarted the timer, the effect would stay on until 5.0.
  engine.advance(1.1);
  EXPECT_FALSE(on(farm().fertilizeEff));
  // An empty list shows the empty note of the category.
  web.answer("/invoke/item/find_items", R"({"item_list":[]})");
  // Tile 2 is growing, so the tap opens the land panel and not the picker; the picker comes from
  // the panel's speed-up button.
  tapLand(2);
  FarmOprPanel::Instance.get()->grow_fast();
  engine.advance(0.5);
  ASSERT_NE(MySeedGrid::Instance.get(), nullptr);
  picker = MySeedGrid::Instance.get();
  // Speed-up items have category 40501, apart from the fertilisers' 40504, yet an empty list of
  // them shows the fertiliser note. The tile stays selected behind the picker.
  EXPECT_EQ(picker->curr_category_id, 40501);
  EXPECT_TRUE(on(picker->noListPanel) && !on(picker->listPanel) && on(picker->fertilizer_Text) && !on(picker->seed_Text));
  EXPECT_TRUE(land(2).selectAnim.get()->enabled());
}

TEST_F(FarmPanelsTest, TheShopKeepsTheQuantityBetweenOneAndNinetyNineAndBuysTheEntryMarked) {
  openFarm(farmReply({tile(1, 0)}));
  // One product per category. The last two leave out fields such as gold, level and description,
  // so the shop has to load entries that lack them.
  web.answer("/invoke/farm/get_all_seed_info",
             R"({"seed_info":[{"id":"zz1","name":"白菜种子","category_id":40502,"money":20,"gold":0,"level_required":1,"description":"快"},
                              {"id":"js1","name":"加速剂","category_id":40501,"money":40},{"id":"fl1","name":"普通化肥","category_id":40504}]})");
  ASSERT_TRUE(uitest::Click("Canvas/FarmUI(Clone)/Bottom/BtnShop"));
  engine.advance(0.1);
  FarmShopGrid* shop = FarmShopGrid::Instance.get();
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(shop->_itemList.size(), 3u);
  EXPECT_FALSE(on(shop->selectInfo_Panel));
  // Nothing marked: nothing bought.
  shop->buy();
  EXPECT_EQ(toastCount(FarmShopGrid::kNoneChosen), 1u);
  // The shop turns the purchase down itself, with a toast and no request.
  EXPECT_EQ(web.count("/invoke/shop/buy"), 0u);
  ui::InputField* quantity = shop->input_buynum.get();
  // Each step holds the text in the field, the handler to run on it and the text expected after.
  // The first two pin the ends of the range, 1 and 99. An empty field counts as 1, so adding gives
  // 2 and taking away stays at 1.
  struct Step {
    const char* typed;
    void (FarmShopGrid::*rule)();
    const char* shown;
  } steps[] = {{"1", &FarmShopGrid::reMindNum, "1"}, {"99", &FarmShopGrid::addNum, "99"},
               {"", &FarmShopGrid::addNum, "2"},     {"", &FarmShopGrid::reMindNum, "1"},
               {"7", &FarmShopGrid::addNum, "8"},    {"7", &FarmShopGrid::reMindNum, "6"}};
  for (const Step& s : steps) {
    // Sets the text without running the field's change handlers, so the result comes from the rule
    // under test alone.
    quantity->SetTextWithoutNotify(s.typed);
    (shop->*s.rule)();
    EXPECT_EQ(quantity->text(), s.shown) << s.typed;
  }
  // Typed through the host's keyboard: read defensively and clamped.
  for (const auto& [typed, shown] : std::vector<std::pair<std::string, std::string>>{
           {"150", "99"}, {"0", "1"}, {"x", "1"}, {"-3", "1"}, {"42", "42"}, {"99999999999999", "99"}}) {
    // The host's message names the receiving object and the field. Numbers outside the range go to
    // the nearer end, 150 to 99 and -3 to 1, text that is no number becomes 1, and a value too
    // large for 32 bits ends at 99 without wrapping round.
    ASSERT_TRUE(HostEntry::Call("BaseData", "OnCustomInputAction",
                                Json{{"gameObject", "FarmShopGrid"}, {"inputField", "buynum"}, {"textInfo", typed}}.dump()));
    EXPECT_EQ(quantity->text(), shown) << typed;
  }
  shop->editBuynum();
  ASSERT_EQ(host.callsTo("openKeyboard").size(), 1u);
  // The keyboard request carries the same object name that the host sends back with the typed
  // text, which is how the text finds its way to this popup.
  EXPECT_EQ(std::get<std::string>(host.callsTo("openKeyboard")[0]->args[1]), "FarmShopGrid");
  // Marking an entry shows it; a fertiliser keeps the type text of the entry before it.
  ASSERT_TRUE(uitest::Click(shop->_itemList[1].get()));
  EXPECT_TRUE(on(shop->selectInfo_Panel));
  EXPECT_EQ(shop->type_txt.get()->text(), "农场道具");
  EXPECT_EQ(shop->money_txt.get()->text(), "40");
  ASSERT_TRUE(uitest::Click(shop->_itemList[2].get()));
  EXPECT_EQ(shop->type_txt.get()->text(), "农场道具");
  EXPECT_EQ(shop->name_txt.get()->text(), "普通化肥");
  // Marking one entry unmarks the one before, so there is a single product to buy.
  EXPECT_FALSE(shop->_itemList[1].get()->GetComponent<ui::Toggle>()->isOn());
  // Leaves the seed zz1 marked, which is the product the purchase below must name.
  ASSERT_TRUE(uitest::Click(shop->_itemList[0].get()));
  EXPECT_EQ(shop->type_txt.get()->text(), "种子");
  // Bought: the open picker reloads its category.
  quantity->SetTextWithoutNotify("12");
  web.answer("/invoke/shop/buy", R"({"result":"ok"})");
  web.answer("/invoke/item/find_items", itemList({1}, 40502));
  // Opens the picker beside the shop, so that the purchase has a list to bring up to date.
  FarmMySeedOpener::Instance.get()->open(40502);
  // Counted after the picker's own first load, so the one extra request expected later is the
  // reload caused by the purchase.
  const size_t lists = web.count("/invoke/item/find_items");
  shop->buy();
  EXPECT_EQ(web.requestsTo("/invoke/shop/buy")[0].form, (Form{{"Token", kToken}, {"amount", "12"}, {"product_id", "zz1"}}));
  EXPECT_EQ(toastCount(FarmShopGrid::kBought), 1u);
  EXPECT_EQ(web.count("/invoke/item/find_items"), lists + 1);
  web.answer("/invoke/shop/buy", R"({"error":"金币不足"})");
  shop->buy();
  EXPECT_EQ(toastCount("金币不足"), 1u);
  // Still the one success toast of the first purchase: a refusal shows the server's words instead.
  EXPECT_EQ(toastCount(FarmShopGrid::kBought), 1u);
  // The list is one row a row, its content as tall as the rows placed.
  EXPECT_EQ(contentSize(shop->content).y, 3 * shop->itemHeight + 2 * shop->itemPadding);
}

TEST_F(FarmPanelsTest, TheStorehouseSellsAStackOrEverythingAndReloadsWithoutTheOldSelection) {
  openFarm(farmReply({tile(1, 0)}));
  // The three stacks hold five pieces each, and the same list answers the reload after the first
  // sale.
  web.answer("/invoke/item/find_items", itemList({11, 12, 13}, 40503, 5));
  FarmStoreOpener::Instance.get()->open();
  engine.advance(0.1);
  FarmStoreGrid* store = FarmStoreGrid::Instance.get();
  ASSERT_NE(store, nullptr);
  ASSERT_EQ(store->_itemList.size(), 3u);
  EXPECT_EQ(web.requestsTo("/invoke/item/find_items").back().field("category_id"), "40503");
  store->sell();
  EXPECT_EQ(toastCount(FarmStoreGrid::kNoneChosen), 1u);
  ASSERT_TRUE(uitest::Click(store->_itemList[1].get()));
  EXPECT_EQ(store->type_txt.get()->text(), "果实");
  EXPECT_EQ(store->money_txt.get()->text(), "30");
  // A sale reply without the coins still is a sale.
  web.answer("/invoke/farm/farm_sell_fruit", R"({"result":"ok"})");
  store->sell();
  // The form carries the id of the marked stack and no amount, so a sale covers the stack as a
  // whole.
  EXPECT_EQ(web.requestsTo("/invoke/farm/farm_sell_fruit")[0].form, (Form{{"Token", kToken}, {"item_ids", "12"}}));
  EXPECT_EQ(toastCount("售出成功，共获得0金0铜"), 1u);
  // Item 12 is still in the reloaded list, so the selection is cleared by the sale and not because
  // its item has gone.
  EXPECT_FALSE(store->selectData);
  EXPECT_FALSE(on(store->selectInfo_Panel));
  // Everything, after the confirmation; the reload leaves no stale selection.
  ASSERT_TRUE(uitest::Click(store->_itemList[0].get()));
  store->sellAll();
  ASSERT_NE(FarmSellAllGrid::Instance.get(), nullptr);
  web.answer("/invoke/farm/farm_sell_fruit", R"({"gold":1,"money":250})");
  // Scripted before the agreement, because agreeing sells and then reloads the list in the same
  // call.
  web.answer("/invoke/item/find_items", R"({"item_list":[]})");
  FarmSellAllGrid::Instance.get()->agree();
  // The ids of the whole list, in list order and joined by commas, whatever entry is marked.
  EXPECT_EQ(web.requestsTo("/invoke/farm/farm_sell_fruit")[1].field("item_ids"), "11,12,13");
  EXPECT_EQ(toastCount("售出成功，共获得1金250铜"), 1u);
  EXPECT_FALSE(store->selectData);
  engine.advance(0.5);
  EXPECT_EQ(FarmSellAllGrid::Instance.get(), nullptr);
  EXPECT_EQ(store->_itemList.size(), 0u);
  // With no rows the height rule would give minus one padding, 0 rows and -1 gaps, so it has to
  // stop at 0.
  EXPECT_EQ(contentSize(store->content).y, 0);  // never less than nothing
  store->sellAll();
  // The list is known to be empty here, so the user is told so and no confirmation opens.
  EXPECT_EQ(toastCount(FarmStoreGrid::kNothingToSell), 1u);
  EXPECT_EQ(FarmSellAllGrid::Instance.get(), nullptr);
  // A refused sale of everything is toasted and its confirmation still closes.
  web.answer("/invoke/item/find_items", itemList({21}, 40503));
  store->ShowItems();
  store->sellAll();
  web.answer("/invoke/farm/farm_sell_fruit", R"({"error":"收购站关门了"})");
  FarmSellAllGrid::Instance.get()->agree();
  EXPECT_EQ(toastCount("收购站关门了"), 1u);
  engine.advance(0.5);
  EXPECT_EQ(FarmSellAllGrid::Instance.get(), nullptr);
  // A list that did not come is asked for again rather than taken for an empty storehouse.
  web.answer("/invoke/item/find_items", R"({"error":"仓库忙"})");
  store->ShowItems();
  const size_t asked = web.count("/invoke/item/find_items");
  store->sellAll();
  // The failed load leaves the contents unknown, so selling everything sends the list request once
  // more. The toast count below stays at 1, the one from the empty list.
  EXPECT_EQ(web.count("/invoke/item/find_items"), asked + 1);
  EXPECT_EQ(toastCount(FarmStoreGrid::kNothingToSell), 1u);
}

TEST_F(FarmPanelsTest, EightFriendsWidenTheStripAndATapVisitsThatFarmInVisitorMode) {
  openFarm(farmReply({tile(1, 0)}));
  Json friends = Json::array();
  // Friend i has farm 100 + i and owner 6000 + i, so row 5 must lead to farm 105 of user 6005.
  // Friend 3 alone has status 2, which is what shows the status text.
  for (int i = 0; i < 8; ++i)
    friends.push_back(Json{{"farm_id", 100 + i}, {"owner_id", 6000 + i}, {"owner_nickname", "友" + std::to_string(i)},
                           {"owner_sex", i % 2}, {"status", i == 3 ? 2 : 1}, {"love", 0}});
  web.answer("/invoke/farm/friend_farm", Json{{"list", friends}}.dump());
  FarmFriendOpener::Instance.get()->open();
  ASSERT_TRUE(waitForWeb("/invoke/farm/friend_farm"));
  FarmFriendGrid* grid = FarmFriendGrid::Instance.get();
  // Seeing the request is not enough, since the rows are built after its reply has been handled.
  ASSERT_TRUE(runUntilAnswered([&] { return grid->rows.size() == 8; }, 3));
  EXPECT_EQ(web.requestsTo("/invoke/farm/friend_farm")[0].form, (Form{{"Token", kToken}}));
  EXPECT_EQ(contentSize(grid->content), glm::vec2(1823, 240));
  // Half of 1823 less 250, the same shift as in the seed strip.
  EXPECT_FLOAT_EQ(grid->content.get()->transform().localPosition().x, 661.5f);
  EXPECT_EQ(grid->rows[3].get()->name_text.get()->text(), "友3");
  EXPECT_TRUE(grid->rows[3].get()->status_text.get()->activeSelf());
  EXPECT_FALSE(grid->rows[2].get()->status_text.get()->activeSelf());
  grid->buildRows();  // again: no second row of any friend
  EXPECT_EQ(grid->content.get()->childCount(), 8u);

  web.answer("/invoke/farm/farm_info", farmReply({tile(1, 2, {{"seed_sp_id", "xigua"}})}, 0, 105, 6005));
  ASSERT_TRUE(uitest::Click(&grid->rows[5].get()->gameObject()));
  // The first farm_info request was the opening of the user's own farm.
  ASSERT_TRUE(waitForWeb("/invoke/farm/farm_info", 2));
  EXPECT_EQ(web.requestsTo("/invoke/farm/farm_info").back().field("farm_id"), "105");
  EXPECT_EQ(farm().getCurrFarmUserId(), 6005);
  // The scripted farm reply is given no nickname, so this one comes from the tapped row.
  EXPECT_EQ(farm().nickname_txt.get()->text(), "友5");
  EXPECT_TRUE(farm().homeBtnObj.get()->activeSelf());
  EXPECT_EQ(shown(land(1).plantRender), "Farm/Plant/xigua/05");
  engine.advance(0.5);
  EXPECT_EQ(FarmFriendGrid::Instance.get(), nullptr);

  // The messages of the farm on screen, one row each.
  web.answer("/invoke/farm/get_message",
             R"({"list":[{"id":1,"message":"来浇过水","at_time":"10:00"},{"id":2,"message":"摘走了1个","at_time":"10:05"},
                         {"id":3},{"id":4},{"id":5}]})");
  FarmMessageOpener::Instance.get()->open();
  engine.advance(0.1);
  FarmMsgGrid* messages = FarmMsgGrid::Instance.get();
  ASSERT_NE(messages, nullptr);
  // Messages are asked for the farm being visited, not for the user's own farm 77.
  EXPECT_EQ(web.requestsTo("/invoke/farm/get_message")[0].field("farm_id"), "105");
  // The last three messages have an id and nothing else, and still get a row each.
  ASSERT_EQ(messages->_itemList.size(), 5u);
  auto* row = messages->_itemList[1].get()->GetComponent<FarmMsgItem>();
  EXPECT_EQ(row->msg_text.get()->text(), "摘走了1个");
  EXPECT_EQ(row->time_text.get()->text(), "10:05");
  EXPECT_EQ(contentSize(messages->content).y, 5 * messages->itemHeight + 4 * messages->itemPadding);
}

TEST_F(FarmPanelsTest, AFriendsRefusalIsToastedAndAPictureComesOnlyToTheRowOfItsUser) {
  openFarm(farmReply({tile(1, 0)}));
  web.answer("/invoke/farm/friend_farm", R"({"error":"好友列表维护中"})");
  FarmFriendOpener::Instance.get()->open();
  ASSERT_TRUE(runUntilAnswered([&] { return toastCount("好友列表维护中") == 1; }, 5));
  // The refused list leaves the popup open and empty, so the test closes it before opening it
  // again.
  EXPECT_TRUE(FarmFriendGrid::Instance.get()->rows.empty());
  FarmFriendGrid::Instance.get()->close();
  engine.advance(0.5);

  // Two by two pixels of four bytes each, hence 16 bytes.
  platform::Image dot{2, 2, std::vector<uint8_t>(16, 200)};
  web.serveFile("/resources/user/6/6001.png", platform::encodePng(dot).value());
  web.answer("/invoke/farm/friend_farm",
             R"({"list":[{"farm_id":1,"owner_id":6001,"owner_nickname":"甲","owner_sex":0,"status":1,"love":0}]})");
  // Holds the picture back from before the popup opens, so the row can change hands while the
  // download is under way.
  web.stall("/resources/user/6/6001.png");
  FarmFriendOpener::Instance.get()->open();
  ASSERT_TRUE(waitForWeb("/invoke/farm/friend_farm", 2));
  FarmFriendGrid* grid = FarmFriendGrid::Instance.get();
  ASSERT_TRUE(runUntilAnswered([&] { return grid->rows.size() == 1; }, 3));
  FarmFriendItem* row = grid->rows[0].get();
  // The row is given another friend while the first one's picture is on its way.
  FarmFriend other;
  other.owner_id = 7002;
  other.owner_nickname = "乙";
  // Swaps the record under the row without a rebuild. When the picture of user 6001 arrives the
  // row belongs to 7002, so the picture must be dropped.
  row->data = other;
  web.release();
  engine.advance(0.5);
  EXPECT_EQ(row->friendImg.get()->sprite(), nullptr);
  // Counted after the late picture has come in; closing may release cached resources but must not
  // leave more of them behind.
  const size_t cached = engine::Resources::cachedCount();
  grid->close();
  EXPECT_LE(engine::Resources::cachedCount(), cached);
}

}  // namespace
}  // namespace lumivale::testing
