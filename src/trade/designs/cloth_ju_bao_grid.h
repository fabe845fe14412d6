#pragma once
// The report dialog of a design: a text and photos the host takes and uploads, one slot each.

#include <cstdint>
#include <string>
#include <vector>

#include "core/dialogs/item_dialog_grid.h"
#include "engine/task.h"
#include "ui/image.h"
#include "ui/input_field.h"

namespace lumivale {

class ClothJuBaoGrid : public ItemDialogGrid<ClothJuBaoGrid> {
 public:
  static constexpr const char* kFailed = "举报失败，请稍后再试";

  engine::Ref<ui::InputField> contentInput;
  int32_t id = 0;
  std::vector<engine::Ref<ui::Image>> btnImgArr;
  int32_t currNum = 0;
  // The photos' names by slot; a slot's new photo replaces its old name.
  std::vector<std::string> pathList;

  void setItemId(int32_t value) { id = value; }
  void uploadPic(int32_t num);
  void message(const std::string& str);
  void editContent();
  void confirm();
  void close();

 private:
  engine::Task reportCloth();
  bool sending_ = false;
};

}  // namespace lumivale
