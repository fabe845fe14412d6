/*
 * Runs the blocking calls and HttpRequestQueue against a real HTTP server on loopback. The server
 * records requests on its own threads, and the tests read copies taken under its mutex. The queue
 * delivers results from poll(), on the thread that calls it, so its tests keep polling until a
 * condition holds. Routes that hold their reply until a gate opens let a test fix the order and
 * number of requests under way, while a silent listener and a closed port provide the failures.
 */
#include "platform/http_client.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <condition_variable>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

#include "platform/http_request_queue.h"
#include "platform/loopback.h"

namespace lumivale::platform {
namespace {

using namespace std::chrono_literals;

// One request as the server saw it: body is the raw text, while params and files are what httplib
// parsed from it. Keeping both lets a test check the encoding and the decoded values.
struct Received {
  std::string path;
  std::string body;
  std::string contentType;
  std::string cookie;
  std::multimap<std::string, std::string> params;
  httplib::MultipartFormDataMap files;
};

// The web interface on loopback: records what arrives and answers the way a real one would.
class WebServer {
 public:
  // Routes are set before the thread starts serving, and the port is bound here, so url() is right
  // as soon as the constructor returns.
  WebServer() {
    server_.Post("/echo", [this](const httplib::Request& req, httplib::Response& res) {
      record(req);
      res.set_content(req.body, "text/plain");
    });
    server_.Post("/upload", [this](const httplib::Request& req, httplib::Response& res) {
      record(req);
      res.set_content(R"({"result":"ok"})", "application/json");
    });
    server_.Get("/picture.png", [](const httplib::Request&, httplib::Response& res) {
      // The length is given because the content has a zero byte in it, where a plain literal would
      // end.
      res.set_content(std::string("\x89PNG\r\n\x1A\n\0\x01\x02", 11), "image/png");
    });
    server_.Post(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      res.status = std::stoi(req.matches[1]);
      res.set_content(R"({"error":"维护中"})", "application/json");
    });
    server_.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      res.status = std::stoi(req.matches[1]);
      res.set_content("missing", "text/plain");
    });
    // Answers only once the test opens the gate, to hold one request back behind others.
    server_.Post("/gate", [this](const httplib::Request&, httplib::Response& res) {
      // Waiting releases the mutex, so other handlers keep running. The 10 seconds keep a failed
      // test from hanging if the gate is never opened.
      std::unique_lock lock(mutex_);
      gateChanged_.wait_for(lock, 10s, [this] { return gateOpen_; });
      res.set_content("late", "text/plain");
    });
    // Held downloads: counted while in the handler, answered once the test opens the gate.
    server_.Get(R"(/held/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
      std::unique_lock lock(mutex_);
      heldOrder_.push_back(std::stoi(req.matches[1]));
      ++inHandler_;
      // The highest number of downloads held at the same moment, kept for the per-host limit
      // tests. The mutex is free during the wait below, so further requests can get in and be
      // counted.
      mostInHandler_ = std::max(mostInHandler_, inHandler_);
      gateChanged_.notify_all();
      gateChanged_.wait_for(lock, 10s, [this] { return gateOpen_; });
      // The wait returns with the mutex held again, so this change is guarded too.
      --inHandler_;
      res.set_content(req.matches[1].str(), "text/plain");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  // The order matters. Opening the gate lets held handlers finish; waiting until the server runs
  // is needed because httplib's stop() does nothing before that, and join() would then never
  // return.
  ~WebServer() {
    openGate();
    testing::waitFor([this] { return server_.is_running(); });
    server_.stop();
    thread_.join();
  }

  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  void openGate() {
    std::lock_guard lock(mutex_);
    gateOpen_ = true;
    gateChanged_.notify_all();
  }
  // Returns a copy, since handler threads may add to the list while the caller reads it.
  std::vector<Received> received() const {
    std::lock_guard lock(mutex_);
    return received_;
  }
  std::vector<int> heldOrder() const {
    std::lock_guard lock(mutex_);
    return heldOrder_;
  }
  int mostInHandler() const {
    std::lock_guard lock(mutex_);
    return mostInHandler_;
  }
  Received last() const {
    // With nothing received this gives an empty record, so a test fails on its comparisons instead
    // of on back() of an empty vector.
    auto all = received();
    return all.empty() ? Received{} : all.back();
  }

 private:
  void record(const httplib::Request& req) {
    std::lock_guard lock(mutex_);
    received_.push_back({req.path, req.body, req.get_header_value("Content-Type"), req.get_header_value("Cookie"),
                         {req.params.begin(), req.params.end()}, req.files});
  }

  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  // Guards the gate flag, the lists and the counters below, which handler threads and the test
  // thread share; mutable so that the const readers can lock it.
  mutable std::mutex mutex_;
  std::condition_variable gateChanged_;
  bool gateOpen_ = false;
  std::vector<Received> received_;
  std::vector<int> heldOrder_;
  int inHandler_ = 0;
  int mostInHandler_ = 0;
};

// "<missing>" keeps a field that never arrived apart from one that arrived empty.
std::string param(const Received& r, const std::string& name) {
  auto it = r.params.find(name);
  return it == r.params.end() ? "<missing>" : it->second;
}

// An address where a request gets no reply, so it ends by its time limit or by being cancelled.
std::string stalledUrl(const testing::Listener& listener) {
  return "http://127.0.0.1:" + std::to_string(listener.port()) + "/invoke/never";
}

TEST(FormEncode, PercentEncodesNamesAndValuesAsUtf8) {
  // A space becomes %20, not "+", and a real plus becomes %2B, so the two can't be confused.
  // Letters, digits and -._~ stay as they are, other bytes are escaped one by one, and a nameless
  // empty field still leaves its "=".
  const std::pair<FormFields, std::string> cases[] = {
      {{}, ""},
      {{{"Token", "abc"}}, "Token=abc"},
      {{{"a", "1"}, {"b", "2"}}, "a=1&b=2"},
      {{{"k", "a&b=c"}}, "k=a%26b%3Dc"},
      {{{"名", "值 1+2"}}, "%E5%90%8D=%E5%80%BC%201%2B2"},
      {{{"", ""}}, "="},
      {{{"safe", "AZaz09-._~"}, {"x", "%/?#\n"}}, "safe=AZaz09-._~&x=%25%2F%3F%23%0A"},
  };
  for (const auto& [fields, encoded] : cases) EXPECT_EQ(formEncode(fields), encoded);
}

TEST(HttpClient, BlockingPostDeliversFieldsIntactAndInOrder) {
  WebServer web;
  // The values would break a form that isn't escaped: "a&b=c" would split into two fields. The
  // empty one must still arrive as a field.
  const FormFields fields = {{"Token", "tok-1"}, {"text", "a&b=c"}, {"name", "你好 世界"}, {"empty", ""}};
  HttpResult r = postForm(web.url("/echo"), fields, 5, "session=42; lang=zh");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.status, 200);
  const Received got = web.last();
  EXPECT_EQ(got.body, formEncode(fields));
  // /echo returns the body it got, so this checks the way back as well.
  EXPECT_EQ(r.body, got.body);
  EXPECT_EQ(got.contentType, "application/x-www-form-urlencoded");
  EXPECT_EQ(got.cookie, "session=42; lang=zh");
  EXPECT_EQ(param(got, "Token"), "tok-1");
  EXPECT_EQ(param(got, "text"), "a&b=c");
  EXPECT_EQ(param(got, "name"), "你好 世界");
  EXPECT_EQ(param(got, "empty"), "");
}

