// Ride invitations as the invited user sees them, and the riding buttons of the room view.

#include "support/panel_fixture.h"
#include "scene/menus/down_riding.h"
#include "scene/menus/interaction_menu_opener.h"
#include "scene/avatars/player_property.h"
#include "scene/menus/receive_invite.h"
#include "scene/players/singleton_common.h"
#include "support/ui_driver.h"

namespace lumivale {
namespace {

// Plays the server's side of a ride invitation and checks the dialog it brings up and the "hj"
// answer that goes back, then the pair of buttons for getting on and off. An invitation arrives as
// an "hi" frame, its sender is looked up among the registered avatars for the text, and the button
// tapped decides the value of "reject". The riding buttons also switch the action status that
// InteractionMenuOpener holds.
constexpr const char* kDialog = "Canvas/ReceiveInvitePanel(Clone)";

class RidingInviteTest : public testing::PanelFixture {
 protected:
  void SetUp() override {
    PanelFixture::SetUp();
    engine::GameObject::Create("ReceiveOpener")->AddComponent<ReceiveOpener>();
    engine::GameObject* tom = engine::GameObject::Create("Tom");
    auto* p = tom->AddComponent<PlayerProperty>();
    p->user_id = 5300;
    p->nickname = "Tom";
    SingletonCommon::GetInstance()->RegisterOnlineObj(5300, tom);
    engine.step(kFrame);
  }
  // Both instances are static; DownRiding is reset here too, although only the riding tests create
  // one.
  void TearDown() override {
    ReceiveOpener::Instance.reset();
    DownRiding::Instance.reset();
    PanelFixture::TearDown();
  }
  // The server hands the invitation on as "hi" naming the inviter.
  void invited(int32_t by) {
    // Builds the body by hand: invited(5300) pushes {"send_id":5300}.
    server.pushFrame("hi", R"({"send_id":)" + std::to_string(by) + "}");
    // The running count makes a repeated invitation wait for its own frame and not for one decoded
    // earlier.
    ASSERT_TRUE(waitForDecoded("hi", ++invitations));
    // Returns at once when a dialog is already open, so callers that expect a new one must compare
    // instances themselves.
    ASSERT_TRUE(runUntil([] { return ReceiveInvite::Instance.get() != nullptr; }, 2));
  }
  size_t invitations = 0;
};

TEST_F(RidingInviteTest, AnInvitationNamesTheInviterAndAgreeOrRejectAnswersWithHj) {
  const struct {
    const char* button;
    const char* body;
  } answers[] = {{"BtnAgree", R"({"reject":0})"}, {"BtnReject", R"({"reject":1})"}};
  for (size_t i = 0; i < 2; ++i) {
    invited(5300);
    engine::GameObject* dialog = &ReceiveInvite::Instance->gameObject();
    EXPECT_EQ(uitest::Read(dialog->FindChild("Tips")), "【Tom】邀请你和她一起坐骑，请选择......");
    ASSERT_TRUE(uitest::Click(dialog->FindChild(answers[i].button)));
    ASSERT_TRUE(waitForFrames("hj", i + 1));
    EXPECT_EQ(bodies("hj")[i].dump(), answers[i].body);
    // The Ref turns null once the object is destroyed, so the wait follows this very dialog. The
    // next round then starts with none open.
    engine::Ref<engine::GameObject> closing = dialog;
    ASSERT_TRUE(runUntil([&] { return !closing.get(); }, 2)) << "the dialog closes";
  }
}

TEST_F(RidingInviteTest, ASecondInvitationOnlyChangesTheText) {
  engine::GameObject* ann = engine::GameObject::Create("Ann");
  // Ann has no PlayerProperty, so the name in the text can only come from the object registered
  // for her id.
  SingletonCommon::GetInstance()->RegisterOnlineObj(5301, ann);
  invited(5301);
  EXPECT_EQ(uitest::Read(std::string(kDialog) + "/Tips"), "【Ann】邀请你和她一起坐骑，请选择......");
  ReceiveInvite* first = ReceiveInvite::Instance.get();
  invited(5300);
  // The open dialog is reused: same instance, new inviter in its text.
  EXPECT_EQ(ReceiveInvite::Instance.get(), first);
  EXPECT_EQ(uitest::Read(std::string(kDialog) + "/Tips"), "【Tom】邀请你和她一起坐骑，请选择......");
}

TEST_F(RidingInviteTest, AnInviterWithoutAnAvatarHereIsNamedById) {
  // Nobody is registered under 5999, so the id itself takes the place of the name.
  invited(5999);
  EXPECT_EQ(uitest::Read(std::string(kDialog) + "/Tips"), "【5999】邀请你和她一起坐骑，请选择......");
}

// An answered dialog no longer takes invitations, even while it is still closing. The new one must
// become the current instance and keep that place when the old one is destroyed.
TEST_F(RidingInviteTest, AnInvitationWhileTheAnsweredDialogClosesGetsADialogOfItsOwn) {
  invited(5300);
  ReceiveInvite* answered = ReceiveInvite::Instance.get();
  engine::GameObject* agree = answered->gameObject().FindChild("BtnAgree");
  ASSERT_TRUE(uitest::Click(agree));
  EXPECT_TRUE(uitest::Click(agree));  // tapped again while it closes: answered once
  engine::GameObject* ann = engine::GameObject::Create("Ann");
  SingletonCommon::GetInstance()->RegisterOnlineObj(5301, ann);
  invited(5301);
  ReceiveInvite* next = ReceiveInvite::Instance.get();
  ASSERT_NE(next, answered);
  // Read through the instance, as two dialogs with the same path may exist at this moment.
  EXPECT_EQ(next->label_tips->text(), "【Ann】邀请你和她一起坐骑，请选择......");
  settle(0.5);
  ASSERT_EQ(ReceiveInvite::Instance.get(), next) << "it stays when the answered one is gone";
  ASSERT_TRUE(uitest::Click(next->gameObject().FindChild("BtnReject")));
  ASSERT_TRUE(waitForFrames("hj", 2));
  // Leaves time for a surplus answer from the double tap, which would make three frames instead of
  // two.
  settle(0.1);
  EXPECT_EQ(bodies("hj").size(), 2u);
  EXPECT_EQ(bodies("hj")[0].dump(), R"({"reject":0})");
  EXPECT_EQ(bodies("hj")[1].dump(), R"({"reject":1})");
}

TEST_F(RidingInviteTest, RidingButtonsSwitchWhetherActionsAreAllowed) {
  auto* riding = engine::GameObject::Create("DownRiding")->AddComponent<DownRiding>();
  // The button references are checked only after one frame has run on the new component.
  engine.step(kFrame);
  ASSERT_NE(riding->downgo.get(), nullptr);
  EXPECT_FALSE(riding->downgo->activeSelf());
  EXPECT_TRUE(riding->upGo->activeSelf());
  // Getting on swaps the two buttons and turns actions off; the checks below expect the swap and
  // the status to change together.
  riding->upRiding();
  EXPECT_TRUE(riding->downgo->activeSelf());
  EXPECT_FALSE(riding->upGo->activeSelf());
  EXPECT_FALSE(InteractionMenuOpener::getActionStatus());
  // The server's get-off naming the own user brings the get-on state back.
  server.pushFrame("cg", R"({"sender_id":4100,"to_id":0})");
  ASSERT_TRUE(waitForDecoded("cg"));
  ASSERT_TRUE(runUntil([&] { return !riding->downgo->activeSelf(); }, 1));
  EXPECT_TRUE(riding->upGo->activeSelf());
  EXPECT_TRUE(InteractionMenuOpener::getActionStatus());
  riding->upRiding();
  // Called while riding, this ends in the same state as getting off: the get-off button hidden and
  // actions allowed again.
  riding->enableUpGo();
  EXPECT_FALSE(riding->downgo->activeSelf());
  EXPECT_TRUE(InteractionMenuOpener::getActionStatus());
  // Hides the get-on button without bringing up the other, so neither shows, and actions are
  // refused.
  riding->disableUpGo();  // the get-off button keeps its state
  EXPECT_FALSE(riding->downgo->activeSelf());
  EXPECT_FALSE(riding->upGo->activeSelf());
  EXPECT_FALSE(InteractionMenuOpener::getActionStatus());
}

// The passenger is looked up when the command is sent. The first get-off happens before anyone is
// paired with the own user and names 0; the second follows the pairing and names 5300.
TEST_F(RidingInviteTest, GettingOffNamesTheRegisteredPassengerOrZero) {
  auto* riding = engine::GameObject::Create("DownRiding")->AddComponent<DownRiding>();
  engine.step(kFrame);
  riding->upRiding();
  ASSERT_TRUE(uitest::Click(riding->downgo.get()));
  ASSERT_TRUE(waitForFrames("cg", 1));
  SingletonCommon::GetInstance()->RegisterTogePlayerObj(kOwnId, 5300, engine::GameObject::Create("mount"));
  riding->downRiding();
  ASSERT_TRUE(waitForFrames("cg", 2));
  EXPECT_EQ(bodies("cg")[0].dump(), R"({"to_id":0})");
  EXPECT_EQ(bodies("cg")[1].dump(), R"({"to_id":5300})");
}

}  // namespace
}  // namespace lumivale
