/*
 * Drives the avatar frame by frame: the animation state is settled first, then the pointer is
 * read, then movementCheck decides whether a walk goes on, ends, or turns into sitting, lying or
 * opening something. The shared state is ctrlAnimState together with the seat, bed and pending
 * targets. A tap sets the targets through TapDispatch, walkStart reports the walk and starts the
 * agent, and arrival uses the targets up. An enabled agent stands for a walk in progress, so the
 * code that ends a walk also switches the agent off.
 */
#include "scene/walking/player_controler.h"

#include <string>

#include "core/log/log4u.h"
#include "core/state/base_data.h"
#include "core/state/user.h"
#include "engine/application.h"
#include "engine/camera.h"
#include "engine/input.h"
#include "engine/physics.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "scene/walking/chair_click_check.h"
#include "scene/walking/movement_report.h"
#include "scene/players/singleton_common.h"
#include "scene/walking/tap_dispatch.h"
#include "scene/walking/tap_openers.h"

namespace lumivale {

using engine::Input;
using State = ControlAnimationState;

namespace {

// The selection flag lives on the seat itself, so this has to run before the reference to the seat
// is emptied.
void unselect(const engine::Ref<engine::GameObject>& seat) {
  if (engine::GameObject* s = seat.get())
    if (auto* check = s->GetComponent<ChairClickCheck>()) check->isClick = false;
}

// A ChairOffSet on the seat overrides the caller's fallback.
float seatOffset(const engine::GameObject& seat, float fallback) {
  const ChairOffSet* o = seat.GetComponent<ChairOffSet>();
  return o ? o->distanced : fallback;
}

// Faces the avatar the way the seat faces (level: a tilted seat does not tilt the avatar).
void faceLike(engine::Transform& avatar, const engine::Transform& seat) {
  glm::vec3 f = seat.forward();
  f.y = 0;
  // A seat that faces straight up or down has no level direction, and normalizing a vector of
  // length zero would give no usable one; the avatar keeps its facing.
  if (glm::length(f) < 1e-6f) return;
  avatar.LookAt(avatar.position() + glm::normalize(f));
}

}  // namespace


void PlayerControler::Start() {
  agent = gameObject().GetComponent<engine::NavMeshAgent>();
  if (auto* a = agent.get()) {
    // Off until the first walk, so movementCheck does not take a standing avatar for one that has
    // just arrived.
    a->setEnabled(false);
    a->lookout = engine::NavMeshAgent::Lookout::Full;  // the user's own walks give way in good time
  }
  navObstacle = gameObject().GetComponent<engine::NavMeshObstacle>();
  if (auto* o = navObstacle.get()) o->setEnabled(false);
  animationManager = gameObject().GetComponentInChildren<AnimationManager>(true);
}

void PlayerControler::Update() {
  // While stopped, neither the animation state nor taps are handled; a walk requested through
  // setPos stays pending until resetStart.
  if (isStop) return;
  HeroAnimationState();
  ClickToMove();
}

void PlayerControler::HeroAnimationState() {
  AnimationManager* am = animationManager.get();
  if (!am) return;
  const AnimationManager::Evaluation e = am->EvaluateState(ctrlAnimState);
  if (e.stopAgent)
    if (auto* a = agent.get()) {
      // These flags stay off until walkStart or requestedWalk sets them again; movementCheck
      // leaves an enabled agent alone while updatePosition is off.
      a->updatePosition = false;
      a->updateRotation = false;
      a->setEnabled(false);
    }
  ctrlAnimState = e.state;
  // The evaluation can also end the intention to sit; the bed target is not affected.
  if (e.dropSeatTargets) {
    chairtargetHP.reset();
    chairObj.reset();
  }
}

// Only stores the point. ClickToMove picks it up, and a second call before that replaces the
// first.
void PlayerControler::setPos(glm::vec3 pos) {
  nearPos = pos;
  clickNear = true;
}

// The targets stay set, and resetStart lifts the stop without starting the agent again.
void PlayerControler::ResetStop() {
  ctrlAnimState = State::Idle;
  isStop = true;
  if (auto* a = agent.get()) {
    a->updatePosition = false;
    a->updateRotation = false;
    a->setEnabled(false);
  }
}

bool PlayerControler::IsTouchedUI() const { return Input::IsPrimaryPointerOverInterface(); }

void PlayerControler::ClickToMove() {
  engine::Camera* cam = engine::Camera::main();
  if (!cam) return;
  if (Input::GetMouseButtonDown(0)) {
    // A press on the interface keeps the old press time, so its release is no tap.
    if (IsTouchedUI()) return;
    touchTime = engine::Time::time();
  }
  if (Input::GetMouseButtonUp(0)) {
    isClick = true;
    // A walk requested by setPos goes ahead of a tap released in the same frame.
    if (clickNear) {
      requestedWalk();
    } else {
      // Pressed at 10.0 and released at 10.4 is a tap; released at 10.6 it is a hold or a drag,
      // and movementCheck is skipped for this frame too.
      if (engine::Time::time() - touchTime > kTapSeconds) return;
      if (IsTouchedUI()) return;
      if (Input::touchCount() == 1 && Input::IsPointerOverInterface(Input::GetTouch(0).fingerId)) return;
      // Several fingers make a gesture, not a tap.
      if (Input::touchCount() > 1) return;
      engine::RaycastHit hit;
      if (engine::Physics::Raycast(cam->ScreenPointToRay(Input::mousePosition()), hit))
        if (!TapDispatch::Dispatch(*this, hit)) return;  // expired: nothing else this frame
    }
  } else if (clickNear) {
    isClick = true;
    requestedWalk();
  }
  // Also runs right after a tap was dispatched, so a walk that has just begun gets its animation
  // state in the same frame.
  movementCheck();
}

void PlayerControler::seatReset() {
  // A seat or bed that is no longer the walk's target stops showing itself selected, whichever tap
  // dropped it.
  for (auto* r : {&chairtargetHP, &chairObj, &bedObj}) {
    unselect(*r);
    r->reset();
  }
}

// `keep` is compared by address, so it must point to one of this controller's own fields, not to a
// copy of the reference.
void PlayerControler::clearPendingTargets(const engine::Ref<engine::GameObject>* keep) {
  for (auto* r : {&hongbaoObj, &chestObj, &miningObj, &anserGameObj, &diceGameObj, &DDZGameObj, &BHGameObj, &FishGameObj,
                  &MJGameObj})
    if (r != keep) r->reset();
}

void PlayerControler::clearAllTargets() {
  seatReset();
  clearPendingTargets();
}

void PlayerControler::requestedWalk() {
  if (auto* a = agent.get()) {
    a->updatePosition = true;
    a->updateRotation = true;
  }
  // A requested walk has no object to act on; a target left from an earlier tap would make the
  // avatar sit or open something on arrival.
  clearAllTargets();
  engine::Transform& t = transform();
  const glm::vec3 start = t.position();
  // Turns first, because the angles read for the report are the heading of the walk.
  LookAsTarget(nearPos);
  updatePosistionToServer(start, nearPos, 1, t.eulerAngles());
  startAgent(nearPos);
  clickNear = false;
}

// Unlike requestedWalk this leaves the targets alone: TapDispatch has already dropped the old ones
// and may have set the one this walk is for.
void PlayerControler::walkStart(glm::vec3 h) {
  if (auto* a = agent.get()) {
    a->updatePosition = true;
    a->updateRotation = true;
  }
  engine::Transform& t = transform();
  const glm::vec3 start = t.position();
  LookAsTarget(h);
  // The end point at the height the agent walks to, not the avatar's own.
  updatePosistionToServer(start, h, 1, t.eulerAngles());
  startAgent(h);
}

void PlayerControler::startAgent(glm::vec3 h) {
  // The avatar's own obstacle goes off before its agent comes on, so that it does not stand in the
  // way of its own walk.
  if (auto* o = navObstacle.get()) o->setEnabled(false);
  engine::NavMeshAgent* a = agent.get();
  if (!a) return;
  a->setEnabled(true);
  a->setAvoidancePriority(BaseData::takeWalkPriority());
  a->SetDestination(h);
}

float PlayerControler::distanceTo(const engine::GameObject& seat) const {
  return glm::distance(seat.transform().position(), transform().position());
}

// Tells three situations apart: the agent has arrived, it is still under way, or it is off. Only
// one of the chair, chairObj and bed targets is expected at a time; TapDispatch clears them all
// before it sets one.
void PlayerControler::movementCheck() {
  engine::NavMeshAgent* a = agent.get();
  engine::GameObject* chair = chairtargetHP.get();
  engine::GameObject* chairO = chairObj.get();
  engine::GameObject* bed = bedObj.get();
  if (a && a->isActiveAndEnabled()) {
    if (!a->updatePosition) return;
    // The remaining distance says nothing while the path is still being computed, so a pending
    // path is not an arrival.
    const bool arrived = !a->pathPending() && a->remainingDistance() <= 0;
    if (arrived) {
      if (!chair && !chairO && !bed) {
        // Arrival is handled once: arrivalStop switches the agent off and leaves the walking
        // state.
        if (ctrlAnimState == State::Walk || ctrlAnimState == State::run) {
          arrivalStop();
          openPendingTargets();
        }
      } else if (chair && !chairO) {
        // Needs both the reach and the walking state. An avatar that ends 1.0 from the chair in
        // another state is set to Walk here and can sit in the next frame.
        if (distanceTo(*chair) < kChairReach && ctrlAnimState == State::Walk) {
          arrivalStop();
          unselect(chairtargetHP);
          sit(1);
        } else {
          ctrlAnimState = State::Walk;
        }
      } else if (chairO && !chair) {
        if (distanceTo(*chairO) < kChairObjReach && ctrlAnimState == State::Walk) {
          arrivalStop();
          unselect(chairObj);
          sit(2);
        } else {
          ctrlAnimState = State::Walk;
        }
      } else if (bed) {
        if (distanceTo(*bed) < kBedReach && ctrlAnimState == State::Walk) {
          arrivalStop();
          unselect(bedObj);
          sleep();
        } else {
          ctrlAnimState = State::Walk;
        }
      }
      return;
    }
    // A bed target takes this branch as well: lying down happens only on arrival, not on the way.
    if (!chair && !chairO) {
      const WalkStartChange change = StateAtWalkStart(ctrlAnimState);
      ctrlAnimState = change.state;
      // The evaluated state can refuse the walk, which then ends before the agent goes further.
      if (change.cancelWalk) a->setEnabled(false);
    } else if (chair) {
      // Tighter than the reach on arrival: at 0.9 from the chair the avatar keeps walking, but if
      // its path ends there it sits, since 0.9 is below 1.2.
      if (distanceTo(*chair) <= kChairOnTheWay) {
        if (ctrlAnimState == State::Walk) sitOnTheWay(1);
      } else {
        ctrlAnimState = State::Walk;
      }
    } else {
      if (distanceTo(*chairO) <= kChairObjOnTheWay) {
        if (ctrlAnimState == State::Walk) sitOnTheWay(2);
      } else {
        ctrlAnimState = State::Walk;
      }
    }
    return;
  }
  // With the agent off, a leftover walking state is ended here: without a chair it becomes Idle,
  // with one the avatar sits down.
  if (!chair && !chairO) {
    if (ctrlAnimState == State::Walk || ctrlAnimState == State::run) ctrlAnimState = State::Idle;
  } else if (ctrlAnimState == State::Walk) {
    ctrlAnimState = State::Idle;
    unselect(chair ? chairtargetHP : chairObj);
    sit(chair ? 1 : 2);
  }
}

// Ends the walk early; unlike arrivalStop it does not ask for the couple heart or the master mark.
void PlayerControler::sitOnTheWay(int type) {
  if (auto* a = agent.get()) a->setEnabled(false);
  ctrlAnimState = State::Idle;
  unselect(type == 1 ? chairtargetHP : chairObj);
  sit(type);
}

// Must come before sit or sleep: they place the avatar themselves, which a running agent would
// disturb, and they set the final state over the Idle set here.
void PlayerControler::arrivalStop() {
  const glm::vec3 at = transform().position();
  Log4U::LogInfo("PlayerControler: arrived at", at.x, at.y, at.z);
  if (auto* a = agent.get()) a->setEnabled(false);
  ctrlAnimState = State::Idle;
  updateLoveHeart();
  updateMasterMark();
}

void PlayerControler::openPendingTargets() {
  // Each pending target is opened once and then forgotten, so a later arrival does not join a
  // table the user did not ask for again.
  auto& o = TapOpeners::slots();
  const auto take = [](engine::Ref<engine::GameObject>& ref) {
    // The reference is emptied even if the opener's slot is empty, so nothing is left over for a
    // later arrival.
    engine::GameObject* go = ref.get();
    ref.reset();
    return go;
  };
  if (auto* go = take(hongbaoObj); go && o.openHongbaoValid) o.openHongbaoValid(go->name());
  if (auto* go = take(chestObj); go && o.openChestBoxValid) o.openChestBoxValid(go->name(), 1);
  if (auto* go = take(miningObj); go && o.openWaKuang) o.openWaKuang(go->name());
  if (auto* go = take(anserGameObj); go && o.enterAnswerTable) o.enterAnswerTable(*go);
  if (auto* go = take(diceGameObj); go && o.enterDiceTable) o.enterDiceTable(*go);
  if (auto* go = take(DDZGameObj); go && o.enterDDZTable) o.enterDDZTable(*go);
  if (auto* go = take(MJGameObj); go && o.enterMaJiangTable) o.enterMaJiangTable(*go);
  if (auto* go = take(FishGameObj); go && o.openFishBegin) o.openFishBegin(*go);
  if (auto* go = take(BHGameObj); go && o.enterTugOfWarTable) o.enterTugOfWarTable(*go);
}

void PlayerControler::LookAsTarget(glm::vec3 p) {
  // Toward the point itself (not its mirror through the origin), level at the avatar's height.
  targetPos = {p.x, 0, p.z};
  engine::Transform& t = transform();
  t.LookAt({p.x, t.position().y, p.z});
}

// Type 1 uses chairtargetHP and keeps the avatar facing the way it approached; type 2 uses
// chairObj and takes over the seat's facing. With another type or an empty target nothing happens.
void PlayerControler::sit(int type) {
  engine::GameObject* seat = type == 1 ? chairtargetHP.get() : type == 2 ? chairObj.get() : nullptr;
  if (!seat) return;
  engine::Transform& t = transform();
  const engine::Transform& s = seat->transform();
  const glm::vec3 at = s.position();
  // Done before the move, because an avatar standing on the seat has no direction toward it any
  // more.
  LookAsTarget(at);
  if (type == 1) {
    // On the seat's own height, not the world's floor.
    t.setPosition({at.x, at.y + 0.1f, at.z});
    t.Translate(t.forward() * seatOffset(*seat, 0.3f));
  } else {
    // The facing is set before the offset, which is computed from the avatar's forward direction.
    faceLike(t, s);
    t.setPosition(at);
    t.Translate(t.forward() * seatOffset(*seat, 0.7f));
  }
  chairtargetHP.reset();
  chairObj.reset();
  ctrlAnimState = State::Sit;
  updateActionToServer(t.position(), t.eulerAngles(), "sit");
}

// Without a ChairOffSet the height offset is 0.5, so a bed at height 1.0 puts the avatar at 1.5.
void PlayerControler::sleep() {
  engine::GameObject* bed = bedObj.get();
  if (!bed) return;
  engine::Transform& t = transform();
  const glm::vec3 at = bed->transform().position();
  // This facing remains if the bed itself has no level direction for faceLike to use.
  LookAsTarget(at);
  // The offset is the lying height above the bed itself.
  t.setPosition({at.x, at.y + seatOffset(*bed, 0.5f), at.z});
  faceLike(t, bed->transform());
  chairtargetHP.reset();
  chairObj.reset();
  bedObj.reset();
  ctrlAnimState = State::pingtang;
  updateActionToServer(t.position(), t.eulerAngles(), "pingtang");
}

void PlayerControler::updatePosistionToServer(glm::vec3 startPos, glm::vec3 endPos, float speed, glm::vec3 rotation) {
  Log4U::LogInfo("PlayerControler: walk from", startPos.x, startPos.y, startPos.z, "to", endPos.x, endPos.y, endPos.z);
  Json ca = Json::object();
  ca["speed"] = movement_report::Float(speed);
  ca["path"] = Json::array({movement_report::Point(startPos), movement_report::Point(endPos)});
  movement_report::Send("ca", std::move(ca));
  // Sent as the walk starts but with its end point, so it tells where the avatar is going, not
  // where it stands.
  movement_report::Send("bf", movement_report::Position(endPos, rotation, "walk"));
}

void PlayerControler::updateActionToServer(glm::vec3 pos, glm::vec3 route, const std::string& act) {
  Log4U::LogInfo("PlayerControler:", act, "at", pos.x, pos.y, pos.z);
  Json cb = Json::object();
  cb["pos"] = movement_report::Point(pos);
  cb["route"] = movement_report::Point(route);
  cb["action"] = act;
  movement_report::Send("cb", std::move(cb));
  // The same posture text goes into both messages, as "action" in "cb" and as "t" inside the "bf"
  // action.
  movement_report::Send("bf", movement_report::Position(pos, route, act));
}

void PlayerControler::updateLoveHeart() {
  const User* user = User::instance.get();
  SingletonCommon* registry = SingletonCommon::GetInstance();
  if (!user || user->consort_id <= 0 || !registry) return;
  engine::GameObject* consort = registry->getGameObjById(user->consort_id).get();
  if (!consort) return;
  if (distanceTo(*consort) >= kNearPartner) {
    // Moving apart resets the flag, so the next arrival near the consort asks again.
    startFlg = false;
    return;
  }
  // The groom comes first in the pair key whoever is signed in: user 7 with sex 1 and consort 9
  // gives groom 7 and bride 9.
  if (user->sex != 0) {
    groom = user->user_id;
    bride = user->consort_id;
  } else {
    groom = user->consort_id;
    bride = user->user_id;
  }
  // Once asked, the request is repeated on later arrivals only while no heart is registered for
  // the pair.
  if (startFlg && registry->GetCoupleHeartObj(SingletonCommon::PairKey(groom, bride)).get()) return;
  Json body = Json::object();
  body["groom"] = groom;
  body["bride"] = bride;
  movement_report::Send("sj", std::move(body));
  startFlg = true;
}

void PlayerControler::updateMasterMark() {
  const User* user = User::instance.get();
  SingletonCommon* registry = SingletonCommon::GetInstance();
  if (!user || user->masterList.empty() || !registry) return;
  for (int32_t id : user->masterList) {
    engine::GameObject* other = registry->getGameObjById(id).get();
    // A master who is not in the scene is passed over, keeping the flag, and the others are still
    // checked.
    if (!other) continue;
    if (distanceTo(*other) >= kNearPartner) {
      startFlagDict.erase(id);
      continue;
    }
    // The list holds the user's masters, so the user is the disciple of each, and the mark is
    // registered under the master's id followed by the disciple's.
    const bool marked = registry->GetCoupleMasterHeartObj(SingletonCommon::PairKey(id, user->user_id)).get();
    // A master seen for the first time gets a false entry from the lookup, so the mark is asked
    // for even if one is already registered.
    if (startFlagDict[id] && marked) continue;
    Json body = Json::object();
    body["other_id"] = id;
    movement_report::Send("vm", std::move(body));
    startFlagDict[id] = true;
  }
}

// ---- SelfPlayerController ----

void SelfPlayerController::Awake() {
  // The first instance stays; a later one removes itself and does not touch Instance.
  if (Instance.get() && Instance.get() != this) {
    engine::GameObject::Destroy(this);
    return;
  }
  Instance = this;
}

void SelfPlayerController::OnDestroy() {
  // The check keeps a destroyed duplicate from clearing the reference to the remaining instance.
  if (Instance.get() == this) Instance.reset();
}

void SelfPlayerController::enablePlayer() {
  engine::GameObject* player = engine::GameObject::FindWithTag("Player");
  if (!player || !player->activeInHierarchy()) return;
  // Only the component is enabled; a stop set by ResetStop remains.
  if (auto* c = player->GetComponent<PlayerControler>()) c->setEnabled(true);
}

}  // namespace lumivale