TEST(HttpClient, EmptyFormSendsAnEmptyBody) {
  WebServer web;
  HttpResult r = postForm(web.url("/echo"), {});
  ASSERT_TRUE(r.ok) << r.error;
  const Received got = web.last();
  EXPECT_EQ(got.path, "/echo");
  EXPECT_EQ(got.body, "");
  // The form type is sent even with no fields.
  EXPECT_EQ(got.contentType, "application/x-www-form-urlencoded");
}

TEST(HttpClient, ErrorStatusFailsAndKeepsTheReply) {
  WebServer web;
  // A status outside the 200s counts as a failure, but status and body are kept so the caller can
  // read the server's error. 204, which has no body, counts as success.
  HttpResult r = postForm(web.url("/status/500"), {{"Token", "t"}});
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.status, 500);
  EXPECT_EQ(r.body, R"({"error":"维护中"})");
  EXPECT_EQ(r.error, "HTTP status 500");
  EXPECT_TRUE(postForm(web.url("/status/204"), {}).ok);
  // A redirect with nowhere to go is not the reply asked for.
  HttpResult moved = postForm(web.url("/status/302"), {});
  EXPECT_FALSE(moved.ok);
  EXPECT_EQ(moved.status, 302);
  EXPECT_NE(moved.error.find("302"), std::string::npos) << moved.error;
}

