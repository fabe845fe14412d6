/*
 * Turns the "button" entry of a scene file into a tappable button on the canvas that opens a
 * panel. A factory stored in the component registry adds the opener, parses the layout and hands
 * both the layout and the open callback to a RoomViewButton. When that component starts, it builds
 * the widget under the canvas and places it from the bottom centre. The started components share
 * one static list, through which the whole set is shown or hidden together.
 */
#include "scene/menus/room_view.h"

#include "core/dialogs/popup_opener.h"
#include "core/log/log4u.h"
#include "engine/component_registry.h"
#include "ui/canvas.h"
#include "ui/rect_transform.h"
#include "ui/widgets.h"

namespace lumivale {
namespace {

// Takes only an array of exactly two numbers: [10, 20] gives {10, 20}, while [10] or ["10", 20]
// gives the fallback whole, never one half of each.
glm::vec2 pair(const nlohmann::json& j, glm::vec2 fallback) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return fallback;
  return {j[0].get<float>(), j[1].get<float>()};
}

}  // namespace

engine::GameObject* OpenPanelPopup(engine::GameObject& holder, const std::string& prefab) {
  auto* popups = holder.GetComponent<Pavoni::PopupOpener>();
  if (!popups) popups = holder.AddComponent<Pavoni::PopupOpener>();
  popups->popupPrefab = prefab;
  engine::GameObject* panel = popups->OpenPopup();
  if (panel) Log4U::LogInfo("panel ", prefab, " opened");
  return panel;
}

void PlaceOnBottomBar(engine::GameObject& widget, glm::vec2 position) {
  auto& rect = ui::RectTransform::Of(widget);
  rect.setAnchors({0.5f, 0}, {0.5f, 0});
  rect.setAnchoredPosition(position);
}

std::optional<RoomViewButtonLayout> RoomViewButtonLayout::FromParams(const nlohmann::json& button) {
  if (!button.is_object() || !button.contains("name") || !button["name"].is_string()) {
    Log4U::LogError("room view button without a name: ", button.dump());
    return std::nullopt;
  }
  RoomViewButtonLayout l;
  l.name = button["name"].get<std::string>();
  if (auto label = button.find("label"); label != button.end() && label->is_string()) l.label = label->get<std::string>();
  // A missing "position" becomes a null value here, which pair() turns into the struct's default
  // of {0, 80}.
  l.position = pair(button.value("position", nlohmann::json()), l.position);
  l.size = pair(button.value("size", nlohmann::json()), l.size);
  return l;
}

namespace {
std::vector<engine::Ref<RoomViewButton>>& roomViewButtons() {
  static std::vector<engine::Ref<RoomViewButton>> buttons;
  return buttons;
}
}  // namespace

void ShowRoomViewButtons(bool show) {
  auto& all = roomViewButtons();
  // A destroyed component does not take itself off the list, so its dead entry is dropped here
  // before the walk.
  std::erase_if(all, [](const engine::Ref<RoomViewButton>& r) { return !r.get(); });
  for (auto& r : all)
    if (ui::Button* b = r->button.get()) b->gameObject().SetActive(show);
}

void RoomViewButton::Start() {
  // Listed before the canvas is looked up, so a component without a canvas stays in the list with
  // an empty `button`, which ShowRoomViewButtons skips.
  roomViewButtons().push_back(this);
  ui::Canvas* canvas = ui::Canvas::Find();
  if (!canvas) {
    Log4U::LogWarning("room view button ", layout.name, ": no canvas");
    return;
  }
  ui::Button* b = ui::Widgets::MakeButton(&canvas->gameObject(), layout.name, layout.label, layout.size);
  PlaceOnBottomBar(b->gameObject(), layout.position);
  engine::Ref<RoomViewButton> self = this;
  // The widget hangs under the canvas, not under this component's object, so the listener goes
  // through a Ref and does nothing once the component is gone.
  b->onClick.AddListener([self] {
    if (RoomViewButton* r = self.get(); r && r->onClick) r->onClick();
  });
  button = b;
}

void RoomViewButton::OnDestroy() {
  // Destroying the holder would not take the widget along, since the canvas is its parent.
  if (ui::Button* b = button.get()) engine::GameObject::Destroy(&b->gameObject());
}

void RegisterComponentWithButton(const std::string& typeName,
                                 std::function<OpenerWithButton(engine::GameObject& object)> add) {
  engine::ComponentRegistry::Register(
      typeName, [add](engine::GameObject& go, const nlohmann::json& params) -> engine::Component* {
        OpenerWithButton made = add(go);
        if (params.is_object() && params.contains("button"))
          if (auto layout = RoomViewButtonLayout::FromParams(params["button"])) {
            auto* b = go.AddComponent<RoomViewButton>();
            // Start() reads the layout to build the widget, so it has to be filled in before the
            // component starts.
            b->layout = *layout;
            b->onClick = std::move(made.open);
          }
        return made.opener;
      });
}

}  // namespace lumivale
