#pragma once
// The room view's riding buttons: get off (shown while the own avatar rides) and get on (shown
// while it walks); switching them also switches whether avatar actions are allowed.

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/object.h"

namespace lumivale {

class DownRiding : public engine::Behaviour {
 public:
  static constexpr const char* kButtons = "Prefabs/RidingButtons";
  static inline engine::Ref<DownRiding> Instance;

  engine::Ref<engine::GameObject> downgo;
  engine::Ref<engine::GameObject> upGo;
  // Where the room view shows the two buttons (one at a time), from the bottom centre.
  glm::vec2 place{440, 80};

  // The get-off button: "cg" with the passenger the registry holds for the own user (0 when none).
  void downRiding();
  void upRiding();
  void disableUpGo();
  void enableUpGo();
  static void RegisterPanels();

 protected:
  void Awake() override;
  void Start() override;
};

}  // namespace lumivale