TEST(HttpClient, StalledServerTimesOutAfterTheLimit) {
  testing::Listener stalled;
  const auto start = std::chrono::steady_clock::now();
  HttpResult r = postForm(stalledUrl(stalled), {{"Token", "t"}}, 0.3);
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_FALSE(r.ok);
  // Status 0 means no HTTP reply came at all, unlike the 500 above, which is a reply.
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.error.find("Timeout"), std::string::npos) << r.error;
  // A little under the 300 ms limit, to allow for clocks that differ. The upper bound is wide so
  // that a slow machine doesn't fail the test.
  EXPECT_GE(took, 250ms);
  EXPECT_LT(took, 5s);
}

TEST(HttpClient, ClosedPortFails) {
  HttpResult r = postForm("http://127.0.0.1:" + std::to_string(testing::closedPort()) + "/invoke/x", {});
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.status, 0);
  EXPECT_FALSE(r.error.empty());
}

// The three kinds of part: a plain field with no type, a field with a type, and a file with a
// name. The image holds zero bytes, so its length of 10 is spelled out.
// expectLayoutUploadArrived() repeats these values, so change both together.
std::vector<MultipartPart> layoutUpload() {
  return {
      {"Token", std::nullopt, "", "tok"},
      {"json", std::nullopt, "text/plain; charset=utf-8", "3iBttmGDkrOY6qOdwwmc/uQ5FBa5hhXu"},
      {"img", "room.jpg", "image/jpeg", std::string("\xFF\xD8\xFF\0\0\x01 end", 10)},
  };
}

void expectLayoutUploadArrived(const Received& got) {
  // The boundary after this prefix is made up by the sender, so only the beginning is compared.
  EXPECT_EQ(got.contentType.rfind("multipart/form-data; boundary=", 0), 0u) << got.contentType;
  // Stops here when a part is absent, before the lookups below follow an iterator that may be
  // end().
  ASSERT_EQ(got.files.size(), 3u);
  EXPECT_EQ(got.files.find("Token")->second.content, "tok");
  EXPECT_EQ(got.files.find("json")->second.content, "3iBttmGDkrOY6qOdwwmc/uQ5FBa5hhXu");
  EXPECT_EQ(got.files.find("json")->second.content_type, "text/plain; charset=utf-8");
  const auto& img = got.files.find("img")->second;
  EXPECT_EQ(img.filename, "room.jpg");
  EXPECT_EQ(img.content_type, "image/jpeg");
  EXPECT_EQ(img.content, std::string("\xFF\xD8\xFF\0\0\x01 end", 10));
}

TEST(HttpClient, MultipartPartsArriveWithNamesTypesAndBytes) {
  WebServer web;
  HttpResult r = postMultipart(web.url("/upload"), layoutUpload(), 5);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.body, R"({"result":"ok"})");
  expectLayoutUploadArrived(web.last());
}

