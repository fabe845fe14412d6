// The crowd size panel: the sizes the web interface proposes, the one sent as "bs".

#include "support/panel_fixture.h"
#include "scene/menus/clear_person_grid.h"
#include "support/ui_driver.h"

namespace lumivale {
namespace {

// Opens the crowd size panel with a scripted reply of up to three sizes and checks the cells, the
// current choice and the "bs" frame that confirming sends. The middle size is the choice until a
// cell is tapped, and 30 stands in when the reply gives no usable one.
constexpr const char* kSizes = "/invoke/scene/scene_show_person";
constexpr const char* kPanel = "Canvas/ClearPersonPanel(Clone)";

class CrowdSizeTest : public testing::PanelFixture {
 protected:
  void SetUp() override {
    PanelFixture::SetUp();
    opener = engine::GameObject::Create("ClearPersonGridOpener")->AddComponent<ClearPersonGridOpener>();
    engine.step(kFrame);
  }
  void TearDown() override {
    ClearPersonGridOpener::Instance.reset();
    PanelFixture::TearDown();
  }
  // The reply is scripted before the panel opens, because opening is what sends the request.
  void openWith(const char* reply) {
    web.answer(kSizes, reply);
    opener->openPanel();
    ASSERT_TRUE(waitForWeb(kSizes));
  }
  // Cells count from 0 while the reply's keys count from 1, so cell(1) shows "count2".
  std::string cell(int i) { return uitest::Read(std::string(kPanel) + "/PersonNum" + std::to_string(i) + "/Text"); }
  ClearPersonGridOpener* opener = nullptr;
};

TEST_F(CrowdSizeTest, TheProposedSizesFillTheCellsAndTheMiddleOneIsSent) {
  openWith(R"({"count1":10,"count2":20,"count3":50})");
  EXPECT_EQ(formOf(kSizes), (std::vector<std::pair<std::string, std::string>>{{"Token", kToken}}));
  EXPECT_EQ(cell(0), "10");
  EXPECT_EQ(cell(1), "20");
  EXPECT_EQ(cell(2), "50");
  ASSERT_TRUE(uitest::Click(std::string(kPanel) + "/BtnOk"));
  ASSERT_TRUE(waitForFrames("bs", 1));
  EXPECT_EQ(bodies("bs")[0].dump(), R"({"count":20})");
  ASSERT_TRUE(runUntil([] { return ClearPersonGrid::Instance.get() == nullptr; }, 2));
}

// Without "count2" the choice stays at 30, although the other two sizes arrived. In the second
// opening PersonNum2 is the third cell, so 50 is sent instead of the middle 20.
TEST_F(CrowdSizeTest, WithoutTheMiddleSizeThirtyIsSentAndAChoiceWins) {
  openWith(R"({"count1":10,"count3":50})");
  EXPECT_EQ(ClearPersonGrid::Instance->personcount, 30);
  ASSERT_TRUE(uitest::Click(std::string(kPanel) + "/BtnOk"));
  ASSERT_TRUE(waitForFrames("bs", 1));
  EXPECT_EQ(bodies("bs")[0].dump(), R"({"count":30})");
  ASSERT_TRUE(runUntil([] { return ClearPersonGrid::Instance.get() == nullptr; }, 2));

  openWith(R"({"count1":10,"count2":20,"count3":50})");
  ASSERT_TRUE(uitest::Click(std::string(kPanel) + "/PersonNum2"));
  ASSERT_TRUE(uitest::Click(std::string(kPanel) + "/BtnOk"));
  ASSERT_TRUE(waitForFrames("bs", 2));
  // Frames add up over both openings, so index 1 is the second confirmation.
  EXPECT_EQ(bodies("bs")[1].dump(), R"({"count":50})");
}

TEST_F(CrowdSizeTest, AnErrorIsShownAndClosingSendsNothing) {
  // The reply carries a size beside the error to show that it is ignored: both the choice and the
  // middle cell stay at 30, not 5.
  openWith(R"({"error":"人数设置失败","count2":5})");
  EXPECT_EQ(toastCount("人数设置失败"), 1u);
  EXPECT_EQ(ClearPersonGrid::Instance->personcount, 30);
  EXPECT_EQ(cell(1), "30");
  ASSERT_TRUE(uitest::Click(std::string(kPanel) + "/BtnClose"));
  ASSERT_TRUE(runUntil([] { return ClearPersonGrid::Instance.get() == nullptr; }, 2));
  EXPECT_TRUE(server.framesOf("bs").empty());
}

}  // namespace
}  // namespace lumivale
