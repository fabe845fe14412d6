#pragma once
// The family workshop: the user's materials page by page, a production row of up to eight of them
// chosen for the next run, the running run's progress and countdown, and the products that an
// extraction gives (listed in a popup of their own). A material moves between the rows on a
// second tap of its cell; the server decides what a run takes, how long it lasts and what it makes.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "core/dialogs/single_instance.h"
#include "core/records/produt_item.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/task.h"
#include "ui/button.h"
#include "ui/event_handlers.h"
#include "ui/image.h"
#include "ui/slider.h"
#include "ui/text.h"

namespace lumivale {

class FamilyProductItem : public engine::Behaviour {
 public:
  static constexpr int32_t kMaterial = 1;  // a cell of the materials row
  static constexpr int32_t kQueued = 2;    // a cell of the production row

  engine::Ref<ui::Text> name_text, num_text;
  engine::Ref<ui::Image> imgItem;
  int32_t itemType = 0;
  ProdutItemPtr itemData;
  // Armed by a first tap; a second one moves the material. Forgotten when the cell shows another.
  bool isclickOne = false;

  void SetItem(const ProdutItemPtr& item);
  void Clear();
  void btnClick();

 private:
  engine::Task setImg(std::string spId);
};

class FamilyProduct : public SingleInstance<FamilyProduct> {
 public:
  static constexpr const char* kPanel = "Prefabs/FamilyProductPanel";
  static constexpr const char* kLocked = "生产中，不能进行添加删除操作！";
  static constexpr const char* kRowFull = "生产栏已满，最多放入8种材料！";
  static constexpr const char* kNoMaterial = "请添加原材料！";
  static constexpr int kTechCapacity = 8;

  engine::Ref<ui::Text> familyName, levelText, pointText, nextPointText, myPointText, timeText;
  engine::Ref<ui::Slider> progress;
  engine::Ref<ui::Button> btn_product, btn_refine, btn_next, btn_pre;
  std::vector<engine::Ref<FamilyProductItem>> sourceProductItem, techProductItem;
  std::vector<ProdutItemPtr> techProductDataList, sourceProductDataList;
  int32_t maxShowSum = 5;
  int32_t page = 1;
  int32_t count = 0, max_count = 0;
  float time = 0;

  int32_t CurrntPage() const { return page; }
  bool running() const { return max_count > 0; }

  void showInfo();
  void ShowSourceItems() { ShowSourceItems(page); }
  void ShowSourceItems(int32_t shownPage);
  void ShowTechItems();
  void ClearSourcePanle();
  void ClearTechPanle();
  int32_t GetPageSum() const;
  void NextPage();
  void PrevPage();
  // A horizontal swipe of `dx` screen pixels over the materials row.
  void swipe(float dx);
  void productMeth();
  void refineMeth();
  bool AddSourceData(const ProdutItemPtr& item);
  void removeSourceItemData(const ProdutItemPtr& item);
  bool AddTechData(const ProdutItemPtr& item);
  void removeTechItemData(const ProdutItemPtr& item);
  void close();
  static void RegisterPanel();

 protected:
  void Update() override;

 private:
  engine::Task httpGetSourceProductInfo();
  engine::Task httpGetTechProductInfo();
  engine::Task httpRequestProduct(std::string items);
  engine::Task httpRequestRefine();
  bool producing_ = false, refining_ = false;
  int32_t shownSeconds_ = -1;
};

class FamilyGetProduct : public SingleInstance<FamilyGetProduct> {
 public:
  static constexpr const char* kPanel = "Prefabs/FamilyGetProductPanel";
  engine::Ref<engine::GameObject> content;

  void ShowList(const std::vector<ProdutItemPtr>& items);
  void CreateOneItem(const ProdutItemPtr& item);
  void close();
  static void RegisterPanel();

 private:
  int shown_ = 0;
};

// Turns a drag over the materials row into a page change.
class SourceItemPageView : public SingleInstance<SourceItemPageView>,
                           public ui::IBeginDragHandler,
                           public ui::IEndDragHandler {
 public:
  glm::vec2 startPoint{0};
  void OnBeginDrag(ui::PointerEventData& e) override;
  void OnEndDrag(ui::PointerEventData& e) override;

 protected:
  void Start() override;
};

class FamilyProductOpener : public SingleInstance<FamilyProductOpener> {
 public:
  void openPanel();
};

class FamilyGetProductOpener : public SingleInstance<FamilyGetProductOpener> {
 public:
  void openPanel();
};

}  // namespace lumivale
