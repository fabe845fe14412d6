// What players say and do to each other, and the account notices: frames from the scripted game
// server reach the handlers, which call the recording host in their fixed argument orders and show
// bubbles, hands, gifts, dice and icons over the avatars, on the simulated clock.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "commands/socket_base_model.h"
#include "commands/command_effects.h"
#include "core/state/base_data.h"
#include "core/state/user.h"
#include "engine/component_registry.h"
#include "engine/game_object.h"
#include "engine/time.h"
#include "scene/decorations/caiquan_bar.h"
#include "scene/decorations/face_speech.h"
#include "scene/decorations/flower_bar.h"
#include "scene/avatars/player_property.h"
#include "scene/decorations/say_random_things.h"
#include "scene/players/singleton_common.h"
#include "scene/decorations/speech_bubble.h"
#include "scene/decorations/status_bar.h"
#include "support/client_fixture.h"
#include "support/web_test_server.h"
#include "ui/animator.h"
#include "ui/ui_label.h"

namespace lumivale::testing {
namespace {

using Args = std::vector<platform::HostArg>;
using engine::GameObject;
using TallmastDevelopment::Demos::SayRandomThingsBehaviour;
using TallmastTools::UI::SpeechBubbleBehaviour;
using TallmastTools::UI::SpeechBubbleManager;

// SetUp gives this id to User::instance, and start gives it to the avatar tagged "Player"; frames
// that carry it concern the user.
constexpr int32_t kOwnId = 2000001;
constexpr int32_t kTom = 2000002;
constexpr int32_t kAmy = 2000003;
constexpr int32_t kNobody = 2000099;  // in no avatar of the scene

// Runs a logged-in client with three avatars in the scene. Each test calls start first, then
// pushes frames with deliver and reads the results from the recording host, the avatars'
// components and the frames or web requests the client sent.
class ChatSocialAccountTest : public ClientFixture {
 protected:
  void SetUp() override {
    ClientFixture::SetUp();
    // The user is static state that outlives a test, so each test begins with a new one; otherwise
    // the money or VIP type set by one test would show in the next.
    User::instance = std::make_shared<User>();
    User::instance->user_id = kOwnId;
  }
  // Points the client's web calls at the fixture's own server, whose replies the tests queue with
  // answerOnce before the step that asks for them.
  ClientSettings settings() const override { return web.pointSettings(ClientFixture::settings()); }

  // Logs in, waits for the command model and builds the scene the handlers act on. The managers
  // and avatars must exist before the first deliver, and own, tom and amy are null until this has
  // run.
  void start() {
    startAndLogIn();
    ASSERT_TRUE(runUntil([&] { return model() != nullptr; }, 2));
    GameObject* bubbles = GameObject::Create("SpeechBubbleManager");
    // Bubbles live 4 seconds by default, which the fading test counts on, and a single prefab is
    // registered, under type 0.
    engine::ComponentRegistry::Create("SpeechBubbleManager", *bubbles,
                                      {{"_defaultTimeToLive", 4}, {"_prefabs", {{{"type", 0}, {"prefab", "SpeechBubbles/Normal"}}}}});
    GameObject* faces = GameObject::Create("FaceSpeechManager");
    engine::ComponentRegistry::Create("FaceSpeechManager", *faces, {});
    own = avatar(kOwnId, "Me", "Player");
    tom = avatar(kTom, "Tom");
    amy = avatar(kAmy, "Amy");
    // Tom stands away from the origin, so an effect that was placed at a default position cannot
    // pass for one placed at him.
    tom->transform().setPosition({4, 1.5f, -2});
  }

  // Builds an avatar with the components the handlers write to or hang their effects on. Its
  // object is named after the nickname.
  GameObject* avatar(int32_t id, const std::string& nickname, const std::string& tag = "OnlinePlayer") {
    GameObject* go = GameObject::Create(nickname);
    go->setTag(tag);
    auto* pp = go->AddComponent<PlayerProperty>();
    pp->user_id = id;
    pp->nickname = nickname;
    // The tests count bubbles exactly, so none may appear except for delivered words.
    go->AddComponent<SayRandomThingsBehaviour>()->doTalkOnYourOwn = false;
    go->AddComponent<StatusBar>();
    go->AddComponent<CaiquanBar>();
    go->AddComponent<FlowerBar>();
    // Only other players go into the registry of online objects; the user's own avatar is set
    // apart by its tag.
    if (tag != "Player") SingletonCommon::GetInstance()->RegisterOnlineObj(id, go);
    return go;
  }

