// Sending flowers and gems from the dialog as the avatar menu and the host open it, and the gift
// effects the server's pushes show over avatars and mounts.

#include <gtest/gtest.h>

#include "commands/command_effects.h"
#include "core/dialogs/popup_opener.h"
#include "core/host/host_entry.h"
#include "core/state/base_data.h"
#include "core/state/base_data_features.h"
#include "engine/component_registry.h"
#include "engine/mesh_renderer.h"
#include "scene/avatars/player_property.h"
#include "scene/decorations/flower_bar.h"
#include "scene/players/remote_avatar.h"
#include "scene/players/singleton_common.h"
#include "social/family/family_fixture.h"
#include "social/gifts/gift_send_grid.h"
#include "support/ui_driver.h"

namespace lumivale {
namespace {

constexpr const char* kPopup = "Canvas/GiftSendGrid(Clone)";

// Opens the dialog through the sendFlower slot and reads what it sends from the frames the server
// received.
class GiftSendTest : public testing::FamilyFixture {
 protected:
  void SetUp() override {
    FamilyFixture::SetUp();
    // As the rooms place it.
    auto* opener = engine::GameObject::Create("SendGiftOpener");
    nlohmann::json popup{{"popupPrefab", GiftSendGrid::kPanel}};
    // Both components sit on one object: PopupOpener holds the path of the dialog's prefab, and
    // SendGiftOpener is added after it.
    ASSERT_NE(engine::ComponentRegistry::Create("PopupOpener", *opener, popup), nullptr);
    ASSERT_NE(engine::ComponentRegistry::Create("SendGiftOpener", *opener, nlohmann::json::object()), nullptr);
    // Gives the new components a frame to start, as open() expects the sendFlower slot to be
    // filled.
    engine.step(kFrame);
  }
  void open(int32_t id = 77, const std::string& name = "Ann") {
    ASSERT_TRUE(BaseDataFeatures::slots().sendFlower);
    BaseDataFeatures::slots().sendFlower(id, name);
    ASSERT_NE(GiftSendGrid::Instance.get(), nullptr);
  }
  static std::string path(const std::string& child) { return std::string(kPopup) + "/" + child; }
  static bool tap(const std::string& child) { return uitest::Click(path(child)); }
  // The body of the last "tg", as it went over the wire.
  std::string lastGift(size_t n) {
    // The number n is the running count of "tg" frames in the test, so each further send has to
    // ask for one more; otherwise an earlier frame would satisfy the wait. EXPECT is used because
    // the method returns a string, which is empty when no frame came.
    EXPECT_TRUE(waitForFrames("tg", n));
    auto frames = server.framesOf("tg");
    return frames.empty() ? std::string() : frames.back().body;
  }
  static ui::InputField* word() { return uitest::Widget<ui::InputField>(path("input_panel/word_input")); }
};

// Walks through five sends in one session. Free counts start one below their threshold, 299 for
// flowers and 49 for gems, so a single step of the add button crosses it.
TEST_F(GiftSendTest, TheChoicesSendTheirCountsAndTheFreeCountsTheirMessageFromTheThreshold) {
  open();
  EXPECT_EQ(uitest::Read(path("Name_Text")), "Ann");
  EXPECT_FALSE(uitest::FindPath(path("input_panel"))->activeSelf());
  ASSERT_TRUE(tap("BtnSend"));
  // No choice was tapped, so this is the one preselected on opening: 52 flowers.
  EXPECT_EQ(lastGift(1), R"({"player_id":77,"flower":52,"stone":0,"content":""})");
  // The dialog needs this time to close. An open() before that would aim the old dialog again
  // instead of making a fresh one.
  settle(0.5);
  EXPECT_EQ(GiftSendGrid::Instance.get(), nullptr) << "sending closes the dialog";

  // Flowers of a free count: the preset stays below the threshold, the message input shows the hint.
  open();
  ASSERT_TRUE(tap("Type3"));
  EXPECT_TRUE(uitest::FindPath(path("input_panel"))->activeSelf());
  EXPECT_EQ(uitest::Read(path("input_panel/num_input")), "299");
  // The hint is the input's own text, so sending must not take it for a message: the frame below
  // has an empty content.
  EXPECT_EQ(word()->text(), GiftSendGrid::kFlowerHint);
  EXPECT_FALSE(word()->interactable());
  tap("input_panel/word_input");
  // Calls the handler directly too, since a tap on a disabled input might never reach it.
  GiftSendGrid::Instance->editWord();
  EXPECT_TRUE(host.callsTo("openKeyboard").empty()) << "no message below 300";
  ASSERT_TRUE(tap("BtnSend"));
  EXPECT_EQ(lastGift(2), R"({"player_id":77,"flower":299,"stone":0,"content":""})");
  settle(0.5);

  // At the threshold the input takes a message, and a later change of the count keeps it.
  open();
  tap("Type3");
  // 299 + 1 reaches 300: the input opens up and the hint gives way to an empty text.
  ASSERT_TRUE(tap("input_panel/BtnAdd"));
  EXPECT_TRUE(word()->interactable());
  EXPECT_EQ(word()->text(), "");
  ASSERT_TRUE(tap("input_panel/word_input"));
  EXPECT_EQ(hostCalls("openKeyboard", {int32_t{15}, std::string("GiftSendGrid"), std::string("giftword"),
                                       std::string("string"), std::string()}),
            1u);
  ASSERT_TRUE(HostEntry::Call("BaseData", "OnCustomInputAction",
                              R"({"gameObject":"GiftSendGrid","inputField":"giftword","textInfo":"<b>hey</b>"})"));
  // 300 becomes 301. Only crossing the threshold resets the text, so the message stays, and its
  // angle brackets go over the wire as typed.
  tap("input_panel/BtnAdd");
  EXPECT_EQ(word()->text(), "<b>hey</b>");
  ASSERT_TRUE(tap("BtnSend"));
  EXPECT_EQ(lastGift(3), R"({"player_id":77,"flower":301,"stone":0,"content":"<b>hey</b>"})");
  settle(0.5);

  // Gems of a free count from the host's keyboard; a step back under 50 shows the hint again.
  open();
  tap("Type7");
  EXPECT_EQ(uitest::Read(path("input_panel/num_input")), "49");
  EXPECT_EQ(word()->text(), GiftSendGrid::kStoneHint);
  ASSERT_TRUE(tap("input_panel/num_input"));
  // The keyboard for the count starts with the current "49", the one for the message with the
  // input's empty text.
  EXPECT_EQ(hostCalls("openKeyboard", {int32_t{4}, std::string("GiftSendGrid"), std::string("giftnum"),
                                       std::string("int"), std::string("49")}),
            1u);
  // A count from the host's keyboard crosses the threshold just as a step of the button does.
  ASSERT_TRUE(HostEntry::Call("BaseData", "OnCustomInputAction",
                              R"({"gameObject":"GiftSendGrid","inputField":"giftnum","textInfo":"50"})"));
  uitest::Type(path("input_panel/word_input"), "hi");
  // 50 - 1 falls below the threshold and the hint replaces "hi". Going back up to 50 gives an
  // empty input, not the old message, so it has to be typed again.
  tap("input_panel/BtnRemind");
  EXPECT_EQ(word()->text(), GiftSendGrid::kStoneHint);
  tap("input_panel/BtnAdd");
  EXPECT_EQ(word()->text(), "");
  uitest::Type(path("input_panel/word_input"), "hi");
  ASSERT_TRUE(tap("BtnSend"));
  EXPECT_EQ(lastGift(4), R"({"player_id":77,"flower":0,"stone":50,"content":"hi"})");
  settle(0.5);

  // A fixed choice after a free one sends its own counts.
  open();
  tap("Type7");
  // Neither the 49 gems of the free choice nor its hint may leak into this send.
  tap("Type5");
  ASSERT_TRUE(tap("BtnSend"));
  EXPECT_EQ(lastGift(5), R"({"player_id":77,"flower":0,"stone":99,"content":""})");
}

// Covers both ways to lower the count: text from the host's keyboard and the step button.
TEST_F(GiftSendTest, TheCountStaysAtLeastOne) {
  open();
  tap("Type3");
  const std::string count = path("input_panel/num_input");
  // What the host's keyboard hands back replaces the count at once.
  const auto keyboard = [](const std::string& text) {
    HostEntry::Call("BaseData", "OnCustomInputAction",
                    Json{{"gameObject", "GiftSendGrid"}, {"inputField", "giftnum"}, {"textInfo", text}}.dump());
  };
  // Each pair is the text handed back and the count shown. Zero, empty and negative texts all
  // become 1, while 12 passes unchanged.
  const std::pair<const char*, const char*> typed[] = {{"0", "1"}, {"", "1"}, {"-5", "1"}, {"12", "12"}};
  for (const auto& [text, shown] : typed) {
    keyboard(text);
    EXPECT_EQ(uitest::Read(count), shown) << text;
  }
  keyboard("1");
  tap("input_panel/BtnRemind");
  EXPECT_EQ(uitest::Read(count), "1");
  // Reading 2 also shows that the step down really stopped at 1: a count that had slipped to 0
  // unseen would now read 1.
  tap("input_panel/BtnAdd");
  EXPECT_EQ(uitest::Read(count), "2");
}

// The host sends the user id as a string, and the dialog holds it as a number.
TEST_F(GiftSendTest, TheHostOpensTheDialogOnceAndTheFlowerGuideIsReported) {
  ASSERT_TRUE(HostEntry::Call("BaseData", "sendFlowerFromAndroid", R"({"user_id":"77","nickname":"Ann"})"));
  ASSERT_NE(GiftSendGrid::Instance.get(), nullptr);
  ASSERT_TRUE(HostEntry::Call("BaseData", "sendFlowerFromAndroid", R"({"user_id":"78","nickname":"Bo"})"));
  EXPECT_EQ(GiftSendGrid::Instance->user_id, 78) << "the open dialog is aimed again";
  EXPECT_EQ(uitest::Read(path("Name_Text")), "Bo");
  EXPECT_EQ(uitest::ScreenCenter(*uitest::FindPath(path("BtnSend"))), glm::vec2(380, 600)) << "as the README says";

  // With task 1011 in the list, sending flowers also reports the task. Success shows a toast with
  // the answer's name and empties the list.
  BaseData::taskList = {1011};
  web.answer("/invoke/task/finish_task", R"({"name":"送花"})");
  ASSERT_TRUE(tap("BtnSend"));
  ASSERT_TRUE(waitForWeb("/invoke/task/finish_task"));
  EXPECT_EQ(formOf("/invoke/task/finish_task"), (std::vector<std::pair<std::string, std::string>>{{"Token", kToken}, {"tid", "1011"}}));
  EXPECT_EQ(toastCount("恭喜您完成任务：送花"), 1u);
  EXPECT_EQ(hostCalls("nextGuide", {int32_t{78}}), 1u);
  EXPECT_TRUE(BaseData::taskList.empty());

  // Gems only: no flower task.
  BaseData::taskList = {1011};
  HostEntry::Call("BaseData", "sendFlowerFromAndroid", R"({"user_id":"78","nickname":"Bo"})");
  tap("Type4");
  tap("BtnSend");
  // Gives a wrongly sent report the time to arrive before the requests are counted.
  settle();
  EXPECT_EQ(web.count("/invoke/task/finish_task"), 1u);
}

// The same hidden avatar goes through three sends: listed among the couples, then riding, then
// neither. Only the last one may switch it on.
TEST_F(GiftSendTest, SendingShowsAHiddenReceiverWhoRidesNothingUnlessAWeddingHidesIt) {
  SingletonCommon* registry = SingletonCommon::GetInstance();
  auto* walker = engine::GameObject::Create("Ann");
  walker->AddComponent<PlayerProperty>()->status = 6;
  registry->RegisterOnlineObj(77, walker);
  std::vector<std::string> shown;
  // The slots are replaced by recorders that note each call in order, with a leading "-" for
  // switching off.
  AvatarDecorationSlots::slots().showNamePlate = [&](engine::GameObject&, bool on) { shown.push_back(on ? "plate" : "-plate"); };
  AvatarDecorationSlots::slots().showMicStatus = [&](engine::GameObject&, bool on) { shown.push_back(on ? "mic" : "-mic"); };

  walker->SetActive(false);
  registry->getCouples().push_back(walker);
  open();
  tap("BtnSend");
  EXPECT_FALSE(walker->activeSelf()) << "the wedding walk hides it";
  registry->getCouples().clear();

  auto* mount = engine::GameObject::Create("AnnRiding");
  registry->RegisterSingleRidingPlayer(77, mount);
  open();
  tap("BtnSend");
  EXPECT_FALSE(walker->activeSelf()) << "it rides";
  // The mount and its registration have to be gone, with a frame for the removal, or the last send
  // would still find a rider.
  registry->DestroySingleRidingPlayer(77);
  engine.stepFrames(1);

  open();
  tap("BtnSend");
  EXPECT_TRUE(walker->activeSelf());
  // The list holds only the last send's calls, so the two sends before it touched neither the name
  // plate nor the microphone sign.
  EXPECT_EQ(shown, (std::vector<std::string>{"plate", "mic"}));
}

class GiftEffectTest : public testing::FamilyFixture {
 protected:
  // Registers the avatar under its id, which is how a push's to_user_id finds the FlowerBar to
  // show the effect on.
  engine::GameObject* avatar(int32_t id, glm::vec3 at) {
    auto* go = engine::GameObject::Create("avatar" + std::to_string(id));
    go->setTag("OnlinePlayer");
    go->AddComponent<PlayerProperty>()->user_id = id;
    go->AddComponent<FlowerBar>();
    go->transform().setPosition(at);
    SingletonCommon::GetInstance()->RegisterOnlineObj(id, go);
    return go;
  }
};

TEST_F(GiftEffectTest, AGiftFloatsOverTheReceiverOrItsMountAndGoesTenSecondsLater) {
  engine::GameObject* ann = avatar(77, {1, 0, 2});
  FlowerBar* bar = ann->GetComponent<FlowerBar>();
  push("tg", {{"user_id", 5}, {"to_user_id", 77}, {"sp_id", "flower"}});
  engine::GameObject* flower = bar->flowerGo.get();
  ASSERT_NE(flower, nullptr);
  EXPECT_TRUE(flower->activeInHierarchy());
  // Without a parent the effect does not move with the avatar by itself. Its position has to be
  // copied each frame, which the move below checks.
  EXPECT_EQ(flower->parent(), nullptr) << "in the scene root";
  std::vector<engine::MeshRenderer*> meshes;
  flower->GetComponentsInChildren(meshes);
  EXPECT_FALSE(meshes.empty()) << "the packaged model";
  ann->transform().setPosition({3, 0, 3});
  engine.stepFrames(1);
  EXPECT_EQ(flower->transform().position(), glm::vec3(3, 0, 3) + bar->offset);

  // The same code again shows one; a gem beside it; both go with the first removal.
  engine.advance(4);
  // Four seconds into the first gift. The same code reuses the object already there, as the
  // pointer comparison below shows, instead of stacking a second one.
  push("tg", {{"user_id", 5}, {"to_user_id", 77}, {"sp_id", "flower"}});
  push("hf", {{"user_id", 5}, {"to_user_id", 77}, {"sp_id", "stone"}});
  EXPECT_EQ(bar->flowerGo.get(), flower);
  ASSERT_NE(bar->stoneGo.get(), nullptr);
  // A Ref turns null when its object is destroyed, so it can tell later that the gem itself is
  // gone and not just the slot cleared.
  engine::Ref<engine::GameObject> stone = bar->stoneGo.get();
  // A code without an effect arrives while others are showing; the checks that follow still expect
  // those to run their course.
  push("tg", {{"user_id", 5}, {"to_user_id", 77}, {"sp_id", "nothing"}});

  // The crown stays, on the avatar's own position.
  AvatarDecorationSlots::slots().showCrown(*ann);
  AvatarDecorationSlots::slots().showCrown(*ann);
  engine::GameObject* crown = bar->hguan02Go.get();
  ASSERT_NE(crown, nullptr);
  engine.stepFrames(1);
  // The gifts add the bar's offset to the avatar's position; the crown does not.
  EXPECT_EQ(crown->transform().position(), glm::vec3(3, 0, 3));
  // Far beyond the ten seconds of a gift, so only the crown may be left, and as the same object.
  engine.advance(30);
  EXPECT_EQ(bar->flowerGo.get(), nullptr);
  EXPECT_EQ(stone.get(), nullptr);
  EXPECT_EQ(bar->hguan02Go.get(), crown);

  // Riding: the mount gets it.
  ann->SetActive(false);
  // The mount needs a FlowerBar of its own: the effect has to land in that one, while the hidden
  // avatar's slot stays empty.
  auto* mount = engine::GameObject::Create("mount");
  mount->AddComponent<FlowerBar>();
  SingletonCommon::GetInstance()->RegisterSingleRidingPlayer(77, mount);
  push("tg", {{"user_id", 5}, {"to_user_id", 77}, {"sp_id", "cs48"}});
  EXPECT_NE(mount->GetComponent<FlowerBar>()->QKLGo.get(), nullptr);
  EXPECT_EQ(bar->QKLGo.get(), nullptr);

  // The avatar going takes its effects and its crown along.
  engine::Ref<engine::GameObject> kept = crown;
  engine::GameObject::Destroy(ann);
  // Two frames leave room for a destruction that sets off another: first the avatar, then its
  // crown.
  engine.stepFrames(2);
  EXPECT_EQ(kept.get(), nullptr);
}

// Runs over the effect table itself, so an entry added there is tested without a change here. Each
// entry names its code and, as a pointer to member, the field of FlowerBar that holds its object.
TEST_F(GiftEffectTest, EveryEffectCodeHasItsPackagedModel) {
  engine::GameObject* ann = avatar(77, {0, 0, 0});
  FlowerBar* bar = ann->GetComponent<FlowerBar>();
  for (const auto& effect : FlowerBar::effects()) {
    bar->initFlowerGo(std::string(effect.code));
    ASSERT_NE((bar->*effect.slot).get(), nullptr) << effect.code;
  }
  bar->showHuguan();
  EXPECT_NE(bar->hguan02Go.get(), nullptr);
  // Hiding switches the objects off and keeps them in their fields, which is why they can still be
  // asked below.
  bar->Hide();
  for (const auto& effect : FlowerBar::effects()) EXPECT_FALSE((bar->*effect.slot)->activeSelf()) << effect.code;
  EXPECT_TRUE(bar->hguan02Go->activeSelf()) << "the crown is never hidden";
}

}  // namespace
}  // namespace lumivale
