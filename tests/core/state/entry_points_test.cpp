/*
 * Follows a host call from raw bytes to its effect: input is cut into lines, the lines wait in a
 * queue filled by another thread, each is read as a JSON call, and the call goes to components by
 * object and method name. The later cases call BaseData's entry points, which pass work on to
 * feature slots, where small lambdas record what arrives. Method registrations, slots and the quit
 * request are shared beyond a single object, so cases set up what they need and some put it back
 * afterwards.
 */
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/state/base_data_features.h"
#include "core/state/base_data_fixture.h"
#include "core/host/host_entry.h"
#include "engine/application.h"
#include "platform/json_body.h"

namespace lumivale {
namespace {

using EntryPointsTest = testing::BaseDataFixture;

// Records the arguments it is called with, and offers a method that throws, to test delivery
// without any real feature.
struct Listener : engine::Behaviour {
  std::vector<std::string> heard;
  void hear(const std::string& arg) { heard.push_back(arg); }
  void explode(const std::string&) { throw std::runtime_error("boom"); }
};

TEST_F(EntryPointsTest, HostCallReachesTheNamedObjectAndMethod) {
  EXPECT_TRUE(HostEntry::Call("BaseData", "Load", R"({"sceneName":"shinei","jump":1,"sid":"4"})"));
  EXPECT_TRUE(data->reload);
  EXPECT_EQ(BaseData::sceneid, 4);
}

TEST_F(EntryPointsTest, UnknownObjectOrMethodIsALogLineOnly) {
  EXPECT_FALSE(HostEntry::Call("Nobody", "Load", "{}"));
  EXPECT_TRUE(log.contains(engine::LogChannel::Warning, "no object named \"Nobody\""));
  EXPECT_FALSE(HostEntry::Call("BaseData", "Explode", "secret-token"));
  EXPECT_TRUE(log.contains(engine::LogChannel::Warning, "BaseData.Explode: no such method"));
  // The argument stays out of the log even when the call fails, since host calls can carry a login
  // token.
  EXPECT_FALSE(log.contains("secret-token"));
  EXPECT_FALSE(data->reload);
}

TEST_F(EntryPointsTest, EveryComponentWithTheMethodGetsTheCallAndAThrowStaysInside) {
  // Registration ties a method name to a member function of one component type, so it has to come
  // before the first call by that name.
  HostEntry::Register<Listener>("hear", &Listener::hear);
  HostEntry::Register<Listener>("explode", &Listener::explode);
  auto* go = engine::GameObject::Create("Ear");
  // Two components of the same type on one object show that delivery does not stop at the first
  // match.
  auto* a = go->AddComponent<Listener>();
  auto* b = go->AddComponent<Listener>();
  EXPECT_TRUE(HostEntry::Call("Ear", "hear", "x"));
  EXPECT_EQ(a->heard, std::vector<std::string>{"x"});
  EXPECT_EQ(b->heard, std::vector<std::string>{"x"});
  // The result says that the method was found and called, not that it succeeded: the exception
  // ends as an error line with its message and does not reach the caller.
  EXPECT_TRUE(HostEntry::Call("Ear", "explode", ""));
  EXPECT_TRUE(log.contains(engine::LogChannel::Error, "boom"));
  // An inactive object is not found, as the host's lookup finds active objects only.
  go->SetActive(false);
  EXPECT_FALSE(HostEntry::Call("Ear", "hear", "y"));
}

TEST_F(EntryPointsTest, JsonLinesCarryTheCallAndMalformedOnesAreSkipped) {
  HostEntry::Register<Listener>("hear", &Listener::hear);
  auto* ear = engine::GameObject::Create("Ear")->AddComponent<Listener>();
  EXPECT_TRUE(HostEntry::CallJsonLine(R"({"object":"Ear","method":"hear","arg":"a \"quoted\" text"})"));
  EXPECT_TRUE(HostEntry::CallJsonLine(R"({"object":"Ear","method":"hear","arg":{"b":1}})"));
  EXPECT_TRUE(HostEntry::CallJsonLine(R"({"object":"Ear","method":"hear"})"));
  // The three forms of arg: a text arrives unescaped, any other JSON value would have to arrive as
  // text and here the object comes as {"b":1}, and a call without arg gets an empty text.
  EXPECT_EQ(ear->heard, (std::vector<std::string>{"a \"quoted\" text", R"({"b":1})", ""}));

  // One line breaks off inside a text, one is valid JSON but no object, one lacks the method and
  // one names the object with a number. The first carries tok-123 to show that the warning does
  // not quote the input.
  for (const char* line : {"{\"object\":\"Ear\",\"method\":\"hear\",\"arg\":\"tok-123", "[1,2]",
                           R"({"object":"Ear"})", R"({"object":5,"method":"hear"})"}) {
    SCOPED_TRACE(line);
    log.clear();
    EXPECT_FALSE(HostEntry::CallJsonLine(line));
    EXPECT_TRUE(log.contains(engine::LogChannel::Warning, "skipped"));
    EXPECT_FALSE(log.contains("tok-123"));
  }
  EXPECT_EQ(ear->heard.size(), 3u);
  // A blank line is no call either, so the result is false.
  EXPECT_FALSE(HostEntry::CallJsonLine("   "));
}

TEST_F(EntryPointsTest, ALineNestedDeeperThanTheJsonLimitIsSkippedAndTheNextOneServed) {
  HostEntry::Register<Listener>("hear", &Listener::hear);
  auto* ear = engine::GameObject::Create("Ear")->AddComponent<Listener>();
  // Builds a call whose argument is depth arrays inside each other: nested(2) ends in "arg":[[]]}.
  const auto nested = [](size_t depth) {
    return R"({"object":"Ear","method":"hear","arg":)" + std::string(depth, '[') + std::string(depth, ']') + "}";
  };
  // The call object itself is one level: its argument may nest one less than the limit.
  const size_t deepest = platform::kMaxJsonDepth - 1;
  EXPECT_TRUE(HostEntry::CallJsonLine(nested(deepest)));
  ASSERT_EQ(ear->heard.size(), 1u);
  // The limit is 256, so the deepest accepted argument has 255 levels and arrives as 510
  // characters, with no bracket lost.
  EXPECT_EQ(ear->heard[0].size(), 2 * deepest);
  // The first depth is just one level over the limit. The second is far beyond it, where a parser
  // that recursed once per level could run out of stack, so the limit has to act before such a
  // descent.
  for (size_t depth : {deepest + 1, size_t{75000}}) {
    SCOPED_TRACE(depth);
    log.clear();
    EXPECT_FALSE(HostEntry::CallJsonLine(nested(depth)));
    EXPECT_TRUE(log.contains(engine::LogChannel::Warning, "skipped: nested deeper than 256"));
  }
  // Brackets inside a text are no nesting.
  EXPECT_TRUE(HostEntry::CallJsonLine(R"({"object":"Ear","method":"hear","arg":")" + std::string(75000, '[') + "\"}"));
  // One from the deepest accepted argument and one from the text full of brackets; the refused
  // lines added nothing.
  EXPECT_EQ(ear->heard.size(), 2u);
  // Not valid JSON, deeply nested: the reason is still the nesting.
  log.clear();
  EXPECT_FALSE(HostEntry::CallJsonLine(std::string(75000, '[')));
  EXPECT_TRUE(log.contains(engine::LogChannel::Warning, "nested deeper than"));
}

TEST_F(EntryPointsTest, SplitterCutsChunksIntoLinesWhereverTheyBreak) {
  // Seven pieces that must become six lines: an empty line is kept, the line one byte over the
  // limit vanishes, the line exactly at the limit passes, and the last one has no line break.
  const std::string input = "one\ntwo\n\n" + std::string(HostLineSplitter::kMaxLineBytes + 1, 'x') + "\nthree\n" +
                            std::string(HostLineSplitter::kMaxLineBytes, 'y') + "\nlast";
  // With chunks of one byte a break falls between any two bytes; with the full size the whole
  // input comes at once. The result must be the same for each size.
  for (size_t chunk : {size_t{1}, size_t{3}, size_t{4096}, input.size()}) {
    SCOPED_TRACE(chunk);
    log.clear();
    HostLineSplitter splitter;
    std::vector<std::string> lines;
    for (size_t at = 0; at < input.size(); at += chunk)
      splitter.feed(std::string_view(input).substr(at, chunk), lines);
    // Without a closing line break, "last" is still held back in the splitter; finish hands it
    // out.
    splitter.finish(lines);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "one");
    EXPECT_EQ(lines[1], "two");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], "three");
    EXPECT_EQ(lines[4], std::string(HostLineSplitter::kMaxLineBytes, 'y'));
    EXPECT_EQ(lines[5], "last");
    // Once per line and not once per chunk: after the limit is passed, the rest of the line has to
    // be dropped silently up to its line break.
    EXPECT_EQ(log.count("a line over 1048576 bytes skipped"), 1u);
  }
}

