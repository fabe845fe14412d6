// The confirm dialog, the busy panel and the item dialogs, driven as the features and the user do:
// the callers' opening pattern, clicks on the dialog's buttons, taps on what lies behind, and the
// events that reach the bus.

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "core/bus/message_dispatcher.h"
#include "core/dialogs/popup.h"
#include "core/dialogs/popup_opener.h"
#include "core/dialogs/result_tips.h"
#include "core/dialogs/rich_text.h"
#include "core/dialogs/tips_opener.h"
#include "core/widgets/ui_show_controller.h"
#include "inventory/items/change_gold_grid.h"
#include "scene/players/singleton_common.h"
#include "support/client_fixture.h"
#include "support/ui_driver.h"
#include "trade/designs/cloth_baoming_grid.h"
#include "trade/designs/cloth_buy_grid.h"
#include "trade/designs/cloth_item_data.h"
#include "trade/designs/cloth_ju_bao_grid.h"
#include "trade/designs/cloth_ju_bao_info_grid.h"
#include "trade/designs/cloth_ju_bao_list_grid.h"
#include "trade/designs/cloth_report_data.h"
#include "trade/designs/cloth_revert_grid.h"
#include "trade/designs/cloth_vertify_grid.h"
#include "ui/image.h"
#include "ui/sibling_order.h"
#include "ui/widgets.h"

namespace lumivale::testing {
namespace {

using engine::GameObject;

constexpr const char* kDialog = "Canvas/TipsPanel(Clone)";
constexpr const char* kBusy = "Canvas/SpinningLoadingPanel(Clone)";

// Runs the dialogs inside a started client, so that events posted by a dialog travel over the real
// bus and reach the lists returned by listen. Those lists are held by reference and fill up while
// the test steps the engine. The canvas helpers are usable only after SetUp has made the scene.
class ResultTipsTest : public ClientFixture {
 protected:
  void SetUp() override {
    ClientFixture::SetUp();
    startClient();
    // The dispatcher and the popup registry appear some time after the client starts. The tests
    // need both, so setup waits for them and stops if they do not come.
    ASSERT_TRUE(runUntil([] { return MessageDispatcher::GetInstance() && SingletonCommon::GetInstance(); }));
    ui = uitest::UiScene::Make({1080, 1920});
    GameObject* go = GameObject::Create("TipsOpener");
    // PopupOpener and TipsOpener share one object because confirm and notice reach the first
    // through the static instance of the second.
    go->AddComponent<Pavoni::PopupOpener>()->popupPrefab = ResultTips::kConfirmPanel;
    go->AddComponent<TipsOpener>();
    // Lets the opener start and find the canvas before a test asks for a dialog.
    frame();
  }

  void frame() { engine.step(kFrame); }
  GameObject* canvas() const { return &ui.canvas->gameObject(); }
  engine::Transform* canvasTransform() const { return &canvas()->transform(); }

  // What every caller does to ask for a confirmation.
  static void confirm(const std::string& text, const std::string& event, std::any param = {}) {
    if (!ResultTips::Instance.get()) TipsOpener::Instance->gameObject().GetComponent<Pavoni::PopupOpener>()->OpenPopup();
    // Instance is used straight after OpenPopup, so the dialog must have claimed the slot by the
    // time that call returns. An open dialog is filled again instead of being doubled.
    ResultTips::Instance->init(text, event, std::move(param));
  }
  static void notice(const std::string& text, ResultTips::ResultMessageType type = ResultTips::ResultMessageType::Null) {
    if (!ResultTips::Instance.get()) TipsOpener::Instance->gameObject().GetComponent<Pavoni::PopupOpener>()->OpenPopup();
    // The type of the second argument picks the init overload: a ResultMessageType makes a plain
    // notice, a string names an event to post on OK.
    ResultTips::Instance->init(text, type);
  }
  // Leaves out dialogs already marked for destruction, which remain children of the canvas until
  // the engine steps. childrenNamed counts those too, so tests that expect a removal step a frame
  // before calling it.
  size_t dialogsOpen() const {
    size_t n = 0;
    for (size_t i = 0; i < canvas()->childCount(); ++i)
      if (canvas()->child(i)->name() == "TipsPanel(Clone)" && !canvas()->child(i)->pendingDestroy()) ++n;
    return n;
  }
  size_t childrenNamed(const std::string& name) const {
    size_t n = 0;
    for (size_t i = 0; i < canvas()->childCount(); ++i)
      if (canvas()->child(i)->name() == name) ++n;
    return n;
  }
  // A button the user may tap behind any modal panel.
  int* behindButton() {
    // Placed towards a corner, away from the centred panels, so that only something covering the
    // whole canvas can stop a tap. The count adds up over the whole test.
    ui::Widgets::MakeButton(canvas(), "Behind", "x", {200, 200}, {-400, -800})->onClick.AddListener([this] { ++behindTaps; });
    return &behindTaps;
  }

