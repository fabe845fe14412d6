/*
 * Reads time once, in Start, so it must be set before then.
 */
#include "core/widgets/destroy_for_time.h"

#include "engine/game_object.h"

namespace lumivale {

void DestroyForTime::Start() { engine::GameObject::Destroy(&gameObject(), time); }

}  // namespace lumivale
