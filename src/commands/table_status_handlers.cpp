// The status plates of the room's game tables: the table list the server answers after a scene is
// entered ("wc") and each game's per-table status ("Ot", "xt", "ld", "rd", "mt"; "kt" is with the
// Dou Di Zhu commands).

#include <unordered_map>

#include "commands/socket_base_model.h"
#include "core/bus/body_reader.h"
#include "core/records/placed_objects.h"
#include "core/state/base_data.h"
#include "engine/time.h"
#include "games/common/game_table_status.h"
#include "games/mahjong/mj_manager.h"

namespace lumivale {

struct SocketBaseModel::TableIndexes {
  long long frame = -1;
  std::unordered_map<std::string, PlacedObjectIndex> byTag;
};

engine::GameObject* SocketBaseModel::getGameTableObject(std::string_view tag, std::string_view desk_id) {
  return findPlacedObject(tag, desk_id);
}

const char* SocketBaseModel::tableTag(int32_t gameType) {
  switch (gameType) {
    case 121: return "AnswerGameTable";
    case 123: return "DiceGameTable";
    case 124: return "DDZGameTable";
    case 511: return "MJGameTable";
    default: return "GameTable";
  }
}

bool SocketBaseModel::applyTableStatus(std::string_view tag, std::string_view desk_id, int32_t status) {
  engine::GameObject* table = getGameTableObject(tag, desk_id);
  GameTableStatus* plate = table ? table->GetComponent<GameTableStatus>() : nullptr;
  if (!plate) {
    // A table still waiting for its room to build it keeps the newest word on it.
    if (!table) GameTableStatus::replaceKept(tag, desk_id, status);
    return false;
  }
  plate->setGameTableStatus(status);
  return true;
}

engine::GameObject* SocketBaseModel::tableInThisFrame(const std::string& tag, const std::string& desk_id) {
  if (!tableIndexes_) tableIndexes_ = std::make_shared<TableIndexes>();
  TableIndexes& indexes = *tableIndexes_;
  if (indexes.frame != engine::Time::frameCount()) {
    indexes.byTag.clear();
    indexes.frame = engine::Time::frameCount();
  }
  auto it = indexes.byTag.find(tag);
  if (it == indexes.byTag.end()) it = indexes.byTag.emplace(tag, PlacedObjectIndex(tag)).first;
  return it->second.find(desk_id);
}

engine::Task SocketBaseModel::setTableStatus(int32_t scene_type, std::string gameTableId, int32_t gameType,
                                             int32_t game_status_client) {
  const std::string tag = tableTag(gameType);
  // A player's room is built from its layout after loading: its tables exist once the build queue
  // has run dry.
  if (scene_type == 1)
    while (!BaseData::isloadFinish) co_await engine::nextFrame();
  engine::GameObject* table = tableInThisFrame(tag, gameTableId);
  if (!table) {
    GameTableStatus::keep(tag, gameTableId, game_status_client);
    co_return;
  }
  if (auto* plate = table->GetComponent<GameTableStatus>()) plate->setGameTableStatus(game_status_client);
}

void SocketBaseModel::OnReceivewc(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    const BodyArray games = m.array("game_info");
    const int32_t sceneType = m.asInt("scene_type");
    // A new table list: what an earlier one kept for tables never built is of no use any more.
    GameTableStatus::forgetKept();
    for (const BodyValue& entry : games) {
      const BodyReader game(entry);
      const int32_t status = game.asInt("game_status_client");
      std::string id = game.asText("id");
      if (!game.has("game_type")) continue;
      StartCoroutine(setTableStatus(sceneType, std::move(id), game.asInt("game_type"), status));
    }
  });
}

namespace {

// The body of every per-table status push: its status, then the desk.
struct TablePush {
  int32_t status = 0;
  std::string desk;
};

TablePush readPush(const BodyReader& m) {
  TablePush push;
  push.status = m.asInt("game_status_client");
  m.asInt("action");
  push.desk = m.asText("desk_id");
  return push;
}

}  // namespace

#define LUMIVALE_TABLE_PUSH(method, tag)                                       \
  void SocketBaseModel::method(const std::string& type, const std::any& param) { \
    guarded(type, [&] {                                                        \
      const Message* body = dealJson(param);                                   \
      if (!body) return;                                                       \
      const TablePush push = readPush(BodyReader(*body));                      \
      applyTableStatus(tag, push.desk, push.status);                           \
    });                                                                        \
  }

LUMIVALE_TABLE_PUSH(OnReceiveOt, "GameTable")
LUMIVALE_TABLE_PUSH(OnReceivext, "AnswerGameTable")
LUMIVALE_TABLE_PUSH(OnReceiveld, "DiceGameTable")
LUMIVALE_TABLE_PUSH(OnReceiverd, "BHGame")

#undef LUMIVALE_TABLE_PUSH

// The mahjong table's status, and its stake for the open table once the table's plate is set.
void SocketBaseModel::OnReceivemt(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    const TablePush push = readPush(m);
    m.optInt("game_status", 0);
    if (!applyTableStatus("MJGameTable", push.desk, push.status) || !m.has("fan")) return;
    const int32_t fan = m.asInt("fan");
    if (MahJong::MaJiangManager* table = MahJong::MaJiangManager::live()) table->showFan(fan);
  });
}

}  // namespace lumivale
