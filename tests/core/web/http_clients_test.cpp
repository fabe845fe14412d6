/*
 * Runs the blocking post, the background post and the download handle against a local web server
 * and checks what is sent, returned and logged. The blocking client throws to its caller, while
 * the background one hands its callback an empty optional during a later frame, so tests must step
 * the engine before they look at results. The fixture points GlobalVars at the test server before
 * each test and at the offline settings afterwards, because the clients take their address from
 * that shared state.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "core/services/client_settings.h"
#include "core/web/download_handle.h"
#include "core/web/global_vars.h"
#include "core/web/http_helper.h"
#include "core/web/http_tool.h"
#include "engine/debug_log.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "support/web_test_server.h"
#include "support/offline.h"

namespace lumivale {
namespace {

using testing::WebTestServer;

class HttpClientsTest : public ::testing::Test {
 protected:
  void SetUp() override { GlobalVars::apply(web.pointSettings(ClientSettings{})); }
  void TearDown() override { GlobalVars::apply(testing::offlineSettings()); }

  // Created on first use and kept for the rest of the test, so several posts share one component
  // and pendingRequests counts them together.
  HttpTool& tool() {
    if (!tool_) {
      tool_ = engine::GameObject::Create("GameRoot")->AddComponent<HttpTool>();
      tool_->Init();
    }
    return *tool_;
  }
  // Posts in the background and steps frames until every callback has run.
  std::vector<std::optional<std::string>> postInBackground(const std::string& path, const WebForm& form) {
    std::vector<std::optional<std::string>> replies;
    tool().Post(path, form, [&](const std::optional<std::string>& reply) { replies.push_back(reply); });
    // Callbacks run only while frames are stepped. Going on after the first reply lets callers,
    // which compare the whole vector, notice a callback that runs twice.
    EXPECT_TRUE(testing::stepUntilDone(engine, [&] { return !replies.empty(); }));
    engine.stepFrames(3);  // a second callback would come now
    return replies;
  }

  WebTestServer web;
  engine::Engine engine;
  engine::LogCapture log;
  HttpTool* tool_ = nullptr;
};

TEST_F(HttpClientsTest, AHugeReplyIsLoggedAsItsFirstKilobyteAndItsLength) {
  constexpr size_t kReplyBytes = 50u << 20;
  const std::string head = R"({"list":")";
  std::string reply = head + "房";  // a character across the cut
  // Here reply holds 9 + 3 = 12 bytes and the closing quote and brace take 2, so 52428800 - 14 x's
  // bring it to exactly 50 MiB.
  reply += std::string(kReplyBytes - reply.size() - 2, 'x') + "\"}";
  ASSERT_EQ(reply.size(), kReplyBytes);
  std::string text = reply;
  // Replaces three x's with one three-byte character, so the length stays the same while the cut
  // at 1024 falls after its first byte. The log has to stop at 1023, as part of a character would
  // be invalid UTF-8.
  text.replace(HttpHelper::kLoggedReplyBytes - 1, 3, "房");  // its bytes 1023..1025
  web.answer("/invoke/item/big", text);
  web.answer("/invoke/item/big_error", text, 500);
  const auto replyLines = [&] {
    std::vector<std::string> found;
    for (const auto& line : log.lines())
      if (line.text.find(R"({"list":")") != std::string::npos) found.push_back(line.text);
    return found;
  };

  const Json tree = HttpHelper::GetJsonDataFromResponse(HttpHelper::CreatePostHttpResponse("/invoke/item/big", {}, 5));
  // The whole value, 52428800 - 9 - 2 bytes, reaches the parser; the limit applies to the log
  // alone.
  EXPECT_EQ(tree["list"].get<std::string>().size(), kReplyBytes - head.size() - 2);
  auto lines = replyLines();
  ASSERT_EQ(lines.size(), 1u);
  // The expected line is 1023 bytes of text, 5 for " ... " and 23 for the length note: 1051
  // against a limit of 1064.
  EXPECT_LE(lines[0].size(), HttpHelper::kLoggedReplyBytes + 40);
  EXPECT_TRUE(lines[0].starts_with(text.substr(0, HttpHelper::kLoggedReplyBytes - 1) + " ... ")) << lines[0].substr(1000);
  EXPECT_TRUE(lines[0].ends_with("(52428800 bytes in all)"));

  // Otherwise the line from the blocking post would be found again and the count below would be
  // two.
  log.clear();
  EXPECT_EQ(postInBackground("/invoke/item/big_error", {}), std::vector<std::optional<std::string>>{std::nullopt});
  lines = replyLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_LE(lines[0].size(), HttpHelper::kLoggedReplyBytes + 60);
  EXPECT_TRUE(log.contains(engine::LogChannel::Error, "HTTP status 500\n{\"list\""));

  // A short reply is logged whole.
  EXPECT_EQ(HttpHelper::replyForLog(R"({"ok":1})"), R"({"ok":1})");
}

TEST_F(HttpClientsTest, FormWithoutFieldsPostsAnEmptyBody) {
  web.answer("/invoke/function/get_item_category", R"({"list":[]})");
  HttpHelper::CreatePostHttpResponse("/invoke/function/get_item_category", {}, 5);
  postInBackground("/invoke/function/get_item_category", {});
  const auto sent = web.requestsTo("/invoke/function/get_item_category");
  ASSERT_EQ(sent.size(), 2u);
  for (const auto& request : sent) {
    EXPECT_EQ(request.body, "");
    // Only the start is compared, so a charset parameter after the type is allowed.
    EXPECT_TRUE(request.contentType.starts_with("application/x-www-form-urlencoded")) << request.contentType;
  }
}

TEST_F(HttpClientsTest, FieldsArriveIntactAndInOrderFromBothClients) {
  web.answer("/invoke/gang/rename", R"({"ok":1})");
  // The text values hold characters with a meaning in a form body. Left unescaped, "a&b=c" would
  // split into Token=a and a second field b=c, and a + would be read as a space. The number 12
  // arrives as text.
  const WebForm form{{"Token", "a&b=c"}, {"name", "小屋 & 花园=家"}, {"level", 12}, {"key_info", "Lv.k+%20/?"}};
  const std::vector<std::pair<std::string, std::string>> expected{
      {"Token", "a&b=c"}, {"name", "小屋 & 花园=家"}, {"level", "12"}, {"key_info", "Lv.k+%20/?"}};

  auto reply = HttpHelper::GetResponseString(HttpHelper::CreatePostHttpResponse("/invoke/gang/rename", form, 5));
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->at("ok"), 1);
  EXPECT_EQ(postInBackground("/invoke/gang/rename", form), (std::vector<std::optional<std::string>>{R"({"ok":1})"}));

  const auto sent = web.requestsTo("/invoke/gang/rename");
  ASSERT_EQ(sent.size(), 2u);
  for (const auto& request : sent) EXPECT_EQ(request.form, expected);
}

TEST_F(HttpClientsTest, ErrorReplyBecomesAToastAndNoResult) {
  web.answer("/invoke/item/use", R"({"error":"物品不存在"})");
  // An error field in the reply is not a failure of the transport: nothing is thrown, the message
  // becomes a warning and the result is empty, so callers must test it before use.
  auto reply = HttpHelper::GetResponseString(HttpHelper::CreatePostHttpResponse("/invoke/item/use", {{"Token", "t"}}, 5));
  EXPECT_FALSE(reply);
  EXPECT_TRUE(log.contains(engine::LogChannel::Warning, "物品不存在"));

  // The tree reader makes no test of its own.
  auto tree = HttpHelper::GetJsonDataFromResponse(HttpHelper::CreatePostHttpResponse("/invoke/item/use", {}, 5));
  EXPECT_EQ(tree.at("error"), "物品不存在");
}

TEST_F(HttpClientsTest, UnreadableRepliesAndErrorStatusesRaiseToTheCaller) {
  web.answer("/invoke/a/text", "not json");
  web.answer("/invoke/a/array", "[1,2]");
  web.answer("/invoke/a/gone", R"({"ok":1})", 500);
  EXPECT_THROW(HttpHelper::GetResponseString(HttpHelper::CreatePostHttpResponse("/invoke/a/text", {}, 5)),
               HttpHelper::Failure);
  EXPECT_THROW(HttpHelper::GetJsonDataFromResponse(HttpHelper::CreatePostHttpResponse("/invoke/a/text", {}, 5)),
               HttpHelper::Failure);
  // The array is valid JSON, but GetResponseString does not accept it at the top level, while the
  // tree reader below does.
  EXPECT_THROW(HttpHelper::GetResponseString(HttpHelper::CreatePostHttpResponse("/invoke/a/array", {}, 5)),
               HttpHelper::Failure);
  EXPECT_TRUE(HttpHelper::GetJsonDataFromResponse(HttpHelper::CreatePostHttpResponse("/invoke/a/array", {}, 5)).is_array());
  // An error status throws from the post itself, before a reader sees the body, even though that
  // body is good JSON.
  EXPECT_THROW(HttpHelper::CreatePostHttpResponse("/invoke/a/gone", {}, 5), HttpHelper::Failure);

  // In the background an error status is a failure too: nothing, and the reply goes to the log.
  EXPECT_EQ(postInBackground("/invoke/a/gone", {}), (std::vector<std::optional<std::string>>{std::nullopt}));
  EXPECT_TRUE(log.contains(engine::LogChannel::Error, "500\n{\"ok\":1}"));
}

TEST_F(HttpClientsTest, BackgroundPostToAClosedPortCallsBackOnceWithNothing) {
  ClientSettings s;
  s.webPort = testing::refusingPort();
  GlobalVars::apply(s);
  EXPECT_EQ(postInBackground("/invoke/item/find_items", {{"Token", "t"}}),
            (std::vector<std::optional<std::string>>{std::nullopt}));
  EXPECT_FALSE(log.lines().empty());
  EXPECT_THROW(HttpHelper::CreatePostHttpResponse("/invoke/item/find_items", {}, 5), HttpHelper::Failure);
}

TEST_F(HttpClientsTest, StalledServerMakesTheBlockingPostFailAfterItsTimeOut) {
  web.stall("/invoke/user/get_self_info");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_THROW(HttpHelper::CreatePostHttpResponse("/invoke/user/get_self_info", {{"Token", "t"}}, 0.5), HttpHelper::Failure);
  const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  web.release();
  // The lower bound leaves some slack for timers. The upper one is loose so that a busy machine
  // does not fail the test, yet it still tells a time-out from an endless wait.
  EXPECT_GE(waited, 0.45);
  EXPECT_LT(waited, 4.0);
}

TEST_F(HttpClientsTest, CallbacksRunOnTheFrameThatPollsAndAFailingOneSparesTheOthers) {
  web.answer("/invoke/a/one", R"({"n":1})");
  int calls = 0;
  // The sum tells the outcomes apart: 1 from the throwing callback and 10 from the second one with
  // a reply make 11, while an empty reply would give 101 and a callback run twice 12 or 21.
  tool().Post("/invoke/a/one", {}, [&](const std::optional<std::string>&) {
    ++calls;
    throw std::runtime_error("caller broke");
  });
  tool().Post("/invoke/a/one", {}, [&](const std::optional<std::string>& reply) { calls += reply ? 10 : 100; });
  tool().Post("/invoke/a/one", {}, nullptr);  // no callback: the reply is dropped
  EXPECT_EQ(calls, 0);  // nothing runs inside Post
  // Waits on the pending count and not on calls, since the third post has no callback to report
  // its end.
  ASSERT_TRUE(testing::stepUntilDone(engine, [&] { return tool().pendingRequests() == 0; }));
  EXPECT_EQ(calls, 11);
  EXPECT_TRUE(log.contains(engine::LogChannel::Error, "caller broke"));
  // This map entry is not what form posts send: both clients' posts above arrive as
  // application/x-www-form-urlencoded.
  EXPECT_EQ(tool().requestHeader.at("Content-Type"), "application/json");
}

// Where the web interface has moved a path, all three clients reach the new place.
TEST_F(HttpClientsTest, BlockingPostsBackgroundPostsAndDownloadsFollowRedirects) {
  const WebForm form{{"Token", "t"}, {"name", "a&b"}};
  const std::vector<std::pair<std::string, std::string>> fields{{"Token", "t"}, {"name", "a&b"}};
  // 301, 302 and 303 go on as a GET without the form, as browsers do; 307 and 308 repeat the post.
  for (int status : {301, 302, 303, 307, 308}) {
    SCOPED_TRACE(status);
    // The status is part of both paths, so the two arrivals counted below belong to this round
    // alone.
    const std::string from = "/invoke/user/get_self_info" + std::to_string(status);
    const std::string to = "/moved/get_self_info" + std::to_string(status);
    web.redirect(from, to, status);
    // The same JSON is registered both ways because the request arrives as a GET after 301 to 303
    // and as a POST after 307 and 308; the clients must read {"n":1} in either case.
    web.serveFile(to, platform::Bytes{'{', '"', 'n', '"', ':', '1', '}'}, "application/json");
    web.answer(to, R"({"n":1})");

    auto reply = HttpHelper::GetResponseString(HttpHelper::CreatePostHttpResponse(from, form, 5));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->at("n"), 1);
    EXPECT_EQ(postInBackground(from, form), (std::vector<std::optional<std::string>>{R"({"n":1})"}));

    const auto arrived = web.requestsTo(to);
    ASSERT_EQ(arrived.size(), 2u);
    for (const auto& request : arrived) {
      if (status < 307) {
        EXPECT_EQ(request.method, "GET");
      } else {
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.form, fields);
      }
    }
  }

  web.serveFile("/res/items/b.png", platform::Bytes{1, 2, 3});
  // The target is an absolute address here, where the posts above were sent on to a bare path.
  web.redirect("/res/items/a.png", "http://127.0.0.1:" + std::to_string(web.port()) + "/res/items/b.png");
  auto download = DownloadHandle::Start(HttpHelper::getResURL("items/a.png"));
  ASSERT_TRUE(testing::stepUntilDone(engine, [&] { return download->isDone(); }));
  EXPECT_FALSE(download->hasError()) << download->error();
  EXPECT_EQ(download->bytes(), (platform::Bytes{1, 2, 3}));
}

TEST_F(HttpClientsTest, FiveRedirectsAreFollowedAndALoopOrASixthFails) {
  // A chain of five reaches its end.
  for (int i = 0; i < 5; ++i) web.redirect("/invoke/chain/" + std::to_string(i), "/invoke/chain/" + std::to_string(i + 1), 307);
  web.answer("/invoke/chain/5", R"({"end":true})");
  EXPECT_TRUE(HttpHelper::GetResponseString(HttpHelper::CreatePostHttpResponse("/invoke/chain/0", {}, 5)));
  // One more is too many, and a loop never ends by itself.
  web.redirect("/invoke/chain/far", "/invoke/chain/0", 307);
  web.redirect("/invoke/loop/a", "/invoke/loop/b");
  web.redirect("/invoke/loop/b", "/invoke/loop/a");
  web.redirect("/res/loop.png", "/res/loop.png");
  // The way from far runs over 0, 1, 2, 3 and 4 to 5, which takes six redirects, one above the
  // limit.
  for (const char* path : {"/invoke/chain/far", "/invoke/loop/a"}) {
    SCOPED_TRACE(path);
    log.clear();
    EXPECT_THROW(HttpHelper::CreatePostHttpResponse(path, {{"Token", "t"}}, 5), HttpHelper::Failure);
    EXPECT_EQ(postInBackground(path, {{"Token", "t"}}), (std::vector<std::optional<std::string>>{std::nullopt}));
    EXPECT_TRUE(log.contains(engine::LogChannel::Error, "redirect")) << "the failure names its cause";
  }
  // Each client asks for a, b, a, b, a, b before it gives up, and both post once: 2 * 6 = 12.
  EXPECT_EQ(web.count("/invoke/loop/a") + web.count("/invoke/loop/b"), 12u);  // twice the first and five more
  auto download = DownloadHandle::Start(HttpHelper::getResURL("loop.png"));
  ASSERT_TRUE(testing::stepUntilDone(engine, [&] { return download->isDone(); }));
  EXPECT_TRUE(download->hasError());
  // The picture redirects to itself, so one download makes the first request and five more to the
  // same path.
  EXPECT_EQ(web.count("/res/loop.png"), 6u);
}

TEST_F(HttpClientsTest, RedirectThatLeavesHttpOrGoesNowhereFails) {
  web.redirect("/res/secret.png", "file:///etc/hostname");
  auto download = DownloadHandle::Start(HttpHelper::getResURL("secret.png"));
  web.redirect("/invoke/a/nowhere", "");
  // With an empty target there is no place to go on to, and the post throws instead of passing off
  // the redirect reply as a result.
  EXPECT_THROW(HttpHelper::CreatePostHttpResponse("/invoke/a/nowhere", {}, 5), HttpHelper::Failure);
  ASSERT_TRUE(testing::stepUntilDone(engine, [&] { return download->isDone(); }));
  EXPECT_TRUE(download->hasError());
  EXPECT_TRUE(download->bytes().empty());
}

}  // namespace
}  // namespace lumivale
