#pragma once
// The cell of the bag grid and of the worn-clothes grid: shows an entry's icon (loading it when the
// record has none yet) and count, knows its position in its list, has three looks for a free cell
// (empty, VIP-only, locked), remembers the last pressed cell and on a tap opens the tooltip panel
// its ToolTip names, at a corner of the touch point.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/task.h"
#include "inventory/items/item_base.h"
#include "ui/event_handlers.h"
#include "ui/image.h"
#include "ui/text.h"

namespace lumivale::InventorySystem {

class Item : public ItemBase,
             public ui::IPointerDownHandler,
             public ui::IPointerUpHandler,
             public ui::IPointerClickHandler,
             public ui::IDropHandler {
 public:
  static constexpr const char* kEmptyLook = "ItemSprites/alpha0";
  static constexpr const char* kVipLook = "ItemSprites/VIP";
  static constexpr const char* kLockLook = "ItemSprites/lock";
  // The scene object that carries the interface camera.
  static constexpr const char* kUiCameraObject = "UICamera";

  int32_t sum = 0;
  std::shared_ptr<ui::Sprite> sprite;
  ProdutItemPtr proItem;
  engine::Ref<ui::Text> sumText;
  engine::Ref<ToolTip> tooltip;
  engine::Ref<engine::Camera> uiCamera;
  engine::Ref<ui::Image> image;
  int32_t dataID = 0;
  std::function<void()> OnClick;

  int32_t GridIndex() const { return gridIndex; }
  void setGridIndex(int32_t index) { gridIndex = index; }
  // The index reduced to a page of the bag grid.
  int32_t FixedGridIndex() const { return PageIndexOf(gridIndex); }
  // A bag grid position as the position within its page.
  static int32_t PageIndexOf(int32_t gridIndex);
  int32_t DataID() const { return IsNull() ? -1 : dataID; }
  bool IsNull() const;
  bool IsLock() const;
  bool IsFull() const { return repeatable || sum >= maxSum; }

  void SetItem(const ItemData& data) override;
  void Clear() override;
  ItemData ToItemData() const override;
  void SetNull();
  void SetNeedVipNull();
  void SetNeedLockNull();

  void AddSum(int32_t num);
  void ChangeSum(int32_t num);
  void AddSum(int32_t num, int32_t& remainder);

  void OnPointerDown(ui::PointerEventData& eventData) override;
  void OnPointerUp(ui::PointerEventData&) override {}
  void OnPointerClick(ui::PointerEventData& eventData) override;
  void OnDrop(ui::PointerEventData&) override {}
  void Use();
  void Delete();

  // The packaged picture of a free-cell look, named after its last path part.
  static std::shared_ptr<ui::Sprite> LookSprite(const std::string& path);
  // The name a cell's picture reports ("alpha0" without a picture).
  static std::string PictureName(const std::shared_ptr<ui::Sprite>& sprite);

 protected:
  void Awake() override;

 private:
  void showLook(const char* path);
  void showSprite(std::shared_ptr<ui::Sprite> s);
  engine::Task pictureTask(ItemData data);
  int32_t gridIndex = -1;
};

}  // namespace lumivale::InventorySystem
