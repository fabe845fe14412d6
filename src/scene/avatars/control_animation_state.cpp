/*
 * Answers which animation state follows another, using fixed tables and no stored state. Many
 * postures run in three steps: PostureState gives the prepare state for a code, StateAtClipEnd
 * moves on to the loop, and StateAtWalkStart leaves the loop for its finish, whose clip end leads
 * to Idle. The caller holds the current state and applies the answers.
 */
#include "scene/avatars/control_animation_state.h"

#include <array>
#include <utility>

namespace lumivale {
namespace {
using S = ControlAnimationState;

// Position i names the state with value i, so the order has to follow the enum. Too many names do
// not compile, but too few do, leaving empty names at the end.
constexpr std::array<std::string_view, kControlAnimationStateCount> kNames = {
    "Idle",          "Walk",           "Sit",           "Sit_Chair_Idle",    "Sit_Chair_Up",     "change_action",
    "handstand_prepare", "handstand",  "handsstand_up", "push_up_prepare",   "push_up_finish",   "push_up",
    "trunround_prepare", "trunround_finish", "trunround", "psy_prepare",     "psy_finish",       "psy",
    "thomas_prepare", "thomas_finish", "thomas",        "flip",              "carpjump",         "fly",
    "run",           "pickup",         "dance",         "pingtang",          "zuodi",            "csa",
    "csb",           "jump",           "qiuhun",        "yc15",              "yc16",             "yc17",
    "yc18",          "yc19",           "yc20",          "yc21",              "yc22"};

// Loops have no pair here, so a clip end does not move them on. For example "yc6" starts
// handstand_prepare, its clip end gives handstand, a walk start then gives handsstand_up, and the
// next clip end gives Idle.
constexpr std::array<std::pair<S, S>, 14> kClipEnd = {{
    {S::Sit, S::Sit_Chair_Idle},
    {S::Sit_Chair_Up, S::Walk},
    {S::handstand_prepare, S::handstand},
    {S::handsstand_up, S::Idle},
    {S::push_up_prepare, S::push_up},
    {S::push_up_finish, S::Idle},
    {S::trunround_prepare, S::trunround},
    {S::trunround_finish, S::Idle},
    {S::psy_prepare, S::psy},
    {S::psy_finish, S::Idle},
    {S::thomas_prepare, S::thomas},
    {S::thomas_finish, S::Idle},
    {S::run, S::Idle},
    {S::pickup, S::Idle},
}};

// Loops left for their finish; the postures a walk simply ends are handled below.
constexpr std::array<std::pair<S, S>, 8> kWalkStart = {{
    {S::Idle, S::Walk},
    {S::Sit_Chair_Idle, S::Sit_Chair_Up},
    {S::handstand, S::handsstand_up},
    {S::push_up, S::push_up_finish},
    {S::trunround, S::trunround_finish},
    {S::psy, S::psy_finish},
    {S::thomas, S::thomas_finish},
    {S::run, S::Walk},
}};

struct Posture {
  std::string_view code;
  S state;
};
// Codes are compared exactly, including case. "yc9" and "pingtang" both lead to the same state.
constexpr std::array<Posture, 23> kPostures = {{
    {"yc1", S::trunround_prepare}, {"yc2", S::psy_prepare}, {"yc3", S::fly},      {"yc4", S::push_up_prepare},
    {"yc5", S::thomas_prepare},    {"yc6", S::handstand_prepare}, {"yc7", S::flip}, {"yc8", S::carpjump},
    {"yc9", S::pingtang},          {"pingtang", S::pingtang}, {"yc10", S::zuodi}, {"yc11", S::csa},
    {"yc12", S::csb},              {"yc13", S::jump},       {"yc14", S::qiuhun},  {"yc15", S::yc15},
    {"yc16", S::yc16},             {"yc17", S::yc17},       {"yc18", S::yc18},    {"yc19", S::yc19},
    {"yc20", S::yc20},             {"yc21", S::yc21},       {"yc22", S::yc22},
}};
}  // namespace

std::optional<ControlAnimationState> ControlAnimationStateFromInt(int value) {
  // Checked before the cast, so no value outside the enum's range gets through; the count itself
  // is already refused.
  if (value < 0 || value >= kControlAnimationStateCount) return std::nullopt;
  return static_cast<S>(value);
}

std::string_view ControlAnimationStateName(ControlAnimationState state) {
  const int i = static_cast<int>(state);
  // The view points at constant text, so callers may keep it.
  return i >= 0 && i < kControlAnimationStateCount ? kNames[static_cast<size_t>(i)] : std::string_view("?");
}

std::optional<ControlAnimationState> StateAtClipEnd(ControlAnimationState state) {
  for (const auto& [from, to] : kClipEnd)
    if (from == state) return to;
  // Nothing means the end of this clip asks for no change, as for Idle or a loop such as push_up.
  return std::nullopt;
}

WalkStartChange StateAtWalkStart(ControlAnimationState state) {
  for (const auto& [from, to] : kWalkStart)
    if (from == state) return {to, false};
  // Reached only by states without a pair in kWalkStart. flip and carpjump alone go to Idle and
  // set the second value to true.
  switch (state) {
    case S::flip:
    case S::carpjump:
      return {S::Idle, true};
    case S::dance:
    case S::pingtang:
    case S::zuodi:
    case S::csa:
    case S::csb:
    case S::qiuhun:
      return {S::Walk, false};
    default:
      break;
  }
  // The range test relies on yc15 to yc22 lying next to each other in the enum; a state placed
  // between them would be ended by a walk too.
  if (state >= S::yc15 && state <= S::yc22) return {S::Walk, false};
  // Whatever is left, such as fly, jump or a prepare state, is answered unchanged, so a walk start
  // does not interrupt it.
  return {state, false};
}

std::optional<ControlAnimationState> PostureState(std::string_view code) {
  for (const auto& p : kPostures)
    if (p.code == code) return p.state;
  return std::nullopt;
}

}  // namespace lumivale
