// The picture captcha as the user meets it: opened by a chest box reached on foot (type 1) or by
// the server's fishing check (type 2), answered through the host's keyboard, closed by the
// server's reply or by cancelling.

#include <gtest/gtest.h>

#include "core/host/keyboard_router.h"
#include "core/state/base_data.h"
#include "farm/activities/activity_fixture.h"
#include "farm/activities/captcha/chest_box_valid.h"
#include "scene/walking/tap_openers.h"
#include "support/ui_driver.h"

namespace lumivale {
namespace {

class CaptchaTest : public testing::ActivityFixture {
 protected:
  static constexpr const char* kPopup = "Canvas/ChestBoxValidPanel(Clone)";
  void SetUp() override {
    ActivityFixture::SetUp();
    web.serveFile("/invoke/main/captcha", png(120, 48));
  }
  ChestBoxValidGrid* grid() const { return ChestBoxValidGrid::Instance.get(); }
  const ui::Sprite* picture() const {
    ui::Image* image = grid() ? grid()->valid_img.get() : nullptr;
    return image ? image->sprite.get() : nullptr;
  }
  void tap(const std::string& button) { ASSERT_TRUE(uitest::Click(std::string(kPopup) + "/" + button)); }
};

TEST_F(CaptchaTest, AChestBoxAsksForThePictureWithTheTokenEncodedAndSendsTheAnswerAsTyped) {
  BaseData::uuid = "a+b c&d=é";
  const auto& open = TapOpeners::slots().openChestBoxValid;
  ASSERT_TRUE(open) << "filled at boot";
  open("r1", 1);
  ASSERT_NE(grid(), nullptr);
  ASSERT_TRUE(waitForWeb("/invoke/main/captcha"));
  EXPECT_EQ(web.requestsTo("/invoke/main/captcha").back().target, "/invoke/main/captcha?Token=a%2Bb%20c%26d%3D%C3%A9");
  ASSERT_NE(picture(), nullptr);
  EXPECT_EQ(picture()->rect().width, 120);
  EXPECT_EQ(picture()->pivot(), glm::vec2(0.5f));
  EXPECT_EQ(logCount("a+b c&d"), 0u) << "the token is not logged";

  // An empty answer goes as it is; the dialog waits for the server.
  tap("BtnOk");
  ASSERT_TRUE(waitForFrames("he", 1));
  EXPECT_EQ(bodies("he")[0], (Json{{"Token", "a+b c&d=é"}, {"captcha", ""}, {"rand_str", "r1"}}));
  EXPECT_NE(grid(), nullptr);

  // A second box while the dialog is open re-targets it and fetches a new picture.
  open("r2", 1);
  ASSERT_TRUE(waitForWeb("/invoke/main/captcha", 2));
  ASSERT_TRUE(uitest::Type(std::string(kPopup) + "/valid_input", " 12 "));
  tap("BtnOk");
  ASSERT_TRUE(waitForFrames("he", 2));
  EXPECT_EQ(bodies("he")[1], (Json{{"Token", "a+b c&d=é"}, {"captcha", " 12 "}, {"rand_str", "r2"}}));
  EXPECT_EQ(logCount("a%2Bb"), 0u);
  EXPECT_EQ(logCount("Token"), 0u) << "no body holding the token is logged";

  // Cancelling a chest box's check sends nothing.
  tap("BtnCancel");
  settle(1);
  EXPECT_EQ(grid(), nullptr);
  EXPECT_EQ(server.framesOf("fy").size(), 0u);
}

TEST_F(CaptchaTest, APictureThatFailsKeepsTheOneShownAndRefreshAsksAgain) {
  TapOpeners::slots().openChestBoxValid("r1", 1);
  ASSERT_TRUE(waitForWeb("/invoke/main/captcha"));
  const ui::Sprite* first = picture();
  ASSERT_NE(first, nullptr);
  web.serveFile("/invoke/main/captcha", platform::Bytes{'n', 'o'});
  tap("BtnRefresh");
  ASSERT_TRUE(waitForWeb("/invoke/main/captcha", 2));
  EXPECT_EQ(picture(), first) << "not a picture: the old one stays";
  web.serveFile("/invoke/main/captcha", png(100, 40, 10));
  tap("BtnRefresh");
  ASSERT_TRUE(waitForWeb("/invoke/main/captcha", 3));
  ASSERT_NE(picture(), nullptr);
  EXPECT_EQ(picture()->rect().width, 100);
}

TEST_F(CaptchaTest, TheFishingCheckIsTheFishersToAnswerAndCancellingItEndsTheFishing) {
  push("fz", Json{{"user_id", kOwnId + 1}});
  EXPECT_EQ(grid(), nullptr) << "another player's check";
  push("fz", Json{{"user_id", kOwnId}});
  ASSERT_NE(grid(), nullptr);
  EXPECT_EQ(grid()->checkType, 2);
  EXPECT_EQ(grid()->rand_str, "");

  // The field asks the host's keyboard, whose answer the keyboard routing writes into it.
  tap("valid_input");
  ASSERT_EQ(host.callsTo("openKeyboard").size(), 1u);
  EXPECT_EQ(host.callsTo("openKeyboard")[0]->args,
            (std::vector<platform::HostArg>{int32_t{0}, std::string("ChestBoxValidGrid"), std::string("validCode"),
                                            std::string("string"), std::string()}));
  EXPECT_EQ(KeyboardRouter::Route("ChestBoxValidGrid", "validCode", "4711"), grid()->valid_input.get());
  grid()->valid_input->setText("4711");

  tap("BtnOk");
  ASSERT_TRUE(waitForFrames("fi", 1));
  EXPECT_EQ(bodies("fi")[0], (Json{{"Token", kToken}, {"captcha", "4711"}}));
  // A refusal is the server's to say; the dialog stays for another try.
  push("fi", Json{{"error", "验证码错误"}});
  EXPECT_EQ(toastCount("验证码错误"), 1u);
  settle(1);
  ASSERT_NE(grid(), nullptr);
  push("fi", Json::object());
  settle(1);
  EXPECT_EQ(grid(), nullptr);

  // Cancelling the fishing check quits the fishing, then closes.
  push("fz", Json{{"user_id", kOwnId}});
  ASSERT_NE(grid(), nullptr);
  tap("BtnCancel");
  ASSERT_TRUE(waitForFrames("fy", 1));
  EXPECT_EQ(bodies("fy")[0], Json::object());
  settle(1);
  EXPECT_EQ(grid(), nullptr);
}

}  // namespace
}  // namespace lumivale
