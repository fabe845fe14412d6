#pragma once
// The frame. `step(dt)` runs, in this order: time, frame-start hooks, input (and the pointer over
// colliders), Start of behaviours that are new (or newly enabled for the first time), Update,
// delayed calls, tasks, the navigation crowd, LateUpdate, animation clips, the drawing pass
// (OnGUI), end-of-frame destruction, the screen pictures asked for (ScreenCapture::Request), then
// a pending scene load. Tests drive it with a simulated clock (`advance`,
// `runUntil`); the executable's run loop drives it in real time.
//
// One engine exists at a time; `Engine::current()` is it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/async_operation.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/scene_description.h"
#include "engine/task.h"

namespace lumivale::engine {

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine* current();

  // One frame of `dt` seconds (unscaled).
  void step(double dt);
  // Simulated clock: frames of `frameDt` until `seconds` of game time have passed.
  void advance(double seconds, double frameDt = 1.0 / 60.0);
  void stepFrames(int frames, double frameDt = 1.0 / 60.0);
  // Steps frames until the predicate holds (checked before each frame) or `limitSeconds` of game
  // time pass; answers whether it held.
  bool runUntil(const std::function<bool()>& predicate, double limitSeconds, double frameDt = 1.0 / 60.0);

  long long frameCount() const { return frameCount_; }
  double time() const { return time_; }
  double deltaTime() const { return delta_; }
  // The frame time smoothed over the last frames (a fade's speed does not jump with one slow frame).
  double smoothDeltaTime() const { return smoothDelta_; }
  double unscaledDeltaTime() const { return unscaledDelta_; }
  double realtime() const { return realtime_; }
  double timeScale() const { return timeScale_; }
  void setTimeScale(double s) { timeScale_ = s; }

  Scene& activeScene() { return *active_; }
  Scene& persistentScene() { return *persistent_; }

  // Where scene descriptions come from: by default the file scenes/<name>.json under the
  // application's data path. Tests may serve their own.
  using SceneSource = std::function<std::optional<SceneDescription>(const std::string& name, std::string& error)>;
  void setSceneSource(SceneSource source) { sceneSource_ = std::move(source); }
  // The plain load: reads the scene now and replaces the active scene at the end of this frame
  // (every object not kept across loads is destroyed). Answers false, with an error line, for a
  // scene that cannot be read; nothing changes then.
  bool loadScene(const std::string& name);
  // The asynchronous load (see AsyncOperation). Several requests are served one after another.
  std::shared_ptr<AsyncOperation> loadSceneAsync(const std::string& name);
  // Lets go of an asynchronous load that has not replaced the active scene: it leaves the queue,
  // so the loads behind it go on, and ends failed without ever activating. Answers false for a
  // load that is done already or activates at the end of this frame.
  bool abandonSceneLoad(AsyncOperation& op);
  // Loads a scene at once, replacing the active one (boot code; never from inside a task).
  bool loadSceneNow(const std::string& name);
  // Replaces the active scene now with an empty one (boot code; never from inside a task).
  Scene& replaceActiveScene(std::string name);
  // Builds the described objects into the active scene.
  void instantiate(const SceneDescription& description);

  // Work run at the start of every frame, after the clock (input, network polls of the layers).
  void addFrameStartHook(std::function<void()> hook) { frameStartHooks_.push_back(std::move(hook)); }

  // Runs OnApplicationQuit on every live behaviour in creation order (once).
  void quit();
  bool hasQuit() const { return quit_; }

  // Runs `fn`, logging anything it throws with `who` and `what`; answers whether it returned.
  static bool guard(const Object* who, const char* what, const std::function<void()>& fn);
  // The same for the per-frame hooks, without wrapping each call in a std::function.
  template <class Fn>
  static bool guardHook(const Object* who, const char* what, Fn&& fn) {
    try {
      fn();
      return true;
    } catch (...) {
      return guard(who, what, [] { throw; });
    }
  }

  size_t taskCount() const { return tasks_.size(); }
  // Real seconds the last frame spent deleting what was destroyed (for those who spread
  // destruction over frames).
  double lastDestroySeconds() const { return lastDestroySeconds_; }

 private:
  friend class GameObject;
  friend class Behaviour;
  friend class Scene;

