/*
 * Offers a room's owner the paid repair of expired items and carries it out. GetExpireRepairPrice
 * asks the price; its callback starts openTips, which waits for an ItemOutDateOpener and then has
 * openDialog fill the ResultOutDateTips popup. Confirming calls repair, whose reply reaches
 * httpCallBack. The callbacks receive just the reply text, so the kind of repair travels in
 * BaseData::itemType and the house in BaseData::house_id: kind 1 updates the room's files and
 * reloads the scene, kind 0 refreshes the bag.
 */
#include "inventory/rooms/room_repair.h"

#include "core/dialogs/popup.h"
#include "core/dialogs/popup_opener.h"
#include "core/dialogs/result_tips.h"
#include "core/dialogs/rich_text.h"
#include "core/dialogs/single_instance.h"
#include "core/host/host_message.h"
#include "core/log/log4u.h"
#include "core/state/base_data.h"
#include "core/state/user.h"
#include "core/web/http_helper.h"
#include "core/web/http_tool.h"
#include "engine/game_object.h"
#include "inventory/bag/bag_scene_manager.h"
#include "inventory/bag/item_grid2.h"
#include "inventory/items/item_out_date_opener.h"
#include "inventory/rooms/room_loading.h"
#include "platform/json_body.h"
#include "scene/menus/room_view.h"
#include "ui/prefabs.h"
#include "ui/rect_transform.h"
#include "ui/widgets.h"

