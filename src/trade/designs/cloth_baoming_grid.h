#pragma once
// The enrol dialog of a limited-quantity release: confirming signs the user up; the on-sale list
// is reloaded whatever the server said, so it shows the server's enrolment.

#include <cstdint>
#include <optional>
#include <string>

#include "core/dialogs/item_dialog_grid.h"

namespace lumivale {

class ClothBaomingGrid : public ItemDialogGrid<ClothBaomingGrid> {
 public:
  int32_t id = 0;

  void setItemId(int32_t value) { id = value; }
  void confirm();
  void clothEnrollCallBack(const std::optional<std::string>& text);
  void close();

 private:
  bool sent_ = false;
};

}  // namespace lumivale
