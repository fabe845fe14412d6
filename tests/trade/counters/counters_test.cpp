// A counter in a room as its owner and a buyer use it: the tap that loads it and opens the owner's
// or the buyer's panel, the stock list and the goods, pricing an item onto the counter and taking
// it off with the server's refusals and the counter's limit, and buying with the amount rules.

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "core/dialogs/popup_opener.h"
#include "core/records/obj_property.h"
#include "core/widgets/ui_show_controller.h"
#include "scene/walking/tap_openers.h"
#include "support/panel_fixture.h"
#include "support/ui_driver.h"
#include "trade/counters/counter_buy_setting.h"
#include "trade/counters/counter_inv_item_grid.h"
#include "trade/counters/counter_opener.h"
#include "trade/counters/counter_price_setting.h"
#include "trade/counters/counter_setting.h"
#include "trade/counters/counter_shop_item_grid.h"
#include "trade/counters/counter_tool_tip_setting.h"

namespace lumivale::testing {
namespace {

using namespace InventorySystem;
using Form = std::vector<std::pair<std::string, std::string>>;

constexpr const char* kList = "/invoke/item/counter_list";
constexpr const char* kStock = "/invoke/item/find_items";
constexpr const char* kCommission = "/invoke/item/counter_commission";
constexpr const char* kRemove = "/invoke/item/counter_remove";
constexpr const char* kBuy = "/invoke/shop/buy";
constexpr const char* kOwnerPanel = "Canvas/CounterSettingPanel(Clone)";
constexpr const char* kBuyerPanel = "Canvas/CounterBuyPanel(Clone)";
constexpr const char* kPrice = "Canvas/CounterPricePanel(Clone)";

// A goods or stock record whose numbers the expectations rely on. The stock list prices it by gold
// and money (12 and 50), the counter by price_gold and price_money (30 and 25). The duration of
// 3000 out of 7200 is displayed as "30/72".
Json good(int32_t id, int32_t amount = 1) {
  return Json{{"id", id},           {"sp_id", "top"},        {"amount", amount},     {"name", "衬衫" + std::to_string(id)},
              {"description", "好看"}, {"dress_sex", 2},      {"category_id", 102},   {"maker_id", 77},
              {"maker_name", "小美"},  {"duration", 3000},    {"max_duration", 7200}, {"gold", 12},
              {"money", 50},          {"price_gold", 30},     {"price_money", 25},    {"level_required", 2}};
}

// Places a counter and its opener in the room and answers both list requests from members of the
// fixture. The replies are built when a request arrives, on the server's thread, so a test changes
// listReply or stock before the step that causes the load.
class CountersTest : public PanelFixture {
 protected:
  void SetUp() override {
    PanelFixture::SetUp();
    engine::GameObject* opener = engine::GameObject::Create("CounterOpener");
    opener->AddComponent<Pavoni::PopupOpener>();
    opener->AddComponent<UIShowController>();
    opener->AddComponent<CounterOpener>();
    counter = engine::GameObject::Create("Counter");
    counter->setTag("counterobj");
    // This id comes back as "counter_id" = "9" in the forms the tests check.
    counter->AddComponent<ObjProperty>()->item_id = 9;
    web.respond(kList, [this](const WebTestServer::Request&) { return listReply.dump(); });
    web.respond(kStock, [this](const WebTestServer::Request&) { return Json{{"item_list", stock}}.dump(); });
    settle();
  }
  // Calls the slot that the room's tap handling uses, without casting a tap into the scene. The
  // assertion keeps an unregistered slot from being called, but it ends only this helper, not the
  // test.
  void tap() {
    ASSERT_TRUE(TapOpeners::slots().openCounter);
    TapOpeners::slots().openCounter(*counter);
  }
  // Needs a reply owned by kOwnId with at least one good: it waits until the stock grid holds as
  // many items as `stock` and the goods grid is not empty. An empty goods list would make it run
  // into the limit.
  void openAsOwner() {
    tap();
    ASSERT_TRUE(runUntilAnswered([&] {
      return CounterInvItemGrid::Instance && CounterInvItemGrid::Instance->ItemTotalCount() == static_cast<int32_t>(stock.size()) &&
             CounterShopItemGrid::Instance && CounterShopItemGrid::Instance->CurrentItemDataSum() > 0;
    }));
    settle();
  }
  // The integer arguments of the controlRoomUIShow calls to the host, oldest first. Opening a
  // counter is expected to add a 1, and closing it or a refused load a 0. Tests that compare the
  // whole list call host.clear() first, so that earlier calls do not count.
  std::vector<int32_t> modes() const {
    std::vector<int32_t> out;
    for (const auto* c : host.callsTo("controlRoomUIShow")) out.push_back(std::get<int32_t>(c->args.at(0)));
    return out;
  }
  CounterSellItem* goodsCell(size_t i) { return CounterShopItemGrid::Instance->itemList.at(i).get(); }
  // The ids in the eight visible cells, with empty ones left out. Goods beyond the eighth do not
  // appear here; CurrentItemDataSum() counts those as well.
  std::vector<int32_t> goodsShown() {
    std::vector<int32_t> ids;
    for (size_t i = 0; i < 8; ++i)
      if (!goodsCell(i)->IsNull()) ids.push_back(goodsCell(i)->itemid);
    return ids;
  }
  // Rows already marked for destruction may still be in the list, so they are left out; otherwise
  // an item just moved to the counter could be reported as stock.
  std::vector<int32_t> stockRows() {
    std::vector<int32_t> ids;
    for (const auto& r : CounterInvItemGrid::Instance->_itemList)
      if (CounterSellItem* row = r.get(); row && !row->pendingDestroy()) ids.push_back(row->itemid);
    return ids;
  }
  // Gives null when the item has no live row. Most callers use the result directly, so they must
  // ask for an id that is still in the stock.
  CounterSellItem* stockRow(int32_t id) {
    for (const auto& r : CounterInvItemGrid::Instance->_itemList)
      if (CounterSellItem* row = r.get(); row && row->itemid == id && !row->pendingDestroy()) return row;
    return nullptr;
  }
  // Expects the price panel to be open for an item. It returns after the click on BtnOk and leaves
  // the outcome to the caller, since the tests use it for refused prices as well.
  void price(const std::string& gold, const std::string& money) {
    ASSERT_TRUE(uitest::Type(std::string(kPrice) + "/Gold", gold));
    ASSERT_TRUE(uitest::Type(std::string(kPrice) + "/Money", money));
    ASSERT_TRUE(uitest::Click(std::string(kPrice) + "/BtnOk"));
  }