// Callbacks run inside poll(), on this thread, so done() may read what they write without a lock.
// It is checked after each poll, and false means the limit passed first.
template <class Pred>
bool pollUntil(HttpRequestQueue& queue, Pred done, std::chrono::milliseconds limit = 10s) {
  return testing::waitFor([&] {
    queue.poll();
    return done();
  }, limit);
}

TEST(HttpRequestQueue, RunsPostsUploadsAndDownloadsOnThePollingThread) {
  WebServer web;
  HttpRequestQueue queue;
  std::map<std::string, HttpResult> results;
  std::vector<std::thread::id> threads;
  auto keep = [&](std::string name) {
    // The inner lambda runs long after keep() has returned, so it holds its own copy of name;
    // results and threads belong to the test and are taken by reference.
    return [&, name](HttpResult r) {
      threads.push_back(std::this_thread::get_id());
      results[name] = std::move(r);
    };
  };
  queue.post(web.url("/echo"), {{"Token", "t"}, {"v", "中&文"}}, keep("post"));
  queue.upload(web.url("/upload"), layoutUpload(), keep("upload"));
  queue.download(web.url("/picture.png"), keep("download"));
  queue.download(web.url("/status/404"), keep("missing"));
  EXPECT_EQ(queue.pending(), 4u);
  EXPECT_TRUE(results.empty()) << "nothing completes inside the call that adds it";

  // The four requests may finish in any order, so results are kept by name and only their number
  // is waited for.
  ASSERT_TRUE(pollUntil(queue, [&] { return results.size() == 4; }));
  EXPECT_EQ(queue.pending(), 0u);
  for (auto id : threads) EXPECT_EQ(id, std::this_thread::get_id());

  EXPECT_TRUE(results["post"].ok);
  EXPECT_EQ(results["post"].body, "Token=t&v=%E4%B8%AD%26%E6%96%87");
  EXPECT_TRUE(results["upload"].ok);
  EXPECT_TRUE(results["download"].ok);
  EXPECT_EQ(results["download"].body, std::string("\x89PNG\r\n\x1A\n\0\x01\x02", 11));
  EXPECT_FALSE(results["missing"].ok);
  // Downloads keep the status and body of an error reply, as the blocking calls do.
  EXPECT_EQ(results["missing"].status, 404);
  EXPECT_EQ(results["missing"].body, "missing");

  // The server's order isn't fixed either, so the upload is looked up by its path.
  for (const Received& got : web.received()) {
    if (got.path == "/upload") expectLayoutUploadArrived(got);
  }
}

TEST(HttpRequestQueue, CallsBackInCompletionOrderExactlyOnce) {
  WebServer web;
  HttpRequestQueue queue;
  std::vector<std::string> order;
  // Added first but held by the server, so the second request finishes ahead of it and its
  // callback must not wait for the first.
  queue.post(web.url("/gate"), {}, [&](HttpResult r) { order.push_back("gate:" + r.body); });
  queue.post(web.url("/echo"), {{"n", "1"}}, [&](HttpResult r) { order.push_back("echo:" + r.body); });
  ASSERT_TRUE(pollUntil(queue, [&] { return !order.empty(); }));
  EXPECT_EQ(order, std::vector<std::string>{"echo:n=1"});
  // The held request still counts as pending.
  EXPECT_EQ(queue.pending(), 1u);

  web.openGate();
  ASSERT_TRUE(pollUntil(queue, [&] { return order.size() == 2; }));
  // Extra polls with nothing left to do; a callback delivered twice would show up in order.
  for (int i = 0; i < 20; ++i) queue.poll();
  EXPECT_EQ(order, (std::vector<std::string>{"echo:n=1", "gate:late"}));
}

