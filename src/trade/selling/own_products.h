#pragma once
// The user's side of the clothing mall: the own products (packs put up for sale, with their review
// state) and the sale records (who bought which product, how many, when, at what price). Both are
// recycled scroll lists: only the rows in view exist, rows that leave the view wait for reuse, and
// each record's picture is downloaded once for the life of the client.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "core/dialogs/single_instance.h"
#include "core/lists/cell_grid_layout.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/task.h"
#include "inventory/items/item_base.h"
#include "ui/image.h"
#include "ui/rect_transform.h"
#include "ui/scroll_rect.h"
#include "ui/sprite.h"
#include "ui/text.h"

namespace lumivale::InventorySystem {

struct RecItemData {
  int32_t id = 0;
  std::string prodName;
  std::string time;
  int32_t money = 0;
  int32_t gold = 0;
  int32_t num = 0;
  int32_t status = 0;  // 0 not reviewed yet, anything else on sale
  std::string buyer;
  std::shared_ptr<ui::Sprite> sprite;
};

class RecordListBase;

// One row of either list; each label may be left out of the row's template.
class RecRow : public ItemBase {
 public:
  static constexpr const char* kEmptyLook = "ItemSprites/alpha0";
  static constexpr const char* kNoReply = "网络异常，请稍后再试";

  int32_t sum = 0;
  int32_t proId = 0;
  std::shared_ptr<ui::Sprite> sprite;
  engine::Ref<ui::Text> text_name, text_num, text_price, text_time, text_status, text_buyer;
  engine::Ref<ui::Image> image, imgItem;
  int32_t gridIndex = -1;
  int32_t dataID = 0;
  engine::Ref<RecordListBase> scroller;
  std::function<void()> OnClick;

  int32_t Index() const { return index_; }
  // Also places the row at its index in the list.
  void setIndex(int32_t i);
  int32_t GridIndex() const { return gridIndex; }
  int32_t DataID() const { return IsNull() ? -1 : dataID; }
  bool IsFull() const { return repeatable || sum >= maxSum; }
  int32_t FixedGridIndex() const { return gridIndex; }
  bool IsNull() const;

  using ItemBase::SetItem;
  void SetItem(const RecItemData& data);
  void SetNull();
  // The picture, when it comes for the record the row still shows.
  void showPicture(const std::shared_ptr<ui::Sprite>& picture);
  static std::string getStatusStr(int32_t status);
  // Takes the row's product off the mall; the row goes when the server agrees.
  void take_off();

 protected:
  void OnStart() override { ItemBase::OnStart(); }

 private:
  int32_t index_ = -1;
};

class ProductItem : public RecRow {};
class RecItem : public RecRow {};

// What both lists share; each list names its request and reads its records.
class RecordListBase : public engine::Behaviour {
 public:
  CellGridLayout layout;  // direction, gap, row size and rows kept in view (5, 400 x 30, 9)
  engine::Ref<ui::ScrollRect> scroll;
  engine::Ref<ui::RectTransform> content;
  std::string rowPrefab;
  std::vector<RecItemData> allItemData;
  std::vector<engine::Ref<RecRow>> itemList;
  std::deque<engine::Ref<RecRow>> unuseList;
  int32_t index = -1;

  void getItems();
  void OnValueChanged(float x, float y);
  int32_t GetCurIndex() const;
  void CreateOneItem(int32_t i);
  glm::vec3 GetPositionByIndex(int32_t i) const;
  void UpdateContentSize();
  std::vector<RecItemData>& AllItemData() { return allItemData; }
  int32_t ItemTotalCount() const { return itemTotalCount_; }
  void setItemTotalCount(int32_t n);
  // A record the server took off: gone from the list, the rows laid out again.
  void removeRecord(int32_t id);
  // The row in use that shows index `i`, or none.
  RecRow* rowAt(int32_t i) const;

 protected:
  virtual const char* path() const = 0;
  // Sale records: the buyer and the units sold.
  virtual bool saleRecords() const = 0;
  virtual std::map<int32_t, std::shared_ptr<ui::Sprite>>& pictures() = 0;
  void Start() override;

 private:
  engine::Task loadSprite(engine::Ref<RecRow> row, int32_t i, int32_t id);
  int32_t itemTotalCount_ = 0;
};

// A list of its kind, one at a time, with the pictures of its records kept for the life of the
// client.
template <class Self>
class RecordList : public RecordListBase {
 public:
  static inline engine::Ref<Self> Instance;
  static inline std::map<int32_t, std::shared_ptr<ui::Sprite>> recMap;

 protected:
  const char* path() const override { return Self::kPath; }
  bool saleRecords() const override { return Self::kSaleRecords; }
  std::map<int32_t, std::shared_ptr<ui::Sprite>>& pictures() override { return recMap; }
  void Awake() override { ClaimSingleInstance(Instance, static_cast<Self*>(this)); }
  void OnDestroy() override {
    if (Instance.get() == static_cast<Self*>(this)) Instance = nullptr;
  }
};

class MyProItemGrid : public RecordList<MyProItemGrid> {
 public:
  static constexpr const char* kPath = "/invoke/itemshop/get_clothing_items";
  static constexpr bool kSaleRecords = false;
};

class SellRecItemGrid : public RecordList<SellRecItemGrid> {
 public:
  static constexpr const char* kPath = "/invoke/itemshop/get_clothing_sale_record";
  // Sale records: the buyer and the units sold.
  static constexpr bool kSaleRecords = true;
};

}  // namespace lumivale::InventorySystem
