// Scene changes as the server and the host see them: the client booted against the scripted game
// server, on Android with the recording host.

#include <algorithm>
#include <variant>

#include "core/state/base_data.h"
#include "core/host/host_entry.h"
#include "engine/application.h"
#include "support/client_fixture.h"

namespace lumivale {
namespace {

// Every test here starts logged in, with the host's recorded calls wiped, so host counts cover
// only what the test itself triggers. The server's frames are not wiped, so the exact "bf" and
// "bc" lists below also show that logging in sends neither.
class SceneEnterTest : public testing::ClientFixture {
 protected:
  void SetUp() override {
    ClientFixture::SetUp();
    startAndLogIn();
    // Read only after the login, because the object comes with the first scene; before that there
    // may be no instance to point to.
    data = BaseData::instance.get();
    ASSERT_NE(data, nullptr) << "the first scene carries the BaseData object";
    host.clear();
  }
  // Hands a description over as the host does and runs the load to its end.
  void loadAndFinish(const std::string& description) {
    ASSERT_TRUE(HostEntry::Call("BaseData", "Load", description));
    // Both flags are needed. While a request waits to be taken up, reload is set and the finished
    // flag may still stand from the load before, so a second call in one test could otherwise
    // return at once.
    ASSERT_TRUE(runUntil([&] { return data->isLoadScenceFinish && !data->reload; }, 10));
    engine.stepFrames(2);  // what went out reaches the server
  }
  // Bodies are compared as whole text, so the order of the keys and the quoting of numbers count
  // as well as the values.
  std::vector<std::string> bodiesOf(std::string_view cmd) const {
    std::vector<std::string> out;
    for (const auto& f : server.framesOf(cmd)) out.push_back(f.body);
    return out;
  }
  // A call without arguments, or with a first argument that is not an int32_t, throws here and
  // fails the test instead of being passed over.
  std::vector<int32_t> modes(std::string_view method) const {
    std::vector<int32_t> out;
    for (const auto* call : host.callsTo(method)) out.push_back(std::get<int32_t>(call->args.at(0)));
    return out;
  }
  BaseData* data = nullptr;
};

TEST_F(SceneEnterTest, MazeExitEntersTheRoomWithStatusThenPosition) {
  loadAndFinish(R"({"sceneName":"8000007","jump":1,"sid":"8000007","pos_x":"13.97","pos_y":"10","pos_z":"-46"})");
  EXPECT_EQ(bodiesOf("bf"), std::vector<std::string>{R"({"status":5})"});
  EXPECT_EQ(bodiesOf("bc"), std::vector<std::string>{R"({"scene_id":8000007,"pos_x":"13.97","pos_y":"10","pos_z":"-46"})"});
  const auto& frames = server.frames();
  // The iterators point into the one list of received frames, so comparing them compares order of
  // arrival. The two checks above make sure that both were found.
  auto bf = std::find_if(frames.begin(), frames.end(), [](const auto& f) { return f.cmd == "bf"; });
  auto bc = std::find_if(frames.begin(), frames.end(), [](const auto& f) { return f.cmd == "bc"; });
  EXPECT_LT(bf, bc);
  EXPECT_EQ(modes("controlRoomUIShow"), std::vector<int32_t>{2});
  EXPECT_EQ(host.count("controlDiyRoomUIShow"), 0u);
  EXPECT_EQ(engine.activeScene().name(), "8000007");
}

TEST_F(SceneEnterTest, RoomOfMyOwnSendsNothingAndGivesTheHostItsRoomInterface) {
  // The description carries a sid, but with isdiyroom set no room is entered on the server, and
  // the host gets mode 3 through a different method from the one for ordinary rooms.
  loadAndFinish(R"({"sceneName":"diyroom","jump":0,"sid":"9","isdiyroom":1,"diyroomid":"77"})");
  EXPECT_TRUE(server.framesOf("bf").empty());
  EXPECT_TRUE(server.framesOf("bc").empty());
  EXPECT_EQ(modes("controlDiyRoomUIShow"), std::vector<int32_t>{3});
  EXPECT_EQ(host.count("controlRoomUIShow"), 0u);
}

TEST_F(SceneEnterTest, EntryWithoutPositionsAndMazeLevelsTakeTheShortWay) {
  // The scene name and the sid differ on purpose of the check: the scene loaded is 7000000, the
  // room entered is 7000001.
  loadAndFinish(R"({"sceneName":"7000000","jump":1,"sid":"7000001","room_ownerid":-100})");
  ASSERT_EQ(server.framesOf("bc").size(), 1u);
  const Json bc = Json::parse(server.framesOf("bc")[0].body);
  EXPECT_EQ(bc["scene_id"], 7000001);
  // Positions the host left out still go out as strings. Either "-1" or "0" is accepted for x and
  // z, while y must be "0".
  EXPECT_TRUE(bc["pos_x"] == "-1" || bc["pos_x"] == "0") << bc.dump();
  EXPECT_EQ(bc["pos_y"], "0");
  EXPECT_TRUE(bc["pos_z"] == "-1" || bc["pos_z"] == "0") << bc.dump();
  EXPECT_EQ(data->progress, 100);
}

TEST_F(SceneEnterTest, DescriptionWithoutSidIsDroppedAndSendsNothing) {
  // A true result says only that the call was delivered; the description itself is dropped
  // afterwards.
  ASSERT_TRUE(HostEntry::Call("BaseData", "Load", R"({"sceneName":"shinei","jump":1})"));
  // An ordinary load takes 101 frames, so 150 would be enough for one to finish and send its
  // entry.
  engine.stepFrames(150);
  EXPECT_TRUE(server.framesOf("bc").empty());
  EXPECT_TRUE(server.framesOf("bf").empty());
  EXPECT_EQ(host.count("startActivity"), 0u);
  EXPECT_EQ(data->progress, 0);
}

TEST_F(SceneEnterTest, MainActivityStartsOncePerRunAtTheFirstRequest) {
  loadAndFinish(R"({"sceneName":"shinei","jump":1,"sid":"1001","pos_x":"0","pos_y":"0","pos_z":"0"})");
  loadAndFinish(R"({"sceneName":"outScene","jump":1,"sid":"1002","pos_x":"0","pos_y":"0","pos_z":"0"})");
  // An ASSERT, since the next line dereferences the last call.
  ASSERT_EQ(host.count("startActivity"), 1u);
  EXPECT_EQ(std::get<std::string>(host.last("startActivity")->args.at(0)), "main");
  EXPECT_FALSE(data->tomain);
  EXPECT_EQ(server.framesOf("bc").size(), 2u);
}

TEST_F(SceneEnterTest, JumpChangesTheSceneIdWithoutLoadingAndTheNextEntryUsesIt) {
  const std::string before = engine.activeScene().name();
  ASSERT_TRUE(HostEntry::Call("BaseData", "jumpSence", "8000123"));
  engine.stepFrames(3);
  // The jump writes the static scene id and reports the status, but sends no "bc"; the id waits
  // there for the next entry.
  EXPECT_EQ(BaseData::sceneid, 8000123);
  EXPECT_EQ(bodiesOf("bf"), std::vector<std::string>{R"({"status":5})"});
  EXPECT_TRUE(server.framesOf("bc").empty());
  EXPECT_EQ(engine.activeScene().name(), before);

  // The next entry: the server accepts a login and the client enters the scene it holds.
  server.pushFrame("bz", R"({"user_id":2000001})");
  ASSERT_TRUE(waitForFrames("bc", 1));
  EXPECT_EQ(Json::parse(server.framesOf("bc")[0].body)["scene_id"], 8000123);
  // And a load's entry, which takes the id of its own request.
  loadAndFinish(R"({"sceneName":"outScene","jump":1,"sid":"8000200","pos_x":"1.5","pos_y":"0","pos_z":"-2"})");
  // The request's own sid, 8000200, replaces the 8000123 left by the jump.
  EXPECT_EQ(bodiesOf("bc").back(), R"({"scene_id":8000200,"pos_x":"1.5","pos_y":"0","pos_z":"-2"})");
}

TEST_F(SceneEnterTest, NewerRequestDuringALoadIsTheOneEnteredAndAThirdStillEnters) {
  // Called directly instead of through loadAndFinish, so that the load is still running when the
  // newer request arrives.
  ASSERT_TRUE(HostEntry::Call("BaseData", "Load", R"({"sceneName":"shinei","jump":1,"sid":"1001","pos_x":"0","pos_y":"0","pos_z":"0"})"));
  engine.advance(0.5);
  ASSERT_FALSE(data->isLoadScenceFinish);
  loadAndFinish(R"({"sceneName":"outScene","jump":1,"sid":"1002","pos_x":"4","pos_y":"0","pos_z":"1"})");
  engine.advance(3);  // the older load never finishes later
  EXPECT_EQ(engine.activeScene().name(), "outScene");
  // One entry only, with the newer request's id and position; nothing is sent for 1001.
  EXPECT_EQ(bodiesOf("bc"), std::vector<std::string>{R"({"scene_id":1002,"pos_x":"4","pos_y":"0","pos_z":"1"})"});
  EXPECT_EQ(bodiesOf("bf").size(), 1u);
  EXPECT_EQ(modes("controlRoomUIShow"), std::vector<int32_t>{2});

  loadAndFinish(R"({"sceneName":"shinei","jump":1,"sid":"1001","pos_x":"0","pos_y":"0","pos_z":"0"})");
  engine.stepFrames(2);
  EXPECT_EQ(engine.activeScene().name(), "shinei");
  ASSERT_EQ(server.framesOf("bc").size(), 2u);
  EXPECT_EQ(Json::parse(server.framesOf("bc")[1].body)["scene_id"], 1001);
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(modes("controlRoomUIShow"), (std::vector<int32_t>{2, 2}));
}

TEST_F(SceneEnterTest, OnDesktopTheRoomIsEnteredButTheHostIsNotCalled) {
  // Switched after the login, whose host calls SetUp has already wiped, so one recorded call
  // during the load would fail the last check.
  engine::Application::setPlatform(engine::RuntimePlatform::Desktop);
  loadAndFinish(R"({"sceneName":"outScene","jump":1,"sid":"3","pos_x":"0","pos_y":"0","pos_z":"0"})");
  EXPECT_EQ(server.framesOf("bc").size(), 1u);
  EXPECT_TRUE(host.calls().empty());
}

}  // namespace
}  // namespace lumivale
