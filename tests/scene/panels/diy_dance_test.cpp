// The dance composer and its buy and save dialogs, driven through the guided task, the buttons,
// swipes and the host's keyboard.

#include <string>
#include <vector>

#include "core/host/host_entry.h"
#include "core/state/base_data.h"
#include "engine/animation.h"
#include "scene/avatars/character_generator.h"
#include "support/panel_fixture.h"
#include "scene/panels/diy_dance.h"
#include "scene/panels/diy_dance_dialogs.h"
#include "support/ui_driver.h"
#include "ui/pointer_event_data.h"

namespace lumivale {
namespace {

// Drives the dance composer from the outside and checks what it shows, sends and toasts. The
// fixture queues an action list, opens the panel through the host's guide call and waits for the
// list request; the tests then press buttons, swipe or call the host entry, and read the panel's
// state, the web forms and the "hy" frames. The opener is created once per test and outlives the
// panel, so a test can close and reopen the composer. Answers have to be registered before the
// press or call that triggers their request.
constexpr const char* kList = "/invoke/function/get_diy_action";
constexpr const char* kPrice = "/invoke/itemshop/get_actions_price";
constexpr const char* kBuy = "/invoke/itemshop/buy_actions";
constexpr const char* kTask = "/invoke/task/finish_task";
constexpr const char* kModelDress = "/invoke/data/getModelDress";
constexpr const char* kPanel = "Canvas/DiyActionPanel(Clone)";

// Builds the reply for n owned actions with ids a0, a1 and so on, each costing 5, under a discount
// of 8. The extra text goes in just before the closing bracket, so after a non-empty list it has
// to start with its own comma.
std::string listOf(int n, const std::string& extra = {}) {
  std::string s = R"({"discount":8,"list":[)";
  for (int i = 0; i < n; ++i)
    s += (i ? "," : "") + std::string(R"({"id":"a)") + std::to_string(i) + R"(","name":"动作)" + std::to_string(i) +
         R"(","is_have":1,"number":)" + std::to_string(i) + R"(,"gold":5})";
  return s + extra + "]}";
}

class DiyDanceTest : public testing::PanelFixture {
 protected:
  void SetUp() override {
    // The outfit answer is registered before the opener exists, so even a request from its first
    // frame finds it.
    PanelFixture::SetUp();
    // The model outfit the preview avatar wears.
    web.answer(kModelDress, R"({"list":[{"sp_id":"hair"},{"sp_id":"top"}]})");
    engine::GameObject* holder = engine::GameObject::Create("DiyActionOpener");
    // The avatar test expects this same layer on the preview avatar.
    holder->setLayer(9);
    opener = holder->AddComponent<DiyActionOpener>();
    engine.step(kFrame);
  }
  void TearDown() override {
    // The opener instance and the task list are static and would otherwise carry over into the
    // next test.
    DiyActionOpener::Instance.reset();
    BaseData::taskList.clear();
    PanelFixture::TearDown();
  }
  // Opens through the host's guided task, as the host does, with the given action list.
  void openWith(const std::string& list) {
    // Queued for one request only and before the guide call, because opening the panel is what
    // asks for the list.
    web.answerOnce(kList, list);
    ASSERT_TRUE(HostEntry::Call("BaseData", "guide", "1019"));
    ASSERT_TRUE(runUntil([] { return DiyActionPanelManager::Instance.get() != nullptr; }, 1));
    // Requests are counted over the whole test, so a second opening has to wait for the second
    // one. A failed ASSERT leaves only this helper; the test body still goes on.
    ASSERT_TRUE(waitForWeb(kList, ++lists));
  }
  // Usable only while the panel is open, since the instance is null once it has closed.
  DiyActionPanelManager& m() { return *DiyActionPanelManager::Instance.get(); }
  void press(const char* button) { ASSERT_TRUE(uitest::Click(std::string(kPanel) + "/" + button)); }
  void addPalette(int cell) {
    ASSERT_TRUE(uitest::Click(std::string(kPanel) + "/Palette/Cell" + std::to_string(cell) + "/Add"));
  }
  std::string sequence() { return m().joinedIds(); }
  // Sends only the start and the end of a drag, so the page view has just the difference between
  // the two points to judge by.
  void swipe(const char* area, glm::vec2 from, glm::vec2 to) {
    auto* view = uitest::FindPath(std::string(kPanel) + "/" + area)->GetComponent<DiyActionPageView>();
    ui::PointerEventData e;
    e.position = from;
    view->OnBeginDrag(e);
    e.position = to;
    view->OnEndDrag(e);
  }
  DiyActionOpener* opener = nullptr;
  // Openings so far in this test; gtest builds a new fixture for each test, so it starts at zero.
  size_t lists = 0;
};

