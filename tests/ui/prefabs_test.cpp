/*
 * Checks how interface objects are made from named prefabs. A factory registered under a path
 * fills in an empty object; instantiating by path runs it, while instantiating from an existing
 * object copies that object with its current values. The Row component notes what it saw when it
 * was enabled, which shows whether activation waited until the parts were in place. The same Row
 * remaps its references on copying, so that a copy uses its own label and button.
 */
#include <gtest/gtest.h>

#include "engine/debug_log.h"
#include "engine/engine.h"
#include "engine/transform.h"
#include "ui/prefabs.h"
#include "ui/rect_transform.h"
#include "ui/widgets.h"
#include "support/ui_driver.h"

namespace lumivale::ui {
namespace {

// A row as the lists of the client make them: a label and a button bound to it.
struct Row : engine::Behaviour {
  engine::Ref<Text> label;
  engine::Ref<Button> remove;
  std::string seenAtEnable;
  // The text tells three cases apart: the label's text when enabled complete, "(none)" when
  // enabled before the label was set, and empty when OnEnable never ran.
  void OnEnable() override { seenAtEnable = label ? label->text() : "(none)"; }
  // The references are plain members that point at child components. Without this step a copy's
  // label and button would still be those of the original.
  void RemapReferences(const engine::CloneMap& map) override {
    map.remapInPlace(label);
    map.remapInPlace(remove);
  }
};

void buildRow(engine::GameObject& root) {
  RectTransform& rt = RectTransform::Of(root);
  // Anchored along the parent's top edge with no extra width, the row is as wide as its parent and
  // 30 high: 1000 on the canvas, 400 in the narrower list.
  rt.setAnchors({0, 1}, {1, 1});
  rt.setPivot({0.5f, 1});
  rt.setSizeDelta({0, 30});
  auto* row = root.AddComponent<Row>();
  // The label is set after the component is added, so Row would note "(none)" if it were enabled
  // at that moment.
  row->label = Widgets::Label(&root, "Index", "0");
  row->remove = Widgets::MakeButton(&root, "Del", "删除");
}

class PrefabsTest : public ::testing::Test {
 protected:
  engine::Engine engine;
  uitest::UiScene scene = uitest::UiScene::Make({1000, 1000});
  uitest::ScopedPrefab row{"Prefabs/ScrollItem", buildRow};
  engine::GameObject* canvas() { return &scene.canvas->gameObject(); }
};

TEST_F(PrefabsTest, InstancesAreBuiltByNameAndActivatedWhenComplete) {
  engine::GameObject* go = Prefabs::Instantiate("Prefabs/ScrollItem", canvas());
  ASSERT_NE(go, nullptr);
  EXPECT_EQ(go->name(), "ScrollItem(Clone)");
  EXPECT_EQ(go->parent(), canvas());
  EXPECT_TRUE(go->activeInHierarchy());
  // Enabled only once its values were in place.
  EXPECT_EQ(go->GetComponent<Row>()->seenAtEnable, "0");
  EXPECT_EQ(uitest::Read("Canvas/ScrollItem(Clone)/Del/Text"), "删除");
  EXPECT_FLOAT_EQ(RectTransform::Of(*go).worldRect().width, 1000);

  engine::LogCapture log;
  EXPECT_EQ(Prefabs::Instantiate("Prefabs/Missing", canvas()), nullptr);
  EXPECT_TRUE(log.contains(engine::LogChannel::Error, "Prefabs/Missing"));
  EXPECT_EQ(canvas()->childCount(), 1u);

  // A failing factory leaves nothing behind.
  uitest::ScopedPrefab broken("Prefabs/Broken", [](engine::GameObject&) { throw std::runtime_error("no layout"); });
  // The factory's exception does not reach the caller: the result is null, and the canvas keeps
  // the one row made earlier.
  EXPECT_EQ(Prefabs::Instantiate("Prefabs/Broken", canvas()), nullptr);
  engine.step(1.0 / 60);
  EXPECT_EQ(canvas()->childCount(), 1u);
}

TEST_F(PrefabsTest, CopiesPointAtTheirOwnParts) {
  engine::GameObject* original = Prefabs::Instantiate("Prefabs/ScrollItem", canvas());
  original->GetComponent<Row>()->label->setText("7");
  auto* list = Widgets::Object(canvas(), "Content", {400, 600});
  engine::GameObject* copy = Prefabs::Instantiate(*original, list);
  // The suffix is added to the source's name, and the source is itself a clone.
  EXPECT_EQ(copy->name(), "ScrollItem(Clone)(Clone)");
  Row* row = copy->GetComponent<Row>();
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->label.get(), copy->FindChild("Index")->GetComponent<Text>());
  EXPECT_EQ(row->remove.get(), copy->FindChild("Del")->GetComponent<Button>());
  EXPECT_EQ(row->seenAtEnable, "7");
  EXPECT_EQ(uitest::Read(copy->FindChild("Index")), "7");
  // The copy is anchored to the top of its new parent as the original was to its own.
  const Rect r = RectTransform::Of(*copy).worldRect();
  EXPECT_FLOAT_EQ(r.width, 400);
  // Content is 600 high around 500, so its top is at 800, and the row hangs from there.
  EXPECT_FLOAT_EQ(r.y + r.height, 800);
  EXPECT_EQ(RectTransform::Of(*copy->FindChild("Del")).worldRect().center().x, 500);
  // Listeners added in code stay with the original.
  int clicks = 0;
  original->GetComponent<Row>()->remove->onClick.AddListener([&] { ++clicks; });
  EXPECT_TRUE(uitest::Click(copy->FindChild("Del")));
  EXPECT_EQ(clicks, 0);
}

TEST_F(PrefabsTest, TemplatesStayHiddenAndSurviveSceneLoads) {
  engine::GameObject* t = Prefabs::Template("Prefabs/ScrollItem");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(Prefabs::Template("Prefabs/ScrollItem"), t);
  EXPECT_TRUE(t->activeSelf());
  // Active itself but not in the hierarchy: something above the template is inactive. That is why
  // its OnEnable has not run, while copies placed under the canvas come up active.
  EXPECT_FALSE(t->activeInHierarchy());
  EXPECT_EQ(engine::GameObject::Find("ScrollItem"), nullptr);
  EXPECT_EQ(t->GetComponent<Row>()->seenAtEnable, "");  // nothing in a template runs

  engine.replaceActiveScene("next");
  // canvas() reads from this member, so it needs a scene built after the replacement.
  scene = uitest::UiScene::Make({1000, 1000});
  ASSERT_EQ(Prefabs::Template("Prefabs/ScrollItem"), t);
  engine::GameObject* copy = Prefabs::Instantiate(*t, canvas());
  EXPECT_EQ(copy->name(), "ScrollItem(Clone)");
  EXPECT_TRUE(copy->activeInHierarchy());
  EXPECT_EQ(copy->GetComponent<Row>()->seenAtEnable, "0");
}

}  // namespace
}  // namespace lumivale::ui
