// Leaving a master and expelling a disciple, as the bag's props open the popups.

#include <gtest/gtest.h>

#include "core/host/host_entry.h"
#include "engine/component_registry.h"
#include "inventory/items/tool_tip_setting.h"
#include "social/family/family_fixture.h"
#include "social/master/master_popups.h"
#include "support/ui_driver.h"

namespace lumivale {
namespace {

using Form = std::vector<std::pair<std::string, std::string>>;

// Opens the popups through the slots that the bag's props use, presses their buttons and compares
// the posted forms and the toasts. Leaving a master takes one popup; expelling a disciple takes
// two, first a dialog for the id and then a question with the name the server returned. A popup
// stays or closes according to the reply, so time is allowed to pass before its Instance is
// checked.
class MasterPopupsTest : public testing::FamilyFixture {
 protected:
  void SetUp() override {
    FamilyFixture::SetUp();
    auto* openers = engine::GameObject::Create("MasterOpeners");
    for (const char* type : {"DelMasterOperner", "DelStudentOperner", "DelStudentNameOperner"})
      ASSERT_NE(engine::ComponentRegistry::Create(type, *openers, nlohmann::json::object()), nullptr) << type;
    engine.step(kFrame);
  }
  // Reads the question as displayed. The "(Clone)" in the path belongs to the instantiated popup,
  // so the popup must be open.
  static std::string label(const char* popup) { return uitest::Read(std::string("Canvas/") + popup + "(Clone)/label_text"); }
  static bool tap(const char* popup, const char* button) {
    return uitest::Click(std::string("Canvas/") + popup + "(Clone)/" + button);
  }
  // Enters text as the host's keyboard does, through the BaseData message; the object and field
  // names in the JSON choose where it goes.
  static void keyboard(const std::string& text) {
    HostEntry::Call("BaseData", "OnCustomInputAction",
                    Json{{"gameObject", "DelStudentNamePanel"}, {"inputField", "userid"}, {"textInfo", text}}.dump());
  }
};

TEST_F(MasterPopupsTest, LeavingTheMasterAsksThenSaysWhatTheServerSaid) {
  const auto& open = InventorySystem::ItemUseSlots::slots().openDelMaster;
  ASSERT_TRUE(open);
  open("M");
  EXPECT_EQ(label("DelMasterPanel"), "确认与您的师父\"M\"脱离师徒关系?");
  // Opened again without closing the first. The markup in the name must appear as plain
  // characters.
  open("<b>N</b>");
  EXPECT_EQ(label("DelMasterPanel"), "确认与您的师父\"<b>N</b>\"脱离师徒关系?") << "one popup, the text replaced";

  // A request that fails keeps the question open.
  ASSERT_TRUE(tap("DelMasterPanel", "BtnOk"));
  // No reply has been set for offMaster in this test so far, which is what makes the request fail.
  settle(0.5);
  EXPECT_NE(DelMaster::Instance.get(), nullptr);

  // An error reply counts as an answer: its reason is shown and the popup closes, whereas a failed
  // request leaves it open for another try.
  web.answer("/invoke/master/offMaster", R"({"error":"你没有师父"})");
  ASSERT_TRUE(tap("DelMasterPanel", "BtnOk"));
  EXPECT_EQ(formOf("/invoke/master/offMaster"), (Form{{"Token", kToken}}));
  EXPECT_EQ(toastCount("删除失败！原因：你没有师父"), 1u);
  settle(0.5);
  EXPECT_EQ(DelMaster::Instance.get(), nullptr);

  open("M");
  web.answer("/invoke/master/offMaster", R"({"message":"已与师父脱离关系"})");
  ASSERT_TRUE(tap("DelMasterPanel", "BtnOk"));
  EXPECT_EQ(toastCount("已与师父脱离关系"), 1u);
}

TEST_F(MasterPopupsTest, ADiscipleIsLookedUpByIdAskedAboutAndExpelled) {
  const auto& open = InventorySystem::ItemUseSlots::slots().openDelStudent;
  ASSERT_TRUE(open);
  open();
  ASSERT_NE(DelStudentNamePanel::Instance.get(), nullptr);
  ASSERT_TRUE(tap("DelStudentNamePanel", "BtnOk"));
  EXPECT_EQ(web.count("/invoke/master/getDiscipleInfo"), 0u) << "an empty id sends nothing";

  ASSERT_TRUE(uitest::Click("Canvas/DelStudentNamePanel(Clone)/userid_input"));
  EXPECT_EQ(hostCalls("openKeyboard", {int32_t{30}, std::string("DelStudentNamePanel"), std::string("userid"),
                                       std::string("int"), std::string()}),
            1u);
  keyboard("77");
  // Answered once only, so the refusal serves this press and the next one gets the reply set
  // below.
  web.answerOnce("/invoke/master/getDiscipleInfo", R"({"error":"不是你的徒弟"})");
  ASSERT_TRUE(tap("DelStudentNamePanel", "BtnOk"));
  EXPECT_EQ(toastCount("失败！原因：不是你的徒弟"), 1u);
  settle(0.5);
  ASSERT_NE(DelStudentNamePanel::Instance.get(), nullptr) << "the id dialog stays";

  web.answer("/invoke/master/getDiscipleInfo", R"({"nickname":"徒弟甲"})");
  ASSERT_TRUE(tap("DelStudentNamePanel", "BtnOk"));
  EXPECT_EQ(formOf("/invoke/master/getDiscipleInfo"), (Form{{"Token", kToken}, {"user_id", "77"}}));
  // The name comes from the lookup reply and the id from the dialog; the second popup combines
  // them.
  EXPECT_EQ(label("DelStudentPanel"), "确认将您的徒弟\"徒弟甲\"逐出师门?");
  settle(0.5);
  EXPECT_EQ(DelStudentNamePanel::Instance.get(), nullptr);

  // Asked again about another disciple: one popup, about the second.
  DelStudentOperner::open(88, "徒弟乙");
  EXPECT_EQ(label("DelStudentPanel"), "确认将您的徒弟\"徒弟乙\"逐出师门?");
  web.answer("/invoke/master/offDisciple", R"({"message":"已将徒弟乙逐出师门"})");
  ASSERT_TRUE(tap("DelStudentPanel", "BtnOk"));
  // The form carries 88, so reopening replaced the id as well as the text.
  EXPECT_EQ(formOf("/invoke/master/offDisciple"), (Form{{"Token", kToken}, {"user_id", "88"}}));
  EXPECT_EQ(toastCount("已将徒弟乙逐出师门"), 1u);
  settle(0.5);
  EXPECT_EQ(DelStudent::Instance.get(), nullptr);

  DelStudentOperner::open(88, "徒弟乙");
  web.answer("/invoke/master/offDisciple", R"({"error":"E"})");
  // The reason in an error reply is shown behind a prefix, while a success message is shown as it
  // came.
  tap("DelStudentPanel", "BtnOk");
  EXPECT_EQ(toastCount("驱出失败！原因：E"), 1u);
  // The cancel control only closes.
  DelStudentOperner::open(88, "徒弟乙");
  // The popup answered above may still be closing, so time passes and it is opened afresh before
  // Cancel is pressed.
  settle(0.5);
  DelStudentOperner::open(88, "徒弟乙");
  ASSERT_TRUE(tap("DelStudentPanel", "BtnCancel"));
  settle(0.5);
  EXPECT_EQ(DelStudent::Instance.get(), nullptr);
  // The two posts are the success and the error above; cancelling added none.
  EXPECT_EQ(web.count("/invoke/master/offDisciple"), 2u);
}

}  // namespace
}  // namespace lumivale
