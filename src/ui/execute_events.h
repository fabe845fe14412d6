#pragma once
// Sending one pointer event to the components of an object that handle it.

#include <exception>

#include "engine/component.h"
#include "engine/debug_log.h"
#include "engine/game_object.h"
#include "ui/event_handlers.h"

namespace lumivale::ui {

class ExecuteEvents {
 public:
  template <class Handler>
  static bool CanHandle(const engine::GameObject& object) {
    for (size_t i = 0; i < object.componentCount(); ++i)
      if (receives<Handler>(object.componentAt(i))) return true;
    return false;
  }

  // The object itself or its nearest parent that handles the event; nothing when none does.
  template <class Handler>
  static engine::GameObject* GetEventHandler(engine::GameObject* object) {
    for (engine::GameObject* go = object; go; go = go->parent())
      if (CanHandle<Handler>(*go)) return go;
    return nullptr;
  }

  // Calls `method` on every component of `object` that handles the event; answers whether any did.
  template <class Handler>
  static bool Execute(engine::GameObject* object, PointerEventData& data, void (Handler::*method)(PointerEventData&)) {
    if (!object || object->pendingDestroy()) return false;
    bool any = false;
    // By index: a handler may add components or destroy the object.
    for (size_t i = 0; i < object->componentCount(); ++i) {
      engine::Component* c = object->componentAt(i);
      if (!receives<Handler>(c)) continue;
      any = true;
      auto* h = dynamic_cast<Handler*>(c);
      // A failing handler must not stop the others or leave the pointer stuck.
      try {
        (h->*method)(data);
      } catch (const std::exception& e) {
        engine::Debug::LogError("Exception in pointer event of " + c->typeName() + " on \"" + c->name() + "\": " + e.what());
      } catch (...) {
        engine::Debug::LogError("Unknown exception in pointer event of " + c->typeName() + " on \"" + c->name() + "\"");
      }
    }
    return any;
  }

  // Finds the handler from `object` upwards and sends the event there; answers that object.
  template <class Handler>
  static engine::GameObject* ExecuteHierarchy(engine::GameObject* object, PointerEventData& data,
                                              void (Handler::*method)(PointerEventData&)) {
    engine::GameObject* target = GetEventHandler<Handler>(object);
    Execute<Handler>(target, data, method);
    return target;
  }

 private:
  template <class Handler>
  static bool receives(engine::Component* c) {
    if (!c || c->pendingDestroy() || !dynamic_cast<Handler*>(c)) return false;
    auto* b = dynamic_cast<engine::Behaviour*>(c);
    return !b || b->isActiveAndEnabled();
  }
};

}  // namespace lumivale::ui
