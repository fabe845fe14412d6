/*
 * Drives the popup classes through a feature's whole cycle: an opener instantiates a panel prefab
 * under the canvas, the popup adds its background and registers by name, and closing removes all
 * three after a delay. The fixture supplies a small panel and an opener guard of the kind features
 * write, plus the registry that popups enter. Nothing runs in real time: a test moves the engine's
 * clock itself, so the checks before and after each step fix when a change must happen. The last
 * test leaves popups and checks which of two bottom bars survives.
 */
#include <gtest/gtest.h>

#include "app/boot/client_boot.h"
#include "core/dialogs/bottom.h"
#include "core/dialogs/popup.h"
#include "core/dialogs/popup_opener.h"
#include "engine/debug_log.h"
#include "engine/engine.h"
#include "scene/players/singleton_common.h"
#include "support/ui_driver.h"
#include "ui/animator.h"
#include "ui/image.h"
#include "ui/sibling_order.h"
#include "ui/widgets.h"

namespace lumivale {
namespace {

using engine::GameObject;

// A panel as the features make them: one static instance while open, a copy removes itself.
struct NoticePanel : engine::Behaviour {
  static inline engine::Ref<NoticePanel> Instance;
  void Awake() override {
    // A second copy destroys its whole object and returns before it can take the slot, so Instance
    // keeps pointing at the panel opened first.
    if (Instance.get() && Instance.get() != this) {
      GameObject::Destroy(&gameObject());
      return;
    }
    Instance = this;
  }
  void close() {
    if (auto* popup = gameObject().GetComponent<Pavoni::Popup>()) popup->Close();
  }
};

constexpr const char* kPanel = "Prefabs/NoticePanel";
const ui::Color kShade{10.0f / 255, 10.0f / 255, 10.0f / 255, 0.6f};

// The order of the calls matters to the tree dump in the first test, which lists components and
// children as they were added. The Animator in that dump comes with MakePopup. The 0.5 is the
// delay in seconds between Close and destruction, which the tests' time steps are chosen around.
void buildNotice(GameObject& root) {
  ui::RectTransform::Of(root).setSizeDelta({600, 400});
  root.AddComponent<ui::Image>();
  Pavoni::Popup::MakePopup(root, kShade, 0.5f);
  auto* panel = root.AddComponent<NoticePanel>();
  ui::Widgets::Label(&root, "Title", "公告");
  ui::Widgets::MakeButton(&root, "BtnClose", "关闭", {100, 50}, {250, 150})->onClick.AddListener([panel] { panel->close(); });
}

// The feature's opener: opens only while no panel is open.
struct NoticePanelOpener : engine::Behaviour {
  void open() {
    // The PopupOpener is looked up on the same object without a null check, so both components
    // must sit together, as the fixture arranges.
    if (!NoticePanel::Instance.get()) gameObject().GetComponent<Pavoni::PopupOpener>()->OpenPopup();
  }
};

class PopupTest : public ::testing::Test {
 protected:
  // Members are built in this order and destroyed in reverse. The engine comes first because the
  // scene, the registry and the opener all create objects in it, and it must outlive them.
  engine::Engine engine;
  uitest::UiScene scene = uitest::UiScene::Make({1080, 1920});
  uitest::ScopedPrefab prefab{kPanel, buildNotice};
  // The registry is created and set as the instance before a test can open a popup, because the
  // tests expect popups to appear in its popupDic.
  SingletonCommon* registry = [] {
    ClientBoot::fillSlots();
    auto* r = GameObject::Create("GameRoot")->AddComponent<SingletonCommon>();
    SingletonCommon::SetInstance(r);
    return r;
  }();
  Pavoni::PopupOpener* opener = [] {
    GameObject* go = GameObject::Create("NoticePanelOpener");
    auto* o = go->AddComponent<Pavoni::PopupOpener>();
    o->popupPrefab = kPanel;
    go->AddComponent<NoticePanelOpener>();
    return o;
  }();
  GameObject* canvas() { return &scene.canvas->gameObject(); }
  void frame() { engine.step(1.0 / 60); }
};

TEST_F(PopupTest, OpenedTwiceWhileOpenGivesOneInstance) {
  frame();  // the opener starts and finds the canvas
  auto* feature = opener->gameObject().GetComponent<NoticePanelOpener>();
  feature->open();
  // No frame runs between the two calls, so the guard holds only because OpenPopup wakes the
  // panel, and thereby sets Instance, before it returns.
  feature->open();
  GameObject* panel = uitest::FindPath("Canvas/NoticePanel(Clone)");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(NoticePanel::Instance.get(), panel->GetComponent<NoticePanel>());
  EXPECT_EQ(canvas()->childCount(), 2u);  // the panel and its background
  EXPECT_EQ(registry->popupDic.at("NoticePanel(Clone)").get(), panel->GetComponent<Pavoni::Popup>());
  EXPECT_EQ(uitest::Read("Canvas/NoticePanel(Clone)/Title"), "公告");
  EXPECT_TRUE(panel->GetComponent<ui::Animator>()->GetCurrentAnimatorStateInfo(0).IsName("Open"));
  EXPECT_EQ(uitest::DumpTree(*panel),
            "NoticePanel(Clone) : Image Animator Pavoni::Popup (anonymous namespace)::NoticePanel\n"
            "  Title : Text \"公告\"\n"
            "  BtnClose : Image Button\n"
            "    Text : Text \"关闭\"\n");
}

TEST_F(PopupTest, TheBackgroundLiesBehindThePopupAndCatchesTaps) {
  int behindClicks = 0;
  // Measured from the centre, the button covers x from -500 to -300 and y from -900 to -700. The
  // 600 by 400 panel reaches only to -300 and -200, so a blocked tap must have been caught by the
  // background.
  ui::Widgets::MakeButton(canvas(), "Behind", "x", {200, 200}, {-400, -800})->onClick.AddListener([&] { ++behindClicks; });
  GameObject* panel = opener->OpenPopup();
  ASSERT_NE(panel, nullptr);
  auto* popup = panel->GetComponent<Pavoni::Popup>();
  GameObject* bg = popup->m_background.get();
  ASSERT_NE(bg, nullptr);
  EXPECT_EQ(bg->name(), "PopupBackground");
  EXPECT_EQ(bg->parent(), canvas());
  EXPECT_EQ(ui::SiblingOrder::GetSiblingIndex(*bg) + 1, ui::SiblingOrder::GetSiblingIndex(*panel));
  auto* image = bg->GetComponent<ui::Image>();
  EXPECT_FLOAT_EQ(image->alpha(), 0);
  ASSERT_TRUE(image->sprite);
  EXPECT_EQ(image->sprite->texture()->width(), 1);
  // The shade is a single pixel stretched over the 1080 by 1920 canvas, so this one texel holds
  // the colour of the whole background.
  EXPECT_EQ(image->sprite->texture()->GetPixel(0, 0), kShade.ToColor32());
  EXPECT_EQ(image->material->mainTexture, image->sprite->texture());
  EXPECT_EQ(image->sprite->pixelsPerUnit(), 1);
  const ui::Rect r = image->rectTransform().worldRect();
  EXPECT_FLOAT_EQ(r.width, 1080);
  EXPECT_FLOAT_EQ(r.height, 1920);

  // No frame has passed since opening, so the background must catch taps even while its alpha is
  // still 0.
  EXPECT_FALSE(uitest::Tap("Canvas/Behind"));
  EXPECT_EQ(behindClicks, 0);
  // Without a background the popup blocks only its own area.
  panel->GetComponent<NoticePanel>()->close();
  // One second is longer than the 0.5 s closing delay. The first panel must be gone here, or the
  // next one would find Instance taken and destroy itself in Awake.
  engine.advance(1);
  opener->OpenPopup(false);
  EXPECT_TRUE(uitest::Tap("Canvas/Behind"));
  EXPECT_EQ(behindClicks, 1);
}

TEST_F(PopupTest, ClosingPlaysCloseThenRemovesBackgroundAndRegistration) {
  GameObject* panel = opener->OpenPopup();
  // Refs rather than raw pointers, since both objects are destroyed during the test and alive() is
  // asked afterwards.
  engine::Ref<GameObject> panelRef = panel, bgRef = panel->GetComponent<Pavoni::Popup>()->m_background;
  auto* animator = panel->GetComponent<ui::Animator>();
  ASSERT_TRUE(uitest::Click("Canvas/NoticePanel(Clone)/BtnClose"));
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Close"));
  auto* bgImage = bgRef->GetComponent<ui::Image>();
  EXPECT_TRUE(bgImage->fading());
  engine.advance(0.4);
  // Still registered (and shown) while the closing animation plays.
  EXPECT_TRUE(registry->popupDic.count("NoticePanel(Clone)"));
  EXPECT_TRUE(panelRef.alive());
  EXPECT_FLOAT_EQ(bgImage->alpha(), 0);
  // The total is now 0.55 s, just past the 0.5 s delay. At 0.4 s everything still had to exist, so
  // the two steps bracket the moment of removal.
  engine.advance(0.15);
  EXPECT_FALSE(panelRef.alive());
  EXPECT_FALSE(bgRef.alive());
  EXPECT_TRUE(registry->popupDic.empty());
  EXPECT_EQ(NoticePanel::Instance.get(), nullptr);
  // The panel can be opened again.
  opener->gameObject().GetComponent<NoticePanelOpener>()->open();
  EXPECT_NE(NoticePanel::Instance.get(), nullptr);
}

TEST_F(PopupTest, AClosingPopupOutOfItsOpenStateIsStillDestroyed) {
  GameObject* panel = opener->OpenPopup();
  engine::Ref<GameObject> ref = panel;
  auto* animator = panel->GetComponent<ui::Animator>();
  // This is a separate copy of the controller, so the added state takes effect only once
  // setController hands it back.
  ui::AnimatorController c = animator->controller();
  c.AddState("Idle", 1, true);
  animator->setController(c);
  animator->Play("Idle");
  auto* popup = panel->GetComponent<Pavoni::Popup>();
  popup->Close();
  popup->Close();  // twice: the second task finds nothing left
  // Close leaves an animator that is not in its Open state alone, so destruction has to follow
  // from the delay and not from the closing animation.
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  engine.advance(0.6);
  EXPECT_FALSE(ref.alive());
  EXPECT_TRUE(registry->popupDic.empty());
}

TEST_F(PopupTest, TwoCopiesOfOnePanelShareOneName) {
  // A panel without a single-instance guard.
  uitest::ScopedPrefab plain("Prefabs/Plain", [](GameObject& root) { Pavoni::Popup::MakePopup(root, kShade, 0.2f); });
  opener->popupPrefab = "Prefabs/Plain";
  engine::Ref<GameObject> first = opener->OpenPopup();
  engine::Ref<GameObject> second = opener->OpenPopup();
  EXPECT_EQ(registry->popupDic.at("Plain(Clone)").get(), first->GetComponent<Pavoni::Popup>());

  // The unregistered copy closing first leaves the first one registered.
  second->GetComponent<Pavoni::Popup>()->Close();
  engine.advance(0.3);
  EXPECT_FALSE(second.alive());
  // Both copies have the same name, so unregistering by name alone would have dropped the first
  // popup's entry here.
  EXPECT_EQ(registry->popupDic.at("Plain(Clone)").get(), first->GetComponent<Pavoni::Popup>());

  // Closing the registered one unregisters the name: a third copy open since is no longer reached.
  engine::Ref<GameObject> third = opener->OpenPopup();
  // The third copy was opened while the first still held the name, so it was never registered.
  // Opened after this close, it would have taken the free name.
  first->GetComponent<Pavoni::Popup>()->Close();
  engine.advance(0.3);
  EXPECT_TRUE(registry->popupDic.empty());
  registry->closeAllPopup();
  engine.advance(0.3);
  EXPECT_TRUE(third.alive());
}

TEST_F(PopupTest, TheFullFormChoosesBackgroundAndRegistration) {
  struct Case {
    bool openbg, needRegister;
  };
  // The four combinations show that the flags are independent: each one decides its own effect,
  // whatever the other says.
  for (const Case c : {Case{true, false}, Case{false, false}, Case{false, true}, Case{true, true}}) {
    SCOPED_TRACE(std::to_string(c.openbg) + std::to_string(c.needRegister));
    GameObject* panel = opener->OpenPopup(c.openbg, c.needRegister);
    auto* popup = panel->GetComponent<Pavoni::Popup>();
    EXPECT_EQ(popup->m_background.alive(), c.openbg);
    EXPECT_EQ(registry->popupDic.count(panel->name()) == 1, c.needRegister);
    popup->Close();
    engine.advance(1);
    EXPECT_TRUE(registry->popupDic.empty());
    // Empties the static slot between rounds, because a leftover instance would make the next
    // round's panel remove itself.
    NoticePanel::Instance.reset();
  }
}

TEST_F(PopupTest, TheCanvasIsLookedUpAgainWhenMissing) {
  GameObject::Destroy(canvas());
  // The canvas is destroyed before the opener's first frame, so its lookup at start finds nothing
  // and OpenPopup has to search again and keep the result.
  frame();  // the opener starts with no canvas
  EXPECT_FALSE(opener->m_canvas);
  ui::Canvas* fresh = ui::Canvas::Create();
  GameObject* panel = opener->OpenPopup();
  EXPECT_EQ(panel->parent(), &fresh->gameObject());
  EXPECT_EQ(opener->m_canvas.get(), fresh);

  // The capture has to exist before the failing call. A prefab path that cannot be found gives a
  // null panel and an error that names the path.
  engine::LogCapture log;
  opener->popupPrefab = "Prefabs/NoSuchPanel";
  EXPECT_EQ(opener->OpenPopup(), nullptr);
  EXPECT_TRUE(log.contains(engine::LogChannel::Error, "Prefabs/NoSuchPanel"));
}

TEST(BottomTest, TheFirstBarIsTheInstance) {
  engine::Engine engine;
  auto* first = GameObject::Create("Bottom")->AddComponent<Bottom>();
  GameObject* copyObject = GameObject::Create("Bottom");
  auto* copy = copyObject->AddComponent<Bottom>();
  EXPECT_EQ(Bottom::Instance.get(), first);
  EXPECT_TRUE(copy->pendingDestroy());
  // The copy is only marked until this step removes it, so the raw copy pointer must not be used
  // afterwards.
  engine.step(1.0 / 60);
  EXPECT_EQ(copyObject->GetComponent<Bottom>(), nullptr);
  EXPECT_NE(engine::Ref<GameObject>(copyObject).get(), nullptr);  // only the component goes
}

}  // namespace
}  // namespace lumivale
