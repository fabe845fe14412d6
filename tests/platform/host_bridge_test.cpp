#include "platform/host_bridge.h"

#include <gtest/gtest.h>

namespace lumivale::platform {
namespace {

constexpr const char* kHostClass = "com.tavi.lumivale.mobile.hostapp.message.HostMessage";

TEST(RecordingHost, KeepsCallsInOrderWithTheirArguments) {
  RecordingHost host;
  HostBridge& bridge = host;
  bridge.callStatic(kHostClass, "showError", {"<color=#ffffffff>网络连接中，请稍候！"});
  bridge.callStatic(kHostClass, "controlRoomUIShow", {false});
  bridge.callStatic(kHostClass, "showError", {std::int32_t{7}, 1.5f});

  ASSERT_EQ(host.calls().size(), 3u);
  EXPECT_EQ(host.calls()[1].method, "controlRoomUIShow");
  EXPECT_EQ(host.calls()[1].className, kHostClass);
  EXPECT_EQ(host.count("showError"), 2u);
  EXPECT_EQ(host.count("toPay"), 0u);

  const auto errors = host.callsTo("showError");
  ASSERT_EQ(errors.size(), 2u);
  // A text literal must stay text: a pointer-to-bool conversion would record `true`.
  ASSERT_TRUE(std::holds_alternative<std::string>(errors[0]->args.at(0)));
  EXPECT_EQ(std::get<std::string>(errors[0]->args[0]), "<color=#ffffffff>网络连接中，请稍候！");
  EXPECT_EQ(host.last("showError"), errors[1]);
  EXPECT_EQ(std::get<std::int32_t>(host.last("showError")->args[0]), 7);
  EXPECT_EQ(std::get<float>(host.last("showError")->args[1]), 1.5f);
  EXPECT_EQ(host.last("toPay"), nullptr);

  host.clear();
  EXPECT_TRUE(host.calls().empty());
  NullHost none;
  none.callStatic(kHostClass, "showError", {"dropped"});
}

}  // namespace
}  // namespace lumivale::platform
