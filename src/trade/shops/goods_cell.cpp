/*
 * Keeps a shop cell's goods and its labels and picture in step. Filling goes through showPicture
 * and showGoods, and emptying through Clear or SetNull; widgets that a template lacks are skipped.
 */
#include "trade/shops/goods_cell.h"

#include "core/web/http_helper.h"
#include "engine/game_object.h"
#include "inventory/bag/item.h"
#include "scene/panels/action_panel_layout.h"
#include "ui/toggle_group.h"

namespace lumivale::InventorySystem {

// Both tests must hold: a cell with the empty look but a grid index of 0 or more is not null.
bool GoodsCell::IsNull() const { return Item::PictureName(sprite) == "alpha0" && gridIndex < 0; }

void GoodsCell::showPicture(std::shared_ptr<ui::Sprite> picture) {
  sprite = std::move(picture);
  if (ui::Image* img = imgItem.get()) {
    img->sprite = sprite;
    img->SetAlpha(sprite ? 1.0f : 0.0f);
  }
}

void GoodsCell::showGoods(const std::string& goodsName, int32_t goodsGold, int32_t goodsMoney) {
  name = goodsName;
  gold = goodsGold;
  money = goodsMoney;
  putLabel(name_text, goodsName);
  putLabel(money_text, std::to_string(goodsMoney));
  putLabel(gold_text, std::to_string(goodsGold));
}

void GoodsCell::Clear() {
  ItemBase::Clear();
  dataID = 0;
  sum = 0;
  gold = money = 0;
  showPicture(nullptr);
}

// Clear drops the picture and leaves gridIndex alone, so the index and the empty look are set
// after it. DataID then answers -1, not the 0 that Clear stored.
void GoodsCell::SetNull() {
  Clear();
  gridIndex = -1;
  showPicture(Item::LookSprite(kEmptyLook));
}

void GoodsCell::joinParentGroup() {
  ui::Toggle* t = toggle.get();
  engine::GameObject* parent = gameObject().parent();
  if (!t || !parent) return;
  if (auto* group = parent->GetComponent<ui::ToggleGroup>()) t->setGroup(group);
}

void putLabel(const engine::Ref<ui::Text>& label, const std::string& text) {
  if (ui::Text* t = label.get()) t->setText(text);
}

engine::Task loadFurniturePicture(int32_t goodsId, std::shared_ptr<engine::Texture2D>* out) {
  const std::string id = std::to_string(goodsId);
  co_await loadPackagedOrDownloaded("House/" + id, HttpHelper::getResURL("item_design_official/0/" + id + ".htm"), out);
}

}  // namespace lumivale::InventorySystem
