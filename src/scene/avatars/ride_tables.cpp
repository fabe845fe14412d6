/*
 * Answers ride and posture codes by walking small compile-time tables and copying the matching row
 * into strings the caller owns. An unknown ride code gives a RideChoice with an empty charcter, so
 * valid() is false. SpawnPosture builds on PostureState and answers nothing for codes that name
 * neither a state nor sitting.
 */
#include "scene/avatars/ride_tables.h"

#include <array>

namespace lumivale {
namespace {

struct SingleRow {
  std::string_view code, boy, girl, riding;
};
constexpr std::array<SingleRow, 8> kSingle{{
    {"yd2", "bbyt", "ggyt", "yangtuo"},
    {"yd3", "bbjqn", "ggjqn", "jqn"},
    {"yd4", "bbcar", "ggcar", "car"},
    {"yd5", "bbfj", "ggfj", "fj"},
    {"yd6", "bbhg", "gghg", "king"},
    {"yd7", "bbmoto", "ggmoto", "motuo"},
    {"yd8", "bbmgfish", "ggmgfish", "mgfish"},
    {"yd9", "bbsdc", "ggsdc", "sdc"},
}};

struct DoubleRow {
  std::string_view code, charcter, riding;  // an empty riding: the couple stands without a mount
};
// The two-person motorbike and fish are elements of their own, not the one-person ones.
constexpr std::array<DoubleRow, 9> kDouble{{
    {"ye1", "ggbb", ""},
    {"ye2", "bbggyt", "yangtuo"},
    {"ye3", "bbggjqn", "jqn"},
    {"ye4", "bbggcar", "car"},
    {"ye5", "bbggfj", "fj"},
    {"ye6", "bbgghg", "king"},
    {"ye7", "bbggmoto", "ggbbmotuo"},
    {"ye8", "bbggmgfish", "mgfishj"},
    {"ye9", "bbggsdc", "sdc"},
}};

}  // namespace

RideChoice SingleRide(std::string_view code, int sex) {
  if (sex != 0 && sex != 1) return {};
  // For example, "yd4" gives "ggcar" for sex 0 and "bbcar" for sex 1, both with the mount "car".
  for (const auto& row : kSingle)
    if (row.code == code) return {std::string(sex == 1 ? row.boy : row.girl), std::string(row.riding)};
  return {};
}

RideChoice DoubleRide(std::string_view code) {
  for (const auto& row : kDouble)
    if (row.code == code) {
      RideChoice choice{std::string(row.charcter), std::nullopt};
      // Stays unset for "ye1", whose charcter "ggbb" still makes the choice valid.
      if (!row.riding.empty()) choice.riding = std::string(row.riding);
      return choice;
    }
  return {};
}

std::optional<PostureSetup> SpawnPosture(std::string_view code) {
  // Asked first: PostureState has no state for "sit" and would drop it as unknown.
  if (IsSitPosture(code)) return PostureSetup{std::nullopt, true, false};
  const auto state = PostureState(code);
  if (!state) return std::nullopt;
  return PostureSetup{state, false, *state == ControlAnimationState::fly};
}

}  // namespace lumivale
