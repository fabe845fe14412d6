// The background posts an object owns: a form post, a multipart upload in the order the server
// expects, a failure told from a reply, and a reply that never reaches an owner that is gone.

#include <gtest/gtest.h>

#include "core/web/web_posts.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "support/offline.h"
#include "support/web_test_server.h"

namespace lumivale {
namespace {

using testing::WebTestServer;

// The server is declared before the engine, so the engine is destroyed first and the server is
// still up while the engine shuts down.
class WebPostsTest : public ::testing::Test {
 protected:
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(web.port()) + path; }
  // A request's done flag is waited for by stepping engine frames. A false result means the wait
  // gave up first.
  bool finish(const WebPosts::Request& r) { return testing::stepUntilDone(engine, [&] { return r.done; }); }

  WebTestServer web;
  engine::Engine engine;
};

TEST_F(WebPostsTest, AFormPostAndAnUploadCarryTheirFieldsAndPartsInOrder) {
  web.answer("/invoke/gang/info", R"({"name":"F"})");
  web.answer("/invoke/upload/house_diy", "");
  engine::GameObject* panel = engine::GameObject::Create("Panel");
  WebPosts& posts = WebPosts::Of(*panel);
  EXPECT_EQ(&WebPosts::Of(*panel), &posts) << "one component per object";

  auto form = posts.Post(url("/invoke/gang/info"), {{"Token", "t"}, {"gang_id", "34"}});
  // The bytes begin with the PNG signature. Both files pass nullopt and {} for their two middle
  // values, so the names on the wire come from elsewhere: this one leaves as file2.png with type
  // image/png, and the plain text before it as file1.dat.
  const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + "rest";
  auto upload = posts.Upload(url("/invoke/upload/house_diy"), {{"Token", "t"}, {"types", "set,png"}},
                             {{"file1", std::nullopt, {}, "ZGVzY3JpcHRvcg=="}, {"file2", std::nullopt, {}, png}});
  ASSERT_TRUE(finish(*form));
  ASSERT_TRUE(finish(*upload));
  EXPECT_FALSE(form->failed());
  EXPECT_EQ(form->text, R"({"name":"F"})");
  EXPECT_EQ(form->status, 200);

  const auto info = web.requestsTo("/invoke/gang/info");
  ASSERT_EQ(info.size(), 1u);
  // Comparing vectors of pairs checks the order of the fields as well as their values.
  EXPECT_EQ(info[0].form, (std::vector<std::pair<std::string, std::string>>{{"Token", "t"}, {"gang_id", "34"}}));
  const auto sent = web.requestsTo("/invoke/upload/house_diy");
  ASSERT_EQ(sent.size(), 1u);
  const auto& parts = sent[0].parts;
  // Two form fields come first and then two files, so a file's index is its place in the upload
  // list plus two.
  ASSERT_EQ(parts.size(), 4u);
  EXPECT_EQ(parts[0].name, "Token");
  EXPECT_EQ(parts[1].name, "types");
  EXPECT_EQ(parts[1].data, "set,png");
  EXPECT_EQ(parts[2].name, "file1");
  EXPECT_EQ(parts[2].filename, "file1.dat");
  EXPECT_EQ(parts[2].data, "ZGVzY3JpcHRvcg==");
  EXPECT_EQ(parts[3].filename, "file2.png");
  EXPECT_EQ(parts[3].contentType, "image/png");
  EXPECT_EQ(parts[3].data, png) << "the file goes unchanged";
  // Requests that have finished no longer count as pending.
  EXPECT_EQ(posts.pending(), 0u);
}

TEST_F(WebPostsTest, AnHttpErrorAndAClosedPortAreFailuresWithTheirTextForTheLog) {
  web.answer("/invoke/gang/members", R"({"error":"x"})", 500);
  engine::GameObject* panel = engine::GameObject::Create("Panel");
  auto http = WebPosts::Of(*panel).Post(url("/invoke/gang/members"), {});
  // Nothing listens on this port, so the request ends without any HTTP status. The 500 above does
  // have a reply, and the two flags tell these cases apart.
  auto down = WebPosts::Of(*panel).Post("http://127.0.0.1:" + std::to_string(testing::refusingPort()) + "/x", {});
  ASSERT_TRUE(finish(*http));
  ASSERT_TRUE(finish(*down));
  EXPECT_TRUE(http->isHttpError);
  EXPECT_FALSE(http->isNetworkError);
  // The failure text ends with a line break and the reply's body, so the server's own explanation
  // is kept.
  EXPECT_TRUE(http->failure().ends_with("\n{\"error\":\"x\"}")) << http->failure();
  EXPECT_TRUE(down->isNetworkError);
  EXPECT_TRUE(down->failed());
}

TEST_F(WebPostsTest, AReplyNeverReachesAnOwnerThatIsGone) {
  web.answer("/invoke/gang/quit", "{}");
  // The stall must be set before the post, or the reply could arrive while the panel still exists.
  web.stall("/invoke/gang/quit");
  engine::GameObject* panel = engine::GameObject::Create("Panel");
  auto request = WebPosts::Of(*panel).Post(url("/invoke/gang/quit"), {});
  // Waiting until the server has counted the request makes sure it is in flight when its owner is
  // destroyed.
  ASSERT_TRUE(testing::stepUntilDone(engine, [&] { return web.count("/invoke/gang/quit") == 1; }));
  engine::GameObject::Destroy(panel);
  engine.stepFrames(2);
  web.release();
  // The server answers; nobody is left to hear it.
  testing::stepUntilDone(engine, [&] { return request->done; }, 1);
  // The handle is read after the panel is gone, so the request object has to outlive the component
  // that made it. The result of the wait above is ignored because running out of time is the
  // expected end.
  EXPECT_FALSE(request->done);
}

}  // namespace
}  // namespace lumivale
