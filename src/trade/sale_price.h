#pragma once
// The price an owner gives one item put up for sale (on a counter or a mannequin): the dialog with
// the item's name, count and picture and a gold and a copper price, both whole numbers of at least
// 20 (shown at first). The item takes the prices, and its tooltip the price text, only once both
// pass.

#include <cstdint>
#include <optional>
#include <string>

#include "core/host/keyboard_router.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "inventory/items/count_dialog.h"
#include "inventory/items/item_data.h"
#include "ui/image.h"
#include "ui/input_field.h"
#include "ui/text.h"
#include "ui/widgets.h"

namespace lumivale {

struct SalePrice {
  int32_t gold = 0;
  int32_t money = 0;
};

// Both fields as whole numbers of at least `least`; nothing otherwise.
std::optional<SalePrice> ReadSalePrice(const engine::Ref<ui::InputField>& gold, const engine::Ref<ui::InputField>& money,
                                       int32_t least);
// The entry's tooltip shows gold, "金 ", copper, "铜"; its item gets the sale prices.
void PutSalePrice(InventorySystem::ItemData& entry, SalePrice price);

class SalePriceDialog : public engine::Behaviour {
 public:
  static constexpr const char* kBadPrice = "请设置物品价格，且价格不能小于20!";
  static constexpr int32_t kLeastPrice = 20;

  engine::Ref<ui::Text> nameText, sumText;
  engine::Ref<ui::InputField> money, gold;
  engine::Ref<ui::Image> imgItem;
  InventorySystem::ItemData itemData;

  // The host's keyboard for the copper or the gold price, answered under the dialog's panel name.
  void editMoney();
  void editGold();
  void close();

 protected:
  explicit SalePriceDialog(const char* keyboardPanel) : keyboardPanel_(keyboardPanel) {}
  void show(const InventorySystem::ItemData& entry);
  // The two prices when they pass; a toast of kBadPrice otherwise.
  std::optional<SalePrice> readPrice() const;

 private:
  const char* keyboardPanel_;
};

// The keyboard rows of a price dialog ("money" and "gold" of its panel name).
template <class Dialog>
void RegisterPriceKeyboard(const char* panel) {
  for (auto field : {&SalePriceDialog::money, &SalePriceDialog::gold})
    KeyboardRouter::Register(panel, field == &SalePriceDialog::money ? "money" : "gold", [field]() -> ui::InputField* {
      Dialog* open = Dialog::Instance.get();
      return open ? (open->*field).get() : nullptr;
    });
}

// The dialog's widgets on a dialog root of 700 x 700: the picture, name and count at the top, the two price fields (a tap asks the
// host's keyboard), "确定" and "关闭".
template <class Dialog>
void MakeSalePriceDialog(engine::GameObject& root, Dialog* dialog) {
  ui::Widgets::Label(&root, "Title", "设置价格", {400, 60}, {0, 300});
  dialog->imgItem = ui::Widgets::MakeImage(&root, "Icon", {140, 140}, {-200, 170});
  dialog->nameText = ui::Widgets::Label(&root, "Name", {}, {360, 50}, {80, 200});
  dialog->sumText = ui::Widgets::Label(&root, "Num", {}, {360, 40}, {80, 140});
  const auto price = [&](const char* name, const char* label, float y, void (SalePriceDialog::*edit)()) {
    ui::Widgets::Label(&root, std::string(name) + "Label", label, {80, 60}, {-220, y});
    ui::InputField* f = ui::Widgets::MakeInputField(&root, name, {}, {300, 60}, {0, y});
    f->setContentType(ui::InputField::ContentType::IntegerNumber);
    InventorySystem::OnDialogClick(f->gameObject().AddComponent<ui::Button>(), static_cast<SalePriceDialog*>(dialog), edit);
    return f;
  };
  dialog->gold = price("Gold", "金", 30, &SalePriceDialog::editGold);
  dialog->money = price("Money", "铜", -60, &SalePriceDialog::editMoney);
  InventorySystem::OnDialogClick(ui::Widgets::MakeButton(&root, "BtnOk", "确定", {200, 80}, {-120, -250}), dialog, &Dialog::btnSave);
  InventorySystem::OnDialogClick(ui::Widgets::MakeButton(&root, "BtnClose", "关闭", {200, 80}, {120, -250}),
                                 static_cast<SalePriceDialog*>(dialog), &SalePriceDialog::close);
}

}  // namespace lumivale