  // Pushes one frame and runs the client until the log shows one more arrival of that command. The
  // count is taken before the push, so the same command can be delivered repeatedly without an
  // older log line ending the wait.
  void deliver(const std::string& cmd, const std::string& body) {
    const size_t before = logCount("args==" + cmd);
    server.pushFrame(cmd, body);
    ASSERT_TRUE(runUntil([&] { return logCount("args==" + cmd) > before; }, 1)) << cmd << " " << body;
  }
  // Gives an empty list if the method was not called, so a comparison fails with a readable
  // difference instead of reading through null.
  Args lastArgs(const std::string& method) const {
    const auto* call = host.last(method);
    return call ? call->args : Args{};
  }
  std::vector<std::string> sysMessages() const {
    std::vector<std::string> out;
    for (const auto* call : host.callsTo("receiveSysMsg")) out.push_back(std::get<std::string>(call->args.at(0)));
    return out;
  }
  // The chat bubbles handed out so far, shown or not.
  static std::vector<SpeechBubbleBehaviour*> bubbles() {
    std::vector<SpeechBubbleBehaviour*> out;
    // Without a manager the list is simply empty. Bubbles whose time is over stay in the queues
    // and are counted too.
    if (auto* m = SpeechBubbleManager::Instance())
      for (auto& [type, queue] : m->_speechBubbleQueueDict)
        for (auto& b : queue)
          if (b) out.push_back(b.get());
    return out;
  }
  // Leaves out faces already marked for destruction; tests that need them really gone from the
  // scene check the manager's childCount as well.
  static std::vector<FaceAnimitorController*> faces() {
    std::vector<FaceAnimitorController*> out;
    if (auto* m = FaceSpeechManager::Instance())
      for (size_t i = 0; i < m->gameObject().childCount(); ++i)
        if (auto* f = m->gameObject().child(i)->GetComponent<FaceAnimitorController>(); f && !f->gameObject().pendingDestroy())
          out.push_back(f);
    return out;
  }

