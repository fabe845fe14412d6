#pragma once
// What the scene's menus and panels share with the room view: the opener's popup (the opener's own
// popup opener, added the first time, with the panel's packaged template) and the buttons of the
// room view's interface that a scene file gives an opener, placed from the bottom centre of the
// canvas (the bottom bar):
//
//   {"type": "ClearPersonGridOpener", "button": {"name": "BtnClearPerson", "label": "人数",
//                                                 "position": [x, y], "size": [w, h]}}

#include <functional>
#include <optional>
#include <string>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "ui/button.h"

namespace lumivale {

// Opens `prefab` through the popup opener of `holder`; answers the panel, or nothing.
engine::GameObject* OpenPanelPopup(engine::GameObject& holder, const std::string& prefab);

// Anchors an interface object at the bottom centre of its parent, `position` away from it.
void PlaceOnBottomBar(engine::GameObject& widget, glm::vec2 position);

// The layout of one room view button, as a scene file writes it.
struct RoomViewButtonLayout {
  std::string name;
  std::string label;
  glm::vec2 position{0, 80};
  glm::vec2 size{150, 90};
  // Nothing (and an error line) when the description is not an object with a name.
  static std::optional<RoomViewButtonLayout> FromParams(const nlohmann::json& button);
};

// A button of the room view on the scene's canvas, made when its holder starts; a tap calls `onClick`.
class RoomViewButton : public engine::Behaviour {
 public:
  RoomViewButtonLayout layout;
  std::function<void()> onClick;
  engine::Ref<ui::Button> button;

 protected:
  void Start() override;
  void OnDestroy() override;
};

// Shows or hides every room view button (the bottom bar), as panels that cover the room ask.
void ShowRoomViewButtons(bool show);

// Registers a scene component that opens a panel; with a "button" parameter the room view gets a
// button that calls `open` on it.
struct OpenerWithButton {
  engine::Component* opener = nullptr;
  std::function<void()> open;
};
void RegisterComponentWithButton(const std::string& typeName,
                                 std::function<OpenerWithButton(engine::GameObject& object)> add);

template <class T>
void RegisterPanelOpener(const std::string& typeName, void (T::*open)()) {
  RegisterComponentWithButton(typeName, [open](engine::GameObject& object) {
    T* made = object.AddComponent<T>();
    engine::Ref<T> opener = made;
    return OpenerWithButton{made, [opener, open] {
                              if (T* o = opener.get()) (o->*open)();
                            }};
  });
}

}  // namespace lumivale
