#include "inventory/items/count_dialog.h"

#include <charconv>
#include <string>

#include "core/dialogs/popup.h"
#include "ui/image.h"
#include "ui/rect_transform.h"

namespace lumivale::InventorySystem {

std::optional<int32_t> fieldCount(const engine::Ref<ui::InputField>& field) {
  const ui::InputField* f = field.get();
  if (!f) return std::nullopt;
  const std::string& t = f->text();
  int32_t n = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
  if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
  return n;
}

void setFieldCount(const engine::Ref<ui::InputField>& field, int32_t n) {
  if (ui::InputField* f = field.get()) f->setText(std::to_string(n));
}

void closeDialog(engine::GameObject& dialog) {
  if (auto* popup = dialog.GetComponent<Pavoni::Popup>())
    popup->Close();
  else
    engine::GameObject::Destroy(&dialog);
}

void MakeDialogRoot(engine::GameObject& root, glm::vec2 size) {
  ui::RectTransform::Of(root).setSizeDelta(size);
  root.AddComponent<ui::Image>();
  Pavoni::Popup::MakePopup(root, {0, 0, 0, 0.6f}, 0.25f);
}

}  // namespace lumivale::InventorySystem