  // The member shares its name with the ui namespace. That works because a name in front of :: is
  // looked up among namespaces and types only.
  uitest::UiScene ui;
  int behindTaps = 0;
};

TEST_F(ResultTipsTest, ConfirmingPostsTheEventWithItsParameterInALaterFrameAndCloses) {
  const auto& quits = listen("quit_gang");
  confirm("您确定退出家族？", "quit_gang", 2000123);
  EXPECT_EQ(uitest::Read(std::string(kDialog) + "/Text"), "您确定退出家族？");
  engine::Ref<GameObject> dialog = uitest::FindPath(kDialog);

  ASSERT_TRUE(uitest::Click(std::string(kDialog) + "/BtnOk"));
  EXPECT_TRUE(quits.empty());  // queued for the bus pump
  frame();
  ASSERT_EQ(quits.size(), 1u);
  // any_cast throws unless the parameter is still exactly an int, so this checks that its type as
  // well as its value survives the bus.
  EXPECT_EQ(std::any_cast<int>(quits[0]), 2000123);
  // The slot is free one frame after the click, while the dialog object itself is given until the
  // end of the next half second to disappear.
  EXPECT_EQ(ResultTips::Instance.get(), nullptr);
  engine.advance(0.5);
  EXPECT_FALSE(dialog.alive());
  EXPECT_EQ(quits.size(), 1u);
}

TEST_F(ResultTipsTest, ClosingWithoutConfirmingPostsNothing) {
  const auto& dismissals = listen("dismiss_gang");
  confirm("家族解散后将无法恢复，您确定解散家族？", "dismiss_gang");
  ASSERT_TRUE(uitest::Click(std::string(kDialog) + "/BtnClose"));
  engine.advance(0.5);
  EXPECT_EQ(uitest::FindPath(kDialog), nullptr);

  confirm("家族解散后将无法恢复，您确定解散家族？", "dismiss_gang");
  // The second way to close without OK: the registry closes the dialog from outside. The same list
  // is checked after both ways, so neither may post.
  SingletonCommon::GetInstance()->closeAllPopup();
  engine.advance(0.5);
  EXPECT_EQ(uitest::FindPath(kDialog), nullptr);
  EXPECT_TRUE(dismissals.empty());
}

TEST_F(ResultTipsTest, ASecondRequestReusesTheOpenDialogAndOnlyItsEventIsPosted) {
  const auto& ploughs = listen("farm_plough");
  const auto& lands = listen("farm_buyland");
  confirm("地上已有农作物,确定铲除吗?", "farm_plough");
  // The second init overwrites both the text and the event. Only farm_buyland is left for OK to
  // post, and farm_plough is dropped without notice to its caller.
  confirm("开垦一块地需要花费200J,确定开垦?", "farm_buyland");
  EXPECT_EQ(dialogsOpen(), 1u);
  EXPECT_EQ(uitest::Read(std::string(kDialog) + "/Text"), "开垦一块地需要花费200J,确定开垦?");
  ASSERT_TRUE(uitest::Click(std::string(kDialog) + "/BtnOk"));
  engine.advance(0.5);
  EXPECT_TRUE(ploughs.empty());
  EXPECT_EQ(lands.size(), 1u);
}

TEST_F(ResultTipsTest, ANoticeOnAnOpenConfirmationForgetsItsEvent) {
  // OK on the notice must not unpack the suit the user was asked about before.
  const auto& unpacks = listen("bg_destroy_cloth_pkg");
  confirm("服装套件将被拆解，确定要继续吗？", "bg_destroy_cloth_pkg", 77);
  // The notice goes through the other init overload, which has to clear the event and parameter
  // left by the confirmation in the reused dialog.
  notice("饵料被用完了");
  EXPECT_EQ(dialogsOpen(), 1u);
  EXPECT_EQ(uitest::Read(std::string(kDialog) + "/Text"), "饵料被用完了");
  ASSERT_TRUE(uitest::Click(std::string(kDialog) + "/BtnOk"));
  engine.advance(0.5);
  EXPECT_TRUE(unpacks.empty());
  EXPECT_EQ(uitest::FindPath(kDialog), nullptr);
}

TEST_F(ResultTipsTest, AReconnectNoticePostsTheDisconnectedEventAtOnce) {
  const auto& lost = listen("sd");
  notice("网络连接超时", ResultTips::ResultMessageType::Reconnect);
  frame();
  // The event comes from init itself, one frame after the notice and before any click. It carries
  // no parameter, so the any is empty.
  ASSERT_EQ(lost.size(), 1u);
  EXPECT_FALSE(lost[0].has_value());
  // Its OK only closes.
  ASSERT_TRUE(uitest::Click(std::string(kDialog) + "/BtnOk"));
  engine.advance(0.5);
  EXPECT_EQ(lost.size(), 1u);
}

TEST_F(ResultTipsTest, ARequestWhileTheDialogClosesOpensAFreshOne) {
  const auto& treasure = listen("Treasure_ToNext");
  notice("您消耗了一把黄金钥匙，恭喜您获得了:铜钱x100");
  ASSERT_TRUE(uitest::Click(std::string(kDialog) + "/BtnOk"));
  // No frame runs between the click and this request. Instance must already be empty, or the text
  // would go into the closing dialog and vanish with it.
  confirm("确认进入下一层？", "Treasure_ToNext");
  // Long enough for the old dialog to finish closing, so the path below can only match the fresh
  // one.
  engine.advance(0.5);
  ASSERT_EQ(dialogsOpen(), 1u);
  EXPECT_EQ(uitest::Read(std::string(kDialog) + "/Text"), "确认进入下一层？");
  ASSERT_TRUE(uitest::Click(std::string(kDialog) + "/BtnOk"));
  frame();
  EXPECT_EQ(treasure.size(), 1u);
}

TEST_F(ResultTipsTest, SecondDialogsAndOpenersRemoveThemselves) {
  confirm("确定退出游戏吗？", "qdraw");
  ResultTips* first = ResultTips::Instance.get();
  GameObject* other = GameObject::Create("Other");
  // Added to an object that is not a dialog, to show that a surplus ResultTips removes only
  // itself: the object is still there to be queried after the frame.
  auto* second = other->AddComponent<ResultTips>();
  EXPECT_EQ(ResultTips::Instance.get(), first);
  EXPECT_TRUE(second->pendingDestroy());

  TipsOpener* opener = TipsOpener::Instance.get();
  auto* copy = GameObject::Create("TipsOpener2")->AddComponent<TipsOpener>();
  EXPECT_EQ(TipsOpener::Instance.get(), opener);
  EXPECT_TRUE(copy->pendingDestroy());
  frame();
  EXPECT_EQ(other->GetComponent<ResultTips>(), nullptr);
}

TEST_F(ResultTipsTest, TheBusyPanelShowsTheTextOverABackgroundThatBlocksEveryTouch) {
  int* taps = behindButton();
  for (const char* text : {"处理中...", "导出中...", "修复中...", "整理中..."}) {
    SCOPED_TRACE(text);
    ResultTips::ShowToastUINoDestrory(text, canvasTransform(), RichText::HexColor::White);
    GameObject* panel = uitest::FindPath(kBusy);
    ASSERT_NE(panel, nullptr);
    // The text is wrapped in a colour tag, with White written as eight hex digits including alpha.
    EXPECT_EQ(uitest::Read(std::string(kBusy) + "/Text"), std::string("<color=#ffffffff>") + text + "</color>");
    EXPECT_EQ(panel->transform().localScale(), glm::vec3(1));
    EXPECT_EQ(panel->transform().localPosition(), glm::vec3(0));
    ASSERT_NE(panel->FindChild("SpinningLoadingBar/Overlay"), nullptr);

    GameObject* bg = ResultTips::m_background.get();
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->name(), "PopupBackground");
    // The background is the last child of the canvas, so it comes after the button added earlier
    // and gets touches first. A popup's background instead sits directly before its panel.
    EXPECT_EQ(ui::SiblingOrder::GetSiblingIndex(*bg) + 1, static_cast<int>(canvas()->childCount()));
    auto* image = bg->GetComponent<ui::Image>();
    EXPECT_EQ(image->sprite->texture()->GetPixel(0, 0), ResultTips::backgroundColor.ToColor32());
    EXPECT_FLOAT_EQ(image->rectTransform().worldRect().width, 1080);
    EXPECT_FLOAT_EQ(image->rectTransform().worldRect().height, 1920);
    EXPECT_FLOAT_EQ(image->alpha(), 0);
    // The fade from 0 to 1 takes about a second: roughly half way after 0.5 s, and complete at 1.1
    // s.
    engine.advance(0.5);
    EXPECT_GT(image->alpha(), 0.3f);
    EXPECT_LT(image->alpha(), 0.7f);
    engine.advance(0.6);
    EXPECT_FLOAT_EQ(image->alpha(), 1);
    EXPECT_FALSE(uitest::Tap("Canvas/Behind"));

    ResultTips::DestroryGToast();
    // Removal takes effect when the engine steps, so the panel and background are looked for only
    // after a frame.
    frame();
    EXPECT_EQ(uitest::FindPath(kBusy), nullptr);
    EXPECT_EQ(childrenNamed("PopupBackground"), 0u);
    EXPECT_TRUE(uitest::Tap("Canvas/Behind"));
  }
  // One tap gets through in each of the four rounds, after the panel is gone. The blocked taps add
  // nothing, and the last tap below comes after this check.
  EXPECT_EQ(*taps, 4);
  // Nothing shown: nothing to remove.
  ResultTips::DestroryGToast();
  frame();
  EXPECT_TRUE(uitest::Tap("Canvas/Behind"));
}

TEST_F(ResultTipsTest, ASecondBusyPanelReplacesTheFirstAndOneRemovalClearsTheScreen) {
  behindButton();
  ResultTips::ShowToastUINoDestrory("处理中...", canvasTransform(), RichText::HexColor::White);
  // Opening does not nest. The second call takes the first panel and its background away, so a
  // single DestroryGToast is enough however many were shown.
  ResultTips::ShowToastUINoDestrory("整理中...", canvasTransform(), RichText::HexColor::White);
  frame();
  EXPECT_EQ(childrenNamed("SpinningLoadingPanel(Clone)"), 1u);
  EXPECT_EQ(childrenNamed("PopupBackground"), 1u);
  EXPECT_EQ(uitest::Read(std::string(kBusy) + "/Text"), "<color=#ffffffff>整理中...</color>");

  ResultTips::DestroryGToast();
  frame();
  EXPECT_EQ(childrenNamed("SpinningLoadingPanel(Clone)"), 0u);
  EXPECT_EQ(childrenNamed("PopupBackground"), 0u);
  EXPECT_TRUE(uitest::Tap("Canvas/Behind"));
}

TEST_F(ResultTipsTest, RemovingTheBusyPanelLeavesADialogThatOpenedAfterIt) {
  auto design = std::make_shared<ClothItemData>();
  design->id = 501;
  ResultTips::ShowToastUINoDestrory("处理中...", canvasTransform(), RichText::HexColor::White);
  ResultTips::ShowClothBuy(canvasTransform(), design);
  // The buy dialog opened last, yet the busy panel is what goes. A feature that finishes its work
  // can therefore clear its busy panel without closing a dialog the user has since opened.
  ResultTips::DestroryGToast();
  frame();
  EXPECT_EQ(uitest::FindPath(kBusy), nullptr);
  EXPECT_EQ(childrenNamed("PopupBackground"), 0u);
  ASSERT_NE(ClothBuyGrid::Instance.get(), nullptr);
  EXPECT_EQ(ClothBuyGrid::Instance->itemData, design);

  // With no busy panel left, the latest dialog is what goes.
  ResultTips::DestroryGToast();
  frame();
  EXPECT_EQ(ClothBuyGrid::Instance.get(), nullptr);
  EXPECT_EQ(uitest::FindPath("Canvas/Panel_Cloth_Buy(Clone)"), nullptr);
}

TEST_F(ResultTipsTest, ItemDialogsOpenUnderTheirParentAndFillTheirGrid) {
  auto design = std::make_shared<ClothItemData>();
  design->id = 9001;
  ClothReportData report;
  // The report has its own id, 4, distinct from the 9001 of the design it concerns.
  report.id = 4;
  report.cloth_id = 9001;
  report.nickname = "举报人";
  report.picList = {"a.jpg", "b.jpg"};

  ResultTips::ShowClothVertify(canvasTransform(), design);
  ResultTips::ShowClothRevert(canvasTransform(), design);
  ResultTips::ShowClothBaoMing(canvasTransform(), design);
  ResultTips::ShowClothBuy(canvasTransform(), design);
  ResultTips::ShowClothJuBao(canvasTransform(), design);
  ResultTips::ShowClothJuBaoList(canvasTransform(), design);
  ResultTips::ShowClothJuBaoInfo(canvasTransform(), report);
  ResultTips::ShowChangeGoldUI(canvasTransform(), 31);

  ASSERT_NE(ClothVertifyGrid::Instance.get(), nullptr);
  // The verify, revert and buy grids must hold the very same shared design, as this compares
  // pointers. The Baoming, JuBao and JuBaoList grids are checked for its id only.
  EXPECT_EQ(ClothVertifyGrid::Instance->itemData, design);
  EXPECT_EQ(ClothRevertGrid::Instance->itemData, design);
  EXPECT_EQ(ClothBaomingGrid::Instance->id, 9001);
  EXPECT_EQ(ClothBuyGrid::Instance->itemData, design);
  EXPECT_EQ(ClothJuBaoGrid::Instance->id, 9001);
  EXPECT_EQ(ClothJuBaoListGrid::Instance->id, 9001);
  EXPECT_EQ(ClothJuBaoInfoGrid::Instance->itemData.nickname, "举报人");
  EXPECT_EQ(ClothJuBaoInfoGrid::Instance->itemData.picList.size(), 2u);
  EXPECT_EQ(ChangeGoldGrid::Instance->itemid, 31);
  for (const char* name : {"Panel_Cloth_Vertify", "Panel_Cloth_Revert", "Panel_Cloth_Baoming", "Panel_Cloth_Buy",
                           "Panel_Cloth_JuBao", "Panel_Cloth_JuBaoList", "Panel_Cloth_JuBaoInfo",
                           "Panel_ChangeGold_Panel"}) {
    SCOPED_TRACE(name);
    GameObject* panel = uitest::FindPath(std::string("Canvas/") + name + "(Clone)");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->transform().localScale(), glm::vec3(1));
    EXPECT_EQ(panel->transform().localPosition(), glm::vec3(0));
  }
  // g_toast follows the dialog opened last, here the gold exchange, although the other seven are
  // still open.
  EXPECT_EQ(ResultTips::g_toast.get(), uitest::FindPath("Canvas/Panel_ChangeGold_Panel(Clone)"));
}

