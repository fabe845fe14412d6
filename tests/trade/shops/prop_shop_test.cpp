// The props shop and its purchase dialog, driven as the host and the user drive them: the guided
// task opens the shop, taps buy and confirm, the web interface answers.

#include <string>
#include <vector>

#include "core/state/base_data.h"
#include "engine/time.h"
#include "shop_fixture.h"
#include "trade/shops/pro_shop_item.h"
#include "trade/shops/pro_shop_item_grid.h"
#include "ui/scroll_rect.h"

namespace lumivale::testing {
namespace {

using InventorySystem::ProShopItem;
using InventorySystem::ProShopItemGrid;
using InventorySystem::ResType;

constexpr const char* kNew = "/invoke/itemshop/get_new_goods";
constexpr const char* kAll = "/invoke/itemshop/get_all_goods";
constexpr const char* kBuy = "/invoke/itemshop/buy";
constexpr const char* kFinish = "/invoke/task/finish_task";

std::string goods(int first, int count, const std::string& extra = "") {
  std::string list;
  for (int i = 0; i < count; ++i)
    list += std::string(i ? "," : "") + R"({"goods_id":)" + std::to_string(first + i) +
            R"(,"name":"烟花","unit":"个","sp_id":"yh1","ogold":0,"gold":5,"description":"放一朵烟花","batch":1})";
  return "{" + extra + R"("list":[)" + list + "]}";
}

class PropShopTest : public ShopFixture {
 protected:
  void SetUp() override {
    ShopFixture::SetUp();
    servePicture("yh1");
  }
  ProShopItemGrid* grid() { return ProShopItemGrid::Instance.get(); }
  ProShopItem* cellAt(int i) {
    engine::GameObject* go = cellOf<ProShopItemGrid>(i);
    return go ? go->GetComponent<ProShopItem>() : nullptr;
  }
  // Opens the shop as the host does and waits for the first tab's cells.
  void openShop(size_t cells = 1) {
    callHost("openPropShop");
    ASSERT_TRUE(waitForWeb(kNew));
    ASSERT_TRUE(runUntilAnswered([&] { return grid() && filled() >= cells; }, 5)) << filled();
  }
  size_t filled() {
    size_t n = 0;
    for (int i = 0; grid() && i < grid()->ItemTotalCount(); ++i)
      if (ProShopItem* c = cellAt(i); c && c->itemid != 0) ++n;
    return n;
  }
  void tapBuy(int i) { ASSERT_TRUE(uitest::Click(cellOf<ProShopItemGrid>(i)->FindChild("BtnBuy"))); }
  std::string lastLines() {
    std::string out;
    for (const auto& l : log.lines()) out += l.text + "\n";
    return out;
  }
  BuyResControoler* dialog() { return BuyResControoler::Instance.get(); }
  void confirm() { ASSERT_TRUE(uitest::Click(std::string(kBuyPanel) + "/BtnOk")); }
};

TEST_F(PropShopTest, TheGuidedShopSellsAtItsDiscountAndReportsTheTaskASecondLater) {
  web.answer(kNew, R"({"discount":"0.8","list":[{"goods_id":7,"name":"烟花","unit":"个","sp_id":"yh1","ogold":12,"gold":10,"description":"放一朵烟花","batch":1}]})");
  web.answer(kBuy, R"({"result":"ok"})");
  web.answer(kFinish, R"({"name":"买一件道具"})");
  callHost("setTaskList", "1016");
  callHost("guide", "1016");
  ASSERT_TRUE(waitForWeb(kNew));
  EXPECT_EQ(formOf(kNew), (std::vector<std::pair<std::string, std::string>>{{"Token", kToken}, {"sort_id", "0"}}));
  ASSERT_TRUE(runUntilAnswered([&] { return filled() == 1; }, 5)) << lastLines();
  engine::GameObject* cell = cellOf<ProShopItemGrid>(0);
  EXPECT_EQ(read(cell, "OGold"), "12金/个");
  EXPECT_TRUE(cell->FindChild("Line")->activeSelf());
  EXPECT_EQ(read(cell, "Gold"), "10金/个");
  EXPECT_EQ(read(cell, "Name"), "烟花");

  tapBuy(0);
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(buyText("NeedPay"), "10金0铜");
  EXPECT_TRUE(buyShows("Discount"));
  EXPECT_EQ(buyText("Discount/Price"), "8金0铜");
  EXPECT_EQ(buyText("Discount/Num"), "80%");
  EXPECT_EQ(buyText("Name"), "烟花");
  ASSERT_TRUE(uitest::Click(std::string(kBuyPanel) + "/BuyNum/BtnAdd"));
  EXPECT_EQ(buyText("NeedPay"), "20金 0铜");
  EXPECT_EQ(buyText("Discount/Price"), "8金0铜");  // the unit's discounted price stays

  confirm();
  ASSERT_TRUE(waitForWeb(kBuy));
  EXPECT_EQ(formOf(kBuy), (std::vector<std::pair<std::string, std::string>>{
                              {"Token", kToken}, {"limit", "0"}, {"amount", "2"}, {"goods_id", "7"}}));
  ASSERT_TRUE(runUntil([&] { return toastCount("购买成功!") == 1; }, 2));
  const double bought = engine::Time::time();
  settle(0.8);
  EXPECT_EQ(web.count(kFinish), 0u);  // not before a second has passed
  ASSERT_TRUE(waitForWeb(kFinish));
  EXPECT_GE(engine::Time::time() - bought, 1.0 - kFrame);
  EXPECT_EQ(field(formOf(kFinish), "tid"), "1016");
  EXPECT_EQ(toastCount("恭喜您完成任务：买一件道具"), 1u);
  EXPECT_TRUE(BaseData::taskList.empty());

  // A second purchase finds the task done: no report.
  confirm();
  ASSERT_TRUE(waitForWeb(kBuy, 2));
  settle(1.5);
  EXPECT_EQ(web.count(kFinish), 1u);
  EXPECT_NE(dialog(), nullptr);  // the dialog stays open after a purchase
}

TEST_F(PropShopTest, TheAmountStaysWithinOneAndNinetyNineAndTheDiscountRowFollowsTheFactor) {
  web.answer(kNew, goods(1, 1));
  openShop();
  tapBuy(0);
  BuyResControoler* d = dialog();
  ASSERT_NE(d, nullptr);
  const std::string amountField = std::string(kBuyPanel) + "/BuyNum/NumField";
  struct Step {
    const char* typed;  // nullptr: a control
    const char* control;
    const char* shows;
  } steps[] = {{"98", nullptr, "98"}, {nullptr, "BtnAdd", "99"}, {nullptr, "BtnAdd", "99"}, {"150", nullptr, "99"},
               {"0", nullptr, "1"},   {nullptr, "BtnRemind", "1"}, {"3", nullptr, "3"},    {nullptr, "BtnRemind", "2"},
               {"-4", nullptr, "1"}};
  for (const auto& s : steps) {
    if (s.typed) ASSERT_TRUE(uitest::Type(amountField, s.typed));
    else ASSERT_TRUE(uitest::Click(std::string(kBuyPanel) + "/BuyNum/" + s.control));
    EXPECT_EQ(uitest::Read(amountField), s.shows) << (s.typed ? s.typed : s.control);
  }
  EXPECT_EQ(buyText("NeedPay"), "5金 0铜");
  // An empty field keeps the last total; plus starts again from one.
  ASSERT_TRUE(uitest::Type(amountField, ""));
  EXPECT_EQ(buyText("NeedPay"), "5金 0铜");
  ASSERT_TRUE(uitest::Click(std::string(kBuyPanel) + "/BuyNum/BtnAdd"));
  EXPECT_EQ(uitest::Read(amountField), "2");

  struct Discount {
    float factor;
    int gold;
    const char* row;  // nullptr: no row
    const char* percent;
  } discounts[] = {{0.5f, 9, "5金0铜", "50%"}, {0.8f, 9, "7金0铜", "80%"}, {0.8f, 10, "8金0铜", "80%"},
                   {1.0f, 9, nullptr, nullptr}, {-1.0f, 9, nullptr, nullptr}, {0.0f, 9, "0金0铜", "0%"}};
  for (const auto& c : discounts) {
    d->initData("1", "烟花", c.gold, 0, 1, ResType::PropRes, 1, "", c.factor);
    EXPECT_EQ(buyShows("Discount"), c.row != nullptr) << c.factor;
    if (!c.row) continue;
    EXPECT_EQ(buyText("Discount/Price"), c.row) << c.factor << " on " << c.gold;
    EXPECT_EQ(buyText("Discount/Num"), c.percent);
  }
  EXPECT_EQ(BuyResControoler::Round(7.5, 0), 8);
  EXPECT_EQ(BuyResControoler::Round(-2.5, 0), -3);
  EXPECT_EQ(BuyResControoler::Round(2.345, 2), 2.35);

  // Without the batch flag the amount row is hidden and one is bought.
  web.answer(kBuy, R"({"result":"ok"})");
  d->initData("9", "宝箱", 30, 0, 1, ResType::PropRes, 0, "", -1);
  EXPECT_FALSE(buyShows("BuyNum"));
  EXPECT_EQ(buyText("NeedPay"), "30金0铜");
  confirm();
  ASSERT_TRUE(waitForWeb(kBuy));
  EXPECT_EQ(field(formOf(kBuy), "amount"), "1");
}

TEST_F(PropShopTest, AConfirmWhileAPurchaseRunsSendsNothingAndSilenceOrAnErrorIsToldToTheUser) {
  web.answer(kNew, goods(1, 1));
  openShop();
  tapBuy(0);
  web.stall(kBuy);
  confirm();
  ASSERT_TRUE(runUntilAnswered([&] { return web.count(kBuy) == 1; }, 5));
  confirm();
  confirm();
  settle(0.3);
  EXPECT_EQ(web.count(kBuy), 1u);
  EXPECT_TRUE(dialog()->purchaseRunning());
  web.release();
  // Unscripted, the purchase fails with an HTTP error: no reply text at all.
  ASSERT_TRUE(runUntilAnswered([&] { return toastCount(BuyResControoler::kNoReply) == 1; }, 5)) << lastLines();
  EXPECT_EQ(toastCount("购买成功!"), 0u);
  EXPECT_FALSE(dialog()->purchaseRunning());

  web.answer(kBuy, R"({"error":"金币不足"})");
  confirm();
  ASSERT_TRUE(runUntilAnswered([&] { return toastCount("金币不足") == 1; }, 5));
  EXPECT_EQ(buyText("NeedPay"), "5金0铜");  // the dialog stays as it was

  // Confirming an empty dialog names the fault and sends nothing.
  ASSERT_TRUE(uitest::Click(std::string(kBuyPanel) + "/BtnClose"));
  settle(0.5);
  EXPECT_EQ(dialog(), nullptr);
  ui::Prefabs::Instantiate(BuyResControoler::kPanel, engine::GameObject::Find("Canvas"));
  settle();
  confirm();
  EXPECT_EQ(toastCount(BuyResControoler::kNoGoods), 1u);
  settle(0.3);
  EXPECT_EQ(web.count(kBuy), 2u);
}

TEST_F(PropShopTest, EachTabAsksOnceAndAReplyIsFiledUnderTheTabThatAsked) {
  struct Tab {
    int main, sub;
    const char* path;
    const char* sort;
    const char* kind;
  } tabs[] = {{1, 0, kAll, "1", "13"}, {1, 1, kAll, "1", "14"}, {1, 2, kAll, "1", "3"}, {1, 3, kAll, "1", "3"},
              {1, 4, kAll, "1", "4"},  {2, 4, kAll, "2", "5"},  {3, 4, kAll, "4", "11"}};
  for (const auto& t : tabs) {
    auto row = ProShopItemGrid::rowOf(static_cast<InventorySystem::ProItemType>(t.main), static_cast<InventorySystem::DressUpType>(t.sub));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->path, std::string(t.path));
    EXPECT_EQ(std::to_string(row->sortId), t.sort);
    EXPECT_EQ(std::to_string(row->kindId.value_or(-1)), t.kind) << t.main << "/" << t.sub;
  }
  EXPECT_FALSE(ProShopItemGrid::rowOf(static_cast<InventorySystem::ProItemType>(7), {}));

