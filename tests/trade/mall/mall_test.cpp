// The clothing mall in the clothes shop: its pages, its product cells, and the purchase and gift
// dialogs that never go past what is still on sale.

#include <string>
#include <vector>

#include "../shops/cloth_fixture.h"
#include "inventory/items/dress_item_grid.h"
#include "trade/mall/buy_inventory_controoler.h"
#include "trade/mall/buy_item_grid.h"
#include "trade/mall/give_inventory_controller.h"

namespace lumivale::testing {
namespace {

using InventorySystem::BuyItemGrid;

constexpr const char* kBuy = "/invoke/itemshop/clothing_item_buy";
constexpr const char* kBuyPanelPath = "Canvas/BuyInventoryPanel(Clone)";
constexpr const char* kGivePanelPath = "Canvas/GiveInventoryPanel(Clone)";

class MallTest : public ClothFixture {
 protected:
  void tap(size_t k, const char* control) {
    ASSERT_TRUE(uitest::Click(mallCell(k)->gameObject().FindChild(control))) << control;
  }
  std::string buyPanel(const std::string& child) const { return std::string(kBuyPanelPath) + "/" + child; }
  std::string givePanel(const std::string& child) const { return std::string(kGivePanelPath) + "/" + child; }
};

TEST_F(MallTest, PagesComeNineAtATimeAndACellShowsOnlyItsOwnPagesProduct) {
  web.answer(kMall, mallPage(100, 12, 2));
  // The first page's pictures are held back until the second page is shown.
  for (int id = 100; id < 109; ++id) {
    web.serveFile(productPicture(id), png());
    web.stall(productPicture(id));
  }
  openShop();
  for (size_t k = 0; k < 9; ++k) {
    EXPECT_EQ(mallCell(k)->itemid, 100 + static_cast<int>(k));  // at once, before any picture
    EXPECT_EQ(mallCell(k)->sprite, nullptr);
  }
  EXPECT_EQ(uitest::Read(mallCell(0)->gameObject().FindChild("Remind")), "5");
  EXPECT_EQ(uitest::Read(mallCell(0)->gameObject().FindChild("Author")), "小美");
  EXPECT_EQ(mall()->getPageSum(), 2);
  settle(0.1);
  EXPECT_EQ(uitest::Read(std::string(kClothPanel) + "/Lists/Mall/currentPage"), "1");
  EXPECT_EQ(uitest::Read(std::string(kClothPanel) + "/Lists/Mall/pageSum"), "2");

  web.answer(kMall, mallPage(200, 4, 2));
  for (int id = 200; id < 204; ++id) web.serveFile(productPicture(id), png());
  ASSERT_TRUE(uitest::Click(std::string(kClothPanel) + "/Lists/Mall/BtnNext"));
  EXPECT_EQ(field(formOf(kMall), "page"), "2");
  for (size_t k = 0; k < 9; ++k) EXPECT_EQ(mall()->itemGridList[k]->activeSelf(), k < 4) << k;
  EXPECT_EQ(mallCell(4)->itemid, 0);
  // The first page's pictures come late (the downloads of one host wait in line behind them):
  // they change nothing of the second page.
  web.release();
  ASSERT_TRUE(runUntilAnswered([&] { return mallCell(3)->sprite != nullptr; }, 5));
  settle(0.5);
  auto& pictures = InventorySystem::ClothShopItemGrid::clothResMap;
  for (size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(mallCell(k)->itemid, 200 + static_cast<int>(k));
    EXPECT_EQ(mallCell(k)->sprite, pictures[200 + static_cast<int>(k)]) << k;
  }
  EXPECT_TRUE(InventorySystem::ClothShopItemGrid::clothResMap.count(100));  // kept for the run

  // The last page has no next one, the first no previous one.
  const size_t asked = web.count(kMall);
  ASSERT_TRUE(uitest::Click(std::string(kClothPanel) + "/Lists/Mall/BtnNext"));
  EXPECT_EQ(web.count(kMall), asked);
  ASSERT_TRUE(uitest::Click(std::string(kClothPanel) + "/Lists/Mall/BtnPrev"));
  ASSERT_TRUE(uitest::Click(std::string(kClothPanel) + "/Lists/Mall/BtnPrev"));
  EXPECT_EQ(web.count(kMall), asked + 1);

  // A category tab goes to its first page; the category shown asks nothing.
  ASSERT_TRUE(uitest::Click(std::string(kClothPanel) + "/Lists/Categories/Tab0"));
  EXPECT_EQ(web.count(kMall), asked + 1);
  ASSERT_TRUE(uitest::Click(std::string(kClothPanel) + "/Lists/Categories/Tab3"));
  EXPECT_EQ(formOf(kMall), (std::vector<std::pair<std::string, std::string>>{
                               {"Token", kToken}, {"category_id", "3"}, {"sex", "2"}, {"page", "1"}}));

  // A refusal is shown and the page stays as it was.
  web.answer(kMall, R"({"error":"商城维护中"})");
  ASSERT_TRUE(uitest::Click(std::string(kClothPanel) + "/Lists/Categories/Tab4"));
  EXPECT_EQ(toastCount("商城维护中"), 1u);
  EXPECT_EQ(mallCell(0)->itemid, 200);  // the page shown before stays
}

TEST_F(MallTest, ThePurchaseNeverGoesPastWhatIsLeftAndShowsTheProductsItems) {
  web.answer(kMall, mallPage(300, 1, 1, 2, 3));
  openShop();
  // What is sold comes from the product, not from what a label shows.
  mallCell(0)->gameObject().FindChild("Gold")->GetComponent<ui::Text>()->setText("1");
  tap(0, "BtnBuy");
  ASSERT_NE(BuyInventoryControoler::Instance.get(), nullptr);
  EXPECT_EQ(uitest::Read(buyPanel("Price")), "12金100铜");
  EXPECT_EQ(uitest::Read(buyPanel("NeedPay")), "12金100铜");
  ASSERT_NE(BuyItemGrid::Instance.get(), nullptr);
  EXPECT_EQ(BuyItemGrid::Instance->CurrentItemDataSum(), 2u);
  EXPECT_EQ(BuyItemGrid::Instance->itemList[0]->id, 3000);  // the first of its items
  EXPECT_TRUE(BuyItemGrid::Instance->itemList[2]->IsNull());
  // A tap on an item shows its texts.
  ASSERT_TRUE(uitest::Click(&BuyItemGrid::Instance->itemList[1]->gameObject()));
  ASSERT_NE(InventorySystem::DressToolTipSetting::Instance.get(), nullptr);
  EXPECT_TRUE(uitest::FindPath(buyPanel("ToolTip"))->activeSelf());
  EXPECT_EQ(uitest::Read(buyPanel("ToolTip/Property")), "男生专用");
  EXPECT_EQ(uitest::Read(buyPanel("ToolTip/Timeout")), "0/0");
  const std::string amount = buyPanel("BuyNum/NumField");
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(uitest::Click(buyPanel("BuyNum/BtnAdd")));
  EXPECT_EQ(uitest::Read(amount), "3");
  EXPECT_EQ(uitest::Read(buyPanel("NeedPay")), "36金300铜");
  ASSERT_TRUE(uitest::Type(amount, "10"));
  EXPECT_EQ(uitest::Read(amount), "3");
  ASSERT_TRUE(uitest::Type(amount, "0"));
  EXPECT_EQ(uitest::Read(amount), "1");
  ASSERT_TRUE(uitest::Click(buyPanel("BuyNum/BtnRemind")));
  EXPECT_EQ(uitest::Read(amount), "1");
  ASSERT_TRUE(uitest::Type(amount, "2"));

  web.answer(kBuy, R"({"error":"金币不足"})");
  ASSERT_TRUE(uitest::Click(buyPanel("BtnOk")));
  EXPECT_EQ(toastCount("金币不足"), 1u);
  EXPECT_NE(BuyInventoryControoler::Instance.get(), nullptr);  // stays open
  web.answer(kBuy, R"({"result":"ok"})");
  const size_t pages = web.count(kMall);
  ASSERT_TRUE(uitest::Click(buyPanel("BtnOk")));
  EXPECT_EQ(formOf(kBuy), (std::vector<std::pair<std::string, std::string>>{{"Token", kToken}, {"amount", "2"}, {"id", "300"}}));
  EXPECT_EQ(web.count(kMall), pages + 1);  // the mall's first page again
  EXPECT_EQ(field(formOf(kMall), "page"), "1");
  settle(0.5);
  EXPECT_EQ(BuyInventoryControoler::Instance.get(), nullptr);
}

TEST_F(MallTest, AGiftGoesToTheTypedReceiverAndARefusalIsWrittenIntoTheDialog) {
  web.answer(kMall, mallPage(400, 1, 1, 1, 3));
  openShop();
  tap(0, "BtnGive");
  ASSERT_NE(GiveInventoryController::Instance.get(), nullptr);
  EXPECT_EQ(uitest::Read(givePanel("NeedPay")), "12金100铜");
  ASSERT_TRUE(uitest::Type(givePanel("BuyNum/NumField"), "2"));
  EXPECT_EQ(uitest::Read(givePanel("NeedPay")), "24金200铜");  // the total follows every change
  ASSERT_TRUE(uitest::Click(givePanel("BuyNum/BtnAdd")));
  ASSERT_TRUE(uitest::Click(givePanel("BuyNum/BtnAdd")));
  EXPECT_EQ(uitest::Read(givePanel("BuyNum/NumField")), "3");
  EXPECT_EQ(uitest::Read(givePanel("NeedPay")), "36金300铜");
  ASSERT_TRUE(uitest::Type(givePanel("BuyNum/NumField"), ""));
  EXPECT_EQ(uitest::Read(givePanel("NeedPay")), "36金300铜");  // an empty field keeps the total
  ASSERT_TRUE(uitest::Type(givePanel("BuyNum/NumField"), "1"));
  ASSERT_TRUE(uitest::Type(givePanel("UserId"), "12345"));

  web.answer(kBuy, R"({"error":"用户不存在"})");
  ASSERT_TRUE(uitest::Click(givePanel("BtnOk")));
  EXPECT_EQ(uitest::Read(givePanel("Tip")), "用户不存在");
  EXPECT_EQ(toastCount("用户不存在"), 0u);
  web.answer(kBuy, R"({"result":"ok"})");
  ASSERT_TRUE(uitest::Click(givePanel("BtnOk")));
  EXPECT_EQ(formOf(kBuy), (std::vector<std::pair<std::string, std::string>>{
                              {"Token", kToken}, {"receiver_id", "12345"}, {"amount", "1"}, {"id", "400"}}));
  settle(0.5);
  EXPECT_EQ(GiveInventoryController::Instance.get(), nullptr);

  // No reply at all: the user is told, the dialog stays.
  tap(0, "BtnGive");
  web.answer(kBuy, "", 500);
  ASSERT_TRUE(uitest::Click(givePanel("BtnOk")));
  EXPECT_EQ(toastCount(GiveInventoryController::kNoReply), 1u);
  EXPECT_NE(GiveInventoryController::Instance.get(), nullptr);
}

}  // namespace
}  // namespace lumivale::testing
