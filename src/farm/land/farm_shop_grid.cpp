/*
 * Runs the farm shop: it lists the catalogue from FarmDataManager, shows the details of the marked
 * entry and posts purchases. Marking a cell leads to setSelectInfo, which keeps a copy of the
 * entry in selectData, and buy works from that copy and the quantity field. Every use of the
 * quantity goes through readQuantity, so the buttons, typing and buying agree on the same 1 to 99
 * range.
 */
#include "farm/land/farm_shop_grid.h"

#include <charconv>
#include <exception>

#include "core/dialogs/popup.h"
#include "core/dialogs/result_tips.h"
#include "core/dialogs/rich_text.h"
#include "core/dialogs/single_instance.h"
#include "core/host/lumivale_util.h"
#include "core/log/log4u.h"
#include "core/state/base_data.h"
#include "core/web/http_helper.h"
#include "farm/land/farm_data_manager.h"
#include "farm/land/my_seed_grid.h"

namespace lumivale::InventorySystem {
namespace {

void toast(const std::string& text) { ResultTips::ShowToastUI(text, nullptr, RichText::HexColor::White); }

void setText(const engine::Ref<ui::Text>& ref, const std::string& text) {
  if (ui::Text* t = ref.get()) t->setText(text);
}

}  // namespace

void FarmShopItem::SetItem(const FarmSeedType& seed) {
  data = seed;
  sprite = FarmCellLook::show(seed.name, seed.id, name_text, fruitImg);
  FarmCellLook::joinParentGroup(gameObject());
}

std::optional<std::string> FarmShopGrid::typeLabel(int32_t category_id) {
  switch (category_id) {
    case FarmSeedType::kFruit: return "果实";
    case FarmSeedType::kSeeds: return "种子";
    case FarmSeedType::kTools: return "农场道具";
    default: return std::nullopt;
  }
}

// Examples: " 7 " gives 7, "150" gives 99, and "0", "-3", "12a", "+5" and an empty text give 1.
int32_t FarmShopGrid::readQuantity(const std::string& text) {
  size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string::npos) return 1;
  const size_t end = text.find_last_not_of(" \t") + 1;
  const char* first = text.data() + begin;
  const char* last = text.data() + end;
  long long n = 0;
  auto [ptr, ec] = std::from_chars(first, last, n);
  if (ptr != last) return 1;  // not a whole number
  // Must come before the range checks: on overflow from_chars leaves n at 0, which would turn a
  // huge number into 1 instead of 99. The sign tells which end was exceeded.
  if (ec == std::errc::result_out_of_range) return *first == '-' ? 1 : kMaxQuantity;
  if (ec != std::errc()) return 1;
  if (n < 1) return 1;
  return n > kMaxQuantity ? kMaxQuantity : static_cast<int32_t>(n);
}

void FarmShopGrid::Start() {
  setUpScroll();
  ShowItems();
  if (engine::GameObject* p = selectInfo_Panel.get()) p->SetActive(false);
}

void FarmShopGrid::ShowItems() {
  ClearCurrentItem();
  currentList = FarmDataManager::getAllSeed();
  // fillCell indexes currentList unchecked, so the count has to be taken from the new list before
  // OnValueChanged refreshes the cells.
  _itemTotalCount = static_cast<int>(currentList.size());
  UpdateContentSize();
  OnValueChanged({0, 0});
}

void FarmShopGrid::fillCell(engine::GameObject& cell, int index) {
  auto* item = cell.GetComponent<FarmShopItem>();
  if (!item) return;
  item->SetItem(currentList[static_cast<size_t>(index)]);
  item->_scroller = this;
  item->_index = index;
}

void FarmShopGrid::setSelectInfo(const FarmSeedType& data) {
  selectData = data;
  if (engine::GameObject* p = selectInfo_Panel.get()) p->SetActive(true);
  setText(name_txt, data.name);
  if (auto label = typeLabel(data.category_id)) setText(type_txt, *label);
  setText(gold_txt, std::to_string(data.gold));
  setText(money_txt, std::to_string(data.money));
  setText(level_txt, std::to_string(data.level_required));
  setText(desc_txt, data.description);
}

std::string FarmShopGrid::quantityText() const {
  const ui::InputField* field = input_buynum.get();
  return field ? field->text() : std::string();
}

void FarmShopGrid::setQuantity(int32_t n) {
  if (ui::InputField* field = input_buynum.get()) field->setText(std::to_string(n));
}

// Stops at 1; a text that is no number counts as 1 and so becomes "1".
void FarmShopGrid::reMindNum() {
  const int32_t n = readQuantity(quantityText());
  setQuantity(n > 1 ? n - 1 : 1);
}

void FarmShopGrid::addNum() {
  const int32_t n = readQuantity(quantityText());
  setQuantity(n >= kMaxQuantity ? kMaxQuantity : n + 1);
}

// Typing "007" rewrites the field to "7"; the change calls this again, finds the text equal to its
// number and ends there. An emptied field turns into "1" at once.
void FarmShopGrid::onValuaChange() {
  const std::string text = quantityText();
  const int32_t n = readQuantity(text);
  // Only a text that is not already its own number is rewritten (the rewrite comes back here).
  if (text != std::to_string(n)) setQuantity(n);
}

void FarmShopGrid::editBuynum() {
  if (LumivaleUtil* util = LumivaleUtil::Instance()) util->openKeyboard(0, "FarmShopGrid", "buynum", "int", quantityText());
}

// Sends the chosen entry's id and the quantity, read afresh from the field. An error reply or an
// exception ends the purchase before the success toast.
void FarmShopGrid::buy() {
  if (!selectData) {
    toast(kNoneChosen);
    return;
  }
  const int32_t amount = readQuantity(quantityText());
  try {
    const Json reply = HttpHelper::GetJsonDataFromResponse(HttpHelper::CreatePostHttpResponse(
        "/invoke/shop/buy", {{"Token", BaseData::uuid}, {"amount", amount}, {"product_id", selectData->id}}, 5));
    if (HttpHelper::ShowReplyError(reply)) return;
  } catch (const std::exception& e) {
    Log4U::LogError("shop/buy: ", e.what());
    return;
  }
  // The seed picker may be open behind the shop, having sent the user here; reloading it makes the
  // new goods appear.
  if (MySeedGrid* picker = MySeedGrid::Instance.get()) picker->ShowItems();
  toast(kBought);
}

}  // namespace lumivale::InventorySystem
