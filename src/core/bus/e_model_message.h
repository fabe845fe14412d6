#pragma once
// Ids of the local bus events. A server command's type is its code; these share the name space.

namespace lumivale {

// Names the bus events that the client itself posts and listens for, as plain text ids.
// MessageDispatcher takes them as strings and finds handlers by comparing the text. A received
// server command is dispatched by its code through the same table, so one whose code equals an id
// here reaches that id's handlers too.
struct EModelMessage {
  static constexpr const char* SOCKET_CONNECTED = "sc";
  static constexpr const char* SOCKET_DISCONNECTED = "sd";
  static constexpr const char* KEEP_ALIVE_SYNC = "ae";
  static constexpr const char* QUIT_DDZ_GAME = "qddz";
  static constexpr const char* QUIT_DICE_GAME = "qdice";
  static constexpr const char* QUIT_ANSWER_GAME = "qanswer";
  static constexpr const char* QUIT_DRAW_GAME = "qdraw";
  static constexpr const char* QUIT_MJ_GAME = "qmj";
  static constexpr const char* QUIT_TUG_GAME = "qtug";
  static constexpr const char* MONEYTREE_GET = "moneytreeget";
  // Only the text is matched at run time; the constant's spelling matters to the compiler alone.
  static constexpr const char* MD_QESTROY_CLOTH_PKG = "md_destroy_cloth_pkg";
  static constexpr const char* BG_QESTROY_CLOTH_PKG = "bg_destroy_cloth_pkg";
  static constexpr const char* OPEN_BG_GRID = "open_bg_grid";
  static constexpr const char* FARM_POLOUGH = "farm_plough";
  static constexpr const char* FARM_BUYLAND = "farm_buyland";
  static constexpr const char* MARRY_HONGBAO = "marry_hongbao";
  static constexpr const char* LOOK_TUGOFGAME = "look_tugofgame";
  static constexpr const char* DISMISS_GANG = "dismiss_gang";
  static constexpr const char* QUIT_GANG = "quit_gang";
  static constexpr const char* TRANSFER_GANG = "transfer_gang";
  // The comparison is case-sensitive, so the capitals are part of the id.
  static constexpr const char* Treasure_ToNext = "Treasure_ToNext";
  static constexpr const char* LOOK_MJGAME = "look_mjgame";
};

}  // namespace lumivale
