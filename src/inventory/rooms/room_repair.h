#pragma once
// Expiry and repair: the repair price of a room's expired furniture is asked at every room load
// and offered to the room's owner in the repair popup (`ResultOutDateTips`); the bag view opens the
// same popup for expired worn items. Confirming pays the repair, then updates the room's files and
// asks the host to load the room again, or reloads the bag view's lists.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/task.h"
#include "ui/text.h"

namespace lumivale {

class ResultOutDateTips : public engine::Behaviour {
 public:
  static constexpr const char* kPanel = "Prefabs/Panel_OutDate_Tips";
  // The open popup; a second one removes itself.
  static inline engine::Ref<ResultOutDateTips> Instance;

  engine::Ref<ui::Text> glod_text;
  engine::Ref<ui::Text> num_text;  // on the template, never written
  int32_t itemType = 0;             // 1 a room's furniture, 0 worn items
  std::string house_id;             // "0" for worn items

  void init(const std::string& goldStr, int32_t itemType, const std::string& house_id);
  // The confirm button: the repair, then the popup closes.
  void confirm();
  void close();

  static void RegisterPanels();

 protected:
  void Awake() override;
  void OnDestroy() override;
};

class RoomRepair {
 public:
  static constexpr const char* kRepairing = "修复中...";
  static constexpr const char* kRepaired = "修复完毕！";
  static constexpr const char* kRepairFailed = "修复失败：";

  // "<gold>金<money>铜".
  static std::string priceText(int32_t gold, int32_t money);

  // `BaseData::GetExpireRepairPrice`: asks the room's repair price; the reply goes to
  // repairPriceCallBack.
  static void GetExpireRepairPrice(const std::string& house_id);
  static void repairPriceCallBack(const std::optional<std::string>& text);
  // Waits for the repair popup's opener, opens the popup unless it is open and fills it.
  static engine::Task openTips(std::string goldStr, std::string house_id);
  // Opens (or refills) the popup at once, when its opener exists; false when there is none.
  static bool openDialog(const std::string& goldStr, int32_t itemType, const std::string& house_id);
  // `BaseData::repair`: the busy panel, then the repair request; the reply goes to httpCallBack.
  static void repair(const std::string& house_id, int32_t itemType);
  static void httpCallBack(const std::optional<std::string>& text);
};

}  // namespace lumivale