namespace lumivale {
namespace {

constexpr const char* kWhite = RichText::HexColor::White;

void toast(const std::string& text) { ResultTips::ShowToastUI(text, nullptr, kWhite); }

engine::Transform* canvasTransform() {
  engine::GameObject* canvas = engine::GameObject::Find("Canvas");
  return canvas ? &canvas->transform() : nullptr;
}

// The popup's "error" text (or its JSON when it is no text).
std::string errorText(const Json& reply) {
  const Json& e = reply["error"];
  return e.is_string() ? e.get<std::string>() : e.dump();
}

void buildPanel(engine::GameObject& root) {
  ui::RectTransform::Of(root).setSizeDelta({700, 400});
  root.AddComponent<ui::Image>();
  Pavoni::Popup::MakePopup(root, {0, 0, 0, 0.6f}, 0.25f);
  auto* tips = root.AddComponent<ResultOutDateTips>();
  ui::Widgets::Label(&root, "Title", "有物品已过期，修复需要花费：", {600, 60}, {0, 110});
  tips->glod_text = ui::Widgets::Label(&root, "Gold", {}, {400, 60}, {0, 30});
  tips->num_text = ui::Widgets::Label(&root, "Num", {}, {400, 40}, {0, -30});
  // The buttons keep a Ref and look it up on each click, so a click after the panel is gone does
  // nothing instead of using a dead pointer.
  engine::Ref<ResultOutDateTips> ref = tips;
  ui::Widgets::MakeButton(&root, "BtnConfirm", "修复", {200, 80}, {-130, -120})->onClick.AddListener([ref] {
    if (ResultOutDateTips* t = ref.get()) t->confirm();
  });
  ui::Widgets::MakeButton(&root, "BtnClose", "取消", {200, 80}, {130, -120})->onClick.AddListener([ref] {
    if (ResultOutDateTips* t = ref.get()) t->close();
  });
}

}  // namespace

void ResultOutDateTips::RegisterPanels() {
  if (!ui::Prefabs::Has(kPanel)) ui::Prefabs::Register(kPanel, buildPanel);
}

void ResultOutDateTips::Awake() { ClaimSingleInstance(Instance, this); }

void ResultOutDateTips::OnDestroy() {
  // A second instance being destroyed must not clear the slot of the one in use.
  if (Instance.get() == this) Instance.reset();
}

void ResultOutDateTips::init(const std::string& goldStr, int32_t type, const std::string& house) {
  if (ui::Text* t = glod_text.get()) t->setText(goldStr);
  itemType = type;
  house_id = house;
}

void ResultOutDateTips::confirm() {
  // Comes before close, which may destroy this object and with it the house_id and itemType passed
  // here.
  RoomRepair::repair(house_id, itemType);
  close();
}

void ResultOutDateTips::close() {
  // Without a Popup component there is nothing to run the closing, so the object is destroyed
  // directly.
  if (auto* popup = gameObject().GetComponent<Pavoni::Popup>()) popup->Close();
  else engine::GameObject::Destroy(&gameObject());
}

std::string RoomRepair::priceText(int32_t gold, int32_t money) {
  return std::to_string(gold) + "金" + std::to_string(money) + "铜";
}

void RoomRepair::GetExpireRepairPrice(const std::string& house_id) {
  if (HttpTool* http = HttpTool::GetInstance())
    http->Post("/invoke/shop/repair_price", {{"Token", BaseData::uuid}, {"house_id", house_id}}, &repairPriceCallBack);
}

void RoomRepair::repairPriceCallBack(const std::optional<std::string>& text) {
  if (!text) return;
  auto reply = platform::parseBody(*text);
  if (!reply) {
    Log4U::LogError("repair_price:", reply.error());
    return;
  }
  if (HttpHelper::ShowReplyError(*reply)) return;
  // An absent key or a value that is no integer counts as 0, so a reply with just "gold": 5 is
  // shown as 5金0铜.
  const auto number = [&](const char* key) {
    const auto it = reply->find(key);
    return it != reply->end() && it->is_number_integer() ? it->get<int32_t>() : 0;
  };
  const int32_t gold = number("gold"), money = number("money");
  // Visitors get no offer: the signed-in user has to own the room.
  if (!User::instance || User::instance->user_id != BaseData::room_ownerid) return;
  // One positive amount is enough for an offer; with neither there is nothing to pay.
  if (gold <= 0 && money <= 0) return;
  if (BaseData* data = BaseData::instance.get()) data->StartCoroutine(openTips(priceText(gold, money), BaseData::house_id));
}

// A dialog already open is reused and gets the new price, type and house. Otherwise one is opened
// and Instance is read again, because the panel claims it in Awake; if it is still empty the
// answer is false.
bool RoomRepair::openDialog(const std::string& goldStr, int32_t itemType, const std::string& house_id) {
  ItemOutDateOpener* opener = ItemOutDateOpener::Instance.get();
  if (!opener) return false;
  if (!ResultOutDateTips::Instance.get()) {
    ResultOutDateTips::RegisterPanels();
    OpenPanelPopup(opener->gameObject(), ResultOutDateTips::kPanel);
  }
  ResultOutDateTips* tips = ResultOutDateTips::Instance.get();
  if (!tips) return false;
  tips->init(goldStr, itemType, house_id);
  return true;
}

engine::Task RoomRepair::openTips(std::string goldStr, std::string house_id) {
  // The offer belongs to its room: a later room load ends the wait.
  const uint64_t load = RoomLoading::generation();
  // The opener may not exist yet when the price arrives. The wait has no time limit, so the load
  // is compared afterwards.
  co_await engine::until([] { return ItemOutDateOpener::Instance.get() != nullptr; });
  if (load != RoomLoading::generation()) co_return;
  openDialog(goldStr, 1, house_id);
}

void RoomRepair::repair(const std::string& house_id, int32_t itemType) {
  ResultTips::ShowToastUINoDestrory(kRepairing, canvasTransform(), kWhite);
  if (BaseData* data = BaseData::instance.get()) data->itemType = itemType;
  HttpTool* http = HttpTool::GetInstance();
  if (!http) {
    // Without a request no callback will come, so the lasting toast has to be taken down here.
    ResultTips::DestroryGToast();
    return;
  }
  http->Post("/invoke/shop/repair", {{"Token", BaseData::uuid}, {"house_id", house_id}}, &httpCallBack);
}

void RoomRepair::httpCallBack(const std::optional<std::string>& text) {
  // Comes first so that the repairing toast goes whatever the reply, including the early returns
  // below.
  ResultTips::DestroryGToast();
  if (!text) return;
  auto reply = platform::parseJsonTree(*text);
  if (!reply) {
    Log4U::LogError("repair:", reply.error());
    return;
  }
  if (HttpHelper::ShowReplyError(*reply)) return;
  BaseData* data = BaseData::instance.get();
  // -1 matches neither branch below, so without BaseData nothing further happens.
  const int32_t kind = data ? data->itemType : -1;
  if (kind == 1) {
    int32_t house = 0;
    // std::stoi throws on text that does not start with a number and on values past int; both end
    // in the same message.
    try {
      house = std::stoi(BaseData::house_id);
    } catch (const std::exception&) {
      toast(std::string(kRepairFailed) + "房间号错误");
      return;
    }
    // The repair itself is paid: only the room's files are behind, so a failure here is said as one.
    std::string reason;
    try {
      auto response = HttpHelper::CreatePostHttpResponse("/invoke/upload/house_item_update",
                                                         {{"Token", BaseData::uuid}, {"house_id", house}}, 5);
      auto update = platform::parseJsonTree(response.body);
      // A reply that cannot be parsed or is no object gets its own message first, since the
      // look-up of "error" needs an object. An empty `reason` counts as success further down.
      if (!update || !update->is_object()) reason = "服务器回复无法识别";
      else if (update->contains("error")) reason = errorText(*update);
    } catch (const HttpHelper::Failure& e) {
      Log4U::LogError("house_item_update:", e.what());
      reason = "网络连接失败";
    }
    if (!reason.empty()) {
      toast(kRepairFailed + reason);
      return;
    }
    toast(kRepaired);
    HostMessage::reloadScene(BaseData::sceneid);
  } else if (kind == 0) {
    // The cached list is emptied before LoadItems is called. Either instance may be absent and is
    // then passed over.
    if (auto* worn = InventorySystem::ItemGrid2::Instance.get()) worn->allItemData.clear();
    if (BagSceneManager* view = BagSceneManager::Instance.get()) view->LoadItems(1, true, true);
  }
}

}  // namespace lumivale
