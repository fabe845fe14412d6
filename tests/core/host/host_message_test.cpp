// Calls out to the host: made on Android only, with the host's class, method and argument types in
// order; on the desktop toasts and user cards become log lines; on iPhone nothing happens.

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "core/host/host_message.h"
#include "core/dialogs/result_tips.h"
#include "core/dialogs/rich_text.h"
#include "engine/application.h"
#include "engine/debug_log.h"
#include "platform/host_bridge.h"
#include "support/client_statics.h"

namespace lumivale::testing {
namespace {

using platform::HostArg;
using Args = std::vector<HostArg>;

// Puts a recorder in the place of the host, so a test can read which calls went out and with which
// arguments, and captures the log for the platforms that write there instead.
class HostMessageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetClientStatics();
    // Comes after the reset, so that clearing the statics cannot take the recorder away again.
    HostMessage::setBridge(&host);
  }
  void TearDown() override { resetClientStatics(); }
  // The platform is a global setting. Each test that sends something through HostMessage chooses
  // it first.
  void on(engine::RuntimePlatform p) { engine::Application::setPlatform(p); }

  platform::RecordingHost host;
  engine::LogCapture log;
};

TEST_F(HostMessageTest, OnAndroidCallsCarryTheClassPathAndTypedArgumentsInOrder) {
  on(engine::RuntimePlatform::Android);
  // The Json arguments have a kind known only at run time. They must arrive as text, number and
  // text, in the same places among the fixed ones.
  HostMessage::getOtherPosition(2000001, 7, "花园", true, 3, 4, 5, 1, 0, Json("2020-01-02"), Json(18), Json("杭州"), 2,
                                30, 1, 1.5f, -2.0f, 0.25f);
  HostMessage::sendGiftToMicUser(2000001, "甲", 2000002, "乙", "fl1", "玫瑰", 10, 20, 3, 40);
  // The short form leaves out the last three numbers, and the host gets seven arguments with
  // nothing filled in for them.
  HostMessage::sendGiftToMicUser(2000003, "郎", 2000004, "娘", "fl2", "百合", 1);
  HostMessage::followUser(2000005, "丙", 0, false, 12, 1);
  HostMessage::toPay();

  // Stops the test on a wrong count, since calls 0 to 4 are read by index below.
  ASSERT_EQ(host.calls().size(), 5u);
  for (const auto& c : host.calls()) EXPECT_EQ(c.className, "com.tavi.lumivale.mobile.hostapp.message.HostMessage");
  EXPECT_EQ(host.calls()[0].method, "getOtherPosition");
  EXPECT_EQ(host.calls()[0].args,
            (Args{2000001, 7, std::string("花园"), true, 3, 4, 5, 1, 0, std::string("2020-01-02"), 18,
                  std::string("杭州"), 2, 30, 1, 1.5f, -2.0f, 0.25f}));
  EXPECT_EQ(host.calls()[1].args, (Args{2000001, std::string("甲"), 2000002, std::string("乙"), std::string("fl1"),
                                        std::string("玫瑰"), 10, 20, 3, 40}));
  EXPECT_EQ(host.calls()[2].args, (Args{2000003, std::string("郎"), 2000004, std::string("娘"), std::string("fl2"),
                                        std::string("百合"), 1}));
  EXPECT_EQ(host.calls()[3].args, (Args{2000005, std::string("丙"), 0, false, 12, 1}));
  EXPECT_EQ(host.calls()[4].method, "toPay");
  EXPECT_TRUE(host.calls()[4].args.empty());
  // On Android the host takes over completely, with no log line beside the call.
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(HostMessageTest, ValuesHandedOnAsReceivedKeepTheirKind) {
  struct Case {
    const char* json;
    HostArg expected;
  };
  // A number stays a number only if it fits: 4294967296 is 2 to the power of 32, too big for a
  // 32-bit int, and goes out as its digits. Null becomes an empty text and a list its JSON text.
  const Case cases[] = {
      {R"("荣誉")", std::string("荣誉")}, {"7", 7},        {"2.5", 2.5f},      {"true", true},
      {"null", std::string()},          {R"([1,"a"])", std::string(R"([1,"a"])")},
      {"4294967296", std::string("4294967296")},
  };
  for (const auto& c : cases) EXPECT_EQ(HostMessage::received(Json::parse(c.json)), c.expected) << c.json;
}

TEST_F(HostMessageTest, OtherPlatformsSkipTheCallsButTheDesktopLogsToastsAndCards) {
  struct Case {
    engine::RuntimePlatform platform;
    bool logs;
  };
  for (const Case c : {Case{engine::RuntimePlatform::Desktop, true}, Case{engine::RuntimePlatform::IPhonePlayer, false}}) {
    SCOPED_TRACE(c.logs ? "desktop" : "iPhone");
    on(c.platform);
    // The log spans both rounds of the loop. Without clearing it, the desktop's two lines would be
    // counted for the iPhone too.
    log.clear();
    HostMessage::showError("余额不足");
    HostMessage::showDialogUserInfo(2000007, "丁");
    HostMessage::loginInOther("bz");
    HostMessage::reloadScene(3);
    HostMessage::controlRoomUIShow(1);
    EXPECT_TRUE(host.calls().empty());
    EXPECT_EQ(log.contains(engine::LogChannel::Warning, "余额不足"), c.logs);
    EXPECT_EQ(log.contains("userInfo2000007;丁"), c.logs);
    // Of the five calls only the toast and the user card write a line on the desktop; the other
    // three leave no trace.
    EXPECT_EQ(log.lines().size(), c.logs ? 2u : 0u);
  }
}

TEST_F(HostMessageTest, ToastsGoToTheHostAsPlainText) {
  on(engine::RuntimePlatform::Android);
  // A colour is passed along, yet the host must get the bare words: the tag would otherwise appear
  // as text in its toast.
  ResultTips::ShowToastUI("网络连接中，请稍候！", nullptr, RichText::HexColor::White);
  ASSERT_EQ(host.count("showError"), 1u);
  EXPECT_EQ(host.last("showError")->args, (Args{std::string("网络连接中，请稍候！")}));

  on(engine::RuntimePlatform::Desktop);
  ResultTips::ShowToastUI("功能维护中，请你先休息一会再玩吧...", nullptr, RichText::HexColor::White);
  // Still the one call from the Android part, so the desktop toast did not reach the host.
  EXPECT_EQ(host.count("showError"), 1u);
  EXPECT_TRUE(log.contains(engine::LogChannel::Warning, "功能维护中，请你先休息一会再玩吧..."));
  EXPECT_FALSE(log.contains("<color="));

  // Called directly, the function does add the tag, so its absence above is the doing of the
  // toast.
  EXPECT_EQ(RichText::HexColor::GetColorText("abc", RichText::HexColor::White), "<color=#ffffffff>abc</color>");
}

}  // namespace
}  // namespace lumivale::testing
