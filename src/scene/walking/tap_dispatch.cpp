/*
 * Translates the tag of a tapped object into what the avatar does. The blocks are separate checks,
 * but each tag appears in one block only, so at most one applies. Some open a panel at once;
 * others store the object in a field of the controller and start a walk, and the controller acts
 * on that field on arrival. Old targets have to be dropped before the new one is stored, or the
 * arrival would serve both.
 */
#include "scene/walking/tap_dispatch.h"

#include <string_view>

#include "core/dialogs/popup_opener.h"
#include "core/dialogs/result_tips.h"
#include "core/dialogs/rich_text.h"
#include "core/dialogs/tips_opener.h"
#include "core/log/date_time_extensions.h"
#include "core/widgets/game_setting.h"
#include "core/records/obj_property.h"
#include "scene/walking/chair_click_check.h"
#include "scene/walking/player_controler.h"
#include "scene/walking/tap_openers.h"

namespace lumivale {
namespace {

using Ref = engine::Ref<engine::GameObject>;
using State = ControlAnimationState;

constexpr double kMarkerSeconds = 1.5;

// True (and the toast shown) when the object's record has expired.
bool expired(const engine::GameObject& object) {
  // An object without a record never counts as expired.
  const ObjProperty* p = object.GetComponent<ObjProperty>();
  if (!p || !p->expiredAt(DateTimeExtensions::currentTimeMillis())) return false;
  ResultTips::ShowToastUI(TapDispatch::kExpired, nullptr, RichText::HexColor::White);
  return true;
}

void select(engine::GameObject& seat) {
  if (auto* check = seat.GetComponent<ChairClickCheck>()) check->isClick = true;
}

void tapMarker(PlayerControler& c, glm::vec3 at) {
  GameSetting* setting = GameSetting::Instance.get();
  engine::GameObject* effect = setting ? setting->mousefxNormal.get() : nullptr;
  if (!effect) return;
  // One marker at a time: a second tap within 1.5 seconds removes the earlier marker at once.
  if (engine::GameObject* old = c.newObject.get()) engine::GameObject::Destroy(old);
  // Lifted by 0.02 so it does not lie in the surface itself; glm takes w first, so this quaternion
  // means no rotation.
  engine::GameObject* marker =
      engine::GameObject::Instantiate(*effect, at + glm::vec3(0, 0.02f, 0), glm::quat(1, 0, 0, 0));
  marker->SetActive(true);
  c.newObject = marker;
  engine::GameObject::Destroy(marker, kMarkerSeconds);
}

// Narrower than clearAllTargets: pending game tables and the fishing target stay set.
void clearSeatsAndEnvelopes(PlayerControler& c) {
  c.seatReset();
  for (Ref* r : {&c.hongbaoObj, &c.chestObj, &c.miningObj}) r->reset();
}

template <class Fn>
void call(const Fn& fn, auto&&... args) {
  // An empty slot means the feature is not registered, and the tap then opens nothing.
  if (fn) fn(args...);
}

void treasureDoor() {
  if (ResultTips* dialog = TipsOpener::confirmDialog())
    dialog->init(TapDispatch::kTreasureDoorQuestion, TapDispatch::kTreasureNextEvent, std::any{});
}

}  // namespace

// Returns false only for an expired object, which makes ClickToMove leave out movementCheck for
// that frame.
bool TapDispatch::Dispatch(PlayerControler& c, const engine::RaycastHit& hit) {
  engine::GameObject* object = hit.gameObject();
  if (!object) return true;
  const std::string tag = object->tag();  // copied: an operation may destroy the object
  const glm::vec3 h = hit.point;
  auto& open = TapOpeners::slots();
  const auto is = [&tag](std::string_view t) { return tag == t; };

  if (is("Ground") || is("diyobj")) {
    c.clearAllTargets();
    tapMarker(c, h);
    c.walkStart(h);
  }
  if (is("Chair") || is("chairobj")) {
    c.clearAllTargets();
    (is("Chair") ? c.chairtargetHP : c.chairObj) = object;
    // An avatar already sitting in this state does not set off; the target is stored without
    // selecting the seat.
    if (c.ctrlAnimState != State::Sit_Chair_Idle) {
      select(*object);
      c.walkStart(h);
    }
  }
  if (is("bedobj")) {
    c.clearAllTargets();
    c.bedObj = object;
    select(*object);
    c.walkStart(h);
  }
  if (is("OnlinePlayer")) {
    c.clearAllTargets();
    call(open.openInteractionMenu, *object);
  }
  if (is("Player")) {
    c.clearAllTargets();
    call(open.openMyMenu);
  }
  if (is("WashNPC")) {
    c.clearAllTargets();
    call(open.openWashNPCGrid);
  }
  for (auto [t, op] : {std::pair{"modelobj", &open.openModel}, std::pair{"counterobj", &open.openCounter},
                       std::pair{"storageobj", &open.openStorage}})
    if (is(t)) {
      c.clearAllTargets();
      // The targets are already gone at this point, so an expired object still cancels what the
      // walk was for.
      if (expired(*object)) return false;
      call(*op, *object);
    }
  if (is("GameTable")) {
    // Here the check comes first, so an expired table leaves the current targets as they were.
    if (expired(*object)) return false;
    c.clearAllTargets();
    call(open.enterDrawGuessTable, *object);
  }
  for (auto [t, field] :
       {std::pair{"AnswerGameTable", &c.anserGameObj}, std::pair{"DiceGameTable", &c.diceGameObj},
        std::pair{"DDZGameTable", &c.DDZGameObj}, std::pair{"MJGameTable", &c.MJGameObj},
        std::pair{"BHGame", &c.BHGameObj}, std::pair{"FishGame", &c.FishGameObj}})
    if (is(t)) {
      if (expired(*object)) return false;
      c.seatReset();
      // `field` is the address of the controller's own member, which is how clearPendingTargets
      // recognizes the one to keep. The table is entered on arrival, not here.
      c.clearPendingTargets(field);
      *field = object;
      c.walkStart(h);
    }
  if (is("baidaren") || is("TreasureNpc") || is("TreasureBox") || is("TreasureDoor")) {
    clearSeatsAndEnvelopes(c);
    if (is("baidaren")) call(open.openMarryPanel);
    if (is("TreasureNpc")) call(open.openTreasureNpc);
    if (is("TreasureBox")) call(open.openTreasureBox);
    if (is("TreasureDoor")) treasureDoor();
  }
  if (is("MoneyTree") || is("LBNPC") || is("JBNPC")) {
    // Its marker (the first child) goes once it was tapped.
    if (object->childCount() > 0) engine::GameObject::Destroy(object->child(0));
    c.clearAllTargets();
    // The walk and the panel start together; with the targets cleared, the arrival opens nothing
    // more.
    c.walkStart(h);
    if (is("MoneyTree")) call(open.openMoneyTree);
    if (is("LBNPC")) call(open.openLBNpc);
    if (is("JBNPC")) call(open.openGameRanking);
  }
  for (auto [t, field] : {std::pair{"hongbao", &c.hongbaoObj}, std::pair{"ChestBox", &c.chestObj},
                          std::pair{"MiningObj", &c.miningObj}})
    if (is(t)) {
      c.seatReset();
      // Of these three targets only the one tapped last stays pending.
      for (Ref* r : {&c.hongbaoObj, &c.chestObj, &c.miningObj})
        if (r != field) r->reset();
      *field = object;
      c.walkStart(h);
    }
  // Tags without a block end here too, so an unknown object changes nothing and the current walk
  // goes on.
  return true;
}

}  // namespace lumivale