TEST(HttpRequestQueue, TimeLimitEndsAStalledRequest) {
  testing::Listener stalled;
  // Here the limit belongs to the queue and applies without being passed with the request.
  HttpRequestQueue queue(HttpQueueSettings{300ms});
  int calls = 0;
  HttpResult result;
  const auto start = std::chrono::steady_clock::now();
  queue.post(stalledUrl(stalled), {{"Token", "t"}}, [&](HttpResult r) {
    ++calls;
    result = std::move(r);
  });
  ASSERT_TRUE(pollUntil(queue, [&] { return calls > 0; }));
  // curl's own clock may run a hair ahead of ours.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 250ms);
  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.error.find("Timeout"), std::string::npos) << result.error;
  for (int i = 0; i < 20; ++i) queue.poll();
  EXPECT_EQ(calls, 1);
}

TEST(HttpRequestQueue, UnreachableServerCallsBackOnceWithFailure) {
  HttpRequestQueue queue;
  int calls = 0;
  HttpResult result;
  // The refused connection may be noticed at once, but the result still comes through poll().
  queue.post("http://127.0.0.1:" + std::to_string(testing::closedPort()) + "/invoke/gang/info", {{"Token", "t"}},
             [&](HttpResult r) {
               ++calls;
               result = std::move(r);
             });
  ASSERT_TRUE(pollUntil(queue, [&] { return calls > 0; }));
  for (int i = 0; i < 20; ++i) queue.poll();
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.status, 0);
}

TEST(HttpRequestQueue, RequestThatCannotStartFailsAtTheNextPoll) {
  HttpRequestQueue queue;
  std::vector<HttpResult> results;
  // Neither request can be sent: gopher isn't accepted for downloads, nor a file address for a
  // post. The failure is kept for poll(), so a caller never has its callback run inside the call
  // that adds the request.
  queue.download("gopher://127.0.0.1/1", [&](HttpResult r) { results.push_back(std::move(r)); });
  queue.post("file:///etc/hostname", {}, [&](HttpResult r) { results.push_back(std::move(r)); });
  EXPECT_TRUE(results.empty());
  ASSERT_TRUE(pollUntil(queue, [&] { return results.size() == 2; }));
  for (const HttpResult& r : results) {
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
  }
}

TEST(HttpRequestQueue, FileUrlsReadLocalFilesLikeDownloads) {
  const std::string path = ::testing::TempDir() + "platform_http_queue_file.bin";
  const std::string content("cached\0bytes", 12);
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the download starts. The content has a zero byte, hence the explicit 12 above.
  std::ofstream(path, std::ios::binary) << content;
  HttpRequestQueue queue;
  std::vector<HttpResult> results;
  queue.download("file://" + path, [&](HttpResult r) { results.push_back(std::move(r)); });
  queue.download("file://" + path + ".missing", [&](HttpResult r) { results.push_back(std::move(r)); });
  ASSERT_TRUE(pollUntil(queue, [&] { return results.size() == 2; }));
  std::remove(path.c_str());
  // The two may finish in either order, so they are told apart by success. If both had failed or
  // both succeeded, a check below would catch it.
  const HttpResult& found = results[0].ok ? results[0] : results[1];
  const HttpResult& missing = results[0].ok ? results[1] : results[0];
  EXPECT_TRUE(found.ok) << found.error;
  EXPECT_EQ(found.body, content);
  EXPECT_FALSE(missing.ok);
}

TEST(HttpRequestQueue, PerHostLimitQueuesTheRestInOrderAndDropsWhatIsNoLongerWanted) {
  WebServer web;
  HttpQueueSettings settings;
  settings.perHostLimit = 1;
  HttpRequestQueue queue(settings);
  std::vector<int> done;
  bool wanted2 = true;
  for (int i = 0; i < 5; ++i)
    queue.download(
        web.url("/held/" + std::to_string(i)), [&, i](HttpResult r) {
          // The server sends a fixed content with its length, so the result must report the length
          // as known.
          EXPECT_TRUE(r.ok) << r.error;
          EXPECT_TRUE(r.lengthKnown);
          done.push_back(i);
        },
        [&, i] { return i != 2 || wanted2; });
  EXPECT_EQ(queue.pending(), 5u);
  // The first download starts as it is added, and the other four wait behind it; pending() counts
  // all five.
  EXPECT_EQ(queue.waiting(), 4u);
  ASSERT_TRUE(pollUntil(queue, [&] { return web.heldOrder().size() == 1; }));
  // The first is held at the server; the others have not even connected.
  for (int i = 0; i < 20; ++i) queue.poll();
  EXPECT_EQ(web.heldOrder(), std::vector<int>{0});
  // Changed while number 2 is still waiting. The queue asks again before starting a download, so 2
  // is dropped: it never reaches the server, its callback isn't run, and it no longer counts as
  // pending.
  wanted2 = false;
  web.openGate();
  ASSERT_TRUE(pollUntil(queue, [&] { return done.size() == 4; }));
  EXPECT_EQ(web.heldOrder(), (std::vector<int>{0, 1, 3, 4}));
  EXPECT_EQ(done, (std::vector<int>{0, 1, 3, 4}));
  EXPECT_EQ(queue.pending(), 0u);
  EXPECT_EQ(web.mostInHandler(), 1);
}

