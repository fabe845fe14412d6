#pragma once
// Touch selection of scene objects: a press on an object that carries a TouchSelectable (on it or
// on a parent) selects it while nothing is selected, and a drag that starts on the selected object
// moves it: across the horizontal plane at its height, or, for one that hangs on a wall, across the
// wall's plane (its own forward is the wall's normal). Presses over the interface are left alone;
// the selection stays until it is dropped (`Deselect`), and other objects cannot be taken meanwhile.
//
// One TouchSelection (the selection manager) in a scene does the work, looking through the main
// camera; a disabled manager selects and drags nothing.

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/object.h"

namespace lumivale::engine {

class TouchSelectable : public Behaviour {
 public:
  // Dragged across its wall instead of the floor.
  bool alongWall = false;
};

class TouchSelection : public Behaviour {
 public:
  static inline Ref<TouchSelection> Instance;

  GameObject* selected() const { return selected_.get(); }
  bool IsSelected(const GameObject& object) const { return selected_.get() == &object; }
  // Selects `object` (nothing: drops the selection).
  void Select(GameObject* object);
  void Deselect(const GameObject& object);
  void DeselectAll();
  bool dragging() const { return dragging_; }

 protected:
  void Awake() override;
  void OnDestroy() override;
  void Update() override;

 private:
  // Where the ray through `screen` meets the drag plane; false when it runs parallel or away.
  bool planePoint(glm::vec2 screen, glm::vec3& point) const;

  Ref<GameObject> selected_;
  bool dragging_ = false;
  glm::vec3 planeOrigin_{0.0f};
  glm::vec3 planeNormal_{0, 1, 0};
  glm::vec3 grabOffset_{0.0f};
};

}  // namespace lumivale::engine
