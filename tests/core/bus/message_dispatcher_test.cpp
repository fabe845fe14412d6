/*
 * Drives the message bus of a client booted offline, with small listeners that write what they
 * receive into one shared list. Handlers are registered under a type; an event posted with
 * DispatchMessageAsync waits in a queue until engine.step drains it, while DispatchMessage runs
 * the handlers at once. The tests compare the list with the exact order expected, also when
 * handlers post, register, remove, throw or wait for another thread in the middle of a delivery.
 * Some read the captured engine log as well, since the bus writes diagnostic lines for what it
 * delivers.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/boot/client_boot.h"
#include "core/bus/message_dispatcher.h"
#include "engine/debug_log.h"
#include "support/offline.h"

namespace lumivale {
namespace {

// Records what it receives; its methods are real bound handlers.
struct Listener {
  // Not owned: it points to the fixture's list, which several listeners share so that their order
  // can be compared.
  std::vector<std::string>* log;
  std::string name;
  // The pointer form of any_cast gives null for an empty or differently typed value instead of
  // throwing, so only a std::string payload shows: "a:t(p)" with one, "a:t" without.
  void onEvent(const std::string& type, const std::any& param) {
    std::string entry = name + ":" + type;
    if (auto* s = std::any_cast<std::string>(&param)) entry += "(" + *s + ")";
    log->push_back(entry);
  }
  // A second method of the same object, used to show that the bus tells handlers apart by method
  // and not just by object.
  void other(const std::string& type, const std::any&) { log->push_back(name + ".other:" + type); }
};

class BusTest : public ::testing::Test {
 protected:
  // The bus is fetched after the boot and one frame; the ASSERT ends a test here rather than on a
  // null pointer later.
  void SetUp() override {
    ClientBoot::boot(engine, testing::offlineSettings());
    engine.step(1.0 / 60);
    bus = MessageDispatcher::GetInstance();
    ASSERT_NE(bus, nullptr);
  }
  // Binds afresh on each call, and two results for the same listener compare equal. The tests use
  // that to register twice and to remove a handler without keeping it.
  MessageHandler handler(Listener& l) { return LUMIVALE_HANDLER(&l, Listener, onEvent); }
  // Wraps a plain function as a handler. The key is the same for every call, and the body takes no
  // part in the comparison, so two of these with one owner count as the same handler; use
  // different owners or different types.
  MessageHandler fn(const void* owner, std::function<void()> body) {
    static const char key = 0;
    return MessageHandler::Of(owner, &key, "fn", [body](const std::string&, const std::any&) { body(); });
  }

  engine::Engine engine;
  // Borrowed, not owned; valid once SetUp has run.
  MessageDispatcher* bus = nullptr;
  std::vector<std::string> log;
};

TEST_F(BusTest, HandlersRunInRegistrationOrderAndOnceEach) {
  Listener a{&log, "a"}, b{&log, "b"};
  bus->RegisterMessageHandler("t", handler(a));
  bus->RegisterMessageHandler("t", handler(b));
  bus->RegisterMessageHandler("t", handler(a));  // equal: same method of the same object
  bus->RegisterMessageHandler("t", LUMIVALE_HANDLER(&a, Listener, other));
  bus->RegisterMessageHandler("", handler(a));
  // Four registrations under "t" leave three handlers: the repeated one is dropped and keeps its
  // first place, ahead of b. The registration under the empty type is refused.
  EXPECT_EQ(bus->handlerCount("t"), 3u);
  EXPECT_EQ(bus->handlerCount(""), 0u);

  bus->DispatchMessageAsync("t", std::string("p"));
  EXPECT_TRUE(log.empty());  // posting never runs a handler
  engine.step(1.0 / 60);
  EXPECT_EQ(log, (std::vector<std::string>{"a:t(p)", "b:t(p)", "a.other:t"}));
}

// The queue holds "first" and "second" when the handler posts "posted", which goes to the end and
// runs third, still within the one step.
TEST_F(BusTest, EventPostedByAHandlerIsDeliveredInTheSameDrainAfterThoseQueuedBefore) {
  Listener l{&log, "l"};
  bus->RegisterMessageHandler("second", handler(l));
  bus->RegisterMessageHandler("posted", handler(l));
  bus->RegisterMessageHandler("first", fn(&l, [&] {
                                log.push_back("first");
                                bus->DispatchMessageAsync("posted");
                              }));
  bus->DispatchMessageAsync("first");
  bus->DispatchMessageAsync("second");
  engine.step(1.0 / 60);
  EXPECT_EQ(log, (std::vector<std::string>{"first", "l:second", "l:posted"}));
  EXPECT_EQ(bus->queuedCount(), 0u);
}

TEST_F(BusTest, RunsOfOneTypeAndTypesInterleavedByASynchronousDeliveryReachTheirOwnHandlers) {
  Listener a{&log, "a"}, b{&log, "b"};
  bus->RegisterMessageHandler("ca", handler(a));
  bus->RegisterMessageHandler("cb", handler(b));
  // The second "ca" delivers a "cb" in the middle of its own dispatch; the handler registered
  // behind it still runs for that "ca".
  bus->RegisterMessageHandler("ca", fn(&b, [&] {
                                // The list's size picks the moment: after the first "ca" it is 1,
                                // after a's entry for the second it is 2, so "cb" is delivered
                                // right there. Every later "ca" finds a longer list and does not
                                // repeat it.
                                if (log.size() == 2) bus->DispatchMessage("cb", std::string("inner"));
                              }));
  for (const char* type : {"ca", "ca", "cb", "ca", "cb", "cb"}) bus->DispatchMessageAsync(type, std::string(type));
  engine.step(1.0 / 60);
  EXPECT_EQ(log, (std::vector<std::string>{"a:ca(ca)", "a:ca(ca)", "b:cb(inner)", "b:cb(cb)", "a:ca(ca)", "b:cb(cb)",
                                           "b:cb(cb)"}));

  // A new table: the lists of the old one are gone, the new handlers get the events.
  log.clear();
  bus->Init();
  Listener c{&log, "c"};
  bus->RegisterMessageHandler("cb", handler(c));
  // DispatchMessage delivers before it returns, so no frame is stepped. "ca" has no handler after
  // Init() and adds nothing.
  bus->DispatchMessage("cb", std::string("x"));
  bus->DispatchMessage("ca", std::string("y"));
  EXPECT_EQ(log, (std::vector<std::string>{"c:cb(x)"}));
}

TEST_F(BusTest, EventPostedFromAnotherThreadDuringADrainComesInTheNextFrame) {
  Listener l{&log, "l"};
  std::thread poster;
  // Set by the thread and awaited by the handler, so the handler cannot finish before the thread
  // is running. It is atomic because two threads use it.
  std::atomic<bool> started{false};
  bus->RegisterMessageHandler("late", handler(l));
  bus->RegisterMessageHandler("slow", fn(&l, [&] {
                                log.push_back("slow");
                                poster = std::thread([&] {
                                  started = true;
                                  bus->DispatchMessageAsync("late");  // waits for the drain to end
                                });
                                while (!started) std::this_thread::yield();
                                // Gives the other thread time to post while the drain is still
                                // going on, the moment this test is about.
                                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                              }));
  bus->DispatchMessageAsync("slow");
  engine.step(1.0 / 60);
  // After the join the post has certainly been made, so the second step must find it. The first
  // compare shows that it did not slip into the frame that was draining.
  poster.join();
  EXPECT_EQ(log, (std::vector<std::string>{"slow"}));
  engine.step(1.0 / 60);
  EXPECT_EQ(log, (std::vector<std::string>{"slow", "l:late"}));
}

TEST_F(BusTest, HandlerWaitingForAnotherThreadsPostDoesNotDeadlock) {
  // Closing a socket from a handler waits for its connect completion, which posts "sc".
  Listener l{&log, "l"};
  bus->RegisterMessageHandler("sc", handler(l));
  bus->RegisterMessageHandler("close", fn(&l, [&] {
                                log.push_back("close");
                                // The join sits inside the handler, so the post on the other
                                // thread has to return while the drain is still running; a post
                                // that waited for the drain to end would hang both threads. Its
                                // event comes with the next frame.
                                std::thread completion([&] { bus->DispatchMessageAsync("sc"); });
                                completion.join();
                              }));
  bus->DispatchMessageAsync("close");
  engine.step(1.0 / 60);
  EXPECT_EQ(log, (std::vector<std::string>{"close"}));
  engine.step(1.0 / 60);
  EXPECT_EQ(log, (std::vector<std::string>{"close", "l:sc"}));
}

TEST_F(BusTest, RemovingAHandlerDuringDispatchDoesNotSkipTheOneBehindIt) {
  Listener a{&log, "a"}, c{&log, "c"};
  // b removes itself, then a (in front of it); c behind must still get this event.
  bus->RegisterMessageHandler("t", handler(a));
  static const char bKey = 0;
  MessageHandler b = MessageHandler::Of(&bKey, &bKey, "b", [&](const std::string&, const std::any&) {
    log.push_back("b");
    // An equal handler with an empty body is enough for the removal, since owner and key identify
    // it.
    bus->UnRegisterMessageHandler("t", MessageHandler::Of(&bKey, &bKey, "b", {}));
    bus->UnRegisterMessageHandler("t", handler(a));
  });
  bus->RegisterMessageHandler("t", b);
  bus->RegisterMessageHandler("t", handler(c));
  // Posted twice: the first event reaches a, b and c, the second only c, because the removals
  // last. Had the list shifted unnoticed under the loop, the first "c:t" would be missing.
  bus->DispatchMessageAsync("t");
  bus->DispatchMessageAsync("t");
  engine.step(1.0 / 60);
  EXPECT_EQ(log, (std::vector<std::string>{"a:t", "b", "c:t", "c:t"}));
}

// The new handler goes behind the running one, and the dispatch looks at the list as it grows, so
// it still gets the current event. A loop over a count or copy taken at the start would miss it.
TEST_F(BusTest, HandlerRegisteredDuringDispatchRunsInThatDispatch) {
  Listener late{&log, "late"};
  static const char key = 0;
  bus->RegisterMessageHandler("t", MessageHandler::Of(&key, &key, "adder", [&](const std::string&, const std::any&) {
                                log.push_back("adder");
                                bus->RegisterMessageHandler("t", handler(late));
                              }));
  bus->DispatchMessageAsync("t");
  engine.step(1.0 / 60);
  EXPECT_EQ(log, (std::vector<std::string>{"adder", "late:t"}));
}

TEST_F(BusTest, ThrowingHandlerIsLoggedAndThePumpGoesOn) {
  engine::LogCapture capture;
  Listener l{&log, "l"};
  // This handler and the next have the same owner but different keys, so both stay registered, and
  // the throwing one runs first.
  bus->RegisterMessageHandler("t", fn(&l, [] { throw std::runtime_error("bad body"); }));
  bus->RegisterMessageHandler("t", handler(l));
  bus->RegisterMessageHandler("u", handler(l));
  bus->DispatchMessageAsync("t");
  bus->DispatchMessageAsync("u");
  engine.step(1.0 / 60);
  // The failure costs neither the handler behind it nor the next event in the queue their turn.
  EXPECT_EQ(log, (std::vector<std::string>{"l:t", "l:u"}));
  EXPECT_TRUE(capture.contains(engine::LogChannel::Error, "bad body"));
  // The lock was released: the next post and drain work.
  bus->DispatchMessageAsync("u");
  engine.step(1.0 / 60);
  EXPECT_EQ(log.size(), 3u);
}

TEST_F(BusTest, DiagnosticLinesAndUnknownTypes) {
  engine::LogCapture capture;
  Listener l{&log, "l"};
  bus->RegisterMessageHandler("t", handler(l));
  bus->DispatchMessageAsync("t");
  // An event without handlers still leaves its "args==" line, but no list size and no handler
  // lines. Hence the size line is counted once below, for "t".
  bus->DispatchMessageAsync("nobody");
  bus->DispatchMessageAsync("");
  engine.step(1.0 / 60);
  EXPECT_TRUE(capture.contains(engine::LogChannel::Warning, "args==t"));
  EXPECT_TRUE(capture.contains(engine::LogChannel::Warning, "kHandlerList size==1"));
  EXPECT_TRUE(capture.contains(engine::LogChannel::Warning, "kHandler==0:Listener::onEvent"));
  EXPECT_TRUE(capture.contains("args==nobody"));
  EXPECT_EQ(capture.count("kHandlerList size=="), 1u);  // nothing for the unknown or empty type
  EXPECT_EQ(log, (std::vector<std::string>{"l:t"}));
}

TEST_F(BusTest, DiagnosticLinesAreExactWhenKeptAndSkippedWhenTheLogDropsThem) {
  Listener a{&log, "a"}, b{&log, "b"};
  bus->RegisterMessageHandler("t", handler(a));
  bus->RegisterMessageHandler("t", handler(b));
  {
    engine::LogCapture capture;
    EXPECT_TRUE(engine::Debug::Keeps(engine::LogChannel::Log));
    bus->DispatchMessageAsync("t");
    engine.step(1.0 / 60);
    std::vector<std::string> warnings;
    // Keeps the Warning lines alone, in order, so the compare is exact: type, number of handlers,
    // then one line per handler with its index.
    for (const auto& line : capture.lines())
      if (line.channel == engine::LogChannel::Warning) warnings.push_back(line.text);
    EXPECT_EQ(warnings, (std::vector<std::string>{"args==t", "kHandlerList size==2", "kHandler==0:Listener::onEvent",
                                                  "kHandler==1:Listener::onEvent"}));
  }
  // The threshold is a setting shared by the whole process, so it is saved here and put back after
  // the step.
  const engine::LogChannel before = engine::Debug::ConsoleThreshold();
  engine::Debug::SetConsoleThreshold(engine::LogChannel::Error);
  EXPECT_FALSE(engine::Debug::Keeps(engine::LogChannel::Warning));
  EXPECT_TRUE(engine::Debug::Keeps(engine::LogChannel::Error));
  bus->DispatchMessageAsync("t");
  engine.step(1.0 / 60);
  engine::Debug::SetConsoleThreshold(before);
  // The second pair of entries shows that dropping the lines does not drop the handlers.
  EXPECT_EQ(log, (std::vector<std::string>{"a:t", "b:t", "a:t", "b:t"}));
}

TEST_F(BusTest, HandlerThatRemovesItselfRunsToItsEnd) {
  // Its own state is used after the removal: the bus must not destroy it while it runs.
  static const char key = 0;
  const std::string tail(64, 'x');
  // The closure holds its own copy of tail and reads it after the removal; had the bus destroyed
  // the closure by then, that read would touch freed memory.
  bus->RegisterMessageHandler("t", MessageHandler::Of(&key, &key, "once", [this, tail](const std::string&, const std::any&) {
                                bus->UnRegisterMessageHandler("t", MessageHandler::Of(&key, &key, "once", {}));
                                bus->RegisterMessageHandler("t", fn(&tail, [this] { log.push_back("new"); }));
                                log.push_back("once:" + tail.substr(0, 3));
                              }));
  bus->DispatchMessageAsync("t");
  bus->DispatchMessageAsync("t");
  engine.step(1.0 / 60);
  // The first event runs "once" and then the handler it added, in the same dispatch; the second
  // event finds only the new one.
  EXPECT_EQ(log, (std::vector<std::string>{"once:xxx", "new", "new"}));
  EXPECT_EQ(bus->handlerCount("t"), 1u);
}

TEST_F(BusTest, UnregisteringWhatIsNotRegisteredChangesNothing) {
  Listener a{&log, "a"}, b{&log, "b"};
  // Three removals: a type nobody registered, the same method of another object, which must not
  // match, and at last the right one, which brings the count to 0.
  bus->UnRegisterMessageHandler("none", handler(a));
  bus->RegisterMessageHandler("t", handler(a));
  bus->UnRegisterMessageHandler("t", handler(b));
  EXPECT_EQ(bus->handlerCount("t"), 1u);
  bus->UnRegisterMessageHandler("t", handler(a));
  EXPECT_EQ(bus->handlerCount("t"), 0u);
}

}  // namespace
}  // namespace lumivale