  struct TaskEntry {
    Ref<Behaviour> owner;
    const Behaviour* ownerKey = nullptr;
    Task::Handle root;
    Task::Handle leaf;
    bool stopped = false;  // its owner stopped it, or is being destroyed
    ~TaskEntry();
  };
  struct Timer {
    Ref<Behaviour> owner;
    const Behaviour* ownerKey = nullptr;
    double due = 0;
    double period = 0;
    std::function<void()> fn;
    bool cancelled = false;
  };

  void registerBehaviour(Behaviour* b);
  void startTask(Behaviour* owner, Task task);
  // Answers whether the behaviour had tasks to stop.
  bool stopTasks(Behaviour* owner);
  void addTimer(Behaviour* owner, std::function<void()> fn, double delay, double period);
  void cancelTimers(Behaviour* owner);
  void cancel(Timer& timer);
  // Drops the task entries that `gone` picks, counting them off their owners.
  template <class Gone>
  void dropTasks(const Gone& gone);
  bool waitSatisfied(const Wait& w) const;
  void resumeEntry(TaskEntry& entry);
  void runStarts();
  // Calls the hook on the started, enabled and active behaviours of `list` in creation order. The
  // behaviours whose type has no such hook (their bit in `skip` set by the default hook) and the
  // deleted ones leave the list as it is walked; those registered meanwhile wait for the next frame.
  template <class Call>
  void runHook(std::vector<Behaviour*>& list, uint8_t skip, const Call& call);
  void runUpdates(bool late);
  void runGUI();
  void runTimers();
  void runTasks();
  void runDestroys();
  void queueDestroy(Object* object);
  void destroyNow(GameObject* object);
  void destroyComponentNow(Component* component);
  // Answers whether a behaviour of the tree had tasks.
  bool beginDestroyHooks(GameObject* object);
  void forgetBehaviours(GameObject* object);
  void forget(Behaviour* b);
  // The list of `kind` (0 all behaviours, 1 Update, 2 LateUpdate, 3 OnGUI).
  std::vector<Behaviour*>& listOf(int kind);
  void wakeLateUpdate(Behaviour* b);
  void applyPendingLoad();
  void stepSceneLoads();
  std::optional<SceneDescription> readScene(const std::string& name, std::string& error);
  void activate(std::shared_ptr<const SceneDescription> description);
  void build(const ObjectDescription& d, GameObject* parent);

  static void deliverEnable(Behaviour* b);
  static void deliverDisable(Behaviour* b);

  long long frameCount_ = 0;
  double time_ = 0;
  double delta_ = 0;
  double smoothDelta_ = 0;
  double unscaledDelta_ = 0;
  double realtime_ = 0;
  double timeScale_ = 1;
  double lastDestroySeconds_ = 0;
  bool quit_ = false;

  std::unique_ptr<Scene> persistent_;
  std::unique_ptr<Scene> active_;
  std::vector<std::unique_ptr<GameObject>> templates_;  // roots kept out of every scene
  std::vector<Behaviour*> behaviours_;      // creation order; nullptr once deleted
  bool behavioursForgotten_ = false;        // some entry of behaviours_ became nullptr
  // The same order for each per-frame hook, holding only the behaviours that may have it: a crowded
  // room holds thousands of behaviours and most have one hook at most.
  std::vector<Behaviour*> updaters_, lateUpdaters_, drawers_;
  std::vector<Ref<Behaviour>> pendingStart_, startBatch_;
  // Behaviours of inactive objects wait to start, most of them for good (hidden panels): they are
  // looked at again only once a behaviour was enabled or added since they were last seen waiting.
  static inline uint64_t enables_ = 0;
  uint64_t waitingSeenAt_ = ~uint64_t{0};
  std::vector<std::unique_ptr<TaskEntry>> tasks_;
  std::vector<Timer> timers_;
  std::vector<Ref<Object>> destroyQueue_;
  struct DelayedDestroy {
    Ref<GameObject> object;
    double due;
  };
  std::vector<DelayedDestroy> delayedDestroys_;
  std::vector<std::function<void()>> frameStartHooks_;
  std::shared_ptr<const SceneDescription> pendingLoad_;
  std::vector<std::shared_ptr<AsyncOperation>> sceneLoads_;
  std::shared_ptr<AsyncOperation> activating_;
  SceneSource sceneSource_;
};

}  // namespace lumivale::engine
