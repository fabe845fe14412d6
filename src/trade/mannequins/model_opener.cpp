/*
 * Opens a tapped mannequin and puts the room's view back when it is closed. openModel switches the
 * cameras, hides the room's interface and passes a copy of the record to LoadItems. That call asks
 * the server, chooses the panel by comparing owner_id with the signed-in user, and then fills the
 * panel in a fixed order: its texts, the grid's items, the figure. Both panels come back through
 * closeModel, and so does a load that failed.
 */
#include "trade/mannequins/model_opener.h"

#include <set>

#include "core/bus/body_reader.h"
#include "core/dialogs/bottom.h"
#include "core/dialogs/single_instance.h"
#include "core/log/log4u.h"
#include "core/records/item_entry_reader.h"
#include "core/state/base_data.h"
#include "core/state/user.h"
#include "core/web/http_helper.h"
#include "inventory/items/item_data.h"
#include "scene/menus/room_view.h"
#include "trade/mannequins/model_buy_setting.h"
#include "trade/mannequins/model_item_lists.h"
#include "trade/mannequins/model_setting.h"
#include "ui/sprite_renderer.h"

namespace lumivale {

using namespace InventorySystem;

namespace {

engine::Camera* cameraOf(const std::string& objectName) {
  // An empty name is not searched for; the camera then stays null, and enable does nothing with
  // it.
  engine::GameObject* go = objectName.empty() ? nullptr : engine::GameObject::Find(objectName);
  return go ? go->GetComponent<engine::Camera>() : nullptr;
}

void enable(const engine::Ref<engine::Camera>& camera, bool on) {
  if (engine::Camera* c = camera.get()) c->setEnabled(on);
}

void showBar(const engine::Ref<engine::GameObject>& bar, bool on) {
  if (engine::GameObject* b = bar.get()) b->SetActive(on);
}

}  // namespace

void ModelOpener::Awake() { ClaimSingleInstance(Instance, this); }

void ModelOpener::OnDestroy() {
  if (Instance.get() == this) Instance.reset();
}

void ModelOpener::Start() { findObjects(); }

// Looks up just the references that are empty. It runs at the start and again at each opening, so
// an object that was absent before can still be found.
void ModelOpener::findObjects() {
  if (!camera.get()) camera = cameraOf(cameraName);
  if (!modelCamera.get()) modelCamera = cameraOf(modelCameraName);
  if (!otherCamera.get()) otherCamera = cameraOf(otherCameraName);
  if (!settinModelCamera.get()) settinModelCamera = cameraOf(settinCameraName);
  if (!buyModelCamera.get()) buyModelCamera = cameraOf(buyCameraName);
  if (!bg.get() && !bgName.empty()) bg = engine::GameObject::Find(bgName);
  if (!bottomObj.get() && !bottomName.empty()) bottomObj = engine::GameObject::Find(bottomName);
  if (!mainCamera.get()) mainCamera = engine::Camera::main();
}

void ModelOpener::showRoomInterface(int32_t mode) { Bottom::showMicOrNot(mode, Instance.get()); }

void ModelOpener::openModel(engine::GameObject& tapped) {
  const auto* record = tapped.GetComponentInParent<ObjProperty>();
  // Checked before the view is touched: an object without a record leaves the room as it is.
  if (!record) return;
  findObjects();
  enable(mainCamera, false);
  enable(otherCamera, true);
  showBar(bottomObj, false);
  if (!player.get()) player = engine::GameObject::FindWithTag("Player");
  target = &tapped;
  // The record is copied: the tapped mannequin may be re-dressed (and replaced) while it is open.
  const ObjProperty op = *record;
  showRoomInterface(1);
  LoadItems(op);
}

// These values are also the fallbacks LoadItems reads the reply with. Without the reset, a key
// absent from the reply would keep the last mannequin's value.
void ModelOpener::startAfresh() {
  name.clear();
  owner_name.clear();
  gold = 100;
  money = 100;
  pose = 0;
  mode = 1;
  owner_id = 0;
}

void ModelOpener::LoadItems(const ObjProperty& op) {
  startAfresh();
  std::optional<Json> reply;
  try {
    reply = HttpHelper::GetResponseString(HttpHelper::CreatePostHttpResponse(
        "/invoke/model/model_item_list", {{"Token", BaseData::uuid}, {"model_id", op.item_id}}, 5));
  } catch (const HttpHelper::Failure& e) {
    // Logged only; the empty reply takes the refusal path further down.
    Log4U::LogError("model_item_list of mannequin", op.item_id, ":", e.what());
  }
  std::vector<ProdutItemPtr> items;
  bool listed = false;
  if (reply) {
    try {
      const BodyReader r{BodyValue(*reply)};
      name = r.optText("name", name);
      owner_name = r.optText("owner_name", owner_name);
      gold = r.optInt("gold", gold);
      money = r.optInt("money", money);
      pose = r.optInt("pose", pose);
      owner_id = r.optInt("owner_id", owner_id);
      mode = r.optInt("mode", mode);
      const auto list = reply->find("items");
      // A missing or null "items" differs from an empty array: the first opens the panel without
      // building a figure, the second builds one with nothing from the list.
      listed = list != reply->end() && !list->is_null();
      if (listed && list->is_array()) {
        std::set<int32_t> seen;
        // An item without "id", or a second one of an id, costs only itself.
        ItemEntryReader::forEachEntry(*list, "model_item_list", [&](const BodyValue& entry) {
          ProdutItemPtr item = ItemEntryReader::readSaleItem(entry);
          if (seen.insert(item->item_id).second) items.push_back(std::move(item));
        });
      }
    } catch (const BodyError& e) {
      Log4U::LogError("model_item_list of mannequin", op.item_id, ":", e.what());
      // A body that breaks off the reading counts as no reply, so no panel opens with half its
      // values.
      reply.reset();
    }
  }
  // Refused (its text was shown) or unreadable: the room comes back and nothing opens.
  if (!reply) {
    closeModel();
    showRoomInterface(0);
    return;
  }
  // With nobody signed in, the mannequin opens in the visitor's view.
  const bool own = User::instance && owner_id == User::instance->user_id;
  if (own) {
    if (!ModelSetting::Instance.get()) {
      OpenPanelPopup(gameObject(), kOwnerPanel);
      // The panel registers itself in its Awake, so Instance is asked again after the popup; if it
      // did not open, initData is skipped.
      if (ModelSetting* editor = ModelSetting::Instance.get())
        editor->initData(name, std::to_string(gold), std::to_string(money), pose, mode);
    }
  } else if (!ModelBuySetting::Instance.get()) {
    OpenPanelPopup(gameObject(), kVisitorPanel);
    if (ModelBuySetting* view = ModelBuySetting::Instance.get())
      view->initData(name, owner_name, std::to_string(gold), std::to_string(money), pose, mode);
  }
  if (!listed) return;
  for (const ProdutItemPtr& item : items) {
    StartCoroutine(item->loadSprite());
    // The grid registers itself in its Awake, so it is asked for after the panel has been opened.
    if (OnModelItemGrid* grid = OnModelItemGrid::Instance.get()) {
      grid->AddItem(BuildSaleItemData(item));
      grid->Refresh();
    }
    if (item->is_diy == 1) {
      StartCoroutine(item->loadImage());
      // Set as soon as the load is started, so it doesn't tell that the picture is in.
      item->isLoaded = true;
    }
  }
  // The figure comes last, when initData has already set the pose and its clip suffix.
  if (own) {
    if (ModelSetting* editor = ModelSetting::Instance.get()) editor->cloneModelObject(op, items);
  } else if (ModelBuySetting* view = ModelBuySetting::Instance.get()) {
    view->cloneModelObject(op, items);
  }
}

// The joystick and the host's interface are not part of this: the callers follow it with
// showRoomInterface(0).
void ModelOpener::closeModel() {
  enable(mainCamera, true);
  enable(otherCamera, false);
  enable(settinModelCamera, false);
  enable(buyModelCamera, false);
  // The backdrop stands behind the room too: it shows only behind a visitor's figure.
  if (engine::GameObject* backdrop = bg.get())
    if (auto* picture = backdrop->GetComponent<ui::SpriteRenderer>()) picture->sprite.reset();
  showBar(bottomObj, true);
}

}  // namespace lumivale
