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

#include <functional>
#include <string>

#include "engine/object.h"
#include "engine/task.h"

namespace lumivale::engine {

class GameObject;
class Transform;

class Component : public Object {
 public:
  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;
  const std::string& name() const;
  // Readable type name for logs.
  std::string typeName() const;

 protected:
  Component() = default;
  virtual void Awake() {}
  virtual void OnDestroy() {}

  GameObject* gameObject_ = nullptr;

 private:
  friend class GameObject;
  friend class Engine;
};

class Behaviour : public Component {
 public:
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

 protected:
  virtual void Start() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnApplicationQuit() {}

 private:
  friend class GameObject;
  friend class Engine;
  bool enabled_ = true;
  bool started_ = false;
  bool enableDelivered_ = false;  // OnEnable ran and no OnDisable since
};

}  // namespace lumivale::engine
