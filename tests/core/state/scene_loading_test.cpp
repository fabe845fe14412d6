/*
 * Steps the engine frame by frame through scene loads and checks what is visible after each step.
 * Load only leaves a request; the next frame takes it up, progress then climbs, the finished flag
 * goes up, and the new scene becomes active one frame later. The tests rely on that order, so most
 * call progressUntilFinished and then step one more frame before looking at the active scene. They
 * also cover requests that replace one another, the avatar and entry marker placed along the way,
 * and the features plugged in through BaseDataFeatures::slots(). Counts of running tasks show
 * whether superseded work has really ended.
 */
#include <string>
#include <vector>

#include "core/state/base_data_features.h"
#include "core/state/base_data_fixture.h"

namespace lumivale {
namespace {

using SceneLoadingTest = testing::BaseDataFixture;

// The standard request of these tests: a scene that takes the full count, with an id and position
// that can be told from the others.
constexpr const char* kShinei = R"({"sceneName":"shinei","jump":1,"sid":"1001","pos_x":"1","pos_y":"0","pos_z":"2"})";

// Frames until the load reports done, with the progress after each.
std::vector<int32_t> progressUntilFinished(engine::Engine& engine, BaseData& data, int limit = 400) {
  // Steps before it looks, so the progress of the finishing frame is included and a flag left by
  // an earlier load has a frame in which to be cleared. If the load does not finish, the result
  // has limit entries.
  std::vector<int32_t> seen;
  for (int i = 0; i < limit; ++i) {
    engine.step(1.0 / 60);
    seen.push_back(data.progress);
    if (data.isLoadScenceFinish) break;
  }
  return seen;
}

TEST_F(SceneLoadingTest, OrdinarySceneCountsOnePointAFrameToAHundred) {
  data->Load(kShinei);
  // Nothing is counted inside Load itself; the first point comes with the first frame.
  EXPECT_EQ(data->progress, 0);
  const auto seen = progressUntilFinished(engine, *data);
  // 1, 2, ... 100 on successive frames, then the frame that finishes still shows 100.
  ASSERT_EQ(seen.size(), 101u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(seen[static_cast<size_t>(i)], i + 1) << "frame " << i;
  EXPECT_EQ(seen.back(), 100);
  EXPECT_TRUE(data->isLoadScenceFinish);
  EXPECT_NE(activeScene(), "shinei");  // activation was held until now
  // The finished flag comes one frame ahead of the activation, so a check of the active scene
  // needs this step.
  frame();
  EXPECT_EQ(activeScene(), "shinei");
  // The BaseData object lives in the persistent scene, which is why it outlasts the scene it was
  // loaded with.
  EXPECT_EQ(data->gameObject().scene(), &engine.persistentScene());
}

TEST_F(SceneLoadingTest, SceneAlreadyShownStillCountsAllTheWay) {
  data->Load(kShinei);
  progressUntilFinished(engine, *data);
  frame();
  ASSERT_EQ(activeScene(), "shinei");
  data->Load(kShinei);
  // There is no short cut for a scene that is already active: again 100 counting frames and the
  // finishing one.
  EXPECT_EQ(progressUntilFinished(engine, *data).size(), 101u);
}

TEST_F(SceneLoadingTest, OutSceneAndMazeLevelsFollowTheEngineAndSkipTheCount) {
  for (const char* name : {"7000000", "outScene"}) {
    SCOPED_TRACE(name);
    data->Load(std::string(R"({"sceneName":")") + name + R"(","jump":0,"sid":"7000001"})");
    const auto seen = progressUntilFinished(engine, *data);
    // The engine reads the scene (0.45), then holds it ready (0.9).
    EXPECT_EQ(seen, (std::vector<int32_t>{0, 45, 100}));
    frame();
    EXPECT_EQ(activeScene(), name);
  }
}

TEST_F(SceneLoadingTest, EmptySceneNameStaysPendingUntilReplaced) {
  data->Load(R"({"sceneName":"","jump":1,"sid":"1"})");
  engine.stepFrames(5);
  // With no name there is nothing to load, so the request stays waiting and the count does not
  // start. A later Load replaces it, and the very next frame both takes it up and counts the first
  // point.
  EXPECT_TRUE(data->reload);
  EXPECT_EQ(data->progress, 0);
  data->Load(kShinei);
  frame();
  EXPECT_FALSE(data->reload);
  EXPECT_EQ(data->progress, 1);
}

TEST_F(SceneLoadingTest, TwoRequestsInOneFrameLoadTheLaterOnly) {
  // No frame runs between the two calls, so the second overwrites the first before either is taken
  // up, the scene id included.
  data->Load(R"({"sceneName":"outScene","jump":1,"sid":"2"})");
  data->Load(kShinei);
  progressUntilFinished(engine, *data);
  frame();
  EXPECT_EQ(activeScene(), "shinei");
  EXPECT_EQ(BaseData::sceneid, 1001);
  // Gives the dropped request time to show itself if it had been kept somewhere.
  engine.stepFrames(5);
  EXPECT_EQ(activeScene(), "shinei");
}

// A request taken while another load runs, at a few points of the older load: just begun, half
// way, and held ready at the end of the count. The newer scene is entered, the older never.
TEST_F(SceneLoadingTest, NewerRequestDuringALoadWinsAndLaterRequestsStillLoad) {
  // framesApart must be shorter than the older load. A scene with the full count finishes on frame
  // 101, so 99 still interrupts it, but outScene is done on its third frame, so it is interrupted
  // after one.
  struct Case {
    const char* older;
    const char* newer;
    int framesApart;
  };
  const Case cases[] = {
      {"shinei", "outScene", 1},
      {"shinei", "outScene", 30},
      {"shinei", "8000007", 60},
      {"shinei", "outScene", 99},
      {"outScene", "shinei", 1},
      {"8000007", "shinei", 30},
  };
  const auto request = [](const std::string& name, int sid) {
    return R"({"sceneName":")" + name + R"(","jump":1,"sid":")" + std::to_string(sid) + R"("})";
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.older) + " then " + c.newer + " " + std::to_string(c.framesApart) + " frames later");
    // From the same place each time, a scene neither request names.
    data->Load(R"({"sceneName":"diyroom","jump":0,"sid":"9"})");
    progressUntilFinished(engine, *data);
    frame();
    ASSERT_EQ(activeScene(), "diyroom");
    // Scene names recur from case to case, so a "given up" line from an earlier one would
    // otherwise satisfy the check below.
    log.clear();

    data->Load(request(c.older, 11));
    engine.stepFrames(c.framesApart);
    EXPECT_FALSE(data->isLoadScenceFinish);
    data->Load(request(c.newer, 22));
    const auto seen = progressUntilFinished(engine, *data);
    EXPECT_TRUE(data->isLoadScenceFinish);
    // A full count takes 101 frames; the rest is room for letting the older load go. A load that
    // did not finish would give 400 entries.
    EXPECT_LT(seen.size(), 150u);
    frame();
    EXPECT_EQ(activeScene(), c.newer);
    EXPECT_EQ(BaseData::sceneid, 22);
    EXPECT_TRUE(log.contains(engine::LogChannel::Log, std::string("\"") + c.older + "\" given up for a newer request"));
    // The older load is let go: it never comes up later.
    engine.stepFrames(200);
    EXPECT_EQ(activeScene(), c.newer);
    EXPECT_EQ(engine.taskCount(), 0u);

    // A third request, for the scene that was given up, loads as any other.
    data->Load(request(c.older, 33));
    progressUntilFinished(engine, *data);
    frame();
    EXPECT_EQ(activeScene(), c.older);
    EXPECT_EQ(BaseData::sceneid, 33);
  }
}

TEST_F(SceneLoadingTest, UnknownSceneEndsTheLoadAndLeavesTheSceneAsItWas) {
  const std::string before = activeScene();
  data->Load(R"({"sceneName":"nowhere","jump":1,"sid":"3"})");
  // A scene that cannot be loaded still raises the finished flag, within a few frames, so whoever
  // waits for it is not left hanging. The error is told only by the log.
  const auto seen = progressUntilFinished(engine, *data, 10);
  EXPECT_TRUE(data->isLoadScenceFinish);
  EXPECT_LT(seen.size(), 5u);
  EXPECT_TRUE(log.contains(engine::LogChannel::Error, "\"nowhere\" cannot be loaded"));
  EXPECT_EQ(activeScene(), before);
  // The next request loads normally.
  data->Load(kShinei);
  progressUntilFinished(engine, *data);
  frame();
  EXPECT_EQ(activeScene(), "shinei");
}

// The own avatar as its builder would hand it over, with the controller's and plate's steps.
struct StandInAvatar {
  // Not owned. The slots hold lambdas that capture this object, so it must stay where it is for as
  // long as frames that may call them run.
  engine::GameObject* object = nullptr;
  std::vector<std::string> steps;