TEST_F(ResultTipsTest, MarketDialogsOpenOnceWhileTheGoldExchangeOpensEveryTime) {
  auto first = std::make_shared<ClothItemData>();
  first->id = 1;
  auto second = std::make_shared<ClothItemData>();
  second->id = 2;
  ResultTips::ShowClothBuy(canvasTransform(), first);
  ResultTips::ShowClothBuy(canvasTransform(), second);
  EXPECT_EQ(childrenNamed("Panel_Cloth_Buy(Clone)"), 1u);
  // While a buy dialog is open a further request is ignored, so the second design is not shown and
  // the first stays in place.
  EXPECT_EQ(ClothBuyGrid::Instance->itemData, first);

  ResultTips::ShowChangeGoldUI(canvasTransform(), 7);
  ResultTips::ShowChangeGoldUI(canvasTransform(), 8);
  EXPECT_EQ(childrenNamed("Panel_ChangeGold_Panel(Clone)"), 2u);
  // Each gold exchange opens a new panel and g_toast moves to it, while ChangeGoldGrid::Instance
  // stays with the first. That is why item 7 is left after the removal below.
  EXPECT_EQ(ResultTips::g_toast->GetComponent<ChangeGoldGrid>()->itemid, 8);

  // DestroryGToast takes the latest dialog, not the first.
  ResultTips::DestroryGToast();
  frame();
  EXPECT_EQ(childrenNamed("Panel_ChangeGold_Panel(Clone)"), 1u);
  EXPECT_EQ(ChangeGoldGrid::Instance->itemid, 7);
}

