#pragma once
// The lists of the publishing centre: the releases on sale (limited quantity and limited time,
// tab 1), the announced releases (tab 2) and the designs waiting for review (tab 5); the on-sale
// tab's switch between its two lists; the release row with its item cells, its countdown and its
// buttons.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/dialogs/single_instance.h"
#include "core/web/http_helper.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/task.h"
#include "inventory/items/item_base.h"
#include "trade/designs/cloth_item_data.h"
#include "ui/button.h"
#include "ui/image.h"
#include "ui/text.h"

namespace lumivale {

class ClothItem;

class PublishClothItem : public InventorySystem::ItemBase {
 public:
  engine::Ref<ui::Text> nameText, timeText, autherText, typeText, giftText, colorText, sexText, limitNumText, priceText,
      timeLeftTxt;
  engine::Ref<ui::Image> effImg;
  engine::Ref<engine::GameObject> showJuBao;
  engine::Ref<ui::Button> signUpBtn;
  engine::Ref<engine::GameObject> content;
  std::string cellPrefab;
  int32_t oprType = 1;  // 1 on sale, 2 announced, 3 review
  std::shared_ptr<ClothItemData> itemData;
  double GameTime = 0;
  double TimeLeft = 0;
  std::vector<engine::Ref<ClothItem>> cells;

  void setItem(std::shared_ptr<ClothItemData> data);
  void CreateOneItem(const InventorySystem::ItemData& entry);
  void click();
  void baoming();
  void buy();
  void jubao();
  void showReport();
  void viewPic();
  // "1天1小时", "1小时30分", "1:15".
  static std::string countdownText(double secondsLeft);

 protected:
  // A row shown again goes on counting from the time left.
  void OnEnable() override;

 private:
  engine::Task TimeCountDown();
  bool counting_ = false;
};

// What the four lists share: the rows of the records of the last request.
class DesignListBase : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> content;
  std::string rowPrefab;
  std::vector<engine::Ref<PublishClothItem>> clothItemList;
  std::vector<std::shared_ptr<ClothItemData>> clothDataList;

  void showItem();
  void clearPanel();
  void CreateOneItem(const std::shared_ptr<ClothItemData>& data);
  void RemoveItem(const std::shared_ptr<ClothItemData>& data);
  void refresh();
  // The reply of a list request; one older than the last showItem is dropped.
  void listCallBack(int generation, const std::optional<std::string>& text);

 protected:
  virtual const char* path() const = 0;
  virtual WebForm form() const = 0;
  virtual DesignKeys keys() const = 0;
  virtual int32_t oprType() const = 0;
  virtual bool loadsWhenCreated() const { return true; }
  void Start() override;

 private:
  void queryInfo();
  int generation_ = 0;
};

template <class Self>
class DesignList : public DesignListBase {
 public:
  static inline engine::Ref<Self> Instance;

 protected:
  void Awake() override { ClaimSingleInstance(Instance, static_cast<Self*>(this)); }
  void OnDestroy() override {
    if (Instance.get() == static_cast<Self*>(this)) Instance = nullptr;
  }
};

class SellingLimitPanelManager : public DesignList<SellingLimitPanelManager> {
 protected:
  const char* path() const override { return "/invoke/itemshop/get_cloth_sale"; }
  WebForm form() const override;
  DesignKeys keys() const override { return DesignKeys::EnrolAndLeave; }
  int32_t oprType() const override { return 1; }
};

class SellingTimeLimitPanelManager : public DesignList<SellingTimeLimitPanelManager> {
 protected:
  const char* path() const override { return "/invoke/itemshop/get_cloth_sale"; }
  WebForm form() const override;
  DesignKeys keys() const override { return DesignKeys::EnrolAndLeave; }
  int32_t oprType() const override { return 1; }
  bool loadsWhenCreated() const override { return false; }
};

class NoticePanelManager : public DesignList<NoticePanelManager> {
 protected:
  const char* path() const override { return "/invoke/itemshop/get_cloth_foreshow"; }
  WebForm form() const override;
  DesignKeys keys() const override { return DesignKeys::Common; }
  int32_t oprType() const override { return 2; }
};

class VerifyPanelManager : public DesignList<VerifyPanelManager> {
 protected:
  const char* path() const override { return "/invoke/itemshop/get_cloth_for_check"; }
  WebForm form() const override;
  DesignKeys keys() const override { return DesignKeys::Report; }
  int32_t oprType() const override { return 3; }
};

class SellingPanelManager : public SingleInstance<SellingPanelManager> {
 public:
  engine::Ref<engine::GameObject> limit_Panel, timeLimit_Panel;
  int32_t currType = 101;

  void chosie(int32_t i);
  void showInfo() { chosie(currType); }
  void showInfo(int32_t) { chosie(currType); }

 protected:
  void Start() override { chosie(currType); }
};

}  // namespace lumivale
