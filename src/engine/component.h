#pragma once
// Components and behaviours, with the lifecycle the client relies on:
//   AddComponent  -> Awake, then OnEnable (when enabled and the object is active), at once;
//   first frame the behaviour is enabled and active -> Start, before its first Update;
//   every frame -> Update, then (after the tasks) LateUpdate;
//   SetActive(false) / enabled = false -> OnDisable; back on -> OnEnable;
//   Destroy -> at the end of the frame OnDisable (if it was enabled) and OnDestroy, then deletion;
//   quit -> OnApplicationQuit on every live behaviour, in creation order.
// Every hook is guarded by the engine: an exception is logged with the component and object, and
// the frame goes on.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/object.h"
#include "engine/task.h"

namespace lumivale::engine {

class CloneMap;
class GameObject;
class Transform;

// A component type deriving from this is left out when its object is copied (marks, caches that
// belong to one object only). Every other component type must be copy-constructible.
class NotCopied {};

// Copies of objects (GameObject::Instantiate) copy every component through its copy constructor.
// The copy is a new object on no game object yet: the base copy constructors keep the values and
// reset what belongs to the original (id, owner, lifecycle). A component whose members must not
// follow a copy as they are (a running state, references to the original's own parts) writes its
// own copy constructor and re-points its references in RemapReferences.
class Component : public Object {
 public:
  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;
  const std::string& name() const;
  // Readable type name for logs.
  std::string typeName() const;

  // Runs on every copy once the whole tree is copied, before any copy wakes: references into the
  // original tree are pointed at their copies (`map.remapInPlace(field)` for each such field).
  virtual void RemapReferences(const CloneMap&) {}

 protected:
  Component() = default;
  Component(const Component& other) : Object(other), copier_(other.copier_) {}
  virtual void Awake() {}
  virtual void OnDestroy() {}

  GameObject* gameObject_ = nullptr;

 private:
  friend class GameObject;
  friend class Engine;
  friend class Prefab;  // tells the components that follow a copy from those made on each
  using Copier = std::unique_ptr<Component> (*)(const Component&);
  Copier copier_ = nullptr;  // set by AddComponent from the component's own type
};

class Behaviour : public Component {
 public:
  Behaviour() = default;
  // A copy keeps whether it is enabled; it starts, and is enabled, as a new behaviour. Tasks and
  // delayed calls stay with the original.
  Behaviour(const Behaviour& other) : Component(other), enabled_(other.enabled_) {}

  bool enabled() const { return enabled_; }
  void setEnabled(bool value);
  bool isActiveAndEnabled() const;

  // Runs the task at once up to its first wait; the task then belongs to this behaviour.
  void StartCoroutine(Task task);
  void StopAllCoroutines();

  // Delayed and repeated calls on game time. A repeating call fires at delay, delay + rate, ...
  // on the first frame at or after each due time (at most once a frame), without drift.
  void Invoke(std::function<void()> fn, double delay);
  void InvokeRepeating(std::function<void()> fn, double delay, double rate);
  void CancelInvoke();

  // Brings a behaviour that slept back to the frame's LateUpdate calls, after those that stayed
  // (this frame, when woken before the calls began; else from the next).
  void WakeLateUpdate();
  bool lateUpdateAsleep() const { return (sleepingHooks_ & kSkipLateUpdate) != 0; }

 protected:
  virtual void Start() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  // The defaults note that the type has no hook of its own, so the frame stops calling it: a crowded
  // room holds thousands of behaviours and most have no Update, LateUpdate or OnGUI. (An override
  // therefore never calls these defaults.)
  virtual void Update() { skippedHooks_ |= kSkipUpdate; }
  virtual void LateUpdate() { skippedHooks_ |= kSkipLateUpdate; }
  virtual void OnApplicationQuit() {}
  // The immediate-mode drawing pass (see immediate_gui.h), at the end of every frame.
  virtual void OnGUI() { skippedHooks_ |= kSkipGUI; }

  // A behaviour with nothing to do until something tells it leaves the frame's LateUpdate calls
  // (see WakeLateUpdate): a crowded room's quiet behaviours then cost the frame nothing.
  void SleepLateUpdate() { sleepingHooks_ |= kSkipLateUpdate; }

 private:
  friend class GameObject;
  friend class Engine;
  bool enabled_ = true;
  bool started_ = false;
  bool enableDelivered_ = false;  // OnEnable ran and no OnDisable since
  static constexpr uint8_t kSkipUpdate = 1, kSkipLateUpdate = 2, kSkipGUI = 4, kRegistered = 128;
  uint8_t skippedHooks_ = 0;
  uint8_t sleepingHooks_ = 0;
  uint8_t listedHooks_ = 0;  // the hook lists that hold this behaviour, and whether a frame knows it
  // Where it stands in the engine's list of all behaviours and in each hook list that holds it, so
  // that a destroyed behaviour leaves them in constant time.
  uint32_t listSlots_[4] = {0, 0, 0, 0};
  // Its tasks and delayed calls still listed by the engine: most behaviours have none, and their
  // destruction then looks at neither list.
  uint32_t liveTasks_ = 0;
  uint32_t liveTimers_ = 0;
};

}  // namespace lumivale::engine
