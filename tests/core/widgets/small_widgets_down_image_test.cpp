// A user's picture from the static file server into the raw picture of a seat.

#include <gtest/gtest.h>
#include <httplib.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/services/client_settings.h"
#include "core/widgets/down_image.h"
#include "core/web/global_vars.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "platform/image_codec.h"
#include "support/web_test_server.h"
#include "ui/raw_image.h"
#include "support/offline.h"

namespace lumivale {
namespace {

// Makes a 3 by 2 picture in one colour. The red value is the picture's identity: shows() looks for
// it to tell which download is on screen.
platform::Bytes png(uint8_t red) {
  platform::Image image{3, 2, {}};
  for (int i = 0; i < 6; ++i) image.rgba.insert(image.rgba.end(), {red, 10, 20, 255});
  return platform::encodePng(image).value();
}

// The static file server: pictures by path, every request's full target (path and query) kept,
// and paths that hold their answer until released.
class PictureServer {
 public:
  PictureServer() {
    // Handlers run on the server's own threads while the test calls serve(), hold() and targets(),
    // so the shared maps and the list are touched only under the mutex.
    server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
      std::unique_lock lock(mutex_);
      // Recorded before the wait, so a test can see that a held request has arrived although it is
      // still unanswered.
      targets_.push_back(req.target);
      changed_.notify_all();
      // Waiting gives up the mutex, so other requests are answered while this one is held. The
      // stopping flag lets a held handler leave during shutdown.
      changed_.wait(lock, [&] { return held_.count(req.path) == 0 || stopping_; });
      // The file is looked up after the wait, so what counts is the content at the moment of
      // release.
      auto it = files_.find(req.path);
      if (it == files_.end()) {
        res.status = 404;
        return;
      }
      res.set_content(it->second, "image/png");
    });
    // Binding happens here and not in the thread, so port() is valid as soon as the constructor
    // returns.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~PictureServer() {
    {
      // Held handlers must be woken before the server stops, or join() below would wait for them
      // without end. The inner scope drops the mutex first, because a woken handler needs it to
      // finish.
      std::lock_guard lock(mutex_);
      stopping_ = true;
      changed_.notify_all();
    }
    server_.stop();
    thread_.join();
  }
  int port() const { return port_; }
  void serve(const std::string& path, const platform::Bytes& bytes) {
    std::lock_guard lock(mutex_);
    files_[path] = std::string(bytes.begin(), bytes.end());
  }
  void hold(const std::string& path) {
    std::lock_guard lock(mutex_);
    held_[path] = true;
  }
  void release() {
    std::lock_guard lock(mutex_);
    held_.clear();
    changed_.notify_all();
  }
  // Returns a copy, since handlers may append to the list as soon as the lock is released.
  std::vector<std::string> targets() const {
    std::lock_guard lock(mutex_);
    return targets_;
  }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::string, std::string> files_;
  std::map<std::string, bool> held_;
  std::vector<std::string> targets_;
  bool stopping_ = false;
};

// The picture server is declared before the engine and so outlives it. Its port is passed on
// through GlobalVars, which is why SetUp applies the settings before any picture is asked for.
class DownImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClientSettings settings = testing::offlineSettings();
    settings.resHost = "127.0.0.1:" + std::to_string(server.port());
    GlobalVars::apply(settings);
    makeSeat();
  }
  void TearDown() override { GlobalVars::apply(testing::offlineSettings()); }
  // The loader and the raw picture sit on the same object, and the tests watch the loader's
  // downloads appear in that picture.
  void makeSeat() {
    engine::GameObject* seat = engine::GameObject::Create("Seat");
    picture = seat->AddComponent<ui::RawImage>();
    loader = seat->AddComponent<DownImage>();
  }
  bool shows(uint8_t red) const {
    // The texture is checked for null first, because a new seat has none.
    return picture->texture && picture->texture->width() == 3 && picture->texture->GetPixel(0, 0).r == red;
  }
  // Transfers advance only as frames are stepped.
  bool requested(size_t n) {
    return testing::stepUntilDone(engine, [&] { return server.targets().size() >= n; });
  }
  // Used where nothing should change, so there is no condition to wait for. The real pause gives
  // the server's threads time to answer, and the frames after it let the client take in the reply.
  void settle() {
    engine.stepFrames(10);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    engine.stepFrames(10);
  }

  PictureServer server;
  engine::Engine engine;
  ui::RawImage* picture = nullptr;
  DownImage* loader = nullptr;
};

TEST_F(DownImageTest, TheUsersPictureIsFetchedByThousandsAndShown) {
  server.serve("/resources/user/12/12345.png", png(200));
  server.serve("/resources/user/0/999.png", png(90));
  // The folder is the id divided by 1000 without the remainder: 12345 lies in 12, and 999 lies in
  // 0.
  loader->LoadImage(12345);
  ASSERT_TRUE(testing::stepUntilDone(engine, [&] { return shows(200); }));
  loader->LoadImage(999);
  ASSERT_TRUE(testing::stepUntilDone(engine, [&] { return shows(90); }));
  // The query is part of the recorded target, and the list has exactly two entries, so a repeated
  // request would fail here.
  EXPECT_EQ(server.targets(), (std::vector<std::string>{"/resources/user/12/12345.png?default=avata/ic_launcher.png",
                                                        "/resources/user/0/999.png?default=avata/ic_launcher.png"}));
}

TEST_F(DownImageTest, AFailedOrUnreadableDownloadLeavesThePictureAsItWas) {
  server.serve("/resources/user/2000/2000001.png", png(120));
  loader->LoadImage(2000001);
  ASSERT_TRUE(testing::stepUntilDone(engine, [&] { return shows(120); }));
  // The pointer is kept, so even a new texture with the same pixels would count as a change.
  const auto before = picture->texture;

  loader->LoadImage(2000002);  // not on the server: 404
  // requested() proves that the request reached the server, and settle() then lets the failure be
  // handled. Without the first, the check at the end could pass before anything had happened.
  ASSERT_TRUE(requested(2));
  settle();
  // This one succeeds as a transfer, with status 200, but its bytes cannot be decoded as a
  // picture.
  server.serve("/resources/user/2000/2000003.png", platform::Bytes{'n', 'o', 't', ' ', 'p', 'n', 'g'});
  loader->LoadImage(2000003);
  ASSERT_TRUE(requested(3));
  settle();
  EXPECT_EQ(picture->texture, before);
}

TEST_F(DownImageTest, ANewerRequestWinsOverOneStillRunning) {
  server.serve("/resources/user/2000/2000001.png", png(11));
  server.serve("/resources/user/2000/2000002.png", png(22));
  // Held before the load starts, so the first request cannot finish ahead of the second.
  server.hold("/resources/user/2000/2000001.png");
  loader->LoadImage(2000001);
  ASSERT_TRUE(requested(1));
  loader->LoadImage(2000002);
  ASSERT_TRUE(testing::stepUntilDone(engine, [&] { return shows(22); }));
  // Both pictures are now complete on the server, and the older reply is the last to arrive. Going
  // by arrival alone, the seat would end up showing 11.
  server.release();
  // The older picture arrives now; the seat keeps the newer one.
  settle();
  settle();
  EXPECT_TRUE(shows(22));
}

}  // namespace
}  // namespace lumivale
