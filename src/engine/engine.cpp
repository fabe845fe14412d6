/*
 * Drives the game frame by frame: step() moves the clocks, then runs scene loading, Start, Update,
 * timers, tasks, LateUpdate, animation, GUI, queued destruction and scene switches in a fixed
 * order. Callbacks may add or remove behaviours, timers and tasks while a list is being walked, so
 * loops go by index up to a size taken beforehand, removal first marks or nulls an entry, and a
 * later sweep closes the gaps. Behaviours remember their slots in the hook lists, and every move
 * within a list must update them. Exceptions caught by guard are logged and the frame goes on.
 */
#include "engine/engine.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <exception>
#include <utility>

#include "engine/animation.h"
#include "engine/application.h"
#include "engine/immediate_gui.h"
#include "engine/component_registry.h"
#include "engine/debug_log.h"
#include "engine/input.h"
#include "engine/nav_mesh.h"
#include "engine/physics.h"
#include "engine/resources.h"
#include "engine/screen_capture.h"

namespace lumivale::engine {
namespace {
Engine* g_current = nullptr;
// Float sums of frame deltas drift below exact due times; a due time is met within this margin.
constexpr double kTimeEpsilon = 1e-7;

// A null `who`, as passed for frame start hooks and task conditions, falls through both casts and
// gives "engine".
std::string describe(const Object* who) {
  if (auto* c = dynamic_cast<const Component*>(who)) return c->typeName() + " on \"" + c->name() + "\"";
  if (auto* g = dynamic_cast<const GameObject*>(who)) return "\"" + g->name() + "\"";
  return "engine";
}
}  // namespace

Engine::Engine()
    : persistent_(std::make_unique<Scene>("DontDestroyOnLoad")), active_(std::make_unique<Scene>("Untitled")) {
  assert(!g_current && "one engine at a time");
  g_current = this;
  Input::reset();
  GUI::reset();
  Physics::reset();
  NavMesh::Clear();
}

Engine::~Engine() {
  // Every hook still sees every object alive: OnDisable and OnDestroy everywhere, then deletion.
  tasks_.clear();
  timers_.clear();
  for (Scene* s : {active_.get(), persistent_.get()})
    for (size_t i = 0; i < s->rootSlots(); ++i) {
      // Slots may be empty, and the count is read anew each round because a hook can add further
      // roots.
      GameObject* r = s->rootAt(i);
      if (!r) continue;
      r->markPendingDestroy();
      beginDestroyHooks(r);
    }
  // Cleared a second time, since the OnDisable and OnDestroy hooks above could have started new
  // tasks or timers.
  tasks_.clear();
  timers_.clear();
  active_.reset();
  persistent_.reset();
  templates_.clear();
  NavMesh::Clear();
  // Reset last, so that current() still answers while the scenes and templates delete their
  // objects.
  g_current = nullptr;
}

Engine* Engine::current() { return g_current; }

// Returns false if `fn` threw. The exception ends here, so one failing callback does not keep the
// others from running.
bool Engine::guard(const Object* who, const char* what, const std::function<void()>& fn) {
  try {
    fn();
    return true;
  } catch (const std::exception& e) {
    Debug::LogError(std::string("Exception in ") + what + " of " + describe(who) + ": " + e.what());
  } catch (...) {
    Debug::LogError(std::string("Unknown exception in ") + what + " of " + describe(who));
  }
  return false;
}

void Engine::step(double dt) {
  if (dt < 0) dt = 0;
  ++frameCount_;
  unscaledDelta_ = dt;
  // Game time is scaled and real time is not: with dt 0.1 and a scale of 0.5, time_ gains 0.05 and
  // realtime_ 0.1.
  delta_ = dt * timeScale_;
  // Seeded with the first delta, then moved a fifth of the way to each new one: from 0.02, a delta
  // of 0.03 gives 0.022.
  smoothDelta_ = smoothDelta_ <= 0 ? delta_ : smoothDelta_ + (delta_ - smoothDelta_) * 0.2;
  time_ += delta_;
  realtime_ += dt;

  for (size_t i = 0; i < frameStartHooks_.size(); ++i) guard(nullptr, "frame start", frameStartHooks_[i]);
  // After the hooks, so input read from outside at frame start is seen in this frame.
  Input::beginFrame(realtime_);
  Physics::updatePointer();
  stepSceneLoads();
  // Before the updates, so a behaviour whose Start runs now gets its first Update in this same
  // frame.
  runStarts();
  runUpdates(false);
  runTimers();
  runTasks();
  NavMesh::Update(static_cast<float>(delta_));
  runUpdates(true);
  Animation::AdvanceAll(static_cast<float>(delta_));
  runGUI();
  const auto destroyStart = std::chrono::steady_clock::now();
  runDestroys();
  lastDestroySeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - destroyStart).count();
  ScreenCapture::TakeRequested();
  // Scenes are swapped after the frame's hook loops have ended, because the swap deletes the old
  // scene's objects at once.
  applyPendingLoad();
  // Counts of repeated warnings are told as their second ends, also when nothing else is logged.
  Debug::FlushRepeats();
}