TEST_F(DiyDanceTest, SeventeenActionsMakeThreePalettePagesAndTheTaskIsReported) {
  // The same id that openWith passes to the guide call; the test expects it to be reported as tid.
  BaseData::taskList = {1019};
  web.answer(kTask, R"({"name":"编一支舞"})");
  openWith(listOf(17));
  EXPECT_EQ(formOf(kList), (std::vector<std::pair<std::string, std::string>>{{"Token", kToken}}));
  EXPECT_EQ(formOf(kTask), (std::vector<std::pair<std::string, std::string>>{{"Token", kToken}, {"tid", "1019"}}));
  EXPECT_EQ(toastCount("恭喜您完成任务：编一支舞"), 1u);
  // Eight cells a page split 17 actions into 8, 8 and 1, hence three pages. The strip has five
  // pages for its 30 places, six to a page.
  EXPECT_EQ(uitest::Read(std::string(kPanel) + "/PageText"), "1/3");
  EXPECT_EQ(uitest::Read(std::string(kPanel) + "/SelectPageText"), "1/5");
  EXPECT_EQ(uitest::Read(std::string(kPanel) + "/Palette/Cell7/Gold"), "5J");
  press("NextPage");
  press("NextPage");
  press("NextPage");  // no fourth page
  EXPECT_EQ(uitest::Read(std::string(kPanel) + "/PageText"), "3/3");
  // The third page starts at index 16, the last action, so the other seven cells must have let go
  // of the data they showed on page two.
  EXPECT_EQ(uitest::Read(std::string(kPanel) + "/Palette/Cell0/Name"), "动作16");
  for (int i = 1; i < 8; ++i) EXPECT_EQ(m().itemList[static_cast<size_t>(i)]->itemData, nullptr) << i;
  // Swipes of exactly 50 turn nothing; a longer one down goes back a page.
  swipe("Palette", {0, 100}, {0, 50});
  EXPECT_EQ(m().page, 3);
  // From 100 down to 49 is 51, one past the limit that the swipe before only reached.
  swipe("Palette", {0, 100}, {0, 49});
  EXPECT_EQ(m().page, 2);
}

TEST_F(DiyDanceTest, TheSequenceHoldsThirtyAndTheSeventhEntryTurnsTheStrip) {
  openWith(listOf(2));
  // Six entries just fill the first strip page, and it stays in view until a seventh arrives.
  for (int i = 0; i < 6; ++i) addPalette(0);
  EXPECT_EQ(m().selectPage, 1);
  addPalette(1);
  EXPECT_EQ(m().selectPage, 2);
  EXPECT_EQ(uitest::Read(std::string(kPanel) + "/SelectPageText"), "2/5");
  // Adds 23 entries to the seven already there, which makes exactly 30; the add after the loop is
  // the 31st and must be refused with a toast.
  for (int i = 7; i < 30; ++i) addPalette(1);
  addPalette(0);
  EXPECT_EQ(m().selectItemDataList.size(), 30u);
  EXPECT_EQ(toastCount("最多只能添加30个动作!"), 1u);
  // Sideways swipes on the strip: exactly 50 turns nothing.
  swipe("Strip", {100, 0}, {150, 0});
  EXPECT_EQ(m().selectPage, 5);
  // A move of 51 to the right goes back one page, from the fifth, where the thirtieth entry left
  // the strip.
  swipe("Strip", {100, 0}, {151, 0});
  EXPECT_EQ(m().selectPage, 4);
}

TEST_F(DiyDanceTest, ASecondTapOnAStripCellRemovesThatPlace) {
  openWith(listOf(2));
  addPalette(0);
  addPalette(1);
  addPalette(0);
  EXPECT_EQ(sequence(), "a0,a1,a0");
  const std::string third = std::string(kPanel) + "/Strip/Cell2";
  // The first tap only marks the cell and shows its delete sign; the sequence must stay as it was.
  ASSERT_TRUE(uitest::Click(third));
  EXPECT_TRUE(uitest::FindPath(third + "/Del")->activeSelf());
  EXPECT_EQ(sequence(), "a0,a1,a0");
  ASSERT_TRUE(uitest::Click(third));
  // The action a0 stands at places 0 and 2. Removal by id could have taken the first one and left
  // "a1,a0", so this result shows that the tapped place is what counts.
  EXPECT_EQ(sequence(), "a0,a1");
}

