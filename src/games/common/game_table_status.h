#pragma once
// The status plate over a game table placed in a room: hidden, "准备1" to "准备10" while players
// get ready, or "已开始" while a game runs, turned about the vertical axis to face the camera.
//
// A status the server gives for a table the room has not built yet (a player's room is built from
// its layout after the scene has loaded, and the server's table list may come first) is kept, and
// the table's plate takes it when the table is built.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/camera.h"
#include "engine/component.h"
#include "engine/game_object.h"

namespace lumivale {

namespace ui {
class UILabel;
}

class GameTableStatus : public engine::Behaviour {
 public:
  // Made on the table when the scene gives none: the plate object with its label.
  engine::Ref<engine::GameObject> statusObj;
  engine::Ref<ui::UILabel> textLabel;
  engine::Ref<engine::Camera> cameraToLookAt;
  // Height of the plate over the table's base, when the plate is made here.
  float height = 1.4f;

  // 1 hides the plate, 2..11 show "准备1".."准备10", 100 "已开始", any other value hides it.
  void setGameTableStatus(int32_t staus);
  // The plate's text for a status, nothing when it hides the plate.
  static std::optional<std::string> plateText(int32_t staus);

  // A status for the table of `tag` and `deskId` that is not in the room yet, kept for it until
  // another scene's table list comes (`forgetKept`).
  static void keep(std::string_view tag, std::string_view deskId, int32_t staus);
  // A later status of a table still waiting replaces the kept one; nothing when none waits.
  static void replaceKept(std::string_view tag, std::string_view deskId, int32_t staus);
  static void forgetKept();
  static size_t keptCount();

  static void RegisterComponent();

 protected:
  void Awake() override;
  void Start() override;
  void LateUpdate() override;

 private:
  void makePlate();
};

}  // namespace lumivale
