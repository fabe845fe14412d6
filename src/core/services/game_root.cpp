#include "core/services/game_root.h"

#include "core/bus/message_dispatcher.h"

namespace lumivale {

namespace detail {
void requestRootReInit() { GameRoot::requestReInit(); }
}  // namespace detail

void GameRoot::Awake() {
  if (!_rootObj) {
    _rootObj = this;
    engine::GameObject::DontDestroyOnLoad(&gameObject());
  }
  creationPending_ = true;
  StartCoroutine(creationTask());
  // On the first root this creates the dispatcher (whose Init starts the pump) and answers nothing;
  // a later root finds it and runs one more pump of its own.
  if (auto* dispatcher = GetSingleton<MessageDispatcher>()) startExtraPump(dispatcher);
}

void GameRoot::startExtraPump(MessageDispatcher* dispatcher) {
  StartCoroutine(dispatcher->BeginHandleReceiveMessageQueue());
}

engine::Task GameRoot::creationTask() {
  co_await engine::nextFrame();
  AddSingleton<MessageDispatcher>();
  for (auto add : services) add();
  creationPending_ = false;
}

void GameRoot::reInit() {
  creationPending_ = true;
  StartCoroutine(creationTask());
  if (auto* dispatcher = GetSingleton<MessageDispatcher>()) startExtraPump(dispatcher);
}

void GameRoot::requestReInit() {
  GameRoot* root = _rootObj.get();
  if (!root || root->creationPending_ || root->pendingDestroy()) return;
  root->reInit();
}

void GameRoot::ClearCanvas() {
  engine::GameObject* canvas = engine::GameObject::Find("Canvas");
  if (!canvas) return;
  for (size_t i = 0; i < canvas->childCount(); ++i) engine::GameObject::Destroy(canvas->child(i));
}

void GameRoot::OnApplicationQuit() {
  if (_rootObj.get() != this) return;
  auto releases = std::move(_singletonReleaseList);
  _singletonReleaseList.clear();
  for (auto it = releases.rbegin(); it != releases.rend(); ++it) (*it)();
}

void GameRoot::OnDestroy() {
  if (_rootObj.get() != this) return;
  // The root goes only with the engine; leave nothing behind for the next one.
  _singletonReleaseList.clear();
  isConnected = false;
}

}  // namespace lumivale