// Counts game time, so the steps must make time_ grow or the loop does not end. From time 0 at
// scale 1, advance(1.0, 0.1) takes ten steps: their sum falls just short of 1.0, and kTimeEpsilon
// prevents an eleventh.
void Engine::advance(double seconds, double frameDt) {
  const double end = time_ + seconds;
  while (time_ + kTimeEpsilon < end) step(frameDt);
}

void Engine::stepFrames(int frames, double frameDt) {
  for (int i = 0; i < frames; ++i) step(frameDt);
}

// The predicate is asked before the first step and again after the last, so a condition met
// exactly at the limit still returns true.
bool Engine::runUntil(const std::function<bool()>& predicate, double limitSeconds, double frameDt) {
  const double end = time_ + limitSeconds;
  while (!predicate()) {
    if (time_ + kTimeEpsilon >= end) return false;
    step(frameDt);
  }
  return true;
}

// ---- behaviours ----

std::vector<Behaviour*>& Engine::listOf(int kind) {
  switch (kind) {
    case 1: return updaters_;
    case 2: return lateUpdaters_;
    case 3: return drawers_;
    default: return behaviours_;
  }
}

namespace {
// The hook list of a skip bit: Update 1, LateUpdate 2, OnGUI 3.
int kindOf(uint8_t skip) { return skip == 1 ? 1 : skip == 2 ? 2 : 3; }
}  // namespace

// Enters the behaviour in all four lists, whether or not it has the hooks; runHook drops it from
// those it skips. Raising enables_ makes runStarts look at its queue again.
void Engine::registerBehaviour(Behaviour* b) {
  for (int kind = 0; kind < 4; ++kind) {
    std::vector<Behaviour*>& list = listOf(kind);
    b->listSlots_[kind] = static_cast<uint32_t>(list.size());
    list.push_back(b);
  }
  b->listedHooks_ = Behaviour::kSkipUpdate | Behaviour::kSkipLateUpdate | Behaviour::kSkipGUI | Behaviour::kRegistered;
  pendingStart_.push_back(b);
  ++enables_;
}

// A behaviour woken during the LateUpdate pass lands behind the size that runHook took, so it is
// called from the next frame on. The listedHooks_ bit keeps it from being listed twice.
void Engine::wakeLateUpdate(Behaviour* b) {
  if (b->listedHooks_ & Behaviour::kSkipLateUpdate) return;  // not yet dropped: it just goes on
  b->listedHooks_ |= Behaviour::kSkipLateUpdate;
  b->listSlots_[2] = static_cast<uint32_t>(lateUpdaters_.size());
  lateUpdaters_.push_back(b);
}

// Nulls the entries instead of erasing them, as a pass may be walking the list. runHook closes the
// holes in the hook lists and runDestroys those in behaviours_.
void Engine::forget(Behaviour* b) {
  if (!(b->listedHooks_ & Behaviour::kRegistered)) return;
  for (int kind = 0; kind < 4; ++kind) {
    // Kind 0, the list of all behaviours, has no bit; kinds 1, 2 and 3 test the bits 1, 2 and 4.
    if (kind > 0 && !(b->listedHooks_ & (1u << (kind - 1)))) continue;
    std::vector<Behaviour*>& list = listOf(kind);
    const uint32_t slot = b->listSlots_[kind];
    if (slot < list.size() && list[slot] == b)
      list[slot] = nullptr;
    else
      std::replace(list.begin(), list.end(), b, static_cast<Behaviour*>(nullptr));  // never expected
  }
  b->listedHooks_ = 0;
  behavioursForgotten_ = true;
}

