#pragma once
// Where a move in the treasure maze leads: the server's reply to a door, to the maze NPC's
// move-on and to the treasure box's claim names a scene id and a level; level 0 (or less) is the
// way out. The door (the "Treasure_ToNext" confirmation), the NPC popup and the box popup all go
// through here.

#include <cstdint>
#include <optional>
#include <string>

#include "core/bus/message.h"

namespace lumivale {

struct MazeMove {
  int32_t sceneId = 0;
  int32_t level = 0;

  // "scene_id" (a text holding a whole number, nothing else) and "level" (a whole number) of a
  // reply; nothing when either is missing or of another form.
  static std::optional<MazeMove> read(const Json& reply);
  // A scene id given as text: digits only (a leading "-" allowed), in the 32-bit range.
  static std::optional<int32_t> sceneIdOf(const std::string& text);

  // The scene requests of BaseData::Load: a level of the maze, and the fixed way out.
  static std::string levelRequest(int32_t sceneId);
  static std::string exitRequest();

  // The scene change itself on a desktop player: the exit request for level 0 or less, else the
  // level's request (iPhone: nothing; Android: the host reloads, see below).
  void loadHere() const;
  // A door's or the NPC's move: on Android the host is told "您被传送到第N层" (or
  // "您被传送出了迷宫" for level 0) and reloads the scene; on iPhone nothing; elsewhere loadHere.
  void go() const;

  // The door's and the NPC's reply handling: a refused reply is toasted, an unreadable one is
  // logged; a readable one goes.
  static void xunbaoCallBack(const std::optional<std::string>& reply);
  static void xunbaoCallBack(const Json& reply);
};

}  // namespace lumivale
