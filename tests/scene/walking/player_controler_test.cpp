// The own avatar's controller driven as the user would: taps at screen points, the joystick's
// axes; what the game server receives is checked body by body.

#include <gtest/gtest.h>

#include <string>

#include "games/dice/dice_table.h"
#include "games/dice/register_dice.h"
#include "core/host/host_entry.h"
#include "core/state/base_data.h"
#include "core/state/base_data_args.h"
#include "core/state/user.h"
#include "core/widgets/ui_show_controller.h"
#include "core/records/obj_property.h"
#include "scene/walking/chair_click_check.h"
#include "scene/walking/character_animation_dungeon.h"
#include "scene/players/singleton_common.h"
#include "scene/walking/tap_dispatch.h"
#include "scene/walking/tap_openers.h"
#include "scene/walking/walking_scene_components.h"
#include "ui/graphic_raycaster.h"
#include "ui/widgets.h"
#include "support/ui_driver.h"
#include "scene/walking/walk_fixture.h"

namespace lumivale::testing {
namespace {

using State = ControlAnimationState;

// Numbers as the wire carries a float: its shortest decimal ("2.3", "1", "-5").
std::string num(float v) { return BaseDataArgs::floatText(v); }
// Numbers go out without padding, so (4.7, 0, 2) gives {"x":4.7,"y":0,"z":2}. Bodies are compared
// as whole strings, which makes key order and number format part of the expectation.
std::string xyz(glm::vec3 p) { return R"({"x":)" + num(p.x) + R"(,"y":)" + num(p.y) + R"(,"z":)" + num(p.z) + "}"; }
std::string route(glm::vec3 r, const std::string& t) {
  return R"({"route_x":)" + num(r.x) + R"(,"route_y":)" + num(r.y) + R"(,"route_z":)" + num(r.z) + R"(,"t":")" + t + "\"}";
}
// Position and angles sit at different levels: the angles go into a nested action object together
// with the posture name t, so r holds Euler degrees, not a point.
std::string posBody(glm::vec3 p, glm::vec3 r, const std::string& t) {
  return R"({"pos_x":)" + num(p.x) + R"(,"pos_y":)" + num(p.y) + R"(,"pos_z":)" + num(p.z) + R"(,"action":)" +
         route(r, t) + "}";
}
// The facing of an avatar at `from` turned level toward `to`.
glm::vec3 facing(glm::vec3 from, glm::vec3 to) {
  // A throwaway object computes the angles through the engine's own LookAt, so that they can match
  // the reported text digit for digit. The target's height is replaced by the avatar's own, which
  // leaves a turn about the vertical axis. The angles are copied out before the probe is
  // destroyed.
  auto* probe = engine::GameObject::Create("probe");
  probe->transform().setPosition(from);
  probe->transform().LookAt({to.x, from.y, to.z});
  const glm::vec3 e = probe->transform().eulerAngles();
  engine::GameObject::Destroy(probe);
  return e;
}

class PlayerControlerTest : public WalkFixture {};

TEST_F(PlayerControlerTest, TapOnTheGroundSendsTheWalkShowsTheMarkerAndWalksThere) {
  // The hit is taken before the tap, while camera and avatar are where the tap will find them. Its
  // point, not the round (3, 0, 4), is what the reports must carry.
  const engine::RaycastHit hit = hitAt({3, 0, 4});
  ASSERT_NE(hit.collider, nullptr);
  ASSERT_EQ(hit.gameObject()->tag(), "Ground");
  const glm::vec3 h = hit.point;
  tapAt({3, 0, 4});
  ASSERT_TRUE(waitForFrames("bf", 1));
  const glm::vec3 r = facing({0, 0, 0}, h);
  // The path has two points, the place where the avatar stood and the tapped one. Equality on the
  // whole list also rules out a second report.
  EXPECT_EQ(bodies("ca"), std::vector<std::string>{R"({"speed":1,"path":[)" + xyz({0, 0, 0}) + "," + xyz(h) + "]}"});
  EXPECT_EQ(bodies("bf").back(), posBody(h, r, "walk"));
  // Yaw 0 faces +z, hence atan2 with x first: for a hit near (3, 0, 4) it gives about 36.87
  // degrees.
  EXPECT_NEAR(r.y, glm::degrees(std::atan2(h.x, h.z)), 0.01);

  // The marker stands just above the tapped point for 1.5 s.
  engine::GameObject* marker = controler->newObject.get();
  ASSERT_NE(marker, nullptr);
  EXPECT_TRUE(marker->activeInHierarchy());
  EXPECT_NEAR(glm::distance(marker->transform().position(), h + glm::vec3(0, 0.02f, 0)), 0, 1e-5);
  EXPECT_EQ(controler->ctrlAnimState, State::Walk) << "moving from the frame of the tap";
  engine.advance(0.2);
  EXPECT_TRUE(controler->newObject.get());
  ASSERT_TRUE(runUntil([&] { return walkEnded(); }, 5));
  EXPECT_NEAR(glm::distance(player->transform().position(), glm::vec3(h.x, 0, h.z)), 0, 0.01);
  engine.advance(1.5);
  EXPECT_FALSE(controler->newObject.get()) << "gone 1.5 s after the tap";
  EXPECT_EQ(server.framesOf("ca").size(), 1u) << "one walk, one report";
}

TEST_F(PlayerControlerTest, NoTapFromALongPressAReleaseOverAButtonOrTwoFingers) {
  auto ui = uitest::UiScene::Make();
  ui::Widgets::MakeButton(&ui.canvas->gameObject(), "Btn", "确定", {300, 200}, {0, 0});
  // Lets the input layer ask the real raycaster whether a screen point is covered by interface;
  // with no object there the point counts as scene.
  engine::Input::setInterfaceTest(
      [](int, glm::vec2 p) { return ui::GraphicRaycaster::Top(p).object != nullptr; });
  const glm::vec2 overButton = ui.canvas->size() * 0.5f;
  const glm::vec2 ground = screenOf({-4, 0, 2});
  // Guards the cases below: if the button covered this point, they would pass for the wrong
  // reason.
  ASSERT_FALSE(ui::GraphicRaycaster::Top(ground).object);

  engine::Input::Press(overButton);
  engine.step(kFrame);
  EXPECT_TRUE(engine::Input::IsPointerOverInterface(0)) << "a touch over a button is over the interface";
  EXPECT_TRUE(controler->IsTouchedUI());
  engine::Input::Release(overButton);
  engine.step(kFrame);

  struct Case {
    const char* what;
    std::function<void()> play;
  };
  const Case cases[] = {
      {"long press", [&] {
         // Held for 0.6 s, against 0.1 s for the tap at the end that does walk; the limit lies
         // between the two.
         engine::Input::Press(ground);
         engine.advance(0.6);
         engine::Input::Release(ground);
       }},
      {"release over a button", [&] {
         // Start and end are judged separately: here the press is on free ground and only the
         // release is covered, in the next case it is the other way round.
         engine::Input::Press(ground);
         engine.step(kFrame);
         engine::Input::Move(overButton);
         engine.step(kFrame);
         engine::Input::Release(overButton);
       }},
      {"press on a button, release on the ground", [&] {
         engine.advance(0.6);
         engine::Input::Press(overButton);
         engine.step(kFrame);
         engine::Input::Move(ground);
         engine.step(kFrame);
         engine::Input::Release(ground);
       }},
      {"two fingers", [&] {
         engine::Input::Press(ground, 0);
         // Both fingers go down and up around a single frame step, so the time limit cannot be
         // what rejects them; the number of fingers is.
         engine::Input::Press(ground + glm::vec2(200, 0), 1);
         engine.step(kFrame);
         engine::Input::Release(ground, 0);
         engine::Input::Release(ground + glm::vec2(200, 0), 1);
       }},
  };
  for (const auto& k : cases) {
    k.play();
    engine.advance(0.3);
    EXPECT_TRUE(server.framesOf("ca").empty()) << k.what;
  }
  // The same ground tap, short and alone, walks.
  engine::Input::Tap(ground, 0.1);
  // Proves that the ground point is walkable, so the silence above came from the gestures and not
  // from the place.
  ASSERT_TRUE(waitForFrames("ca", 1));
}

TEST_F(PlayerControlerTest, ChairObjSeatPlacesTheAvatarInFrontFacingLikeTheSeat) {
  engine::GameObject* seat = prop("seat", "chairobj", {4, 0, 2}, {0, 90, 0});
  auto* check = seat->AddComponent<ChairClickCheck>();
  engine.step(kFrame);
  tapAt({4, 0.5f, 2});
  EXPECT_TRUE(check->isClick) << "selected while the avatar walks to it";
  EXPECT_EQ(controler->chairObj.get(), seat);
  ASSERT_TRUE(waitForFrames("cb", 1, 10));
  const glm::vec3 p = player->transform().position(), r = player->transform().eulerAngles();
  // Turned 90 degrees about y, the seat's forward is +x, which moves the sitting place from x = 4
  // to 4.7 and keeps z = 2.
  EXPECT_NEAR(glm::distance(p, glm::vec3(4.7f, 0, 2)), 0, 1e-4) << "0.7 along the seat's forward";
  EXPECT_NEAR(r.y, 90, 1e-3);
  EXPECT_EQ(bodies("cb").back(), R"({"pos":)" + xyz(p) + R"(,"route":)" + xyz(r) + R"(,"action":"sit"})");
  // The first bf frame belongs to the walk started by the tap; the second one reports the seated
  // posture with the same position and angles as cb.
  ASSERT_TRUE(waitForFrames("bf", 2));
  EXPECT_EQ(bodies("bf").back(), posBody(p, r, "sit"));
  EXPECT_EQ(controler->ctrlAnimState, State::Sit);
  EXPECT_FALSE(check->isClick);
  EXPECT_FALSE(controler->chairObj.get());
}

TEST_F(PlayerControlerTest, ChairSeatTurnsTowardTheSeatItselfWhereverItStands) {
  // Seats at mirrored places give the same offset toward themselves: the facing does not depend on
  // the seat's place in the world.
  for (glm::vec3 at : {glm::vec3(2, 0.3f, 3), glm::vec3(-2, 0.3f, -3)}) {
    // The avatar starts 2 behind the seat on z and at ground height. For the seat at (2, 0.3, 3)
    // it starts at (2, 0, 1), faces +z and must end at (2, 0.4, 3.3); for the mirrored one it ends
    // at (-2, 0.4, -2.7).
    player->transform().setPosition(at + glm::vec3(0, -0.3f, -2));
    engine::GameObject* seat = prop("chair", "Chair", at);
    controler->chairtargetHP = seat;
    controler->sit(1);
    const glm::vec3 p = player->transform().position();
    EXPECT_NEAR(p.y, at.y + 0.1f, 1e-5) << "the seat's own height plus 0.1";
    EXPECT_NEAR(glm::distance(glm::vec2(p.x, p.z), glm::vec2(at.x, at.z + 0.3f)), 0, 1e-4)
        << "moved 0.3 on along the facing toward the seat";
    engine::GameObject::Destroy(seat);
    engine.step(kFrame);
  }
  const size_t sent = server.framesOf("cb").size();
  controler->sit(1);
  engine.advance(0.1);
  EXPECT_EQ(server.framesOf("cb").size(), sent) << "no seat target: nothing";
}

TEST_F(PlayerControlerTest, ASeatDroppedByAnyLaterTapNoLongerShowsItselfSelected) {
  // Placed far off, so the avatar is still walking when the second tap of a round comes and has
  // not sat down, which would also clear the selection.
  engine::GameObject* chair = prop("chair", "Chair", {9, 0, 9});
  auto* check = chair->AddComponent<ChairClickCheck>();
  struct Case {
    const char* tag;
    glm::vec3 at;
  };
  const Case cases[] = {{"OnlinePlayer", {-6, 0, 3}}, {"bedobj", {-6, 0, -3}}, {"hongbao", {6, 0, -3}},
                        {"DiceGameTable", {0, 0, -6}}, {"baidaren", {-3, 0, -8}}};
  for (const Case& k : cases) prop(k.tag, k.tag, k.at);
  engine.step(kFrame);
  // Each round selects the chair again, then taps another kind of target. baidaren opens without a
  // walk, yet it has to drop the chair as well: the drop belongs to the tap, not to a new walk.
  for (const Case& k : cases) {
    tapAt({9, 0.5f, 9});
    ASSERT_TRUE(check->isClick);
    ASSERT_EQ(controler->chairtargetHP.get(), chair);
    tapAt(k.at + glm::vec3(0, 0.5f, 0));
    EXPECT_FALSE(controler->chairtargetHP.get()) << k.tag;
    EXPECT_FALSE(check->isClick) << k.tag << " dropped the chair: it shows unselected";
  }
}

TEST_F(PlayerControlerTest, BedLaysTheAvatarAtTheBedsHeightPlusItsOffset) {
  engine::GameObject* bed = prop("bed", "bedobj", {-3, 0.4f, 5}, {0, 180, 0});
  bed->AddComponent<ChairClickCheck>();
  // The avatar's height is 0.4 for the bed plus this 0.8, together 1.2. Its x and z are the bed's
  // own, without the 0.7 forward shift that chairobj gets.
  bed->AddComponent<ChairOffSet>()->distanced = 0.8f;
  engine.step(kFrame);
  tapAt({-3, 0.9f, 5});
  ASSERT_TRUE(waitForFrames("cb", 1, 10));
  const glm::vec3 p = player->transform().position();
  EXPECT_NEAR(glm::distance(p, glm::vec3(-3, 1.2f, 5)), 0, 1e-4);
  EXPECT_NEAR(player->transform().eulerAngles().y, 180, 1e-3);
  EXPECT_NE(bodies("cb").back().find(R"("action":"pingtang")"), std::string::npos);
  EXPECT_EQ(controler->ctrlAnimState, State::pingtang);
}

TEST_F(PlayerControlerTest, TagsThatOpenAtOnceOrWalkAndOpenCallTheirOpenerInTheTapsFrame) {
  std::vector<std::string> opened;
  auto& o = TapOpeners::slots();
  // The text pointer is captured by value because it is a parameter of the outer lambda, gone once
  // the inner one is returned; the list is shared by reference.
  const auto note = [&](const char* what) { return [&opened, what] { opened.push_back(what); }; };
  o.openInteractionMenu = [&](engine::GameObject& a) { opened.push_back("menu:" + a.name()); };
  o.openMyMenu = note("my menu");
  o.openWashNPCGrid = note("wash");
  o.openMarryPanel = note("marry");
  o.openTreasureNpc = note("treasure npc");
  o.openTreasureBox = note("treasure box");
  o.openMoneyTree = note("money tree");
  o.openLBNpc = note("gift pack");
  o.openGameRanking = note("ranking");
  struct Case {
    const char* tag;
    const char* opens;
    bool walks;
  };
  const Case cases[] = {{"OnlinePlayer", "menu:OnlinePlayer", false}, {"WashNPC", "wash", false},
                        {"baidaren", "marry", false},          {"TreasureNpc", "treasure npc", false},
                        {"TreasureBox", "treasure box", false}, {"MoneyTree", "money tree", true},
                        {"LBNPC", "gift pack", true},            {"JBNPC", "ranking", true}};
  // Eight targets 2.5 apart, from x = -9 to 8.5: earlier ones stay in place, so they must not
  // cover the next tap.
  float x = -9;
  for (const Case& k : cases) {
    engine::GameObject* target = prop(k.tag, k.tag, {x, 0, 7});
    const engine::Ref<engine::GameObject> marker = engine::GameObject::Create("marker", target);
    engine.step(kFrame);
    const size_t walks = server.framesOf("ca").size();
    opened.clear();
    engine::Input::Tap(screenOf({x, 0.5f, 7}), 0.1);
    // Stops at the frame in which the opener ran, so that the next two checks see that same frame
    // and not a later state.
    ASSERT_TRUE(runUntil([&] { return !opened.empty(); }, 1)) << k.tag;
    EXPECT_EQ(opened, std::vector<std::string>{k.opens});
    EXPECT_EQ(agent->enabled(), k.walks) << k.tag << ": walks from the same frame";
    // The marker under a walking target is destroyed, and the handle is read after one more frame;
    // for the others it must still be there.
    engine.step(kFrame);
    EXPECT_EQ(marker.get() == nullptr, k.walks) << k.tag << ": its marker goes";
    if (k.walks) {
      EXPECT_TRUE(waitForFrames("ca", walks + 1, 1));
    }
    // Switched off again so that enabled() in the next round tells about that tap alone.
    agent->setEnabled(false);
    x += 2.5f;
  }
  engine.advance(0.2);
  EXPECT_EQ(server.framesOf("ca").size(), 3u) << "only the three characters walk";
  // The own avatar opens its menu.
  engine::Input::Tap(screenOf({0, 1, 0}), 0.1);
  ASSERT_TRUE(runUntil([&] { return !opened.empty() && opened.back() == "my menu"; }, 1));
}

TEST_F(PlayerControlerTest, ExpiredFurnitureIsRefusedAndAnExpiredTableEmptiesNothing) {
  int opened = 0;
  TapOpeners::slots().openModel = [&](engine::GameObject&) { ++opened; };
  engine::GameObject* mannequin = prop("model", "modelobj", {-6, 0, 3});
  mannequin->AddComponent<ObjProperty>()->expire_time = 1;  // one minute after 1970
  engine::GameObject* table = prop("table", "GameTable", {6, 0, 3});
  table->AddComponent<ObjProperty>()->expire_time = 1;
  engine::GameObject* dice = prop("dice", "DiceGameTable", {0, 0, 6});
  dice->AddComponent<ObjProperty>();
  // A pending dice table is planted so that the taps show when targets are emptied: the expired
  // game table is refused before that step, the mannequin after it.
  controler->diceGameObj = dice;
  engine.step(kFrame);

  tapAt({6, 0.5f, 3});
  EXPECT_EQ(toastCount(TapDispatch::kExpired), 1u);
  EXPECT_EQ(controler->diceGameObj.get(), dice) << "an expired table empties nothing";
  tapAt({-6, 0.5f, 3});
  EXPECT_EQ(toastCount(TapDispatch::kExpired), 2u);
  EXPECT_EQ(opened, 0);
  EXPECT_FALSE(controler->diceGameObj.get()) << "a mannequin empties the targets before its check";
  mannequin->GetComponent<ObjProperty>()->expire_time = 0;  // never expires
  tapAt({-6, 0.5f, 3});
  EXPECT_EQ(opened, 1);
  engine.advance(0.2);
  EXPECT_TRUE(server.framesOf("ca").empty()) << "furniture opens at once, without a walk";
}

TEST_F(PlayerControlerTest, DiceTableIsJoinedOnArrivalAndOnlyOnce) {
  // The room's dice opener, as the scenes place it.
  registerDice();
  engine::GameObject::Create("DiceOpeners")->AddComponent<DiceGameOpener>();
  engine::GameObject* dice = prop("dice", "DiceGameTable", {3, 0, 3});
  auto* rec = dice->AddComponent<ObjProperty>();
  // These two numbers reappear in the join request as the first two parts of the seat 77-12-0.
  rec->backup_fma_id = 77;
  rec->item_id = 12;
  engine.step(kFrame);
  tapAt({3, 0.5f, 3});
  ASSERT_TRUE(waitForFrames("ca", 1));
  EXPECT_TRUE(server.framesOf("la").empty()) << "not before the avatar arrives";
  ASSERT_TRUE(waitForFrames("la", 1, 10));
  EXPECT_EQ(bodies("la"), std::vector<std::string>{R"({"seat":"77-12-0","pass":""})"});
  // A later walk's arrival joins nothing the user did not ask for.
  tapAt({-3, 0, -2});
  // The first arrival used up the table as target. Were it kept, this arrival would send a second
  // la.
  ASSERT_TRUE(waitForFrames("ca", 2));
  ASSERT_TRUE(runUntil([&] { return walkEnded(); }, 5));
  engine.advance(0.5);
  EXPECT_EQ(server.framesOf("la").size(), 1u);
}

TEST_F(PlayerControlerTest, EnvelopeTappedAfterADiceTableOpensBothOnArrival) {
  std::vector<std::string> opened;
  TapOpeners::slots().openHongbaoValid = [&](const std::string& name) { opened.push_back("hongbao:" + name); };
  TapOpeners::slots().enterDiceTable = [&](engine::GameObject& t) { opened.push_back("dice:" + t.name()); };
  engine::GameObject* dice = prop("dice", "DiceGameTable", {-8, 0, 8});
  dice->AddComponent<ObjProperty>();
  prop("rand-9f", "hongbao", {2, 0, 2});
  engine.step(kFrame);
  // The envelope tap below does not clear this pending table, so one arrival at (2, 0, 2) runs
  // both openers, the envelope first, without the avatar having reached the table at (-8, 0, 8).
  tapAt({-8, 0.5f, 8});
  engine.step(kFrame);
  tapAt({2, 0.5f, 2});
  ASSERT_TRUE(runUntil([&] { return opened.size() == 2; }, 10));
  EXPECT_EQ(opened, (std::vector<std::string>{"hongbao:rand-9f", "dice:dice"}));
}

TEST_F(PlayerControlerTest, RequestedWalkReplacesATapWalkAndReportsItsPointUnchanged) {
  engine::GameObject* seat = prop("seat", "chairobj", {8, 0, 8});
  auto* check = seat->AddComponent<ChairClickCheck>();
  engine.step(kFrame);
  tapAt({8, 0.5f, 8});
  ASSERT_TRUE(waitForFrames("ca", 1));
  // Walks a little first, so the new path must begin at the avatar's present place and not at the
  // origin.
  engine.advance(0.3);
  const glm::vec3 from = player->transform().position();
  controler->setPos({-5, 0.25f, 1});
  ASSERT_TRUE(waitForFrames("ca", 2));
  engine.advance(0.2);
  EXPECT_EQ(server.framesOf("ca").size(), 2u) << "sent once";
  EXPECT_EQ(bodies("ca").back(), R"({"speed":1,"path":[)" + xyz(from) + "," + xyz({-5, 0.25f, 1}) + "]}");
  EXPECT_FALSE(controler->chairObj.get());
  EXPECT_FALSE(check->isClick);
}

TEST_F(PlayerControlerTest, HostWalksTheAvatarNextToAnotherPlayerShowingItWhenNoMountCarriesIt) {
  std::vector<std::string> shown;
  ShownAgainSlot::decorations() = [&](engine::GameObject& a) { shown.push_back(a.name()); };
  auto* registry = SingletonCommon::GetInstance();
  auto* friendAvatar = engine::GameObject::Create("friend");
  friendAvatar->transform().setPosition({4, 0, 5});
  friendAvatar->SetActive(false);
  registry->RegisterOnlineObj(4300, friendAvatar);

  // A mount carries the user: the hidden avatar stays hidden, and the walk goes there all the same.
  auto* mount = engine::GameObject::Create("mount");
  // The mount is registered under the user's own id, which is what decides whether the other
  // avatar is shown again.
  registry->RegisterSingleRidingPlayer(kOwnId, mount);
  HostEntry::Call("BaseData", "toOtherPosition", R"({"user_id":4100,"to_user_id":4300})");
  ASSERT_TRUE(waitForFrames("ca", 1));
  EXPECT_FALSE(friendAvatar->activeSelf());
  // The walk goes to a place 0.5 lower in x than the friend at (4, 0, 5), hence 3.5.
  EXPECT_EQ(bodies("ca").back(), R"({"speed":1,"path":[)" + xyz({0, 0, 0}) + "," + xyz({3.5f, 0, 5}) + "]}");
  ASSERT_TRUE(runUntil([&] { return walkEnded(); }, 5));
  EXPECT_NEAR(glm::distance(player->transform().position(), glm::vec3(3.5f, 0, 5)), 0, 0.01);

  // No mount: shown again, with its decorations.
  engine::GameObject::Destroy(mount);
  // The mount was destroyed without telling the registry. The entry under the user's id then
  // resolves to nothing, and that counts as no mount.
  engine.step(kFrame);
  HostEntry::Call("BaseData", "toOtherPosition", R"({"user_id":4100,"to_user_id":4300})");
  EXPECT_TRUE(friendAvatar->activeSelf());
  EXPECT_EQ(shown, std::vector<std::string>{"friend"});
  // The callback refers to a local list and the slot outlives this test, so the slot has to be
  // emptied before the list is gone.
  ShownAgainSlot::decorations() = nullptr;
  // A player not in the scene: nothing.
  HostEntry::Call("BaseData", "toOtherPosition", R"({"user_id":4100,"to_user_id":4999})");
  engine.advance(0.2);
  EXPECT_EQ(server.framesOf("ca").size(), 2u);
}

TEST_F(PlayerControlerTest, SuspendedOrDisabledControllerTakesNoTapUntilResumedOrEnabledAgain) {
  tapAt({4, 0, 4});
  ASSERT_TRUE(waitForFrames("ca", 1));
  // A scene change starts: the walk stops where it is and taps go unheard.
  controler->ResetStop();
  // ResetStop takes effect at once: posture and agent are checked with no frame in between.
  EXPECT_EQ(controler->ctrlAnimState, State::Idle);
  EXPECT_FALSE(agent->enabled());
  const glm::vec3 stopped = player->transform().position();
  tapAt({-4, 0, 2});
  engine.advance(1);
  EXPECT_EQ(server.framesOf("ca").size(), 1u);
  EXPECT_EQ(player->transform().position(), stopped);
  controler->resetStart();
  tapAt({-4, 0, 2});
  ASSERT_TRUE(waitForFrames("ca", 2));

  // A panel switched the controller off; closing it switches the controller of "Player" on again.
  auto* first = engine::GameObject::Create("SelfPlayerController")->AddComponent<SelfPlayerController>();
  const engine::Ref<SelfPlayerController> second =
      engine::GameObject::Create("copy")->AddComponent<SelfPlayerController>();
  engine.step(kFrame);
  EXPECT_EQ(SelfPlayerController::Instance.get(), first);
  EXPECT_FALSE(second.get()) << "a second one removes itself";
  controler->setEnabled(false);
  tapAt({2, 0, -3});
  engine.advance(0.5);
  EXPECT_EQ(server.framesOf("ca").size(), 2u);
  SelfPlayerController::enablePlayer();
  tapAt({2, 0, -3});
  ASSERT_TRUE(waitForFrames("ca", 3));
}

TEST_F(PlayerControlerTest, PrioritiesRunFromOneTo99) {
  BaseData::walkPriority = 99;
  // The next priority is walkPriority plus one, 97 giving 98; at 99 it starts over at 1 and does
  // not become 100.
  tapAt({1, 0, 1});
  EXPECT_EQ(agent->avoidancePriority(), 1);
  BaseData::walkPriority = 97;
  tapAt({2, 0, 1});
  EXPECT_EQ(agent->avoidancePriority(), 98);
}

TEST_F(PlayerControlerTest, ArrivalNearTheConsortAsksForTheHeartOnceWhileItShows) {
  User::instance->consort_id = 4200;
  User::instance->sex = 1;
  auto* consort = engine::GameObject::Create("consort");
  consort->transform().setPosition({3, 0, 0});
  SingletonCommon::GetInstance()->RegisterOnlineObj(4200, consort);
  tapAt({2, 0, 0});
  ASSERT_TRUE(waitForFrames("sj", 1, 10));
  // With sex 1 the user's own id goes out as groom, and the heart below is keyed in the same
  // order, groom first: 4100_4200.
  EXPECT_EQ(bodies("sj").back(), R"({"groom":4100,"bride":4200})");
  auto* heart = engine::GameObject::Create("heart");
  SingletonCommon::GetInstance()->RegisterCoupleHeartObj("4100_4200", heart);
  tapAt({1, 0, 0});
  ASSERT_TRUE(runUntil([&] { return walkEnded(); }, 5));
  engine.advance(0.2);
  EXPECT_EQ(server.framesOf("sj").size(), 1u) << "the heart shows already";
}

TEST_F(PlayerControlerTest, MasterMarkIsNotAskedForAgainWhileItShows) {
  // The user is the disciple: the mark is registered under the master's id first.
  User::instance->masterList = {5300};
  auto* master = engine::GameObject::Create("master");
  master->transform().setPosition({-2, 0, 0});
  SingletonCommon::GetInstance()->RegisterOnlineObj(5300, master);
  tapAt({-1, 0, 0});
  ASSERT_TRUE(waitForFrames("vm", 1, 10));
  EXPECT_EQ(bodies("vm").back(), R"({"other_id":5300})");
  // Each point lies nearer the camera than the avatar, so no tap lands on the avatar itself.
  const auto arriveAt = [&](glm::vec3 p) {
    // The walk's report is awaited before its end, since walkEnded could otherwise still be true
    // from the walk before. A failed ASSERT returns from this lambda only, and the test goes on.
    const size_t walks = server.framesOf("ca").size();
    tapAt(p);
    ASSERT_TRUE(waitForFrames("ca", walks + 1, 1));
    ASSERT_TRUE(runUntil([&] { return walkEnded(); }, 5));
    engine.advance(0.2);
  };
  // A mark under the pair the other way round is not this pair's: asked for again.
  SingletonCommon::GetInstance()->RegisterCoupleMasterHeartObj("4100_5300", engine::GameObject::Create("other mark"));
  arriveAt({-1, 0, -1});
  EXPECT_EQ(server.framesOf("vm").size(), 2u);
  SingletonCommon::GetInstance()->RegisterCoupleMasterHeartObj("5300_4100", engine::GameObject::Create("mark"));
  arriveAt({0, 0, -1.5f});
  // This point and the one before lie about 2.7 and 2.5 from the master at (-2, 0, 0), so distance
  // cannot explain the missing request.
  arriveAt({-1, 0, -2.5f});
  EXPECT_EQ(server.framesOf("vm").size(), 2u) << "the mark shows";
  // Gone 5 or more away and back: asked for again.
  arriveAt({6, 0, -3});
  // (6, 0, -3) lies about 8.5 from the master and this point about 3.6, so the pair parts and
  // meets again. The mark registered earlier no longer holds the request back.
  arriveAt({-1, 0, -3.5f});
  EXPECT_EQ(server.framesOf("vm").size(), 3u);
}

TEST_F(PlayerControlerTest, JoystickRunsAndReportsAndLeavesPosturesAlone) {
  auto* stick = engine::GameObject::Create("personControllerDungeon");
  engine::GameObject::Create("Joystick", stick);
  stick->AddComponent<personControllerDungeon>()->speed = 4;
  auto* dungeon = player->AddComponent<CharacterAnimationDungeon>();
  engine.step(kFrame);

  // At rest, a posture set by the server stays.
  controler->ctrlAnimState = State::zuodi;
  // Half a second of frames passes with the axes at rest, and none of them may overwrite the
  // posture with Idle.
  engine.advance(0.5);
  EXPECT_EQ(controler->ctrlAnimState, State::zuodi);

  engine::Input::SetAxis("Vertical", 1);
  engine.step(kFrame);
  EXPECT_EQ(controler->ctrlAnimState, State::run);
  EXPECT_FALSE(controler->isClick);
  ASSERT_TRUE(waitForFrames("ca", 1, 3));
  // lastPos is the point last reported; the avatar may have moved on since, so its present place
  // need not match the body.
  const glm::vec3 p = dungeon->lastPos;
  EXPECT_GT(p.z, 3) << "forward of the camera is +z";
  // A stick run carries an extra t with the posture, placed before path, which a tap walk leaves
  // out.
  EXPECT_EQ(bodies("ca").back(), R"({"speed":1,"t":"run","path":[)" + xyz({0, 0, 0}) + "," + xyz(p) + "]}");
  ASSERT_TRUE(waitForFrames("bf", 1));
  EXPECT_EQ(bodies("bf").back(), posBody(p, player->transform().eulerAngles(), "run"));

  engine.advance(0.4);
  engine::Input::SetAxis("Vertical", 0);
  engine.step(kFrame);
  EXPECT_EQ(controler->ctrlAnimState, State::Idle) << "the frame it is let go";
  ASSERT_TRUE(waitForFrames("ca", 2)) << "moved more than 0.5 since the last report";
  // Set after the release has already produced Idle: the return to Idle happens once, at letting
  // go, and not in each frame at rest.
  controler->ctrlAnimState = State::zuodi;
  engine.advance(0.3);
  EXPECT_EQ(controler->ctrlAnimState, State::zuodi);
  EXPECT_EQ(server.framesOf("ca").size(), 2u);

  // A panel hides the stick: a push does nothing, and shown again the stick waits for a new push.
  auto* shower = engine::GameObject::Create("UIShowController")->AddComponent<UIShowController>();
  engine.step(kFrame);
  // 1 hides the stick and 0 brings it back.
  shower->showMicOrNot(1);
  const glm::vec3 still = player->transform().position();
  engine::Input::SetAxis("Horizontal", 1);
  engine.advance(1);
  EXPECT_EQ(player->transform().position(), still);
  EXPECT_EQ(controler->ctrlAnimState, State::zuodi);
  shower->showMicOrNot(0);
  // The axis still reads 1 from the push made while hidden, and that push must not start a run
  // now.
  engine.advance(0.5);
  EXPECT_EQ(player->transform().position(), still);
  // Setting the axis again counts as a new push, although its value does not change.
  engine::Input::SetAxis("Horizontal", 1);
  engine.advance(0.5);
  EXPECT_GT(player->transform().position().x, still.x + 1) << "pushed again";
}

}  // namespace
}  // namespace lumivale::testing
