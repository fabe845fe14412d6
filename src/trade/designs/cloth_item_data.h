#pragma once
// One published clothing design, held by reference: the row that shows it and every dialog opened
// from that row share one record. For now only the design's id; the publishing centre brings the
// rest of the record.

#include <cstdint>

namespace lumivale {

struct ClothItemData {
  int32_t id = 0;
};

}  // namespace lumivale
