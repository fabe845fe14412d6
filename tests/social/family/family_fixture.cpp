/*
 * Puts the family panels' openers into a logged-in client's scene and scripts the web answers the
 * panels load from. The builders member and myGang feed openOwnFamily, which asks for the own
 * family, waits for its members page and leaves the panel open. selectMember then works on that
 * panel, while question and confirmDialog work on whatever confirm dialog is up. Helpers that
 * assert only return on failure, so callers wrap them in ASSERT_NO_FATAL_FAILURE.
 */
#include "social/family/family_fixture.h"

#include "core/dialogs/bottom.h"
#include "core/dialogs/popup_opener.h"
#include "core/dialogs/result_tips.h"
#include "core/dialogs/tips_opener.h"
#include "core/state/user.h"
#include "core/widgets/ui_show_controller.h"
#include "engine/component_registry.h"
#include "engine/time.h"
#include "platform/image_codec.h"
#include "platform/json_body.h"
#include "social/family/family_manager.h"
#include "support/ui_driver.h"

namespace lumivale::testing {

void FamilyFixture::SetUp() {
  WebClientFixture::SetUp();
  auto* openers = engine::GameObject::Create("FamilyManagerOpener");
  // The family button on the bottom bar, as the rooms place it.
  const auto button = nlohmann::json::parse(R"({"button":{"name":"BtnFamily","label":"家族","position":[280,80]}})");
  EXPECT_NE(engine::ComponentRegistry::Create("FamilyManagerOpener", *openers, button), nullptr);
  // EXPECT lets the loop go on after a failure, so a single run names each type that could not be
  // created.
  for (const char* type : {"FamilyCreateOpener", "FamilyBuyOrderOpener", "FamilyChgNameOpener",
                           "FamilyChgTitleOpener", "FamilyInviteOpener", "FamilyReceiveInviteOpener", "FamilyDonateOpener",
                           "FamilyProductOpener", "FamilyGetProductOpener", "FamilyRankingOpener", "FamilyUpGradeOpener",
                           "FamilyUpGradeTipOpener"})
    EXPECT_NE(engine::ComponentRegistry::Create(type, *openers, nlohmann::json::object()), nullptr) << type;
  // An empty page as the default, for tests that reach the family panel without scripting members
  // of their own.
  web.answer("/invoke/gang/members", R"({"total_page":1,"members":[]})");
  engine.step(kFrame);
}

size_t FamilyFixture::hostCalls(std::string_view method, const std::vector<platform::HostArg>& args) const {
  size_t n = 0;
  // Whole argument lists are compared, so a call with the same method but one differing argument
  // is not counted.
  for (const auto* call : host.callsTo(method)) n += call->args == args;
  return n;
}

Json FamilyFixture::member(int32_t id, const std::string& name, int32_t post, const std::string& title) {
  // The gang_id is fixed to 4567, the family openOwnFamily answers with.
  return Json{{"user_id", id},  {"user_sex", 1},     {"activity_value", 7}, {"point", 30},   {"user_level", 5},
              {"gang_id", 4567}, {"online", 1},     {"title", title},      {"user_name", name}, {"hcp", 2},
              {"mcp", 40},       {"post", post},     {"last_login_time", "2016-11-08 10:00"}};
}

Json FamilyFixture::myGang(int32_t id, int32_t post, const std::string& name, int32_t level) {
  // The godfather is the signed-in user whatever my_post says, so a post of 0 does not make
  // somebody else the founder here.
  return Json{{"name", name},      {"announcement", "欢迎"}, {"created_at", "2016-11-01"}, {"level", level},
              {"my_hcp", 3},       {"point", 900},          {"id", id},                  {"my_post", post},
              {"my_activity_value", 1}, {"member_count", 3}, {"godfather", kOwnId},       {"godfather_name", "me"},
              {"my_point", 20},    {"my_title", ""},        {"rank", 2}};
}

void FamilyFixture::openOwnFamily(int32_t post, std::vector<Json> members, int32_t pages) {
  web.answer("/invoke/gang/my_gang", myGang(4567, post).dump());
  web.answer("/invoke/gang/members", Json{{"total_page", pages}, {"members", members}}.dump());
  // Counted before opening, so that the wait below needs a new members request and is not met by
  // one from an earlier opening.
  const size_t before = web.count("/invoke/gang/members");
  ASSERT_NE(FamilyManagerOpener::Instance.get(), nullptr);
  FamilyManagerOpener::Instance->showMyGangInfo();
  ASSERT_TRUE(waitForWeb("/invoke/gang/members", before + 1));
  ASSERT_NE(FamilyManager::Instance.get(), nullptr);
}

void FamilyFixture::selectMember(int32_t userId) {
  FamilyManager* panel = FamilyManager::Instance.get();
  ASSERT_NE(panel, nullptr);
  for (const auto& row : panel->FamilyUserItemList)
    if (row.get() && row->gameObject().activeSelf() && row->data.user_id == userId) {
      ASSERT_TRUE(uitest::Click(&row->gameObject()));
      return;
    }
  FAIL() << "no row shows user " << userId;
}

// Returns an empty string both without a dialog and without a "Text" child, so a comparison with
// the expected question fails instead of crashing.
std::string FamilyFixture::question() const {
  ResultTips* dialog = ResultTips::Instance.get();
  if (!dialog) return {};
  engine::GameObject* text = dialog->gameObject().FindChild("Text");
  return text ? uitest::Read(text) : std::string();
}

void FamilyFixture::confirmDialog() {
  ResultTips* dialog = ResultTips::Instance.get();
  ASSERT_NE(dialog, nullptr) << "no confirm dialog";
  ASSERT_TRUE(uitest::Click(dialog->gameObject().FindChild("BtnOk")));
  // Lets the dialog act on the tap before the caller looks at the result.
  engine.stepFrames(2);
}

platform::Bytes FamilyFixture::png(uint8_t red) {
  platform::Image image{2, 2, {}};
  // Four opaque pixels, 16 bytes for 2 x 2. A different red gives a picture with different
  // content.
  for (int i = 0; i < 4; ++i) image.rgba.insert(image.rgba.end(), {red, 10, 10, 255});
  return platform::encodePng(image).value();
}

}  // namespace lumivale::testing