  engine::GameObject* counter = nullptr;
  Json goods = Json::array({good(31), good(32, 3)});
  Json stock = Json::array({good(11), good(12, 3), good(13)});
  // Copies `goods` when the fixture is built, so it has to be declared after it, and a later
  // change to `goods` does not reach the reply. Tests change listReply itself.
  Json listReply = Json{{"name", "小美的柜台"}, {"owner_id", kOwnId}, {"items", goods}};
};

TEST_F(CountersTest, TheOwnersTapOpensTheStockAndTheFirstEightGoodsInReplyOrderSkippingBadRecords) {
  Json many = Json::array();
  for (int32_t id = 101; id <= 112; ++id) many.push_back(good(id));
  many.insert(many.begin() + 1, Json{{"name", "无编号"}});  // no "id": skipped, the rest read
  // The reply now starts 101, no id, 102, 101, 103 and has 14 records. Twelve distinct ids remain,
  // which is the count expected below, and 101 keeps its first place.
  many.insert(many.begin() + 3, good(101));                 // a second record of an id
  listReply["items"] = many;
  host.clear();
  openAsOwner();
  EXPECT_EQ(web.requestsTo(kList).front().form, (Form{{"Token", kToken}, {"counter_id", "9"}}));
  EXPECT_EQ(formOf(kStock), (Form{{"Token", kToken}, {"status", "2"}, {"bind", "0"}}));
  EXPECT_EQ(modes(), std::vector<int32_t>{1});
  EXPECT_EQ(CounterShopItemGrid::Instance->CurrentItemDataSum(), 12u);
  EXPECT_EQ(goodsShown(), (std::vector<int32_t>{101, 102, 103, 104, 105, 106, 107, 108}));
  EXPECT_EQ(goodsCell(0)->displayData.timeout, "30/72");
  EXPECT_EQ(goodsCell(0)->displayData.price, "30金 25铜");
  EXPECT_EQ(goodsCell(0)->displayData.make_date, "");
  EXPECT_EQ(uitest::Read(std::string(kOwnerPanel) + "/Name"), "小美的柜台");
  EXPECT_EQ(stockRows(), (std::vector<int32_t>{11, 12, 13}));
  EXPECT_EQ(stockRow(12)->sumText->text(), "3");
  EXPECT_EQ(stockRow(11)->sumText->text(), "");
  // The stock row shows 12 and 50, while the counter cell above shows 30 and 25 from a record
  // built the same way.
  EXPECT_EQ(stockRow(11)->displayData.price, "12金 50铜");
  // The name goes nowhere, so it is shown only.
  EXPECT_FALSE(uitest::Type(std::string(kOwnerPanel) + "/Name", "新名字"));

  // A second tap while the panel is open reloads without a second panel or a second copy.
  tap();
  // The request count runs from the start of the test, so 2 means the first load and this reload.
  // The sum must still be 12, not 24.
  ASSERT_TRUE(waitForWeb(kList, 2));
  EXPECT_EQ(CounterShopItemGrid::Instance->CurrentItemDataSum(), 12u);
  size_t panels = 0;
  for (size_t i = 0; i < uitest::FindPath("Canvas")->childCount(); ++i)
    panels += uitest::FindPath("Canvas")->child(i)->name() == "CounterSettingPanel(Clone)";
  EXPECT_EQ(panels, 1u);

  // A goods cell opens the goods tooltip without the required level.
  ASSERT_TRUE(uitest::Click(&goodsCell(1)->gameObject()));
  EXPECT_TRUE(CounterToolTipSetting1::Instance->toolTip->activeSelf());
  EXPECT_EQ(uitest::Read(std::string(kOwnerPanel) + "/CounterToolTip1/Panel/Title"), "衬衫102");
  // FindPath also finds inactive objects, so null means that the tooltip has no Level object at
  // all, not that it is hidden.
  EXPECT_EQ(uitest::FindPath(std::string(kOwnerPanel) + "/CounterToolTip1/Panel/Level"), nullptr);

  ASSERT_TRUE(uitest::Click(std::string(kOwnerPanel) + "/BtnClose"));
  settle(1);
  EXPECT_EQ(CounterSetting::Instance.get(), nullptr);
  // One 1 for each of the two taps, then the 0 from closing the panel.
  EXPECT_EQ(modes(), (std::vector<int32_t>{1, 1, 0}));
}

TEST_F(CountersTest, PricesAreCheckedBeforeTheyAreWrittenAndAPassingPricePutsTheWholeStackOnTheCounter) {
  openAsOwner();
  struct Case {
    const char* gold;
    const char* money;
  };
  // Both prices must be whole numbers of at least 20. The cases put gold one below, money one
  // below, a letter in the gold and nothing in the gold; 20 and 20 further down is the lowest pair
  // that passes.
  for (const Case& c : {Case{"19", "500"}, Case{"20", "19"}, Case{"2x", "30"}, Case{"", "30"}}) {
    SCOPED_TRACE(std::string(c.gold) + "/" + c.money);
    ASSERT_TRUE(uitest::Click(&stockRow(12)->gameObject()));
    ASSERT_NE(CounterPriceSetting::Instance.get(), nullptr);
    // From the second pass on, the panel is still open with the last refused entry, so this also
    // checks that tapping the row sets the gold back to 20.
    EXPECT_EQ(uitest::Read(std::string(kPrice) + "/Gold"), "20");
    EXPECT_EQ(uitest::Read(std::string(kPrice) + "/Num"), "3");
    // The toasts of earlier cases still count, so the check is for one more than before rather
    // than for a fixed number.
    const size_t before = toastCount(CounterPriceSetting::kBadPrice);
    price(c.gold, c.money);
    EXPECT_EQ(toastCount(CounterPriceSetting::kBadPrice), before + 1);
    EXPECT_NE(CounterPriceSetting::Instance.get(), nullptr);
    // The stock record carries 30 and 25 as its counter price, yet the item is expected to hold 0
    // here. A price written before the check would show up as 19 or 20.
    EXPECT_EQ(stockRow(12)->itemData.proItem->price_gold, 0);
    EXPECT_EQ(stockRow(12)->itemData.proItem->price_money, 0);
  }
  EXPECT_EQ(web.count(kCommission), 0u);

  web.answer(kCommission, R"({"result":"ok"})");
  // The panel is still open for item 12 after the last refused case, so no row has to be tapped
  // again.
  price("20", "20");
  ASSERT_TRUE(waitForWeb(kCommission));
  EXPECT_EQ(formOf(kCommission), (Form{{"Token", kToken}, {"counter_id", "9"}, {"item_id", "12"}, {"gold", "20"}, {"money", "20"}}));
  settle(1);
  EXPECT_EQ(CounterPriceSetting::Instance.get(), nullptr);
  // The new good goes after those already there. The form above has no amount, and the cell shows
  // 3: the stack moves as a whole.
  EXPECT_EQ(goodsShown(), (std::vector<int32_t>{31, 32, 12}));
  EXPECT_EQ(goodsCell(2)->displayData.price, "20金 20铜");
  EXPECT_EQ(goodsCell(2)->sumText->text(), "3");
  EXPECT_EQ(stockRows(), (std::vector<int32_t>{11, 13}));
  // Scrolling the list does not bring it back.
  CounterInvItemGrid::Instance->OnValueChanged();
  EXPECT_EQ(stockRows(), (std::vector<int32_t>{11, 13}));
}

TEST_F(CountersTest, ARefusedCommissionAndAFullCounterLeaveTheItemInTheStock) {
  openAsOwner();
  web.answer(kCommission, R"({"error":"物品已绑定"})");
  ASSERT_TRUE(uitest::Click(&stockRow(11)->gameObject()));
  price("20", "20");
  ASSERT_TRUE(waitForWeb(kCommission));
  EXPECT_EQ(toastCount("添加失败,原因：物品已绑定"), 1u);
  EXPECT_EQ(stockRows(), (std::vector<int32_t>{11, 12, 13}));
  EXPECT_EQ(goodsShown(), (std::vector<int32_t>{31, 32}));

  // 29 goods take a 30th; 30 take no more, counted over all goods, not the eight shown.
  ItemMap filled;
  // Fills the grid's data directly with ids 300 to 328 instead of pricing 29 items one by one.
  // Item 11 then makes 30, and item 13 must be refused.
  for (int32_t i = 0; i < 29; ++i) {
    auto item = std::make_shared<ProdutItem>();
    item->item_id = 300 + i;
    filled.add(item->item_id, BuildSaleItemData(item));
  }
  CounterShopItemGrid::Instance->allItemData = filled;
  // Replaces the standing refusal set above, so the next commission succeeds.
  web.answer(kCommission, R"({"result":"ok"})");
  settle(1);
  ASSERT_TRUE(uitest::Click(&stockRow(11)->gameObject()));
  price("20", "20");
  ASSERT_TRUE(waitForWeb(kCommission, 2));
  EXPECT_EQ(CounterShopItemGrid::Instance->CurrentItemDataSum(), 30u);
  settle(1);
  ASSERT_TRUE(uitest::Click(&stockRow(13)->gameObject()));
  price("20", "20");
  EXPECT_EQ(toastCount(CounterPriceSetting::kFull), 1u);
  EXPECT_NE(CounterPriceSetting::Instance.get(), nullptr);
  // Gives a request sent by mistake time to arrive; without the wait the count of 2 below could
  // pass too early.
  settle(0.5);
  EXPECT_EQ(web.count(kCommission), 2u);
}

TEST_F(CountersTest, TakingAGoodOffPutsItAtTheEndOfTheStockUnlessTheServerRefuses) {
  openAsOwner();
  // An empty cell takes no tap.
  ASSERT_TRUE(goodsCell(2)->IsNull());
  // The answer of the click is ignored on purpose: what matters is that no tooltip opens.
  uitest::Click(&goodsCell(2)->gameObject());
  EXPECT_FALSE(CounterToolTipSetting1::Instance->toolTip->activeSelf());
  // The queued refusal is used up by the first removal, and the standing answer then lets the
  // second one through.
  web.answerOnce(kRemove, R"({"error":"柜台已关闭"})");
  web.answer(kRemove, R"({"result":"ok"})");
  ASSERT_TRUE(uitest::Click(&goodsCell(0)->gameObject()));
  ASSERT_TRUE(uitest::Click(std::string(kOwnerPanel) + "/CounterToolTip1/Panel/BtnAction"));
  // Checked straight after the click with no wait between, so the removal has to be answered
  // within the click itself. The purchases in the buyer's test are checked the same way.
  EXPECT_EQ(toastCount("移除失败,原因：柜台已关闭"), 1u);
  EXPECT_EQ(goodsShown(), (std::vector<int32_t>{31, 32}));
  EXPECT_TRUE(CounterToolTipSetting1::Instance->toolTip->activeSelf());

  ASSERT_TRUE(uitest::Click(std::string(kOwnerPanel) + "/CounterToolTip1/Panel/BtnAction"));
  EXPECT_EQ(formOf(kRemove), (Form{{"Token", kToken}, {"item_id", "31"}}));
  settle();
  EXPECT_EQ(goodsShown(), (std::vector<int32_t>{32}));
  // Item 31 was never in the stock reply; it joins the list as its last row, after 13.
  EXPECT_EQ(stockRows(), (std::vector<int32_t>{11, 12, 13, 31}));
  EXPECT_FALSE(CounterToolTipSetting1::Instance->toolTip->activeSelf());
}

TEST_F(CountersTest, ABuyerSeesTheFirstGoodBuysAnAmountFromOneTo99AndTheGoodsAreReloaded) {
  // Any id other than kOwnId makes the signed-in user a buyer.
  listReply["owner_id"] = 555;
  tap();
  // The buyer's panel selects a good by itself once the reply is read, so a set proItem shows that
  // the load is complete.
  ASSERT_TRUE(runUntilAnswered([&] { return CounterBuySetting::Instance && CounterBuySetting::Instance->item_data.proItem; }));
  settle();
  const std::string info = std::string(kBuyerPanel) + "/Info/";
  EXPECT_EQ(uitest::Read(info + "Name"), "衬衫31");
  EXPECT_EQ(uitest::Read(info + "Duration"), "30/72");  // as the goods tooltip shows it
  EXPECT_EQ(uitest::Read(info + "Gold"), "30");
  EXPECT_EQ(uitest::Read(info + "Money"), "25");
  EXPECT_EQ(uitest::Read(info + "Sex"), "男生专用");
  EXPECT_EQ(uitest::Read(info + "Date"), "");

  const std::string num = info + "BuyNum/NumField";
  struct Step {
    const char* typed;
    const char* control;
    const char* shows;
  };
  // Typed amounts are brought into 1 to 99: "0" becomes 1 and "150" becomes 99. The buttons stop
  // at the same bounds, and an empty field counts as 1, so BtnAdd makes it 2. The last step leaves
  // 5 for the purchase below.
  for (const Step& s : {Step{"0", nullptr, "1"}, Step{"150", nullptr, "99"}, Step{"99", "BtnAdd", "99"},
                        Step{"1", "BtnRemind", "1"}, Step{"", "BtnRemind", "1"}, Step{"", "BtnAdd", "2"}, Step{"5", nullptr, "5"}}) {
    SCOPED_TRACE(std::string(s.typed) + " " + (s.control ? s.control : ""));
    ASSERT_TRUE(uitest::Type(num, s.typed));
    if (s.control) {
      ASSERT_TRUE(uitest::Click(info + "BuyNum/" + s.control));
    }
    EXPECT_EQ(uitest::Read(num), s.shows);
  }

  // Choosing another good keeps the amount: the form below sends item 32 with the 5 typed before.
  ASSERT_TRUE(uitest::Click(&CounterShopItemGrid::Instance->itemList.at(1)->gameObject()));
  EXPECT_EQ(uitest::Read(info + "Name"), "衬衫32");
  web.answer(kBuy, R"({"result":"ok"})");
  // Set before the click because the purchase itself triggers the reload that reads it.
  listReply["items"] = Json::array({good(31)});
  ASSERT_TRUE(uitest::Click(info + "BtnBuy"));
  EXPECT_EQ(formOf(kBuy), (Form{{"Token", kToken}, {"counter_id", "9"}, {"item_id", "32"}, {"amount", "5"}}));
  EXPECT_EQ(toastCount(CounterBuySetting::kBought), 1u);
  ASSERT_TRUE(waitForWeb(kList, 2));
  ASSERT_TRUE(runUntilAnswered([&] { return CounterBuySetting::Instance->item_data.proItem != nullptr; }));
  EXPECT_EQ(CounterBuySetting::Instance->item_data.id, 31);
  EXPECT_EQ(goodsShown(), std::vector<int32_t>{31});

  // Sold out: the labels stay, but nothing is selected to buy again.
  web.answer(kBuy, R"({"error":"物品已售出"})");
  // A refused purchase reloads the goods too, which is the third list request awaited below.
  listReply["items"] = Json::array();
  ASSERT_TRUE(uitest::Click(info + "BtnBuy"));
  EXPECT_EQ(toastCount("物品已售出"), 1u);
  ASSERT_TRUE(waitForWeb(kList, 3));
  EXPECT_TRUE(goodsShown().empty());
  EXPECT_EQ(uitest::Read(info + "Name"), "衬衫31");
  ASSERT_TRUE(uitest::Click(info + "BtnBuy"));
  EXPECT_EQ(toastCount(CounterBuySetting::kNoSelection), 1u);
  // The third click sent nothing: only the accepted and the refused purchase reached the server.
  EXPECT_EQ(web.count(kBuy), 2u);
}

TEST_F(CountersTest, EachLoadDecidesTheOwnerByItsOwnReplyAndARefusedLoadOpensNothingAndGivesTheRoomBack) {
  listReply = Json{{"error", "柜台不存在"}};
  host.clear();
  tap();
  ASSERT_TRUE(waitForWeb(kList));
  EXPECT_EQ(toastCount("柜台不存在"), 1u);
  EXPECT_EQ(CounterSetting::Instance.get(), nullptr);
  EXPECT_EQ(CounterBuySetting::Instance.get(), nullptr);
  // The tap takes the room's controls with 1 and the refused load gives them back with 0, although
  // no panel was opened.
  EXPECT_EQ(modes(), (std::vector<int32_t>{1, 0}));

  listReply = Json{{"name", "小美的柜台"}, {"owner_id", kOwnId}, {"items", goods}};
  openAsOwner();
  ASSERT_TRUE(uitest::Click(std::string(kOwnerPanel) + "/BtnClose"));
  settle(1);
  // Without "owner_id" the counter is not the last one's owner's.
  listReply = Json{{"items", goods}};
  tap();
  // The third request follows the refused load and the owner's load. It has to open the buyer's
  // panel even though the counter before it belonged to this user.
  ASSERT_TRUE(waitForWeb(kList, 3));
  EXPECT_EQ(CounterSetting::Instance.get(), nullptr);
  EXPECT_NE(CounterBuySetting::Instance.get(), nullptr);
  // The owner left by the previous load would be kOwnId, so 0 shows that a reply without the field
  // clears it.
  EXPECT_EQ(CounterOpener::Instance->owner_id, 0);
}

}  // namespace
}  // namespace lumivale::testing
