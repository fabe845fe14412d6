#pragma once
// core/services: start-up of the client (root, service singletons, settings). It may include
// every core folder; the services of the subsystems reach it through `services`.
//
// The persistent root: it creates the long-lived services one frame after it starts, in a fixed
// order, keeps one release action per service and runs them backwards when the application quits.

#include <functional>
#include <vector>

#include "core/services/singleton.h"
#include "engine/engine.h"
#include "engine/game_object.h"

namespace lumivale {

class MessageDispatcher;

class GameRoot : public engine::Behaviour {
 public:
  // The first root created; never replaced.
  static inline engine::Ref<GameRoot> _rootObj;
  // Whether the socket was connected at the last "sc"; nothing else writes it.
  static inline bool isConnected = false;
  // One release action per created service, in creation order.
  static inline std::vector<std::function<void()>> _singletonReleaseList;
  // The services the creation task adds, in creation order (each an `AddSingleton<T>`). The
  // composition root names them, since several belong to subsystems above core.
  static inline std::vector<void (*)()> services;

  template <class T>
  static void AddSingleton() {
    GameRoot* root = _rootObj.get();
    if (!root) return;
    engine::GameObject& host = root->gameObject();
    if (host.GetComponent<T>()) return;
    T* service = host.AddComponent<T>();
    Singleton<T>::SetInstance(service);
    engine::Engine::guard(service, "Init", [service] { service->Init(); });
    engine::Ref<T> ref(service);
    _singletonReleaseList.push_back([ref] {
      if (T* live = ref.get()) engine::Engine::guard(live, "Release", [live] { live->Release(); });
    });
  }

  // The service on the root, or nothing; a missing service is created, and this call still
  // answers nothing.
  template <class T>
  static T* GetSingleton() {
    GameRoot* root = _rootObj.get();
    if (!root) return nullptr;
    T* found = root->gameObject().template GetComponent<T>();
    if (!found) AddSingleton<T>();
    return found;
  }

  void reInit();
  static void ClearCanvas();

  // Called by `Singleton<T>::GetInstance` for a missing service: one creation step per frame at
  // most, however many callers ask.
  static void requestReInit();

 protected:
  void Awake() override;
  void OnApplicationQuit() override;
  void OnDestroy() override;

 private:
  engine::Task creationTask();
  void startExtraPump(MessageDispatcher* dispatcher);
  bool creationPending_ = false;
};

}  // namespace lumivale
