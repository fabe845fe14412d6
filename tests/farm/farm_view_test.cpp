// The farm view as the host opens it and the user taps it: the two cameras, the tiles drawn from
// the farm's reply, the taps through the farm camera, the care requests and their animations.

#include <gtest/gtest.h>

#include "core/dialogs/result_tips.h"
#include "core/host/host_entry.h"
#include "core/state/base_data.h"
#include "core/web/global_vars.h"
#include "engine/camera.h"
#include "engine/collider_2d.h"
#include "engine/resources.h"
#include "engine/input.h"
#include "engine/screen.h"
#include "engine/time.h"
#include "farm/farm_fixture.h"
#include "farm/land/farm_data_manager.h"
#include "farm/land/farm_opr_panel.h"
#include "farm/land/harvest_effect.h"
#include "farm/land/land_animations.h"
#include "farm/land/my_seed_grid.h"
#include "support/ui_driver.h"
#include "ui/tween.h"

namespace lumivale::testing {
namespace {

using InventorySystem::FarmOprPanel;
using InventorySystem::MySeedGrid;

// Follows the farm view from the host's call to the picture on screen. A scripted farm reply fills
// the tile records and each tile draws its ground, crop and animations from its record; taps pass
// through the farm camera to select tiles and open popups. An operation posts a form, stores the
// record it gets back, plays an animation and redraws the tile afterwards, so record and picture
// can differ for a while. For that reason the tests wait for a request with waitForWeb and for its
// visible effect with runUntil or runUntilAnswered.
class FarmViewTest : public FarmFixture {
 protected:
  // One integer parameter selects the clip. The tests below expect 1 for watering, 6 for harvest,
  // 7 for insects and 8 for a ripe crop.
  int animState(const engine::Ref<ui::Animator>& a) const { return a.get()->GetInteger(LandAnimations::kParameter); }
  // The object is active while an operation animation plays and hidden otherwise, so this also
  // tells when an operation's reply has been taken up.
  bool opShown(int landId) const { return land(landId).oprAnim.get()->gameObject().activeSelf(); }
};

TEST_F(FarmViewTest, TheHostOpensTheFarmViewWithTheUsersFarmAndItsTilesAndLeavesItAgain) {
  engine::Camera* room = farm().mainCamera.get();
  engine::Camera* view = farm().farmCamera.get();
  ASSERT_NE(room, nullptr);
  ASSERT_NE(view, nullptr);
  // Both cameras exist before the farm is opened, and the room's is the main one until then.
  EXPECT_EQ(engine::Camera::main(), room);
  // The twelve tiles belong to the scene and not to the reply, which is why those the reply leaves
  // out need a look of their own.
  EXPECT_EQ(farm().lanItems.size(), 12u);
  openFarm(farmReply({tile(1, 0), tile(2, -2), tile(3, 1, {{"grow_rate", 50}, {"seed_sp_id", "baicai"}})}, 49));
  // The farm's id is fetched first through create_farm, and the 77 it yields goes into the
  // farm_info form below.
  EXPECT_EQ(web.count("/invoke/farm/create_farm"), 1u);
  EXPECT_EQ(formOf("/invoke/farm/farm_info"),
            (std::vector<std::pair<std::string, std::string>>{{"Token", kToken}, {"farm_id", "77"}}));
  // The farm camera is the scene's main camera now, so a capture shows the tiles.
  EXPECT_EQ(engine::Camera::main(), view);
  EXPECT_FALSE(room->gameObject().activeSelf());
  EXPECT_TRUE(farm().fengche.get()->activeSelf());
  EXPECT_TRUE(farm().farmUIObj.get()->activeSelf());
  EXPECT_FALSE(farm().nofarmObj.get()->activeSelf());
  EXPECT_EQ(farm().nickname_txt.get()->text(), "农夫");
  EXPECT_EQ(farm().getCurrFarmId(), 77);
  EXPECT_EQ(farm().getCurrFarmUserId(), kOwnId);
  // 49 hours: 2 days and 1 hour; the own farm has no way home.
  EXPECT_EQ(farm().fertilize_day.get()->text(), "2");
  EXPECT_EQ(farm().fertilize_hour.get()->text(), "1");
  EXPECT_TRUE(farm().fertilizePanel.get()->activeSelf());
  EXPECT_FALSE(farm().homeBtnObj.get()->activeSelf());
  EXPECT_EQ(shown(land(1).landRender), "Farm/Land/farm_02");
  EXPECT_EQ(shown(land(1).plantRender), "");
  EXPECT_EQ(shown(land(2).landRender), "Farm/Land/farm_01");
  // A tile with status -2 keeps the locked ground and carries this picture in place of a crop,
  // which sets it apart from a plainly locked one.
  EXPECT_EQ(shown(land(2).plantRender), "Farm/Plant/farm_kuangjian");
  EXPECT_EQ(shown(land(3).plantRender), "Farm/Plant/baicai/02");
  // Tiles the reply does not name are not this farm's: drawn locked.
  for (int id = 4; id <= 12; ++id) {
    EXPECT_EQ(land(id).landinfo.status, LandInfo::kLocked) << id;
    EXPECT_EQ(shown(land(id).landRender), "Farm/Land/farm_01") << id;
  }
  // Opening it again asks for the farm again but not for its id.
  openFarm(farmReply({tile(1, 0)}));
  // The count is still one because the id is remembered from the first opening.
  EXPECT_EQ(web.count("/invoke/farm/create_farm"), 1u);

  ASSERT_TRUE(HostEntry::Call("FarmManager", "quiteFarmScence", ""));
  // Leaving must undo each switch made on opening: the main camera, the farm objects, the
  // interface and the object shown when no farm is open.
  EXPECT_EQ(engine::Camera::main(), room);
  EXPECT_FALSE(view->gameObject().activeSelf());
  EXPECT_FALSE(farm().fengche.get()->activeSelf());
  EXPECT_FALSE(farm().farmUIObj.get()->activeSelf());
  EXPECT_TRUE(farm().nofarmObj.get()->activeSelf());
}

TEST_F(FarmViewTest, EachStateDrawsItsGroundCropAndAnimations) {
  // Growth values sit on both sides of the stage limits: 20 is still the sown seed, 21 and 40 are
  // stage 01, 41 is 02, 80 is 03 and 81 is 04, while 05 is kept for a ripe crop. Water 0 turns the
  // ground to farm_04 on growing and empty tiles, but a locked tile keeps farm_01.
  struct Case {
    Json tile;
    const char* ground;
    const char* crop;
    int plantAnim;  // -1: hidden
    bool weeds;
  } cases[] = {
      {tile(1, 1, {{"grow_rate", 20}, {"seed_sp_id", "xigua"}}), "Farm/Land/farm_02", "Farm/Plant/zhongzi", -1, false},
      {tile(2, 1, {{"grow_rate", 21}, {"seed_sp_id", "xigua"}}), "Farm/Land/farm_02", "Farm/Plant/xigua/01", -1, false},
      {tile(3, 1, {{"grow_rate", 40}, {"seed_sp_id", "xigua"}, {"ill_status", 1}}), "Farm/Land/farm_02",
       "Farm/Plant/xigua/01", -1, true},
      {tile(4, 1, {{"grow_rate", 41}, {"seed_sp_id", "xigua"}, {"ill_status", 2}}), "Farm/Land/farm_02",
       "Farm/Plant/xigua/02", 7, false},
      {tile(5, 1, {{"grow_rate", 80}, {"seed_sp_id", "xigua"}, {"water", 0}}), "Farm/Land/farm_04", "Farm/Plant/xigua/03",
       -1, false},
      {tile(6, 1, {{"grow_rate", 81}, {"seed_sp_id", "xigua"}}), "Farm/Land/farm_02", "Farm/Plant/xigua/04", -1, false},
      {tile(7, 2, {{"seed_sp_id", "xigua"}}), "Farm/Land/farm_02", "Farm/Plant/xigua/05", 8, false},
      {tile(8, 3), "Farm/Land/farm_02", "Farm/Plant/farm_dead", -1, false},
      {tile(9, -1, {{"water", 0}}), "Farm/Land/farm_01", "", -1, false},
      {tile(10, 0, {{"water", 0}}), "Farm/Land/farm_04", "", -1, false},
      // A crop folder that is no resource name shows no picture.
      {tile(11, 1, {{"grow_rate", 50}, {"seed_sp_id", "../../x"}}), "Farm/Land/farm_02", "", -1, false},
  };
  std::vector<Json> tiles;
  for (const Case& c : cases) tiles.push_back(c.tile);
  // All cases fit into one reply because each uses a tile of its own.
  openFarm(farmReply(tiles));
  for (const Case& c : cases) {
    // The tile is looked up by the id in its record, so the order of the cases does not matter.
    LandItem& l = land(c.tile["land_id"].get<int>());
    SCOPED_TRACE(c.tile.dump());
    EXPECT_EQ(shown(l.landRender), c.ground);
    EXPECT_EQ(shown(l.plantRender), c.crop);
    const bool animShown = l.plantAnim.get()->gameObject().activeSelf();
    EXPECT_EQ(animShown, c.plantAnim >= 0);
    // A hidden animation has no expected state, so the parameter is read for the shown ones only.
    if (c.plantAnim >= 0) {
      EXPECT_EQ(animState(l.plantAnim), c.plantAnim);
    }
    // Weeds have a renderer of their own, switched on by ill_status 1. Insects, ill_status 2, are
    // drawn by the plant animation instead.
    EXPECT_EQ(l.grassRender.get()->enabled(), c.weeds);
    // Loading a farm is not an operation, so no operation animation may show.
    EXPECT_FALSE(l.oprAnim.get()->gameObject().activeSelf());
  }
  // The plant animation shows its picture as it plays.
  engine.advance(0.1);
  EXPECT_EQ(picture(land(4).plantAnim.get()->gameObject().GetComponent<ui::SpriteRenderer>()), "Farm/Anim/insect");
  EXPECT_EQ(picture(land(7).plantAnim.get()->gameObject().GetComponent<ui::SpriteRenderer>()), "Farm/Anim/ripe");
}

TEST_F(FarmViewTest, AFarmReplyNamingAnUnknownTileSkipsItAndStillShowsTheOwnersFertility) {
  // Tile 99 does not exist and comes first on purpose: if reading stopped there, tiles 2 and 3 and
  // the fertility would stay unset.
  openFarm(farmReply({tile(99, 1), tile(2, 0), tile(3, 2, {{"seed_sp_id", "luobo"}})}, 23));
  EXPECT_EQ(land(2).landinfo.status, 0);
  EXPECT_EQ(shown(land(3).plantRender), "Farm/Plant/luobo/05");
  EXPECT_EQ(farm().fertilize_day.get()->text(), "0");
  EXPECT_EQ(farm().fertilize_hour.get()->text(), "23");
  // An error reply is toasted and changes nothing.
  web.answer("/invoke/farm/farm_info", R"({"error":"农场维护中"})");
  farm().enterFarm(kOwnId, "农夫", 77);
  ASSERT_TRUE(waitForWeb("/invoke/farm/farm_info", 2));
  // The request reaches the server before its reply is handled, so the toast needs a wait of its
  // own.
  ASSERT_TRUE(runUntil([&] { return toastCount("农场维护中") == 1; }, 2));
  EXPECT_EQ(shown(land(3).plantRender), "Farm/Plant/luobo/05");
}

TEST_F(FarmViewTest, TapsThroughTheFarmCameraSelectATileOrClearTheSelectionAndTheInterfaceTakesItsOwn) {
  openFarm(farmReply({tile(1, 0), tile(2, 1, {{"grow_rate", 30}, {"seed_sp_id", "baicai"}, {"fruit_name", "白菜"}})}));
  web.answer("/invoke/item/find_items", R"({"item_list":[]})");
  tapLand(2);
  EXPECT_EQ(farm().selectedLand(), &land(2));
  ASSERT_NE(FarmOprPanel::Instance.get(), nullptr);
  EXPECT_EQ(FarmOprPanel::Instance.get()->plantName.get()->text(), "白菜");
  EXPECT_TRUE(land(2).selectAnim.get()->enabled());
  // While selected, a tile shows a special ground picture. Closing the panel brings back the
  // ground that fits its record, as checked below.
  EXPECT_EQ(shown(land(2).landRender), LandAnimations::kSelectedGround);
  FarmOprPanel::Instance.get()->closePanel();
  engine.advance(0.5);
  EXPECT_FALSE(land(2).selectAnim.get()->enabled());
  EXPECT_EQ(shown(land(2).landRender), "Farm/Land/farm_02");

  // A tap that hits nothing keeps the selection.
  tapLand(2);
  FarmOprPanel::Instance.get()->closePanel();
  engine.advance(0.5);
  // A point 1.6 units beside the tile's centre lies in the gap, where the tap meets no collider.
  tapAt(screenOf(land(2).transform().position() + glm::vec3(1.6f, 0, 0)));  // between two tiles
  // Closing the panel switched off the highlight, but the farm still holds tile 2 as its
  // selection.
  EXPECT_EQ(farm().selectedLand(), &land(2));
  // A tap on the bars of the farm interface is the interface's.
  tapAt({540, 40});
  EXPECT_EQ(farm().selectedLand(), &land(2));
  // The owner's empty tile: the seed picker on the seeds, and this tile selected.
  tapLand(1);
  EXPECT_EQ(farm().selectedLand(), &land(1));
  ASSERT_NE(MySeedGrid::Instance.get(), nullptr);
  EXPECT_EQ(MySeedGrid::Instance.get()->curr_category_id, 40502);
  EXPECT_FALSE(land(2).selectAnim.get()->enabled());
  // The picker's background takes the taps while it is open.
  MySeedGrid::Instance.get()->close();
  engine.advance(0.5);
  // A collider of another tag clears the selection.
  auto* other = engine::GameObject::Create("Fence");
  other->setLayer(10);
  other->transform().setPosition(farm().fengche.get()->transform().position());
  other->AddComponent<engine::BoxCollider2D>()->size = {1, 1};
  tapAt(screenOf(other->transform().position()));
  EXPECT_EQ(farm().selectedLand(), nullptr);
}

TEST_F(FarmViewTest, WateringPostsTheCareFormPlaysItsAnimationAndRedrawsOnceItHasEnded) {
  openFarm(farmReply({tile(4, 1, {{"grow_rate", 50}, {"seed_sp_id", "caomei"}, {"water", 0}})}));
  EXPECT_EQ(shown(land(4).landRender), "Farm/Land/farm_04");
  // The reply is the tile's whole new record, not just the changed water value.
  web.answer("/invoke/farm/water", tile(4, 1, {{"grow_rate", 50}, {"seed_sp_id", "caomei"}, {"water", 3}}).dump());
  tapLand(4);
  FarmOprPanel::Instance.get()->Watering();
  ASSERT_TRUE(runUntilAnswered([&] { return opShown(4); }, 5));
  // Care requests carry key_info besides the farm and the tile; the forms for buying land and for
  // sowing do not.
  EXPECT_EQ(formOf("/invoke/farm/water"), (std::vector<std::pair<std::string, std::string>>{
                                               {"Token", kToken}, {"farm_id", "77"}, {"land_id", "4"},
                                               {"key_info", GlobalVars::UUID_CRYPT_KEY}}));
  EXPECT_EQ(animState(land(4).oprAnim), 1);
  // The tile keeps its look while the animation plays, then shows the new record.
  engine.advance(0.3);
  EXPECT_EQ(picture(land(4).oprAnim.get()->gameObject().GetComponent<ui::SpriteRenderer>()), "Farm/Anim/water");
  // The record changes as soon as the reply is in, while the ground picture waits for the
  // animation to end.
  EXPECT_EQ(land(4).landinfo.water, 3);
  EXPECT_NE(shown(land(4).landRender), "Farm/Land/farm_02");
  ASSERT_TRUE(runUntil([&] { return !opShown(4); }, 3));
  // The animation hides itself, and the waiting redraw notices that on a later frame, hence one
  // more step.
  engine.step(1.0 / 60);
  EXPECT_EQ(shown(land(4).landRender), "Farm/Land/farm_02");

  // Refused: the server's words, the tile deselected and unchanged.
  web.answer("/invoke/farm/water", R"({"error":"没水了"})");
  tapLand(4);
  FarmOprPanel::Instance.get()->Watering();
  ASSERT_TRUE(runUntilAnswered([&] { return toastCount("没水了") == 1; }, 5));
  EXPECT_FALSE(opShown(4));
  EXPECT_FALSE(land(4).selectAnim.get()->enabled());
  // The 3 from the accepted watering is still there: a refusal leaves the record alone.
  EXPECT_EQ(land(4).landinfo.water, 3);
}

TEST_F(FarmViewTest, AnOperationAnimationThatNeverEndsHoldsTheRedrawThreeSecondsAtMost) {
  openFarm(farmReply({tile(5, 1, {{"grow_rate", 50}, {"seed_sp_id", "caomei"}, {"ill_status", 1}})}));
  // An animation without its self-hiding end.
  land(5).oprAnim.get()->setController(ui::AnimatorController{});
  web.answer("/invoke/farm/weed", tile(5, 1, {{"grow_rate", 50}, {"seed_sp_id", "caomei"}, {"ill_status", 0}}).dump());
  // Called on the tile directly; the operation needs neither a panel nor a selection.
  land(5).weed();
  ASSERT_TRUE(runUntilAnswered([&] { return opShown(5); }, 5));
  // The animation appears when the reply is handled, so the three seconds are measured from here.
  const double replied = engine::Time::time();
  engine.advance(2.5);
  // At 2.5 seconds the weeds are still drawn, although the stored record no longer has them.
  EXPECT_TRUE(land(5).grassRender.get()->enabled());
  ASSERT_TRUE(runUntil([&] { return !land(5).grassRender.get()->enabled(); }, 2));
  EXPECT_NEAR(engine::Time::time() - replied, 3.0, 0.1);
  // The redraw itself hides the animation that did not end on its own.
  EXPECT_FALSE(opShown(5));
}

TEST_F(FarmViewTest, ReclaimingAsksForTheTileItWasTappedOnAndLockedOrVisitorsTapsSendNothing) {
  // Tiles 7 and 8 can be reclaimed, tile 10 is locked and tile 1 is empty.
  openFarm(farmReply({tile(7, -2), tile(8, -2), tile(10, -1), tile(1, 0)}));
  tapLand(10);
  EXPECT_EQ(toastCount(LandItem::kLockedTip), 1u);
  tapLand(7);
  ASSERT_NE(ResultTips::Instance.get(), nullptr);
  EXPECT_EQ(ResultTips::Instance.get()->label_tips.get()->text(), LandItem::kReclaimQuestion);
  // A tile that can be reclaimed asks its question without being highlighted.
  EXPECT_FALSE(land(7).selectAnim.get()->enabled());
  // The selection moves before the user confirms: the dialog's tile is reclaimed.
  tapLand(8);
  web.answer("/invoke/farm/buy_land", tile(7, 0, {{"water", 3}}).dump());
  ASSERT_TRUE(confirmDialog());
  ASSERT_TRUE(waitForWeb("/invoke/farm/buy_land"));
  // The form names tile 7, for which the dialog was opened, even though tile 8 was tapped
  // afterwards.
  EXPECT_EQ(formOf("/invoke/farm/buy_land"), (std::vector<std::pair<std::string, std::string>>{
                                                  {"Token", kToken}, {"farm_id", "77"}, {"land_id", "7"}}));
  EXPECT_EQ(land(7).landinfo.status, 0);
  EXPECT_EQ(shown(land(7).landRender), "Farm/Land/farm_02");

  // On a friend's farm an empty, dead, locked or reclaimable tile answers nothing.
  visit(5000, 88, farmReply({tile(1, 0), tile(2, 3), tile(3, -1), tile(4, -2)}, 0, 88, 5000));
  EXPECT_TRUE(farm().homeBtnObj.get()->activeSelf());
  EXPECT_FALSE(farm().fertilizePanel.get()->activeSelf());
  // Both counts are taken after the visit has loaded, so its own traffic is left out.
  const size_t before = web.requests().size();
  const size_t toasts = host.callsTo("showError").size();
  // The owner got a toast, a question or a picker from such tiles; a visitor gets no request,
  // toast or popup from any of the four.
  for (int id : {1, 2, 3, 4}) tapLand(id);
  EXPECT_EQ(web.requests().size(), before);
  EXPECT_EQ(host.callsTo("showError").size(), toasts);
  EXPECT_EQ(FarmOprPanel::Instance.get(), nullptr);
  EXPECT_EQ(MySeedGrid::Instance.get(), nullptr);
}

TEST_F(FarmViewTest, SowingFinishesTheSowingTaskOnceAndOtherOpenTasksStayOpen) {
  // Two open tasks, of which sowing finishes 1023 alone; 1004 shows that the rest of the list is
  // left as it was.
  BaseData::taskList = {1004, 1023};
  openFarm(farmReply({tile(1, 0), tile(2, 0)}));
  web.answer("/invoke/item/find_items",
             R"({"item_list":[{"id":501,"sp_id":"zz1","name":"白菜种子","category_id":40502,"amount":3}]})");
  web.answer("/invoke/farm/seed", tile(1, 1, {{"grow_rate", 0}, {"seed_sp_id", "baicai"}, {"remain_hour", 5.5}}).dump());
  // Must be scripted before the seed is clicked, since the sowing and the task report both go out
  // within that click.
  web.answer("/invoke/task/finish_task", R"({"name":"播种"})");
  tapLand(1);
  ASSERT_NE(MySeedGrid::Instance.get(), nullptr);
  EXPECT_EQ(formOf("/invoke/item/find_items"), (std::vector<std::pair<std::string, std::string>>{
                                                    {"Token", kToken}, {"status", "2"}, {"otherid", "0"}, {"category_id", "40502"}}));
  ASSERT_EQ(MySeedGrid::Instance.get()->_itemList.size(), 1u);
  MySeedGrid::Instance.get()->_itemList[0].get()->clickSeed();
  // The item is named by its id 501 in the user's inventory, not by its sp_id zz1.
  EXPECT_EQ(formOf("/invoke/farm/seed"), (std::vector<std::pair<std::string, std::string>>{
                                             {"Token", kToken}, {"farm_id", "77"}, {"land_id", "1"}, {"item_id", "501"}}));
  EXPECT_EQ(formOf("/invoke/task/finish_task"),
            (std::vector<std::pair<std::string, std::string>>{{"Token", kToken}, {"tid", "1023"}}));
  // The task's name in the toast comes from the finish_task reply.
  EXPECT_EQ(toastCount("恭喜您完成任务：播种"), 1u);
  EXPECT_EQ(BaseData::taskList, (std::vector<int32_t>{1004}));
  // A growth rate of 0 falls in the first range, up to 20, so the seed picture shows and not yet
  // the crop's own.
  EXPECT_EQ(shown(land(1).plantRender), "Farm/Plant/zhongzi");
  EXPECT_FLOAT_EQ(land(1).landinfo.remain_hour, 5.5f);
  engine.advance(0.5);
  EXPECT_EQ(MySeedGrid::Instance.get(), nullptr);  // a sown seed closes the picker
  // A second sowing reports no task.
  tapLand(2);
  MySeedGrid::Instance.get()->_itemList[0].get()->clickSeed();
  EXPECT_EQ(web.count("/invoke/farm/seed"), 2u);
  // Task 1023 left the list after the first sowing, so there is nothing more to report.
  EXPECT_EQ(web.count("/invoke/task/finish_task"), 1u);
}

TEST_F(FarmViewTest, AHarvestFliesOneIconPerFruitOfTheOldRecordToTheScreensLeftMiddle) {
  openFarm(farmReply({tile(6, 2, {{"seed_sp_id", "xigua"}, {"fruit_sp_id", "gs3"}, {"remain_fruit", 3}, {"total_fruit", 4}})}));
  // The new record has no fruit left and names no fruit, so the three icons and their gs3 picture
  // can only come from the record held before the reply.
  web.answer("/invoke/farm/harvest", tile(6, 3, {{"remain_fruit", 0}}).dump());
  tapLand(6);
  FarmOprPanel::Instance.get()->pickup();
  ASSERT_TRUE(runUntilAnswered([&] { return opShown(6); }, 5));
  EXPECT_EQ(animState(land(6).oprAnim), 6);
  engine::GameObject* layer = farm().effectLayer.get();
  ASSERT_NE(layer, nullptr);
  std::vector<HarvestEffect*> icons;
  // Counts just the children that are harvest icons, whatever else the layer may hold.
  for (size_t i = 0; i < layer->childCount(); ++i)
    if (auto* e = layer->child(i)->GetComponent<HarvestEffect>()) icons.push_back(e);
  ASSERT_EQ(icons.size(), 3u);
  // The farm camera is the main camera while the farm is open, so this gives the tile's place on
  // the screen, where the icons set out.
  const glm::vec3 start = engine::Camera::main()->WorldToScreenPoint(land(6).transform().position());
  EXPECT_NEAR(icons[0]->transform().position().x, start.x, 60);
  EXPECT_EQ(icons[0]->image.get()->sprite->texture(), engine::Resources::LoadTexture("Prop/gs3"));
  const auto tweens = icons[0]->gameObject().GetComponents<ui::Tween>();
  // One tween for each direction: the first ends at 100 from the left, the second at half the
  // screen's height.
  ASSERT_EQ(tweens.size(), 2u);
  EXPECT_EQ(tweens[0]->to(), 100);
  EXPECT_EQ(tweens[1]->to(), static_cast<float>(engine::Screen::height() / 2));
  EXPECT_EQ(tweens[1]->ease(), ui::Ease::InOutQuart);
  EXPECT_EQ(tweens[0]->duration(), 1.5f);
  // A reference reads as null once its object is destroyed, which the raw icon pointers cannot do
  // after the flight.
  engine::Ref<engine::GameObject> first = &icons[0]->gameObject();
  // Just past the 1.5 seconds of the flight, at whose end an icon removes itself.
  engine.advance(1.6);
  EXPECT_EQ(first.get(), nullptr);
  EXPECT_EQ(land(6).landinfo.status, 3);

  // No fruit left: no icon.
  web.answer("/invoke/farm/harvest", tile(6, 3).dump());
  land(6).harvest();
  ASSERT_TRUE(waitForWeb("/invoke/farm/harvest", 2));
  // Nothing new was added, and the zero also shows that all three earlier icons are gone.
  EXPECT_EQ(layer->childCount(), 0u);
}

TEST_F(FarmViewTest, OnAndroidTheNewsAndTheOwnersPictureGoToTheHost) {
  openFarm(farmReply({tile(1, 0)}));
  // Visits another farm first, so that the ids handed to the host can be told from the user's own
  // 77 and 4100.
  visit(5000, 88, farmReply({tile(1, 0)}, 0, 88, 5000));
  ASSERT_TRUE(uitest::Click("Canvas/FarmUI(Clone)/Top/BtnNews"));
  ASSERT_TRUE(uitest::Click("Canvas/FarmUI(Clone)/Top/UserImg"));
  ASSERT_EQ(host.callsTo("showFarmDynamic").size(), 1u);
  // The news call takes the id of the farm on screen, while the picture below takes the id of its
  // owner.
  EXPECT_EQ(std::get<int32_t>(host.callsTo("showFarmDynamic")[0]->args[0]), 88);
  ASSERT_EQ(host.callsTo("showOtherInfo").size(), 1u);
  EXPECT_EQ(std::get<int32_t>(host.callsTo("showOtherInfo")[0]->args[0]), 5000);
  // Home again.
  web.answer("/invoke/farm/farm_info", farmReply({tile(1, 0)}));
  ASSERT_TRUE(uitest::Click("Canvas/FarmUI(Clone)/Top/BtnHome"));
  // The third request: the user's own farm, the visit, and now the way home.
  ASSERT_TRUE(waitForWeb("/invoke/farm/farm_info", 3));
  EXPECT_EQ(farm().getCurrFarmUserId(), kOwnId);
}

}  // namespace
}  // namespace lumivale::testing
