// The clothes shop and its fitting room as the host opens them and the user uses them: the camera
// switch, the figure on its stage, products tried on, the figure turned by dragging, the sex tabs,
// the system clothes bought through the purchase dialog, and closing.

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "cloth_fixture.h"
#include "engine/input.h"
#include "engine/render_target.h"
#include "trade/shops/cloth_res_item.h"
#include "trade/shops/cloth_res_item_grid.h"
#include "trade/shops/cloth_shop_panel_controller.h"

namespace lumivale::testing {
namespace {

using InventorySystem::ClothResItem;
using InventorySystem::ClothResItemGrid;

constexpr const char* kClothes = "/invoke/function/get_cloth_item_product";
constexpr const char* kBuyCloth = "/invoke/shop/buy";

class ClothShopTest : public ClothFixture {
 protected:
  glm::vec2 figureOnScreen() const {
    return glm::vec2(fittingCamera->GetComponent<engine::Camera>()->WorldToScreenPoint(ClothShopManager::kStage + glm::vec3(0, 45, 0)));
  }
  // One drag event: the finger moves to `x` and a frame passes.
  void dragTo(float x, float y) {
    engine::Input::Move({x, y});
    engine.step(kFrame);
  }
  bool playing(const std::string& clip) {
    auto* anim = figure() ? figure()->GetComponent<engine::Animation>() : nullptr;
    return anim && anim->IsPlaying(clip);
  }
};

TEST_F(ClothShopTest, TheShopOpensInItsFittingRoomWithTheUsersFigureAndClosingGoesBackToTheRoom) {
  web.answer(kMall, mallPage(12345, 1));
  web.serveFile(productPicture(12345), png());
  openShop();
  EXPECT_FALSE(mainCamera->activeSelf());
  EXPECT_TRUE(fittingCamera->activeSelf());
  EXPECT_EQ(formOf(kMall), (std::vector<std::pair<std::string, std::string>>{
                               {"Token", kToken}, {"category_id", "0"}, {"sex", "2"}, {"page", "1"}}));
  auto* picture = backdrop->GetComponent<ui::SpriteRenderer>();
  ASSERT_NE(picture->sprite, nullptr);  // the fitting control's picture
  EXPECT_TRUE(picture->drawable());
  const auto& place = figure()->transform();
  EXPECT_NEAR(glm::distance(place.position(), ClothShopManager::kStage), 0, 1e-3);
  EXPECT_EQ(place.localScale(), glm::vec3(40));
  EXPECT_NEAR(place.eulerAngles().y, 180, 1e-3);
  EXPECT_EQ(room->strcharacter, "boy");
  // The product comes at once, its picture once it has come.
  ASSERT_NE(mallCell(0), nullptr);
  EXPECT_EQ(mallCell(0)->itemid, 12345);
  ASSERT_TRUE(runUntilAnswered([&] { return mallCell(0)->sprite != nullptr; }, 5));
  EXPECT_EQ(web.count(productPicture(12345)), 1u);

  ASSERT_TRUE(uitest::Click(std::string(kClothPanel) + "/BtnClose"));
  settle(0.5);
  EXPECT_TRUE(mainCamera->activeSelf());
  EXPECT_FALSE(fittingCamera->activeSelf());
  EXPECT_EQ(figure(), nullptr);
  EXPECT_EQ(ClothShopPanelController::Instance.get(), nullptr);

  // Opened again, the product's picture comes from what this run has already fetched.
  openShop();
  ASSERT_TRUE(runUntil([&] { return mallCell(0) && mallCell(0)->sprite != nullptr; }, 2));
  EXPECT_EQ(web.count(productPicture(12345)), 1u);
}

TEST_F(ClothShopTest, TheFittingCameraSeesTheFigureStandingBeforeTheBackdropAboveTheLists) {
  web.answer(kMall, mallPage(1000, 1));
  openShop();
  settle(0.5);
  auto* view = fittingCamera->GetComponent<engine::Camera>();
  const auto picture = engine::TextureToTexture2D(view->Render());
  ASSERT_NE(picture, nullptr);
  if (const char* dump = std::getenv("LUMIVALE_FITTING_PNG")) {
    auto png = engine::EncodeToPNG(*picture);
    std::ofstream(dump, std::ios::binary).write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
  }
  const auto at = [&](glm::vec3 world) {
    const glm::vec3 p = view->WorldToScreenPoint(world);
    return picture->GetPixel(static_cast<int>(p.x), static_cast<int>(p.y));
  };
  const auto sky = engine::Color32{static_cast<uint8_t>(view->backgroundColor.r * 255 + 0.5f), static_cast<uint8_t>(view->backgroundColor.g * 255 + 0.5f),
                                   static_cast<uint8_t>(view->backgroundColor.b * 255 + 0.5f), 255};
  const glm::vec3 stage = ClothShopManager::kStage;
  // Beside the figure the backdrop's wall shows, not the camera's empty background.
  const engine::Color32 wall = at(stage + glm::vec3(30, 60, 0));
  EXPECT_NE(wall, sky);
  // The figure stands in front of it: its chest is neither the wall nor the background.
  const engine::Color32 chest = at(stage + glm::vec3(0, 50, 0));
  EXPECT_NE(chest, wall);
  EXPECT_NE(chest, sky);
  // Head to feet in the upper half of the screen, above the shop's lists.
  for (float y : {2.0f, 68.0f}) {
    const glm::vec3 p = view->WorldToScreenPoint(stage + glm::vec3(0, y, 0));
    EXPECT_GT(p.y, view->pixelHeight() / 2) << y;
    EXPECT_LT(p.y, view->pixelHeight()) << y;
  }
}

TEST_F(ClothShopTest, AProductOfTwoDesignsIsPutOnOnceBothTexturesAreInThenItsChangeClipPlaysOnce) {
  web.answer(kMall, mallPage(500, 1, 1, 2));
  web.stall(itemTexture(5001));
  web.serveFile(itemTexture(5000), png());
  openShop();
  const int before = room->redresses();
  ASSERT_TRUE(uitest::Click(mallCell(0)->gameObject().FindChild("BtnTry")));
  ASSERT_EQ(room->addItemList.size(), 2u);
  settle(1);
  EXPECT_EQ(room->redresses(), before);  // one texture is still on its way
  EXPECT_FALSE(room->usingLatestConfig);
  web.serveFile(itemTexture(5001), png());
  web.release();
  ASSERT_TRUE(runUntilAnswered([&] { return room->usingLatestConfig; }, 5));
  EXPECT_EQ(room->redresses(), before + 1);
  EXPECT_TRUE(room->addItem.count("top") && room->addItem.count("hair"));
  EXPECT_TRUE(playing("boy_change_action"));
  EXPECT_FALSE(room->nonLoopingAnimationToPlay);
  settle(1.5);
  EXPECT_EQ(room->redresses(), before + 1);  // once
  EXPECT_FALSE(room->AnimationStillPlaying("boy_change_action"));
  EXPECT_TRUE(playing("boy_change_idle"));

  // Another product takes the first one's elements off before its own go on.
  web.answer(kMall, mallPage(600, 1, 1, 1));
  web.serveFile(itemTexture(6000), png());
  mall()->ShowItems();
  ASSERT_TRUE(uitest::Click(mallCell(0)->gameObject().FindChild("BtnTry")));
  EXPECT_FALSE(room->generator->currentConfiguration.count("hair"));
  ASSERT_TRUE(runUntilAnswered([&] { return room->usingLatestConfig; }, 5));
  EXPECT_TRUE(room->generator->currentConfiguration.count("top"));
}

TEST_F(ClothShopTest, ATextureThatFailsOrNeverComesDoesNotHoldTheFittingRoom) {
  web.answer(kMall, mallPage(700, 2, 1, 1));
  openShop();
  // No texture on the server: the load fails and the figure is dressed without it at once.
  ASSERT_TRUE(uitest::Click(mallCell(0)->gameObject().FindChild("BtnTry")));
  ASSERT_TRUE(runUntilAnswered([&] { return room->usingLatestConfig; }, 3));
  EXPECT_TRUE(room->generator->currentConfiguration.count("top"));
  // A texture that never comes is given up after ten seconds.
  web.stall(itemTexture(7010));
  ASSERT_TRUE(uitest::Click(mallCell(1)->gameObject().FindChild("BtnTry")));
  settle(9);
  EXPECT_FALSE(room->usingLatestConfig);
  settle(1.5);
  EXPECT_TRUE(room->usingLatestConfig);
  web.release();
}

TEST_F(ClothShopTest, EachDragEventOnTheFigureTurnsItTenDegrees) {
  web.answer(kMall, mallPage(800, 1));
  openShop();
  const glm::vec2 at = figureOnScreen();
  room->rouatY = 20;
  engine::Input::Press(at);
  engine.step(kFrame);
  for (float dx : {-5.0f, -60.0f, -61.0f}) dragTo(at.x + dx, at.y);  // three moves left, whatever the distance
  EXPECT_FLOAT_EQ(room->rouatY, 50);
  EXPECT_NEAR(figure()->transform().eulerAngles().y, 50, 1e-3);
  dragTo(at.x - 61, at.y);  // no move: no drag event
  EXPECT_FLOAT_EQ(room->rouatY, 50);
  dragTo(at.x - 20, at.y);
  EXPECT_FLOAT_EQ(room->rouatY, 40);
  dragTo(10, 10);  // off the figure
  EXPECT_FLOAT_EQ(room->rouatY, 40);
  engine::Input::Release({10, 10});
  engine.step(kFrame);
  ClothShopManager::isDrag = true;
  engine::Input::Press(at);
  engine.step(kFrame);
  dragTo(at.x - 30, at.y);
  EXPECT_FLOAT_EQ(room->rouatY, 40);
  ClothShopManager::isDrag = false;
  engine::Input::Release(at);
  engine.step(kFrame);
}

TEST_F(ClothShopTest, TheGirlsTabRebuildsTheFigureAndListsTheGirlsSystemClothesToBuy) {
  web.answer(kMall, mallPage(900, 1));
  web.answer(kClothes, R"({"list":[{"id":"11101","name":"蓬松卷发","money":200,"gold":15,"category_id":0,"description":"女生的卷发","dress_sex":1}]})");
  servePicture("11101");
  openShop();
  ASSERT_TRUE(uitest::Click(std::string(kClothPanel) + "/Lists/Modes/Tab1"));  // the system clothes
  ASSERT_TRUE(waitForWeb(kClothes));
  EXPECT_EQ(field(formOf(kClothes), "sex"), "2");  // the user's own sex first
  engine::GameObject* before = figure();
  ASSERT_TRUE(uitest::Click(std::string(kClothPanel) + "/Lists/SexTabs/Tab0"));  // girls
  EXPECT_EQ(room->strcharacter, "girl");
  ASSERT_TRUE(waitForWeb(kClothes, 2));
  EXPECT_EQ(formOf(kClothes), (std::vector<std::pair<std::string, std::string>>{{"Token", kToken}, {"category_id", "0"}, {"sex", "1"}}));
  ASSERT_TRUE(runUntil([&] { return figure() && figure() != before && room->usingLatestConfig; }, 10));
  EXPECT_EQ(room->generator->currentCharacter, "girl");

  ClothResItemGrid* clothes = ClothResItemGrid::Instance.get();
  ASSERT_TRUE(runUntilAnswered([&] {
    engine::GameObject* c = clothes->list.cell(0);
    return c && !c->GetComponent<ClothResItem>()->itemid.empty();
  }, 5));
  engine::GameObject* cell = clothes->list.cell(0);
  EXPECT_EQ(read(cell, "Gold"), "15");
  ASSERT_TRUE(uitest::Click(cell->FindChild("BtnTry")));  // a system entry has nothing to try on
  EXPECT_TRUE(room->addItemList.empty());
  web.answer(kBuyCloth, R"({"result":"ok"})");
  ASSERT_TRUE(uitest::Click(cell->FindChild("BtnBuy")));
  EXPECT_TRUE(buyShows("BuyNum"));
  EXPECT_FALSE(buyShows("Discount"));
  EXPECT_EQ(buyText("NeedPay"), "15金200铜");
  ASSERT_TRUE(uitest::Click(std::string(kBuyPanel) + "/BtnOk"));
  ASSERT_TRUE(waitForWeb(kBuyCloth));
  EXPECT_EQ(formOf(kBuyCloth), (std::vector<std::pair<std::string, std::string>>{
                                   {"Token", kToken}, {"limit", "0"}, {"amount", "1"}, {"product_id", "11101"}}));
  // The girls' tab again asks nothing; the boys' tab builds the boy again.
  ASSERT_TRUE(uitest::Click(std::string(kClothPanel) + "/Lists/SexTabs/Tab0"));
  EXPECT_EQ(web.count(kClothes), 2u);
  ASSERT_TRUE(uitest::Click(std::string(kClothPanel) + "/Lists/SexTabs/Tab1"));
  EXPECT_EQ(room->strcharacter, "boy");
}

}  // namespace
}  // namespace lumivale::testing
