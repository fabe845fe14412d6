/*
 * Loads the friends' farms and shows one row for each record that could be read. Start clears the
 * rows and starts the request; its reply text goes through onFriends into currentList and
 * ItemTotalCount, from which buildRows fills the empty slots of `rows`. A row then fetches its
 * owner's picture by itself, so rows appear before their pictures. Tapping a row enters that farm
 * through FarmManager and closes the panel, which drops both records and rows.
 */
#include "farm/land/farm_friend_grid.h"

#include "core/bus/body_reader.h"
#include "core/dialogs/popup.h"
#include "core/dialogs/single_instance.h"
#include "core/log/log4u.h"
#include "core/state/base_data.h"
#include "core/web/download_handle.h"
#include "core/web/web_posts.h"
#include "core/web/global_vars.h"
#include "core/web/http_helper.h"
#include "engine/resources.h"
#include "farm/land/farm_manager.h"
#include "platform/json_body.h"
#include "ui/prefabs.h"
#include "ui/rect_transform.h"

namespace lumivale::InventorySystem {

void FarmFriendItem::SetItem(const FarmFriend& record) {
  data = record;
  if (ui::Text* t = name_text.get()) t->setText(record.owner_nickname);
  if (engine::GameObject* s = status_text.get()) s->SetActive(record.status == 2);
  // The name and status show at once; the picture follows when the coroutine's download ends.
  StartCoroutine(loadPicture(record.owner_id));
}

engine::Task FarmFriendItem::loadPicture(int32_t ownerId) {
  // Pictures are foldered by thousands of the owner id, by integer division: owner 12345 is asked
  // as "user/12/12345.png", owner 999 as "user/0/999.png".
  auto download = DownloadHandle::Start(GlobalVars::getWebResURL(
      "user/" + std::to_string(ownerId / 1000) + "/" + std::to_string(ownerId) + ".png?default=avata/ic_launcher.png"));
  co_await download->wait();
  if (download->hasError()) co_return;
  // A row given another friend meanwhile keeps that friend's picture.
  if (data.owner_id != ownerId) co_return;
  if (auto texture = download->texture())
    if (CircleImage* image = friendImg.get()) image->setSprite(ui::Sprite::FromTexture(texture));
}

void FarmFriendItem::visitFriendFarm() {
  // The farm is entered before the panel closes, because close() destroys the rows, this one
  // included, and `data` is still needed here.
  if (FarmManager* farm = FarmManager::Instance.get()) farm->enterFarm(data.owner_id, data.owner_nickname, data.farm_id);
  if (FarmFriendGrid* g = grid.get()) g->close();
}

void FarmFriendGrid::Awake() { ClaimSingleInstance(Instance, this); }

void FarmFriendGrid::OnDestroy() {
  // Only the copy that holds Instance clears it, so destroying a duplicate leaves the open panel
  // reachable.
  if (Instance.get() == this) Instance.reset();
}

void FarmFriendGrid::Start() {
  removeRows();
  StartCoroutine(requestFriends());
}

void FarmFriendGrid::removeRows() {
  for (auto it = rows.rbegin(); it != rows.rend(); ++it)
    if (FarmFriendItem* row = it->get()) {
      // The downloaded picture goes with its row.
      if (CircleImage* image = row->friendImg.get()) image->setSprite(nullptr);
      engine::GameObject::Destroy(&row->gameObject());
    }
  // Drops the handles too, so buildRows finds no slots taken and makes every row anew.
  rows.clear();
}

engine::Task FarmFriendGrid::requestFriends() {
  auto request = WebPosts::Of(gameObject()).Post(GlobalVars::webRoot + "/invoke/farm/friend_farm",
                                                 HttpHelper::toFields({{"Token", BaseData::uuid}}));
  co_await request->wait();
  // A failed request ends here with a log entry; the panel stays open and the rows are not
  // touched.
  if (request->failed()) {
    Log4U::LogError(request->error + "\n" + HttpHelper::replyForLog(request->text));
    co_return;
  }
  onFriends(request->text);
}

void FarmFriendGrid::onFriends(const std::optional<std::string>& text) {
  if (!text) return;
  auto reply = platform::parseJsonTree(*text);
  if (!reply) {
    Log4U::LogError("friend_farm: reply is not JSON: ", reply.error());
    return;
  }
  if (HttpHelper::ShowReplyError(*reply)) return;
  // Cleared only once the reply has parsed and is no error reply, so a bad reply leaves the
  // earlier records in place.
  currentList.clear();
  try {
    const BodyReader r(*reply);
    if (r.has("list"))
      for (const BodyValue& entry : r.array("list")) {
        // Each entry has its own try: one unreadable friend is skipped and the rest still load.
        // The push comes last, so a throw halfway through the fields leaves no partial record in
        // the list.
        try {
          const BodyReader f(entry);
          FarmFriend row;
          row.farm_id = f.asInt("farm_id");
          row.owner_id = f.asInt("owner_id");
          row.owner_nickname = f.asText("owner_nickname");
          row.owner_sex = f.asInt("owner_sex");
          row.status = f.asInt("status");
          row.love = f.asInt("love");
          currentList.push_back(std::move(row));
        } catch (const BodyError& e) {
          Log4U::LogWarning("friend_farm: row skipped: ", e.what());
        }
      }
  } catch (const BodyError& e) {
    Log4U::LogError("friend_farm: ", e.what());
    return;
  }
  // Counts the records kept, not the entries sent: 10 entries with 2 skipped give 8. A reply
  // without "list" gives 0 and builds no rows.
  ItemTotalCount = static_cast<int>(currentList.size());
  buildRows();
}

void FarmFriendGrid::buildRows() {
  engine::GameObject* parent = content.get();
  if (!parent) return;
  // Only grows, since existing rows keep their index; new slots hold empty handles until filled
  // below.
  if (rows.size() < static_cast<size_t>(ItemTotalCount)) rows.resize(static_cast<size_t>(ItemTotalCount));
  for (int i = 0; i < ItemTotalCount; ++i) {
    // A slot with a live row is passed over, so a repeated call adds no duplicates and retries
    // just the slots whose row could not be made.
    if (rows[static_cast<size_t>(i)].get() || static_cast<size_t>(i) >= currentList.size()) continue;
    engine::GameObject* go = ui::Prefabs::Instantiate(itemPrefab, parent);
    if (!go) continue;
    go->setLayer(parent->layer());
    auto* row = go->GetComponent<FarmFriendItem>();
    if (!row) continue;
    row->grid = this;
    row->Index = i;
    row->SetItem(currentList[static_cast<size_t>(i)]);
    rows[static_cast<size_t>(i)] = row;
  }
  if (ItemTotalCount > kTemplateRows) {
    // Eight rows give 8 * 227 + 7 = 1823 wide, and the content is then placed at x = 1823 / 2 -
    // 250 = 661.5. With seven rows or fewer the template's size and position stay.
    const float width = static_cast<float>(ItemTotalCount) * kRowStride + 7;
    ui::RectTransform::Of(*parent).setSizeDelta({width, 240});
    parent->transform().setLocalPosition({width * 0.5f - 250, 6, 0});
  }
}

void FarmFriendGrid::close() {
  currentList.clear();
  removeRows();
  // The rows' pictures are let go above; the loaded assets nothing holds any more go with them.
  engine::Resources::UnloadUnusedAssets();
  if (auto* popup = gameObject().GetComponent<Pavoni::Popup>()) popup->Close();
}

}  // namespace lumivale::InventorySystem
