/*
 * Loads the user's own DIY clothes into the sell panel, checks the product form and puts the pack
 * up for sale. Loaded records become entries of ToSellItemGrid, tooltips or dragging move them
 * into ToSellItemGrid1, and btnSell sends the ids found there. A refusal or a cancel returns the
 * entries to the own clothes, while a sale drops them. The panel and its grids are found through
 * their Instance, so steps that use a grid first check that it is there.
 */
#include "trade/selling/to_sell_controller.h"

#include <charconv>
#include <optional>

#include "core/dialogs/popup.h"
#include "core/dialogs/popup_opener.h"
#include "core/dialogs/single_instance.h"
#include "core/host/keyboard_router.h"
#include "core/host/lumivale_util.h"
#include "core/log/log4u.h"
#include "core/records/item_entry_reader.h"
#include "core/state/base_data.h"
#include "core/web/http_helper.h"
#include "trade/selling/sell_grids.h"

namespace lumivale {

using namespace InventorySystem;

namespace {

// A whole number typed into a price field, or nothing.
std::optional<int64_t> wholeNumber(const std::string& text) {
  int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Parsing must reach the end of the text, so "12a" and "12 " are refused, as are an empty text
  // and a number too large for 64 bits. "-5" passes here and is caught by the checks in btnSell.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string fieldText(const engine::Ref<ui::InputField>& field) { return field.get() ? field->text() : std::string(); }

// The own-clothes entry of a record: one per item id, its tooltip from the record.
ItemData ownEntry(const ProdutItemPtr& item, int32_t maxSum) {
  ItemData entry;
  entry.id = item->item_id;
  // Not repeatable, so ShowItems hides the count label even though num holds the record's amount.
  entry.repeatable = false;
  entry.num = item->amount;
  entry.maxSum = maxSum;
  entry.sprite = item->sp;
  entry.proItem = item;
  entry.tooltip = BuildTooltipData(*item);
  return entry;
}

// The record's picture; the grids show it once it came (a cell that asked for it at the same
// time may have been answered before the picture was there).
engine::Task loadAndShow(ProdutItemPtr item) {
  // The coroutine holds the record by value, which keeps it alive while the picture loads.
  co_await item->loadSprite();
  if (!item->sp) co_return;
  // The grids are looked up after the wait, because the panel may have closed or the item moved to
  // the pack meanwhile. A cell is redrawn only if it still shows this very record.
  for (SellItemGridBase* grid : {static_cast<SellItemGridBase*>(ToSellItemGrid::Instance.get()),
                                 static_cast<SellItemGridBase*>(ToSellItemGrid1::Instance.get())})
    if (grid)
      if (const ItemData* entry = grid->allItemData.get(item->item_id))
        for (auto& c : grid->itemList)
          if (Item* cell = c.get(); cell && cell->proItem == item) cell->SetItem(*entry);
}

}  // namespace

// Adds to what the grid already holds instead of clearing it first. A failed request, or a reply
// without a filled item_list, leaves the grid as it was.
void LoadOwnDiyClothes(engine::Behaviour& owner, int32_t status, int32_t maxSum) {
  Json reply;
  try {
    reply = HttpHelper::GetJsonDataFromResponse(
        HttpHelper::CreatePostHttpResponse("/invoke/item/find_diy_items", {{"Token", BaseData::uuid}, {"status", status}}, 5));
  } catch (const std::exception& e) {
    Log4U::LogWarning("find_diy_items: ", e.what());
    return;
  }
  auto list = reply.is_object() ? reply.find("item_list") : reply.end();
  // The object test comes first, so the iterator is not examined for a reply that has no members.
  if (!reply.is_object() || list == reply.end() || !list->is_array() || list->empty()) return;
  ItemEntryReader::forEachEntry(*list, "find_diy_items", [&](const BodyValue& record) {
    ProdutItemPtr item = ItemEntryReader::readSuitPart(record);
    // If the picture is there at once, ownEntry below picks it up from the record. Otherwise the
    // coroutine redraws the cell when it comes.
    owner.StartCoroutine(loadAndShow(item));
    if (ToSellItemGrid* own = ToSellItemGrid::Instance.get()) {
      own->AddItem(ownEntry(item, maxSum));
      own->Refresh();
    }
  });
}

void GoToSellController::Awake() { ClaimSingleInstance(Instance, this); }
void GoToSellController::OnDestroy() {
  // Only the current holder clears the reference, so destroying another copy does not unset it.
  if (Instance.get() == this) Instance = nullptr;
}

void GoToSellController::toSellScene() {
  if (ToSellController::Instance.get()) return;  // open already
  auto* popups = gameObject().GetComponent<Pavoni::PopupOpener>();
  if (!popups) {
    popups = gameObject().AddComponent<Pavoni::PopupOpener>();
    popups->popupPrefab = ToSellController::kPanel;
  }
  if (popups->OpenPopup()) Log4U::LogInfo("panel ", ToSellController::kPanel, " opened");
  // Must follow the opening, because the records go to the grid of the open panel and are dropped
  // when there is none.
  LoadItems(2);
}

// The 1 is the cap per entry: an amount of 3 is stored as 1. ToSellController passes 0 instead,
// which stores all 3.
void GoToSellController::LoadItems(int32_t status) { LoadOwnDiyClothes(*this, status, 1); }

void ToSellController::Awake() { ClaimSingleInstance(Instance, this); }
void ToSellController::OnDestroy() {
  if (Instance.get() == this) Instance = nullptr;
}

void ToSellController::toSellScene() { LoadItems(2); }
void ToSellController::LoadItems(int32_t status) { LoadOwnDiyClothes(*this, status, 0); }

void ToSellController::say(const std::string& text) {
  if (ui::Text* t = tips.get()) t->setText(text);
}

// Turns a garment category into the number sent with the product: 102 and 103 share 2, while 106
// and 107 fall to 1. The -1 of an empty pack gives 1 as well, but btnSell stops before sending
// that.
int32_t ToSellController::getCategoryId(int32_t id) {
  switch (id) {
    case 101: return 0;
    case 102:
    case 103: return 2;
    case 104: return 3;
    case 105: return 4;
    default: return 1;
  }
}

// The checks run in a fixed order and the first that fails is the one reported. Up to the request
// nothing is changed, so the user can correct the form and press again.
void ToSellController::btnSell() {
  ToSellItemGrid1* pack = ToSellItemGrid1::Instance.get();
  if (!pack) return;
  const std::string productName = fieldText(name);
  if (productName.empty()) return say(kNoName);
  const int32_t category = getCategoryId(pack->category_id);
  const std::string copper = fieldText(money), goldText = fieldText(gold);
  const auto copperValue = wholeNumber(copper), goldValue = wholeNumber(goldText);
  // A price that is not a whole number is said so instead of being sent or passed over.
  if (!copperValue) return say(kNotANumber);
  if (*copperValue < 0) return say(kBelowZero);
  if (!goldValue) return say(kNotANumber);
  if (*goldValue < 0) return say(kBelowZero);
  if (pack->allItemData.empty()) return say(kEmptyPack);
  std::string itemIds;
  // Builds a list such as "12,15". Just the ids are sent, not the counts.
  for (const auto& [id, entry] : pack->allItemData) {
    if (!itemIds.empty()) itemIds += ",";
    itemIds += std::to_string(id);
  }
  Json reply;
  try {
    // The prices go out as the text typed, the parsed values serving for the checks alone.
    reply = HttpHelper::GetJsonDataFromResponse(HttpHelper::CreatePostHttpResponse(
        "/invoke/upload/diy_clothing_item",
        {{"Token", BaseData::uuid}, {"name", productName}, {"category_id", category}, {"money", copper}, {"gold", goldText}, {"itemIds", itemIds}},
        5));
  } catch (const std::exception& e) {
    Log4U::LogWarning("diy_clothing_item: ", e.what());
    // Without a reply the pack and the fields stay as they are, ready for another try.
    return say(kNoReply);
  }
  if (reply.is_object() && reply.contains("error")) {
    say(reply["error"].is_string() ? reply["error"].get<std::string>() : reply["error"].dump());
    // The pack is not for sale: its items are the user's own clothes again.
    packBack();
    // Returns before clearData, so the name and prices stay in the form.
    return;
  }
  Log4U::LogInfo("product ", productName, " of ", itemIds, " put up for sale");
  say({});
  // Empties the pack without giving it back, since its items now belong to the product.
  clearData();
}

void ToSellController::packBack() {
  ToSellItemGrid1* pack = ToSellItemGrid1::Instance.get();
  if (!pack) return;
  if (ToSellItemGrid* own = ToSellItemGrid::Instance.get()) {
    for (const auto& [id, entry] : pack->allItemData) own->AddItem(entry);
    own->ShowItems(1);
  }
  // Comes last, because the loop above reads the entries that this clears.
  pack->empty();
}

void ToSellController::btnCancle() {
  // Must run before clearData, which empties the pack too and would lose the items.
  packBack();
  clearData();
}

void ToSellController::clearData() {
  for (auto* field : {&name, &money, &gold})
    if (ui::InputField* f = field->get()) f->setText({});
  if (ToSellItemGrid1* pack = ToSellItemGrid1::Instance.get()) pack->empty();
}

void ToSellController::close() {
  // A panel opened as a popup closes through it, and one without a popup is destroyed directly.
  if (auto* popup = gameObject().GetComponent<Pavoni::Popup>()) popup->Close();
  else engine::GameObject::Destroy(&gameObject());
}

void ToSellController::editName() {
  if (LumivaleUtil* util = LumivaleUtil::Instance()) util->openKeyboard(0, "ToSellController", "name", "string", fieldText(name));
}
// Asks for an "int" keyboard, yet btnSell still checks the text itself.
void ToSellController::editMoney() {
  if (LumivaleUtil* util = LumivaleUtil::Instance()) util->openKeyboard(0, "ToSellController", "money", "int", fieldText(money));
}
void ToSellController::editGold() {
  if (LumivaleUtil* util = LumivaleUtil::Instance()) util->openKeyboard(0, "ToSellController", "gold", "int", fieldText(gold));
}

}  // namespace lumivale
