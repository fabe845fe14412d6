#include "scene/players/singleton_common.h"

#include <algorithm>
#include <chrono>

#include "core/dialogs/popup.h"
#include "engine/engine.h"
#include "engine/resources.h"
#include "scene/players/spawn_budget.h"

namespace lumivale {
namespace {

using ObjRef = SingletonCommon::ObjRef;

template <class Map, class Key>
ObjRef lookup(const Map& table, const Key& key) {
  auto it = table.find(key);
  return it == table.end() ? ObjRef{} : it->second;
}

// Replaces the entry of a destroying table: the old object goes unless it is the one registered
// again (an avatar re-dressed in place comes back under its own key and must stay).
template <class Map, class Key>
void replaceDestroying(Map& table, const Key& key, engine::GameObject* obj) {
  auto it = table.find(key);
  if (it != table.end()) {
    const ObjRef old = it->second;
    table.erase(it);
    if (old.get() != obj) SingletonCommon::DestroyWithDecorations(old);
  }
  table[key] = obj;
}

template <class Map, class Key>
void destroyEntry(Map& table, const Key& key) {
  auto it = table.find(key);
  if (it == table.end()) return;
  const ObjRef old = it->second;
  table.erase(it);
  SingletonCommon::DestroyWithDecorations(old);
}

}  // namespace

void SingletonCommon::DestroyWithDecorations(const ObjRef& object) {
  engine::GameObject* go = object.get();
  if (!go || go->pendingDestroy()) return;
  // Hand and gifts first, then icons, plates and shadow, as the avatar's own removal does.
  for (AvatarDecoration::Kind kind : {AvatarDecoration::Kind::FingerHand, AvatarDecoration::Kind::GiftEffects,
                                      AvatarDecoration::Kind::StatusIcons, AvatarDecoration::Kind::NamePlate,
                                      AvatarDecoration::Kind::Shadow}) {
    for (size_t i = 0; i < go->componentCount(); ++i) {
      auto* d = dynamic_cast<AvatarDecoration*>(go->componentAt(i));
      if (d && !d->pendingDestroy() && d->decorationKind() == kind)
        engine::Engine::guard(d, "DestroyDecoration", [d] { d->DestroyDecoration(); });
    }
  }
  engine::GameObject::Destroy(go);
}

// ---- registration ----

void SingletonCommon::RegisterOnlineObj(int userid, engine::GameObject* avatar) {
  replaceDestroying(onLinePlayerDic, userid, avatar);
}

void SingletonCommon::RegisterTogePlayerObj(int send_id, int to_id, engine::GameObject* avatar) {
  replaceDestroying(TogePlayerDic, send_id, avatar);
  TogeSendToIDDic[send_id] = to_id;
}

void SingletonCommon::RegisterBeTogePlayer(int userid, engine::GameObject* avatar) { ToBeTogeDic[userid] = avatar; }

void SingletonCommon::RegisterSingleRidingPlayer(int userid, engine::GameObject* avatar) {
  auto it = SinglePlayerRidingDic.find(userid);
  if (it != SinglePlayerRidingDic.end() && it->second.get() == avatar) return;
  DestroySingleRidingPlayer(userid);
  SinglePlayerRidingDic[userid] = avatar;
}

void SingletonCommon::RegisterModelObj(int modelId, engine::GameObject* obj) { replaceDestroying(ModelDic, modelId, obj); }

void SingletonCommon::RegisterHongbaoObj(const std::string& rand_str, engine::GameObject* obj) {
  replaceDestroying(HongbaoDic, rand_str, obj);
}

void SingletonCommon::RegisterCoupleHeartObj(const std::string& key, engine::GameObject* obj) {
  replaceDestroying(CoupleHeartDic, key, obj);
}

void SingletonCommon::RegisterCoupleMasterHeartObj(const std::string& key, engine::GameObject* obj) {
  replaceDestroying(CoupleMasterHeartDic, key, obj);
}

void SingletonCommon::RegisterRoomObj(int itemId, engine::GameObject* obj) { replaceDestroying(roomGameObjDic, itemId, obj); }

void SingletonCommon::RegisterPopup(const std::string& name, Pavoni::Popup* popup) {
  auto it = popupDic.find(name);
  // A popup that went with its scene never unregistered; its name must not stay blocked.
  if (it != popupDic.end() && it->second.get()) return;
  popupDic[name] = popup;
}

// ---- lookups ----

ObjRef SingletonCommon::getGameObjById(int userid) const { return lookup(onLinePlayerDic, userid); }
ObjRef SingletonCommon::getTogeGameObjById(int send_id) const { return lookup(TogePlayerDic, send_id); }

int SingletonCommon::getToID(int send_id) const {
  auto it = TogeSendToIDDic.find(send_id);
  return it == TogeSendToIDDic.end() ? 0 : it->second;
}

int SingletonCommon::getSendIDByToID(int to_id) const {
  int found = 0;
  for (const auto& [send, to] : TogeSendToIDDic)
    if (to == to_id) found = send;
  return found;
}

ObjRef SingletonCommon::getPlayerFromToge(int userid) const { return lookup(ToBeTogeDic, userid); }
ObjRef SingletonCommon::getRidingGameObjById(int userid) const { return lookup(SinglePlayerRidingDic, userid); }
ObjRef SingletonCommon::getModelById(int modelId) const { return lookup(ModelDic, modelId); }
ObjRef SingletonCommon::GetCoupleHeartObj(const std::string& key) const { return lookup(CoupleHeartDic, key); }
ObjRef SingletonCommon::GetCoupleMasterHeartObj(const std::string& key) const { return lookup(CoupleMasterHeartDic, key); }
ObjRef SingletonCommon::getRoomObjById(int itemId) const { return lookup(roomGameObjDic, itemId); }

// ---- removal ----

void SingletonCommon::DestroryObjById(int userid) { destroyEntry(onLinePlayerDic, userid); }

void SingletonCommon::clearOnlinePlayer() {
  const bool idle = retiring_.empty();
  for (const auto& [id, avatar] : onLinePlayerDic) retiring_.push_back(avatar);
  onLinePlayerDic.clear();
  if (idle && !retiring_.empty()) StartCoroutine(retireAvatars());
}

engine::Task SingletonCommon::retireAvatars() {
  // Deleted at the end of the frame they are destroyed in: each frame takes as many as the last
  // frame's deletion says fit in the share, starting with a few.
  size_t batch = 4;
  while (!retiring_.empty()) {
    size_t taken = 0;
    for (; taken < batch && !retiring_.empty(); ++taken) {
      DestroyWithDecorations(retiring_.front());
      retiring_.pop_front();
    }
    co_await engine::nextFrame();
    const engine::Engine* e = engine::Engine::current();
    const double spent = e ? e->lastDestroySeconds() : 0;
    const double share = std::chrono::duration<double>(SpawnBudget::perFrame).count();
    if (spent > 0 && share > 0)
      batch = std::clamp<size_t>(static_cast<size_t>(share / (spent / static_cast<double>(taken))), 1, 4096);
    else if (share <= 0)
      batch = retiring_.size();
  }
}

void SingletonCommon::RemoveTogeBySendId(int send_id) {
  TogePlayerDic.erase(send_id);
  TogeSendToIDDic.erase(send_id);
  ToBeTogeDic.erase(send_id);
}

void SingletonCommon::DestroySingleRidingPlayer(int userid) { destroyEntry(SinglePlayerRidingDic, userid); }

void SingletonCommon::DestroryModelById(int modelId) {
  auto it = ModelDic.find(modelId);
  if (it == ModelDic.end()) return;
  const ObjRef model = it->second;
  ModelDic.erase(it);
  if (!model.get()) return;
  DestroyWithDecorations(model);
  releaseUnusedAssets();
}

void SingletonCommon::ClearModelObj() {
  // The plates and shadows live beside the mannequins; they go with them.
  for (const auto& [id, model] : ModelDic) DestroyWithDecorations(model);
  ModelDic.clear();
}

void SingletonCommon::DestroryHongbaoObj(const std::string& rand_str) { destroyEntry(HongbaoDic, rand_str); }
void SingletonCommon::DestroryCoupleHeartObj(const std::string& key) { destroyEntry(CoupleHeartDic, key); }
void SingletonCommon::DestroryCoupleMasterHeartObj(const std::string& key) { destroyEntry(CoupleMasterHeartDic, key); }
void SingletonCommon::clearRoomObj() { roomGameObjDic.clear(); }

void SingletonCommon::removePopup(const std::string& name) { popupDic.erase(name); }

void SingletonCommon::removePopup(const std::string& name, const Pavoni::Popup* popup) {
  auto it = popupDic.find(name);
  if (it == popupDic.end()) return;
  Pavoni::Popup* held = it->second.get();
  if (!held || held == popup) popupDic.erase(it);
}

void SingletonCommon::closeAllPopup() {
  // A copy: each popup unregisters itself later, when its destroy task ends.
  std::vector<engine::Ref<Pavoni::Popup>> open;
  open.reserve(popupDic.size());
  for (const auto& [name, popup] : popupDic) open.push_back(popup);
  for (const auto& ref : open)
    if (Pavoni::Popup* p = ref.get()) engine::Engine::guard(p, "Close", [p] { p->Close(); });
}

void SingletonCommon::releaseUnusedAssets() {
  // The engine frees a picture or mesh when its last holder lets go; what is left to sweep is the
  // cache of packaged resources. The request is counted for diagnostics.
  ++assetReleaseRequests_;
  engine::Resources::UnloadUnusedAssets();
}

}  // namespace lumivale
