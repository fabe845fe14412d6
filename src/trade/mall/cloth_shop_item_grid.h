#pragma once
// The clothing mall: the products players put on sale, nine to a page, by category and sex. A page
// is asked for and waited for; each product's cell shows it at once and its picture when that has
// come (pictures are kept for the whole run, so paging back fetches none again).

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/task.h"
#include "trade/mall/shop_item.h"
#include "trade/shops/shop_records.h"

namespace lumivale::InventorySystem {

class ClothShopItemGrid : public engine::Behaviour {
 public:
  static constexpr const char* kNoReply = "网络异常，商城加载失败";
  static inline engine::Ref<ClothShopItemGrid> Instance;
  // Product id -> its picture, for the life of the program.
  static inline std::map<int32_t, std::shared_ptr<ui::Sprite>> clothResMap;

  int32_t maxShowSum = 9;
  std::vector<engine::Ref<ShopItem>> itemList;
  std::vector<engine::Ref<engine::GameObject>> itemGridList;
  SexType currentSex = SexType::boy;
  ClothItemType currentType = ClothItemType::Hair;
  int32_t page = 1;
  int32_t pageSum = 1;

  // Page 1 of the category and sex shown (after a purchase or a gift).
  void ShowItems();
  void ShowItems(int sexType, int type, int page);
  // Category tab: nothing for the category shown.
  void ShowItems(int typeIndex);
  // Sex tab: nothing for the sex shown; the fitting room's figure changes first.
  void ShowSexItems(int sexIndex);
  void NextPage();
  void PrevPage();
  int32_t getPage() const { return page; }
  int32_t getPageSum() const { return pageSum; }
  void setSexType(int sex) { currentSex = static_cast<SexType>(sex); }
  void setCurrentType(int type) { currentType = static_cast<ClothItemType>(type); }
  void setCurrentSex(int sex) { currentSex = static_cast<SexType>(sex); }

  // The products shown by the cells, for a reader.
  const std::vector<std::shared_ptr<ClothItemData>>& products() const { return products_; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void loadShopItems(int category, int sex, int page);
  engine::Task productPicture(std::shared_ptr<ClothItemData> record, size_t k, int generation);

  std::vector<std::shared_ptr<ClothItemData>> products_;
  // Counts the pages drawn: a picture of an earlier page changes nothing.
  int generation_ = 0;
};

}  // namespace lumivale::InventorySystem
