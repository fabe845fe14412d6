#pragma once
// The tooltip of an item in the user's bag: its details, the actions the item allows, and `dress`,
// the one place that decides what using an item means (wear it, wear a ring or an effect, open
// another feature's panel, or spend it on the web interface).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "core/bus/message.h"
#include "core/state/task_constant.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "inventory/items/item_data.h"
#include "inventory/items/item_tooltip_panel.h"
#include "ui/text.h"

namespace lumivale {
class ResultTips;
}

namespace lumivale::InventorySystem {

// Panels of features built elsewhere that item use opens; an empty slot does nothing.
struct ItemUseSlots {
  std::function<void(int32_t itemId, const std::string& name)> openTurnTable;  // TurnTableSettingOperner::open
  std::function<void(int32_t itemId)> openSelectPerson;                       // SelectPersonGridOpener::openGrid
  std::function<void(int32_t itemId)> openFamilyCreate;                       // FamilyCreateOpener + initData
  std::function<void()> openFamilyRename;                                     // FamilyChgNameOpener::openPanel
  std::function<void(const std::string& nickname)> openDelMaster;             // DelMasterOperner::open
  std::function<void()> openDelStudent;                                       // DelStudentNameOperner::open
  std::function<void(int32_t itemId, const std::string& name)> openDelete;    // ItemDelOpener + init
  std::function<void(int32_t itemId, int32_t num)> openSplit;                 // SplitOpener + initData
  std::function<void(int32_t itemId, int32_t maxNum, int32_t gold, int32_t money)> openProduce;  // ProduceOpener
  std::function<void(int32_t itemId)> openClearScore;                         // ClearScoreGridOpener::openPanel
  std::function<void(int32_t itemId)> removeFromLocker;                       // StorageInvItemGrid::removeItem

  static ItemUseSlots& slots();
  static void reset() { slots() = ItemUseSlots{}; }
};

class ToolTipSetting : public ItemTooltipPanel {
 public:
  static constexpr const char* kRingWorn = "您身上已穿戴了戒指，请先把身上戒指脱下!";
  static constexpr const char* kEffectWorn = "您身上已穿戴了特效，请先把身上特效脱下!";
  static constexpr const char* kSexMismatch = "性别不匹配!";
  static constexpr const char* kNotWearable = "此物品不能穿身上!";
  static constexpr const char* kUnpackSuit = "服装套件将被拆解，确定要继续吗？";
  static constexpr const char* kGoldenBox = "您消耗了一把黄金钥匙，恭喜您获得了:";

  static inline engine::Ref<ToolTipSetting> Instance;

  engine::Ref<engine::GameObject> cloth_panel, other_panel, panel_vote;
  engine::Ref<ui::Text> makeDate;
  engine::Ref<ui::Text> other_type, other_date, other_labeldate, other_makedate, other_labelmakedate, other_description;
  engine::Ref<engine::GameObject> btn_use, btn_split, btn_open, btn_produce, btn_xunbao;

  void SetToolTip(const TooltipData& toolTipData, const ItemData& data) override;

  void dress();
  void delete_();
  void split();
  void produce();
  void open();
  void xunbao();
  void Vote();
  void EditVote();
  void ViewVote();
  void finishToReadDiy() { finishTask(TaskConstant::TASK_1020); }

  // Records a worn status on the server; when the server refuses, `rollback` undoes the change on
  // the client and the reason is shown.
  static void updateServer(int32_t status, int32_t item_id, std::function<void()> rollback = {});
  static void finishTask(int32_t taskId);

  // Reply handlers; each acts on the entry and tab of its request.
  static void httpCallBack(const std::optional<std::string>& reply);
  static void useCallBack(const std::optional<std::string>& reply, const ItemData& entry, ItemType tab);
  static void st1CallBack(const std::optional<std::string>& reply);
  static void xunbaoCallBack(const std::optional<std::string>& reply);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  // Steps W: into the worn grid, out of the bag's current tab; false when the worn grid refuses.
  static bool wear(const ItemData& entry, ItemType tab);
  // Undoes `wear` and the avatar changes named by `parts` / `effect`.
  static void unwear(const ItemData& entry, ItemType tab, const std::vector<ProdutItemPtr>& parts,
                     int32_t effectId, const std::string& effect);
};

// The confirm dialog, opened when it is not (none without its opener).
ResultTips* confirmDialog();
// Parses a reply text; nothing for a missing or unreadable one, or one whose "error" was shown.
std::optional<Json> readReply(const std::optional<std::string>& reply);
// Closing the bag and restoring the room interface, as item use does before another panel opens.
void closeBag();
void restoreRoomInterface();

}  // namespace lumivale::InventorySystem
