// The first room's mannequin as its owner and a visitor use it: the tap that loads it and opens the
// owner's editor or the visitor's view with a dressed figure, dressing it with the own clothes
// (sex, category, count and price rules, suits unpacked after a question), saving, turning the
// figure, the export with its picture, and buying one item or the whole outfit.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <variant>
#include <vector>

#include "core/dialogs/result_tips.h"
#include "engine/animation.h"
#include "engine/camera.h"
#include "engine/input.h"
#include "engine/rasteriser.h"
#include "engine/time.h"
#include "inventory/rooms/rooms_fixture.h"
#include "platform/image_codec.h"
#include "scene/walking/tap_openers.h"
#include "support/ui_driver.h"
#include "trade/mannequins/model_buy_setting.h"
#include "trade/mannequins/model_item_lists.h"
#include "trade/mannequins/model_opener.h"
#include "trade/mannequins/model_setting.h"
#include "trade/mannequins/model_tool_tip_setting.h"

namespace lumivale::testing {
namespace {

using namespace InventorySystem;
using Form = std::vector<std::pair<std::string, std::string>>;

// The paths the page asks for; the tests set replies for them and count requests by them, so a
// changed path shows up as a wait that runs out.
constexpr const char* kList = "/invoke/model/model_item_list";
constexpr const char* kOwn = "/invoke/item/find_diy_items";
constexpr const char* kSave = "/invoke/model/model_save";
constexpr const char* kSuit = "/invoke/model/get_items_from_suit";
// The two purchases send different forms: one item goes by "item_id" with the size of its stack,
// the outfit by "model_id" with the amount typed in the row.
constexpr const char* kBuyOne = "/invoke/model/item_buy";
constexpr const char* kBuyAll = "/invoke/model/item_buy_all";
constexpr const char* kExport = "/invoke/upload/export_cloth_suit";
constexpr const char* kEditor = "Canvas/ModelSettingPanel(Clone)";
constexpr const char* kView = "Canvas/ModelBuyPanel(Clone)";
constexpr const char* kPrice = "Canvas/ModelPricePanel(Clone)";

// One item record as the server sends it. The defaults make a garment the girl mannequin accepts,
// so a test names only what it wants to differ. "price_gold" 30 and "price_money" 25 are the sale
// prices that come back in the saved list; "gold" 12 and "money" 50 differ from them so that a
// mix-up would show.
Json cloth(int32_t id, const char* sp, int32_t category = 102, int32_t dressSex = 1) {
  return Json{{"id", id},          {"sp_id", sp},          {"amount", 1},         {"name", "衣服" + std::to_string(id)},
              {"description", "好看"}, {"dress_sex", dressSex}, {"category_id", category}, {"maker_id", 77},
              {"maker_name", "小美"}, {"duration", 950},      {"max_duration", 1000}, {"gold", 12},
              {"money", 50},         {"price_gold", 30},     {"price_money", 25},   {"level_required", 2},
              {"make_date", "2019-03-05 12:00:00"}};
}

// Holds the replies of the mannequin list and of the own clothes as JSON members. A test edits
// them, opens a panel through openUntilBuilt() and then reads the grids, the web requests and the
// host calls.
class MannequinsTest : public RoomsFixture {
 protected:
  // Enters the room scene before each test, with both replies already in place.
  void SetUp() override {
    RoomsFixture::SetUp();
    // The reply is written out anew for each request, so a test may change listReply or own
    // between two openings without setting the path up again.
    web.respond(kList, [this](const WebTestServer::Request&) { return listReply.dump(); });
    web.respond(kOwn, [this](const WebTestServer::Request&) { return Json{{"item_list", own}}.dump(); });
    ASSERT_TRUE(HostEntry::Call("BaseData", "Load", R"({"sceneName":"shinei","jump":1,"sid":"1001","pos_x":"0","pos_y":"0","pos_z":"0"})"));
    ASSERT_TRUE(runUntilAnswered([&] { return engine.activeScene().name() == "shinei"; }));
    engine.advance(0.3);
  }
  // n counts all requests for the path since the test began, not new ones: a second wait for the
  // same path needs n = 2, or it returns at once. The settle afterwards leaves time for the reply
  // to be worked in.
  bool waitForWeb(std::string_view path, size_t n = 1) {
    if (!runUntilAnswered([&] { return web.count(path) >= n; }, 5)) return false;
    settle();
    return true;
  }
  // Waits by the engine's clock. The limit is one second longer than the wait itself, so the
  // condition ends it and not the limit.
  void settle(double seconds = 0.1) {
    const double until = engine::Time::time() + seconds;
    runUntilAnswered([until] { return engine::Time::time() >= until; }, seconds + 1);
  }
  // The form of the latest request; with no request an empty form, so a comparison fails plainly
  // instead of reading past the end.
  Form formOf(std::string_view path) const {
    auto requests = web.requestsTo(path);
    return requests.empty() ? Form{} : requests.back().form;
  }
  // A finger's tap on the screen where the object is, as the user's.
  void fingerTap(engine::GameObject& object) {
    engine::Input::Tap(uitest::ScreenCenter(object), 0.1);
    engine.advance(0.3);
  }
  // Calls the slot that opens a mannequin directly, without a touch on the screen. A failed ASSERT
  // here leaves only this helper, not the test that called it.
  void tap() {
    engine::GameObject* mannequin = engine::GameObject::Find("Mannequin");
    ASSERT_NE(mannequin, nullptr);
    ASSERT_TRUE(TapOpeners::slots().openModel);
    TapOpeners::slots().openModel(*mannequin);
  }
  // Taps and waits until the view has built its first figure. It uses EXPECT because ASSERT cannot
  // stand in a function that returns a value, so the result may be null. A closed panel that still
  // existed with one build would end the wait at once; tests therefore settle after closing and
  // before opening again.
  template <class View>
  View* openUntilBuilt() {
    tap();
    EXPECT_TRUE(runUntilAnswered([&] { return View::Instance && View::Instance->builds() == 1; }, 15));
    engine.advance(0.3);
    return View::Instance.get();
  }
  // The first argument of each recorded "controlRoomUIShow" call, in call order: the tests expect
  // 1 on opening and 0 on closing. Tests clear the host first so that calls made while entering
  // the room do not count.
  std::vector<int32_t> modes() const {
    std::vector<int32_t> out;
    for (const auto* c : host.callsTo("controlRoomUIShow")) out.push_back(std::get<int32_t>(c->args.at(0)));
    return out;
  }
  // The ids in the order the grid keeps them. That order matters, since it is also the order in
  // which saving sends the items.
  static std::vector<int32_t> onModel() {
    std::vector<int32_t> ids;
    for (const auto& [id, entry] : OnModelItemGrid::Instance->allItemData) ids.push_back(id);
    return ids;
  }
  // The cell at a place, filled or not; an empty one answers IsNull(). An index past the cells
  // throws instead of reading a stray pointer.
  static ModelSellItem* cell(size_t i) { return OnModelItemGrid::Instance->itemList.at(i).get(); }
  // Null means the item is not among the own clothes. A row marked for destruction is skipped, so
  // a garment just put on already counts as gone.
  static ModelSellItem* ownRow(int32_t id) {
    for (const auto& r : CanSellItemGrid::Instance->_itemList)
      if (ModelSellItem* row = r.get(); row && row->itemid == id && !row->pendingDestroy()) return row;
    return nullptr;
  }
  // Picks an own garment and presses the action button of its tooltip. What follows depends on the
  // item: a toast, the price dialog or the question about a suit, and the caller checks which.
  void dress(int32_t id) {
    ASSERT_NE(ownRow(id), nullptr);
    ASSERT_TRUE(uitest::Click(&ownRow(id)->gameObject()));
    ASSERT_TRUE(uitest::Click(std::string(kEditor) + "/ModelToolTip/Panel/BtnAction"));
  }
  // Fills in and confirms the price dialog, which must already be open. Whether the price is taken
  // is left to the caller.
  void price(const std::string& gold, const std::string& money) {
    ASSERT_TRUE(uitest::Type(std::string(kPrice) + "/Gold", gold));
    ASSERT_TRUE(uitest::Type(std::string(kPrice) + "/Money", money));
    ASSERT_TRUE(uitest::Click(std::string(kPrice) + "/BtnOk"));
  }
  std::string field(const Form& form, const std::string& name) const {
    for (const auto& [k, v] : form)
      if (k == name) return v;
    return "<none>";
  }
  bool hasField(const Form& form, const std::string& name) const { return field(form, name) != "<none>"; }
  // The state of the first of the three pose clips found playing, or null when there is no figure,
  // no animation or no such clip running. The clips are the girl's, as the mannequin in these
  // tests is a girl.
  const engine::AnimationState* playing(engine::GameObject* figure) const {
    auto* animation = figure ? figure->GetComponent<engine::Animation>() : nullptr;
    if (!animation) return nullptr;
    for (const char* clip : {"girl_mo1", "girl_mo2", "girl_mo3"})
      if (animation->IsPlaying(clip)) return (*animation)[clip];
    return nullptr;
  }

