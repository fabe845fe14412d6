#pragma once
// Finding objects placed in a room (game tables, fishing spots) by their tag and desk id: among the
// active objects with the tag, in the engine's order, the first whose record gives that desk id.
// Objects without a record are passed over.

#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/game_object.h"

namespace lumivale {

engine::GameObject* findPlacedObject(std::string_view tag, std::string_view deskId);

// Every desk id of a tag at once, each to its first object, for answering many desk ids in one pass
// over the scene. It holds raw pointers: use it within the frame it is made in.
class PlacedObjectIndex {
 public:
  explicit PlacedObjectIndex(std::string_view tag);
  engine::GameObject* find(const std::string& deskId) const;

 private:
  std::unordered_map<std::string, engine::GameObject*> byDesk_;
};

}  // namespace lumivale
