/*
 * Tests the picture cache: how a URL becomes a file name, how make dates are read, and when a
 * stored copy may stand in for a download. GetCachedWWW chooses between copy and source when it is
 * called, and the returned handle's url() tells which was chosen. The transfer then needs engine
 * steps, and a task of the manager writes the copy once it is done. A copy has a companion file
 * ending in ".url", and the two are expected to exist or be missing together. Most tests change or
 * delete the source between fetches, so that the bytes show who answered.
 */
#include "core/web/web_network_manager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/application.h"
#include "engine/debug_log.h"
#include "engine/engine.h"
#include "platform/image_codec.h"
#include "platform/loopback.h"
#include "support/web_test_server.h"

#include <sys/wait.h>
#include <thread>

namespace lumivale {
namespace {

namespace fs = std::filesystem;

// Each half of the URL is hashed by multiplying by 31 and adding the next unit; the first half
// fills the upper 32 bits. For "abcd", "ab" gives 97*31+98 = 3105 and "cd" gives 99*31+100 = 3169,
// so the name is 3105*2^32 + 3169 = 13335873457249. With an odd length the second half is the
// longer one, so "a" is just 97.
TEST(CacheNames, FollowTheHalvesOfTheUrl) {
  // A negative second half is widened with ones, which cover the upper 32 bits, so the two ".css"
  // URLs get one name although they begin differently. Of the endings here only ".mp3" is carried
  // over into the file name.
  struct Case {
    const char* url;
    const char* name;
  } cases[] = {
      {"abcd", "13335873457249"},
      {"abcde", "13335873552420"},
      {"res/item/1/1234.css", "-1951757707"},
      {"xyz/item/1/1234.css", "-1951757707"},  // a negative second half hides the first
      {"a.mp3", "13112535262960.mp3"},
      {"a", "97"},
      {"", "0"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WebNetworkManager::cachePath("/cache", c.url), fs::path("/cache") / c.name) << c.url;
  EXPECT_EQ(WebNetworkManager::GetInt64HashCode("abcd"), 13335873457249);
  // Code units, not bytes: "房" is one UTF-16 unit (0x623F), "😀" two (a surrogate pair).
  EXPECT_EQ(WebNetworkManager::GetInt64HashCode("房"), 0x623F);
  // Two units make two halves of one each: the high surrogate goes to the upper 32 bits, the low
  // one to the lower.
  EXPECT_EQ(WebNetworkManager::GetInt64HashCode("😀"), (int64_t{0xD83D} << 32) | 0xDE00);
}

TEST(CacheNames, MakeDatesParseAsLocalTime) {
  std::tm tm{};
  // tm counts years from 1900 and months from 0, so 10 is November.
  tm.tm_year = 2016 - 1900;
  tm.tm_mon = 10;
  tm.tm_mday = 8;
  tm.tm_hour = 12;
  tm.tm_min = 30;
  tm.tm_sec = 45;
  // Leaves it to mktime to find out whether summer time applied on that day.
  tm.tm_isdst = -1;
  const auto expected = std::chrono::time_point_cast<fs::file_time_type::duration>(
      fs::file_time_type::clock::from_sys(std::chrono::system_clock::from_time_t(std::mktime(&tm))));
  for (const char* text : {"2016-11-08 12:30:45", "2016/11/08 12:30:45", "2016-11-08T12:30:45", "2016-11-08 12:30:45.0"})
    EXPECT_EQ(WebNetworkManager::parseMakeDate(text), expected) << text;
  EXPECT_TRUE(WebNetworkManager::parseMakeDate("2016-11-08"));
  // Dates beyond what a file time holds still compare as they should.
  const auto now = fs::file_time_type::clock::now();
  // An empty optional compares less than any value, so this fails for a date that could not be
  // read as well as for one that wrapped round.
  EXPECT_GT(WebNetworkManager::parseMakeDate("9999-12-31 23:59:59"), now);
  // Here an empty result would pass as "less", so value_or turns it into now, which is not less
  // than now.
  EXPECT_LT(WebNetworkManager::parseMakeDate("1601-01-01").value_or(now), now);
  EXPECT_TRUE(WebNetworkManager::parseMakeDate("2016-1-8 9:05"));
  // Among these are a day and a month that do not exist, an hour out of range, mixed separators,
  // trailing text and a two-digit year. Each must give no date instead of a nearby one.
  for (const char* text : {"", "yesterday", "2016-02-30", "2016-13-01", "2016-11-08 25:00:00", "2016-11/08",
                           "2016-11-08 12:30:45 extra", "16-11-08"})
    EXPECT_FALSE(WebNetworkManager::parseMakeDate(text)) << text;
}

// The cache against "file://" sources: the cache does not care where a URL points, and a local
// source lets a test change or remove it between requests.
class CacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep tests that run side by side out of each other's
    // folders.
    root_ = fs::temp_directory_path() / ("lumivale_cache_test_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "source");
    previousData_ = engine::Application::persistentDataPath();
    engine::Application::setPersistentDataPath((root_ / "cache").string());
  }
  void TearDown() override {
    engine::Application::setPersistentDataPath(previousData_);
    fs::remove_all(root_);
  }

  // Calling it again with the same name replaces the content under an unchanged URL, which is how
  // the tests play a newer picture on the server. The stream is closed before the URL is returned.
  std::string source(const std::string& name, const platform::Bytes& bytes) {
    const fs::path path = root_ / "source" / name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return "file://" + path.string();
  }
  // One opaque grey pixel; different shades give different bytes, so comparing bytes identifies
  // the picture.
  static platform::Bytes picture(uint8_t shade) {
    return platform::encodePng(platform::Image{1, 1, {shade, shade, shade, 255}}).value();
  }
  // A file that is missing reads as empty, so comparing with a picture also checks that the file
  // exists.
  static platform::Bytes read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return platform::Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  fs::path copyOf(const std::string& url) { return WebNetworkManager::cachePath(root_ / "cache", url); }

  std::shared_ptr<DownloadHandle> fetch(const std::string& url, std::optional<std::string> makeDate = std::nullopt) {
    auto handle = WebNetworkManager::Instance()->GetCachedWWW(url, makeDate);
    finish(*handle);
    return handle;
  }
  // The completion task runs in the frame in which the transfer is done.
  void finish(const DownloadHandle& handle) {
    // A fatal assertion needs a void function, and it leaves only this one: after a timeout the
    // caller goes on with an unfinished handle.
    ASSERT_TRUE(testing::stepUntilDone(engine_, [&] { return handle.isDone(); })) << handle.url();
  }
  // The counterpart of parseMakeDate: local time in whole seconds, the form in which make dates
  // arrive.
  static std::string localText(fs::file_time_type when) {
    const auto sys = std::chrono::time_point_cast<std::chrono::seconds>(fs::file_time_type::clock::to_sys(when));
    const std::time_t t = std::chrono::system_clock::to_time_t(sys);
    std::tm tm{};
    localtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
    return text;
  }

  fs::path root_;
  std::string previousData_;
  engine::Engine engine_;
  engine::LogCapture log_;
};

TEST_F(CacheTest, DownloadIsKeptAndServedFromTheCopyAfterwards) {
  const std::string url = source("a.htm", picture(10));
  auto first = fetch(url);
  EXPECT_EQ(first->url(), url);
  EXPECT_FALSE(first->hasError());
  EXPECT_EQ(read(copyOf(url)), picture(10));

  fs::remove(root_ / "source" / "a.htm");  // only the copy can answer now
  // An empty make date counts the same as none, so the copy is good enough.
  auto second = fetch(url, "");
  EXPECT_FALSE(second->hasError()) << second->error();
  EXPECT_TRUE(second->url().starts_with("file://" + (root_ / "cache").string())) << second->url();
  EXPECT_EQ(second->bytes(), picture(10));
  ASSERT_TRUE(second->texture());
  EXPECT_EQ(second->texture()->GetPixel(0, 0), (engine::Color32{10, 10, 10, 255}));
  EXPECT_TRUE(log_.contains("SUCCESS CACHE LOAD OF " + second->url()));
}

TEST_F(CacheTest, MakeDateAtTheCopysWriteTimeIsFreshOneSecondLaterIsStale) {
  const std::string url = source("b.css", picture(1));
  fetch(url);
  const fs::path copy = copyOf(url);
  // The copy's time is cut to a whole second because the date text has no fractions. Only then is
  // the first date below exactly equal to the write time, which is the limit under test.
  const auto written = fs::file_time_type::clock::from_sys(
      std::chrono::floor<std::chrono::seconds>(fs::file_time_type::clock::to_sys(fs::last_write_time(copy))));
  fs::last_write_time(copy, written);
  source("b.css", picture(2));  // the server has a newer picture

  // Equal counts as fresh: the copy answers although the source already holds picture 2.
  auto same = fetch(url, localText(written));
  EXPECT_TRUE(same->url().starts_with("file://")) << same->url();
  EXPECT_EQ(same->bytes(), picture(1));

  // One second past the write time makes the copy stale, so the source is read and the copy
  // replaced.
  auto later = fetch(url, localText(written + std::chrono::seconds(1)));
  EXPECT_EQ(later->url(), url);
  EXPECT_EQ(later->bytes(), picture(2));
  EXPECT_EQ(read(copy), picture(2));
}

TEST_F(CacheTest, WithoutMakeDateACopyIsNeverFetchedAgain) {
  const std::string url = source("c.css", picture(3));
  fetch(url);
  source("c.css", picture(4));
  // A missing date and an empty one must behave alike, and both keep serving the old picture.
  for (std::optional<std::string> date : {std::optional<std::string>(), std::optional<std::string>("")})
    EXPECT_EQ(fetch(url, date)->bytes(), picture(3));
}

TEST_F(CacheTest, MakeDateLaterThanTheDownloadFetchesEveryTime) {
  const std::string url = source("d.css", picture(5));
  // An hour ahead of the clock, so even a copy written a moment ago is older than the date and the
  // second fetch goes to the source as well.
  const std::string future = localText(fs::file_time_type::clock::now() + std::chrono::hours(1));
  EXPECT_EQ(fetch(url, future)->url(), url);
  EXPECT_EQ(fetch(url, future)->url(), url);
}

TEST_F(CacheTest, MakeDateThatIsNoDateCountsAsStale) {
  const std::string url = source("e.css", picture(6));
  fetch(url);
  source("e.css", picture(7));
  // A date that cannot be read leads to a new download and a warning, so a bad value costs a
  // transfer but does not pin an old picture.
  auto again = fetch(url, "soon");
  EXPECT_EQ(again->url(), url);
  EXPECT_EQ(read(copyOf(url)), picture(7));
  EXPECT_TRUE(log_.contains(engine::LogChannel::Warning, "make_date \"soon\" is no date"));
}

TEST_F(CacheTest, UrlsSharingANumberNeverShowEachOthersPicture) {
  // Two sources whose URLs differ only in their first half; a negative second half makes the
  // numbers equal.
  // Two sources whose URLs differ only in their first half (the folder right after the test's
  // root; the long name keeps it there); a negative second half makes their numbers equal.
  fs::create_directories(root_ / "source" / "AAAA");
  fs::create_directories(root_ / "source" / "BBBB");
  std::string urlA, urlB;
  // Whether the second half comes out negative depends on the name, so several are tried until the
  // two numbers agree.
  for (int k = 0; k < 64 && urlA.empty(); ++k) {
    // The 160 letters push the middle of the URL past the AAAA or BBBB folder, so the second
    // halves are identical. A very long temporary path could undo this, and then the assertion
    // after the loop reports it.
    const std::string name = std::string(160, 'n') + "_" + std::to_string(k) + ".htm";
    const std::string a = "file://" + (root_ / "source" / "AAAA" / name).string();
    const std::string b = "file://" + (root_ / "source" / "BBBB" / name).string();
    if (WebNetworkManager::GetInt64HashCode(a) != WebNetworkManager::GetInt64HashCode(b)) continue;
    urlA = source("AAAA/" + name, picture(100));
    urlB = source("BBBB/" + name, picture(200));
  }
  ASSERT_FALSE(urlA.empty());
  ASSERT_EQ(copyOf(urlA), copyOf(urlB));

  EXPECT_EQ(fetch(urlA)->bytes(), picture(100));
  auto b = fetch(urlB);
  EXPECT_EQ(b->url(), urlB);  // A's copy is not B's: fetched
  EXPECT_EQ(b->bytes(), picture(200));
  // Both URLs own the same file, so B's download has replaced A's copy and A must be fetched
  // again. Sharing a number costs downloads, not wrong pictures.
  auto a = fetch(urlA);
  EXPECT_EQ(a->url(), urlA);
  EXPECT_EQ(a->bytes(), picture(100));
}

TEST_F(CacheTest, FailedDownloadWritesNothingAndLogs) {
  const std::string url = "file://" + (root_ / "source" / "missing.htm").string();
  auto handle = fetch(url);
  EXPECT_TRUE(handle->hasError());
  EXPECT_FALSE(handle->texture());
  // Nothing may be stored for a failure, or later fetches without a make date would go on being
  // served from it.
  EXPECT_FALSE(fs::exists(copyOf(url)));
  EXPECT_TRUE(log_.contains("WWW ERROR " + handle->error()));
}

TEST_F(CacheTest, CopyThatCannotBeReadIsRemoved) {
  const std::string url = source("f.htm", picture(8));
  fetch(url);
  auto handle = WebNetworkManager::Instance()->GetCachedWWW(url, std::nullopt);
  ASSERT_TRUE(handle->url().starts_with("file://"));
  // The handle has already settled on the copy, so removing it now makes the read itself fail. The
  // ".url" companion must then go as well, and the next fetch returns to the source.
  fs::remove(copyOf(url));  // gone before the read
  finish(*handle);
  EXPECT_TRUE(handle->hasError());
  EXPECT_FALSE(fs::exists(fs::path(copyOf(url)) += ".url"));
  EXPECT_TRUE(log_.contains("WWW ERROR"));
  EXPECT_EQ(fetch(url)->url(), url);
}

TEST_F(CacheTest, SceneChangeEndsThePendingWrite) {
  const std::string url = source("g.htm", picture(9));
  WebNetworkManager* first = WebNetworkManager::Instance();
  auto handle = first->GetCachedWWW(url, std::nullopt);
  // The write belongs to the manager in the scene being replaced, so it ends there. The transfer
  // goes on by itself, and the handle still gets its picture, but no copy is left.
  engine_.replaceActiveScene("other");  // before the transfer has finished
  finish(*handle);
  EXPECT_FALSE(handle->hasError());
  EXPECT_FALSE(fs::exists(copyOf(url)));
  // Asked again after the change, Instance supplies a manager that stores copies as before; the
  // pointer taken earlier is not used again.
  EXPECT_NE(WebNetworkManager::Instance(), nullptr);
  EXPECT_EQ(WebNetworkManager::Instance()->gameObject().name(), "WebNetworkManager");
  fetch(url);
  EXPECT_TRUE(fs::exists(copyOf(url)));
}

// A static file server that answers every request with the same raw bytes and then closes, as a
// misconfigured or failing one would: redirects, empty replies, replies without a length.
class RawReplyServer {
 public:
  // The thread starts in the constructor's body, when all the members it uses are already set up.
  explicit RawReplyServer(std::string reply) : reply_(std::move(reply)) {
    thread_ = std::thread([this] {
      while (!stop_) {
        // The short wait lets the loop see stop_ within about 50 ms even when nobody connects.
        platform::testing::Peer peer = listener_.accept(std::chrono::milliseconds(50));
        if (!peer.valid()) continue;
        std::string head;
        // Reads up to the blank line that ends the request's head. If the client stops sending,
        // the loop ends and the reply goes out all the same.
        while (!head.ends_with("\r\n\r\n")) {
          const std::string byte = peer.receive(1);
          if (byte.empty()) break;
          head += byte;
        }
        peer.send(reply_);
        // For a reply without Content-Length, closing the connection is what marks its end.
        peer.close();
      }
    });
  }
  ~RawReplyServer() {
    // The flag has to be set before the join, or the thread would loop on and the join would not
    // return.
    stop_ = true;
    thread_.join();
  }
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(listener_.port()) + path;
  }