TEST(HttpRequestQueue, PerHostLimitHoldsTheTransfersInFlightAndAllArrive) {
  WebServer web;
  HttpQueueSettings settings;
  settings.perHostLimit = 3;
  HttpRequestQueue queue(settings);
  std::vector<int> done;
  for (int i = 0; i < 40; ++i)
    queue.download(web.url("/held/" + std::to_string(i)), [&, i](HttpResult r) {
      if (r.ok) done.push_back(i);
    });
  ASSERT_TRUE(pollUntil(queue, [&] { return web.heldOrder().size() == 3; }));
  for (int i = 0; i < 20; ++i) queue.poll();
  EXPECT_EQ(web.heldOrder().size(), 3u);
  // 40 downloads less the 3 under way; the polls above must not have started more.
  EXPECT_EQ(queue.waiting(), 37u);
  web.openGate();
  ASSERT_TRUE(pollUntil(queue, [&] { return done.size() == 40; }));
  EXPECT_LE(web.mostInHandler(), 3);
  // Started in the order they were added, a few at a time.
  const auto order = web.heldOrder();
  // With three in flight, up to two earlier downloads may reach the server later than this one. So
  // the first arrival can be 0, 1 or 2, and arrival k is at most number k + 2.
  for (size_t k = 0; k < order.size(); ++k) EXPECT_LE(static_cast<size_t>(order[k]), k + 2) << k;
}

TEST(HttpRequestQueue, DestructionCancelsWithoutCallingBack) {
  testing::Listener stalled;
  // Shared with the callbacks, so the count outlives the queue and can be read after the inner
  // block.
  auto calls = std::make_shared<int>(0);
  {
    HttpRequestQueue queue;
    queue.post(stalledUrl(stalled), {}, [calls](HttpResult) { ++*calls; });
    queue.download(stalledUrl(stalled), [calls](HttpResult) { ++*calls; });
    // Gives both requests the chance to get under way, so that running transfers are cancelled and
    // not just queued ones. Other tests rely on this silence too, as the locals their callbacks
    // refer to are destroyed before the queue.
    for (int i = 0; i < 10; ++i) queue.poll();
  }
  EXPECT_EQ(*calls, 0);
}

TEST(HttpRequestQueue, CallbackMayQueueTheNextRequest) {
  WebServer web;
  HttpRequestQueue queue;
  std::vector<std::string> bodies;
  queue.post(web.url("/echo"), {{"step", "1"}}, [&](HttpResult first) {
    bodies.push_back(first.body);
    // Adds to the queue while poll() is still delivering the first result, so the queue must allow
    // its list of requests to change during a callback. The second request then finishes in a
    // later poll.
    queue.post(web.url("/echo"), {{"step", "2"}}, [&](HttpResult second) { bodies.push_back(second.body); });
  });
  ASSERT_TRUE(pollUntil(queue, [&] { return bodies.size() == 2; }));
  EXPECT_EQ(bodies, (std::vector<std::string>{"step=1", "step=2"}));
}

}  // namespace
}  // namespace lumivale::platform
