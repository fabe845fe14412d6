/*
 * Carries the marriage panels' requests, popups and pictures. Socket commands are wrapped in a
 * Message under their code and dropped when there is no network manager. Web posts block the
 * caller and come back as an optional, which readKinds then turns into kind records. Popups go
 * through an opener component kept on the holder, and downloaded pictures are set from a coroutine
 * that outlives the call.
 */
#include "social/marriage/marry_common.h"

#include "core/dialogs/popup_opener.h"
#include "core/dialogs/result_tips.h"
#include "core/dialogs/rich_text.h"
#include "core/log/log4u.h"
#include "core/net/network_manager.h"
#include "core/state/base_data.h"
#include "core/state/user.h"
#include "core/web/download_handle.h"
#include "core/web/global_vars.h"
#include "engine/resources.h"
#include "inventory/items/count_dialog.h"
#include "social/family/family_requests.h"
#include "scene/walking/player_controler.h"
#include "ui/sprite.h"

namespace lumivale::marry {

// Gives an empty string when no uuid is set, so post still sends its "Token" field.
std::string token() { return BaseData::uuid.value_or(std::string()); }

void toast(const std::string& text) { ResultTips::ShowToastUI(text, nullptr, RichText::HexColor::White); }

void send(const std::string& code, Json body) {
  if (NetworkManager* net = NetworkManager::GetInstance()) net->SendPacket(code, Message(code, std::move(body), 0), 20);
}

void propose(const std::string& code, Json body) {
  send(code, std::move(body));
  if (NetworkManager* net = NetworkManager::GetInstance()) net->acceptCode("sc");
}

// Only an HttpHelper::Failure becomes an empty result. The form is taken by value, so putting the
// token in front leaves the caller's copy alone.
std::optional<Json> post(const std::string& path, WebForm form) {
  form.insert(form.begin(), {"Token", token()});
  try {
    return HttpHelper::GetJsonDataFromResponse(HttpHelper::CreatePostHttpResponse(path, form, 5));
  } catch (const HttpHelper::Failure& e) {
    Log4U::LogWarning(path + ": " + e.what());
    return std::nullopt;
  }
}

// An empty array gives an empty list, while a missing or non-array "list" gives nothing. Entries
// that are not objects are dropped, and a field of the wrong type keeps its default:
// {"id":"a","gold":"5"} becomes id "a" with gold 0.
std::optional<MarryKinds> readKinds(const Json& reply) {
  auto list = reply.find("list");
  if (list == reply.end() || !list->is_array()) return std::nullopt;
  MarryKinds kinds;
  for (const Json& e : *list) {
    if (!e.is_object()) continue;
    MarryModeItemData k;
    if (auto id = e.find("id"); id != e.end() && id->is_string()) k.id = id->get<std::string>();
    if (auto name = e.find("name"); name != e.end() && name->is_string()) k.name = name->get<std::string>();
    if (auto gold = e.find("gold"); gold != e.end() && gold->is_number_integer()) k.gold = gold->get<int32_t>();
    kinds.push_back(std::move(k));
  }
  return kinds;
}

void release() { SelfPlayerController::enablePlayer(); }

void close(engine::GameObject& panel) { InventorySystem::closeDialog(panel); }

engine::GameObject* openPopup(engine::GameObject& holder, const char* prefab, void (*makeTemplate)(), bool background,
                              bool registered) {
  // The template has to exist before OpenPopup looks for the prefab by name; a null makeTemplate
  // means it is registered already.
  if (makeTemplate) makeTemplate();
  auto* popups = holder.GetComponent<Pavoni::PopupOpener>();
  if (!popups) popups = holder.AddComponent<Pavoni::PopupOpener>();
  popups->popupPrefab = prefab;
  engine::GameObject* panel = popups->OpenPopup(background, registered);
  if (panel) Log4U::LogInfo("panel ", prefab, " opened");
  return panel;
}

void showAlpha(const engine::Ref<ui::Image>& image) {
  if (ui::Image* i = image.get())
    if (auto texture = engine::Resources::LoadTexture(kAlpha0)) i->sprite = ui::Sprite::FromTexture(texture);
}

engine::Task showDownload(std::string url, engine::Ref<ui::Image> image) {
  auto download = DownloadHandle::Start(std::move(url));
  co_await download->wait();
  if (download->hasError()) co_return;
  // The image is looked up again after the wait because its panel may have been destroyed
  // meanwhile.
  if (auto texture = download->texture())
    if (ui::Image* i = image.get()) i->sprite = ui::Sprite::FromTexture(texture);
}

std::string kindPictureUrl(const std::string& id) { return HttpHelper::getResURL("product/item/0/" + id + ".htm"); }

std::string avatarUrl(int32_t userId) { return family::userPictureUrl(userId); }

bool isOwn(int32_t userId) { return User::instance && User::instance->user_id == userId; }

}  // namespace lumivale::marry
