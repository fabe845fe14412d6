// The card tables' event bus: bound codes reach their receivers once each, in the order they
// bound, at once and re-entrantly; the bus dies with its popup; the sound players.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/services/client_settings.h"
#include "engine/application.h"
#include "engine/audio.h"
#include "engine/debug_log.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/transform.h"
#include "games/bus/msg_center.h"
#include "games/bus/table_audio.h"

namespace lumivale {
namespace {

// What every receiver heard, in order: "name:code".
std::vector<std::string> heard;

// Records what it hears on the UI area. Awake does nothing but bind, so the label may be filled in
// after the component is added.
class Seat : public UIBase {
 public:
  std::string label;
  void Execute(int code, const std::any& message) override {
    // The entry is written before the left seat answers, so a nested delivery appears in the list
    // after the entry of the seat that caused it.
    heard.push_back(label + ":" + std::to_string(code));
    // The left seat answers a ready with a leave on the spot.
    if (label == "left" && code == UIEvent::PLAYER_READY) Dispatch(AreaCode::UI, UIEvent::PLAYER_LEAVE, message);
  }

 protected:
  // Bound as the seat panels bind: one call per code, then an array.
  void Awake() override {
    Bind({UIEvent::PLAYER_HIDE_STATE});
    Bind({UIEvent::PLAYER_READY});
    Bind({UIEvent::PLAYER_LEAVE});
    Bind({UIEvent::PLAYER_ENTER});
    Bind({UIEvent::SHOW_TIMER_PANEL});
    Bind({UIEvent::SHOW_GRAB_BUTTON, UIEvent::SHOW_DEAL_BUTTON});
  }
};

// Binds in the character area, so a UI code with the same number would not reach it. The message
// is ignored.
class Hand : public CharacterBase {
 public:
  void Execute(int code, const std::any&) override { heard.push_back("hand:" + std::to_string(code)); }

 protected:
  void Awake() override { Bind({CharacterEvent::INIT_MY_CARD}); }
};

class MsgCenterTest : public ::testing::Test {
 protected:
  // The list of heard codes is shared by the tests of this file, so it is emptied first. The data
  // path is process-wide too, and its old value is kept for TearDown to put back.
  void SetUp() override {
    heard.clear();
    before_ = engine::Application::dataPath();
    engine::Application::setDataPath(ClientSettings{}.assetsFolder);
  }
  // Audio state is static and outlives the fixture. The effect test counts played sounds from
  // zero, so nothing may carry over.
  void TearDown() override {
    engine::Application::setDataPath(before_);
    engine::Audio::resetStatics();
    engine::AudioClip::resetStatics();
  }

  // A popup root with its bus and three seats made after it.
  engine::GameObject* openTable() {
    engine::GameObject* root = engine::GameObject::Create("DDZTable");
    // The bus goes on before any child is made, because the receivers bind in Awake. The order my,
    // left, right is the delivery order the tests expect.
    root->AddComponent<MsgCenter>();
    for (const char* label : {"my", "left", "right"}) {
      auto* seat = engine::GameObject::Create(label, root)->AddComponent<Seat>();
      seat->label = label;
    }
    engine::GameObject::Create("hand", root)->AddComponent<Hand>();
    return root;
  }
  // Gives null when the root has no child of that name; the tests use the result unchecked, so
  // they ask only for seats that still exist.
  Seat* seat(engine::GameObject* root, const char* label) {
    engine::Transform* t = root->transform().Find(label);
    return t ? t->gameObject().GetComponent<Seat>() : nullptr;
  }

