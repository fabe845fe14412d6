/*
 * Reads, checks and writes the two-part price of an item for sale, and drives the dialog that asks
 * for it. The dialog is filled by show(), edited through the host's keyboard and read back by
 * readPrice(), which leaves itemData untouched; PutSalePrice is the separate step that stores the
 * result.
 */
#include "trade/sale_price.h"

#include "core/dialogs/result_tips.h"
#include "core/dialogs/rich_text.h"
#include "core/host/lumivale_util.h"
#include "trade/shops/shop_dialogs.h"

namespace lumivale {

std::optional<SalePrice> ReadSalePrice(const engine::Ref<ui::InputField>& gold, const engine::Ref<ui::InputField>& money,
                                       int32_t least) {
  const auto g = fieldAmount(gold);
  const auto m = fieldAmount(money);
  // Each part must reach the minimum by itself: with a minimum of 20, 500 gold and 19 copper is
  // refused.
  if (!g || !m || *g < least || *m < least) return std::nullopt;
  return SalePrice{*g, *m};
}

void PutSalePrice(InventorySystem::ItemData& entry, SalePrice price) {
  // A price of 25 and 30 reads "25金 30铜". The text changes in this entry only, while the item is
  // changed through its pointer.
  entry.tooltip.price = std::to_string(price.gold) + "金 " + std::to_string(price.money) + "铜";
  if (entry.proItem) {
    entry.proItem->price_gold = price.gold;
    entry.proItem->price_money = price.money;
  }
}

void SalePriceDialog::show(const InventorySystem::ItemData& entry) {
  itemData = entry;
  if (ui::Text* t = nameText.get()) t->setText(entry.proItem ? entry.proItem->name : entry.tooltip.name);
  // Both fields start again at the minimum, so a price typed for an earlier item does not carry
  // over.
  if (ui::InputField* f = gold.get()) f->setText(std::to_string(kLeastPrice));
  if (ui::InputField* f = money.get()) f->setText(std::to_string(kLeastPrice));
  if (ui::Image* i = imgItem.get()) i->sprite = entry.proItem ? entry.proItem->sp : nullptr;
  if (ui::Text* t = sumText.get()) t->setText(std::to_string(entry.num));
}

std::optional<SalePrice> SalePriceDialog::readPrice() const {
  auto price = ReadSalePrice(gold, money, kLeastPrice);
  if (!price) ResultTips::ShowToastUI(kBadPrice, nullptr, RichText::HexColor::White);
  return price;
}

void SalePriceDialog::editMoney() {
  if (LumivaleUtil* util = LumivaleUtil::Instance())
    util->openKeyboard(0, keyboardPanel_, "money", "int", money.get() ? money->text() : std::string());
}

void SalePriceDialog::editGold() {
  if (LumivaleUtil* util = LumivaleUtil::Instance())
    util->openKeyboard(0, keyboardPanel_, "gold", "int", gold.get() ? gold->text() : std::string());
}

void SalePriceDialog::close() { InventorySystem::closeDialog(gameObject()); }

}  // namespace lumivale