void Engine::deliverEnable(Behaviour* b) {
  if (b->enableDelivered_) return;
  // Set before the call, so a nested request is ignored and each OnEnable is matched by at most
  // one OnDisable.
  b->enableDelivered_ = true;
  ++enables_;
  guard(b, "OnEnable", [b] { b->OnEnable(); });
}

void Engine::deliverDisable(Behaviour* b) {
  if (!b->enableDelivered_) return;
  b->enableDelivered_ = false;
  guard(b, "OnDisable", [b] { b->OnDisable(); });
}

void Engine::runStarts() {
  // Equal counters mean that nothing was registered or enabled since the last pass, so those still
  // waiting need not be checked again.
  if (pendingStart_.empty() || waitingSeenAt_ == enables_) return;
  // Start may add behaviours; those start next frame.
  const uint64_t seen = enables_;
  startBatch_.swap(pendingStart_);
  for (auto& ref : startBatch_) {
    Behaviour* b = ref.get();
    if (!b || b->pendingDestroy() || b->started_) continue;
    if (!b->isActiveAndEnabled()) {
      // Not active yet: it goes back to the queue and waits for a later enable to raise the
      // counter.
      pendingStart_.push_back(ref);
      continue;
    }
    // Set before the call, so a Start that throws is not repeated and the behaviour still gets its
    // updates.
    b->started_ = true;
    guard(b, "Start", [b] { b->Start(); });
  }
  startBatch_.clear();
  waitingSeenAt_ = seen;
}

// Calls the hook and compacts the list in the same pass: entries worth keeping move down to
// `kept`, while null, skipped and sleeping ones are left behind. Behaviours added meanwhile lie
// beyond `n` and wait for the next pass. `b` is read again after its call, so a hook must not
// delete its own behaviour on the spot.
template <class Call>
void Engine::runHook(std::vector<Behaviour*>& list, uint8_t skip, const Call& call) {
  const int kind = kindOf(skip);
  const size_t n = list.size();
  size_t kept = 0;
  // Index access: a hook may add behaviours and so grow the list.
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = list[i];
    if (!b) continue;
    if ((b->skippedHooks_ | b->sleepingHooks_) & skip) {
      b->listedHooks_ &= static_cast<uint8_t>(~skip);
      continue;
    }
    // The slot is brought up to date before the call, so that a forget() made inside it nulls the
    // right entry.
    b->listSlots_[kind] = static_cast<uint32_t>(kept);
    list[kept++] = b;
    // Inactive or unstarted behaviours keep their place in the list and are merely not called.
    if (!b->started_ || !b->enabled_ || !b->gameObject_->activeInHierarchy() || b->pendingDestroy()) continue;
    call(b);
    if (b->sleepingHooks_ & skip) {  // fell asleep in its call
      b->listedHooks_ &= static_cast<uint8_t>(~skip);
      --kept;
    }
  }
  if (kept == n) return;
  // If [A, null, B] grew by C during the pass, n is 3 and kept is 2: the third entry goes and C
  // moves from slot 3 to 2.
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(kept), list.begin() + static_cast<std::ptrdiff_t>(n));
  // Those listed meanwhile moved up.
  for (size_t i = kept; i < list.size(); ++i)
    if (list[i]) list[i]->listSlots_[kind] = static_cast<uint32_t>(i);
}

void Engine::runGUI() {
  GUI::beginPass();
  runHook(drawers_, Behaviour::kSkipGUI, [](Behaviour* b) {
    GUI::setDrawer(b);
    guardHook(b, "OnGUI", [b] { b->OnGUI(); });
  });
  GUI::endPass();
}