TEST_F(DiyDanceTest, AnOwnedSequenceIsPerformedAndAnEmptyOneRefused) {
  openWith(listOf(2));
  press("Use");
  press("Preview");
  press("Save");
  // One toast for each of the three buttons.
  EXPECT_EQ(toastCount(DiyActionPanelManager::kEmpty), 3u);
  addPalette(0);
  addPalette(1);
  press("Use");
  ASSERT_TRUE(waitForFrames("hy", 1));
  EXPECT_EQ(bodies("hy")[0].dump(), R"({"actions":"a0,a1"})");
  EXPECT_TRUE(runUntil([] { return DiyActionPanelManager::Instance.get() == nullptr; }, 2));
}

TEST_F(DiyDanceTest, NotOwnedActionsArePricedOnceAndBuyingPerformsTheWholeSequence) {
  // The extra action follows a0, so it sits at index 1 in the palette, not owned and priced 15.
  openWith(listOf(1, R"(,{"id":"b1","name":"新动作","is_have":0,"gold":15})"));
  EXPECT_FLOAT_EQ(m().itemList[1]->noHaveBg->color().r, 210.0f / 255);
  addPalette(1);
  addPalette(0);
  addPalette(1);
  addPalette(1);
  press("Use");
  // Gives a wrongly sent frame time to arrive before the check that there is none.
  settle();
  EXPECT_TRUE(server.framesOf("hy").empty());
  ASSERT_NE(ActionBuyItemGrid::Instance.get(), nullptr);
  // The sequence holds b1 three times, yet the dialog lists it once and asks for 15, not 45.
  EXPECT_EQ(ActionBuyItemGrid::Instance->content->childCount(), 1u);
  EXPECT_EQ(uitest::Read("Canvas/ActionBuyPanel(Clone)/GoldTxt"), "15");
  ASSERT_TRUE(uitest::Click("Canvas/ActionBuyPanel(Clone)/BtnBuy"));
  ASSERT_TRUE(waitForFrames("hy", 1));
  // Buying sends the full sequence in its order, with the owned a0 and the repeats of b1, not just
  // what was bought.
  EXPECT_EQ(bodies("hy")[0].dump(), R"({"actions":"b1,a0,b1,b1"})");
}

TEST_F(DiyDanceTest, SavingAsksForANameAndSaysSavedOnlyWhenTheServerDid) {
  openWith(listOf(3));
  // Cycles through a0, a1 and a2 four times.
  for (int i = 0; i < 12; ++i) addPalette(i % 3);
  web.answer(kPrice, R"({"price":120})");
  press("Save");
  ASSERT_TRUE(waitForWeb(kPrice));
  const std::string dialog = "Canvas/ActionSavePanel(Clone)";
  EXPECT_EQ(uitest::Read(dialog + "/NumTxt"), "12");
  // This is the discount from the list reply, not something the price request returned.
  EXPECT_EQ(uitest::Read(dialog + "/TipRate"), "8");
  EXPECT_EQ(uitest::Read(dialog + "/GoldTxt"), "120");
  EXPECT_EQ(formOf(kPrice)[1].second, "a0,a1,a2,a0,a1,a2,a0,a1,a2,a0,a1,a2");

  ASSERT_TRUE(uitest::Click(dialog + "/BtnSave"));
  EXPECT_EQ(toastCount(ActionSaveConfirmGrid::kNoName), 1u);
  EXPECT_EQ(web.count(kBuy), 0u);
  // The name comes from the host's keyboard.
  ASSERT_TRUE(uitest::Click(dialog + "/NameInput"));
  ASSERT_EQ(host.callsTo("openKeyboard").size(), 1u);
  // Plays the host's part after the keyboard was asked for: the reply names the target object and
  // field and carries the typed text.
  ASSERT_TRUE(HostEntry::Call("BaseData", "OnCustomInputAction",
                              R"({"gameObject":"ActionSaveConfirmGrid","inputField":"nametext","textInfo":"X"})"));
  const struct {
    const char* reply;
    int status;
    const char* toast;
  } replies[] = {{R"({"result":1})", 200, ActionSaveConfirmGrid::kSaved},
                 {R"({"error":"金币不足"})", 200, "金币不足"},
                 {"<html>", 200, ActionSaveConfirmGrid::kNotSaved},
                 {"{}", 500, ActionSaveConfirmGrid::kNotSaved}};
  size_t n = 0;
  for (const auto& r : replies) {
    SCOPED_TRACE(r.reply);
    // The first round uses the dialog that is already open, with the name from the keyboard. Each
    // reply closes the dialog, so later rounds open it again and set the name directly.
    if (n > 0) {
      press("Save");
      ASSERT_NE(ActionSaveConfirmGrid::Instance.get(), nullptr);
      ActionSaveConfirmGrid::Instance->nameInput->setText("X");
    }
    web.answerOnce(kBuy, r.reply, r.status);
    ASSERT_TRUE(uitest::Click(dialog + "/BtnSave"));
    // Raises n as well, and the toast check below relies on the new value.
    EXPECT_EQ(web.count(kBuy), ++n);
    EXPECT_EQ(formOf(kBuy), (std::vector<std::pair<std::string, std::string>>{
                                {"Token", kToken}, {"actions", "a0,a1,a2,a0,a1,a2,a0,a1,a2,a0,a1,a2"}, {"name", "X"}}));
    // The last two replies share one toast text, so its count grows: n is 3 and then 4, which
    // gives 1 and then 2.
    EXPECT_EQ(toastCount(r.toast), r.toast == ActionSaveConfirmGrid::kNotSaved ? n - 2 : 1u);
    EXPECT_TRUE(runUntil([] { return ActionSaveConfirmGrid::Instance.get() == nullptr; }, 2));
    // Only the dialog closes; the composer stays open whatever the reply was.
    EXPECT_NE(DiyActionPanelManager::Instance.get(), nullptr);
  }
  EXPECT_EQ(toastCount(ActionSaveConfirmGrid::kSaved), 1u);
}