 private:
  platform::testing::Listener listener_;
  std::string reply_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

TEST_F(CacheTest, OnlyAWhole200ReplyIsKept) {
  const platform::Bytes png = platform::encodePng(platform::Image{8, 8, std::vector<uint8_t>(8 * 8 * 4, 77)}).value();
  const std::string whole(png.begin(), png.end());
  // A PNG ends with its 12-byte IEND chunk, so this cuts exactly that. Without a Content-Length
  // the transfer looks complete, and only the content shows that the end is missing.
  const std::string cut = whole.substr(0, whole.size() - 12);
  struct Case {
    const char* what;
    std::string reply;
    bool kept;
  } cases[] = {
      // A redirect to itself: whether or not redirects are followed, no picture comes of it.
      {"302", "HTTP/1.1 302 Found\r\nLocation: /again.htm\r\nContent-Length: 18\r\n\r\nRedirecting to ...", false},
      {"204", "HTTP/1.1 204 No Content\r\n\r\n", false},
      {"200 empty", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", false},
      {"200 cut short, no length", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + cut, false},
      {"200 whole, no length", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + whole, true},
      {"200 with length", "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(whole.size()) + "\r\n\r\n" + whole, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts with an empty cache, so a copy found afterwards can only come from this
    // reply.
    fs::remove_all(root_ / "cache");
    RawReplyServer server(c.reply);
    const std::string url = server.url("/resources/item_user/0/1/1234.htm");
    auto handle = fetch(url);
    EXPECT_EQ(fs::exists(copyOf(url)), c.kept);
    EXPECT_EQ(fs::exists(fs::path(copyOf(url)) += ".url"), c.kept);
    if (c.kept) {
      EXPECT_EQ(read(copyOf(url)), png);
    } else if (!handle->hasError()) {
      // A reply that is no transfer error but is not worth keeping gets its own log line, which
      // names the URL.
      EXPECT_TRUE(log_.contains("WWW NOT CACHED " + url));
    }
    // Nothing half-written beside the copies either.
    std::error_code ec;
    // When nothing was kept the cache folder may not exist. With the error code the iterator is
    // then simply empty instead of throwing.
    for (const auto& entry : fs::directory_iterator(root_ / "cache", ec))
      EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
  }
}

// Cells and their list asking for one picture at once: one transfer serves them all, whatever
// make date each names, and the copy it leaves serves the next fetch.
TEST_F(CacheTest, FetchesOfAUrlBeingDownloadedShareThatDownload) {
  testing::WebTestServer server;
  server.serveFile("/resources/item_user/0/1/1234.htm", picture(40));
  const std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + "/resources/item_user/0/1/1234.htm";
  WebNetworkManager* cache = WebNetworkManager::Instance();
  // All three are asked for before the engine steps, so the first transfer cannot have finished
  // when the others come in.
  const std::vector<std::shared_ptr<DownloadHandle>> handles = {
      cache->GetCachedWWW(url, std::nullopt), cache->GetCachedWWW(url, "2016-11-08 10:00:00"), cache->GetCachedWWW(url, "")};
  for (const auto& h : handles) finish(*h);
  for (const auto& h : handles) {
    EXPECT_FALSE(h->hasError()) << h->error();
    EXPECT_EQ(h->bytes(), picture(40));
    ASSERT_TRUE(h->texture());
  }
  // Lets any further transfer or write that is still waiting show up before the requests are
  // counted.
  engine_.stepFrames(2);
  EXPECT_EQ(server.count("/resources/item_user/0/1/1234.htm"), 1u);
  EXPECT_EQ(read(copyOf(url)), picture(40));
  // The date lies before the copy's write time, so the copy is fresh and the server's count stays
  // at one.
  auto later = fetch(url, "2016-11-08 10:00:00");
  EXPECT_TRUE(later->url().starts_with("file://")) << later->url();
  EXPECT_EQ(later->bytes(), picture(40));
  EXPECT_EQ(server.count("/resources/item_user/0/1/1234.htm"), 1u);
}

TEST_F(CacheTest, TemporaryFilesOfWritersThatNoLongerRunAreRemoved) {
  // A child that has ended and been waited for gives a process id that was real but no longer
  // runs. It leaves through _exit so that it does not run the test program's own exit handlers.
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ASSERT_GT(gone, 0);
  ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
  const fs::path folder = root_ / "cache";
  fs::create_directories(folder);
  const auto put = [&](const std::string& name) { std::ofstream(folder / name) << "partial"; };
  // Temporary names are the final name, ".tmp", the writer's process id, "_" and a number. The
  // process id decides whether the file is an abandoned one.
  const std::string deadWriter = "-1951757707.tmp" + std::to_string(gone) + "_3";
  const std::string deadTag = "-1951757707.url.tmp" + std::to_string(gone) + "_4";
  // Its writer is this very process, which is running, so the file may still be in use and must
  // stay.
  const std::string ours = "42.tmp" + std::to_string(::getpid()) + "_0";  // a write of this run
  put(deadWriter);
  put(deadTag);
  put(ours);
  put("-1951757707");
  put("7.tmp");  // not a name the cache writes: left alone
  // The result is the number of files removed: the two of the ended process, out of five in the
  // folder.
  EXPECT_EQ(WebNetworkManager::RemoveStaleTemporaryFiles(folder), 2u);
  EXPECT_FALSE(fs::exists(folder / deadWriter));
  EXPECT_FALSE(fs::exists(folder / deadTag));
  EXPECT_TRUE(fs::exists(folder / ours));
  EXPECT_TRUE(fs::exists(folder / "-1951757707"));
  EXPECT_TRUE(fs::exists(folder / "7.tmp"));
  // A folder that does not exist is no error and counts as nothing removed.
  EXPECT_EQ(WebNetworkManager::RemoveStaleTemporaryFiles(root_ / "nowhere"), 0u);
}

}  // namespace
}  // namespace lumivale
