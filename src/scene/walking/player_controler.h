#pragma once
// Moves the signed-in user's own avatar (the object tagged "Player") and reports its movement to
// the game server. Each frame, unless suspended: the animation state of the avatar is evaluated,
// then the primary touch (or mouse button) is read: a short tap not over the interface casts a ray
// from the main camera, the tag of the hit decides what it means (TapDispatch), and the avatar
// walks over the navigation mesh; on arrival it stops, sits, lies down or opens what the tap asked
// for. Every walk sends "ca" (the path) and "bf" (position and walking posture); seats and beds send
// "cb" and "bf"; arriving near the consort or a master asks for the couple heart ("sj") or the
// master mark ("vm").

#include <cstdint>
#include <map>
#include <string>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/nav_mesh_agent.h"
#include "scene/avatars/animation_manager.h"
#include "scene/avatars/control_animation_state.h"

namespace lumivale {

class PlayerControler : public engine::Behaviour {
 public:
  using ControlAnimationState = lumivale::ControlAnimationState;

  // Tap and arrival distances.
  static constexpr double kTapSeconds = 0.5;
  static constexpr float kChairReach = 1.2f, kChairObjReach = 1.5f, kBedReach = 2.2f;
  static constexpr float kChairOnTheWay = 0.4f, kChairObjOnTheWay = 1.05f;
  static constexpr float kNearPartner = 5;

  engine::Ref<engine::NavMeshAgent> agent;
  engine::Ref<engine::NavMeshObstacle> navObstacle;
  engine::Ref<AnimationManager> animationManager;
  ControlAnimationState ctrlAnimState = ControlAnimationState::Idle;
  engine::Ref<engine::GameObject> chairtargetHP;
  glm::vec3 targetPos{0.0f};
  engine::Ref<engine::GameObject> chairObj;
  engine::Ref<engine::GameObject> bedObj;
  engine::Ref<engine::GameObject> hongbaoObj, chestObj, miningObj, anserGameObj, diceGameObj, DDZGameObj, BHGameObj,
      FishGameObj, MJGameObj;
  engine::Ref<engine::GameObject> newObject;
  bool startFlg = false;
  int32_t groom = 0, bride = 0;
  double touchTime = 0;
  bool clickNear = false;
  glm::vec3 nearPos{0.0f};
  bool isStop = false;
  bool isClick = false;
  std::map<int32_t, bool> startFlagDict;

  PlayerControler() = default;
  // A copy keeps the state, not the parts of the avatar it found or the targets of its walk.
  PlayerControler(const PlayerControler& other) : Behaviour(other), ctrlAnimState(other.ctrlAnimState) {}

  // The walk starts in the next frame.
  void setPos(glm::vec3 pos);
  void ResetStop();
  void resetStart() { isStop = false; }
  bool IsTouchedUI() const;
  void updatePosistionToServer(glm::vec3 startPos, glm::vec3 endPos, float speed, glm::vec3 rotation);
  void updateActionToServer(glm::vec3 pos, glm::vec3 route, const std::string& action);
  void updateLoveHeart();
  void updateMasterMark();
  // Turns the avatar toward the point, level (only x and z count).
  void LookAsTarget(glm::vec3 p);
  void sit(int type);
  void sleep();

  // The walk start toward a tapped point (ground taps and the walk-then-act rows of the tap table).
  void walkStart(glm::vec3 h);
  // Empties the seat and bed targets, clearing their selection.
  void seatReset();
  // Empties the pending targets but `keep`.
  void clearPendingTargets(const engine::Ref<engine::GameObject>* keep = nullptr);
  void clearAllTargets();

 protected:
  void Start() override;
  void Update() override;

 private:
  void HeroAnimationState();
  void ClickToMove();
  void requestedWalk();
  void startAgent(glm::vec3 h);
  void movementCheck();
  void arrivalStop();
  void openPendingTargets();
  void sitOnTheWay(int type);
  float distanceTo(const engine::GameObject& seat) const;
};

// The only instance of the scene's player switch; panels call enablePlayer when they close.
class SelfPlayerController : public engine::Behaviour {
 public:
  static inline engine::Ref<SelfPlayerController> Instance;
  // Enables the PlayerControler of the active object tagged "Player".
  static void enablePlayer();

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace lumivale
