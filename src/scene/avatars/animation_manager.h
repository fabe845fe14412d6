#pragma once
// The body animations of an avatar: one clip record per clip of the character's base model, one
// play operation per record, and the selection the avatar's controller makes (`animationState`),
// which runs every frame while the component is enabled. The clips themselves live in the
// object's animation component; records name them.
//
// The selection runs in LateUpdate, after every controller's Update: a controller tests the clips
// as the last frame left them, so a finished one-shot clip is seen as finished before the
// selection would play it again.
//
// First-kind records are cross-faded in over 0.3 s (stopping the other clips of their layer);
// second-kind records are played at once. A missing record, a record without a clip, or a clip the
// animation component does not hold is skipped without a word: play operations run every frame.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/animation.h"
#include "engine/component.h"
#include "scene/avatars/control_animation_state.h"

namespace lumivale {

class AnimationManager : public engine::Behaviour {
 public:
  struct AnimationType01 {
    std::shared_ptr<const engine::AnimationClip> animation;
    float speedAnimation = 1;
  };
  struct AnimationType02 {
    std::shared_ptr<const engine::AnimationClip> animation;
    float speedAnimation = 1;
    bool speedTuning = false;  // speed = 0.375 / speedAnimation
  };
  // A selection is one of the play operations below; copies of the avatar keep it, on themselves.
  using AnimationHandle = void (AnimationManager::*)();

  AnimationHandle animationState = nullptr;

  std::optional<AnimationType01> idle, sit_chair_idle, change_idle, handstand, hug, thomas_prepare, thomas_finish,
      pushup_prepare, pushup_finish, trunrount_prepare, trunrount_finish, psy_prepare, psy_finish;
  std::optional<AnimationType02> walk, sit_chair, sit_chair_up, change_action, handsstand_prepare, handsstand_up,
      push_up, trunround, psy, thomas, flip, carpjump, fly, run, pickup, pingtang, zuodi, csa, csb, jump, qiuhun, yc15,
      yc16, yc17, yc18, yc19, yc20, yc21, yc22;

  void Idle();
  void Walk();
  void sitChair();
  void sitChairIdle();
  void sitChairUp();
  void HandstandPrepare();
  void Handstand();
  void HandsstandUp();
  void PushupPrepare();
  void PushupFinish();
  void PushUp();
  void TrunroundPrepare();
  void TrunroundFinish();
  void Trunround();
  void PsyPrepare();
  void PsyFinish();
  void Psy();
  void ThomasPrepare();
  void ThomasFinish();
  void Thomas();
  void Flip();
  void Carpjump();
  void Fly();
  // The run record, or the walk record when there is no run record.
  void Run();
  void Pickup();
  void Pingtang();
  void Zuodi();
  void CeshuiA();
  void CeshuiB();
  void Jump();
  void Qiuhun();
  void Yc15();
  void Yc16();
  void Yc17();
  void Yc18();
  void Yc19();
  void Yc20();
  void Yc21();
  void Yc22();
  void Hug();

  // True while the clip of that name plays and has not reached its end (normalised time below 1).
  bool AnimationStillPlaying(std::string_view name) const;

  // The play operation of a state; nothing for the states that select nothing (5 and 26).
  static AnimationHandle PlayOperationFor(ControlAnimationState state);
  // The clip of the state's record (for run, the run record only); nullptr when missing.
  const engine::AnimationClip* ClipFor(ControlAnimationState state) const;

  // One evaluation of a controller's state, once a frame before it handles input: selects the
  // state's play operation and applies the clip-end transitions. A state with a clip-end
  // transition whose record or clip is missing falls to Idle and the controller drops its seat
  // targets; run asks the controller to switch its navigation agent off first.
  struct Evaluation {
    ControlAnimationState state;
    bool dropSeatTargets = false;
    bool stopAgent = false;
  };
  Evaluation EvaluateState(ControlAnimationState state);

  // Scene files and bundles: {"<record>": {"animation": clip name, "speedAnimation", "speedTuning"}}.
  // Clips are taken from the object's animation component when it has them.
  static engine::Component* FromScene(engine::GameObject& object, const nlohmann::json& params);

 protected:
  void LateUpdate() override;

 private:
  // The states of the clips played, looked up once: selections run every frame for every avatar.
  // A copy starts empty (its states are its own component's).
  struct StateCache {
    uint64_t version = 0;
    std::vector<std::pair<const engine::AnimationClip*, engine::AnimationState*>> entries;
    StateCache() = default;
    StateCache(const StateCache&) {}
    StateCache& operator=(const StateCache&) { return *this; }
  };
  engine::AnimationState* stateOf(engine::Animation& anim, const engine::AnimationClip& clip);
  StateCache cache_;
  mutable engine::Ref<engine::Animation> clips_;
  engine::Animation* clips() const;
  void crossFade(const std::optional<AnimationType01>& record);
  void play(const std::optional<AnimationType02>& record);
};

}  // namespace lumivale