void Engine::runUpdates(bool late) {
  if (late)
    runHook(lateUpdaters_, Behaviour::kSkipLateUpdate,
            [](Behaviour* b) { guardHook(b, "LateUpdate", [b] { b->LateUpdate(); }); });
  else
    runHook(updaters_, Behaviour::kSkipUpdate, [](Behaviour* b) { guardHook(b, "Update", [b] { b->Update(); }); });
}

void Engine::quit() {
  if (quit_) return;
  // Set first, so a hook that calls quit() again does not start a second round.
  quit_ = true;
  for (size_t i = 0; i < behaviours_.size(); ++i) {
    Behaviour* b = behaviours_[i];
    if (!b) continue;
    guard(b, "OnApplicationQuit", [b] { b->OnApplicationQuit(); });
  }
  Debug::FlushRepeats(true);
}

// ---- timers ----

void Engine::addTimer(Behaviour* owner, std::function<void()> fn, double delay, double period) {
  // The first `owner` is a reference that notices deletion, the second a bare key that is merely
  // compared. A negative delay counts as zero, and a period of zero or less means a single call.
  timers_.push_back(Timer{owner, owner, time_ + std::max(0.0, delay), period, std::move(fn), false});
  ++owner->liveTimers_;
}

// Only marks the timer, since runTimers may be in the middle of the vector and erases it at its
// end. The early return keeps liveTimers_ from being lowered twice.
void Engine::cancel(Timer& timer) {
  if (timer.cancelled) return;
  timer.cancelled = true;
  if (Behaviour* owner = timer.owner.get()) --owner->liveTimers_;
}

void Engine::cancelTimers(Behaviour* owner) {
  if (owner->liveTimers_ == 0) return;
  for (auto& t : timers_)
    if (t.ownerKey == owner) cancel(t);
}

void Engine::runTimers() {
  const size_t n = timers_.size();
  for (size_t i = 0; i < n; ++i) {
    // Index access: a callback may add timers and reallocate the vector.
    if (timers_[i].cancelled || time_ + kTimeEpsilon < timers_[i].due) continue;
    Behaviour* owner = timers_[i].owner.get();
    if (!owner || owner->pendingDestroy()) {
      cancel(timers_[i]);
      continue;
    }
    // The due time stays as it is, so an overdue timer fires in the first pass after its object is
    // active again.
    if (!owner->gameObject_->activeInHierarchy()) continue;
    auto fn = timers_[i].fn;  // the callback may cancel (and so clear) its own timer
    if (timers_[i].period > 0)
      timers_[i].due += timers_[i].period;
    else
      cancel(timers_[i]);
    guard(owner, "Invoke", fn);
  }
  std::erase_if(timers_, [](const Timer& t) { return t.cancelled || !t.owner.alive(); });
}

// ---- tasks ----

Engine::TaskEntry::~TaskEntry() {
  if (root) root.destroy();
}

// Runs the task at once up to its first suspension, before returning to the caller. The entry
// takes over the coroutine and destroys it in its destructor.
void Engine::startTask(Behaviour* owner, Task task) {
  if (!task.valid() || !owner || owner->pendingDestroy()) return;
  auto entry = std::make_unique<TaskEntry>();
  entry->owner = owner;
  entry->ownerKey = owner;
  entry->root = task.release();
  entry->leaf = entry->root;
  TaskEntry* raw = entry.get();
  tasks_.push_back(std::move(entry));
  ++owner->liveTasks_;
  // The promise keeps the address of this entry's leaf, so entries must not move; that is why
  // tasks_ holds them by pointer and may grow while one runs.
  raw->root.promise().leaf = &raw->leaf;
  resumeEntry(*raw);
}

bool Engine::stopTasks(Behaviour* owner) {
  if (owner->liveTasks_ == 0) return false;
  // Never destroy a frame that is running now; mark it and let runTasks drop it.
  for (auto& e : tasks_)
    if (e->ownerKey == owner) e->stopped = true;
  return true;
}

// Sweeps of single tasks go through here, because liveTasks_ must fall with every entry erased;
// stopTasks relies on it to skip owners without tasks.
template <class Gone>
void Engine::dropTasks(const Gone& gone) {
  std::erase_if(tasks_, [&gone](const std::unique_ptr<TaskEntry>& e) {
    if (!gone(*e)) return false;
    if (Behaviour* owner = e->owner.get()) --owner->liveTasks_;
    return true;
  });
}

