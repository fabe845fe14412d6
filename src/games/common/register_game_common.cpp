#include "games/common/register_game_common.h"

#include "games/common/game_table_status.h"

namespace lumivale {

void registerGameCommon() { GameTableStatus::RegisterComponent(); }

}  // namespace lumivale