  // Must stay above listReply, whose initialiser copies it. Later changes to items do not reach
  // the reply until a test assigns listReply["items"] again.
  Json items = Json::array({cloth(1, "ghair", 101), cloth(2, "gtop")});
  // "owner_id" is the logged-in user, so by default a tap opens the editor; a test that wants the
  // visitor's view puts another id here.
  Json listReply = Json{{"name", "小美的模特"}, {"owner_name", "小美"}, {"gold", 120}, {"money", 150}, {"pose", 2},
                        {"owner_id", kUser},    {"mode", 1},         {"items", items}};
  // One item that may be worn, one for the other sex and one of a category that is not clothing,
  // so each refusal has its own item.
  Json own = Json::array({cloth(11, "gbottom", 103), cloth(12, "top", 102, 2), cloth(13, "gshoes", 111)});
};

TEST_F(MannequinsTest, TheOwnersTapOpensTheEditorWithTheFigureInItsPoseApartFromTheRoom) {
  // Drops the calls made so far, so that modes() starts with this opening.
  host.clear();
  ModelSetting* editor = openUntilBuilt<ModelSetting>();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(web.requestsTo(kList).front().form, (Form{{"Token", kToken}, {"model_id", "43"}}));
  EXPECT_EQ(modes(), std::vector<int32_t>{1});
  EXPECT_EQ(uitest::Read(std::string(kEditor) + "/Name"), "小美的模特");
  EXPECT_EQ(uitest::Read(std::string(kEditor) + "/Gold"), "120");
  EXPECT_EQ(editor->postMode, "_mo2");
  EXPECT_TRUE(editor->posetg2->isOn());
  EXPECT_TRUE(editor->modetg1->isOn());
  engine::GameObject* figure = editor->modelObject.get();
  ASSERT_NE(figure, nullptr);
  EXPECT_EQ(figure->tag(), "modelobj");
  EXPECT_EQ(figure->layer(), engine::LayerMask::NameToLayer("Model"));
  EXPECT_NEAR(glm::distance(figure->transform().position(), glm::vec3(-0.9f, -2.8f, 99)), 0, 1e-4);
  EXPECT_NEAR(figure->transform().localScale().x, 2.5f, 1e-5);
  EXPECT_NEAR(figure->transform().eulerAngles().y, 180, 1e-3);
  const engine::AnimationState* pose = playing(figure);
  ASSERT_NE(pose, nullptr);
  EXPECT_EQ(pose->name(), "girl_mo2");
  EXPECT_NEAR(pose->speed, 0.2f, 1e-6);
  // The room is seen no more: its main camera is off, the mannequin cameras on, the bar hidden.
  ModelOpener* opener = ModelOpener::Instance.get();
  EXPECT_FALSE(opener->mainCamera->enabled());
  EXPECT_TRUE(opener->otherCamera->enabled());
  EXPECT_TRUE(opener->settinModelCamera->enabled());
  EXPECT_FALSE(opener->bottomObj->activeSelf());

  EXPECT_EQ(onModel(), (std::vector<int32_t>{1, 2}));
  // The cell shows the sale price, 30 and 25, not the item's "gold" 12 and "money" 50.
  EXPECT_EQ(cell(0)->displayData.price, "30金 25铜");
  // From a duration of 950 out of 1000: in hundreds that is 9.5 of 10, and the half is cut off,
  // not rounded up.
  EXPECT_EQ(cell(0)->displayData.timeout, "9/10");
  EXPECT_TRUE(cell(2)->IsNull());
  // The own clothes come by a request of their own, so a built figure does not mean that they are
  // there yet.
  ASSERT_TRUE(runUntilAnswered([&] { return CanSellItemGrid::Instance->ItemTotalCount() == 3; }));
  EXPECT_EQ(formOf(kOwn), (Form{{"Token", kToken}, {"status", "2"}}));
  EXPECT_EQ(ownRow(11)->showPosition, RoughEdge::RightBottom);
  EXPECT_EQ(ownRow(12)->showPosition, RoughEdge::LeftBottom);
  ASSERT_TRUE(uitest::Click(&ownRow(11)->gameObject()));
  // Only the day of "make_date" is shown; the time of day is cut off.
  EXPECT_EQ(uitest::Read(std::string(kEditor) + "/ModelToolTip/Panel/Date"), "2019-03-05");

  // Closing must undo everything the opening switched: the cameras, the bottom bar and the room's
  // own controls.
  ASSERT_TRUE(uitest::Click(std::string(kEditor) + "/BtnClose"));
  settle(1);
  EXPECT_EQ(ModelSetting::Instance.get(), nullptr);
  EXPECT_TRUE(opener->mainCamera->enabled());
  EXPECT_FALSE(opener->otherCamera->enabled());
  EXPECT_FALSE(opener->settinModelCamera->enabled());
  EXPECT_TRUE(opener->bottomObj->activeSelf());
  EXPECT_EQ(modes(), (std::vector<int32_t>{1, 0}));
}

TEST_F(MannequinsTest, EveryOpeningStartsAfreshARefusedOneOpensNothingAndOneWithoutItemsBuildsNoFigure) {
  listReply = Json{{"error", "模特不存在"}};
  host.clear();
  tap();
  settle();
  EXPECT_EQ(toastCount("模特不存在"), 1u);
  EXPECT_EQ(ModelSetting::Instance.get(), nullptr);
  EXPECT_EQ(ModelBuySetting::Instance.get(), nullptr);
  EXPECT_TRUE(ModelOpener::Instance->mainCamera->enabled());
  EXPECT_FALSE(ModelOpener::Instance->otherCamera->enabled());
  // The room's controls are switched before the reply is known, so a refusal has to switch them
  // back: 1 for the tap, then 0.
  EXPECT_EQ(modes(), (std::vector<int32_t>{1, 0}));

  // Without "owner_id" (and the other keys) the mannequin is nobody's: the visitor's view with
  // the first values; without "items" it has no figure.
  listReply = Json{{"name", "空模特"}};
  // openUntilBuilt() would not do here, since without "items" no build is ever finished. An empty
  // "items" array is another case: there the view does count as built.
  tap();
  settle(1);
  ASSERT_NE(ModelBuySetting::Instance.get(), nullptr);
  EXPECT_EQ(ModelOpener::Instance->owner_id, 0);
  // The reply has no "gold", so this is the starting value and not the 120 of the usual reply.
  EXPECT_EQ(uitest::Read(std::string(kView) + "/BuyAll/Gold"), "100");
  EXPECT_EQ(ModelBuySetting::Instance->getMode(), 1);
  EXPECT_EQ(ModelBuySetting::Instance->modelObject.get(), nullptr);
  EXPECT_FALSE(ModelBuySetting::Instance->isInit);
}

TEST_F(MannequinsTest, DressingFollowsTheSexCategoryCountAndPriceRulesAndASuitIsUnpackedAfterTheQuestion) {
  own.push_back(Json(cloth(14, "gskirt", 103)));
  Json suit = cloth(20, "gj1", 100);
  // The suit counts for its amount when the room on the mannequin is checked, so it needs three
  // places although the server later unpacks it into two parts.
  suit["amount"] = 3;
  suit["custom_def"] = R"([{"id":21,"sp_id":"gtop"},{"id":22,"sp_id":"gbottom"}])";
  own.push_back(suit);
  ModelSetting* editor = openUntilBuilt<ModelSetting>();
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(runUntilAnswered([&] { return CanSellItemGrid::Instance->ItemTotalCount() == 5; }));

  // A boy's garment on the girl mannequin: the sex comes first.
  dress(12);
  EXPECT_EQ(toastCount(ModelToolTipSetting::kWrongSex), 1u);
  // Item 13 has the right sex, so it passes that rule and is stopped by its category alone.
  dress(13);  // category 111
  EXPECT_EQ(toastCount(ModelToolTipSetting::kNotClothes), 1u);
  EXPECT_EQ(ModelPriceSetting::Instance.get(), nullptr);

  dress(11);
  ASSERT_NE(ModelPriceSetting::Instance.get(), nullptr);
  EXPECT_EQ(uitest::Read(std::string(kPrice) + "/Gold"), "20");
  // 19 is one below the lowest price and 20 is just enough. The refusal must leave the item's
  // price and the mannequin untouched and the dialog open for the second try.
  price("19", "20");
  EXPECT_EQ(toastCount(ModelPriceSetting::kBadPrice), 1u);
  EXPECT_EQ(ownRow(11)->itemData.proItem->price_gold, 0);
  EXPECT_EQ(onModel(), (std::vector<int32_t>{1, 2}));
  price("20", "20");
  settle(1);
  EXPECT_EQ(ModelPriceSetting::Instance.get(), nullptr);
  EXPECT_EQ(onModel(), (std::vector<int32_t>{1, 2, 11}));
  // The garment moves: once on the mannequin it is no longer among the own clothes.
  EXPECT_EQ(ownRow(11), nullptr);
  EXPECT_EQ(OnModelItemGrid::Instance->allItemData.get(11)->proItem->price_gold, 20);
  ASSERT_TRUE(runUntilAnswered([&] { return editor->rebuilds() >= 1; }));

  // 3 items and a suit of 3: unpacked after the question; with 6 there is no room for it.
  web.answer(kSuit, Json{{"item_list", Json::array({cloth(21, "gtop"), cloth(22, "gbottom", 103)})}}.dump());
  dress(20);
  ASSERT_NE(ResultTips::Instance.get(), nullptr);
  EXPECT_EQ(ResultTips::Instance->label_tips->text(), ModelToolTipSetting::kUnpackSuit);
  ResultTips::Instance->btn_confirm();
  ASSERT_TRUE(waitForWeb(kSuit));
  EXPECT_EQ(formOf(kSuit), (Form{{"Token", kToken}, {"item_id", "20"}}));
  // Three items were on and the server sends two parts, which makes five.
  ASSERT_TRUE(runUntilAnswered([&] { return OnModelItemGrid::Instance->CurrentItemDataSum() == 5; }));
  // Each part goes on as its picture comes, in whichever order the pictures come.
  std::vector<int32_t> on = onModel();
  // Only the tail is sorted, so the first three must still be in their old order.
  std::sort(on.begin() + 3, on.end());
  EXPECT_EQ(on, (std::vector<int32_t>{1, 2, 11, 21, 22}));
  EXPECT_EQ(OnModelItemGrid::Instance->allItemData.get(21)->tooltip.design, "小美");
  EXPECT_EQ(ownRow(20), nullptr);

  // The count: 7 on the mannequin still take a garment, 8 do not.
  for (int32_t id : {31, 32}) {
    auto item = std::make_shared<ProdutItem>();
    item->item_id = id;
    OnModelItemGrid::Instance->AddItem(BuildSaleItemData(item));
  }
  dress(14);
  EXPECT_NE(ModelPriceSetting::Instance.get(), nullptr);
  price("20", "20");
  settle(1);
  EXPECT_EQ(OnModelItemGrid::Instance->CurrentItemDataSum(), 8u);
  // The new list holds a garment of the right sex and an accepted category, so that only the count
  // can refuse it.
  own = Json::array({cloth(15, "gshoes", 104)});
  CanSellItemGrid::Instance->ShowItems();
  ASSERT_TRUE(runUntilAnswered([&] { return ownRow(15) != nullptr; }));
  dress(15);
  EXPECT_EQ(toastCount(ModelToolTipSetting::kFull), 1u);
  EXPECT_EQ(ModelPriceSetting::Instance.get(), nullptr);

  // Taking one off puts it back at the end of the own clothes and closes the gap.
  ASSERT_TRUE(uitest::Click(&cell(0)->gameObject()));
  ASSERT_TRUE(uitest::Click(std::string(kEditor) + "/ModelToolTip1/Panel/BtnAction"));
  EXPECT_EQ(onModel().front(), 2);
  EXPECT_EQ(cell(0)->itemid, 2);
  EXPECT_NE(ownRow(1), nullptr);
}

TEST_F(MannequinsTest, SuitPartsBeyondTheEighthStayWithTheOwnClothes) {
  // A suit counted as one, unpacked by the server into three parts.
  Json suit = cloth(20, "gj1", 100);
  own = Json::array({suit});
  openUntilBuilt<ModelSetting>();
  ASSERT_TRUE(runUntilAnswered([&] { return CanSellItemGrid::Instance->ItemTotalCount() == 1; }));
  // Five bare items join the two of the reply, which makes seven.
  for (int32_t id : {31, 32, 33, 34, 35}) {
    auto item = std::make_shared<ProdutItem>();
    item->item_id = id;
    OnModelItemGrid::Instance->AddItem(BuildSaleItemData(item));
  }
  // The mannequin holds 7: of the server's three parts two have no place.
  web.answer(kSuit, Json{{"item_list", Json::array({cloth(21, "gtop"), cloth(22, "gbottom", 103), cloth(23, "ghair", 101)})}}.dump());
  dress(20);
  ASSERT_NE(ResultTips::Instance.get(), nullptr);
  ResultTips::Instance->btn_confirm();
  ASSERT_TRUE(waitForWeb(kSuit));
  // The first part whose picture comes takes the eighth cell; the other two stay with the owner.
  const auto ownParts = [&] { return (ownRow(21) != nullptr) + (ownRow(22) != nullptr) + (ownRow(23) != nullptr); };
  // The wait also ends when a ninth item goes on, so that such a failure is reported by the count
  // below and not as a wait that ran out.
  ASSERT_TRUE(runUntilAnswered([&] { return ownParts() == 2 || OnModelItemGrid::Instance->CurrentItemDataSum() > 8; }));
  // Leaves time for a picture that comes late, which must not push its part onto the full
  // mannequin.
  settle(0.5);
  EXPECT_EQ(OnModelItemGrid::Instance->CurrentItemDataSum(), 8u);
  EXPECT_EQ(ownParts(), 2);
}

TEST_F(MannequinsTest, SavingChecksTheNameAndTheSalePriceAndSendsTheItemsInTheMannequinsOrder) {
  openUntilBuilt<ModelSetting>();
  const std::string editor = kEditor;
  // Each case breaks one rule only and names the toast it must bring.
  struct Case {
    const char* name;
    const char* gold;
    const char* money;
    const char* toast;
  };
  for (const Case& c : {Case{"", "100", "100", ModelSetting::kNoName}, Case{"S", "", "100", ModelSetting::kNoPrice},
                        Case{"S", "99", "100", ModelSetting::kLowGold}, Case{"S", "100", "99", ModelSetting::kLowMoney}}) {
    SCOPED_TRACE(std::string(c.name) + "/" + c.gold + "/" + c.money);
    ASSERT_TRUE(uitest::Type(editor + "/Name", c.name));
    ASSERT_TRUE(uitest::Type(editor + "/Gold", c.gold));
    ASSERT_TRUE(uitest::Type(editor + "/Money", c.money));
    // Toasts add up over the test, so the check is for exactly one more than before.
    const size_t before = toastCount(c.toast);
    ASSERT_TRUE(uitest::Click(editor + "/BtnSave"));
    EXPECT_EQ(toastCount(c.toast), before + 1);
  }
  EXPECT_EQ(web.count(kSave), 0u);

  // The first save is refused and those after it succeed. The refusal must keep the editor open
  // with what was typed, so the next click can send the same again.
  web.answerOnce(kSave, R"({"error":"模特已过期"})");
  web.answer(kSave, R"({"result":"ok"})");
  ASSERT_TRUE(uitest::Type(editor + "/Name", "夏装"));
  ASSERT_TRUE(uitest::Type(editor + "/Gold", "100"));
  ASSERT_TRUE(uitest::Type(editor + "/Money", "100"));
  ASSERT_TRUE(uitest::Click(editor + "/BtnSave"));
  EXPECT_EQ(toastCount(ModelSetting::kNotSaved), 1u);
  EXPECT_NE(ModelSetting::Instance.get(), nullptr);
  host.clear();
  ASSERT_TRUE(uitest::Click(editor + "/BtnSave"));
  // The whole form is compared, its order included. "pose" is the number from the reply, and each
  // item carries its sale price, 25 and 30.
  EXPECT_EQ(formOf(kSave), (Form{{"Token", kToken},
                                 {"model_id", "43"},
                                 {"name", "夏装"},
                                 {"gold", "100"},
                                 {"money", "100"},
                                 {"pose", "2"},
                                 {"mode", "1"},
                                 {"items", R"([{"item_id":1,"money":25,"gold":30},{"item_id":2,"money":25,"gold":30}])"}}));
  EXPECT_EQ(toastCount(ModelSetting::kSaved), 1u);
  EXPECT_EQ(modes(), std::vector<int32_t>{0});
  settle(1);
  EXPECT_EQ(ModelSetting::Instance.get(), nullptr);

  // In display mode the prices are not looked at; a mannequin without items sends no "items".
  listReply["items"] = Json::array();
  listReply["mode"] = 2;
  openUntilBuilt<ModelSetting>();
  ASSERT_TRUE(uitest::Type(editor + "/Money", "99"));
  ASSERT_TRUE(uitest::Click(editor + "/BtnSave"));
  // The third request of the test, after the refused save and the accepted one.
  ASSERT_EQ(web.count(kSave), 3u);
  EXPECT_FALSE(hasField(formOf(kSave), "items"));
  EXPECT_EQ(field(formOf(kSave), "mode"), "2");
  // 99 goes through here, though in sale mode the same price was refused above.
  EXPECT_EQ(field(formOf(kSave), "money"), "99");
}

TEST_F(MannequinsTest, EachDragEventAcrossTheFigureTurnsItTenDegrees) {
  ModelSetting* editor = openUntilBuilt<ModelSetting>();
  engine::Camera* ray = ModelOpener::Instance->camera.get();
  ASSERT_NE(ray, nullptr);
  // The point to press is worked out from the figure's place through the camera, so it follows the
  // figure if the layout changes.
  const glm::vec2 at = glm::vec2(ray->WorldToScreenPoint(editor->modelObject->transform().position() + glm::vec3(0, 2, 0)));
  // The offsets count from the point pressed, not from the last move. One frame runs after each
  // move, so each is an event of its own; two moves in one frame could count as one.
  const auto drag = [&](std::initializer_list<float> xs) {
    engine::Input::Press(at);
    engine.step(kFrame);
    for (float dx : xs) {
      engine::Input::Move(at + glm::vec2(dx, 0));
      engine.step(kFrame);
    }
    engine::Input::Release(at);
    engine.step(kFrame);
  };
  // Two moves to the left give 2 x 10 = 20 degrees, however far they go. The angle counts from
  // zero, not from the 180 the figure opens with.
  drag({-30, -60});
  EXPECT_NEAR(editor->modelObject->transform().eulerAngles().y, 20, 1e-3);
  ASSERT_TRUE(uitest::Click(std::string(kEditor) + "/BtnClose"));
  settle(1);
  editor = openUntilBuilt<ModelSetting>();
  drag({40});
  const float y = editor->modelObject->transform().eulerAngles().y;
  // The angle may be read back as 350, which is turned into -10 before the comparison.
  EXPECT_NEAR(y > 180 ? y - 360 : y, -10, 1e-3);
}

TEST_F(MannequinsTest, TheExportSendsTheOutfitWithADitheredPictureAndEmptiesTheMannequin) {
  items.push_back(cloth(3, "gbottom", 103));
  // listReply holds its own copy of the items, so the longer list has to be put in again.
  listReply["items"] = items;
  ModelSetting* editor = openUntilBuilt<ModelSetting>();
  ASSERT_TRUE(runUntilAnswered([&] { return CanSellItemGrid::Instance->ItemTotalCount() == 3; }));
  web.answer(kExport, R"({"result":"ok"})");
  ASSERT_TRUE(uitest::Type(std::string(kEditor) + "/Name", "S"));
  ASSERT_TRUE(uitest::Click(std::string(kEditor) + "/BtnExport"));
  EXPECT_NE(ResultTips::g_toast.get(), nullptr);
  engine.advance(0.4);
  // The toast is up at once, but the upload follows only later; at 0.4 seconds nothing may have
  // been sent.
  EXPECT_EQ(web.count(kExport), 0u);
  ASSERT_TRUE(waitForWeb(kExport));
  const auto request = web.requestsTo(kExport).back();
  std::vector<std::string> names;
  for (const auto& p : request.parts) names.push_back(p.name);
  // The parts are read by index below, which relies on this order.
  EXPECT_EQ(names, (std::vector<std::string>{"Token", "model_id", "name", "items", "types", "file1"}));
  EXPECT_EQ(request.parts[2].data, "S");
  EXPECT_EQ(request.parts[3].data, R"([{"item_id":1,"money":25,"gold":30},{"item_id":2,"money":25,"gold":30},{"item_id":3,"money":25,"gold":30}])");
  EXPECT_EQ(request.parts[4].data, "htm");
  EXPECT_EQ(request.parts[5].filename, "file1.png");
  EXPECT_EQ(request.parts[5].contentType, "image/png");
  auto picture = platform::decodeImage(platform::asBytes(request.parts[5].data));
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width, 512);
  bool allSeventeenths = true;
  // Four bits per channel widen to eight by multiplying by 17: level 8 becomes 136 and level 15
  // becomes 255. Every byte, alpha included, must therefore divide by 17.
  for (uint8_t v : picture->rgba) allSeventeenths = allSeventeenths && v % 17 == 0;
  EXPECT_TRUE(allSeventeenths);
  settle(1);
  EXPECT_EQ(toastCount(ModelSetting::kExported), 1u);
  EXPECT_TRUE(onModel().empty());
  EXPECT_TRUE(cell(0)->IsNull());
  // The second request for the own clothes: the exported items are gone, so the list is loaded
  // again.
  EXPECT_EQ(web.count(kOwn), 2u);
  EXPECT_EQ(uitest::Read(std::string(kEditor) + "/Name"), "");
  ASSERT_TRUE(runUntilAnswered([&] { return editor->rebuilds() >= 1; }));

