/*
 * Moves and animates another player's avatar from orders held in its fields: a target position,
 * what to do on arrival, and an animation state. Each frame Update first turns the state into an
 * animation choice, then starts a walk if the target has changed, then steers the avatar or
 * settles it on the target. All three steps work around ctrlAnimState and destinationPosition, so
 * a state set by the last step is first played on the next frame. placed_ records that a seat or
 * bed has been taken, and a new target clears it.
 */
#include "scene/players/net_player_controler.h"

#include <glm/gtx/norm.hpp>

#include <cstdio>

#include "core/state/base_data.h"
#include "engine/debug_log.h"
#include "engine/transform.h"

namespace lumivale {
namespace {

using State = ControlAnimationState;
using Behavior = NetPlayerControler::MoveAroundBehavior;
using Op = AnimationManager::AnimationHandle;

// The engine's vector equality: closer than 1e-5.
bool approximately(glm::vec3 a, glm::vec3 b) { return glm::length2(a - b) < 9.99999944e-11f; }

// A held pose in three states: prepare plays once and leads to loop, loop holds until the avatar
// moves, and finish plays once and leads to Idle.
struct ThreePart {
  State prepare, loop, finish;
  Op prepareOp, loopOp, finishOp;
};
constexpr ThreePart kThreePart[] = {
    {State::handstand_prepare, State::handstand, State::handsstand_up, &AnimationManager::HandstandPrepare,
     &AnimationManager::Handstand, &AnimationManager::HandsstandUp},
    {State::push_up_prepare, State::push_up, State::push_up_finish, &AnimationManager::PushupPrepare,
     &AnimationManager::PushUp, &AnimationManager::PushupFinish},
    {State::trunround_prepare, State::trunround, State::trunround_finish, &AnimationManager::TrunroundPrepare,
     &AnimationManager::Trunround, &AnimationManager::TrunroundFinish},
    {State::psy_prepare, State::psy, State::psy_finish, &AnimationManager::PsyPrepare, &AnimationManager::Psy,
     &AnimationManager::PsyFinish},
    {State::thomas_prepare, State::thomas, State::thomas_finish, &AnimationManager::ThomasPrepare,
     &AnimationManager::Thomas, &AnimationManager::ThomasFinish},
};

// A moving avatar leaves a held pose: loops go to their finish part, one-shot poses end.
State whileMoving(State s) {
  const int v = static_cast<int>(s);
  // The range test relies on the enum's order: a state inserted between dance and yc22 is cut off
  // by walking too.
  if (s == State::Idle || (v >= static_cast<int>(State::dance) && v <= static_cast<int>(State::yc22))) return State::Walk;
  if (s == State::Sit_Chair_Idle) return State::Sit_Chair_Up;
  for (const auto& t : kThreePart)
    if (s == t.loop) return t.finish;
  // These reach Walk in two steps: Idle now, then Walk on the next moving frame through the first
  // test above.
  if (s == State::flip || s == State::carpjump) return State::Idle;
  return s;
}

}  // namespace

void NetPlayerControler::Awake() {
  engine::GameObject& go = gameObject();
  agent = go.GetComponent<engine::NavMeshAgent>();
  navObstacle = go.GetComponent<engine::NavMeshObstacle>();
  if (auto* a = agent.get()) {
    a->setEnabled(false);
    // It walks where the server says; a nearer lookout keeps a crowded room's frame short.
    a->lookout = engine::NavMeshAgent::Lookout::Near;
  }
  if (auto* o = navObstacle.get()) o->setEnabled(false);
  // Both start equal, so setPostion sees no new order and the avatar stays put until one arrives.
  destinationPosition = randomMoveVector = transform().position();
  animationManager = go.GetComponentInChildren<AnimationManager>(true);
}

void NetPlayerControler::takeOver(const Orders& old) {
  ctrlAnimState = old.ctrlAnimState;
  moveBehavior = old.moveBehavior;
  randomMoveVector = old.randomMoveVector;
  sitRoute = old.sitRoute;
  // The new avatar stands where the old one stood: the walk goes on from there, and a seat or bed
  // already taken is not sat down on again.
  destinationPosition = transform().position();
  // When this is true the two positions also match in setPostion, which then returns early and
  // leaves the flag standing.
  placed_ = (moveBehavior == MoveAroundBehavior::Sit || moveBehavior == MoveAroundBehavior::Pingtang) &&
            approximately(randomMoveVector, destinationPosition);
}

void NetPlayerControler::Update() {
  PlayerAnimationState();
  setPostion();
  UpdateMovingToNextPatrolPoint();
}

void NetPlayerControler::agentOn(bool on) {
  if (auto* a = agent.get()) a->setEnabled(on);
}

// The first pass in a state always answers no, since its clip has only just been chosen and may
// not be playing yet. If Sit is set at the end of frame 1, frame 2 still has the earlier state in
// evaluated_ and gets false; frame 3 asks the animation manager.
bool NetPlayerControler::clipFinished(const engine::AnimationClip& clip) const {
  const AnimationManager* am = animationManager.get();
  if (!evaluatedBefore_ || evaluated_ != ctrlAnimState) return false;
  return !am || !am->AnimationStillPlaying(clip.name);
}

void NetPlayerControler::PlayerAnimationState() {
  AnimationManager* am = animationManager.get();
  const State entered = ctrlAnimState;
  // Only stores which operation the manager is to run. Without a manager this does nothing and
  // clipOf gives null, so states that need a clip fall back to Idle.
  auto select = [am](Op op) {
    if (am) am->animationState = op;
  };
  auto clipOf = [am](State s) { return am ? am->ClipFor(s) : nullptr; };
  // Records the state the pass began with, not the one it ended in, so a state entered midway
  // still counts as new next frame. Each early return has to go through here.
  auto done = [&] {
    evaluated_ = entered;
    evaluatedBefore_ = true;
  };
  State& s = ctrlAnimState;

  if (s == State::Idle) {
    select(&AnimationManager::Idle);
    agentOn(false);
  }
  if (s == State::Walk) {
    if (auto* a = agent.get()) a->speed = kWalkSpeed;
    select(&AnimationManager::Walk);
  }
  if (s == State::Sit) {
    agentOn(false);
    select(&AnimationManager::sitChair);
    const engine::AnimationClip* clip = clipOf(State::Sit);
    // A missing clip could never be seen to finish, so the state is given up instead of waited on.
    if (!clip) {
      s = State::Idle;
      return done();
    }
    if (clipFinished(*clip)) {
      s = State::Sit_Chair_Idle;
      select(&AnimationManager::sitChairIdle);
    }
  } else if (s == State::Sit_Chair_Idle) {
    select(&AnimationManager::sitChairIdle);
  }
  if (s == State::Sit_Chair_Up) {
    select(&AnimationManager::sitChairUp);
    const engine::AnimationClip* clip = clipOf(State::Sit_Chair_Up);
    if (!clip) {
      s = State::Idle;
      return done();
    }
    if (clipFinished(*clip)) {
      s = State::Walk;
      return done();
    }
  }
  // When a prepare clip ends, the loop operation is selected in the same pass, so the pose is held
  // without a frame in between. For example, push_up_prepare becomes push_up and PushUp replaces
  // PushupPrepare at once.
  for (const auto& t : kThreePart) {
    if (s == t.prepare) {
      select(t.prepareOp);
      const engine::AnimationClip* clip = clipOf(t.prepare);
      if (!clip) {
        s = State::Idle;
        return done();
      }
      if (clipFinished(*clip)) {
        s = t.loop;
        select(t.loopOp);
      }
    } else if (s == t.loop) {
      select(t.loopOp);
    }
    if (s == t.finish) {
      select(t.finishOp);
      const engine::AnimationClip* clip = clipOf(t.finish);
      // Here a missing clip counts as finished, and both cases end in Idle.
      if (!clip || clipFinished(*clip)) {
        s = State::Idle;
        return done();
      }
    }
  }
  if (s == State::flip) select(&AnimationManager::Flip);
  if (s == State::carpjump) select(&AnimationManager::Carpjump);
  if (s == State::fly) select(&AnimationManager::Fly);
  if (s == State::run) {
    if (auto* a = agent.get()) a->speed = kRunSpeed;
    select(&AnimationManager::Run);
    if (!clipOf(State::run)) {
      s = State::Idle;
      return done();
    }
  }
  if (s == State::pickup) {
    select(&AnimationManager::Pickup);
    const engine::AnimationClip* clip = clipOf(State::pickup);
    if (!clip || clipFinished(*clip)) {
      s = State::Idle;
      return done();
    }
  }
  const int v = static_cast<int>(s);
  if (v >= static_cast<int>(State::pingtang) && v <= static_cast<int>(State::yc22))
    select(AnimationManager::PlayOperationFor(s));
  done();
}

// Acts only when the ordered position differs from the current target, so a repeated order does
// not restart the walk.
void NetPlayerControler::setPostion() {
  if (approximately(randomMoveVector, destinationPosition)) return;
  destinationPosition = randomMoveVector;
  placed_ = false;
  engine::NavMeshAgent* a = agent.get();
  if (!a) return;
  // Idle and arrival both switch the agent off, so it has to be on again before it gets a
  // destination.
  a->setEnabled(true);
  a->setAvoidancePriority(BaseData::takeWalkPriority());
  a->SetDestination(destinationPosition);
  // Only where the log keeps it: a crowded room starts hundreds of walks a second.
  if (engine::Debug::Keeps(engine::LogChannel::Log)) {
    char where[64];
    std::snprintf(where, sizeof where, "(%.2f, %.2f, %.2f)", destinationPosition.x, destinationPosition.y,
                  destinationPosition.z);
    engine::Debug::Log("NetPlayerControler: \"" + gameObject().name() + "\" walks to " + where);
  }
}

// Snaps the avatar to the exact spot and facing once, then switches the agent off so that it no
// longer steers. The distance is then zero, and later frames take the standing branch below.
void NetPlayerControler::place() {
  if (placed_) return;
  placed_ = true;
  engine::Transform& t = transform();
  t.setPosition(destinationPosition);
  t.setRotation(sitRoute);
  agentOn(false);
}

// Three cases: off the target with an active agent, off the target without one, and standing on
// it.
void NetPlayerControler::UpdateMovingToNextPatrolPoint() {
  engine::Transform& t = transform();
  const float d = glm::distance(destinationPosition, t.position());
  engine::NavMeshAgent* a = agent.get();
  State& s = ctrlAnimState;
  if (d > 0 && a && a->isActiveAndEnabled()) {
    // The path is planned once per target; asking again every frame would plan it anew.
    if (!a->pathPending() && !a->hasPath() && !approximately(a->destination(), destinationPosition))
      a->SetDestination(destinationPosition);
    // Looks at the target at the avatar's own height, so it turns without tilting up or down.
    t.LookAt({destinationPosition.x, t.position().y, destinationPosition.z});
    if (auto* o = navObstacle.get()) o->setEnabled(false);
    // The remaining distance says nothing about the new target while its path is still being
    // planned.
    const bool arrived = !a->pathPending() && a->remainingDistance() <= 0;
    if (arrived) {
      a->setEnabled(false);
      switch (moveBehavior) {
        case Behavior::Pingtang:
          // A path can end short of the bed or seat. Within reach place() covers the rest; farther
          // away the avatar stops there and keeps its state.
          if (d < kLieReach) {
            s = State::pingtang;
            place();
          }
          break;
        case Behavior::Sit:
          if (d < kSitReach) {
            s = State::Sit;
            place();
          }
          break;
        case Behavior::MoveToNext:
          // Only Walk ends here; a run becomes Idle on the next frame, through one of the branches
          // below.
          if (s == State::Walk) s = State::Idle;
          break;
        default:
          break;
      }
      return;
    }
    s = whileMoving(s);
    return;
  }
  // Without an active agent the avatar cannot get closer, so a run is ended and other states are
  // left alone.
  if (d > 0) {
    if (s == State::run) s = State::Idle;
    return;
  }
  // Standing on the target. A seat or bed is taken once: placing it again every frame would put
  // the avatar back into its sit-down clip for ever.
  if (moveBehavior == Behavior::Pingtang) {
    // The state is chosen before place(), which sets the flag tested here.
    if (!placed_) s = State::pingtang;
    place();
  } else if (moveBehavior == Behavior::Sit) {
    if (!placed_) s = State::Sit;
    place();
  } else {
    if (s == State::Walk || s == State::run) s = State::Idle;
    if (s == State::Idle) agentOn(false);
  }
}

}  // namespace lumivale
