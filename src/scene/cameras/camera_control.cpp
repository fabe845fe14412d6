/*
 * Fills empty camera references by object name at start, then switches the cameras in two groups,
 * the main one alone and the other four together.
 */
#include "scene/cameras/camera_control.h"

namespace lumivale {

void CameraControl::Start() {
  engine::Ref<engine::GameObject>* slots[] = {&camera0, &camera1, &camera2, &camera3, &camera4};
  for (size_t i = 0; i < cameraNames.size(); ++i)
    if (!slots[i]->get() && !cameraNames[i].empty()) *slots[i] = engine::GameObject::Find(cameraNames[i]);
  // Must follow the lookups, because setExtras passes over empty references.
  setExtras(false);
}

void CameraControl::setExtras(bool on) {
  for (auto* c : {&camera1, &camera2, &camera3, &camera4})
    if (engine::GameObject* go = c->get()) go->SetActive(on);
}

void CameraControl::setActivityGameObject(int i) {
  if (i < 0 || i > 3) return;
  if (engine::GameObject* main = camera0.get()) main->SetActive(i == 0 || i == 2);
  setExtras(i == 1 || i == 2);
}

}  // namespace lumivale
