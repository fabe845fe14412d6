#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/debug_log.h"
#include "engine/engine.h"
#include "engine/immediate_gui.h"

namespace lumivale::engine {
namespace {

// Draws a titled panel: its picture, then its title over it.
class TitleScreen : public Behaviour {
 public:
  std::string title = "title";
  std::shared_ptr<const Texture2D> picture;

 protected:
  void OnGUI() override {
    GUI::DrawTexture({10, 20, 30, 40}, picture);
    GUIStyle style;
    style.fontSize = 24;
    style.alignment = GUIAnchor::MiddleCenter;
    style.textColor = {1, 0, 0, 1};
    GUI::Label({0, 0, 100, 50}, title, style);
  }
};

class Badge : public Behaviour {
 protected:
  void OnGUI() override { GUI::Label({5, 5, 10, 10}, "badge"); }
};

// Tries to draw from its Update, which the engine does not allow.
class EagerDrawer : public Behaviour {
 protected:
  void Update() override { GUI::Label({0, 0, 1, 1}, "too early"); }
};

TEST(ImmediateGUI, EachPassRecordsWhatWasDrawnInCreationOrderAndReplacesTheLast) {
  Engine engine;
  auto picture = Texture2D::Create(4, 2);
  picture->setName("frame");
  auto* screen = GameObject::Create("Screen")->AddComponent<TitleScreen>();
  screen->picture = picture;
  GameObject* badgeObject = GameObject::Create("Badge");
  badgeObject->AddComponent<Badge>();
  engine.step(0.02);

  auto drawn = GUI::drawn();
  ASSERT_EQ(drawn.size(), 3u);
  EXPECT_EQ(drawn[0].kind, GUIDrawing::Kind::Texture);
  EXPECT_EQ(drawn[0].texture, picture);
  EXPECT_EQ(drawn[0].rect, (GUIRect{10, 20, 30, 40}));
  EXPECT_TRUE(drawn[0].by.ends_with("TitleScreen")) << drawn[0].by;
  EXPECT_EQ(drawn[1].kind, GUIDrawing::Kind::Label);
  EXPECT_EQ(drawn[1].text, "title");
  EXPECT_EQ(drawn[1].style.fontSize, 24);
  EXPECT_EQ(drawn[1].style.alignment, GUIAnchor::MiddleCenter);
  EXPECT_EQ(drawn[1].style.textColor, glm::vec4(1, 0, 0, 1));
  EXPECT_TRUE(drawn[2].by.ends_with("Badge")) << drawn[2].by;  // created later: on top

  // The next pass: a missing picture draws nothing, a hidden drawer draws nothing, the text
  // changes; nothing of the pass before stays in the record.
  screen->picture = nullptr;
  screen->title = "a title longer than any short-string buffer";
  badgeObject->SetActive(false);
  engine.step(0.02);
  drawn = GUI::drawn();
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].text, "a title longer than any short-string buffer");
  EXPECT_EQ(drawn[0].texture, nullptr);

  screen->setEnabled(false);
  engine.step(0.02);
  EXPECT_TRUE(GUI::drawn().empty());
}

TEST(ImmediateGUI, DrawingOutsideTheDrawingPassIsRefusedWithOneError) {
  Engine engine;
  LogCapture log;
  GameObject::Create("Eager")->AddComponent<EagerDrawer>();
  engine.stepFrames(3, 0.02);
  EXPECT_TRUE(GUI::drawn().empty());
  EXPECT_EQ(log.count("drawing is only possible inside OnGUI"), 1u);
}

}  // namespace
}  // namespace lumivale::engine