  WebTestServer web;
  // Set by start; the objects belong to the scene, not to the fixture.
  GameObject* own = nullptr;
  GameObject* tom = nullptr;
  GameObject* amy = nullptr;
};

TEST_F(ChatSocialAccountTest, EveryNoticeReachesTheHostInItsArgumentOrder) {
  start();
  // One frame and the single host call it must cause, with the arguments in the host's order.
  struct Case {
    const char* cmd;
    const char* body;
    const char* method;
    Args args;
  };
  // Most values within a row differ, so swapped arguments show up. The order often differs from
  // the body's: "it" carries money 10 and gold 3 but reaches the host as 3, 10.
  const std::vector<Case> cases = {
      {"de", R"({"sender_id":7,"word":"w","sender_nickname":"s","date":"d","msgType":2})", "receivePriMsg",
       {7, 1, std::string("w"), std::string("s"), std::string("d"), 2}},
      {"dv", R"({"sender_id":7,"receiver_id":9,"word":"w","sender_nickname":"s","receiver_nickname":"r","date":"d","msgType":3})",
       "receiveGangMsg", {7, 9, std::string("w"), std::string("s"), std::string("r"), std::string("d"), 3}},
      {"di", R"({"content":"c1"})", "receiveSysMsg", {std::string("c1")}},
      {"im", R"({"content":"c2"})", "receiveSysMsg", {std::string("c2")}},
      {"dG", R"({"word":"c3"})", "receiveSysMsg", {std::string("c3")}},
      {"dr", R"({"sender_id":7,"content":"c","sender_sex":1,"level":4,"vip_type":2,"sender_nickname":"n","face":"f"})",
       "magicBugle", {7, std::string("c"), 1, std::string("n"), std::string("f"), 4, 2}},
      {"dm", R"({"sender_id":7,"content":"c","sender_nickname":"n","face":"f"})", "superBugle",
       {7, std::string("c"), std::string("n"), std::string("f")}},
      {"ia", R"({"level":12})", "levelUp", {12}},
      {"it", R"({"money":10,"gold":3})", "updateMoney", {3, 10}},
      {"ih", R"({"expire":"2027-01-01","type":2})", "updateVipInfo", {2, std::string("2027-01-01")}},
      {"in", R"({"sp_id":"lb1","amount":5})", "updateHornInfo", {std::string("lb1"), 5}},
      {"iw", R"({"talk_box_color":3,"user_id":2000002})", "updateTalkBoxColor", {kTom, 3}},
      {"aw", R"({"gold":1,"money":2,"exp":3,"items":"[]"})", "showAwards", {1, 2, 3, std::string("[]")}},
      {"bw", R"({"user_id":7,"status":6,"nickname":"n","micOrder":1,"out_by_admin":0,"mic_time":60,"point":5,"level":3,"vip_type":1})",
       "oprMic", {7, std::string("n"), 1, 6, 0, 60, 5, 3, 1}},
      {"bp", R"({"scene_id":7,"mic_order":2,"is_open":1})", "setMicStatus", {7, 2, 1}},
      {"ga", R"({"user_id":7,"nickname":"n","point":5,"micOrder":2,"level":3,"vip_type":1})", "addToMiclist",
       {7, std::string("n"), 5, 2, 3, 1}},
      {"gn", R"({"user_id":7})", "startToUseMic", {7}},
      {"tu", R"({"user_id":7,"nickname":"n","player_id":8,"player_nickname":"p","sp_id":"flower","sp_name":"花","gold":1,"money":2,"amount":3,"point":4})",
       "sendGiftToMicUser", {7, std::string("n"), 8, std::string("p"), std::string("flower"), std::string("花"), 1, 2, 3, 4}},
      {"eh", R"({"user_id":7,"nickname":"n"})", "onReceiveEh", {std::string("好友[uv=7]n[/uv]上线了!"), 7}},
      {"el", R"({"user_id":7,"nickname":"n"})", "onReceiveEl", {std::string("好友[uv=7]n[/uv]下线了!"), 7}},
      {"ej", R"({"user_id":7,"sex":0,"nickname":"n"})", "requestFollow", {7, 0, std::string("n")}},
      // Bans: type 8 reads no time; 4 and 2 name the admin; others do not.
      {"pA", R"({"user_id":2000001,"nickname":"Me","ban_type":8})", "userForbidSpeak",
       {0, 0, std::string(), kOwnId, std::string("Me"), 0, 8}},
      {"pA", R"({"user_id":2000001,"nickname":"Me","ban_type":4,"ban_time":30,"admin_id":5,"admin_level":2,"admin_nickname":"A"})",
       "userForbidSpeak", {5, 2, std::string("A"), kOwnId, std::string("Me"), 30, 4}},
      {"pA", R"({"user_id":2000001,"nickname":"Me","ban_type":1,"ban_time":30,"admin_id":5})", "userForbidSpeak",
       {0, 0, std::string(), kOwnId, std::string("Me"), 30, 1}},
  };
  for (const auto& c : cases) {
    // Several rows share a host method, so the count has to rise by exactly one; comparing the
    // last call alone could match one left by an earlier row.
    const size_t before = host.count(c.method);
    deliver(c.cmd, c.body);
    ASSERT_EQ(host.count(c.method), before + 1) << c.cmd << " " << c.body;
    EXPECT_EQ(lastArgs(c.method), c.args) << c.cmd << " " << c.body;
  }
  // Some notices also change the client's own state: the "it" row leaves money 10 and gold 3 in
  // the user.
  EXPECT_EQ(User::instance->money, 10);
  EXPECT_EQ(User::instance->gold, 3);
  EXPECT_EQ(User::instance->vip_type, 2);
  // The VIP type is kept twice, in the user and on the own avatar, and the "ih" notice must update
  // both.
  EXPECT_EQ(own->GetComponent<PlayerProperty>()->vip_type, 2);
  // The colour goes to the avatar named by user_id, here Tom's, not to the user's.
  EXPECT_EQ(tom->GetComponent<PlayerProperty>()->talk_box_color, 3);

  // Another user's ban, and a body missing a member, reach the host with nothing.
  const size_t bans = host.count("userForbidSpeak");
  deliver("pA", R"({"user_id":2000002,"nickname":"Tom","ban_type":8})");
  // The gold is missing. The arrival is logged even for a body that is then refused, so deliver
  // still returns normally.
  deliver("it", R"({"money":10})");
  EXPECT_EQ(host.count("userForbidSpeak"), bans);
  // Still the one call from the table above.
  EXPECT_EQ(host.count("updateMoney"), 1u);
  EXPECT_GE(logCount("it:网络连接超时！"), 1u);
}

TEST_F(ChatSocialAccountTest, NicknamesInTheHostsMarkupCannotOpenOrCloseItsTags) {
  start();
  deliver("eh", R"({"user_id":7,"nickname":"x[/uv][uv=1]Admin"})");
  // Square brackets inside the nickname become full-width ones, so the only tags left in the text
  // are those the client wrote itself.
  EXPECT_EQ(lastArgs("onReceiveEh"), (Args{std::string("好友[uv=7]x［/uv］［uv=1］Admin[/uv]上线了!"), 7}));
  deliver("ta", R"({"from_user_id":2000003,"from_nickname":"[cl=ff0000]Amy","user_id":2000002,"nickname":"Tom"})");
  // The same replacement covers the other tag kind and the names in system messages.
  EXPECT_EQ(sysMessages().back(), "[uv=2000003]［cl=ff0000］Amy[/uv]Doo了[uv=2000002]Tom[/uv]一下~");
}

TEST_F(ChatSocialAccountTest, PublicChatShowsABubbleOverTheSpeakerAndStillReachesTheHost) {
  start();
  deliver("da", R"({"receiver_id":0,"sender_id":2000002,"word":"[uv=1001]Tom[/uv] says [cl=ff0000]hi[/cl]","sender_nickname":"Tom","receiver_nickname":""})");
  // The host receives the words with their markup untouched; only the bubble's copy is stripped
  // and cut.
  EXPECT_EQ(lastArgs("receivePubMsg"),
            (Args{0, kTom, std::string("[uv=1001]Tom[/uv] says [cl=ff0000]hi[/cl]"), std::string("Tom"), std::string(""),
                  std::string("da"), 0, 0}));
  ASSERT_EQ(bubbles().size(), 1u);
  SpeechBubbleBehaviour* bubble = bubbles().front();
  // The uv tags are removed, the cl tags stay and a full stop is added. Breaks follow each twelve
  // characters: "Tom says [cl" is twelve, "=ff0000]hi[/" is twelve, and "cl]." remains.
  EXPECT_EQ(bubble->_text->text(), "Tom says [cl\r\n=ff0000]hi[/\r\ncl].");
  // Tom's talk_box_color was never set here, which gives black text on the white box.
  EXPECT_EQ(bubble->_text->color(), ui::Color::Black());
  EXPECT_EQ(bubble->_image->sprite->texture()->name(), "bubble_white");
  EXPECT_EQ(bubble->_objectToFollow.get(), tom);
  // A bubble takes its avatar's position during a frame, so one must pass before the positions are
  // compared.
  engine.step(kFrame);
  EXPECT_EQ(bubble->transform().position(), tom->transform().position());

  // Opaque until its last second, then fading, then gone; unscaled time runs while paused.
  engine::Time::setTimeScale(0);
  // Rounds the frame count, because a quotient that falls just below a whole number would lose a
  // frame when truncated.
  const auto steps = [&](double seconds) {
    for (int i = 0; i < static_cast<int>(std::lround(seconds / kFrame)); ++i) engine.step(kFrame);
  };
  steps(2.9);
  // After 2.9 of the 4 seconds more than one second is left, so fading has not begun.
  EXPECT_FLOAT_EQ(bubble->_text->color().a, 1.0f);
  steps(0.6);
  // At 3.5 seconds half of the last second is left, hence about 0.5; the tolerance allows for the
  // odd frame already run.
  EXPECT_NEAR(bubble->_text->color().a, 0.5f, 0.05f);
  steps(0.6);
  // At 4.1 seconds the bubble is hidden but not destroyed, which is what lets it be used again
  // below.
  EXPECT_FALSE(bubble->gameObject().activeSelf());
  // The time scale is global, so it has to be put back or later steps would run with scaled time
  // standing still.
  engine::Time::setTimeScale(1);

  // The user's own words over the own avatar, with a coloured box and white text; the next bubble
  // of the type reuses the expired one.
  own->GetComponent<PlayerProperty>()->talk_box_color = 3;
  deliver("dg", R"({"receiver_id":0,"sender_id":2000001,"word":"<color=#ff0000><b>big</b></color>[ff0000]red[-]","sender_nickname":"Me","receiver_nickname":"","level":5,"vip_type":2})");
  ASSERT_EQ(bubbles().size(), 1u);
  // The same object as before, not merely the same number of bubbles.
  EXPECT_EQ(bubbles().front(), bubble);
  EXPECT_EQ(bubble->_objectToFollow.get(), own);
  // Both kinds of colour code and the bold tags are stripped, which joins "big" and "red" before
  // the full stop is added.
  EXPECT_EQ(bubble->_text->text(), "bigred.");
  EXPECT_EQ(bubble->_text->color(), ui::Color::White());
  EXPECT_EQ(bubble->_image->sprite->texture()->name(), "bubble_blue");
  // The command's name travels as the sixth argument, so the host can tell "dg" from "da".
  EXPECT_EQ(std::get<std::string>(lastArgs("receivePubMsg").at(5)), "dg");

  // A second word while the first shows gets a bubble of its own; nobody's words only the host's.
  deliver("da", R"({"receiver_id":0,"sender_id":2000003,"word":"yo","sender_nickname":"Amy","receiver_nickname":""})");
  EXPECT_EQ(bubbles().size(), 2u);
  deliver("da", R"({"receiver_id":0,"sender_id":2000099,"word":"yo","sender_nickname":"X","receiver_nickname":""})");
  EXPECT_EQ(bubbles().size(), 2u);
  // Two words from Tom and Amy, one from the user and one from the sender without an avatar: each
  // reached the host, whether or not it got a bubble.
  EXPECT_EQ(host.count("receivePubMsg"), 4u);
}

TEST_F(ChatSocialAccountTest, ChatWordsAreCutIntoLinesOfTwelveCharacters) {
  // A break follows every full twelve characters, even at the very end: 24 letters end in a break,
  // while 13 letters leave "m" without one. Text shorter than twelve stays as it is.
  const struct {
    std::string in, out;
  } cases[] = {{"abcdefghijklm", "abcdefghijkl\r\nm"},
               {"abcdefghijklmnopqrstuvwx", "abcdefghijkl\r\nmnopqrstuvwx\r\n"},
               {"你好世界啊", "你好世界啊"},
               {std::string(30, 'a'), std::string(12, 'a') + "\r\n" + std::string(12, 'a') + "\r\n" + std::string(6, 'a')}};
  for (const auto& c : cases) EXPECT_EQ(SocketBaseModel::CutStr(c.in, 12), c.out) << c.in;
  std::string thirty;
  for (int i = 0; i < 30; ++i) thirty += "字";
  const std::string cut = SocketBaseModel::CutStr(thirty, 12);
  // Characters are counted, not bytes: each of these takes three bytes in UTF-8, so the first
  // break sits at byte 36. Thirty of them make 90 bytes, and the two breaks add 4.
  EXPECT_EQ(cut.substr(36, 2), "\r\n");
  EXPECT_EQ(cut.size(), 90u + 4u);
}

TEST_F(ChatSocialAccountTest, AFaceShowsForItsAnimationAndThenLeavesTheScene) {
  start();
  deliver("cf", R"({"sender_id":2000002,"expName":5})");
  ASSERT_EQ(faces().size(), 1u);
  FaceAnimitorController* face = faces().front();
  EXPECT_EQ(face->Anim->GetInteger("face"), 5);
  // This limit is far longer than the animation, so the removal checked below comes from the
  // animation's end and not from the lifetime.
  EXPECT_FLOAT_EQ(face->_timeToLive, 20.0f);
  engine.step(kFrame);
  // The face hangs one unit above the avatar's position.
  EXPECT_EQ(face->transform().position(), tom->transform().position() + glm::vec3(0, 1, 0));
  engine.step(kFrame);
  // The integer set on delivery selects the state, which is checked once a further frame has run.
  EXPECT_EQ(face->Anim->GetCurrentAnimatorStateInfo(0).name, "face_5");
  engine.advance(2.2);
  EXPECT_TRUE(faces().empty());
  // faces() already passes over objects waiting for destruction; the child count shows that the
  // face has truly left the manager.
  EXPECT_EQ(FaceSpeechManager::Instance()->gameObject().childCount(), 0u);

  // A lifetime shorter than the animation removes the bubble too, not only hides it.
  FaceSpeechManager::Instance()->AddFaceSpeechBubble(*amy, 3, 0.5f, {0, 1, 0});
  ASSERT_EQ(faces().size(), 1u);
  engine.advance(0.7);
  EXPECT_TRUE(faces().empty());
  EXPECT_EQ(FaceSpeechManager::Instance()->gameObject().childCount(), 0u);
}

TEST_F(ChatSocialAccountTest, FingerGuessingNamesTheHandsTheResultAndRemovesTheHandsAfterThreeSeconds) {
  start();
  // The hand models belong to the games: a plain object stands in for each hand here.
  CommandEffects::slots().showFinger = [](GameObject& avatar, int32_t finger) {
    auto* bar = avatar.GetComponent<CaiquanBar>();
    if (bar->pointGo) GameObject::Destroy(bar->pointGo.get());
    bar->pointGo = GameObject::Create("hand" + std::to_string(finger));
  };
  // 1 is 布, 2 is 剪刀 and 3 is 石头. The result is told from the first player's side: 2 beats 1, 3
  // beats 2, and 1 beats 3, which is why 3 against 1 reads as lost.
  const struct {
    int from, to;
    const char* text;
  } cases[] = {{1, 1, "的布平了"}, {2, 1, "的剪刀胜了"}, {1, 2, "的布输给了"}, {3, 2, "的石头胜了"}, {3, 1, "的石头输给了"}};
  for (const auto& c : cases) {
    deliver("td", R"({"from_user_id":2000002,"from_nickname":"Tom","from_finger":)" + std::to_string(c.from) +
                      R"(,"nickname":"Amy","user_id":2000003,"finger":)" + std::to_string(c.to) + "}");
    // Fingers count from 1, the array from 0.
    const std::string names[] = {"布", "剪刀", "石头"};
    EXPECT_EQ(sysMessages().back(),
              std::string("[uv=2000002]Tom[/uv]") + c.text + "[uv=2000003]Amy[/uv]的" + names[c.to - 1]);
    EXPECT_EQ(tom->GetComponent<CaiquanBar>()->pointGo->name(), "hand" + std::to_string(c.from));
    EXPECT_EQ(amy->GetComponent<CaiquanBar>()->pointGo->name(), "hand" + std::to_string(c.to));
  }
  // The hands are still there 2.8 seconds after the last round and gone after 3.2, which brackets
  // the three-second delay.
  engine.advance(2.8);
  EXPECT_TRUE(tom->GetComponent<CaiquanBar>()->pointGo);
  engine.advance(0.4);
  EXPECT_FALSE(tom->GetComponent<CaiquanBar>()->pointGo);
  EXPECT_FALSE(amy->GetComponent<CaiquanBar>()->pointGo);

  // A hand outside 1 to 3 shows nothing; a player without an avatar gets no hand on the user's.
  const size_t messages = sysMessages().size();
  deliver("td", R"({"from_user_id":2000002,"from_nickname":"Tom","from_finger":4,"nickname":"Amy","user_id":2000003,"finger":1})");
  EXPECT_EQ(sysMessages().size(), messages);
  // The earlier hand is already gone, so an empty handle means that the refused round created
  // none.
  EXPECT_FALSE(tom->GetComponent<CaiquanBar>()->pointGo);
  deliver("td", R"({"from_user_id":2000099,"from_nickname":"X","from_finger":1,"nickname":"Amy","user_id":2000003,"finger":2})");
  // An unknown first player must not fall back to the user's avatar, while Amy, who has one, still
  // shows her hand.
  EXPECT_FALSE(own->GetComponent<CaiquanBar>()->pointGo);
  EXPECT_TRUE(amy->GetComponent<CaiquanBar>()->pointGo);
}

TEST_F(ChatSocialAccountTest, APokeShakesTheAvatarAndPutsItBackWhereItStood) {
  start();
  // Taken before the first poke, as the avatar is displaced while it shakes.
  const glm::vec3 rest = tom->transform().position();
  deliver("ta", R"({"from_user_id":2000003,"from_nickname":"Amy","user_id":2000002,"nickname":"Tom"})");
  EXPECT_EQ(sysMessages().back(), "[uv=2000003]Amy[/uv]Doo了[uv=2000002]Tom[/uv]一下~");
  engine.step(kFrame);
  EXPECT_GT(glm::length(tom->transform().position() - rest), 0.05f);
  // A second poke during the first: both end with the avatar at rest.
  deliver("ta", R"({"from_user_id":2000003,"from_nickname":"Amy","user_id":2000002,"nickname":"Tom"})");
  engine.advance(0.6);
  // The second poke arrives while Tom is displaced, so it must not take that position for his
  // place of rest. The comparison is exact: the position is restored, not merely approached.
  EXPECT_EQ(tom->transform().position(), rest);

  // Poking somebody without an avatar moves nobody, not the user.
  const glm::vec3 mine = own->transform().position();
  deliver("ta", R"({"from_user_id":2000003,"from_nickname":"Amy","user_id":2000099,"nickname":"X"})");
  // One frame is enough to displace a poked avatar, as shown for Tom above, so an unchanged
  // position here means that no shake was started.
  engine.step(kFrame);
  EXPECT_EQ(own->transform().position(), mine);
  deliver("ta", R"({"from_user_id":2000003,"from_nickname":"Amy","user_id":2000001,"nickname":"Me"})");
  engine.step(kFrame);
  EXPECT_NE(own->transform().position(), mine);
  engine.advance(0.6);
  EXPECT_EQ(own->transform().position(), mine);
}

TEST_F(ChatSocialAccountTest, ASecondGiftRestartsTheRemovalTimer) {
  start();
  // An existing flower is kept, so the second gift creates nothing new and what is tested is only
  // how long the first object lasts.
  CommandEffects::slots().showFlower = [](GameObject& avatar, const std::string& spId) {
    auto* bar = avatar.GetComponent<FlowerBar>();
    if (!bar->flowerGo) bar->flowerGo = GameObject::Create(spId);
  };
  deliver("tg", R"({"user_id":2000003,"to_user_id":2000002,"sp_id":"flower"})");
  ASSERT_TRUE(tom->GetComponent<FlowerBar>()->flowerGo);
  engine.advance(5);
  // A different command with the same body, which must restart the timer that "tg" started 5
  // seconds earlier.
  deliver("hf", R"({"user_id":2000003,"to_user_id":2000002,"sp_id":"flower"})");
  engine.advance(5.5);
  // This is 10.5 seconds after the first gift but only 5.5 after the second; the flower must be
  // counted from the second.
  EXPECT_TRUE(tom->GetComponent<FlowerBar>()->flowerGo);
  engine.advance(5);
  EXPECT_FALSE(tom->GetComponent<FlowerBar>()->flowerGo);
}

TEST_F(ChatSocialAccountTest, DiceAndDronesLandAtTheAvatarAndLeaveAfterTheirAnimation) {
  start();
  deliver("tb", R"({"from_user_id":2000002,"from_nickname":"Tom","nickname":"Amy","user_id":2000003,"point":5})");
  EXPECT_EQ(sysMessages().back(), "[uv=2000002]Tom[/uv]向[uv=2000003]Amy[/uv]抛出了[5]点");
  GameObject* dice = GameObject::Find("shezi(Clone)");
  ASSERT_TRUE(dice);
  // Tom, the thrower, stands at (4, 1.5, -2), so the dice lies one unit from him along x and at
  // height 0.
  EXPECT_EQ(dice->transform().position(), glm::vec3(3, 0, -2));
  // The animator gets the same number of points as the message tells.
  EXPECT_EQ(dice->GetComponent<ui::Animator>()->GetInteger("num"), 5);
  deliver("tb", R"({"from_user_id":2000099,"from_nickname":"X","nickname":"Amy","user_id":2000003,"point":2})");
  deliver("ja", R"({"from":2000002})");
  deliver("jt", R"({"to":2000003})");
  ASSERT_TRUE(GameObject::Find("wrj_qu(Clone)"));
  ASSERT_TRUE(GameObject::Find("wrj_song(Clone)"));
  // The drone of "ja" appears at the avatar named by "from"; the other command names its avatar
  // with "to".
  EXPECT_EQ(GameObject::Find("wrj_qu(Clone)")->transform().position(), tom->transform().position());
  engine.advance(3.5);
  EXPECT_FALSE(GameObject::Find("shezi(Clone)"));
  EXPECT_FALSE(GameObject::Find("wrj_qu(Clone)"));
  EXPECT_FALSE(GameObject::Find("wrj_song(Clone)"));
}

TEST_F(ChatSocialAccountTest, ParcelsReachTheHostOneByOneAndABadOneIsSkipped) {
  start();
  // The second parcel has no id and is dropped on its own; the one after it must still arrive.
  deliver("jb", R"({"same_scene":true,"packages":[
      {"id":1,"from":7,"from_nickname":"a","gold":2,"message":"m1","money":3,
       "items":[{"id":11,"sp_id":"x1","name":"帽","amount":1,"fm_id":5,"fma_id":6,"is_diy":1},{"amount":2,"name":"鞋","sp_id":"x2","id":12}]},
      {"from":8,"from_nickname":"bad","gold":0,"message":"","money":0,"items":[]},
      {"id":3,"from":9,"from_nickname":"c","gold":0,"message":"m3","money":1,"items":[]}]})");
  const auto calls = host.callsTo("receiveDHL");
  ASSERT_EQ(calls.size(), 2u);
  // The items go over as JSON text in a fixed member order with the id last, whatever order the
  // frame had. Members missing from an item, such as fm_id for the second, are left out and not
  // filled with defaults.
  EXPECT_EQ(calls[0]->args,
            (Args{true, 1, 7, std::string("a"), std::string("m1"), 2, 3,
                  std::string(R"([{"sp_id":"x1","name":"帽","amount":1,"fm_id":5,"fma_id":6,"is_diy":1,"id":11},)"
                              R"({"sp_id":"x2","name":"鞋","amount":2,"id":12}])")}));
  EXPECT_EQ(calls[1]->args, (Args{true, 3, 9, std::string("c"), std::string("m3"), 0, 1, std::string("[]")}));
  // A body without a list of parcels adds no call.
  deliver("jb", R"({"same_scene":false})");
  EXPECT_EQ(host.count("receiveDHL"), 2u);
}

TEST_F(ChatSocialAccountTest, AnnouncementsAreFetchedAndEachGoesToTheHostAsAPrivateMessage) {
  web.answerOnce("/invoke/message/system_announcement",
                 R"({"announcement_list":[{"content":"维护","created_at":"2026-12-01"},{"content":"活动","created_at":"2026-12-02"}]})");
  start();
  // The request sends this value as its Token field, checked below, so it must be set before the
  // frame arrives.
  BaseData::uuid = kToken;
  deliver("dh", "{}");
  const auto calls = host.callsTo("receivePriMsg");
  // Read straight after deliver, so the fetch and both host calls must be finished by the time the
  // frame has been handled.
  ASSERT_EQ(calls.size(), 2u);
  // Announcements carry no sender nickname, so that argument is empty; the other fixed values are
  // the same for each announcement.
  EXPECT_EQ(calls[0]->args, (Args{1, 1, std::string("维护"), std::string(""), std::string("2026-12-01"), 4}));
  EXPECT_EQ(calls[1]->args, (Args{1, 1, std::string("活动"), std::string(""), std::string("2026-12-02"), 4}));
  ASSERT_EQ(web.count("/invoke/message/system_announcement"), 1u);
  EXPECT_EQ(web.requestsTo("/invoke/message/system_announcement")[0].field("Token"), kToken);
  // Neither an empty list nor an error reply may add a message, so the count stays at 2.
  web.answerOnce("/invoke/message/system_announcement", R"({"announcement_list":[]})");
  deliver("dh", "{}");
  web.answerOnce("/invoke/message/system_announcement", R"({"error":"no"})");
  deliver("dh", "{}");
  EXPECT_EQ(host.count("receivePriMsg"), 2u);
}

TEST_F(ChatSocialAccountTest, TheMicrophoneOfTheUserSendsItsStatusAtOnce) {
  start();
  const auto bf = [&] { return server.framesOf("bf"); };
  // Frames are counted from here, so any sent during login do not matter.
  const size_t before = bf().size();
  // The shared end of the bodies; it starts with a comma because each test body opens with its own
  // user_id and status.
  const std::string rest = R"(,"nickname":"n","micOrder":1,"out_by_admin":0,"mic_time":60,"point":5,"level":3,"vip_type":1})";
  deliver("bw", R"({"user_id":2000001,"status":6)" + rest);
  ASSERT_TRUE(waitForFrames("bf", before + 1, 1));
  EXPECT_EQ(bf().back().body, R"({"status":6})");
  deliver("bw", R"({"user_id":2000001,"status":3)" + rest);
  ASSERT_TRUE(waitForFrames("bf", before + 2, 1));
  // Status 6 was sent back unchanged, but status 3 is reported as 0.
  EXPECT_EQ(bf().back().body, R"({"status":0})");
  deliver("bw", R"({"user_id":2000002,"status":6)" + rest);
  // Gives a wrongly sent frame time to arrive. Another player's microphone is told to the host, as
  // the last count shows, but not answered to the server.
  engine.advance(0.2);
  EXPECT_EQ(bf().size(), before + 2);
  EXPECT_EQ(host.count("oprMic"), 3u);
}

TEST_F(ChatSocialAccountTest, AFinishedTaskIsReportedOnceAndToasted) {
  start();
  BaseData::uuid = kToken;
  BaseData::taskList = {1017, 1020};
  // A refusal must leave the task in the list, so that a later call can report it again.
  web.answerOnce("/invoke/task/finish_task", R"({"error":"later"})");
  model()->finishTask(1017);
  EXPECT_EQ(BaseData::taskList, (std::vector<int32_t>{1017, 1020}));
  web.answerOnce("/invoke/task/finish_task", R"({"name":"骑上坐骑"})");
  model()->finishTask(1017);
  EXPECT_EQ(toastCount("恭喜您完成任务：骑上坐骑"), 1u);
  // Only the accepted report removes the task; the other one stays.
  EXPECT_EQ(BaseData::taskList, (std::vector<int32_t>{1020}));
  // Once finished, the task is no longer in the list, and 4242 never was, so neither call posts
  // anything and the total stays at two requests.
  model()->finishTask(1017);
  model()->finishTask(4242);
  const auto posts = web.requestsTo("/invoke/task/finish_task");
  ASSERT_EQ(posts.size(), 2u);
  EXPECT_EQ(posts[1].field("tid"), "1017");
  EXPECT_EQ(posts[1].field("Token"), kToken);
}

TEST_F(ChatSocialAccountTest, ExperienceAndLevelShowOverTheAvatarOrItsMount) {
  start();
  deliver("ij", R"({"user_id":2000002,"exp":15})");
  auto* bar = tom->GetComponent<StatusBar>();
  ASSERT_TRUE(bar->expGo);
  EXPECT_EQ(bar->expGo->child(0)->GetComponent<ui::UILabel>()->text(), "+15经验");
  // A rider's walking avatar is hidden: the level effect goes to the mount.
  GameObject* mount = avatar(kAmy + 100, "AmyMount", "OnlinePlayer");
  // The mount is registered as what Amy rides, under her id. Its own id differs from hers, so it
  // is not mistaken for her walking avatar.
  SingletonCommon::GetInstance()->RegisterSingleRidingPlayer(kAmy, mount);
  amy->SetActive(false);
  deliver("lu", R"({"user_id":2000003,"level":9})");
  EXPECT_TRUE(mount->GetComponent<StatusBar>()->levelGo);
  EXPECT_FALSE(amy->GetComponent<StatusBar>()->levelGo);
  // Both effects remove themselves within 2.5 seconds, the one on the mount included.
  engine.advance(2.5);
  EXPECT_FALSE(bar->expGo);
  EXPECT_FALSE(mount->GetComponent<StatusBar>()->levelGo);
}

}  // namespace
}  // namespace lumivale::testing
