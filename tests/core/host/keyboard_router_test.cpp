// The host keyboard both ways: a panel asks for it, the host answers through the entry point, and
// the router fills the open panel's field or sends the draw-and-guess answer.

#include <string>
#include <variant>
#include <vector>

#include "core/state/base_data.h"
#include "core/host/host_entry.h"
#include "core/host/keyboard_router.h"
#include "core/host/lumivale_util.h"
#include "engine/application.h"
#include "support/client_fixture.h"
#include "support/ui_driver.h"
#include "ui/widgets.h"

namespace lumivale {
namespace {

// A panel with two inputs, open while its object lives, as the selling panels are.
struct StandInSellPanel : engine::Behaviour {
  // Register receives member pointers and no panel object, so the live panel has to be reachable
  // through this static. The reference reads false once the panel object is destroyed.
  static inline engine::Ref<StandInSellPanel> Instance;
  engine::Ref<ui::InputField> name;
  engine::Ref<ui::InputField> money;

  static StandInSellPanel* Open(engine::GameObject* canvas) {
    auto* root = ui::Widgets::Object(canvas, "StandInSellPanel");
    auto* panel = root->AddComponent<StandInSellPanel>();
    panel->name = ui::Widgets::MakeInputField(root, "Name");
    panel->money = ui::Widgets::MakeInputField(root, "Money");
    panel->money->setContentType(ui::InputField::ContentType::IntegerNumber);
    return panel;
  }

 protected:
  void Awake() override {
    // The first panel alive keeps the slot, and a second one opened meanwhile does not replace it.
    // After the first is destroyed the next panel can take it.
    if (!Instance) Instance = this;
  }
};

class KeyboardRouterTest : public testing::ClientFixture {
 protected:
  void SetUp() override {
    ClientFixture::SetUp();
    startAndLogIn();
    ui = uitest::UiScene::Make();
    KeyboardRouter::Register("StandInSellPanel", "name", &StandInSellPanel::name);
    KeyboardRouter::Register("StandInSellPanel", "money", &StandInSellPanel::money);
  }
  // Sends the answer as the JSON text the host would send, so parsing and routing are exercised
  // together. dump() escapes quotes inside the text.
  void answer(const std::string& panel, const std::string& key, const std::string& text) {
    Json j = Json::object();
    j["gameObject"] = panel;
    j["inputField"] = key;
    j["textInfo"] = text;
    HostEntry::Call("BaseData", "OnCustomInputAction", j.dump());
  }
  uitest::UiScene ui;
};

TEST_F(KeyboardRouterTest, AnswerFillsTheNamedFieldOfTheOpenPanel) {
  auto* panel = StandInSellPanel::Open(&ui.canvas->gameObject());
  std::vector<std::string> changes;
  panel->money->onValueChanged.AddListener([&](const std::string& t) { changes.push_back(t); });
  answer("StandInSellPanel", "money", "120");
  EXPECT_EQ(uitest::Read("Canvas/StandInSellPanel/Money"), "120");
  // One entry means the listener fired exactly once, so the text is set in one go and not
  // character by character.
  EXPECT_EQ(changes, std::vector<std::string>{"120"});
  EXPECT_EQ(uitest::Read("Canvas/StandInSellPanel/Name"), "");
  EXPECT_TRUE(log.contains("OnCustomInputAction: 120"));
  // Quotes and non-ASCII text must come through the JSON round trip unchanged.
  answer("StandInSellPanel", "name", "蓝色\"长裙\"");
  EXPECT_EQ(uitest::Read("Canvas/StandInSellPanel/Name"), "蓝色\"长裙\"");
}

TEST_F(KeyboardRouterTest, AnswerForAClosedPanelOrAnUnknownPairIsDropped) {
  auto* panel = StandInSellPanel::Open(&ui.canvas->gameObject());
  // Two mismatches: a known panel with an unregistered key, then a panel name that was never
  // registered here. Neither may touch the open panel.
  answer("StandInSellPanel", "colour", "red");
  answer("ToSellController", "money", "5");
  EXPECT_EQ(panel->money->text(), "");
  engine::GameObject::Destroy(&panel->gameObject());
  // The destroyed panel needs a frame to go. Until then Instance could still point to it and the
  // next answer would not test a closed panel.
  engine.stepFrames(1);
  ASSERT_FALSE(StandInSellPanel::Instance);
  answer("StandInSellPanel", "money", "7");
  EXPECT_TRUE(log.contains("OnCustomInputAction: 7"));
  // Without textInfo the call is refused with an error, unlike the answer above, which is logged
  // normally although no field takes it.
  HostEntry::Call("BaseData", "OnCustomInputAction", R"({"gameObject":"StandInSellPanel","inputField":"money"})");
  EXPECT_TRUE(log.contains(engine::LogChannel::Error, "OnCustomInputAction: call dropped"));
}

// This fixture registers no pair for GameManager, so the answer cannot depend on a panel. The text
// leaves as an "Og" frame with a JSON body.
TEST_F(KeyboardRouterTest, DrawAndGuessAnswerGoesToTheServerWithNoPanelOpen) {
  answer("GameManager", "answer", "猫");
  engine.stepFrames(2);
  ASSERT_EQ(server.framesOf("Og").size(), 1u);
  EXPECT_EQ(server.framesOf("Og")[0].body, R"({"answer":"猫"})");
}

TEST_F(KeyboardRouterTest, PanelAsksTheHostKeyboardOnAndroidOnly) {
  LumivaleUtil* util = LumivaleUtil::Instance();
  ASSERT_NE(util, nullptr);
  // A second Instance() call returns the same object and does not create another.
  EXPECT_EQ(LumivaleUtil::Instance(), util);
  EXPECT_EQ(util->gameObject().name(), "LumivaleUtil");
  util->openKeyboard(0, "GameManager", "answer", "string", "");
  ASSERT_EQ(host.count("openKeyboard"), 1u);
  const auto& args = host.last("openKeyboard")->args;
  // The five arguments reach the host in the order of the call, with the first one still an
  // int32_t.
  ASSERT_EQ(args.size(), 5u);
  EXPECT_EQ(std::get<int32_t>(args[0]), 0);
  EXPECT_EQ(std::get<std::string>(args[1]), "GameManager");
  EXPECT_EQ(std::get<std::string>(args[2]), "answer");
  EXPECT_EQ(std::get<std::string>(args[3]), "string");
  EXPECT_EQ(std::get<std::string>(args[4]), "");
  EXPECT_TRUE(log.contains("开始调用Android键盘"));
  EXPECT_TRUE(log.contains("editName"));

  engine::Application::setPlatform(engine::RuntimePlatform::Desktop);
  // The count stays at 1 because the call on Desktop never gets to the host.
  util->openKeyboard(30, "ToMarryTips", "id", "int", "12");
  EXPECT_EQ(host.count("openKeyboard"), 1u);
}

}  // namespace
}  // namespace lumivale
