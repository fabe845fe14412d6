// A received message keeps its body as the parsed document; the tree is built on demand.

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "core/bus/message.h"
#include "platform/json_body.h"

namespace lumivale {
namespace {

Message received(std::string_view text) {
  auto doc = platform::parseBodyDocument(text);
  EXPECT_TRUE(doc) << text;
  return Message("ca", std::move(*doc), 0);
}

TEST(Message, AReceivedBodyBuildsTheSameTreeOnceForEveryCopy) {
  const std::string text = R"({"b":1,"a":[1.5,"x",null,true,{"k":-2}],"a":2,"z":{}})";
  const Message first = received(text);
  ASSERT_NE(first.document(), nullptr);
  EXPECT_TRUE(first.document()->repeatsKeys());
  const Json expected = *platform::parseBody(text);
  // Copies share the body: the threads race for the first build and all see one tree.
  std::vector<Message> copies(8, first);
  std::vector<const Json*> seen(copies.size());
  std::vector<std::thread> threads;
  for (size_t i = 0; i < copies.size(); ++i) threads.emplace_back([&, i] { seen[i] = &copies[i].body(); });
  for (auto& t : threads) t.join();
  for (const Json* tree : seen) {
    EXPECT_EQ(tree, &first.body());
    EXPECT_EQ(*tree, expected);
  }
  EXPECT_EQ(first.body().dump(), R"({"b":1,"a":2,"z":{}})");
}

TEST(Message, ABodyBuiltHereHasNoDocument) {
  const Message sent("bc", Json{{"scene_id", 1}});
  EXPECT_EQ(sent.document(), nullptr);
  EXPECT_EQ(sent.body()["scene_id"], 1);
  EXPECT_TRUE(Message().body().is_object());
}

}  // namespace
}  // namespace lumivale