bool Engine::waitSatisfied(const Wait& w) const {
  switch (w.kind) {
    case WaitKind::None: return true;
    case WaitKind::NextFrame: return frameCount_ > w.frame;
    case WaitKind::GameTime: return time_ + kTimeEpsilon >= w.due;
    case WaitKind::RealTime: return realtime_ + kTimeEpsilon >= w.due;
    case WaitKind::Until: {
      bool ok = false;
      // A condition that throws counts as met, so the task goes on; otherwise the same error would
      // be logged each frame. An empty predicate is never met.
      if (!guard(nullptr, "task condition", [&] { ok = w.predicate && w.predicate(); })) return true;
      return ok;
    }
  }
  return true;
}

void Engine::resumeEntry(TaskEntry& entry) {
  Behaviour* owner = entry.owner.get();
  entry.leaf.promise().wait = Wait{};
  guard(owner, "task", [&] { entry.leaf.resume(); });
  // An exception thrown inside the coroutine is kept in its promise and does not pass through
  // guard, so it is rethrown here to be logged, then cleared.
  if (entry.root.done() && entry.root.promise().exception) {
    try {
      std::rethrow_exception(entry.root.promise().exception);
    } catch (const std::exception& e) {
      Debug::LogError("Exception in task of " + describe(owner) + ": " + e.what());
    } catch (...) {
      Debug::LogError("Unknown exception in task of " + describe(owner));
    }
    entry.root.promise().exception = nullptr;
  }
}

void Engine::runTasks() {
  const size_t n = tasks_.size();
  // Tasks started during the pass wait for the next one. The size is checked as well because a
  // resumed task can destroy objects and so shorten the list.
  for (size_t i = 0; i < n && i < tasks_.size(); ++i) {
    TaskEntry& entry = *tasks_[i];
    if (entry.root.done() || entry.stopped) continue;
    Behaviour* owner = entry.owner.get();
    if (!owner || owner->pendingDestroy()) continue;
    if (!owner->gameObject_->activeInHierarchy()) continue;
    if (!waitSatisfied(entry.leaf.promise().wait)) continue;
    resumeEntry(entry);
  }
  dropTasks([](const TaskEntry& e) { return e.root.done() || e.stopped || !e.owner.alive() || e.owner.pendingDestroy(); });
}

// ---- destruction ----

void Engine::queueDestroy(Object* object) { destroyQueue_.push_back(object); }

// Children first, then the object's own components, all while the whole tree still exists. Returns
// whether any behaviour had tasks, so the caller knows if dropTasks is needed.
bool Engine::beginDestroyHooks(GameObject* object) {
  if (object->template_) return false;  // nothing of a template ever woke
  bool hadTasks = false;
  for (size_t i = 0; i < object->children_.size(); ++i) hadTasks |= beginDestroyHooks(object->children_[i].get());
  for (size_t i = 0; i < object->components_.size(); ++i) {
    Component* c = object->components_[i].get();
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
      deliverDisable(b);
      // `|=` calls stopTasks for every behaviour, where `||` would leave it out once hadTasks is
      // true.
      hadTasks |= stopTasks(b);
      cancelTimers(b);
    }
    guard(c, "OnDestroy", [c] { c->OnDestroy(); });
  }
  return hadTasks;
}

// Walks the tree after all its hooks have run, so behaviours added by those hooks leave the lists
// too; an entry left behind would point to a deleted object.
void Engine::forgetBehaviours(GameObject* object) {
  for (size_t i = 0; i < object->childCount(); ++i) forgetBehaviours(object->child(i));
  for (size_t i = 0; i < object->componentCount(); ++i)
    if (auto* b = dynamic_cast<Behaviour*>(object->componentAt(i))) forget(b);
}