TEST_F(DiyDanceTest, ThePreviewAvatarWearsTheModelOutfitAndPlaysTheComposedClipsInTurn) {
  openWith(listOf(3));
  // The avatar appears some time after the panel, so the test polls for it before reading anything
  // from it.
  ASSERT_TRUE(runUntil([&] { return opener->character.get() != nullptr; }, 20)) << "built once the outfit is set";
  EXPECT_EQ(formOf(kModelDress), (std::vector<std::pair<std::string, std::string>>{{"sex", "1"}}));
  engine::GameObject* avatar = opener->character.get();
  // The user's character (a boy for sex 1) in the model outfit, placed before the composer's camera.
  EXPECT_EQ(opener->generator->currentCharacter, "boy");
  EXPECT_TRUE(opener->generator->currentConfiguration.count("hair"));
  EXPECT_TRUE(opener->generator->currentConfiguration.count("top"));
  EXPECT_NEAR(glm::distance(avatar->transform().position(), glm::vec3(2.8f, -1, 10)), 0, 1e-4);
  EXPECT_NEAR(avatar->transform().localScale().x, 2.5f, 1e-4);
  EXPECT_NEAR(avatar->transform().eulerAngles().y, 180, 1e-3);
  EXPECT_EQ(avatar->layer(), 9);
  EXPECT_FALSE(opener->newCharacterRequested);

  // The actions are clips of the avatar; a0, a1, a0 play one after the other, each to its end.
  auto* anim = avatar->GetComponent<engine::Animation>();
  ASSERT_NE(anim, nullptr);
  // Both clips last one second and play once, and the waits below depend on that. They add up to
  // 0.1, 0.5, 1.1 and 2.1 seconds: a0 started, a0 fully faded in, a1 playing, a0 again.
  for (const char* clip : {"a0", "a1"})
    anim->AddClip(std::make_shared<const engine::AnimationClip>(engine::AnimationClip{clip, 1.0f, engine::WrapMode::Once}), clip);
  addPalette(0);
  addPalette(1);
  addPalette(0);
  press("Preview");
  settle(0.1);
  EXPECT_TRUE(anim->IsPlaying("a0"));
  EXPECT_EQ(anim->state("a0")->layer, 1);
  settle(0.4);
  EXPECT_FLOAT_EQ(anim->state("a0")->weight, 1) << "faded in";
  settle(0.6);
  EXPECT_TRUE(anim->IsPlaying("a1")) << "the second clip once the first ended";
  EXPECT_EQ(opener->actionStr, "a1");
  settle(1.0);
  EXPECT_EQ(opener->actionStr, "a0");
  // The last action has left the queue by the time it plays.
  EXPECT_TRUE(opener->actionQueue.empty());

  // Hidden while a dialog is open, shown again when it closes.
  m().diyActionItemDataList[1]->is_have = 0;
  press("Use");
  EXPECT_FALSE(avatar->activeSelf());
  ASSERT_TRUE(uitest::Click("Canvas/ActionBuyPanel(Clone)/BtnClose"));
  EXPECT_TRUE(avatar->activeSelf());

  // Quitting destroys it; the next opening builds a new one.
  press("Quit");
  ASSERT_TRUE(runUntil([&] { return opener->character.get() == nullptr && DiyActionPanelManager::Instance.get() == nullptr; }, 1));
  // The request flag is set again on quitting, and the next opening then builds a new avatar.
  EXPECT_TRUE(opener->newCharacterRequested);
  openWith(listOf(3));
  ASSERT_TRUE(runUntil([&] { return opener->character.get() != nullptr; }, 20));
}

}  // namespace
}  // namespace lumivale
