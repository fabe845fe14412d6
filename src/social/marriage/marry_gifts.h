#pragma once
// The wedding's panels: the guests' gift panel (the couple's pictures, the gift kinds, an amount,
// "sh") and the couple's red-envelope panel (the envelope kinds, a throw of 10 pieces, 20 of "hb2",
// after a question: "si"). The couple's panel only hides while the wedding runs.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/dialogs/single_instance.h"
#include "engine/object.h"
#include "social/marriage/marry_list.h"
#include "social/marriage/marry_menu.h"
#include "ui/image.h"
#include "ui/input_field.h"
#include "ui/rect_transform.h"
#include "ui/text.h"

namespace lumivale {

// A red-envelope row: the price of one throw.
class MarryHongBaoItem : public MarryModeItem {
 public:
  // Pieces in one throw of a kind.
  static int32_t pieces(const std::string& kind) { return kind == "hb2" ? 20 : 10; }
  static std::string throwPrice(const MarryModeItemData& kind);

 protected:
  std::string priceText(const MarryModeItemData& data) const override { return throwPrice(data); }
};

// What the two panels share: the recycled list of kinds (no parking) and the selection.
class MarryWeddingList : public MarryKindList {
 public:
  engine::Ref<ui::Text> nameTxt, priceTxt;
  engine::Ref<ui::RectTransform> content;
  RecycledLayout layout{Direction::Vertical, 5, 245, 265, 100};
  MarryKinds currentList;
  std::optional<MarryModeItemData> selectitemData;
  std::vector<engine::Ref<MarryModeItem>> rows;

  void ShowItems();
  void OnValueChanged(glm::vec2 position);
  void CreateOneItem(int index);
  void ClearCurrentItem();
  int GetCurIndex() const;
  glm::vec2 GetPositionByIndex(int i) const override { return layout.GetPositionByIndex(i); }
  void UpdateContentSize();
  int ItemTotalCount() const { return static_cast<int>(currentList.size()); }

 protected:
  void Start() override;
  virtual MarryKinds kinds() = 0;
  virtual const char* rowTemplate() const = 0;
  static std::optional<MarryKinds> giftList(int type);
};

class MarryGiftGrid : public MarryWeddingList {
 public:
  static constexpr const char* kPanel = "Prefabs/MarryGiftGrid";
  static constexpr const char* kRow = "Prefabs/MarryGiftItem";
  static inline engine::Ref<MarryGiftGrid> Instance;
  engine::Ref<ui::InputField> num_inputField;
  engine::Ref<ui::Image> groomImg, bridemImg;

  std::optional<MarryKinds> getMarryGiftList() { return giftList(0); }
  void showCoupleImg(int32_t groom, int32_t bride);
  void setSelectItem(const MarryModeItemData& kind) override;
  void setNeedPayNum(int32_t amount);
  void AddNum();
  void RemindNum();
  void onValuaChange();
  void editBuynum();
  void send();
  void close();
  void panelClose();
  static void RegisterPanel();

 protected:
  void Awake() override;
  void OnDestroy() override;
  MarryKinds kinds() override { return getMarryGiftList().value_or(MarryKinds{}); }
  const char* rowTemplate() const override { return kRow; }
  void Start() override;
};

class MarryHongbaoGrid : public MarryWeddingList {
 public:
  static constexpr const char* kPanel = "Prefabs/MarryHongbaoGrid";
  static constexpr const char* kRow = "Prefabs/MarryHongBaoItem";
  static constexpr const char* kQuestion = "确定投放投放 红包/狗粮 吗？";
  static inline engine::Ref<MarryHongbaoGrid> Instance;
  engine::Ref<engine::GameObject> marryPanel, hideButton;
  bool isInMarry = false;

  std::optional<MarryKinds> getCurrentHongbaoList() { return giftList(1); }
  void setSelectItem(const MarryModeItemData& kind) override;
  void setIsInMarry(bool flag) { isInMarry = flag; }
  void send();
  void sendHongbao();
  void close();
  void showPanel();
  static void RegisterPanel();

 protected:
  void Awake() override;
  void OnDestroy() override;
  MarryKinds kinds() override { return getCurrentHongbaoList().value_or(MarryKinds{}); }
  const char* rowTemplate() const override { return kRow; }
};

class MarrayGiftOpener : public SingleInstance<MarrayGiftOpener> {
 public:
  int32_t groom = 0, bride = 0;
  void setMarryPlayer(int32_t g, int32_t b) {
    groom = g;
    bride = b;
  }
  void clearMarryPlayer() { groom = bride = 0; }
  void openGiftGrid();
};

// Its object carries the UIShowController the wedding start asks.
class MarrayHongbaoOpener : public SingleInstance<MarrayHongbaoOpener> {
 public:
  void open();
  // UIShowController::showMicOrNot on this opener's object.
  static void showMicOrNot(int32_t mode);
};

void RegisterWeddingPanels();

}  // namespace lumivale
