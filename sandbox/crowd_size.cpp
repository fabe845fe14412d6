// The crowd size a player chose: its client hides the players of the scene past that many.

#include "game_world.h"

namespace lumivale::sandbox {

void GameWorld::answerCrowdSize() {
  on("bs", [this](Player& p, const Json& b) {
    const auto count = b.find("count");
    if (!p.inScene || count == b.end() || !count->is_number_integer()) return log("\"bs\" without \"count\"");
    const int64_t shown = std::max<int64_t>(count->get<int64_t>(), 0);
    Json users = Json::array();
    int64_t others = 0;
    // The scene's players in its own order, the sender not counted.
    for (const Player* other : playersIn(p.scene))
      if (other != &p && others++ >= shown) users.push_back(Json{{"user_id", other->userId}});
    sendTo(p, "bs", Json{{"users", std::move(users)}});
  });
}

}  // namespace lumivale::sandbox
