/*
 * Shows a table's state on a plate above it, and holds states that arrive before their table in
 * one map shared by all tables. `keep` stores a state under tag and desk id; a table's `Start`
 * takes its entry out and hands it to `setGameTableStatus`. `Awake` makes the plate before that,
 * hidden, so the state has something to land on. From then on `LateUpdate` turns a visible plate
 * towards the camera.
 */
#include "games/common/game_table_status.h"

#include <map>
#include <utility>

#include "core/records/obj_property.h"
#include "core/state/base_data.h"
#include "engine/component_registry.h"
#include "engine/transform.h"
#include "scene/decorations/title_bar.h"
#include "ui/ui_label.h"

namespace lumivale {

namespace {

struct Kept {
  int32_t status = 0;
  int32_t scene = 0;  // the scene whose table list gave it
};

std::map<std::pair<std::string, std::string>, Kept, std::less<>>& kept() {
  static std::map<std::pair<std::string, std::string>, Kept, std::less<>> k;
  return k;
}

}  // namespace

// The number shown is one less than the status: 2 gives "准备1" and 11 gives "准备10".
std::optional<std::string> GameTableStatus::plateText(int32_t staus) {
  if (staus >= 2 && staus <= 11) return "准备" + std::to_string(staus - 1);
  if (staus == 100) return "已开始";
  return std::nullopt;
}

// A status without text leaves the label's old words in place and only hides the plate.
void GameTableStatus::setGameTableStatus(int32_t staus) {
  engine::GameObject* plate = statusObj.get();
  if (!plate) return;
  const std::optional<std::string> text = plateText(staus);
  if (text)
    if (ui::UILabel* label = textLabel.get()) label->setText(*text);
  plate->SetActive(text.has_value());
}

void GameTableStatus::keep(std::string_view tag, std::string_view deskId, int32_t staus) {
  // A second status for the same table overwrites the first, and the scene is stored anew with it.
  kept()[{std::string(tag), std::string(deskId)}] = Kept{staus, BaseData::sceneid};
}

void GameTableStatus::replaceKept(std::string_view tag, std::string_view deskId, int32_t staus) {
  auto it = kept().find(std::pair<std::string, std::string>(tag, deskId));
  // Only the status changes; the scene stays the one `keep` recorded, which `Start` compares.
  if (it != kept().end()) it->second.status = staus;
}

void GameTableStatus::forgetKept() { kept().clear(); }

size_t GameTableStatus::keptCount() { return kept().size(); }

void GameTableStatus::Awake() {
  if (!statusObj) makePlate();
}

void GameTableStatus::makePlate() {
  engine::GameObject* plate = engine::GameObject::Create("statusObj", &gameObject());
  plate->transform().setLocalPosition({0, height, 0});
  // The label is laid out in pixels, a hundredth of a unit each, as the name plates are.
  engine::GameObject* board = engine::GameObject::Create("Board", plate);
  // At this scale the font size of 40 comes to 0.4 of a unit.
  board->transform().setLocalScale(glm::vec3(0.01f));
  auto* label = board->AddComponent<ui::UILabel>();
  label->fontSize = 40;
  label->setColor({1, 0.86f, 0.25f, 1});
  textLabel = label;
  statusObj = plate;
  // Nothing is known of the table until the server tells.
  plate->SetActive(false);
}

void GameTableStatus::Start() {
  if (!cameraToLookAt) cameraToLookAt = engine::Camera::main();
  const auto* record = gameObject().GetComponent<ObjProperty>();
  if (!record) return;
  auto it = kept().find(std::pair<std::string, std::string>(gameObject().tag(), record->deskId()));
  if (it == kept().end()) return;
  // Copied before the erase, which invalidates the iterator. The entry goes even when its scene is
  // no longer the current one, so an outdated status is dropped and not shown.
  const Kept k = it->second;
  kept().erase(it);
  if (k.scene == BaseData::sceneid) setGameTableStatus(k.status);
}

void GameTableStatus::LateUpdate() {
  engine::GameObject* plate = statusObj.get();
  const engine::Camera* camera = cameraToLookAt.get();
  if (!plate || !camera || !plate->activeInHierarchy()) return;
  LookAtCamera::TurnTowards(*plate, *camera, true);
}

void GameTableStatus::RegisterComponent() {
  engine::ComponentRegistry::Register("GameTableStatus", [](engine::GameObject& go, const nlohmann::json& p) -> engine::Component* {
    auto* status = go.AddComponent<GameTableStatus>();
    if (auto it = p.find("height"); it != p.end() && it->is_number()) {
      // The plate made at creation moves to the height the scene gives.
      status->height = it->get<float>();
      if (engine::GameObject* plate = status->statusObj.get()) plate->transform().setLocalPosition({0, status->height, 0});
    }
    return status;
  });
}

}  // namespace lumivale
