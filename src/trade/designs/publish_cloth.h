#pragma once
// The publishing centre (its opener on the bottom bar and its five tabs) and its publish form: up
// to 18 of the maker's own clothes picked from a pick list, a picture the host takes and uploads,
// the limited-quantity (101) or limited-time (102) fields with their time wheels, and the
// publication.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/dialogs/single_instance.h"
#include "core/web/http_helper.h"
#include "engine/camera.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/task.h"
#include "inventory/items/item_base.h"
#include "inventory/items/item_tooltip_panel.h"
#include "ui/button.h"
#include "ui/event_handlers.h"
#include "ui/image.h"
#include "ui/input_field.h"
#include "ui/rect_transform.h"
#include "ui/sprite.h"
#include "ui/text.h"

namespace lumivale {

class PublishClothOpener : public SingleInstance<PublishClothOpener> {
 public:
  void openPanel();
};

class PublishClothManager : public SingleInstance<PublishClothManager> {
 public:
  static constexpr const char* kPanel = "Prefabs/PublishClothPanel";
  engine::Ref<engine::GameObject> Selling_Panel, Notice_Panel, Publish_Panel, Attestation_Panel, Verify_Panel;

  void chosie(int32_t i);
  void showInfo(int32_t type) { chosie(type); }
  static void hideDateTime();
  void close();
};

// One item cell: a slot of the form (1), a cell of the pick list (2) or a picture cell of a
// release row (any other value).
class ClothItem : public InventorySystem::ItemBase, public ui::IPointerDownHandler, public ui::IPointerClickHandler {
 public:
  int32_t dataType = 0;
  std::shared_ptr<ui::Sprite> sprite;
  engine::Ref<ui::Text> nameText, sumText;
  engine::Ref<ui::Image> clothImg;
  engine::Ref<engine::Camera> uiCamera;
  engine::Ref<ui::Image> image;
  int32_t gridIndex = -1;
  InventorySystem::ItemData itemData;

  int32_t GridIndex() const { return gridIndex; }
  bool IsNull() const;
  void SetItem(const InventorySystem::ItemData& data) override;
  void SetNull();
  void Clear() override;
  void OnPointerDown(ui::PointerEventData& eventData) override;
  void OnPointerClick(ui::PointerEventData& eventData) override;

 private:
  engine::Task setImage(ProdutItemPtr item);
  void show(const std::shared_ptr<ui::Sprite>& s);
};

class PublishClothToolTipSetting : public InventorySystem::ItemTooltipPanel {
 public:
  static inline engine::Ref<PublishClothToolTipSetting> Instance;
  engine::Ref<ui::Text> makeDate;

  void SetToolTip(const InventorySystem::TooltipData& data, const InventorySystem::ItemData& entry) override;
  void upload();

 protected:
  void Awake() override;
  void OnDestroy() override;
};

class PulishUploadlManager : public SingleInstance<PulishUploadlManager> {
 public:
  engine::Ref<ui::RectTransform> content;
  std::string cellPrefab;
  engine::Ref<ui::RectTransform> canvas;
  std::vector<engine::Ref<ClothItem>> _itemList;

  void showItem();
  void getSellClothItems(const std::string& url, int32_t status);
  void getClothSellCallBack(const std::optional<std::string>& text);
  void initItem();
  void clearPanel();
  void refresh();
  void close();

 protected:
  void Start() override { showItem(); }
};

// The fields of one sub-tab; each answers its part of the request, or nothing after a toast.
class PublishFormBase : public engine::Behaviour {
 public:
  static constexpr const char* kTooSoon = "时间必须大于24小时！";
  static constexpr const char* kMoneyTooLow = "不能小于100铜！";
  static constexpr const char* kNotANumber = "请输入整数！";
  static constexpr const char* kNoTime = "发布时间格式不正确！";

  engine::Ref<ui::InputField> dateInput;
  engine::Ref<ui::Text> timeTxt;
  engine::Ref<ui::InputField> colorInput, typeInput, nameInput, goldInput, moneyInput;
  std::vector<std::shared_ptr<ui::Sprite>> Arrows;
  engine::Ref<ui::Text> showTime;
  engine::Ref<ui::Image> arrowImage;
  engine::Ref<engine::GameObject> choiceTimeObj;
  engine::Ref<ui::Button> choiceBtn;
  bool wheelShown = false;
  // The calendar of the date field: its picked day goes into the field as "yyyy-MM-dd".
  engine::Ref<engine::GameObject> dateWheel;

