// The invitation to ride together between two clients on one sandbox: this process's client taps
// the other player's avatar and invites; the other client, the executable on pipes, shows the
// invitation and answers with a tap on its dialog; an agreed ride seats both on the mount.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "client_process.h"
#include "room_fixture.h"
#include "scene/menus/down_riding.h"
#include "scene/avatars/player_property.h"
#include "scene/menus/interaction_menu.h"
#include "support/ui_driver.h"
#include "web_catalog.h"

namespace lumivale {
namespace {

using namespace std::chrono_literals;
constexpr bool kStderr = false;

class RidingInvitationTest : public testing::RoomFixture {
 protected:
  static std::string lastLines(testing::ClientProcess& client) {
    const auto lines = client.stderrLines();
    std::string out;
    for (size_t i = lines.size() > 30 ? lines.size() - 30 : 0; i < lines.size(); ++i) out += lines[i] + "\n";
    return out;
  }
  // Frames here while the other process works in real time.
  bool waitHereFor(testing::ClientProcess& client, const std::string& fragment, size_t count = 1) {
    return inRealTime([&] { return client.count(kStderr, fragment) >= count; }, 60);
  }
  void invite(engine::GameObject& avatar) {
    tapAvatar(avatar);
    ASSERT_NE(InteractionMenuCtl::Instance.get(), nullptr);
    ASSERT_TRUE(uitest::Tap("Canvas/InteractionMenu(Clone)/Btn_hug"));
    ASSERT_TRUE(runUntil([] { return InteractionMenuCtl::Instance.get() == nullptr; }, 2)) << "the menu closes";
  }
  // A tap on the other client's dialog, once it has appeared; its buttons lie below the text.
  static void answer(testing::ClientProcess& client, bool agree) {
    std::this_thread::sleep_for(600ms);
    client.write(nlohmann::json{{"input", "tap"}, {"x", agree ? 370 : 710}, {"y", 820}}.dump());
  }
};

TEST_F(RidingInvitationTest, TheInvitedClientSeesTheInviterAndItsAnswerComesBack) {
  enterRoom();
  auto other = secondClient();
  ASSERT_TRUE(waitHereFor(*other, R"("bc" into scene 1001)")) << lastLines(*other);
  const int32_t otherId = userOf(*other);
  ASSERT_NE(otherId, 0);
  // It steps aside, ahead of the own avatar, so that a tap reaches it.
  ASSERT_TRUE(waitHereFor(*other, "SpawnPointHero: own avatar"));
  ASSERT_TRUE(inRealTime([&] { return avatarOf(otherId) != nullptr; }));
  other->write(R"({"input":"tap","x":800,"y":1100})");
  ASSERT_TRUE(waitHereFor(*other, "PlayerControler: arrived"));
  inRealTime([] { return false; }, 3);  // its walk reaches this client
  engine::GameObject* avatar = avatarOf(otherId);
  ASSERT_NE(avatar, nullptr);

  const std::string inviter = sandbox::WebCatalog::nickname(ownId());
  const std::string invited = sandbox::WebCatalog::nickname(otherId);
  const std::string invitation = "ReceiveInvite: 【" + inviter + "】邀请你和她一起坐骑，请选择......";

  // Rejected: the inviter is told, nobody rides.
  invite(*avatar);
  ASSERT_TRUE(waitHereFor(*other, invitation)) << "the invited client shows who invites\n" << lastLines(*other);
  answer(*other, false);
  ASSERT_TRUE(inRealTime([&] { return toastCount("【" + invited + "】拒绝了你一起坐骑的邀请") == 1; }));
  EXPECT_EQ(other->count(kStderr, "DownRiding: riding"), 0u);

  // Agreed: both ride the two-person mount, the inviter in front.
  invite(*avatar);
  ASSERT_TRUE(waitHereFor(*other, invitation, 2));
  answer(*other, true);
  ASSERT_TRUE(inRealTime([&] { return toastCount("【" + invited + "】同意了你一起坐骑的邀请") == 1; })) << lastLines(*other);
  SingletonCommon* registry = SingletonCommon::GetInstance();
  ASSERT_TRUE(inRealTime([&] { return registry->getTogeGameObjById(ownId()).get() != nullptr; }))
      << "the two-person mount is built here";
  EXPECT_EQ(registry->getToID(ownId()), otherId);
  DownRiding* riding = DownRiding::Instance.get();
  ASSERT_TRUE(inRealTime([&] { return riding->downgo->activeSelf(); }));
  ASSERT_TRUE(waitHereFor(*other, "DownRiding: riding")) << "and on the invited client, which rides along";
  // Each half dressed on its own biped: nothing of either rider hangs at the mount's root.
  inRealTime([] { return false; }, 1);
  EXPECT_FALSE(log.contains("the root stands in"));
  EXPECT_EQ(other->count(kStderr, "the root stands in"), 0u) << lastLines(*other);

  // Getting off ends the ride for both.
  const size_t walking = other->count(kStderr, "DownRiding: walking");
  ASSERT_TRUE(uitest::Tap(riding->downgo.get()));
  ASSERT_TRUE(inRealTime([&] { return registry->getTogeGameObjById(ownId()).get() == nullptr; }));
  EXPECT_TRUE(riding->upGo->activeSelf());
  EXPECT_TRUE(waitHereFor(*other, "DownRiding: walking", walking + 1));
}

TEST_F(RidingInvitationTest, TheGirlGetsOnTheAlpacaAndAClientThatComesLaterSeesHerRiding) {
  enterRoom();
  ASSERT_EQ(User::instance->sex, 0) << "the sandbox's first user is a girl";
  ASSERT_NO_FATAL_FAILURE(getOnTheMount());
  DownRiding* riding = DownRiding::Instance.get();
  SingletonCommon* registry = SingletonCommon::GetInstance();
  ASSERT_TRUE(inRealTime([&] { return registry->getRidingGameObjById(ownId()).get() != nullptr; })) << lastLog();
  EXPECT_EQ(registry->getRidingGameObjById(ownId())->GetComponent<PlayerProperty>()->charcter, "ggyt");
  EXPECT_TRUE(riding->downgo->activeSelf());

  // Another client enters the room: it builds her on the alpaca, her walking avatar put aside.
  auto other = secondClient();
  const std::string rider = "\"" + sandbox::WebCatalog::nickname(ownId()) + "\" rides ggyt";
  ASSERT_TRUE(waitHereFor(*other, rider)) << lastLines(*other);
  EXPECT_EQ(other->count(kStderr, "cannot be built"), 0u);
  EXPECT_EQ(other->count(kStderr, "the root stands in"), 0u);
}

}  // namespace
}  // namespace lumivale
