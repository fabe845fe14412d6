#pragma once
// The fixed tables of riding and postures: the generator character and mount category of each
// one-person ("yd2".."yd9") and two-person ("ye1".."ye9") ride code, and what a player's stored
// posture code sets on the remote controller of a freshly built avatar.

#include <optional>
#include <string>
#include <string_view>

#include "scene/avatars/control_animation_state.h"

namespace lumivale {

struct RideChoice {
  std::string charcter;                // empty: the code is not a ride of its kind
  std::optional<std::string> riding;   // the mount's category; none for the couple without a mount
  bool valid() const { return !charcter.empty(); }
};

// One-person mounts: the character by the rider's sex (1 boy, 0 girl; any other sex has none).
RideChoice SingleRide(std::string_view code, int sex);
RideChoice DoubleRide(std::string_view code);

// What a stored posture sets on a new avatar's controller: its state (none for "sit", which leaves
// Idle), whether it sits (else it holds the action) and whether the name plate flies ("yc3").
struct PostureSetup {
  std::optional<ControlAnimationState> state;
  bool sit = false;
  bool flying = false;
};
std::optional<PostureSetup> SpawnPosture(std::string_view code);

}  // namespace lumivale