  explicit StandInAvatar(engine::GameObject* o) : object(o) {
    // Tag, position and turn all differ from what a load sets, so each later check tells a change
    // from a value left alone.
    object->setTag("Untagged");
    object->transform().setPosition({5, 5, 5});
    object->transform().setEulerAngles({0, 90, 0});
    BaseDataFeatures::slots().ownAvatar = [this] { return object; };
    BaseDataFeatures::slots().stopAvatar = [this](engine::GameObject&) { steps.push_back("stop"); };
    BaseDataFeatures::slots().landNamePlate = [this](engine::GameObject&) { steps.push_back("plate"); };
    BaseDataFeatures::slots().resumeAvatar = [this](engine::GameObject&) { steps.push_back("resume"); };
  }
};

TEST_F(SceneLoadingTest, OwnAvatarIsStoppedPlacedAtTheEntryAndResumedAfterTheLoad) {
  auto* avatarObject = engine::GameObject::Create("me");
  // The avatar has to outlive the change of scene, as the test keeps using the pointer afterwards.
  engine::GameObject::DontDestroyOnLoad(avatarObject);
  StandInAvatar avatar(avatarObject);
  avatarObject->SetActive(false);

  data->Load(R"({"sceneName":"8000007","jump":1,"sid":"8000007","pos_x":"13.97","pos_y":"10","pos_z":"-46"})");
  frame();
  // Stopping, placing and the plate happen as the request is taken up; the resume comes only once
  // the load has finished.
  EXPECT_EQ(avatar.steps, (std::vector<std::string>{"stop", "plate"}));
  EXPECT_TRUE(avatarObject->CompareTag("Player"));
  EXPECT_TRUE(avatarObject->activeSelf());
  EXPECT_EQ(avatarObject->transform().position(), glm::vec3(13.97f, 10.0f, -46.0f));
  // The turn of 90 degrees is undone. It is compared with a tolerance because the angles are
  // worked out from the stored rotation.
  EXPECT_NEAR(glm::length(avatarObject->transform().eulerAngles()), 0.0f, 1e-3f);

  progressUntilFinished(engine, *data);
  EXPECT_EQ(avatar.steps, (std::vector<std::string>{"stop", "plate", "resume"}));
}

TEST_F(SceneLoadingTest, RoomOfMyOwnHidesTheAvatarAndPlacesTheEntryMarkerOfTheNewScene) {
  auto* avatarObject = engine::GameObject::Create("me");
  engine::GameObject::DontDestroyOnLoad(avatarObject);
  StandInAvatar avatar(avatarObject);
  std::vector<std::string> rooms;
  BaseDataFeatures::slots().initroom = [&](const std::string& id) { rooms.push_back(id); };

  data->Load(R"({"sceneName":"diyroom","jump":0,"sid":"9","isdiyroom":1,"diyroomid":"77","pos_x":"3","pos_y":"0","pos_z":"-2"})");
  frame();
  EXPECT_FALSE(avatarObject->activeSelf());
  // The avatar is hidden and left where it was; the position of the request goes to the scene's
  // marker instead.
  EXPECT_EQ(avatarObject->transform().position(), glm::vec3(5, 5, 5));
  progressUntilFinished(engine, *data);
  // The room is set up with diyroomid, not with the sid "9", and before the new scene has become
  // active.
  EXPECT_EQ(rooms, (std::vector<std::string>{"77"}));
  frame();
  ASSERT_EQ(activeScene(), "diyroom");
  frame();  // the marker task looks once a frame
  auto* marker = engine::GameObject::FindWithTag("Enter");
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->transform().position(), glm::vec3(3, 0, -2));
  EXPECT_FALSE(avatarObject->activeSelf());
}

TEST_F(SceneLoadingTest, EntryMarkerTaskWaitsForTheMarker) {
  // The task looks for an object tagged "Enter" and stays alive until there is one. The object's
  // name, "Door" here, does not matter.
  data->StartCoroutine(data->setScenceEnter({1, 2, 3}));
  engine.stepFrames(3);
  EXPECT_EQ(engine.taskCount(), 1u);
  auto* marker = engine::GameObject::Create("Door");
  marker->setTag("Enter");
  frame();
  EXPECT_EQ(marker->transform().position(), glm::vec3(1, 2, 3));
  EXPECT_EQ(engine.taskCount(), 0u);
}

TEST_F(SceneLoadingTest, MazeLevelLoadsItsObjectsAfterTheScene) {
  int mazeLoads = 0;
  BaseDataFeatures::slots().initTreasureRoom = [&] { ++mazeLoads; };
  data->Load(R"({"sceneName":"7000000","jump":1,"sid":"7000002","room_ownerid":-100,"pos_x":"0","pos_y":"0","pos_z":"0"})");
  frame();
  // One frame into the load the maze's objects must not be asked for yet, since they would be
  // built before their scene is there.
  EXPECT_EQ(mazeLoads, 0);
  progressUntilFinished(engine, *data);
  EXPECT_EQ(mazeLoads, 1);
}

TEST_F(SceneLoadingTest, HostSceneLoadIsActivatedAndDoesNotHoldLaterLoads) {
  // Takes a bare scene name, with no description, sid or position. The later Load shows that this
  // path leaves nothing behind that blocks the ordinary one.
  data->LoadSceneFromAndroid("outScene");
  engine.stepFrames(4);
  EXPECT_EQ(activeScene(), "outScene");
  data->Load(kShinei);
  progressUntilFinished(engine, *data);
  frame();
  EXPECT_EQ(activeScene(), "shinei");
}

TEST_F(SceneLoadingTest, EntryMarkerOfASupersededRoomOfMyOwnIsLeftAlone) {
  auto* avatarObject = engine::GameObject::Create("me");
  engine::GameObject::DontDestroyOnLoad(avatarObject);
  StandInAvatar avatar(avatarObject);
  // Without isdiyroom, the scene name alone still brings the wait for the marker.
  data->Load(R"({"sceneName":"diyroom","jump":0,"sid":"9","pos_x":"3","pos_y":"0","pos_z":"-2"})");
  // Well inside the count of 101 frames, so both tasks of the first request are still running.
  engine.stepFrames(20);
  ASSERT_EQ(engine.taskCount(), 2u);  // the loader and the marker's wait
  data->Load(R"({"sceneName":"diyroom","jump":0,"sid":"9","pos_x":"7","pos_y":"0","pos_z":"7"})");
  frame();
  frame();
  EXPECT_EQ(engine.taskCount(), 2u);  // the older two have ended
  progressUntilFinished(engine, *data);
  engine.stepFrames(3);
  ASSERT_EQ(activeScene(), "diyroom");
  auto* marker = engine::GameObject::FindWithTag("Enter");
  ASSERT_NE(marker, nullptr);
  // If the first request's wait had survived, it could have moved the marker to (3, 0, -2).
  EXPECT_EQ(marker->transform().position(), glm::vec3(7, 0, 7));
  EXPECT_EQ(engine.taskCount(), 0u);
}

}  // namespace
}  // namespace lumivale
