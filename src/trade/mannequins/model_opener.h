#pragma once
// The opener of the mannequins placed in a room (objects tagged "modelobj"): a tap switches the
// room's view to the mannequin cameras, hides the bottom bar, the joystick and the host's room
// interface, loads the mannequin from the web interface and opens the owner's editor for its owner
// or the visitor's view for anybody else, each with the mannequin's items and a figure dressed in
// them. Each opening starts afresh: a reply that lacks a key leaves it at its first value, and a
// refused load ("error") is said, gives the room its view and interface back and opens nothing.

#include <cstdint>
#include <string>
#include <vector>

#include "core/records/obj_property.h"
#include "core/records/produt_item.h"
#include "engine/camera.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/object.h"

namespace lumivale {

class ModelOpener : public engine::Behaviour {
 public:
  static constexpr const char* kOwnerPanel = "Prefabs/ModelSettingPanel";
  static constexpr const char* kVisitorPanel = "Prefabs/ModelBuyPanel";
  static inline engine::Ref<ModelOpener> Instance;

  engine::Ref<engine::GameObject> target, player;
  engine::Ref<engine::Camera> camera, modelCamera, mainCamera, otherCamera, settinModelCamera, buyModelCamera;
  engine::Ref<engine::GameObject> bg, bottomObj;
  // The scene objects of the cameras, the backdrop and the bottom bar, by name (set by the scene).
  std::string cameraName, modelCameraName, otherCameraName, settinCameraName, buyCameraName, bgName, bottomName;

  std::string name, owner_name;
  int32_t gold = 100, money = 100, pose = 0, mode = 1, owner_id = 0;

  void openModel(engine::GameObject& target);
  void LoadItems(const ObjProperty& op);
  // The room's own view again: main camera on, the mannequin cameras off, the bottom bar shown.
  void closeModel();
  // The joystick and the host's room interface: hidden (1) while a mannequin panel is open, shown (0).
  static void showRoomInterface(int32_t mode);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void findObjects();
  void startAfresh();
};

}  // namespace lumivale