  // Built anew for each test, before SetUp runs, and destroyed after TearDown.
  engine::Engine engine;
  std::string before_;
};

TEST_F(MsgCenterTest, EveryBoundCodeReachesEachReceiverOnceInTheOrderTheyWereMade) {
  openTable();
  MsgCenter::Post(AreaCode::UI, UIEvent::SHOW_TIMER_PANEL, 0);
  EXPECT_EQ(heard, (std::vector<std::string>{"my:15", "left:15", "right:15"}));
  heard.clear();
  // Bound as the second entry of an array, so this checks that Bind takes in more than the first
  // code of a list.
  MsgCenter::Post(AreaCode::UI, UIEvent::SHOW_DEAL_BUTTON);
  EXPECT_EQ(heard, (std::vector<std::string>{"my:13", "left:13", "right:13"}));
  heard.clear();
  MsgCenter::Post(AreaCode::CHARACTER, CharacterEvent::INIT_MY_CARD);
  EXPECT_EQ(heard, (std::vector<std::string>{"hand:0"})) << "areas keep their codes apart";
}

TEST_F(MsgCenterTest, AReceiverThatDispatchesIsServedBeforeTheOuterDeliveryGoesOn) {
  openTable();
  MsgCenter::Post(AreaCode::UI, UIEvent::PLAYER_READY, 7);
  // 1000 reaches my, then left, whose answer 1002 goes to all three seats, left included, before
  // right gets 1000. A queued bus would put right:1000 ahead of the 1002 entries.
  EXPECT_EQ(heard, (std::vector<std::string>{"my:1000", "left:1000", "my:1002", "left:1002", "right:1002", "right:1000"}));
}

TEST_F(MsgCenterTest, ACodeStaysUntilItsLastReceiverUnbindsAndADestroyedSeatHearsNothing) {
  engine::GameObject* root = openTable();
  UIManager* ui = UIManager::Instance.get();
  ASSERT_NE(ui, nullptr);
  seat(root, "left")->UnBind();
  // Three seats were bound and left has gone, so two remain; its other codes are not looked at
  // here.
  EXPECT_EQ(ui->dict.at(UIEvent::SHOW_TIMER_PANEL).size(), 2u);
  engine::GameObject::Destroy(&seat(root, "my")->gameObject());
  // The step carries out the destruction, so the post has to come after it. With left unbound and
  // my destroyed, right alone is heard.
  engine.step(0.02);
  MsgCenter::Post(AreaCode::UI, UIEvent::SHOW_TIMER_PANEL);
  EXPECT_EQ(heard, (std::vector<std::string>{"right:15"}));
  ASSERT_TRUE(ui->dict.contains(UIEvent::SHOW_TIMER_PANEL));
  seat(root, "right")->UnBind();
  EXPECT_FALSE(ui->dict.contains(UIEvent::SHOW_TIMER_PANEL)) << "the last unbind drops the code";

  engine::LogCapture log;
  // Right has already unbound and the code has no entry, so this second removal is reported in the
  // log with the code's number, 15.
  ui->Remove(UIEvent::SHOW_TIMER_PANEL, seat(root, "right"));
  EXPECT_TRUE(log.contains("没有这个事件15注册"));
}

TEST_F(MsgCenterTest, OtherAreasAreSilentAndAnUnboundCodeIsLogged) {
  openTable();
  engine::LogCapture log;
  // The seats do bind this code, but under UI, so silence here shows that the area is matched and
  // not just the number.
  MsgCenter::Post(AreaCode::GAME, UIEvent::PLAYER_ENTER, 5);
  MsgCenter::Post(AreaCode::NET, UIEvent::PLAYER_ENTER, 5);
  EXPECT_TRUE(heard.empty());
  EXPECT_TRUE(log.lines().empty()) << "no log for the areas nobody serves";
  MsgCenter::Post(AreaCode::UI, UIEvent::PLAYER_ENTER, 5);
  EXPECT_EQ(heard.size(), 3u);
  // An area that is served logs a code without receivers, unlike the unserved areas above. No seat
  // binds this one, 9999.
  MsgCenter::Post(AreaCode::UI, UIEvent::PROMPT_MSG);
  EXPECT_TRUE(log.contains("没有注册 ： 9999"));
}

TEST_F(MsgCenterTest, TheBusDiesWithItsPopupAndANewPopupStartsAfresh) {
  engine::GameObject* first = openTable();
  EXPECT_TRUE(MsgCenter::exists());
  engine::GameObject::Destroy(first);
  // Destruction takes effect in the step; after it both the bus and the UI manager's instance are
  // gone.
  engine.step(0.02);
  EXPECT_FALSE(MsgCenter::exists());
  EXPECT_EQ(UIManager::Instance.get(), nullptr);
  MsgCenter::Post(AreaCode::UI, UIEvent::SHOW_TIMER_PANEL);  // a late reply: dropped
  EXPECT_TRUE(heard.empty());

  openTable();
  MsgCenter::Post(AreaCode::UI, UIEvent::SHOW_TIMER_PANEL);
  EXPECT_EQ(heard, (std::vector<std::string>{"my:15", "left:15", "right:15"}));
  // Exactly three: receivers left over from the first popup would raise the count.
  EXPECT_EQ(UIManager::Instance.get()->dict.at(UIEvent::SHOW_TIMER_PANEL).size(), 3u);
}

TEST_F(MsgCenterTest, SetPanelActiveTouchesThePanelOnlyWhenItsStateDiffers) {
  engine::GameObject* root = openTable();
  Seat* left = seat(root, "left");
  // Sits on the seat's own object, so it counts the real switches of that object and not the calls
  // to setPanelActive.
  struct Counter : engine::Behaviour {
    int enables = 0, disables = 0;
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
  };
  auto* counter = left->gameObject().AddComponent<Counter>();
  left->setPanelActive(true);
  EXPECT_EQ(counter->enables, 1) << "only its own enable at creation";
  left->setPanelActive(false);
  // The panel is already inactive, so this second call must not add a disable.
  left->setPanelActive(false);
  EXPECT_EQ(counter->disables, 1);
  left->setPanelActive(true);
  EXPECT_EQ(counter->enables, 2);
}

TEST_F(MsgCenterTest, TheEffectPlayerPlaysNamedSoundsAtTheSliderVolumeAndEachToggleChangeFlipsTheMute) {
  engine::GameObject* root = openTable();
  engine::GameObject* sound = engine::GameObject::Create("EffectAudio", root);
  auto* slider = engine::GameObject::Create("Slider", root)->AddComponent<ui::Slider>();
  auto* toggle = engine::GameObject::Create("Toggle", root)->AddComponent<ui::Toggle>();
  auto* effect = sound->AddComponent<EffectAudio>();
  effect->slider = slider;
  effect->toggle = toggle;
  // The slider and toggle are assigned before this step; after it the slider stands at 0.1, the
  // volume of the first sound.
  engine.step(0.02);
  EXPECT_FLOAT_EQ(slider->value(), 0.1f);

  // The message is a path below the sound folder: "Fish/haveFish" is played as
  // "Sound/Fish/haveFish".
  MsgCenter::Post(AreaCode::AUDIO, AudioEvent::PLAY_EFFECT_AUDIO, std::string("Fish/haveFish"));
  ASSERT_EQ(engine::Audio::played().size(), 1u);
  EXPECT_EQ(engine::Audio::played().back().clip, "Sound/Fish/haveFish");
  EXPECT_FLOAT_EQ(engine::Audio::played().back().volume, 0.1f);

  toggle->setIsOn(true);
  MsgCenter::Post(AreaCode::AUDIO, AudioEvent::PLAY_EFFECT_AUDIO, std::string("Fish/haveFish"));
  // A muted sound is still played and recorded, at volume 0; the entry before it had 0.1.
  EXPECT_EQ(engine::Audio::played().back().volume, 0.f) << "the first change mutes";
  // The toggle's own value is not read: turning it off again is the second change, unmuting.
  toggle->setIsOn(false);
  slider->setValue(0.5f);
  MsgCenter::Post(AreaCode::AUDIO, AudioEvent::PLAY_EFFECT_AUDIO, std::string("Fish/haveFish"));
  EXPECT_FLOAT_EQ(engine::Audio::played().back().volume, 0.5f);

  // Earlier sounds stay in the list, so the check compares sizes instead of expecting an empty
  // list.
  const size_t before = engine::Audio::played().size();
  MsgCenter::Post(AreaCode::AUDIO, AudioEvent::PLAY_EFFECT_AUDIO, std::string("Fight/"));
  EXPECT_EQ(engine::Audio::played().size(), before) << "a name no sound has plays nothing";
}

TEST_F(MsgCenterTest, TheBackgroundPlayerPlaysSetsItsVolumeAndStops) {
  engine::GameObject* root = openTable();
  engine::GameObject* music = engine::GameObject::Create("BGAudio", root);
  auto* source = music->AddComponent<engine::AudioSource>();
  source->clip = engine::AudioClip::Make("bg", 10);
  source->loop = true;
  music->AddComponent<BGAudio>()->audioSource = source;
  // No step runs between a post and its check here, so the player has to act within Post itself.
  MsgCenter::Post(AreaCode::AUDIO, AudioEvent::PLAY_BG_AUDIO);
  EXPECT_TRUE(source->isPlaying());
  // The volume travels as a float inside std::any, so the literal's type matters: 0.3 without the
  // suffix would be a double.
  MsgCenter::Post(AreaCode::AUDIO, AudioEvent::PLAY_BG_VOLUME, 0.3f);
  EXPECT_FLOAT_EQ(source->volume, 0.3f);
  MsgCenter::Post(AreaCode::AUDIO, AudioEvent::STOP_BG_AUDIO);
  EXPECT_FALSE(source->isPlaying());
}

}  // namespace
}  // namespace lumivale
