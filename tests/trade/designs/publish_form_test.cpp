// The publish form: the pick list and the 18 slots, the host's picture, the checks of both
// sub-tabs and the publication as the server receives it.

#include <algorithm>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "design_fixture.h"
#include "core/lists/date_picker_date.h"
#include "ui/rect_transform_utility.h"

namespace lumivale::testing {
namespace {

class PublishFormTest : public DesignFixture {
 protected:
  static Json item(int32_t id) {
    return Json{{"id", id}, {"sp_id", "top"}, {"is_diy", 1}, {"name", "上衣" + std::to_string(id)}, {"category_id", 102},
                {"dress_sex", 1}, {"duration", 2999}, {"max_duration", 3000}, {"gold", 12}, {"money", 300}};
  }
  // The centre on its publish tab with `n` own clothes to pick from.
  void openForm(int n) {
    Json list = Json::array();
    for (int i = 0; i < n; ++i) list.push_back(item(100 + i));
    web.answer(kPick, Json{{"item_list", list}}.dump());
    open();
    ASSERT_TRUE(uitest::Click(path("Tab3")));
    settle(0.1);
    form = PublishPanelManager::Instance.get();
    ASSERT_NE(form, nullptr);
    // An empty slot shows the pick list, which asks for the own clothes once.
    ASSERT_TRUE(uitest::Click(&form->itemList[0]->gameObject()));
    ASSERT_TRUE(waitForWeb(kPick));
    ASSERT_EQ(form->dataList.size(), static_cast<size_t>(n));
  }
  // Picks the first item of the pick list through its tooltip's add.
  bool pickFirst() {
    PulishUploadlManager* list = PulishUploadlManager::Instance.get();
    if (!list || list->_itemList.empty()) return false;
    if (!uitest::Click(&list->_itemList[0]->gameObject())) return false;
    return uitest::Click(path("PublishPanel/PublishClothToolTip/BtnAdd"));
  }
  // The release day and time `hours` from now.
  void releaseIn(const char* panel, double hours) {
    // The form shows the time of now when it starts; the chosen time comes after that.
    engine.stepFrames(1);
    const DatePickerDate at = DatePickerDate::Now().AddSeconds(static_cast<int64_t>(hours * 3600));
    ASSERT_TRUE(uitest::Type(path(std::string("PublishPanel/") + panel + "/DateInput"), at.Format("yyyy-MM-dd")));
    PublishFormBase* f = form->currType == 102 ? static_cast<PublishFormBase*>(PublishTimeLimitlManager::Instance.get())
                                               : static_cast<PublishFormBase*>(PublishLimitlManager::Instance.get());
    f->timeTxt->setText(at.Format("HH:mm"));
  }
  // A field's text as the host keyboard answers it.
  void type(const char* panel, const char* field, const std::string& text) {
    static const std::map<std::string, std::string> keys{
        {"NameInput", "name"},   {"NumInput", "num"},       {"ColorInput", "color"}, {"TypeInput", "type"},
        {"MoneyInput", "money"}, {"GoldInput", "gold"},     {"MinInput", "min"},     {"Num1", "num1"},
        {"Num2", "num2"},        {"Scale1", "scale1"},      {"Scale2", "scale2"}};
    const char* owner = std::string(panel) == "LimitPanel" ? "PublishLimitlManager" : "PublishTimeLimitlManager";
    keyboard(owner, keys.at(field).c_str(), text);
  }
  std::vector<std::pair<std::string, std::string>> published(size_t n) {
    EXPECT_TRUE(waitForWeb(kPublish, n));
    return formOf(kPublish);
  }

