// The fitting room driven as the host drives it: its three calls by object name, and drags on
// the view.

#include <string>
#include <tuple>

#include "core/host/host_entry.h"
#include "engine/animation.h"
#include "support/panel_fixture.h"
#include "scene/avatars/character_generator.h"
#include "scene/panels/try_cloth.h"
#include "ui/pointer_event_data.h"

namespace lumivale {
namespace {

std::string item(int id, const std::string& category, int diy) {
  return R"({"item_id":)" + std::to_string(id) + R"(,"fma_id":0,"fm_id":0,"sp_id":")" + category + R"(","is_diy":)" +
         std::to_string(diy) + R"(,"make_date":"2016-11-08 10:00:00"})";
}

class TryClothTest : public testing::PanelFixture {
 protected:
  void SetUp() override {
    PanelFixture::SetUp();
    tryCloth::Register();
    room = engine::GameObject::Create("tryCloth")->AddComponent<tryCloth>();
    ASSERT_TRUE(runUntil([&] { return figure() != nullptr; }, 20));
    addChangeClips();
  }
  // The fitting room's own clips come with its packaged scene, not with the avatar bundles.
  void addChangeClips() {
    auto* anim = animation();
    ASSERT_NE(anim, nullptr);
    for (auto [name, length, mode] : {std::tuple{"boy_change_idle", 2.0f, engine::WrapMode::Loop},
                                      std::tuple{"boy_change_action", 1.0f, engine::WrapMode::Once}})
      anim->AddClip(std::make_shared<const engine::AnimationClip>(engine::AnimationClip{name, length, mode}), name);
  }
  engine::GameObject* figure() { return room->character.get(); }
  engine::Animation* animation() { return figure()->GetComponent<engine::Animation>(); }
  bool playing(const std::string& clip) { return animation() && animation()->IsPlaying(clip); }
  bool wears(const std::string& category) { return room->generator->currentConfiguration.count(category) > 0; }
  void call(const char* method, const std::string& arg) { ASSERT_TRUE(HostEntry::Call("tryCloth", method, arg)); }
  // Frames until the figure shows the latest configuration.
  // Each frame gives the loopback downloads a moment of real time, so a busy machine still serves a
  // picture within the wait for it.
  bool redressed(double seconds = 5) { return runUntilAnswered([&] { return room->usingLatestConfig; }, seconds); }
  void drag(float fromX, float toX) {
    ui::PointerEventData e;
    e.position = {fromX, 100};
    room->OnPointerDown(e);
    e.position = {toX, 100};
    room->OnDrag(e);
  }
  tryCloth* room = nullptr;
};

TEST_F(TryClothTest, AnUpToDateFigureKeepsItsChangeIdleAndADesignWaitsForItsPicture) {
  EXPECT_EQ(room->strcharacter, "boy");
  settle(0.1);
  const auto* idle = animation()->state("boy_change_idle");
  ASSERT_NE(idle, nullptr);
  EXPECT_TRUE(playing("boy_change_idle"));
  EXPECT_FLOAT_EQ(idle->speed, 0.4f);
  EXPECT_EQ(idle->layer, 1);

  const std::string path = "/resources/item_user/0/1/1234.css";
  // no picture on the server yet
  call("tryElement", item(1234, "top", 1));
  settle(0.5);
  EXPECT_FALSE(room->usingLatestConfig);  // held for the picture
  EXPECT_FALSE(playing("boy_change_action"));

  web.serveFile(path, png());
  call("tryElement", item(1234, "top", 1));  // tried again: this download brings it
  settle(1);
  EXPECT_FALSE(room->usingLatestConfig);  // the first try's picture never comes
  ASSERT_TRUE(redressed(DesignPictureWait::kLimitSeconds + 1));
  EXPECT_TRUE(wears("top"));
  ASSERT_TRUE(room->addItem.count("top"));
  EXPECT_TRUE(room->addItem.at("top").at(1234));
  EXPECT_TRUE(playing("boy_change_action"));
  EXPECT_FALSE(room->nonLoopingAnimationToPlay);
}

TEST_F(TryClothTest, AnOfficialItemDressesAtOnceAndCanBeTakenOff) {
  call("tryElement", item(77, "hair", 0));
  ASSERT_TRUE(redressed(1));  // no picture to wait for
  EXPECT_TRUE(wears("hair"));
  EXPECT_TRUE(room->addItem.empty());

  call("cancleElement", R"({"item_id":77,"sp_id":"hair"})");
  ASSERT_TRUE(redressed(1));
  EXPECT_FALSE(wears("hair"));
  EXPECT_TRUE(room->addItemList.empty());
}

TEST_F(TryClothTest, CancellingOneOfTwoKeepsTheCategoryAndACancelledDesignStaysOff) {
  web.serveFile("/resources/item_user/0/1/1234.css", png());
  call("tryElement", item(1234, "top", 1));
  call("tryElement", item(88, "top", 0));
  ASSERT_TRUE(redressed());
  ASSERT_TRUE(room->addItem.count("top"));

  call("cancleElement", R"({"item_id":1234,"sp_id":"top"})");
  ASSERT_TRUE(redressed(1));
  EXPECT_TRUE(wears("top"));  // item 88 is still tried on
  EXPECT_FALSE(room->addItem.count("top"));
  call("tryElement", item(89, "hair", 0));  // a later re-dress does not bring the picture back
  ASSERT_TRUE(redressed(1));
  EXPECT_FALSE(room->addItem.count("top"));

  call("cancleElement", R"({"item_id":88,"sp_id":"top"})");
  ASSERT_TRUE(redressed(1));
  EXPECT_FALSE(wears("top"));
  EXPECT_TRUE(wears("hair"));
}

TEST_F(TryClothTest, BadItemTextsChangeNothing) {
  for (const std::string& text : {std::string("not json"), std::string(R"({"item_id":5})"), std::string("[1]"),
                                  item(5, "wings", 0)}) {
    call("tryElement", text);
    EXPECT_TRUE(room->addItemList.empty()) << text;
    EXPECT_TRUE(room->usingLatestConfig) << text;
  }
  call("cancleElement", R"({"sp_id":"top"})");
  EXPECT_TRUE(room->usingLatestConfig);
}

TEST_F(TryClothTest, ChangingTheCharacterRebuildsWithoutTheTriedItems) {
  call("tryElement", item(77, "hair", 0));
  ASSERT_TRUE(redressed(1));
  engine::GameObject* before = figure();
  call("ChangeCharacter", "boy");
  ASSERT_TRUE(runUntil([&] { return figure() != before && figure() != nullptr; }, 5));
  EXPECT_FALSE(wears("hair"));
  EXPECT_TRUE(room->usingLatestConfig);
}

TEST_F(TryClothTest, EachDragEventTurnsTheFigureTenDegrees) {
  ui::PointerEventData e;
  e.position = {300, 100};
  room->OnPointerDown(e);
  for (float x : {290.0f, 250.0f, 249.0f}) {  // three steps left, whatever the distance
    e.position = {x, 100};
    room->OnDrag(e);
  }
  EXPECT_FLOAT_EQ(room->rouatY, 30);
  EXPECT_NEAR(figure()->transform().eulerAngles().y, 30, 1e-3);
  e.position = {249, 300};  // no sideways movement
  room->OnDrag(e);
  EXPECT_FLOAT_EQ(room->rouatY, 30);

  room->rouatY = 0;
  drag(100, 140);
  EXPECT_FLOAT_EQ(room->rouatY, -10);
  for (int i = 0; i < 36; ++i) drag(100, 140);
  EXPECT_FLOAT_EQ(room->rouatY, -10);  // the remainder keeps the sign
}

}  // namespace
}  // namespace lumivale
