// The activities against the sandbox, as a user meets them: the sandbox's captcha read off its
// picture's log line and typed in.

#include <gtest/gtest.h>

#include <mutex>
#include <regex>

#include "commands/socket_base_model.h"
#include "core/dialogs/result_tips.h"
#include "core/state/user.h"
#include "engine/time.h"
#include "farm/activities/captcha/chest_box_valid.h"
#include "sandbox_server.h"
#include "support/client_fixture.h"
#include "support/ui_driver.h"

namespace lumivale {
namespace {

class ActivitiesSandboxTest : public testing::ClientFixture {
 protected:
  void SetUp() override {
    ClientFixture::SetUp();
    ASSERT_EQ(sandbox.start(), std::nullopt);
    startClient();
    ASSERT_TRUE(runUntilAnswered([&] { return SocketBaseModel::isFinshLogin; }, 5));
    uitest::UiScene::Make();
    ResultTips::RegisterPanels();
    engine::GameObject::Create("ActivityOpeners")->AddComponent<ChestBoxValidOpener>();
    engine.step(kFrame);
  }
  void TearDown() override {
    User::resetStatics();
    ClientFixture::TearDown();
  }
  ClientSettings settings() const override {
    ClientSettings s = ClientFixture::settings();
    s.socketPort = sandbox.socketPort();
    s.webPort = sandbox.webPort();
    return s;
  }
  // The code of the sandbox's last captcha of the user, or "".
  std::string lastCode() {
    std::lock_guard lock(mutex_);
    const std::regex line("captcha of user \\d+: (\\d{4})");
    std::string code;
    for (const auto& l : lines_)
      if (std::smatch m; std::regex_search(l, m, line)) code = m[1];
    return code;
  }
  void settle(double seconds) {
    const double until = engine::Time::time() + seconds;
    runUntilAnswered([until] { return engine::Time::time() >= until; }, seconds + 2);
  }

  std::mutex mutex_;
  std::vector<std::string> lines_;
  sandbox::SandboxServer sandbox{{"127.0.0.1", 0,
                                  [this](std::string_view l) {
                                    std::lock_guard lock(mutex_);
                                    lines_.emplace_back(l);
                                  },
                                  0}};
};

TEST_F(ActivitiesSandboxTest, TheFishingCheckPassesWithTheDigitsOfThePictureOnly) {
  ChestBoxValidOpener::Instance->openValid("", 2);
  ASSERT_TRUE(runUntilAnswered([&] {
    return !lastCode().empty() && ChestBoxValidGrid::Instance && ChestBoxValidGrid::Instance->valid_img->sprite;
  }));
  const std::string code = lastCode();
  const ui::Sprite& picture = *ChestBoxValidGrid::Instance->valid_img->sprite;
  EXPECT_GT(picture.rect().width, picture.rect().height) << "four digits side by side";

  const std::string popup = "Canvas/ChestBoxValidPanel(Clone)";
  ASSERT_TRUE(uitest::Type(popup + "/valid_input", code == "0000" ? "1111" : "0000"));
  uitest::Click(popup + "/BtnOk");
  ASSERT_TRUE(runUntilAnswered([&] { return toastCount("验证码错误，请重新输入") == 1; }));
  ASSERT_NE(ChestBoxValidGrid::Instance.get(), nullptr);

  ASSERT_TRUE(uitest::Type(popup + "/valid_input", code));
  uitest::Click(popup + "/BtnOk");
  ASSERT_TRUE(runUntilAnswered([&] { return ChestBoxValidGrid::Instance.get() == nullptr; }));
}

}  // namespace
}  // namespace lumivale