  PublishPanelManager* form = nullptr;
};

TEST_F(PublishFormTest, EighteenItemsAtMostAndADoubleTapGivesOneBack) {
  openForm(20);
  EXPECT_EQ(formOf(kPick), (std::vector<std::pair<std::string, std::string>>{{"Token", kToken}, {"status", "2"}}));
  EXPECT_EQ(PulishUploadlManager::Instance->content->sizeDelta(), glm::vec2(20 * 225 + 20 * 8 + 8, 225));
  for (int i = 0; i < 18; ++i) ASSERT_TRUE(pickFirst()) << i;
  EXPECT_EQ(form->itemTypeDataList[101].size(), 18u);
  EXPECT_EQ(form->dataList.size(), 2u);
  ASSERT_TRUE(pickFirst());  // full: nothing moves
  EXPECT_EQ(form->itemTypeDataList[101].size(), 18u);
  EXPECT_EQ(form->dataList.size(), 2u);
  EXPECT_EQ(form->itemList[17]->itemData.id, 117);
  // A double tap on slot 3: the item goes back and the others close the gap.
  ui::PointerEventData press{};
  press.clickCount = 2;
  form->itemList[3]->OnPointerDown(press);
  EXPECT_EQ(form->itemTypeDataList[101].size(), 17u);
  EXPECT_EQ(form->itemList[3]->itemData.id, 104);
  EXPECT_TRUE(form->itemList[17]->IsNull());
  EXPECT_EQ(form->dataList.back().id, 103);
  // The other sub-tab keeps a list of its own.
  ASSERT_TRUE(uitest::Click(path("PublishPanel/Sub102")));
  EXPECT_TRUE(form->itemList[0]->IsNull());
}

TEST_F(PublishFormTest, TheChecksOfTheFormSayWhatIsWrongAndSendNothing) {
  openForm(3);
  ASSERT_TRUE(uitest::Click(path("PublishPanel/BtnPublish")));
  settle(0.1);
  EXPECT_EQ(toastCount(PublishPanelManager::kEmptyList), 1u);
  ASSERT_TRUE(pickFirst());
  struct Case {
    double hours;
    const char* name;
    const char* num;
    const char* money;
    const char* said;
  };
  const Case cases[] = {{23, "Spring", "10", "500", PublishFormBase::kTooSoon},
                        {25, "", "10", "500", "名字不能为空！"},
                        {25, "Spring", "10", "99", PublishFormBase::kMoneyTooLow},
                        {25, "Spring", "10", "", PublishFormBase::kMoneyTooLow}};
  for (const Case& c : cases) {
    releaseIn("LimitPanel", c.hours);
    type("LimitPanel", "NameInput", c.name);
    type("LimitPanel", "NumInput", c.num);
    type("LimitPanel", "MoneyInput", c.money);
    const size_t before = toastCount(c.said);
    ASSERT_TRUE(uitest::Click(path("PublishPanel/BtnPublish")));
    settle(0.1);
    EXPECT_EQ(toastCount(c.said), before + 1) << c.said;
  }
  // A date that does not read as one is said so too.
  ASSERT_TRUE(uitest::Type(path("PublishPanel/LimitPanel/DateInput"), "明天"));
  ASSERT_TRUE(uitest::Click(path("PublishPanel/BtnPublish")));
  settle(0.1);
  EXPECT_EQ(toastCount(PublishFormBase::kNoTime), 1u);
  EXPECT_EQ(web.count(kPublish), 0u);
}

TEST_F(PublishFormTest, ALimitedQuantityReleaseIsPublishedWithItsPictureAndTheFormClears) {
  openForm(3);
  ASSERT_TRUE(pickFirst());
  ASSERT_TRUE(pickFirst());
  // The host took the photo and uploaded it; a name that climbs out of the folder is refused.
  EXPECT_TRUE(HostEntry::Call("BaseData", "takeClothPhoto", "../../etc/passwd"));
  EXPECT_EQ(form->path, "");
  web.serveFile("/resources/cloth/p.png", png());
  ASSERT_TRUE(HostEntry::Call("BaseData", "takeClothPhoto", "p.png"));
  ASSERT_TRUE(runUntilAnswered([&] { return form->uploadImg1->gameObject().activeSelf(); }, 5));
  EXPECT_FALSE(form->uploadImg2->gameObject().activeSelf());
  releaseIn("LimitPanel", 25);
  const std::string at = uitest::Read(path("PublishPanel/LimitPanel/DateInput")) + " " + PublishLimitlManager::Instance->timeTxt->text();
  type("LimitPanel", "NameInput", "Spring");
  type("LimitPanel", "GoldInput", "");
  type("LimitPanel", "MoneyInput", "101");
  type("LimitPanel", "NumInput", "150");  // kept within 1..99
  type("LimitPanel", "ColorInput", "粉色");
  type("LimitPanel", "TypeInput", "套装");
  web.answer(kPublish, R"({"result":"ok"})");
  ASSERT_TRUE(uitest::Click(path("PublishPanel/BtnPublish")));
  EXPECT_EQ(published(1), (std::vector<std::pair<std::string, std::string>>{
                              {"Token", kToken}, {"name", "Spring"}, {"gold", "0"}, {"money", "101"}, {"type", "1"},
                              {"category_id", "套装"}, {"color", "粉色"}, {"at_time", at}, {"amount", "99"},
                              {"itemIds", "100,101"}, {"filepath", "p.png"}}));
  EXPECT_TRUE(runUntilAnswered([&] { return toastCount(PublishPanelManager::kPublished) == 1; }, 5));
  EXPECT_TRUE(form->itemTypeDataList[101].empty());
  EXPECT_FALSE(form->uploadImg1->gameObject().activeSelf());
  EXPECT_EQ(form->path, "");  // the next release takes a picture of its own
  EXPECT_EQ(form->dataList.size(), 1u);  // what was published does not come back to the pick list
}

TEST_F(PublishFormTest, ALimitedTimeReleaseSendsItsMinutesAndTheTiersThatAreFilled) {
  openForm(3);
  ASSERT_TRUE(uitest::Click(path("PublishPanel/Sub102")));
  ASSERT_TRUE(pickFirst());
  releaseIn("TimeLimitPanel", 30);
  type("TimeLimitPanel", "MinInput", "75");
  EXPECT_EQ(uitest::Read(path("PublishPanel/TimeLimitPanel/MinInput")), "60");
  type("TimeLimitPanel", "MinInput", "0");
  EXPECT_EQ(uitest::Read(path("PublishPanel/TimeLimitPanel/MinInput")), "1");
  type("TimeLimitPanel", "MinInput", "30");
  type("TimeLimitPanel", "MoneyInput", "500");
  type("TimeLimitPanel", "GoldInput", "10");
  struct Case {
    std::vector<std::pair<const char*, const char*>> tiers;
    const char* sent;
  };
  const Case cases[] = {{{{"Num1", "10"}, {"Scale1", "90"}, {"Num2", "50"}, {"Scale2", "80"}},
                         R"([{"amount":10,"scale":90},{"amount":50,"scale":80}])"},
                        {{{"Num1", ""}, {"Scale1", ""}, {"Num2", "50"}, {"Scale2", "80"}}, R"([{"amount":50,"scale":80}])"},
                        {{{"Num2", ""}, {"Scale2", ""}}, nullptr}};
  web.answer(kPublish, R"({"error":"发布太频繁"})");
  size_t n = 0;
  for (const Case& c : cases) {
    for (const auto& [field, text] : c.tiers) type("TimeLimitPanel", field, text);
    ASSERT_TRUE(uitest::Click(path("PublishPanel/BtnPublish")));
    const auto sent = published(++n);
    EXPECT_EQ(field(sent, "type"), "2");
    EXPECT_EQ(field(sent, "limit_time"), "30");
    EXPECT_FALSE(has(sent, "amount"));
    if (c.sent) EXPECT_EQ(field(sent, "scale"), c.sent);
    else EXPECT_FALSE(has(sent, "scale"));
    ASSERT_TRUE(runUntilAnswered([&] { return toastCount("发布太频繁") == n; }, 5));
  }
  // Refused each time: the chosen item stays.
  EXPECT_EQ(toastCount("发布太频繁"), 3u);
  EXPECT_EQ(form->itemTypeDataList[102].size(), 1u);
}

TEST_F(PublishFormTest, ClosingTheCentreClosesAnOpenTimeWheelIntoTheLabel) {
  openForm(1);
  PublishLimitlManager* f = PublishLimitlManager::Instance.get();
  ASSERT_TRUE(uitest::Click(path("PublishPanel/LimitPanel/SelectTimeButton")));
  EXPECT_TRUE(f->choiceTimeObj->activeSelf());
  DatePickerGroup::_selectTime = DatePickerDate::Make(2030, 5, 6, 17, 8);
  PublishClothManager::Instance->close();
  EXPECT_EQ(f->timeTxt->text(), "17:08");
  EXPECT_FALSE(f->choiceTimeObj->activeSelf());
}

// What the user sees of the pick list: the cells that fit show in its view from the first on and
// take taps, and dragging the list brings the last one in.
class PickListTest : public PublishFormTest, public ::testing::WithParamInterface<int> {
 protected:
  // Whether the whole cell shows through the list's view on the screen.
  static bool inView(engine::GameObject& cell, const ui::RectTransform& view) {
    const ui::Canvas* canvas = cell.GetComponentInParent<ui::Canvas>();
    const engine::Camera* camera = canvas ? canvas->eventCamera() : nullptr;
    const glm::vec2 centre = uitest::ScreenCenter(cell);
    for (const glm::vec3& corner : ui::RectTransform::Of(cell).GetWorldCorners()) {
      const glm::vec2 at = ui::RectTransformUtility::WorldToScreenPoint(camera, corner);
      if (!view.ContainsScreenPoint(at + (centre - at) * 0.01f)) return false;  // a hair inside the corner
    }
    return true;
  }
  void dragLeft(const ui::RectTransform& view) {
    ui::EventSystem* events = ui::EventSystem::current();
    const glm::vec2 at = uitest::ScreenCenter(view.gameObject());
    events->PointerDown(at);
    for (int k = 1; k <= 10; ++k) {
      events->PointerMove(at - glm::vec2(40.0f * static_cast<float>(k), 0));
      settle(1.0 / 60);
    }
    events->PointerUp(at - glm::vec2(400, 0));
    settle(1);
  }
};

TEST_P(PickListTest, ItsCellsShowInItsViewAndADragBringsTheLastIn) {
  const int n = GetParam();
  openForm(n);
  settle(1);  // the list has come to rest
  PulishUploadlManager* list = PulishUploadlManager::Instance.get();
  ASSERT_EQ(list->_itemList.size(), static_cast<size_t>(n));
  const ui::RectTransform& view = ui::RectTransform::Of(list->content->transform().parent()->gameObject());
  const std::string title = "PublishPanel/PublishClothToolTip/Title";
  for (int i = 0; i < std::min(n, 4); ++i) {  // four cells of 233 in a view of 960
    engine::GameObject& cell = list->_itemList[static_cast<size_t>(i)]->gameObject();
    EXPECT_TRUE(inView(cell, view)) << i;
    ASSERT_TRUE(uitest::Tap(&cell)) << i;
    EXPECT_EQ(uitest::Read(path(title)), "上衣" + std::to_string(100 + i));
    PublishClothToolTipSetting::Instance->Hide();  // as the room's tap outside does: it covers the next cell
  }
  engine::GameObject& last = list->_itemList.back()->gameObject();
  for (int drag = 0; drag < 20 && !inView(last, view); ++drag) dragLeft(view);
  ASSERT_TRUE(inView(last, view));
  ASSERT_TRUE(uitest::Tap(&last));
  EXPECT_EQ(uitest::Read(path(title)), "上衣" + std::to_string(100 + n - 1));
}

INSTANTIATE_TEST_SUITE_P(Counts, PickListTest, ::testing::Values(3, 7, 20));

}  // namespace
}  // namespace lumivale::testing
