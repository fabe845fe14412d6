/*
 * Holds the one process-wide slot table, built on first use.
 */
#include "core/state/base_data_features.h"

namespace lumivale {

BaseDataFeatures& BaseDataFeatures::slots() {
  static BaseDataFeatures features;
  return features;
}

// Assigns in place, so references to the table stay valid.
void BaseDataFeatures::reset() { slots() = BaseDataFeatures{}; }

}  // namespace lumivale