  // Nothing on the mannequin: nothing is sent, the toast goes and the name is emptied all the same.
  ASSERT_TRUE(uitest::Type(std::string(kEditor) + "/Name", "T"));
  ASSERT_TRUE(uitest::Click(std::string(kEditor) + "/BtnExport"));
  engine.advance(1);
  EXPECT_EQ(web.count(kExport), 1u);
  EXPECT_EQ(uitest::Read(std::string(kEditor) + "/Name"), "");
}

TEST_F(MannequinsTest, AVisitorBuysTheWholeOutfitAnAmountOfTimesOrOneItemWhichLeavesTheFigure) {
  // Anyone but the logged-in user will do; the mannequin then opens in the visitor's view.
  listReply["owner_id"] = 555;
  Json four = cloth(2, "gtop");
  four["amount"] = 4;
  listReply["items"] = Json::array({cloth(1, "ghair", 101), four});
  host.clear();
  ModelBuySetting* view = openUntilBuilt<ModelBuySetting>();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(uitest::Read(std::string(kView) + "/Name"), "小美的模特");
  EXPECT_EQ(uitest::Read(std::string(kView) + "/Seller"), "小美");
  EXPECT_TRUE(ModelOpener::Instance->buyModelCamera->enabled());
  EXPECT_NEAR(glm::distance(view->modelObject->transform().position(), glm::vec3(0, -2.5f, 99)), 0, 1e-4);
  EXPECT_NEAR(view->modelObject->transform().localScale().x, 2.2f, 1e-5);

  const std::string row = std::string(kView) + "/BuyAll/";
  // Types the amount, then presses the control if there is one, and compares the amount and both
  // totals.
  struct Step {
    const char* typed;
    const char* control;
    const char* amount;
    const char* gold;
    const char* money;
  };
  // The totals are the amount times 120 and 150. The amount stays within 1 and 99: 0 becomes 1,
  // and 150 becomes 99, giving 99 x 120 = 11880. The last step leaves 3 in the field, which the
  // purchase of the outfit below sends.
  for (const Step& s : {Step{"3", nullptr, "3", "360", "450"}, Step{"0", nullptr, "1", "120", "150"},
                        Step{"150", nullptr, "99", "11880", "14850"}, Step{"99", "BtnAdd", "99", "11880", "14850"},
                        Step{"1", "BtnRemind", "1", "120", "150"}, Step{"3", nullptr, "3", "360", "450"}}) {
    SCOPED_TRACE(std::string(s.typed) + " " + (s.control ? s.control : ""));
    ASSERT_TRUE(uitest::Type(row + "BuyNum/NumField", s.typed));
    if (s.control) {
      ASSERT_TRUE(uitest::Click(row + "BuyNum/" + s.control));
    }
    EXPECT_EQ(uitest::Read(row + "BuyNum/NumField"), s.amount);
    EXPECT_EQ(uitest::Read(row + "Gold"), s.gold);
    EXPECT_EQ(uitest::Read(row + "Money"), s.money);
  }

  // One item: the whole stack, its cell emptied in place, the figure rebuilt without it.
  web.answer(kBuyOne, R"({"result":"ok"})");
  fingerTap(cell(1)->gameObject());
  engine::GameObject* buy = uitest::FindPath(std::string(kView) + "/ModelToolTip1/Panel/BtnAction");
  ASSERT_TRUE(buy && buy->activeInHierarchy());
  fingerTap(*buy);
  ASSERT_TRUE(waitForWeb(kBuyOne));
  // The amount is the item's whole stack of 4, not the 3 in the row for the outfit.
  EXPECT_EQ(formOf(kBuyOne), (Form{{"Token", kToken}, {"item_id", "2"}, {"amount", "4"}}));
  ASSERT_TRUE(runUntilAnswered([&] { return view->rebuilds() == 1; }));
  EXPECT_EQ(onModel(), std::vector<int32_t>{1});
  // In the visitor's view the cells do not close up as they do in the editor, so the remaining
  // items keep their places.
  EXPECT_TRUE(cell(1)->IsNull());
  EXPECT_EQ(cell(0)->itemid, 1);
  EXPECT_EQ(toastCount(ModelBuySetting::kBought), 0u);

  // The refusal must leave the view open, so that the second click can buy.
  web.answerOnce(kBuyAll, R"({"error":"金币不足"})");
  web.answer(kBuyAll, R"({"result":"ok"})");
  ASSERT_TRUE(uitest::Click(row + "BtnBuyAll"));
  ASSERT_TRUE(waitForWeb(kBuyAll));
  EXPECT_EQ(toastCount("金币不足"), 1u);
  EXPECT_NE(ModelBuySetting::Instance.get(), nullptr);
  ASSERT_TRUE(uitest::Click(row + "BtnBuyAll"));
  ASSERT_TRUE(waitForWeb(kBuyAll, 2));
  EXPECT_EQ(formOf(kBuyAll), (Form{{"Token", kToken}, {"model_id", "43"}, {"amount", "3"}}));
  EXPECT_EQ(toastCount(ModelBuySetting::kBought), 1u);
  settle(1);
  EXPECT_EQ(ModelBuySetting::Instance.get(), nullptr);
  EXPECT_EQ(modes().front(), 1);
  EXPECT_EQ(modes().back(), 0);
}

TEST_F(MannequinsTest, InDisplayModeNothingIsSoldAndAnEmptyMannequinSellsNothing) {
  listReply["owner_id"] = 555;
  listReply["mode"] = 2;
  openUntilBuilt<ModelBuySetting>();
  // In display mode the whole row is hidden, and an item's tooltip still opens but without its
  // button.
  EXPECT_FALSE(uitest::FindPath(std::string(kView) + "/BuyAll")->activeSelf());
  ASSERT_TRUE(uitest::Click(&cell(0)->gameObject()));
  EXPECT_FALSE(uitest::FindPath(std::string(kView) + "/ModelToolTip1/Panel/BtnAction")->activeSelf());
  ASSERT_TRUE(uitest::Click(std::string(kView) + "/BtnClose"));
  settle(1);

  listReply["mode"] = 1;
  // An empty array, not a missing key, so the view still finishes its build and openUntilBuilt()
  // can wait for it.
  listReply["items"] = Json::array();
  openUntilBuilt<ModelBuySetting>();
  ASSERT_TRUE(uitest::Click(std::string(kView) + "/BuyAll/BtnBuyAll"));
  EXPECT_EQ(toastCount(ModelBuySetting::kNothingOn), 1u);
  settle();
  // The refusal comes before anything is sent; the settle above gives a wrongly sent request time
  // to show.
  EXPECT_EQ(web.count(kBuyAll), 0u);
}

}  // namespace
}  // namespace lumivale::testing
