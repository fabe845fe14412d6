#pragma once
// The seed picker: the user's stored items of one farm category (seeds, farm tools or fertiliser)
// as a strip of cells; a tap on a cell uses the item: it sows the selected tile, speeds up its
// crop, or fertilises the user's own farm.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/records/produt_item.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "ui/event_handlers.h"
#include "ui/event.h"
#include "ui/image.h"
#include "ui/text.h"

namespace lumivale::InventorySystem {

class MySeedGrid;

class MySeedItem : public engine::Behaviour, public ui::IPointerClickHandler {
 public:
  int32_t sum = 0;
  std::shared_ptr<ui::Sprite> sprite;
  engine::Ref<ui::Text> name_text;
  engine::Ref<ui::Image> fruitImg;
  engine::Ref<ui::Text> num_text;
  ProdutItemPtr data;
  int32_t _index = 0;
  engine::Ref<MySeedGrid> _scroller;
  // Raised by nothing: the tap goes through OnPointerClick.
  ui::Event<> OnClick;

  void SetItem(const ProdutItemPtr& item);
  void clickSeed();
  void OnPointerClick(ui::PointerEventData& eventData) override;
};

class MySeedGrid : public engine::Behaviour {
 public:
  static constexpr const char* kPanel = "Prefabs/FarmMySeedPanel";
  static constexpr const char* kCell = "Prefabs/FarmMySeedItem";
  // Cells of the strip: 200 wide with gaps of 7; more than fit the template widen the content.
  static constexpr int kCellStride = 207;
  static constexpr int kStripCells = 8;
  static inline engine::Ref<MySeedGrid> Instance;

  engine::Ref<engine::GameObject> noListPanel;
  engine::Ref<engine::GameObject> listPanel;
  engine::Ref<engine::GameObject> seed_title;
  engine::Ref<engine::GameObject> fertilizer_title;
  engine::Ref<engine::GameObject> seed_Text;
  engine::Ref<engine::GameObject> fertilizer_Text;
  engine::Ref<engine::GameObject> content;
  std::string itemPrefab = kCell;
  int itemPadding = 5;
  int itemWidth = 400;
  int itemHeight = 30;
  int itemShowCount = 15;
  int _index = -1;
  int _itemTotalCount = 0;
  std::vector<ProdutItemPtr> currentList;
  std::vector<engine::Ref<MySeedItem>> _itemList;
  int32_t curr_category_id = 40502;

  void ShowItems() { ShowItems(curr_category_id); }
  void ShowItems(int32_t category_id);
  void gotoShop();
  void close();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void clearCells();
};

}  // namespace lumivale::InventorySystem
