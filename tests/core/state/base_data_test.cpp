/*
 * Tests how BaseData turns a scene description, a JSON text, into the pending scene request, and
 * what becomes of that request on bad input, on a second component and on destruction. Most cases
 * pass a text to Load on the fixture's registered component and then read the static fields, along
 * with the reload flag, which belongs to the instance. Because the request is static, values can
 * carry over from one Load to the next, so several cases load twice to pin which fields are reset
 * and which are kept.
 */
#include <set>
#include <string>
#include <vector>

#include "core/state/base_data_features.h"
#include "core/state/base_data_fixture.h"

namespace lumivale {
namespace {

using BaseDataTest = testing::BaseDataFixture;

constexpr const char* kMazeExit =
    R"({"sceneName":"8000007","jump":1,"sid":"8000007","pos_x":"13.97","pos_y":"10","pos_z":"-46"})";
// The scene name and the sid differ here, which shows where each goes: "7000000" ends up in
// loadName, 7000003 in sceneid.
constexpr const char* kMazeLevel =
    R"({"sceneName":"7000000","jump":1,"sid":"7000003","room_ownerid":-100,"pos_x":"0","pos_y":"0","pos_z":"0"})";

TEST_F(BaseDataTest, FirstComponentRegistersAndSurvivesSceneChanges) {
  EXPECT_EQ(BaseData::instance.get(), data);
  EXPECT_EQ(BaseData::_rootObj.get(), &data->gameObject());
  EXPECT_EQ(data->gameObject().scene(), &engine.persistentScene());

  // With an instance already registered, a second component neither replaces it nor moves to the
  // persistent scene; it stays in the active one.
  auto* later = engine::GameObject::Create("BaseData")->AddComponent<BaseData>();
  EXPECT_EQ(BaseData::instance.get(), data);
  EXPECT_EQ(later->gameObject().scene(), &engine.activeScene());
  // A call that reaches the later copy still acts on the registered one.
  later->Load(kMazeExit);
  EXPECT_TRUE(data->reload);
  EXPECT_FALSE(later->reload);
}

TEST_F(BaseDataTest, MazeExitDescriptionBecomesThePendingRequest) {
  data->Load(kMazeExit);
  EXPECT_TRUE(log.contains(std::string("Load: ") + kMazeExit));
  EXPECT_TRUE(data->reload);
  EXPECT_EQ(BaseData::loadName, "8000007");
  EXPECT_EQ(BaseData::sceneid, 8000007);
  EXPECT_EQ(BaseData::needJump, 1);
  EXPECT_FLOAT_EQ(BaseData::pos_x, 13.97f);
  EXPECT_FLOAT_EQ(BaseData::pos_y, 10.0f);
  EXPECT_FLOAT_EQ(BaseData::pos_z, -46.0f);
  EXPECT_EQ(BaseData::enterPos, glm::vec3(13.97f, 10.0f, -46.0f));
  EXPECT_FALSE(BaseData::isdiyroom);
  EXPECT_FALSE(BaseData::xunbaoroom);
  // The range 0 to 2 is checked rather than one value, so the case holds whichever image is
  // chosen.
  EXPECT_GE(data->imgNum, 0);
  EXPECT_LT(data->imgNum, 3);
  EXPECT_NE(data->getTexture2D(), nullptr);
}

TEST_F(BaseDataTest, LeavingAMazeLevelIsNoLongerAMazeLevel) {
  data->Load(kMazeLevel);
  EXPECT_EQ(BaseData::room_ownerid, BaseData::kMazeOwner);
  EXPECT_TRUE(BaseData::xunbaoroom);
  EXPECT_EQ(BaseData::sceneid, 7000003);

  // The exit names no owner: the owner goes back to none instead of carrying over.
  data->Load(kMazeExit);
  EXPECT_EQ(BaseData::room_ownerid, 0);
  EXPECT_FALSE(BaseData::xunbaoroom);
}

TEST_F(BaseDataTest, MissingPositionsEnterAtMinusOneOrZeroAndKeepTheHeight) {
  // Sets the height to 10, the value that the later loads without pos_y must leave alone.
  data->Load(kMazeExit);
  std::set<float> seenX, seenZ;
  // The same text gives varying x and z, each -1 or 0. If the draws are even, 64 rounds miss one
  // of the two values on an axis with a chance of about 2^-63, so the set comparisons below are
  // stable.
  for (int i = 0; i < 64; ++i) {
    data->Load(R"({"sceneName":"shinei","jump":1,"sid":"1001"})");
    seenX.insert(BaseData::pos_x);
    seenZ.insert(BaseData::pos_z);
    EXPECT_FLOAT_EQ(BaseData::pos_y, 10.0f);
    EXPECT_EQ(BaseData::enterPos, glm::vec3(BaseData::pos_x, 10.0f, BaseData::pos_z));
  }
  EXPECT_EQ(seenX, (std::set<float>{-1.0f, 0.0f}));
  EXPECT_EQ(seenZ, (std::set<float>{-1.0f, 0.0f}));
}

TEST_F(BaseDataTest, RoomOfMyOwnNeedsItsIdAndItsAbsenceClearsTheFlagOnly) {
  data->Load(R"({"sceneName":"diyroom","jump":0,"sid":"9","isdiyroom":1,"diyroomid":"5512","room_ownerid":2000123})");
  EXPECT_TRUE(BaseData::isdiyroom);
  EXPECT_EQ(BaseData::diyroomid, "5512");
  EXPECT_EQ(BaseData::needJump, 0);
  EXPECT_EQ(BaseData::room_ownerid, 2000123);

  data->Load(kMazeExit);
  EXPECT_FALSE(BaseData::isdiyroom);
  // The old room id stays behind after leaving, so diyroomid means something only while isdiyroom
  // is true.
  EXPECT_EQ(BaseData::diyroomid, "5512");
}

TEST_F(BaseDataTest, UnreadableDescriptionsChangeNothing) {
  const std::vector<std::string> bad = {
      "",
      "not json",
      R"(["sceneName"])",
      R"({"jump":1,"sid":"1"})",
      R"({"sceneName":"shinei","jump":1})",
      R"({"sceneName":"shinei","sid":"1"})",
      R"({"sceneName":"shinei","jump":1,"sid":"abc"})",
      R"({"sceneName":"shinei","jump":1,"sid":"99999999999"})",
      R"({"sceneName":"shinei","jump":1,"sid":5})",
      R"({"sceneName":"shinei","jump":"1","sid":"1"})",
      R"({"sceneName":"shinei","jump":1.5,"sid":"1"})",
      R"({"sceneName":"shinei","jump":1,"sid":"1","pos_x":"east"})",
      R"({"sceneName":"shinei","jump":1,"sid":"1","room_ownerid":"x"})",
      R"({"sceneName":"shinei","jump":1,"sid":"1","room_ownerid":3000000000})",
      R"({"sceneName":"shinei","jump":1,"sid":"1","isdiyroom":1})",
  };
  // A good load first gives the fields values that differ from the defaults. The bad texts mostly
  // name "shinei", which is also the default loadName, so a partial write would go unnoticed
  // without this. Load raises reload, hence the reset by hand.
  data->Load(kMazeLevel);
  data->reload = false;
  for (const auto& text : bad) {
    SCOPED_TRACE(text);
    log.clear();
    data->Load(text);
    EXPECT_FALSE(data->reload);
    EXPECT_TRUE(log.contains(engine::LogChannel::Error, "scene description dropped"));
    EXPECT_EQ(BaseData::loadName, "7000000");
    EXPECT_EQ(BaseData::sceneid, 7000003);
    EXPECT_EQ(BaseData::room_ownerid, BaseData::kMazeOwner);
    EXPECT_EQ(BaseData::enterPos, glm::vec3(0.0f));
  }
}

TEST_F(BaseDataTest, PositionsMayTravelAsNumbers) {
  data->Load(R"({"sceneName":"shinei","jump":1,"sid":"1","pos_x":2.5,"pos_y":0,"pos_z":-3})");
  EXPECT_EQ(BaseData::enterPos, glm::vec3(2.5f, 0.0f, -3.0f));
}

TEST_F(BaseDataTest, WalkPriorityRunsFromOneToNinetyNineAndStartsOver) {
  std::vector<int32_t> taken;
  for (int i = 0; i < 100; ++i) taken.push_back(BaseData::takeWalkPriority());
  EXPECT_EQ(taken.front(), 1);
  // Index 98 is the 99th call and gets 99; the 100th call wraps to 1. walkPriority holds the
  // number handed out last, not the next one.
  EXPECT_EQ(taken[98], 99);
  EXPECT_EQ(taken[99], 1);
  EXPECT_EQ(BaseData::walkPriority, 1);
}

TEST_F(BaseDataTest, StateGoesBackToItsDefaultsWithTheRegisteredComponent) {
  data->Load(kMazeLevel);
  // uuid, taskList and the feature slot are filled by hand, so that the reset is shown to reach
  // beyond the scene request.
  BaseData::uuid = "t";
  BaseData::taskList = {1};
  BaseDataFeatures::slots().initTreasureRoom = [] {};
  engine::GameObject::Destroy(&data->gameObject());
  // The statics are read after a frame, which lets the engine carry out the destruction; data must
  // not be used from here on.
  frame();
  EXPECT_FALSE(BaseData::instance);
  EXPECT_FALSE(BaseData::uuid.has_value());
  EXPECT_EQ(BaseData::loadName, "shinei");
  EXPECT_EQ(BaseData::sceneid, 0);
  EXPECT_EQ(BaseData::room_ownerid, 0);
  EXPECT_TRUE(BaseData::taskList.empty());
  EXPECT_FALSE(BaseDataFeatures::slots().initTreasureRoom);
}

}  // namespace
}  // namespace lumivale