  web.answer(kNew, goods(1, 3, R"("discount":0.8,)"));
  openShop(3);
  // The dress-up tab is asked; while its answer is under way the user goes back to new goods and
  // asks for dress-up again.
  web.stall(kAll);
  ASSERT_TRUE(uitest::Click(std::string(kPropPanel) + "/Tabs/Tab1"));
  ASSERT_TRUE(runUntilAnswered([&] { return web.count(kAll) == 1; }, 5));
  EXPECT_EQ(formOf(kAll), (std::vector<std::pair<std::string, std::string>>{{"Token", kToken}, {"sort_id", "1"}, {"kind_id", "13"}}));
  ASSERT_TRUE(uitest::Click(std::string(kPropPanel) + "/Tabs/Tab0"));
  ASSERT_TRUE(runUntilAnswered([&] { return filled() == 3; }, 5));  // from its cache
  ASSERT_TRUE(uitest::Click(std::string(kPropPanel) + "/Tabs/Tab1"));
  settle(0.2);
  EXPECT_EQ(web.count(kAll), 1u);  // under way: not asked again
  ASSERT_TRUE(uitest::Click(std::string(kPropPanel) + "/Tabs/Tab0"));
  web.answer(kAll, goods(100, 2));  // no discount in it
  web.release();
  settle(0.5);
  EXPECT_EQ(grid()->ItemTotalCount(), 3);  // new goods still shown
  ASSERT_TRUE(runUntilAnswered([&] { return filled() == 3; }, 5));
  ASSERT_TRUE(uitest::Click(std::string(kPropPanel) + "/Tabs/Tab1"));
  ASSERT_TRUE(runUntilAnswered([&] { return filled() == 2; }, 5));
  EXPECT_EQ(cellAt(0)->itemid, 100);  // the dress-up goods, filed where they were asked for
  EXPECT_EQ(web.count(kAll), 1u);
  EXPECT_EQ(web.count(kNew), 1u);
  EXPECT_FLOAT_EQ(grid()->GetDiscount(), 0.8f);  // a reply without a discount keeps the last one
  EXPECT_TRUE(uitest::FindPath(std::string(kPropPanel) + "/SubTabs")->activeSelf());  // dress-up shows its sub-tabs
}

TEST_F(PropShopTest, ScrollingMakesTheCellsComingIntoViewAndEveryGoodIsReachable) {
  web.answer(kNew, goods(1, 41));
  openShop(12);
  auto& layout = grid()->list.layout;
  EXPECT_EQ(grid()->ItemTotalCount(), 41);
  EXPECT_EQ(grid()->list.cellCount(), 12u);  // six rows of two
  const float rows = 21;  // the last row holds one good
  EXPECT_FLOAT_EQ(grid()->scroll->content->sizeDelta().y, rows * layout.itemHeight + (rows - 1) * layout.itemPadding);
  // Three rows further down.
  grid()->scroll->content->setAnchoredPosition({0, 3 * (layout.itemHeight + layout.itemPadding)});
  settle(0.1);
  EXPECT_EQ(grid()->index(), 3);
  EXPECT_EQ(grid()->list.cellCount(), 18u);
  for (int i = 0; i < 18; ++i) EXPECT_NE(cellOf<ProShopItemGrid>(i), nullptr) << i;
  EXPECT_EQ(cellOf<ProShopItemGrid>(18), nullptr);
  grid()->scroll->content->setAnchoredPosition({0, grid()->scroll->content->sizeDelta().y - 100});
  ASSERT_TRUE(runUntilAnswered([&] { return cellAt(40) && cellAt(40)->itemid == 41; }, 5));
  // Leaving the tab removes its cells; its goods stay for the next showing.
  ASSERT_TRUE(uitest::Click(std::string(kPropPanel) + "/Tabs/Tab2"));
  settle(0.1);
  EXPECT_EQ(grid()->list.cellCount(), 0u);
  ASSERT_NE(grid()->cached(0), nullptr);
  EXPECT_EQ(grid()->cached(0)->size(), 41u);
}

}  // namespace
}  // namespace lumivale::testing
