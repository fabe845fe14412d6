// The random pick: the holder's candidates from the bag and the server, and the result every
// client plays (roulette, system message, marker), on the simulated clock.

#include <gtest/gtest.h>

#include "core/state/base_data.h"
#include "engine/component_registry.h"
#include "engine/time.h"
#include "inventory/items/tool_tip_setting.h"
#include "scene/avatars/player_property.h"
#include "scene/decorations/flower_bar.h"
#include "scene/players/singleton_common.h"
#include "social/family/family_fixture.h"
#include "social/props/pick_panels.h"
#include "support/ui_driver.h"

namespace lumivale {
namespace {

// The helpers agree on ids: users(n) counts up from 7, and result() reports 7 as the holder and 8
// as the picked one, whatever names it is given. users(2) therefore already holds both sides of a
// result.
class PickPanelsTest : public testing::FamilyFixture {
 protected:
  void SetUp() override {
    FamilyFixture::SetUp();
    auto* openers = engine::GameObject::Create("PropOpeners");
    for (const char* type : {"SelectPersonGridOpener", "SelectResultGridOpener"})
      ASSERT_NE(engine::ComponentRegistry::Create(type, *openers, nlohmann::json::object()), nullptr) << type;
    // One frame passes before the test body, so the openers have had a frame to start when the
    // first slot call or message comes.
    engine.step(kFrame);
  }
  static Json users(int n) {
    Json out = Json::array();
    for (int i = 0; i < n; ++i) out.push_back(Json{{"nickname", "P" + std::to_string(i)}, {"level", 3}, {"user_id", 7 + i}, {"sex", 0}});
    return out;
  }
  static Json result(const std::string& holder, const std::string& picked, Json list) {
    return Json{{"nickname", holder}, {"select_nickname", picked}, {"select_user", 8}, {"select_sex", 0}, {"user_id", 7},
                {"user_list", std::move(list)}};
  }
  engine::GameObject* avatar(int32_t id) {
    auto* go = engine::GameObject::Create("avatar" + std::to_string(id));
    go->AddComponent<PlayerProperty>()->user_id = id;
    go->AddComponent<FlowerBar>();
    SingletonCommon::GetInstance()->RegisterOnlineObj(id, go);
    return go;
  }
};

TEST_F(PickPanelsTest, TheHolderPicksAmongTwoOrMore) {
  // The slot stands in for the bag here: calling it with item id 4 opens the panel before the
  // server has said who the candidates are.
  const auto& use = InventorySystem::ItemUseSlots::slots().openSelectPerson;
  ASSERT_TRUE(use);
  use(4);
  ASSERT_NE(SelectPersonGrid::Instance.get(), nullptr) << "the bag opens the panel at once";
  push("bk", Json{{"users", users(1)}, {"item_id", 4}, {"type", 1}});
  ASSERT_TRUE(uitest::Click("Canvas/SelectPersonGrid(Clone)/BtnSelect"));
  EXPECT_EQ(toastCount("随机人员不能小于2人！"), 1u);
  settle(0.5);
  use(4);
  push("bk", Json{{"users", users(2)}, {"item_id", 4}, {"type", 1}});
  // The first answer's single row stays in the open panel, so 1 + 2 makes 3 rows, with the ids 7,
  // 7 and 8.
  ASSERT_EQ(SelectPersonGrid::Instance->rows->personItemList.size(), 3u) << "added to the open panel";
  // Row 0 is one of the two rows with id 7, so 7 and 8 are left to be sent.
  ASSERT_TRUE(uitest::Click(SelectPersonGrid::Instance->rows->personItemList[0]->gameObject().FindChild("BtnDel")));
  engine.stepFrames(1);
  ASSERT_TRUE(uitest::Click("Canvas/SelectPersonGrid(Clone)/BtnSelect"));
  ASSERT_TRUE(waitForFrames("qe", 1));
  EXPECT_EQ(server.framesOf("qe").back().body, R"({"item_id":4,"user_ids":"7,8"})");
}

TEST_F(PickPanelsTest, TheRouletteTurnsFiveSecondsThenNamesThePickedAndMarksItsMountForTenSeconds) {
  avatar(7);
  engine::GameObject* bo = avatar(8);
  // The picked player's avatar is hidden and a mount is registered for id 8, so the marker has to
  // be looked for on the mount's own FlowerBar.
  bo->SetActive(false);
  auto* mount = engine::GameObject::Create("mount8");
  mount->AddComponent<FlowerBar>();
  SingletonCommon::GetInstance()->RegisterSingleRidingPlayer(8, mount);
  web.serveFile("/resources/character/0/8.png", png(90));

  // The brackets in the name test two paths: the label must show them unchanged, the system
  // message must not.
  push("qe", result("A", "B[x]", Json::array({users(2)[0], Json{{"nickname", "B[x]"}, {"sex", 0}, {"user_id", 8}}})));
  SelectResultGrid* grid = SelectResultGrid::Instance.get();
  ASSERT_NE(grid, nullptr);
  EXPECT_TRUE(grid->dengPartic->isPlaying());
  const double start = engine::Time::time();
  runUntil([&] { return grid->isshow; }, 6);
  EXPECT_NEAR(engine::Time::time() - start, 5, 3 * kFrame);
  // Adding 14 before dividing rounds up, which counts the multiples of 15 below flagNum. 286 to
  // 300 frames all give 20, while 301 would give 21, so the check tolerates a few frames of drift.
  EXPECT_EQ((grid->flagNum + 14) / 15, 20) << "a new candidate every quarter second, the first frame included";
  EXPECT_FALSE(grid->dengPartic->isPlaying());
  EXPECT_FALSE(grid->yanhuaPartic->isPlaying());
  ASSERT_FALSE(host.callsTo("receiveSysMsg").empty());
  // Plain square brackets belong to the [uv=id] tags, so those in the picked name arrive
  // full-width.
  EXPECT_EQ(std::get<std::string>(host.callsTo("receiveSysMsg").back()->args.at(0)),
            "[uv=7]A[/uv]使用了随机选人道具，随机选中了[uv=8]B［x］[/uv]");
  EXPECT_NE(mount->GetComponent<FlowerBar>()->selPersonGo.get(), nullptr) << "the marker on the mount";
  // The picked player's picture and name (candidate 7 has no picture to show).
  ASSERT_TRUE(runUntilAnswered(
      [&] {
        const auto& sprite = grid->personImg->sprite;
        return sprite && sprite->texture()->width() == 2 && uitest::Read(&grid->nickname_text->gameObject()) == "B[x]";
      },
      2));

  // A second result after the first was shown changes nothing.
  push("qe", result("C", "D", users(2)));
  EXPECT_EQ(uitest::Read(&grid->nickname_text->gameObject()), "B[x]");

  // Counted from the start of the roulette rather than from now, because waiting for the picture
  // has already used up simulated time.
  const double shownAt = start + 5;
  runUntil([] { return SelectResultGrid::Instance.get() == nullptr; }, 8);
  // The window runs from 4.9 to 5.6 s, which leaves room for the closing.
  EXPECT_NEAR(engine::Time::time() - shownAt, 5.25, 0.35) << "closed 5 s after the result (and its closing)";
  EXPECT_NE(mount->GetComponent<FlowerBar>()->selPersonGo.get(), nullptr);
  // The marker outlives the panel: about 5 s of its 10 are left here, so the limit of 8 is enough.
  runUntil([&] { return mount->GetComponent<FlowerBar>()->selPersonGo.get() == nullptr; }, 8);
  EXPECT_NEAR(engine::Time::time() - shownAt, 10, 0.1);
}

TEST_F(PickPanelsTest, AResultWithoutCandidatesIsShownAtOnce) {
  push("qe", result("A", "B", Json::array()));
  SelectResultGrid* grid = SelectResultGrid::Instance.get();
  ASSERT_NE(grid, nullptr);
  engine.stepFrames(2);
  EXPECT_TRUE(grid->isshow);
  // With nobody to turn through, the counter never leaves zero, yet the system message still goes
  // out once.
  EXPECT_EQ(grid->flagNum, 0);
  EXPECT_EQ(host.callsTo("receiveSysMsg").size(), 1u);
}

}  // namespace
}  // namespace lumivale