  virtual std::optional<WebForm> getForm() = 0;
  void toggleDateWheel();
  // Opens the wheel, or closes it and copies its time into the label.
  void toggleWheel();
  void closeWheel();
  // The field's text as a whole number when it is one.
  static std::optional<int64_t> number(const engine::Ref<ui::InputField>& field);
  // Keeps a field's number within lo..hi (`emptyIsLo`: an empty field becomes lo).
  static void clampField(const engine::Ref<ui::InputField>& field, int lo, int hi, bool emptyIsLo, int above);

 protected:
  // The release time text and the checks both sub-tabs share, or nothing after a toast.
  std::optional<std::string> releaseTime();
  // The price checks, or nothing after a toast; gold 0 when empty.
  std::optional<std::pair<int64_t, std::string>> price();
  void findWheel(const char* label, const char* arrows, const char* wheel, const char* button);
  void Start() override;
  void Update() override;
  virtual const char* wheelNames(int i) const = 0;
};

class PublishLimitlManager : public PublishFormBase {
 public:
  static inline engine::Ref<PublishLimitlManager> Instance;
  engine::Ref<ui::InputField> numInput;
  bool isShowChoiceTime = false;

  std::optional<WebForm> getForm() override;
  void StartChoiceTime() { toggleWheel(); }
  void onNumValuaChange() { clampField(numInput, 1, 99, true, 98); }

 protected:
  void Awake() override;
  void OnDestroy() override;
  void Update() override;
  const char* wheelNames(int i) const override;
};

class PublishTimeLimitlManager : public PublishFormBase {
 public:
  static inline engine::Ref<PublishTimeLimitlManager> Instance;
  engine::Ref<ui::InputField> miniInputField;
  engine::Ref<ui::InputField> num1, scale1, num2, scale2, num3, scale3, num4, scale4;
  bool isShowtimeChoiceTime = false;

  std::optional<WebForm> getForm() override;
  void StartTimeChoiceTime() { toggleWheel(); }
  void onMinValuaChange() { clampField(miniInputField, 1, 60, true, 59); }
  static void onValueChange(const engine::Ref<ui::InputField>& field) { clampField(field, 1, 99, false, 98); }

 protected:
  void Awake() override;
  void OnDestroy() override;
  void Update() override;
  const char* wheelNames(int i) const override;
};

class PublishPanelManager : public SingleInstance<PublishPanelManager> {
 public:
  static constexpr const char* kEmptyList = "出售列表不能为空，请添加出售的列表！";
  static constexpr const char* kPublished = "发布成功!";
  static constexpr int32_t maxShowSum = 18;

  engine::Ref<engine::GameObject> limit_Panel, timeLimit_Panel, upload_panel;
  std::vector<engine::Ref<ClothItem>> itemList;
  int32_t currType = 101;
  engine::Ref<ui::Image> uploadImg1, uploadImg2;
  std::map<int32_t, std::vector<InventorySystem::ItemData>> itemTypeDataList;
  std::vector<InventorySystem::ItemData> dataList;
  std::string path;
  int32_t page = 1;

  PublishPanelManager() {
    itemTypeDataList[101];
    itemTypeDataList[102];
  }
  int32_t CurrntPage() const { return page; }
  void chosie(int32_t i);
  void ShowItems(int32_t p);
  bool addItemData(const InventorySystem::ItemData& data);
  void removeItemData(const InventorySystem::ItemData& data);
  void addUploadItem(const InventorySystem::ItemData& data);
  void removeUploadItem(const InventorySystem::ItemData& data);
  void ClearPanle();
  void showUploadPanelOrNot(bool shown);
  void uploadPic();
  // The host's name of the uploaded picture; answers whether the form took it.
  bool message(const std::string& str);
  void viewImg();
  void publishCloth();

 protected:
  void Start() override { ShowItems(1); }

 private:
  engine::Task loadImg(std::string urlPath, int generation);
  engine::Task publish();
  std::vector<InventorySystem::ItemData>* current();
  int pictureGeneration_ = 0;
  bool publishing_ = false;
};

}  // namespace lumivale
