#pragma once
// Moves and animates an avatar the local user does not steer: other players' walking avatars and
// every mount avatar of another player (or carrying the signed-in user as passenger). It reads no
// input; the spawner and the server command handlers write its four public fields (the target,
// what to do on arrival, the facing when seated or lying, the animation state), and each frame it
// plays the state's routine, walks the avatar to the target on the navigation mesh and, on arrival,
// sits, lies down or stops.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/nav_mesh_agent.h"
#include "scene/avatars/animation_manager.h"
#include "scene/avatars/control_animation_state.h"

namespace lumivale {

class NetPlayerControler : public engine::Behaviour {
 public:
  using ControlAnimationState = lumivale::ControlAnimationState;
  enum class MoveAroundBehavior : int32_t { MoveToNext = 0, Waiting = 1, Sit = 2, Action = 3, Pingtang = 4 };

  static constexpr float kWalkSpeed = 2.3f, kRunSpeed = 5.0f;
  static constexpr float kSitReach = 1.4f, kLieReach = 2.2f;

  engine::Ref<engine::NavMeshAgent> agent;
  engine::Ref<engine::NavMeshObstacle> navObstacle;
  engine::Ref<AnimationManager> animationManager;
  ControlAnimationState ctrlAnimState = ControlAnimationState::Idle;
  MoveAroundBehavior moveBehavior = MoveAroundBehavior::MoveToNext;
  glm::vec3 destinationPosition{0.0f};
  glm::vec3 randomMoveVector{0.0f};
  glm::quat sitRoute{1.0f, 0.0f, 0.0f, 0.0f};

  NetPlayerControler() = default;
  // A copy (a rebuilt avatar) keeps what it was told; it finds the parts of its own avatar.
  NetPlayerControler(const NetPlayerControler& other)
      : Behaviour(other),
        ctrlAnimState(other.ctrlAnimState),
        moveBehavior(other.moveBehavior),
        destinationPosition(other.destinationPosition),
        randomMoveVector(other.randomMoveVector),
        sitRoute(other.sitRoute) {}

  // What the controller was told, for the avatar that replaces this one.
  struct Orders {
    ControlAnimationState ctrlAnimState;
    MoveAroundBehavior moveBehavior;
    glm::vec3 randomMoveVector;
    glm::quat sitRoute;
  };
  Orders orders() const { return {ctrlAnimState, moveBehavior, randomMoveVector, sitRoute}; }
  // Takes over what another controller was doing (the avatar it drove is being replaced).
  void takeOver(const Orders& old);

 protected:
  void Awake() override;
  void Update() override;

 private:
  void PlayerAnimationState();
  void setPostion();
  void UpdateMovingToNextPatrolPoint();
  void place();
  void agentOn(bool on);
  // The state's clip has ended; a clip the selection has not played yet has not ended.
  bool clipFinished(const engine::AnimationClip& clip) const;

  ControlAnimationState evaluated_ = ControlAnimationState::Idle;
  bool evaluatedBefore_ = false;
  // Placed at the current target (seated or lying): not placed again until the target moves.
  bool placed_ = false;
};

}  // namespace lumivale