TEST_F(ResultTipsTest, OpenPanelsHideTheJoystickAndTellTheHost) {
  GameObject* controls = GameObject::Create("personControllerDungeon");
  GameObject* joystick = GameObject::Create("Joystick", controls);
  // Started while the controls are hidden: the lookup sees active objects only.
  controls->SetActive(false);
  // This controller starts while the joystick's parent is inactive, so it finds none and keeps an
  // empty reference even after the controls are shown again.
  auto* bare = GameObject::Create("BagOpener")->AddComponent<UIShowController>();
  frame();
  EXPECT_EQ(bare->joyObj.get(), nullptr);
  controls->SetActive(true);
  auto* shown = GameObject::Create("FarmShopOpener")->AddComponent<UIShowController>();
  frame();
  ASSERT_EQ(shown->joyObj.get(), joystick);

  // Drops the calls recorded so far, so the list at the end holds only those made by the steps
  // below.
  host.clear();
  struct Step {
    int mode;
    bool joystickShown;
  };
  // Mode 0 brings the joystick back, while 1 and 2 both hide it. Returning to 0 in between shows
  // that each hides it from the visible state.
  for (const Step s : {Step{1, false}, Step{0, true}, Step{2, false}, Step{0, true}}) {
    shown->showMicOrNot(s.mode);
    EXPECT_EQ(joystick->activeSelf(), s.joystickShown) << s.mode;
  }
  // Without a joystick the call must still reach the host, which accounts for the final 1 in the
  // expected list after the four steps.
  bare->showMicOrNot(1);
  std::vector<int> modes;
  for (const auto* call : host.callsTo("controlRoomUIShow")) modes.push_back(std::get<int32_t>(call->args.at(0)));
  EXPECT_EQ(modes, (std::vector<int>{1, 0, 2, 0, 1}));
}

}  // namespace
}  // namespace lumivale::testing
