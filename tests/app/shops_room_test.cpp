// The shops in the packaged room as the host and the user meet them, against the embedded sandbox:
// the host's entry points open them, taps on the screen buy, the sandbox charges and fills the bag,
// and the new money reaches the host.

#include <gtest/gtest.h>

#include <string>

#include "core/state/user.h"
#include "engine/camera.h"
#include "engine/input.h"
#include "inventory/bag/item_grid2.h"
#include "platform/http_client.h"
#include "platform/json_body.h"
#include "room_fixture.h"
#include "social/family/family_create.h"
#include "support/ui_driver.h"
#include "trade/mall/cloth_shop_item_grid.h"
#include "trade/shops/buy_res_controoler.h"
#include "trade/shops/cloth_shop_manager.h"
#include "trade/shops/furniture_shop_item_grid.h"
#include "trade/shops/pro_shop_item_grid.h"
#include "trade/vip/upgrate_tips.h"

namespace lumivale {
namespace {

using InventorySystem::FurnitureShopItemGrid;
using InventorySystem::ProShopItemGrid;

class ShopsRoomTest : public testing::RoomFixture {
 protected:
  void SetUp() override {
    RoomFixture::SetUp();
    enterRoom();
  }
  std::vector<std::pair<int, int>> moneyCalls() const {
    std::vector<std::pair<int, int>> out;
    for (const auto* c : host.callsTo("updateMoney")) out.emplace_back(std::get<int32_t>(c->args.at(0)), std::get<int32_t>(c->args.at(1)));
    return out;
  }
  // The user's bag as the sandbox keeps it.
  nlohmann::ordered_json bag(const char* list) {
    auto r = platform::postForm("http://127.0.0.1:" + std::to_string(sandbox.webPort()) + "/invoke/item/find_items",
                                {{"Token", kToken}, {"status", "2"}}, 5);
    auto j = platform::parseJsonTree(r.body);
    return j ? (*j)[list] : nlohmann::ordered_json();
  }
  // A finger's tap at a screen point, as the README gives them.
  void tapAt(float x, float y) {
    engine::Input::Tap({x, y}, 0.1);
    engine.advance(0.3);
  }
  template <class Grid>
  bool firstCellFilled() {
    Grid* grid = Grid::Instance.get();
    engine::GameObject* cell = grid ? grid->list.cell(0) : nullptr;
    return cell && cell->FindChild("Name") && !uitest::Read(cell->FindChild("Name")).empty();
  }
};

TEST_F(ShopsRoomTest, APropAndASofaBoughtByTapsReachTheBagAndTheHostHearsTheMoney) {
  ASSERT_TRUE(HostEntry::Call("BaseData", "openPropShop", ""));
  ASSERT_TRUE(runUntilAnswered([&] { return firstCellFilled<ProShopItemGrid>(); }, 10));
  tapAt(450, 1188);  // the first goods' buy
  ASSERT_NE(BuyResControoler::Instance.get(), nullptr);
  EXPECT_EQ(uitest::Read("Canvas/BuyResPanel(Clone)/Discount/Num"), "80%");
  tapAt(700, 1010);  // plus
  tapAt(320, 720);   // confirm
  ASSERT_TRUE(runUntilAnswered([&] { return !moneyCalls().empty(); }, 10)) << lastLog();
  EXPECT_EQ(moneyCalls().back(), (std::pair{104, 5000}));  // two at 10 gold, 0.8 off
  EXPECT_EQ(toastCount("购买成功!"), 1u);
  tapAt(760, 720);   // close the dialog
  engine.advance(0.5);
  tapAt(960, 1660);  // close the shop
  ASSERT_TRUE(runUntil([&] { return ProShopItemGrid::Instance.get() == nullptr; }, 2));

  host.clear();
  ASSERT_TRUE(HostEntry::Call("BaseData", "openFurnitureShop", ""));
  ASSERT_TRUE(runUntilAnswered([&] { return firstCellFilled<FurnitureShopItemGrid>(); }, 10));
  EXPECT_EQ(std::get<int32_t>(host.last("controlRoomUIShow")->args.at(0)), 1);
  tapAt(330, 1055);  // the sofa's buy
  tapAt(320, 720);   // confirm
  ASSERT_TRUE(runUntilAnswered([&] { return !moneyCalls().empty(); }, 10)) << lastLog();
  EXPECT_EQ(moneyCalls().back(), (std::pair{84, 4500}));
  bool sofa = false;
  for (const auto& e : bag("furniture_item_list")) sofa |= e.value("fma_id", 0) == 6001;
  EXPECT_TRUE(sofa) << "the sofa lies in the bag's furniture tab";
  tapAt(760, 720);
  engine.advance(0.5);
  tapAt(960, 1660);
  ASSERT_TRUE(runUntil([&] { return FurnitureShopItemGrid::Instance.get() == nullptr; }, 2));
  EXPECT_EQ(std::get<int32_t>(host.last("controlRoomUIShow")->args.at(0)), 0);
}

TEST_F(ShopsRoomTest, TheFamilyPromptLeadsToThePropsShopWhereTheFamilyTokenIsBought) {
  tapAt(820, 80);  // the bottom bar's 家族: a new user has none
  ASSERT_TRUE(runUntilAnswered([&] { return FamilyBuyOrder::Instance.get() != nullptr; }, 10)) << lastLog();
  host.clear();
  tapAt(400, 820);  // 去购买
  ASSERT_TRUE(runUntilAnswered([&] { return firstCellFilled<ProShopItemGrid>(); }, 10)) << lastLog();
  // The prompt's popup closes with its own animation, which a fast reply can outrun.
  EXPECT_TRUE(runUntil([&] { return FamilyBuyOrder::Instance.get() == nullptr; }, 2));
  ASSERT_NE(host.last("controlRoomUIShow"), nullptr);
  EXPECT_EQ(std::get<int32_t>(host.last("controlRoomUIShow")->args.at(0)), 1);

  // The new goods sell the family token (each cell fills once its picture is in).
  engine::GameObject* token = nullptr;
  ASSERT_TRUE(runUntilAnswered([&] {
    for (int i = 0; auto* cell = ProShopItemGrid::Instance->list.cell(i); ++i)
      if (uitest::Read(cell->FindChild("Name")) == "家族令") token = cell;
    return token != nullptr;
  }, 10)) << lastLog();
  ASSERT_TRUE(uitest::Click(token->FindChild("BtnBuy")));
  engine.advance(0.3);
  tapAt(320, 720);  // confirm
  ASSERT_TRUE(runUntilAnswered([&] { return !moneyCalls().empty(); }, 10)) << lastLog();
  EXPECT_EQ(moneyCalls().back(), (std::pair{80, 5000}));  // 50 gold, 0.8 off
  int tokens = 0;
  for (const auto& e : bag("prop_item_list")) tokens += e.value("sp_id", "") == "ga1";
  EXPECT_EQ(tokens, 2) << "beside the one every sandbox user starts with";
}

TEST_F(ShopsRoomTest, TheClothesShopOpensInTheRoomsFittingRoomAndTheMallSells) {
  engine::Camera* main = engine::Camera::main();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(HostEntry::Call("BaseData", "openClothShop", ""));
  ClothShopManager* room = nullptr;
  ASSERT_TRUE(runUntilAnswered([&] {
    room = ClothShopManager::Instance.get();
    return room && room->character.get() && InventorySystem::ClothShopItemGrid::Instance.get() &&
           InventorySystem::ClothShopItemGrid::Instance->itemList[0]->itemid != 0;
  }, 15)) << lastLog();
  EXPECT_FALSE(main->gameObject().activeInHierarchy());
  EXPECT_TRUE(room->camera->gameObject().activeInHierarchy());
  EXPECT_EQ(room->character->transform().localScale(), glm::vec3(40));
  tapAt(200, 537);  // the first product's buy
  tapAt(400, 620);  // confirm
  ASSERT_TRUE(runUntilAnswered([&] { return !moneyCalls().empty(); }, 10)) << lastLog();
  engine.advance(0.5);  // the purchase dialog closes itself
  tapAt(990, 1840);     // close the shop
  ASSERT_TRUE(runUntil([&] { return room->character.get() == nullptr; }, 2));
  EXPECT_TRUE(main->gameObject().activeInHierarchy());
}

TEST_F(ShopsRoomTest, ANinthWornItemOffersVipAndTheSandboxMakesTheUserAVip) {
  ASSERT_EQ(User::instance->vip_type, 0);
  auto* worn = engine::GameObject::Create("WornGrid")->AddComponent<InventorySystem::ItemGrid2>();
  engine.advance(0.1);
  for (int i = 1; i <= 9; ++i) {
    InventorySystem::ItemData d;
    d.id = i;
    d.num = 1;
    d.proItem = std::make_shared<ProdutItem>();
    worn->AddItem(d);
  }
  ASSERT_TRUE(runUntil([&] { return UpgrateTips::Instance.get() != nullptr; }, 2));
  ASSERT_TRUE(uitest::Tap("Canvas/UpgrateTips(Clone)/BtnOk"));
  engine.advance(0.3);
  EXPECT_EQ(User::instance->vip_type, 1);
  ASSERT_TRUE(runUntilAnswered([&] { return !moneyCalls().empty(); }, 10));
  EXPECT_EQ(moneyCalls().back().first, 90);
}

}  // namespace
}  // namespace lumivale
