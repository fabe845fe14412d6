/*
 * Handles presses of the primary button: a press that is not over the interface casts a ray from
 * the main camera, and the tag of the object hit picks the action. Furniture and tables go through
 * one table of tags with an expiry check, two further tags are handled on their own, and whatever
 * is left ends in the toast. Each match returns, so one press leads to at most one action.
 */
#include "scene/walking/double_player_controler.h"

#include <string>

#include "core/dialogs/result_tips.h"
#include "core/dialogs/rich_text.h"
#include "core/log/date_time_extensions.h"
#include "engine/application.h"
#include "engine/camera.h"
#include "engine/collider.h"
#include "engine/input.h"
#include "engine/physics.h"
#include "core/records/obj_property.h"
#include "scene/walking/tap_openers.h"

namespace lumivale {
namespace {

void toast(const char* text) { ResultTips::ShowToastUI(text, nullptr, RichText::HexColor::White); }

bool expired(const engine::GameObject& object) {
  // An object without an ObjProperty counts as not expired.
  const ObjProperty* p = object.GetComponent<ObjProperty>();
  return p && p->expiredAt(DateTimeExtensions::currentTimeMillis());
}

}  // namespace

bool DoublePlayerControler::IsTouchedUI() const {
  using engine::Input;
  if (!engine::Application::isAndroid() && !engine::Application::isIPhone())
    return Input::IsPointerOverInterface(Input::kMousePointer);
  // On phones the interface is asked about the first finger; with no touch at all the answer is
  // false.
  return Input::touchCount() > 0 && Input::IsPointerOverInterface(Input::GetTouch(0).fingerId);
}

void DoublePlayerControler::Update() {
  using engine::Input;
  if (!Input::GetMouseButtonDown(0) || IsTouchedUI()) return;
  engine::Camera* camera = engine::Camera::main();
  if (!camera) return;
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(camera->ScreenPointToRay(Input::mousePosition()), hit)) return;
  engine::GameObject* object = hit.gameObject();
  if (!object) return;
  const std::string& tag = object->tag();
  auto& open = TapOpeners::slots();
  using ObjectOp = TapOpeners::ObjectOp TapOpeners::*;
  // Room furniture and game tables: refused once expired.
  const std::pair<const char*, ObjectOp> withExpiry[] = {
      {"modelobj", &TapOpeners::openModel},
      {"counterobj", &TapOpeners::openCounter},
      {"storageobj", &TapOpeners::openStorage},
      {"GameTable", &TapOpeners::enterDrawGuessTable},
      {"AnswerGameTable", &TapOpeners::enterAnswerTable},
      {"DiceGameTable", &TapOpeners::enterDiceTable},
      {"DDZGameTable", &TapOpeners::enterDDZTable},
      {"BHGame", &TapOpeners::enterTugOfWarTable},
  };
  for (const auto& [name, op] : withExpiry)
    if (tag == name) {
      if (expired(*object)) return toast(kExpired);
      // The slot may be empty; the tap is then used up without a toast.
      if (const auto& f = open.*op) f(*object);
      return;
    }
  if (tag == "baidaren") {
    if (open.openMarryPanel) open.openMarryPanel();
    return;
  }
  if (tag == "MoneyTree") {
    // The check comes first because child(0) needs at least one child.
    if (object->childCount() > 0) engine::GameObject::Destroy(object->child(0));
    if (open.openMoneyTree) open.openMoneyTree();
    return;
  }
  toast(kOnlyInviter);
}

}  // namespace lumivale
