/*
 * Checks how scenes are loaded from JSON, at once or over several frames, and what happens when a
 * load is held, abandoned or fails. The fixture gives the engine a source that looks scenes up by
 * name in a map, so a test adds a scene just by writing to that map. Asynchronous loads advance
 * only as the engine steps, and the returned operation shows their progress and outcome.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/component_registry.h"
#include "engine/debug_log.h"
#include "engine/engine.h"

namespace lumivale::engine {
namespace {

// The counter is shared by all instances, so it tells how many markers awoke in total, not which.
struct Marker : Behaviour {
  static inline int awakes = 0;
  std::string label;
  void Awake() override { ++awakes; }
};

class SceneLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A static value outlives the fixture, so without this reset the counts of earlier tests would
    // leak in.
    Marker::awakes = 0;
    ComponentRegistry::Register("Marker", [](GameObject& go, const nlohmann::json& p) -> Component* {
      auto* m = go.AddComponent<Marker>();
      // A missing label becomes an empty string, so a scene may list a Marker with its type alone.
      m->label = p.value("label", "");
      return m;
    });
    // The map is read when a load asks for a scene, not here, so entries added later in a test are
    // found. Both failures, an unknown name and a text that does not parse, return no description
    // and leave the reason in error.
    engine.setSceneSource([this](const std::string& name, std::string& error) -> std::optional<SceneDescription> {
      auto it = files.find(name);
      if (it == files.end()) {
        error = "no such scene";
        return std::nullopt;
      }
      return SceneDescription::Parse(it->second, error);
    });
  }
  // In "broken" the triangle names vertices 0, 1 and 2 while only vertex 0 exists, so the text is
  // valid JSON but the scene is refused.
  std::map<std::string, std::string> files = {
      {"room", R"({"name":"room",
        "ground":{"vertices":[[0,0,0],[10,0,0],[0,0,10]],"triangles":[[0,1,2]]},
        "spawn_points":[{"name":"SpawnPoint","position":[1,0,2]}],
        "objects":[{"name":"Door","tag":"Enter","position":[3,0,4],
                    "components":[{"type":"Marker","label":"door"}],
                    "children":[{"name":"Sign","active":false}]}]})"},
      {"broken", R"({"name":"broken","ground":{"vertices":[[0,0,0]],"triangles":[[0,1,2]]}})"},
  };
  // Declared after files and therefore destroyed before it, so the map outlives the engine whose
  // scene source reads it.
  Engine engine;
};

TEST_F(SceneLoadTest, AsyncLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
  GameObject::Create("old");
  auto op = engine.loadSceneAsync("room");
  op->allowSceneActivation = false;
  EXPECT_FLOAT_EQ(op->progress(), 0.0f);
  engine.step(0.016);
  EXPECT_GT(op->progress(), 0.0f);
  EXPECT_LT(op->progress(), 0.9f);
  engine.stepFrames(10);
  // At 0.9 the load waits for permission, however many frames pass, and the old scene stays in
  // place.
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  EXPECT_NE(GameObject::Find("old"), nullptr);

  op->allowSceneActivation = true;
  // One step after permission is enough to replace the old objects and finish the operation.
  engine.step(0.016);
  EXPECT_TRUE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  EXPECT_EQ(GameObject::Find("old"), nullptr);
  auto* door = GameObject::FindWithTag("Enter");
  ASSERT_NE(door, nullptr);
  EXPECT_EQ(door->GetComponent<Marker>()->label, "door");
  EXPECT_FLOAT_EQ(door->transform().position().z, 4.0f);
  ASSERT_NE(door->FindChild("Sign"), nullptr);
  EXPECT_FALSE(door->FindChild("Sign")->activeSelf());
  ASSERT_NE(engine.activeScene().description(), nullptr);
  EXPECT_EQ(engine.activeScene().description()->ground.triangles.size(), 1u);
  EXPECT_EQ(engine.activeScene().description()->spawnPoints.at(0).position.z, 2.0f);
}

TEST_F(SceneLoadTest, MissingOrBrokenScenesFailWithAMessageAndChangeNothing) {
  LogCapture log;
  GameObject::Create("old");
  EXPECT_FALSE(engine.loadScene("nowhere"));
  auto op = engine.loadSceneAsync("broken");
  engine.stepFrames(3);
  EXPECT_TRUE(op->failed());
  // A failed load also counts as done, so code waiting on isDone() does not wait forever; failed()
  // tells the two outcomes apart.
  EXPECT_TRUE(op->isDone());
  EXPECT_NE(GameObject::Find("old"), nullptr);
  EXPECT_TRUE(log.contains(LogChannel::Error, "missing vertex"));
  EXPECT_TRUE(log.contains(LogChannel::Error, "no such scene"));
}

TEST_F(SceneLoadTest, AbandonedHeldLoadLetsTheNextOneThroughAndNeverActivates) {
  files["hall"] = R"({"name":"hall","objects":[{"name":"Hall"}]})";
  GameObject::Create("old");
  auto held = engine.loadSceneAsync("room");
  held->allowSceneActivation = false;
  engine.stepFrames(5);
  ASSERT_FLOAT_EQ(held->progress(), 0.9f);
  auto next = engine.loadSceneAsync("hall");
  engine.stepFrames(5);
  EXPECT_FLOAT_EQ(next->progress(), 0.0f);  // queued behind the held one

  // Abandoning works once: the operation then ends as failed, and a second call returns false.
  EXPECT_TRUE(engine.abandonSceneLoad(*held));
  EXPECT_TRUE(held->isDone());
  EXPECT_TRUE(held->failed());
  EXPECT_FALSE(engine.abandonSceneLoad(*held));
  held->allowSceneActivation = true;  // too late: it is out of the queue
  engine.stepFrames(5);
  EXPECT_TRUE(next->isDone());
  EXPECT_FALSE(next->failed());
  EXPECT_EQ(engine.activeScene().name(), "hall");
  // Only "room" has an object with this tag, so its absence shows that the abandoned scene was not
  // activated.
  EXPECT_EQ(GameObject::FindWithTag("Enter"), nullptr);
  // A finished load cannot be let go.
  EXPECT_FALSE(engine.abandonSceneLoad(*next));
  EXPECT_EQ(engine.activeScene().name(), "hall");
}

TEST_F(SceneLoadTest, UnknownComponentIsLoggedAndTheRestOfTheSceneLoads) {
  LogCapture log;
  files["room2"] = R"({"name":"room2","objects":[{"name":"A","components":[{"type":"Nope"},{"type":"Marker"}]}]})";
  ASSERT_TRUE(engine.loadScene("room2"));
  engine.step(0.016);
  EXPECT_TRUE(log.contains(LogChannel::Error, "unknown component \"Nope\""));
  // The unknown component comes first on the same object, so a count of one shows that it was
  // skipped without stopping the Marker after it.
  EXPECT_EQ(Marker::awakes, 1);
}

}  // namespace
}  // namespace lumivale::engine
