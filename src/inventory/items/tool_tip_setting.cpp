/*
 * Fills the tooltip of the chosen bag item and carries out what its buttons ask for. SetToolTip
 * keeps a copy of the entry in itemData, which the button methods read, so it has to run before
 * them. Wearing changes the client first and is undone if the server reports an error, while an
 * item spent through the web interface leaves the bag only after a good reply. Other features'
 * panels are reached through the functions in ItemUseSlots. The reply handlers are static and get
 * the entry and tab they need as arguments, so the tooltip may show another item, or be gone, by
 * then.
 */
#include "inventory/items/tool_tip_setting.h"

#include <algorithm>

#include "commands/maze_move.h"
#include "core/bus/e_model_message.h"
#include "core/dialogs/popup_opener.h"
#include "core/dialogs/result_tips.h"
#include "core/dialogs/rich_text.h"
#include "core/dialogs/single_instance.h"
#include "core/dialogs/tips_opener.h"
#include "core/host/host_message.h"
#include "core/net/network_manager.h"
#include "core/state/base_data.h"
#include "core/state/user.h"
#include "core/state/task_constant.h"
#include "core/web/global_vars.h"
#include "core/web/http_helper.h"
#include "core/web/http_tool.h"
#include "core/widgets/ui_show_controller.h"
#include "engine/application.h"
#include "engine/debug_log.h"
#include "inventory/bag/bag_panel_controls.h"
#include "inventory/bag/bag_scene_manager.h"
#include "inventory/bag/bag_slots.h"
#include "inventory/bag/item.h"
#include "core/records/item_entry_reader.h"
#include "inventory/bag/item_grid.h"
#include "inventory/bag/item_grid2.h"
#include "scene/avatars/spawn_point_hero.h"
#include "ui/rect_transform.h"