void Engine::destroyNow(GameObject* object) {
  // Tasks of these behaviours die before their frames could touch deleted objects; a tree without
  // any leaves the task list alone.
  if (beginDestroyHooks(object))
    dropTasks([](const TaskEntry& e) { return e.stopped || !e.owner.alive() || e.owner.pendingDestroy(); });
  forgetBehaviours(object);
  // Ownership is taken from the parent, the scene or the templates first, so the tree is already
  // unlinked when its destructors run.
  std::unique_ptr<GameObject> owned;
  if (object->parent_) {
    owned = object->parent_->detach(object);
  } else if (Scene* s = object->scene()) {
    owned = s->release(object);
  } else if (object->template_) {
    auto it = std::find_if(templates_.begin(), templates_.end(), [object](const auto& t) { return t.get() == object; });
    if (it != templates_.end()) {
      owned = std::move(*it);
      templates_.erase(it);
    }
  }
  owned.reset();
}

void Engine::destroyComponentNow(Component* component) {
  if (auto* b = dynamic_cast<Behaviour*>(component)) {
    deliverDisable(b);
    if (stopTasks(b)) dropTasks([b](const TaskEntry& e) { return e.ownerKey == b; });
    cancelTimers(b);
    forget(b);
  }
  GameObject& go = component->gameObject();
  // The hook runs while the component is still part of its object; the erase below deletes it, and
  // `component` must not be used after that.
  if (!go.template_) guard(component, "OnDestroy", [component] { component->OnDestroy(); });
  std::erase_if(go.components_, [component](const std::unique_ptr<Component>& c) { return c.get() == component; });
  ++GameObject::componentChanges_;
}

void Engine::runDestroys() {
  for (size_t i = 0; i < delayedDestroys_.size(); ++i)
    if (time_ + kTimeEpsilon >= delayedDestroys_[i].due) GameObject::Destroy(delayedDestroys_[i].object.get());
  // Time has not moved since the loop above, so exactly the entries just passed to Destroy, and
  // those whose object is gone, are removed.
  std::erase_if(delayedDestroys_, [this](const DelayedDestroy& d) { return !d.object.alive() || time_ + kTimeEpsilon >= d.due; });

  // OnDestroy may destroy more; keep going until the queue stays empty.
  while (!destroyQueue_.empty()) {
    std::vector<Ref<Object>> batch;
    batch.swap(destroyQueue_);
    for (auto& ref : batch) {
      Object* o = ref.get();
      if (!o) continue;  // already deleted with its parent
      if (auto* go = dynamic_cast<GameObject*>(o))
        destroyNow(go);
      else if (auto* c = dynamic_cast<Component*>(o))
        destroyComponentNow(c);
    }
  }
  // A crowded room's list is long: it is swept only in a frame that deleted a behaviour.
  if (std::exchange(behavioursForgotten_, false)) {
    // Closes the holes left by forget(): [A, null, B] becomes [A, B], and B's slot changes from 2
    // to 1.
    size_t kept = 0;
    for (Behaviour* b : behaviours_)
      if (b) {
        b->listSlots_[0] = static_cast<uint32_t>(kept);
        behaviours_[kept++] = b;
      }
    behaviours_.resize(kept);
  }
}

// ---- scenes ----

std::optional<SceneDescription> Engine::readScene(const std::string& name, std::string& error) {
  auto d = sceneSource_ ? sceneSource_(name, error)
                        : SceneDescription::LoadFile(Application::dataPath() + "/scenes/" + name + ".json", error);
  if (d) d->name = name;  // a scene is known by the name it was asked for
  if (!d) Debug::LogError("Scene \"" + name + "\" cannot be loaded: " + error);
  return d;
}

// Swaps scenes before it returns, so it must not be called from a hook of the active scene, whose
// objects it deletes. If reading fails, the current scene stays.
bool Engine::loadSceneNow(const std::string& name) {
  std::string error;
  auto description = readScene(name, error);
  if (!description) return false;
  activate(std::make_shared<const SceneDescription>(std::move(*description)));
  return true;
}

// Reads the file now, so a bad name is reported at once, but swaps at the end of the step. A
// second successful call before that replaces the first.
bool Engine::loadScene(const std::string& name) {
  std::string error;
  auto description = readScene(name, error);
  if (!description) return false;
  pendingLoad_ = std::make_shared<const SceneDescription>(std::move(*description));
  return true;
}

std::shared_ptr<AsyncOperation> Engine::loadSceneAsync(const std::string& name) {
  auto op = std::make_shared<AsyncOperation>(name);
  sceneLoads_.push_back(op);
  return op;
}

