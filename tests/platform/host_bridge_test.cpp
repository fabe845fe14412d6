/*
 * Covers three receivers of calls to the host app: one that records them for tests, one that drops
 * them and one that writes each as a line of JSON. Calls are mostly made through HostBridge, so
 * the arguments take the same conversion to HostArg as in the client. The JSON line carries the
 * method and its arguments but not the class name. Each line must be flushed at once, which a
 * counting stream buffer checks.
 */
#include "platform/host_bridge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/host_bridge_lines.h"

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
  // The same pointer, not an equal copy: callsTo() and last() point at the recorder's own entries,
  // so they aren't to be used after clear().
  EXPECT_EQ(host.last("showError"), errors[1]);
  EXPECT_EQ(std::get<std::int32_t>(host.last("showError")->args[0]), 7);
  EXPECT_EQ(std::get<float>(host.last("showError")->args[1]), 1.5f);
  // A method that was never called gives null here and 0 from count().
  EXPECT_EQ(host.last("toPay"), nullptr);

  host.clear();
  EXPECT_TRUE(host.calls().empty());
  NullHost none;
  none.callStatic(kHostClass, "showError", {"dropped"});
}

TEST(JsonLinesHost, EachCallIsOneLineWithItsArgumentsTypedAndInOrder) {
  struct Case {
    std::vector<HostArg> args;
    std::string line;
  };
  // JSON has no NaN or infinity, so both become null. A byte that isn't UTF-8 becomes U+FFFD (EF
  // BF BD), which keeps the line valid. The literals around "b" are split because "\xffb" would be
  // read as one longer hex escape.
  const std::vector<Case> cases = {
      {{}, R"({"host":"m","args":[]})"},
      {{"x"}, R"({"host":"m","args":["x"]})"},
      {{std::int32_t{2}}, R"({"host":"m","args":[2]})"},
      {{std::numeric_limits<std::int32_t>::min(), true, false},
       R"({"host":"m","args":[-2147483648,true,false]})"},
      // A float stays recognisable as one, and keeps its shortest exact text.
      {{2.0f, 0.1f, -46.0f, 13.97f, 1e20f, -0.0f}, R"({"host":"m","args":[2.0,0.1,-46.0,13.97,1e+20,-0.0]})"},
      {{std::nanf(""), std::numeric_limits<float>::infinity()}, R"({"host":"m","args":[null,null]})"},
      {{"他说\"你好\"\n\\ <color=#ffffffff>"}, R"({"host":"m","args":["他说\"你好\"\n\\ <color=#ffffffff>"]})"},
      {{std::string("a\xff" "b")}, "{\"host\":\"m\",\"args\":[\"a\xEF\xBF\xBD" "b\"]}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // Compared as text, since parsing would hide a changed order of keys or 2 in place of 2.0.
    EXPECT_EQ(JsonLinesHost::line("m", c.args), c.line);
    EXPECT_TRUE(nlohmann::json::accept(c.line));
  }
}

// Counts the flushes, to show each call reaches the pipe at once.
struct CountingBuffer : std::stringbuf {
  int syncs = 0;
  // Flushing the ostream ends up here. The base class still does the work, so the buffer behaves
  // as usual apart from the count.
  int sync() override {
    ++syncs;
    return std::stringbuf::sync();
  }
};

TEST(JsonLinesHost, WritesEachCallAsALineAndFlushesIt) {
  CountingBuffer buffer;
  std::ostream out(&buffer);
  JsonLinesHost host(out);
  HostBridge& bridge = host;
  bridge.callStatic(kHostClass, "showError", {"x"});
  // Checked after each call: a flush put off to the end would also give the right text.
  EXPECT_EQ(buffer.syncs, 1);
  bridge.callStatic(kHostClass, "userOutRoom", {std::int32_t{2000001}, std::int32_t{0}, ""});
  EXPECT_EQ(buffer.syncs, 2);
  EXPECT_EQ(buffer.str(), "{\"host\":\"showError\",\"args\":[\"x\"]}\n"
                          "{\"host\":\"userOutRoom\",\"args\":[2000001,0,\"\"]}\n");
}

}  // namespace
}  // namespace lumivale::platform
