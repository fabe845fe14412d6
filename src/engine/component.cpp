/*
 * Gives components access to their object and a readable type name, and turns a behaviour's
 * requests into calls on the current engine. Tasks and timers are passed on with the behaviour as
 * their owner, which is how they are later cancelled together. Without a current engine those
 * requests do nothing.
 */
#include "engine/component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/engine.h"
#include "engine/game_object.h"

namespace lumivale::engine {

// Needs an owner: a fresh copy has no game object until it is attached.
Transform& Component::transform() const { return gameObject_->transform(); }

const std::string& Component::name() const { return gameObject_->name(); }

std::string Component::typeName() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                  std::free);
  std::string out = (status == 0 && demangled) ? demangled.get() : mangled;
  // Longer prefixes come first, since "lumivale::" alone would match too and leave
  // "engine::Camera" instead of "Camera".
  for (const char* ns : {"lumivale::engine::", "lumivale::ui::", "lumivale::"}) {
    if (out.rfind(ns, 0) == 0) {
      out.erase(0, std::char_traits<char>::length(ns));
      break;
    }
  }
  return out;
}

void Behaviour::setEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  // On an inactive object just the flag changes, and no hook runs now.
  if (!gameObject_ || !gameObject_->activeInHierarchy() || pendingDestroy()) return;
  if (value)
    Engine::deliverEnable(this);
  else
    Engine::deliverDisable(this);
}

void Behaviour::WakeLateUpdate() {
  if (!(sleepingHooks_ & kSkipLateUpdate)) return;
  sleepingHooks_ &= static_cast<uint8_t>(~kSkipLateUpdate);
  // A template's behaviours never join a frame.
  if (Engine* e = Engine::current(); e && (listedHooks_ & kRegistered)) e->wakeLateUpdate(this);
}

bool Behaviour::isActiveAndEnabled() const { return enabled_ && gameObject_ && gameObject_->activeInHierarchy(); }

void Behaviour::StartCoroutine(Task task) {
  if (auto* e = Engine::current()) e->startTask(this, std::move(task));
}

void Behaviour::StopAllCoroutines() {
  if (auto* e = Engine::current()) e->stopTasks(this);
}

void Behaviour::Invoke(std::function<void()> fn, double delay) {
  if (auto* e = Engine::current()) e->addTimer(this, std::move(fn), delay, 0);
}

void Behaviour::InvokeRepeating(std::function<void()> fn, double delay, double rate) {
  // A rate of zero or less becomes 0, the value Invoke passes for a single call.
  if (auto* e = Engine::current()) e->addTimer(this, std::move(fn), delay, rate > 0 ? rate : 0);
}

void Behaviour::CancelInvoke() {
  if (auto* e = Engine::current()) e->cancelTimers(this);
}

}  // namespace lumivale::engine
