#pragma once
// A composed dance on the wire: the composer sends its clips as one text, the ids joined by ","
// ("hy" {"actions": "a,b"}); the scene hears them as a list ("hy" {"action_list": ["a", "b"]}).

#include <optional>
#include <string>
#include <vector>

#include "game_world.h"

namespace lumivale::sandbox {

struct ComposedDance {
  // The clips of a client's "hy" body in order, or nothing when "actions" is no text of clips.
  static std::optional<Json> actionList(const Json& body);
  // The body a client sends for these clips.
  static Json request(const std::vector<std::string>& clips);
};

}  // namespace lumivale::sandbox
