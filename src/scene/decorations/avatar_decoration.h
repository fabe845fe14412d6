#pragma once
// The decorations of the avatars (plates, status icons, shadow, dress effects, bubbles): their
// scene-file components, their packaged templates, and the command handlers' display slots they
// fill. Registered once at start, before the first scene loads.

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/component.h"
#include "engine/object.h"

namespace lumivale {

class AvatarDecorations {
 public:
  static void registerAll();
  // A 3D vector member of component parameters ([x, y, z]); `fallback` when absent or malformed.
  static glm::vec3 vec3Param(const nlohmann::json& params, const char* key, glm::vec3 fallback);
};

// A handle to an object a decoration made beside its avatar. A copy of the avatar (the engine's
// Instantiate) makes its own plates and icons: the copied handle starts empty, so the copy never
// moves or destroys the original's objects. Plain assignment keeps the value.
template <class T>
class OwnedRef : public engine::Ref<T> {
 public:
  using engine::Ref<T>::Ref;
  OwnedRef() = default;
  OwnedRef(const OwnedRef&) : engine::Ref<T>() {}
  OwnedRef& operator=(const OwnedRef& other) {
    engine::Ref<T>::operator=(other);
    return *this;
  }
};

// Removes its object after a fixed time on game time: templates whose copies end with their
// animation (experience text, level effect, dice, parcel drones).
class TimedRemoval : public engine::Behaviour {
 public:
  float seconds = 2;

 protected:
  void Start() override;
};

}  // namespace lumivale