TEST_F(EntryPointsTest, QueueHandsLinesFromAnotherThreadInOrder) {
  HostCallQueue queue;
  std::thread reader([&] {
    for (int i = 0; i < 100; ++i) queue.push(std::to_string(i));
  });
  std::vector<std::string> got;
  // drain returns whatever is waiting, possibly nothing, so it is repeated until all 100 lines
  // have come.
  while (got.size() < 100)
    for (auto& line : queue.drain()) got.push_back(std::move(line));
  reader.join();
  for (int i = 0; i < 100; ++i) EXPECT_EQ(got[static_cast<size_t>(i)], std::to_string(i));
  EXPECT_TRUE(queue.drain().empty());
}

TEST_F(EntryPointsTest, AFullQueueHoldsItsWriterAndQueuedLinesGoOutInFramesUntilAQuitIsAsked) {
  HostCallQueue queue;
  // Atomic because the writer thread counts while the test thread reads. It rises after push
  // returns, so a writer stuck in push is not counted.
  std::atomic<size_t> pushed{0};
  std::thread writer([&] {
    // 100 lines more than the queue holds, so the writer must block until the test takes some out.
    for (size_t i = 0; i < HostCallQueue::kMaxLines + 100; ++i) {
      queue.push(R"({"input":"key","key":"k)" + std::to_string(i % 10) + R"("})");
      ++pushed;
    }
    // Pushed last on purpose: once reload is raised, the input lines before it have been taken as
    // well.
    queue.push(R"({"object":"BaseData","method":"Load","arg":{"sceneName":"shinei","jump":1,"sid":"9"}})");
    ++pushed;
  });
  // One deadline for both polling loops below.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (pushed < HostCallQueue::kMaxLines && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // Gives the writer time to push once more if the queue did not hold it; the count below would
  // then be over the limit.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(pushed, HostCallQueue::kMaxLines) << "the writer waits for room";

  // A frame's share: at least one line even without time; none once a quit is asked.
  EXPECT_EQ(HostEntry::CallQueuedLines(queue, std::chrono::microseconds(0)), 1u);
  engine::Application::Quit();
  EXPECT_EQ(HostEntry::CallQueuedLines(queue, std::chrono::seconds(1)), 0u);
  // The quit request belongs to the application, not to this case, and while it stands no more
  // lines are taken.
  engine::Application::clearQuitRequest();
  size_t taken = 0;
  while (!data->reload && std::chrono::steady_clock::now() < until)
    taken += HostEntry::CallQueuedLines(queue, std::chrono::milliseconds(5));
  writer.join();
  // The 1 is the line taken with the zero budget. Together they must match what was pushed:
  // kMaxLines + 100 input lines and one host call.
  EXPECT_EQ(taken + 1, HostCallQueue::kMaxLines + 101);
  EXPECT_TRUE(data->reload) << "the host call after the input lines";
  EXPECT_EQ(BaseData::sceneid, 9);
}

