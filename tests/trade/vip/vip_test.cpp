// The VIP dialog as the bag's worn-clothes grid offers it: a user without VIP who would wear more
// than a page of slots is offered VIP; buying it makes the user a VIP at once.

#include <memory>
#include <string>
#include <vector>

#include "../shops/shop_fixture.h"
#include "core/state/user.h"
#include "inventory/bag/item_grid2.h"
#include "trade/vip/upgrate_tips.h"

namespace lumivale::testing {
namespace {

using InventorySystem::ItemData;
using InventorySystem::ItemGrid2;

constexpr const char* kUpgrade = "/invoke/item/to_upgrade_vip";
constexpr const char* kTips = "Canvas/UpgrateTips(Clone)";

class VipTest : public ShopFixture {
 protected:
  void SetUp() override {
    ShopFixture::SetUp();
    engine::GameObject::Create("UpgradeTipsOpener")->AddComponent<UpgradeTipsOpener>();
    worn = engine::GameObject::Create("WornGrid")->AddComponent<ItemGrid2>();
    settle();
    for (int i = 1; i <= 8; ++i) ASSERT_TRUE(worn->AddItem(garment(i)));
  }
  static ItemData garment(int id) {
    auto item = std::make_shared<ProdutItem>();
    item->item_id = id;
    item->category_id = 102;
    ItemData d;
    d.id = id;
    d.num = 1;
    d.proItem = item;
    return d;
  }
  UpgrateTips* tips() const { return UpgrateTips::Instance.get(); }
  ItemGrid2* worn = nullptr;
};

TEST_F(VipTest, AFullWornGridOffersVipOnceAndBuyingItGivesTheSlots) {
  ASSERT_EQ(User::instance->vip_type, 0);
  EXPECT_FALSE(worn->AddItem(garment(9)));
  ASSERT_NE(tips(), nullptr);
  EXPECT_FALSE(worn->AddItem(garment(9)));  // open already: not a second one
  settle();
  EXPECT_EQ(engine::GameObject::Find("Canvas")->FindChild("UpgrateTips(Clone)") != nullptr, true);
  EXPECT_EQ(tips()->goodId, 944);

  web.answer(kUpgrade, R"({"result":"ok"})");
  ASSERT_TRUE(uitest::Click(std::string(kTips) + "/BtnOk"));  // no choice made: the month
  EXPECT_EQ(formOf(kUpgrade), (std::vector<std::pair<std::string, std::string>>{{"Token", kToken}, {"goods_id", "944"}}));
  EXPECT_EQ(User::instance->vip_type, 1);
  settle(0.5);
  EXPECT_EQ(tips(), nullptr);
  EXPECT_TRUE(worn->AddItem(garment(9)));  // a VIP has the slots
  settle(0.3);
  EXPECT_EQ(tips(), nullptr);
}

TEST_F(VipTest, AChoiceIsBoughtARefusalIsShownAndSilenceKeepsTheDialog) {
  EXPECT_FALSE(worn->AddItem(garment(9)));
  ASSERT_NE(tips(), nullptr);
  ASSERT_TRUE(uitest::Click(std::string(kTips) + "/Choices/Vip946"));
  EXPECT_EQ(tips()->goodId, 946);

  // Unanswered (the server knows no such path): nothing bought, the dialog stays for another try.
  ASSERT_TRUE(uitest::Click(std::string(kTips) + "/BtnOk"));
  EXPECT_EQ(toastCount(UpgrateTips::kNoReply), 1u);
  settle(0.5);
  ASSERT_NE(tips(), nullptr);

  web.answer(kUpgrade, R"({"error":"金币不足"})");
  ASSERT_TRUE(uitest::Click(std::string(kTips) + "/BtnOk"));
  EXPECT_EQ(field(formOf(kUpgrade), "goods_id"), "946");
  EXPECT_EQ(toastCount("金币不足"), 1u);
  EXPECT_EQ(User::instance->vip_type, 0);
  settle(0.5);
  EXPECT_EQ(tips(), nullptr);  // closed whatever the reply
}

}  // namespace
}  // namespace lumivale::testing
