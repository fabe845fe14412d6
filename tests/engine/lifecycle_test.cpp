/*
 * Drives the engine frame by frame and compares the exact order in which behaviour hooks run.
 * Recording behaviours append "id.Hook" to a shared list, and take() empties it, so each
 * comparison covers only what happened since the last one. Creation runs Awake and OnEnable at
 * once; a step runs the starts, then the updates, then the late updates, and removes destroyed
 * objects at its end. Further cases cover waiting, sleeping and removed behaviours, lookups, root
 * order, scene loads and parenting.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/debug_log.h"
#include "engine/engine.h"

namespace lumivale::engine {
namespace {

// Null outside a running case, so hooks fired while the engine is torn down are not recorded.
std::vector<std::string>* g_events = nullptr;

// Records every hook it overrides. Its id can only be set once AddComponent has returned, so Awake
// and OnEnable on an active object are logged under the default "r".
class Recorder : public Behaviour {
 public:
  std::string id = "r";
  bool throwInUpdate = false;

 protected:
  void Awake() override { log("Awake"); }
  void OnEnable() override { log("OnEnable"); }
  void Start() override { log("Start"); }
  void Update() override {
    log("Update");
    // Thrown after the entry is written, so the log still shows that Update was reached.
    if (throwInUpdate) throw std::runtime_error("boom");
  }
  void LateUpdate() override { log("LateUpdate"); }
  void OnDisable() override { log("OnDisable"); }
  void OnDestroy() override { log("OnDestroy"); }
  void OnApplicationQuit() override { log("Quit"); }

 private:
  void log(const char* what) {
    if (g_events) g_events->push_back(id + "." + what);
  }
};

// Behaviours with one per-frame hook, or none, beside the recorder's all of them.
class UpdateOnly : public Behaviour {
 public:
  std::string id = "u";
  // Runs inside Update, which lets a case create or destroy objects in the middle of a frame.
  std::function<void()> during;

 protected:
  void Update() override {
    if (g_events) g_events->push_back(id + ".Update");
    if (during) during();
  }
};
class LateOnly : public Behaviour {
 public:
  std::string id = "l";

 protected:
  void LateUpdate() override {
    if (g_events) g_events->push_back(id + ".LateUpdate");
  }
};
// Takes its place among the others but should leave no trace in the log.
class NoHooks : public Behaviour {};
// Sleeps after each LateUpdate until woken.
class Dozer : public Behaviour {
 public:
  std::string id = "z";
  // Puts it to sleep from outside, without a LateUpdate having to run first; the template case
  // needs that.
  void doze() { SleepLateUpdate(); }

 protected:
  void LateUpdate() override {
    if (g_events) g_events->push_back(id + ".LateUpdate");
    SleepLateUpdate();
  }
};

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { g_events = &events; }
  void TearDown() override { g_events = nullptr; }
  // Hands over the events and clears the list, so it is also called just to drop events a check
  // should not see.
  std::vector<std::string> take() {
    auto out = events;
    events.clear();
    return out;
  }
  // Declared before the engine, so it is destroyed after it.
  std::vector<std::string> events;
  Engine engine;
};

using V = std::vector<std::string>;

// Awake and OnEnable run inside AddComponent; Start waits for the next frame and runs once, ahead
// of the first Update.
TEST_F(EngineTest, CreationHooksRunAtOnceAndStartBeforeFirstUpdate) {
  auto* go = GameObject::Create("a");
  go->AddComponent<Recorder>();
  EXPECT_EQ(take(), (V{"r.Awake", "r.OnEnable"}));
  engine.step(0.016);
  EXPECT_EQ(take(), (V{"r.Start", "r.Update", "r.LateUpdate"}));
  engine.step(0.016);
  EXPECT_EQ(take(), (V{"r.Update", "r.LateUpdate"}));
}

TEST_F(EngineTest, InactiveObjectSkipsHooksUntilActivated) {
  auto* go = GameObject::Create("a");
  go->SetActive(false);
  go->AddComponent<Recorder>();
  // Awake runs even on an inactive object; only OnEnable and what follows wait for activation.
  EXPECT_EQ(take(), (V{"r.Awake"}));
  engine.step(0.016);
  EXPECT_TRUE(take().empty());
  go->SetActive(true);
  EXPECT_EQ(take(), (V{"r.OnEnable"}));
  engine.step(0.016);
  EXPECT_EQ(take(), (V{"r.Start", "r.Update", "r.LateUpdate"}));
  go->SetActive(false);
  EXPECT_EQ(take(), (V{"r.OnDisable"}));
}

// Behaviours of inactive objects wait to start, frames on end; whatever way they come to be active
// and enabled, they start in the next frame, as does a behaviour added by another's Start.
class Adder : public Behaviour {
 protected:
  // Creates its object in the middle of the start phase, which raises the question whether the
  // newcomer still starts in the same frame.
  void Start() override { GameObject::Create("added")->AddComponent<Recorder>()->id = "added"; }
};

TEST_F(EngineTest, AWaitingBehaviourStartsTheFrameAfterItComesToBeActiveAndEnabled) {
  struct Case {
    const char* what;
    // Each builds its own objects and leaves the recorder inactive or disabled, so that it has not
    // started when the frames below run.
    std::function<Recorder*()> make;        // a recorder that cannot start yet
    std::function<void(Recorder&)> wake;    // what lets it
  };
  const std::vector<Case> cases = {
      {"its object switched on",
       [] {
         auto* go = GameObject::Create("a");
         go->SetActive(false);
         return go->AddComponent<Recorder>();
       },
       [](Recorder& r) { r.gameObject().SetActive(true); }},
      {"moved under an active parent",
       [] {
         auto* off = GameObject::Create("off");
         off->SetActive(false);
         return GameObject::Create("a", off)->AddComponent<Recorder>();
       },
       [](Recorder& r) { r.gameObject().SetParent(GameObject::Create("on")); }},
      {"enabled once its object is on",
       [] {
         auto* go = GameObject::Create("a");
         go->SetActive(false);
         auto* r = go->AddComponent<Recorder>();
         // Both the object and the component are off here, so activating the object alone is not
         // enough; enabling the component is what lets it start.
         r->setEnabled(false);
         return r;
       },
       [](Recorder& r) {
         r.gameObject().SetActive(true);
         r.setEnabled(true);
       }},
  };
  for (const Case& c : cases) {
    Recorder* r = c.make();
    // Several frames pass first, so the behaviour is no longer new when it is woken; one only
    // considered in the frame after its creation would be missed.
    for (int i = 0; i < 3; ++i) engine.step(0.016);
    take();
    c.wake(*r);
    // Drops the OnEnable of waking up, leaving just the hooks of the next frame for the
    // comparison.
    take();
    engine.step(0.016);
    EXPECT_EQ(take(), (V{"r.Start", "r.Update", "r.LateUpdate"})) << c.what;
    // Removed again with a frame, so its hooks do not turn up in the next case.
    GameObject::Destroy(&r->gameObject());
    engine.step(0.016);
    take();
  }

  // Something waiting the while, a behaviour added by another's Start starts in the next frame.
  auto* off = GameObject::Create("off");
  off->SetActive(false);
  // Kept inactive to the end: it takes up a place among the waiting behaviours and must not log
  // anything below.
  off->AddComponent<Recorder>()->id = "waiting";
  for (int i = 0; i < 3; ++i) engine.step(0.016);
  GameObject::Create("adder")->AddComponent<Adder>();
  // Runs the adder's Start, which creates the recorder; the recorder's own Start comes only in the
  // step after.
  engine.step(0.016);
  take();
  engine.step(0.016);
  EXPECT_EQ(take(), (V{"added.Start", "added.Update", "added.LateUpdate"}));
}

TEST_F(EngineTest, DeactivatingAParentDisablesChildren) {
  auto* parent = GameObject::Create("p");
  auto* child = GameObject::Create("c", parent);
  child->AddComponent<Recorder>()->id = "child";
  take();
  parent->SetActive(false);
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
  // The child's own flag stays on, yet it is disabled because activity counts through the whole
  // chain of parents.
  EXPECT_EQ(take(), (V{"child.OnDisable"}));
}

TEST_F(EngineTest, DestroyedObjectStaysUntilEndOfFrameThenHandlesAreDead) {
  auto* parent = GameObject::Create("p");
  auto* child = GameObject::Create("c", parent);
  auto* rec = child->AddComponent<Recorder>();
  // Handles, not raw pointers, because they can be asked after the destruction whether their
  // target still exists.
  Ref<GameObject> parentRef = parent;
  Ref<Recorder> recRef = rec;
  engine.step(0.016);
  take();

  GameObject::Destroy(parent);
  // Until the end of the frame the object is still there, marked.
  ASSERT_TRUE(parentRef.get());
  EXPECT_TRUE(parentRef.pendingDestroy());
  EXPECT_TRUE(recRef.get());
  // Lookups leave a marked object out at once, although handles still reach it.
  EXPECT_EQ(GameObject::Find("p"), nullptr);

  engine.step(0.016);
  EXPECT_EQ(parentRef.get(), nullptr);
  EXPECT_EQ(recRef.get(), nullptr);
  EXPECT_FALSE(recRef);
  // The mark also keeps the object out of the frame's updates: there is no Update or LateUpdate
  // before OnDisable and OnDestroy.
  EXPECT_EQ(take(), (V{"r.OnDisable", "r.OnDestroy"}));
}

TEST_F(EngineTest, ThrowingHookIsLoggedAndTheFrameGoesOn) {
  LogCapture log;
  auto* a = GameObject::Create("a")->AddComponent<Recorder>();
  a->id = "a";
  a->throwInUpdate = true;
  GameObject::Create("b")->AddComponent<Recorder>()->id = "b";
  take();
  engine.step(0.016);
  // The phases run across all behaviours: both starts, both updates, then both late updates. The
  // exception ends only a's Update; b still gets its own, and a still gets its LateUpdate.
  EXPECT_EQ(take(), (V{"a.Start", "b.Start", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
  // The message names the hook and the object and carries the exception's text, so a failing
  // behaviour can be found from the log.
  EXPECT_TRUE(log.contains(LogChannel::Error, "Exception in Update of"));
  EXPECT_TRUE(log.contains("boom"));
  EXPECT_TRUE(log.contains("\"a\""));
}

TEST_F(EngineTest, EachHookRunsInCreationOrderWhateverJoinsOrLeavesMeanwhile) {
  auto* a = GameObject::Create("a");
  a->AddComponent<Recorder>()->id = "a";
  auto* b = GameObject::Create("b")->AddComponent<UpdateOnly>();
  b->id = "b";
  auto* c = GameObject::Create("c")->AddComponent<LateOnly>();
  c->id = "c";
  GameObject::Create("quiet")->AddComponent<NoHooks>();
  auto* e = GameObject::Create("e")->AddComponent<Recorder>();
  e->id = "e";
  engine.step(0.016);
  take();
  engine.step(0.016);
  // Within each phase the order is that of creation, and a behaviour appears only for hooks it
  // has: b has no LateUpdate, c no Update, and the one without hooks is absent.
  EXPECT_EQ(take(), (V{"a.Update", "b.Update", "e.Update", "a.LateUpdate", "c.LateUpdate", "e.LateUpdate"}));

  // During an Update: one behaviour joins (it starts next frame, after the others) and one leaves
  // (it gets no more hooks this frame).
  b->during = [&] {
    b->during = nullptr;
    GameObject::Create("f")->AddComponent<Recorder>()->id = "f";
    GameObject::Destroy(a);
  };
  engine.step(0.016);
  // a had its Update before b destroyed it, but gets no LateUpdate; its OnDisable and OnDestroy
  // come at the end of the frame. The new recorder logs as "r" because its id is set after
  // AddComponent.
  EXPECT_EQ(take(), (V{"a.Update", "b.Update", "r.Awake", "r.OnEnable", "e.Update", "c.LateUpdate", "e.LateUpdate",
                       "a.OnDisable", "a.OnDestroy"}));
  engine.step(0.016);
  // f is started first and then takes the last place in both phases, being the youngest.
  EXPECT_EQ(take(), (V{"f.Start", "b.Update", "e.Update", "f.Update", "c.LateUpdate", "e.LateUpdate", "f.LateUpdate"}));

  // Switched off and on again, a behaviour keeps its place; a removed component is gone.
  e->setEnabled(false);
  c->gameObject().SetActive(false);
  engine.step(0.016);
  take();
  e->setEnabled(true);
  c->gameObject().SetActive(true);
  GameObject::Destroy(b);
  take();
  engine.step(0.016);
  // e still comes before f and c before e, although both were off for a frame: places follow
  // creation, not the last activation. b has gone.
  EXPECT_EQ(take(), (V{"e.Update", "f.Update", "c.LateUpdate", "e.LateUpdate", "f.LateUpdate"}));
}

TEST_F(EngineTest, ASleepingBehaviourGetsNoLateUpdateUntilWokenThenRunsAfterThoseThatStayed) {
  auto* z = GameObject::Create("z")->AddComponent<Dozer>();
  auto* c = GameObject::Create("c")->AddComponent<LateOnly>();
  c->id = "c";
  // The first frame calls LateUpdate once, at the end of which the behaviour puts itself to sleep.
  engine.step(0.016);
  take();
  EXPECT_TRUE(z->lateUpdateAsleep());
  engine.step(0.016);
  engine.step(0.016);
  EXPECT_EQ(take(), (V{"c.LateUpdate", "c.LateUpdate"}));

  // Woken twice before the frame: called once, after the behaviour that stayed, then asleep again.
  z->WakeLateUpdate();
  // A second wake before the frame must not lead to a second call.
  z->WakeLateUpdate();
  engine.step(0.016);
  engine.step(0.016);
  // z was created before c but now runs after it: a woken behaviour is appended and loses its
  // place by age. The last entry belongs to the second frame, with z asleep again.
  EXPECT_EQ(take(), (V{"c.LateUpdate", "z.LateUpdate", "c.LateUpdate"}));

  // Woken while switched off: called once it is on again, not before.
  z->gameObject().SetActive(false);
  // The wish to wake is remembered while the object is off and honoured in the first frame after
  // it is back on.
  z->WakeLateUpdate();
  engine.step(0.016);
  EXPECT_EQ(take(), (V{"c.LateUpdate"}));
  z->gameObject().SetActive(true);
  engine.step(0.016);
  EXPECT_EQ(take(), (V{"c.LateUpdate", "z.LateUpdate"}));

  // Woken and destroyed in one frame: no call, and nothing left behind to call.
  z->WakeLateUpdate();
  // The behaviour is both woken and marked here; the second frame below would show a call to an
  // object that no longer exists.
  GameObject::Destroy(&z->gameObject());
  engine.step(0.016);
  engine.step(0.016);
  EXPECT_EQ(take(), (V{"c.LateUpdate", "c.LateUpdate"}));

  // A template's behaviour is never brought into the frame.
  auto* t = GameObject::CreateTemplate("tpl")->AddComponent<Dozer>();
  t->id = "t";
  t->doze();
  // Sleeping and waking must not be a way for a template to enter the frame, so only c may be
  // logged.
  t->WakeLateUpdate();
  engine.step(0.016);
  EXPECT_EQ(take(), (V{"c.LateUpdate"}));
}

TEST_F(EngineTest, QuitRunsOnApplicationQuitInCreationOrder) {
  GameObject::Create("a")->AddComponent<Recorder>()->id = "a";
  GameObject::Create("b")->AddComponent<Recorder>()->id = "b";
  take();
  engine.quit();
  // The second call does nothing, so each behaviour hears of the quit once.
  engine.quit();
  EXPECT_EQ(take(), (V{"a.Quit", "b.Quit"}));
}

TEST_F(EngineTest, FindByNameAndTagInStableOrder) {
  auto* a = GameObject::Create("a");
  a->setTag("Player");
  auto* b = GameObject::Create("b", a);
  b->setTag("Player");
  auto* c = GameObject::Create("c");
  c->setTag("Player");
  auto* hidden = GameObject::Create("hidden");
  hidden->setTag("Player");
  hidden->SetActive(false);

  EXPECT_EQ(GameObject::Find("b"), b);
  // A name with a slash is a path through the children; a plain name finds an object at any depth,
  // as "b" above shows.
  EXPECT_EQ(GameObject::Find("a/b"), b);
  EXPECT_EQ(GameObject::Find("hidden"), nullptr);
  // Each root is followed by its children before the next root, and inactive objects are left out.
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("Player"), (std::vector<GameObject*>{a, b, c}));
  EXPECT_EQ(a->FindChild("b"), b);
}

TEST_F(EngineTest, RootsThatLeaveInAnyOrderKeepTheOthersInCreationOrder) {
  // Roots leave by destruction, by moving under a parent and across loads, from the middle, both
  // ends and in runs, so that their places are squeezed out more than once.
  std::vector<GameObject*> roots;
  for (int i = 0; i < 40; ++i) {
    roots.push_back(GameObject::Create("o" + std::to_string(i)));
    roots.back()->setTag("T");
  }
  GameObject* holder = roots[0];
  std::vector<GameObject*> expected;
  for (int i = 0; i < 40; ++i) {
    GameObject* o = roots[static_cast<size_t>(i)];
    // Kept as roots are 0, 3, 10, 17, 24, 31 and 38. Of the rest, 6 is destroyed, 1 moves under
    // the holder and 2 is made persistent, and so on by threes.
    if (i == 0 || i % 7 == 3) {
      expected.push_back(o);
    } else if (i % 3 == 0) {
      GameObject::Destroy(o);
    } else if (i % 3 == 1) {
      o->SetParent(holder);
    } else if (i != 39) {
      // Making an object persistent takes it out of the active scene's roots, so it is not among
      // the expected ones.
      GameObject::DontDestroyOnLoad(o);
    } else {
      expected.push_back(o);
    }
  }
  engine.step(0.016);
  Scene& s = engine.activeScene();
  EXPECT_EQ(s.rootObjects(), expected);
  EXPECT_EQ(s.rootCount(), expected.size());
  // The sibling index counts the roots that are left, so no gaps remain: object 10 now has index
  // 2.
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(expected[i]->GetSiblingIndex(), static_cast<int>(i));
  // The first of a tag is the first root in creation order that has it, then its children.
  EXPECT_EQ(GameObject::FindWithTag("T"), holder);
  EXPECT_EQ(GameObject::Find("o1"), roots[1]);
  // A root that comes back and new ones go last.
  roots[1]->SetParent(nullptr);
  GameObject* late = GameObject::Create("late");
  // It was the second root once, but having left and come back it lines up behind the others.
  expected.push_back(roots[1]);
  expected.push_back(late);
  EXPECT_EQ(s.rootObjects(), expected);
  for (GameObject* o : expected) GameObject::Destroy(o);
  engine.step(0.016);
  EXPECT_EQ(s.rootCount(), 0u);
  // Once the last root is gone, no vacated places may be left behind either.
  EXPECT_EQ(s.rootSlots(), 0u);
}

TEST_F(EngineTest, DestroyingSomeOfManyBehavioursLeavesTheOthersTheirHooksTasksAndCalls) {
  struct Ticker : Behaviour {
    int updates = 0, lates = 0, calls = 0, steps = 0;
    bool started = false;
    void run() {
      // The lambda captures nothing and takes the behaviour as a parameter, since a coroutine
      // keeps copies of its parameters but not of its closure, which is gone once this statement
      // ends.
      StartCoroutine([](Ticker* t) -> Task {
        for (;;) {
          ++t->steps;
          co_await nextFrame();
        }
      }(this));
      // The interval is far shorter than a 16 ms frame, yet the checks below expect one call per
      // frame: missed repeats are not made up.
      InvokeRepeating([this] { ++calls; }, 0, 0.001);
    }

   protected:
    void Update() override { ++updates; }
    void LateUpdate() override { ++lates; }
  };
  std::vector<Ticker*> all;
  for (int i = 0; i < 60; ++i) {
    all.push_back(GameObject::Create("t" + std::to_string(i))->AddComponent<Ticker>());
    // A third with tasks and calls, a third asleep for LateUpdate.
    if (i % 3 == 0) all.back()->run();
  }
  engine.step(0.016);
  std::vector<Ticker*> kept;
  for (size_t i = 0; i < all.size(); ++i) {
    // Removes whole objects by two overlapping patterns. The next branch then catches only 16 and
    // 38, whose objects stay while the component goes, as 5, 27 and 49 already match here.
    if (i % 4 == 1 || i % 5 == 2)
      GameObject::Destroy(&all[i]->gameObject());
    else if (i % 11 == 5)
      GameObject::Destroy(all[i]);  // the component alone
    else
      kept.push_back(all[i]);
  }
  engine.step(0.016);
  std::vector<Ref<Ticker>> handles(kept.begin(), kept.end());
  // The counters ran at different rates before; from zero, the two steps below must give exactly
  // two of everything.
  for (Ticker* t : kept) t->updates = t->lates = t->calls = t->steps = 0;
  engine.step(0.016);
  engine.step(0.016);
  for (size_t i = 0; i < kept.size(); ++i) {
    ASSERT_TRUE(handles[i].get());
    EXPECT_EQ(kept[i]->updates, 2) << i;
    EXPECT_EQ(kept[i]->lates, 2) << i;
    // Positions in kept no longer match the numbers given at creation, so the number is read back
    // from the name: "t12" gives 12, divisible by 3, so it had a coroutine and a repeating call.
    const bool ran = kept[i]->gameObject().name() != "" && (std::stoi(kept[i]->gameObject().name().substr(1)) % 3 == 0);
    EXPECT_EQ(kept[i]->steps, ran ? 2 : 0) << i;
    EXPECT_EQ(kept[i]->calls, ran ? 2 : 0) << i;
  }
  // What is left leaves too, the last first.
  for (auto it = kept.rbegin(); it != kept.rend(); ++it) GameObject::Destroy(&(*it)->gameObject());
  engine.step(0.016);
  // Coroutines end with their behaviour; one left over would still count here.
  EXPECT_EQ(engine.taskCount(), 0u);
}

TEST_F(EngineTest, PersistentObjectsSurviveSceneLoads) {
  auto* keep = GameObject::Create("keep");
  GameObject::DontDestroyOnLoad(keep);
  // Made under the persistent object after it was marked, so the child survives through its parent
  // alone.
  auto* child = GameObject::Create("child", keep);
  Ref<GameObject> gone = GameObject::Create("gone");
  // Answers any name with a scene that has no objects, so whatever is found after the load came
  // through it.
  engine.setSceneSource([](const std::string& name, std::string&) {
    SceneDescription d;
    d.name = name;
    return std::optional<SceneDescription>(d);
  });
  ASSERT_TRUE(engine.loadScene("next"));
  EXPECT_TRUE(gone);  // replaced at the end of the frame
  engine.step(0.016);
  EXPECT_EQ(engine.activeScene().name(), "next");
  EXPECT_EQ(GameObject::Find("keep"), keep);
  EXPECT_EQ(GameObject::Find("keep/child"), child);
  EXPECT_FALSE(gone);
}

TEST_F(EngineTest, SetParentKeepsWorldPlacement) {
  auto* parent = GameObject::Create("p");
  parent->transform().setPosition({10, 0, 0});
  parent->transform().setEulerAngles({0, 90, 0});
  auto* child = GameObject::Create("c");
  child->transform().setPosition({10, 0, 5});
  child->SetParent(parent);
  // Taken after the new parent is set: the local placement was recomputed so that the world
  // position did not move.
  const glm::vec3 world = child->transform().position();
  EXPECT_NEAR(world.x, 10, 1e-4);
  EXPECT_NEAR(world.z, 5, 1e-4);
  // The child sits on the parent's left; turning the parent to face -z swings it to +x.
  parent->transform().setEulerAngles({0, 180, 0});
  EXPECT_NEAR(child->transform().position().x, 15, 1e-4);
  EXPECT_NEAR(child->transform().position().z, 0, 1e-4);
  // A yaw of 200 must come back as 200 and not as -160, although both describe the same turn.
  const glm::vec3 e = Transform::ToEuler(Transform::Euler({10, 200, 30}));
  EXPECT_NEAR(e.x, 10, 1e-3);
  EXPECT_NEAR(e.y, 200, 1e-3);
  EXPECT_NEAR(e.z, 30, 1e-3);
}

TEST_F(EngineTest, ParentingUnderOwnDescendantIsRefused) {
  LogCapture log;
  auto* a = GameObject::Create("a");
  auto* b = GameObject::Create("b", a);
  // Would close a loop between a and b. The call is refused with an error and leaves both parents
  // as they were.
  a->SetParent(b);
  EXPECT_EQ(a->parent(), nullptr);
  EXPECT_EQ(b->parent(), a);
  EXPECT_TRUE(log.contains(LogChannel::Error, "descendant"));
}

}  // namespace
}  // namespace lumivale::engine