TEST_F(EntryPointsTest, ReaderSplitsTheInputIntoLinesAndDropsAnOverlongOne) {
  // A pipe plays the host's input: the reader gets fds[0], the test writes to fds[1].
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  HostCallQueue queue;
  {
    // The reader lives in an inner block so that it is gone before its descriptor is closed and
    // the queue is checked.
    HostLineReader reader(fds[0], queue);
    // A failed ASSERT inside the lambda leaves the lambda, not the test, so the checks after it
    // still run.
    const auto put = [&](const std::string& text) {
      ASSERT_EQ(::write(fds[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    };
    // One call split over two writes, with the second write also holding a complete line: the
    // reader has to join and to cut.
    put("{\"object\":\"A\",");
    put("\"method\":\"b\"}\nsecond\n");
    // More than a pipe holds by default on Linux, so this write can finish only while the reader
    // empties the other end.
    put(std::string(HostLineReader::kMaxLineBytes + 10, 'x') + "\n");
    // Closing the write end then signals the end of input, which hands out this unfinished line
    // and lets finished become true.
    put("last without a break");
    ::close(fds[1]);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!reader.finished() && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(reader.finished());
  }
  ::close(fds[0]);
  EXPECT_EQ(queue.drain(),
            (std::vector<std::string>{R"({"object":"A","method":"b"})", "second", "last without a break"}));
  EXPECT_TRUE(log.contains(engine::LogChannel::Warning, "bytes skipped"));
}

// The write end is still open while the reader is destroyed, so no end of input arrives to wake
// it. The destructor has to end the reading by itself, or this case would hang.
TEST_F(EntryPointsTest, ReaderStopsWhenDestroyedWhileTheInputStaysOpen) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  HostCallQueue queue;
  { HostLineReader reader(fds[0], queue); }
  ::close(fds[0]);
  ::close(fds[1]);
  EXPECT_TRUE(queue.drain().empty());
}

TEST_F(EntryPointsTest, TaskListsAppendAndStopAtABadEntry) {
  HostEntry::Call("BaseData", "setTaskList", "1001,1003");
  // The same list again is appended, neither replacing the first nor dropping duplicates.
  HostEntry::Call("BaseData", "setTaskList", "1001,1003");
  EXPECT_EQ(BaseData::taskList, (std::vector<int32_t>{1001, 1003, 1001, 1003}));
  BaseData::taskList.clear();
  // 7 comes before the bad entry and stays; 9 comes after it and is never reached.
  HostEntry::Call("BaseData", "setTaskList", "7,x,9");
  EXPECT_EQ(BaseData::taskList, (std::vector<int32_t>{7}));
}

// A shop as its subsystem registers it: the opener appears with the shop's scene, the panel is
// open while its object lives.
struct StandInShop {
  engine::GameObject* opener = nullptr;
  int opened = 0;
  std::vector<engine::GameObject*> panels;

  void registerAs(int32_t taskId) {
    // The three callables answer whether the opener exists, whether a panel is already open, and
    // how to open one. They capture this, so the shop has to outlive the calls that use the slot.
    BaseDataFeatures::slots().guides[taskId] = BaseDataFeatures::Opener{
        [this] { return opener != nullptr; },
        [this] { return !panels.empty(); },
        [this] {
          ++opened;
          panels.push_back(engine::GameObject::Create("ShopPanel"));
        },
    };
  }
};

TEST_F(EntryPointsTest, GuideWaitsForTheOpenerAndOpensOneShopForTwoCalls) {
  StandInShop shop;
  shop.registerAs(1001);
  HostEntry::Call("BaseData", "guide", "1001");
  // A second call while the first is still waiting. When the opener appears, one of them opens the
  // panel, and the other must see it open and give up.
  HostEntry::Call("BaseData", "guide", "1001");
  engine.stepFrames(10);
  EXPECT_EQ(shop.opened, 0);
  shop.opener = engine::GameObject::Create("FurnitureShopOpener");
  frame();
  EXPECT_EQ(shop.opened, 1);
  engine.stepFrames(3);
  EXPECT_EQ(shop.opened, 1);
  // Neither of the two waits may linger once the panel is there.
  EXPECT_EQ(engine.taskCount(), 0u);
  // Once it exists, the check at once opens it in the call itself.
  shop.panels.clear();
  HostEntry::Call("BaseData", "guide", "1001");
  EXPECT_EQ(shop.opened, 2);
}

TEST_F(EntryPointsTest, GuideIgnoresOtherIdsAndBadText) {
  StandInShop shop;
  shop.opener = engine::GameObject::Create("ClothShopOpener");
  shop.registerAs(1003);
  // The opener already exists, so an accepted id would open at once. 1002 is readable but not the
  // id this shop registered, and 1003x must not pass for 1003 because of its leading digits.
  for (const char* id : {"1002", "abc", "", "1003x"}) HostEntry::Call("BaseData", "guide", id);
  frame();
  EXPECT_EQ(shop.opened, 0);
  EXPECT_EQ(engine.taskCount(), 0u);
}

TEST_F(EntryPointsTest, DoubleActionOpensThePanelForTheUserOnceTheOpenerExists) {
  bool openerExists = false;
  std::vector<int32_t> aimedAt;
  // The first callable tells whether the opener exists, the second opens the panel for a user id;
  // the id has to be kept through the waiting frames.
  BaseDataFeatures::slots().doubleAction = BaseDataFeatures::DoubleAction{
      [&] { return openerExists; }, [&](int32_t user) { aimedAt.push_back(user); }};
  HostEntry::Call("BaseData", "doubleAction", "2000456");
  engine.stepFrames(2);
  EXPECT_TRUE(aimedAt.empty());
  openerExists = true;
  frame();
  EXPECT_EQ(aimedAt, std::vector<int32_t>{2000456});
}

TEST_F(EntryPointsTest, HandOffsReachAnOpenPanelAndAreDroppedOtherwise) {
  std::vector<std::string> got;
  bool open = false;
  // Stands in for a panel and records the call in either state; its result tells the caller
  // whether an open panel took it. That is why "profile 2000001" is in the expected list although
  // the panel was closed.
  const auto panel = [&](std::string what) {
    got.push_back(std::move(what));
    return open;
  };
  BaseDataFeatures::slots().viewUserInfo = [&](int32_t id) { return panel("profile " + std::to_string(id)); };
  BaseDataFeatures::slots().takePhoto = [&](const std::string& p) { return panel("emblem " + p); };
  BaseDataFeatures::slots().takeClothPhoto = [&](const std::string& p) { return panel("design " + p); };
  BaseDataFeatures::slots().takeClothReportPhoto = [&](const std::string& p) { return panel("report " + p); };
  BaseDataFeatures::slots().showGangInfo = [&](int32_t id) { panel("family " + std::to_string(id)); };
  BaseDataFeatures::slots().sendFlower = [&](int32_t id, const std::string& n) { panel("gift " + std::to_string(id) + " " + n); };
  BaseDataFeatures::slots().walkToPlayer = [&](int32_t a, int32_t b) { panel("walk " + std::to_string(a) + ">" + std::to_string(b)); };

  HostEntry::Call("BaseData", "viewUserInfo", "2000001");
  EXPECT_TRUE(log.contains("viewUserInfo: the panel is not open"));
  open = true;
  HostEntry::Call("BaseData", "takePhoto", "/sdcard/a.png");
  HostEntry::Call("BaseData", "takeClothPhoto", "d1.png");
  HostEntry::Call("BaseData", "takeClothReportPhoto", "r1.png");
  HostEntry::Call("BaseData", "showGangInfo", "88");
  // Here the user id may be a text or a number, while toOtherPosition takes numbers only and drops
  // the call with "2000001" in quotes.
  HostEntry::Call("BaseData", "sendFlowerFromAndroid", R"({"user_id":"2000002","nickname":"小红"})");
  HostEntry::Call("BaseData", "sendFlowerFromAndroid", R"({"user_id":2000003,"nickname":"x"})");
  HostEntry::Call("BaseData", "toOtherPosition", R"({"user_id":2000001,"to_user_id":2000002})");
  // Unreadable arguments reach nothing.
  HostEntry::Call("BaseData", "viewUserInfo", "me");
  HostEntry::Call("BaseData", "showGangInfo", "");
  HostEntry::Call("BaseData", "sendFlowerFromAndroid", R"({"user_id":"2000002x","nickname":"x"})");
  HostEntry::Call("BaseData", "sendFlowerFromAndroid", R"({"user_id":5000000000,"nickname":"x"})");
  HostEntry::Call("BaseData", "toOtherPosition", R"({"user_id":"2000001","to_user_id":2000002})");
  EXPECT_EQ(got, (std::vector<std::string>{"profile 2000001", "emblem /sdcard/a.png", "design d1.png", "report r1.png",
                                           "family 88", "gift 2000002 小红", "gift 2000003 x", "walk 2000001>2000002"}));
}

TEST_F(EntryPointsTest, HandOffToAFeatureNotInTheBuildIsLogged) {
  // The family panels take the photo, but none is open.
  HostEntry::Call("BaseData", "takePhoto", "/sdcard/a.png");
  EXPECT_TRUE(log.contains("takePhoto: the panel is not open, nothing handed over"));
  // An empty slot is a different case from a slot that answers false: the first is logged as an
  // error, the second just says that nothing was handed over.
  BaseDataFeatures::slots().takePhoto = nullptr;
  HostEntry::Call("BaseData", "takePhoto", "/sdcard/a.png");
  EXPECT_TRUE(log.contains(engine::LogChannel::Error, "takePhoto: call dropped: the feature is not part of this build"));
  ClientBoot::registerSceneComponents();
}

TEST_F(EntryPointsTest, LoudspeakerMessagesQueueAndStartTheDisplayWhenIdle) {
  int starts = 0;
  BaseDataFeatures::slots().showMagicHorn = [&] { ++starts; };
  HostEntry::Call("BaseData", "ShowMagicHorn", R"({"content":"大家好"})");
  // Set by hand to play a display that is already running: the next message joins the queue, but
  // no second start follows.
  data->isScrolling = true;
  HostEntry::Call("BaseData", "ShowMagicHorn", R"({"content":"再见"})");
  HostEntry::Call("BaseData", "ShowMagicHorn", "not json");
  EXPECT_EQ(starts, 1);
  // The queue holds the whole JSON texts in order of arrival, not just their content, and the
  // unreadable one was left out.
  EXPECT_EQ(data->m_MsgQueue, (std::deque<std::string>{R"({"content":"大家好"})", R"({"content":"再见"})"}));
}

TEST_F(EntryPointsTest, FinishQuitsTheApplication) {
  // Cleared first, so that a request left over from elsewhere cannot make the check pass, and
  // again at the end, so that this one does not carry on.
  engine::Application::clearQuitRequest();
  HostEntry::Call("BaseData", "finish", "");
  EXPECT_TRUE(engine::Application::quitRequested());
  engine::Application::clearQuitRequest();
}

}  // namespace
}  // namespace lumivale