namespace lumivale::InventorySystem {

namespace {

const std::string kWhite = lumivale::RichText::HexColor::White;

// A string is taken bare, because dump would put it in quotes; a number such as 5 becomes its
// digits.
std::string text(const Json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }

bool containsCode(const std::string& sp, const char* code) { return sp.find(code) != std::string::npos; }

void sendSocket(const std::string& code, Json body) {
  if (auto* net = NetworkManager::GetInstance()) net->SendPacket(code, Message(code, std::move(body), 0), 20);
}

}  // namespace

ResultTips* confirmDialog() { return TipsOpener::confirmDialog(); }

// The local static is built on first use, so features can fill their slots in whatever order they
// register.
ItemUseSlots& ItemUseSlots::slots() {
  static ItemUseSlots s;
  return s;
}

std::optional<Json> readReply(const std::optional<std::string>& reply) {
  if (!reply || reply->empty()) return std::nullopt;
  // With exceptions off, unreadable text gives a discarded value. That is not an object, so the
  // next check rejects it along with arrays and plain numbers.
  Json json = Json::parse(*reply, nullptr, false);
  if (!json.is_object()) return std::nullopt;
  // The colour goes with the toast, not into the host's text.
  if (HttpHelper::ShowReplyError(json)) return std::nullopt;
  return json;
}

void closeBag() {
  if (InventoryBagController* bag = InventoryBagController::Instance.get()) bag->closePanel();
}

void restoreRoomInterface() {
  if (InventoryBagController* bag = InventoryBagController::Instance.get())
    if (auto* ui = bag->gameObject().GetComponent<UIShowController>()) ui->showMicOrNot(false);
}

void ToolTipSetting::Awake() {
  ClaimSingleInstance(Instance, this);
}

void ToolTipSetting::OnDestroy() {
  if (Instance.get() == this) Instance = nullptr;
}

void ToolTipSetting::SetToolTip(const TooltipData& data, const ItemData& entry) {
  // dress puts on these parts for a suit, so those of the item shown before must not remain.
  clothsetItems.clear();
  putText(title, data.name);
  putText(price, data.price);
  const ProdutItem* item = entry.proItem.get();
  // An entry without a record gets category 0, which is neither clothing nor usable.
  const int32_t category = item ? item->category_id : 0;
  // The first range leaves out its upper end and the second includes it: 20903 and 110 are
  // clothing, 20904 is not.
  const bool clothing = (category >= 20000 && category < 20904) || (category >= 100 && category <= 110);
  if (clothing) {
    showObject(cloth_panel, true);
    showObject(other_panel, false);
    putText(type, data.type);
    setDesign(data);
    putText(timeout, data.timeout);
    putText(makeDate, dayOf(data.make_date));
    putText(property, data.property);
    showPartsOrDescription(item, data);
  } else {
    showObject(cloth_panel, false);
    showObject(other_panel, true);
    putText(other_type, data.type);
    putText(other_description, data.introduction);
    // Label and date are hidden together when the item has none, which also keeps the previous
    // item's date out of sight.
    const bool made = item && !item->make_date.empty();
    showObject(other_labelmakedate, made);
    showObject(other_makedate, made);
    if (made) putText(other_makedate, dayOf(item->make_date));
    const bool until = item && !item->use_until.empty();
    showObject(other_labeldate, until);
    showObject(other_date, until);
    if (until) putText(other_date, item->use_until);
  }
  showObject(text_bind, item && item->bind == 1);
  // The buttons act on this copy, not on whatever the bag selects later.
  itemData = entry;
  showObject(btn_split, entry.num >= 2);
  const User* user = User::instance.get();
  // Copies can be ordered only by the maker of the design, and only from a bound item.
  showObject(btn_produce, item && item->is_diy == 1 && item->bind == 1 && user && item->maker_id == user->user_id);
  // Clothing from 20000 up is missing here on purpose of the check below: it gets the clothing
  // panel but no use button.
  static const std::vector<int32_t> usable{40101, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 40401, 40102, 40204, 40205, 40106};
  const bool canUse = std::find(usable.begin(), usable.end(), category) != usable.end();
  showObject(btn_use, canUse);
  // These are hidden for every item first, since the previous one may have shown them; the codes
  // below then swap the use button for at most one of them.
  showObject(btn_open, false);
  showObject(btn_xunbao, false);
  showObject(panel_vote, false);
  if (canUse && item) {
    if (item->sp_id == "wc02") {
      showObject(btn_use, false);
      showObject(btn_open, true);
    } else if (item->sp_id == "wc03") {
      showObject(btn_use, false);
      showObject(btn_xunbao, true);
    } else if (item->sp_id == "cz2") {
      showObject(btn_use, false);
      showObject(panel_vote, true);
    }
  }
}

bool ToolTipSetting::wear(const ItemData& entry, ItemType tab) {
  ItemGrid2* worn = ItemGrid2::Instance.get();
  // The worn grid is asked first because it can refuse, and the bag then still holds the item.
  if (worn && !worn->AddItem(entry)) return false;
  if (ItemGrid* bag = ItemGrid::Instance.get()) {
    bag->RemoveItem(tab, entry.id);
    bag->Refresh();
  }
  if (worn) worn->Refresh(false);
  return true;
}

// Callers pass either an effect or parts: clothing comes with an empty effect and id 0, a ring or
// an effect with no parts.
void ToolTipSetting::unwear(const ItemData& entry, ItemType tab, const std::vector<ProdutItemPtr>& parts,
                            int32_t effectId, const std::string& effect) {
  if (ItemGrid2* worn = ItemGrid2::Instance.get()) {
    worn->RemoveItem(entry.id);
    worn->Refresh(false);
  }
  if (ItemGrid* bag = ItemGrid::Instance.get()) {
    bag->AddLeftToRightItem(tab, entry);
    bag->Refresh();
  }
  if (!effect.empty()) {
    if (BagSceneManager* view = BagSceneManager::Instance.get()) view->DelEffect(effectId, effect);
  }
  for (const ProdutItemPtr& p : parts) itemToAvatars(*p, false);
}

void ToolTipSetting::dress() {
  // A local copy, because the reply handlers below capture it and itemData may hold another item
  // when they run.
  const ItemData entry = itemData;
  const ProdutItemPtr item = entry.proItem;
  if (!item) return;
  const ItemGrid* bag = ItemGrid::Instance.get();
  // Remembered now so that a rollback puts the item back into the tab it came from.
  const ItemType tab = bag ? bag->currentType : ItemType::Bag;
  const int32_t category = item->category_id;
  // Counts worn entries of exactly this category, so rings and effects do not use up each other's
  // limit.
  const auto wornCount = [](int32_t cat) {
    int n = 0;
    if (ItemGrid2* worn = ItemGrid2::Instance.get())
      for (const auto& [id, e] : worn->allItemData)
        if (e.proItem && e.proItem->category_id == cat) ++n;
    return n;
  };
  const auto wearEffect = [&](const std::string& effect, const char* refused, int limit) {
    if (wornCount(category) >= limit) {
      ResultTips::ShowToastUI(refused, nullptr, kWhite);
      return false;
    }
    if (!wear(entry, tab)) return false;
    if (BagSceneManager* view = BagSceneManager::Instance.get()) view->AddEffect(item->item_id, effect);
    // The rollback captures by value, since it runs after dress has returned and its locals are
    // gone.
    updateServer(1, item->item_id, [entry, tab, id = item->item_id, effect] { unwear(entry, tab, {}, id, effect); });
    return true;
  };
  if (category == 40204) {
    // The first three characters of the code name the ring's effect, so "abc12" would give "abc".
    wearEffect(item->sp_id.substr(0, 3), kRingWorn, 1);
    return;
  }
  if (category == 40401) {
    const User* user = User::instance.get();
    // With one effect already worn, a user of special_type 100 passes the check (1 is below 2) and
    // others are refused (1 reaches 1). The task counts only when the effect really went on.
    if (wearEffect(item->sp_id, kEffectWorn, user && user->special_type == 100 ? 2 : 1) && containsCode(item->sp_id, "wf"))
      finishTask(TaskConstant::TASK_1024);
    return;
  }
  if (category == 40102) {
    engine::GameObject* canvas = engine::GameObject::Find("Canvas");
    // Nothing leaves the bag here; the dialog receives the entry's id and takes over.
    ResultTips::ShowChangeGoldUI(canvas ? &canvas->transform() : nullptr, entry.id);
    return;
  }
  if (category == 40101 || category == 40106 || category == 40205) {
    auto& s = ItemUseSlots::slots();
    const std::string& sp = item->sp_id;
    // These codes must match in full. A code without a branch of its own falls through to the web
    // request at the end of the chain.
    if (sp == "cz5") {
      if (s.openTurnTable) s.openTurnTable(item->item_id, item->name);
      closeBag();
    } else if (sp == "cz1") {
      // An unset slot opens nothing, but the bag still closes and the message is still sent.
      if (s.openSelectPerson) s.openSelectPerson(item->item_id);
      closeBag();
      // Vote sends the same message with type 2.
      sendSocket("bk", Json{{"item_id", item->item_id}, {"type", 1}});
    } else if (sp == "ga1") {
      if (s.openFamilyCreate) s.openFamilyCreate(item->item_id);
      closeBag();
    } else if (sp == "ga2") {
      if (s.openFamilyRename) s.openFamilyRename();
      closeBag();
    } else if (sp == "st1") {
      // The panel needs the master's nickname, so st1CallBack opens it and closes the bag; if the
      // server reports an error, the bag stays open.
      if (HttpTool* http = HttpTool::GetInstance()) http->Post("/invoke/master/getMasterInfo", {{"Token", BaseData::uuid}}, st1CallBack);
    } else if (sp == "st2") {
      if (s.openDelStudent) s.openDelStudent();
      // Goes before closeBag because it reaches the interface through the bag's controller.
      restoreRoomInterface();
      closeBag();
    } else if (sp == "ql1") {
      if (s.openClearScore) s.openClearScore(entry.id);
      restoreRoomInterface();
      closeBag();
    } else if (HttpTool* http = HttpTool::GetInstance()) {
      // The unit is not taken from the bag yet; useCallBack does that once the server has
      // accepted.
      http->Post("/invoke/item/use",
                 {{"Token", BaseData::uuid}, {"item_id", entry.id}, {"amount", 1}, {"key_info", GlobalVars::UUID_CRYPT_KEY}},
                 [entry, tab](const std::optional<std::string>& reply) { useCallBack(reply, entry, tab); });
    }
    return;
  }
  if (category >= 100 && category <= 110) {
    // dress_sex runs one above the user's sex: a user with 0 fits clothes with 1, and a user with
    // 1 fits clothes with 2.
    if (const User* user = User::instance.get(); user && user->sex + 1 != item->dress_sex) {
      ResultTips::ShowToastUI(kSexMismatch, nullptr, kWhite);
      return;
    }
    if (!wear(entry, tab)) return;
    // A single garment is its own only part. A suit uses the parts gathered for the tooltip, or
    // reads them from its own definition when there are none.
    std::vector<ProdutItemPtr> parts = category == 100 ? clothsetItems : std::vector<ProdutItemPtr>{item};
    if (category == 100 && parts.empty()) parts = suitParts(item->custom_def);
    for (const ProdutItemPtr& p : parts) itemToAvatars(*p, true);
    // The same list goes to the rollback, so it takes off exactly the parts put on above.
    updateServer(1, item->item_id, [entry, tab, parts] { unwear(entry, tab, parts, 0, {}); });
    finishTask(TaskConstant::TASK_1004);
    return;
  }
  // The categories in SetToolTip's usable list have all returned by now, so this answers a call
  // for something without a use button.
  ResultTips::ShowToastUI(kNotWearable, nullptr, kWhite);
}

void ToolTipSetting::delete_() {
  if (auto& open = ItemUseSlots::slots().openDelete; open && itemData.proItem) open(itemData.proItem->item_id, itemData.proItem->name);
}

void ToolTipSetting::split() {
  const ProdutItem* item = itemData.proItem.get();
  if (!item) return;
  // For a suit, splitting means unpacking it into its clothes, which is confirmed first; other
  // items go to the count dialog.
  if (item->category_id != 100) {
    if (auto& open = ItemUseSlots::slots().openSplit) open(itemData.id, itemData.num);
    return;
  }
  if (!TipsOpener::Instance.get()) return;
  // The id travels in a std::any, so the receiver has to cast to the exact type of itemData.id.
  if (ResultTips* tips = confirmDialog()) tips->init(kUnpackSuit, EModelMessage::BG_QESTROY_CLOTH_PKG, std::any(itemData.id));
}

void ToolTipSetting::produce() {
  const ProdutItem* item = itemData.proItem.get();
  // The dialog stops one below the limit it is given, so 99 allows 1 to 98 copies.
  if (auto& open = ItemUseSlots::slots().openProduce; open && item) open(itemData.id, 99, item->gold, item->money);
}

void ToolTipSetting::open() {
  if (HttpTool* http = HttpTool::GetInstance())
    http->Post("/invoke/item/golden_box", {{"Token", BaseData::uuid}, {"item_id", itemData.id}}, httpCallBack);
}

void ToolTipSetting::xunbao() {
  if (HttpTool* http = HttpTool::GetInstance())
    http->Post("/invoke/treasurehunt/first_enter", {{"Token", BaseData::uuid}, {"item_id", itemData.id}}, xunbaoCallBack);
}

void ToolTipSetting::Vote() {
  // The record's id is preferred; the entry's own id serves when there is no record.
  const int32_t id = itemData.proItem ? itemData.proItem->item_id : itemData.id;
  closeBag();
  sendSocket("bk", Json{{"item_id", id}, {"type", 2}});
}
void ToolTipSetting::EditVote() { sendSocket("ql", Json{{"item_id", itemData.proItem ? itemData.proItem->item_id : itemData.id}}); }
void ToolTipSetting::ViewVote() { sendSocket("qi", Json{{"item_id", itemData.proItem ? itemData.proItem->item_id : itemData.id}}); }

void ToolTipSetting::updateServer(int32_t status, int32_t item_id, std::function<void()> rollback) {
  // The status is part of the field's name and the item is its value: status 1 for item 42 sends
  // "status_1" with 42.
  if (HttpTool* http = HttpTool::GetInstance())
    http->Post("/invoke/item/status_update2", {{"Token", BaseData::uuid}, {"status_" + std::to_string(status), item_id}},
               [rollback = std::move(rollback)](const std::optional<std::string>& reply) {
                 // Without a reply the client keeps its change; the rollback answers a reported
                 // error.
                 if (!reply) return;
                 Json json = Json::parse(*reply, nullptr, false);
                 // The error check comes first so that the reason is shown even when no rollback
                 // was given.
                 if (HttpHelper::ShowReplyError(json) && rollback) rollback();
               });
  BagSceneManager::isAdd = true;
}

void ToolTipSetting::finishTask(int32_t taskId) { TaskConstant::finishTask(taskId); }

void ToolTipSetting::httpCallBack(const std::optional<std::string>& reply) {
  auto json = readReply(reply);
  if (!json) return;
  const std::string got = json->contains("m") ? text((*json)["m"]) : std::string();
  // The reply is read only for what was won, so the tab is emptied and loaded again instead of
  // being edited entry by entry.
  if (ItemGrid* bag = ItemGrid::Instance.get()) bag->allItemData[ItemType::Tool].clear();
  if (BagSceneManager* view = BagSceneManager::Instance.get()) view->LoadItems(2, false, false);
  if (ResultTips* tips = confirmDialog()) tips->init(kGoldenBox + got, ResultTips::ResultMessageType::Null);
}

void ToolTipSetting::useCallBack(const std::optional<std::string>& reply, const ItemData& entry, ItemType tab) {
  auto json = readReply(reply);
  if (!json) return;
  if (ItemGrid* bag = ItemGrid::Instance.get()) {
    // Looked up again because the count may have changed since the request; entry.num is the older
    // value.
    const ItemData* now = bag->allItemData[tab].get(entry.id);
    // A stack of 3 drops to 2 and stays, while a last unit takes its entry with it.
    if (now && now->num > 1)
      bag->RemoveItem(tab, entry.id, 1);
    else
      bag->RemoveItem(tab, entry.id);
    bag->Refresh();
  }
  if (auto m = json->find("message"); m != json->end()) ResultTips::ShowToastUI(text(*m), nullptr, kWhite);
  if (entry.proItem && containsCode(entry.proItem->sp_id, "vi")) finishTask(TaskConstant::TASK_1018);
}

void ToolTipSetting::st1CallBack(const std::optional<std::string>& reply) {
  auto json = readReply(reply);
  if (!json) return;
  // A reply without a nickname still opens the panel, with an empty name.
  const std::string nickname = json->contains("nickname") ? text((*json)["nickname"]) : std::string();
  if (auto& open = ItemUseSlots::slots().openDelMaster) open(nickname);
  restoreRoomInterface();
  closeBag();
}

void ToolTipSetting::xunbaoCallBack(const std::optional<std::string>& reply) {
  auto json = readReply(reply);
  if (!json) return;
  auto sid = json->find("scene_id");
  if (sid == json->end() || !sid->is_string()) return;
  // Gives nothing when the text holds no usable scene id, and the user then stays where they are.
  const auto sceneId = MazeMove::sceneIdOf(sid->get<std::string>());
  if (!sceneId) return;
  // The first level: the host reloads it on Android, a desktop player loads it itself.
  if (engine::Application::isAndroid())
    HostMessage::reloadScene(*sceneId);
  else
    MazeMove{*sceneId, 1}.loadHere();
}

}  // namespace lumivale::InventorySystem
