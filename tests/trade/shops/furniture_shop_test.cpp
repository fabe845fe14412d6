// The furniture shop as the host opens it: the room interface hidden while it is open and shown
// again when it closes, a tab per furniture type, purchases through the purchase dialog.

#include <string>
#include <vector>

#include "shop_fixture.h"
#include "trade/shops/furniture_shop_item.h"
#include "trade/shops/furniture_shop_item_grid.h"

namespace lumivale::testing {
namespace {

using InventorySystem::FurnitureShopItem;
using InventorySystem::FurnitureShopItemGrid;

constexpr const char* kList = "/invoke/flea_market/good_list";
constexpr const char* kBuy = "/invoke/flea_market/buy";

// A goods reply with consecutive ids and equal prices: items(31, 2) lists 31 and 32, each at 500
// money and 20 gold. Tests therefore tell goods apart by id or by number, not by price.
std::string items(int first, int count) {
  std::string list;
  for (int i = 0; i < count; ++i)
    list += std::string(i ? "," : "") + R"({"id":)" + std::to_string(first + i) +
            R"(,"name":"沙发","category_id":203,"sp_id":"sf1","money":500,"gold":20,"description":"软软的沙发"})";
  return R"({"items":[)" + list + "]}";
}

class FurnitureShopTest : public ShopFixture {
 protected:
  FurnitureShopItemGrid* grid() { return FurnitureShopItemGrid::Instance.get(); }
  // Null both when the grid has no such cell and when the cell lacks the item component, so
  // callers can poll it while cells are still being made.
  FurnitureShopItem* cellAt(int i) {
    engine::GameObject* go = cellOf<FurnitureShopItemGrid>(i);
    return go ? go->GetComponent<FurnitureShopItem>() : nullptr;
  }
  // A cell counts once its itemid is no longer 0, since it can exist before its goods are put in.
  // Only the first `n` cells are looked at, so further cells do not make this false.
  bool filled(int n) {
    for (int i = 0; i < n; ++i)
      if (!cellAt(i) || cellAt(i)->itemid == 0) return false;
    return true;
  }
  // The first argument of each controlRoomUIShow call, in call order: 1 as the shop opens, 0 as it
  // closes.
  std::vector<int> roomModes() const {
    std::vector<int> modes;
    for (const auto* call : host.callsTo("controlRoomUIShow")) modes.push_back(std::get<int32_t>(call->args.at(0)));
    return modes;
  }
  void serveFurniture(int id) { web.serveFile("/res/item_design_official/0/" + std::to_string(id) + ".htm", png()); }
};

TEST_F(FurnitureShopTest, OpenedOverTheRoomItSellsATypesDesignsAndClosingGivesTheRoomItsInterfaceBack) {
  for (int id : {31, 32, 40}) serveFurniture(id);
  web.answer(kList, items(31, 2));
  // Drops the calls recorded during set-up, so roomModes() starts with this opening.
  host.clear();
  callHost("openFurnitureShop");
  ASSERT_TRUE(waitForWeb(kList));
  EXPECT_EQ(roomModes(), std::vector<int>{1});
  EXPECT_EQ(formOf(kList), (std::vector<std::pair<std::string, std::string>>{{"Token", kToken}, {"sort_id", "200"}}));

  // Scripted before the tap, so that the second request brings item 40 instead of the first tab's
  // goods.
  web.answer(kList, items(40, 1));
  ASSERT_TRUE(uitest::Click(std::string(kFurniturePanel) + "/Tabs/Tab3"));  // electrical goods
  ASSERT_TRUE(waitForWeb(kList, 2));
  EXPECT_EQ(formOf(kList), (std::vector<std::pair<std::string, std::string>>{{"Token", kToken}, {"sort_id", "203"}}));
  ASSERT_TRUE(runUntilAnswered([&] { return filled(1); }, 5));
  EXPECT_EQ(read(cellOf<FurnitureShopItemGrid>(0), "Gold"), "20");
  EXPECT_EQ(read(cellOf<FurnitureShopItemGrid>(0), "Money"), "500");

  // What a purchase sends comes from the goods, not from what a label shows.
  cellOf<FurnitureShopItemGrid>(0)->FindChild("Gold")->GetComponent<ui::Text>()->setText("1");
  ASSERT_TRUE(uitest::Click(cellOf<FurnitureShopItemGrid>(0)->FindChild("BtnBuy")));
  ASSERT_NE(BuyResControoler::Instance.get(), nullptr);
  EXPECT_TRUE(buyShows("BuyNum"));
  EXPECT_FALSE(buyShows("Discount"));
  EXPECT_EQ(buyText("NeedPay"), "20金500铜");
  ASSERT_TRUE(uitest::Click(std::string(kBuyPanel) + "/BuyNum/BtnAdd"));
  // Two pieces double both prices: 2 * 20 = 40 gold and 2 * 500 = 1000 money. The text is compared
  // exactly, including the space that appears once the amount has been changed.
  EXPECT_EQ(buyText("NeedPay"), "40金 1000铜");
  web.answer(kBuy, R"({"result":"ok"})");
  ASSERT_TRUE(uitest::Click(std::string(kBuyPanel) + "/BtnOk"));
  ASSERT_TRUE(waitForWeb(kBuy));
  // The pairs are compared as a vector, so their order counts as well as their values.
  EXPECT_EQ(formOf(kBuy), (std::vector<std::pair<std::string, std::string>>{
                              {"Token", kToken}, {"limit", "0"}, {"amount", "2"}, {"fma_item_id", "40"}}));
  EXPECT_EQ(toastCount("购买成功!"), 1u);

  // The purchase dialog is still open after the purchase and is closed on its own before the shop.
  ASSERT_TRUE(uitest::Click(std::string(kBuyPanel) + "/BtnClose"));
  ASSERT_TRUE(uitest::Click(std::string(kFurniturePanel) + "/BtnClose"));
  settle(0.5);
  EXPECT_EQ(grid(), nullptr);
  EXPECT_EQ(roomModes(), (std::vector<int>{1, 0}));
}

TEST_F(FurnitureShopTest, AShownTypeIsDrawnAgainFromItsGoodsAndOutdoorFurnitureKeepsItsOwn) {
  for (int id = 31; id < 45; ++id) serveFurniture(id);
  web.answer(kList, items(31, 7));
  callHost("openFurnitureShop");
  ASSERT_TRUE(waitForWeb(kList));
  ASSERT_TRUE(runUntilAnswered([&] { return filled(7); }, 5));
  auto& layout = grid()->list.layout;
  EXPECT_FLOAT_EQ(grid()->scroll->content->sizeDelta().y, 3 * layout.itemHeight + 2 * layout.itemPadding);  // 3 + 3 + 1
  // Counted from 0 in rows of three, cell 4 is in row 1, column 1: one step right and one step
  // down, where down is negative y.
  EXPECT_EQ(ui::RectTransform::Of(*cellOf<FurnitureShopItemGrid>(4)).anchoredPosition(),
            glm::vec2(layout.itemWidth + layout.itemPadding, -(layout.itemHeight + layout.itemPadding)));
  // Kept only to compare addresses; it is not dereferenced after the redraw replaces the cell.
  engine::GameObject* before = cellOf<FurnitureShopItemGrid>(0);
  grid()->ShowItems(200);  // the type shown, chosen again
  settle(0.1);
  // Still one request: the redraw uses the goods already fetched.
  EXPECT_EQ(web.count(kList), 1u);
  ASSERT_TRUE(runUntilAnswered([&] { return filled(7); }, 5));
  EXPECT_NE(cellOf<FurnitureShopItemGrid>(0), before);  // made afresh

  web.answer(kList, items(41, 2));
  ASSERT_TRUE(uitest::Click(std::string(kFurniturePanel) + "/Tabs2/Tab0"));  // outdoor
  ASSERT_TRUE(waitForWeb(kList, 2));
  EXPECT_EQ(field(formOf(kList), "sort_id"), "205");
  ASSERT_TRUE(runUntilAnswered([&] { return filled(2); }, 5));
  // The seats start at 31, so 41 in the first cell shows that the outdoor reply is the one drawn.
  EXPECT_EQ(cellAt(0)->itemid, 41);
  ASSERT_TRUE(uitest::Click(std::string(kFurniturePanel) + "/Tabs/Tab0"));
  ASSERT_TRUE(runUntilAnswered([&] { return filled(7); }, 5));
  // The scripted reply still holds the two outdoor goods, so a total of 7 can only come from the
  // seats kept earlier.
  EXPECT_EQ(grid()->ItemTotalCount(), 7);  // the seats were not mixed with the outdoor goods
  ASSERT_TRUE(uitest::Click(std::string(kFurniturePanel) + "/Tabs2/Tab0"));
  ASSERT_TRUE(runUntilAnswered([&] { return filled(2); }, 5));
  // filled(2) would hold for the seven seats too; the total is what shows that the outdoor goods
  // are back.
  EXPECT_EQ(grid()->ItemTotalCount(), 2);
  EXPECT_EQ(web.count(kList), 2u);  // outdoor goods kept too

  // An error reply is shown and changes nothing.
  web.answer(kList, R"({"error":"家具商城维护中"})");
  ASSERT_TRUE(uitest::Click(std::string(kFurniturePanel) + "/Tabs2/Tab4"));  // others
  ASSERT_TRUE(waitForWeb(kList, 3));
  EXPECT_EQ(toastCount("家具商城维护中"), 1u);
  // The outdoor cells shown before the tap are gone too, and the error reply makes no new ones.
  EXPECT_EQ(grid()->list.cellCount(), 0u);
}

}  // namespace
}  // namespace lumivale::testing
