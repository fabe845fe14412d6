/*
 * Puts the shared statics back to no token and scene 0.
 */
#include "core/base_data.h"

namespace lumivale {

void BaseData::resetStatics() {
  uuid.reset();
  sceneid = 0;
}

}  // namespace lumivale
