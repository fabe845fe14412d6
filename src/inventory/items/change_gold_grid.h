#pragma once
// The gold exchange dialog of the bag: the id of a web-site account receives the exchange item's
// gold; on success the item leaves the bag.

#include <cstdint>

#include "core/dialogs/item_dialog_grid.h"
#include "engine/object.h"
#include "ui/input_field.h"

namespace lumivale {

class ChangeGoldGrid : public ItemDialogGrid<ChangeGoldGrid> {
 public:
  static constexpr const char* kEmptyId = "用户ID不能为空";
  int32_t itemid{};
  engine::Ref<ui::InputField> userid_inputfield;

  void setItemId(int32_t value) { itemid = value; }
  void editBuynum();
  void btn_confirm(int32_t type);
  void close();
  // The dialog's panel (in place of the placeholder) and its keyboard row.
  static void Register();

 protected:
  void OnDestroy() override;
};

}  // namespace lumivale
