#pragma once
// The animation state of an avatar's controller (the own avatar's `PlayerControler`, the others'
// `NetPlayerControler`): which clip should play, 0..40, and the fixed rules around it: the state a
// clip's end leads to, the state a walk start leads to, and the posture codes the server and the
// spawners send. Both controllers take the enumeration as their own `ControlAnimationState`.

#include <cstdint>
#include <optional>
#include <string_view>

namespace lumivale {

enum class ControlAnimationState : int32_t {
  Idle = 0,
  Walk = 1,
  Sit = 2,
  Sit_Chair_Idle = 3,
  Sit_Chair_Up = 4,
  change_action = 5,
  handstand_prepare = 6,
  handstand = 7,
  handsstand_up = 8,
  push_up_prepare = 9,
  push_up_finish = 10,
  push_up = 11,
  trunround_prepare = 12,
  trunround_finish = 13,
  trunround = 14,
  psy_prepare = 15,
  psy_finish = 16,
  psy = 17,
  thomas_prepare = 18,
  thomas_finish = 19,
  thomas = 20,
  flip = 21,
  carpjump = 22,
  fly = 23,
  run = 24,
  pickup = 25,
  dance = 26,
  pingtang = 27,
  zuodi = 28,
  csa = 29,
  csb = 30,
  jump = 31,
  qiuhun = 32,
  yc15 = 33,
  yc16 = 34,
  yc17 = 35,
  yc18 = 36,
  yc19 = 37,
  yc20 = 38,
  yc21 = 39,
  yc22 = 40,
};

inline constexpr int kControlAnimationStateCount = 41;

// The state for a number received from the server or stored with a player; nothing outside 0..40.
std::optional<ControlAnimationState> ControlAnimationStateFromInt(int value);
// The name of the state as the enumeration spells it ("handstand_prepare").
std::string_view ControlAnimationStateName(ControlAnimationState state);

// The state a finished clip leads to; nothing for states that loop or hold (0, 1, 3, 5, 7, 11, ...).
std::optional<ControlAnimationState> StateAtClipEnd(ControlAnimationState state);

// What a walk start (a tap to a point with no seat target) makes of the state.
struct WalkStartChange {
  ControlAnimationState state;
  // flip and carpjump end where they began: the walk is called off (the agent switched off).
  bool cancelWalk = false;
};
WalkStartChange StateAtWalkStart(ControlAnimationState state);

// Posture codes ("sp_id" of a posture or action item, "hm" pushes, a player's stored posture):
// "yc1".."yc22" and "pingtang" name states; "sit" is no state but seats the avatar where it was
// stored; any other code answers nothing.
std::optional<ControlAnimationState> PostureState(std::string_view code);
inline bool IsSitPosture(std::string_view code) { return code == "sit"; }

}  // namespace lumivale