// Refused once the load is done or picked for activation in this frame. Taking out the front
// operation lets the next one in the queue move up.
bool Engine::abandonSceneLoad(AsyncOperation& op) {
  if (op.done_ || activating_.get() == &op) return false;
  std::erase_if(sceneLoads_, [&](const std::shared_ptr<AsyncOperation>& queued) { return queued.get() == &op; });
  op.failed_ = true;
  op.done_ = true;
  op.error_ = "abandoned";
  op.description_.reset();
  return true;
}

// Reading happens in the frame after the request and preparing in the next, so even a small scene
// reports a rising progress before it holds at 0.9.
void Engine::stepSceneLoads() {
  if (sceneLoads_.empty() || activating_) return;
  auto& op = sceneLoads_.front();
  if (op->stage_ == 0) {
    std::string error;
    auto description = readScene(op->sceneName_, error);
    if (!description) {
      // `op` refers to an element of sceneLoads_, so the result is written before the erase makes
      // it invalid.
      op->failed_ = true;
      op->done_ = true;
      op->error_ = error;
      sceneLoads_.erase(sceneLoads_.begin());
      return;
    }
    op->description_ = std::make_shared<const SceneDescription>(std::move(*description));
    op->progress_ = 0.45f;
    op->stage_ = 1;
    return;
  }
  // The first step reads and shows 0.45, the second shows 0.9 and, if allowed, activates at its
  // end with 1. Until it is allowed, the operation stays in front and holds up those behind it.
  op->progress_ = 0.9f;
  if (op->allowSceneActivation) activating_ = op;
}

Scene& Engine::replaceActiveScene(std::string name) {
  for (size_t i = 0; i < active_->rootSlots(); ++i) GameObject::Destroy(active_->rootAt(i));
  // Run right here, so the old objects' hooks are finished before the new scene exists. Objects in
  // persistent_ are not touched.
  runDestroys();
  active_ = std::make_unique<Scene>(std::move(name));
  return *active_;
}

void Engine::build(const ObjectDescription& d, GameObject* parent) {
  GameObject* go = GameObject::Create(d.name, parent);
  go->setTag(d.tag);
  go->setLayer(d.layer);
  // Placed before the components are created, so their creation hooks already find the tag, layer
  // and transform set.
  go->transform().setLocalPosition(d.position);
  go->transform().setLocalEulerAngles(d.rotation);
  go->transform().setLocalScale(d.scale);
  // Components are added while the object is still active so their creation hooks run as in a
  // loaded scene; an inactive object is switched off afterwards.
  for (const auto& c : d.components) ComponentRegistry::Create(c.type, *go, c.params);
  // What the object looks like: its packaged model, a missing one leaves it unseen (and a warning).
  if (!d.model.empty())
    if (auto model = Resources::LoadPrefab(d.model)) model->Instantiate(go);
  for (const auto& child : d.children) build(child, go);
  if (!d.active) go->SetActive(false);
}

void Engine::instantiate(const SceneDescription& description) {
  for (const auto& o : description.objects) build(o, nullptr);
}

void Engine::activate(std::shared_ptr<const SceneDescription> description) {
  Scene& s = replaceActiveScene(description->name);
  s.description_ = description;
  // The mesh first: agents of the scene's objects join its crowd as they are built.
  NavMesh::Build(description->ground);
  instantiate(*description);
}

void Engine::applyPendingLoad() {
  if (pendingLoad_) {
    // Moved out first, so a loadScene called by a hook of the new scene is kept for the next step.
    auto description = std::move(pendingLoad_);
    pendingLoad_.reset();
    activate(std::move(description));
  }
  if (activating_) {
    auto op = std::move(activating_);
    activating_.reset();
    // The activating operation is still the front one, as new requests join at the back and
    // abandonSceneLoad refuses to remove it. `op` keeps it alive past the erase.
    sceneLoads_.erase(sceneLoads_.begin());
    activate(op->description_);
    op->progress_ = 1.0f;
    // Set after the scene is built, so whoever polls the operation sees it done once the objects
    // exist.
    op->done_ = true;
  }
}

}  // namespace lumivale::engine
