// Scene pick-ups and mannequins: "hd" places red envelopes, chest boxes and mining spots for their
// remaining life, "he" and "hs" take a chest box or a mining spot from everybody (the one who took
// it gets its captcha answer or its countdown), "hr" shows what the mining gave, "ho" re-dresses a
// mannequin of the room.

#include "commands/pickup_slots.h"
#include "commands/socket_base_model.h"
#include "core/bus/body_reader.h"
#include "core/dialogs/result_tips.h"
#include "core/dialogs/rich_text.h"
#include "core/log/log4u.h"
#include "core/records/item_entry_reader.h"
#include "core/records/obj_property.h"
#include "core/state/user.h"
#include "engine/resources.h"
#include "engine/transform.h"
#include "inventory/rooms/mannequin_dresser.h"
#include "inventory/rooms/resource_manager.h"
#include "scene/players/remote_avatar.h"
#include "scene/players/singleton_common.h"

namespace lumivale {
namespace {

constexpr float kPickupHeight = 0.05f;

bool isSignedIn(int32_t userId) { return User::instance && User::instance->user_id == userId; }

engine::Task destroyAfter(std::string randStr, float time, engine::Ref<engine::GameObject> own,
                          std::map<std::string, uint64_t>* timers, uint64_t number) {
  if (time > 0) co_await engine::seconds(time);
  else co_await engine::nextFrame();
  // A later timer for the key (the pick-up announced again, or taken) decides instead.
  if (auto t = timers->find(randStr); t == timers->end() || t->second != number) co_return;
  timers->erase(randStr);
  SingletonCommon* r = SingletonCommon::GetInstance();
  if (!r) co_return;
  const auto it = r->HongbaoDic.find(randStr);
  // A newer object under the key has its own timer: this one only takes what it was started for.
  if (it == r->HongbaoDic.end() || !own.get() || !(it->second == own)) co_return;
  r->DestroryHongbaoObj(randStr);
  engine::Resources::UnloadUnusedAssets();
}

engine::GameObject* livePickup(const std::string& key) {
  SingletonCommon* r = SingletonCommon::GetInstance();
  if (!r) return nullptr;
  const auto it = r->HongbaoDic.find(key);
  return it == r->HongbaoDic.end() ? nullptr : it->second.get();
}

}  // namespace

PickupSlots& PickupSlots::slots() {
  static PickupSlots s;
  return s;
}

const char* SocketBaseModel::pickupResource(int32_t type) {
  switch (type) {
    case 1: return "Prefabs/male_h";
    case 2: return "Prefabs/male_j";
    case 3: return "Prefabs/wakuang";
    case 4: return "Prefabs/wakuang03";
    default: return nullptr;
  }
}

void SocketBaseModel::TimerDestroyHongbao(const std::string& randStr, float time) {
  engine::Ref<engine::GameObject> own;
  if (SingletonCommon* r = SingletonCommon::GetInstance())
    if (auto it = r->HongbaoDic.find(randStr); it != r->HongbaoDic.end()) own = it->second;
  StartCoroutine(destroyAfter(randStr, time, own, &pickupTimers, ++pickupTimers[randStr]));
}

void SocketBaseModel::OnReceivehd(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    m.optInt("scene_id", 0);
    size_t index = 0;
    for (const BodyValue entry : m.array("items")) {
      const size_t at = index++;
      // One bad item costs only itself: the others are the scene's as well.
      try {
        const BodyReader item(entry);
        const int32_t kind = item.asInt("type");
        const int32_t remain = item.asInt("remain");
        const float x = item.asFloat("pos_x");
        const float z = item.asFloat("pos_z");
        const std::string key = item.asText("rand_str");
        const char* resource = pickupResource(kind);
        if (!resource) {
          Log4U::LogWarning("hd: item", at, "of unknown type", kind, "skipped");
          continue;
        }
        // The scene's pick-ups are announced again a few seconds after it loads: one already here
        // stays the same object, which the user may be walking to, and lives by its new time.
        if (engine::GameObject* kept = livePickup(key)) {
          kept->transform().setPosition({x, kPickupHeight, z});
          TimerDestroyHongbao(key, static_cast<float>(remain));
          continue;
        }
        auto prefab = engine::Resources::LoadPrefab(resource);
        if (!prefab) {
          Log4U::LogWarning("hd: no packaged", resource);
          continue;
        }
        engine::GameObject* object = prefab->Instantiate({x, kPickupHeight, z}, glm::quat(1, 0, 0, 0));
        if (!object) continue;
        object->setName(key);
        if (SingletonCommon* r = SingletonCommon::GetInstance()) r->RegisterHongbaoObj(key, object);
        TimerDestroyHongbao(key, static_cast<float>(remain));
      } catch (const BodyError& e) {
        Log4U::LogWarning("hd: item", at, "skipped:", e.what());
      }
    }
  });
}

void SocketBaseModel::OnReceivehe(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    const int32_t userId = m.asInt("user_id");
    const std::string key = m.asText("rand_str");
    const std::string content = m.asText("content");
    TimerDestroyHongbao(key, 0);
    auto& slots = PickupSlots::slots();
    if (!isSignedIn(userId) || !slots.chestBoxValidOpen || !slots.chestBoxValidOpen()) return;
    ResultTips::ShowToastUI(content, nullptr, RichText::HexColor::White);
    if (slots.closeChestBoxValid) slots.closeChestBoxValid();
  });
}

void SocketBaseModel::OnReceivehs(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    const int32_t userId = m.asInt("user_id");
    const std::string key = m.asText("rand_str");
    const int32_t countdown = m.asInt("countdown");
    TimerDestroyHongbao(key, 0);
    if (isSignedIn(userId))
      if (auto& countdownSlot = PickupSlots::slots().miningCountdown) countdownSlot(key, countdown);
  });
}

void SocketBaseModel::OnReceivehr(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    // A find of nothing may come without an item at all.
    const std::string spId = m.optText("sp_id", "");
    const std::string name = m.optText("name", "");
    if (auto& result = PickupSlots::slots().miningResult) result(spId, name);
  });
}

void SocketBaseModel::OnReceiveho(const std::string& type, const std::any& param) {
  guarded(type, [&] {
    const Message* body = dealJson(param);
    if (!body) return;
    const BodyReader m(*body);
    const int32_t modelId = m.asInt("model_id");
    const BodyArray list = m.array("item_list");
    const int32_t pose = m.asInt("pose");
    const std::string name = m.asText("name");
    ItemList items;
    for (const BodyValue entry : list) {
      ProdutItemPtr item = ItemEntryReader::readPlain(entry);
      item->sp_id = BodyReader(entry).asText("sp_id");
      if (item->is_diy == 1) {
        StartCoroutine(item->loadImage());
        item->isLoaded = true;
      }
      items.push_back(std::move(item));
    }
    SingletonCommon* r = SingletonCommon::GetInstance();
    engine::Ref<engine::GameObject> mannequin = r ? r->getModelById(modelId) : engine::Ref<engine::GameObject>();
    if (!mannequin.get()) return;
    StartCoroutine(refreshModel(mannequin, std::move(items), name, MannequinDresser::poseSuffix(pose)));
  });
}

engine::Task SocketBaseModel::refreshModel(engine::Ref<engine::GameObject> gb, ItemList itemList, std::string name,
                                           std::string postMode) {
  engine::GameObject* old = gb.get();
  const ObjProperty* oldRecord = old ? old->GetComponent<ObjProperty>() : nullptr;
  if (!oldRecord) co_return;
  // The record is kept by value: the old mannequin may go before the new one is ready.
  auto record = std::make_shared<ObjProperty>();
  record->copyItemFields(*oldRecord);
  const int32_t modelId = record->item_id;
  using Sequence = RemoteAvatar::BuildSequence;
  const uint64_t ticket = Sequence::take(Sequence::Kind::Mannequin, modelId);
  const std::string body = MannequinDresser::body(record->sp_id);
  const std::shared_ptr<engine::Texture2D> hip = body == "boy" ? boy_hip : girl_hip;
  engine::Ref<engine::GameObject> built;
  engine::Task dressing = MannequinDresser::build(*this, body, std::move(itemList), dicItem, hip, built);
  co_await dressing;
  engine::GameObject* avatar = built.get();
  if (!avatar) co_return;
  old = gb.get();
  SingletonCommon* r = SingletonCommon::GetInstance();
  // A newer outfit of this mannequin is on its way, or the mannequin's room is gone meanwhile.
  if (!Sequence::isLatest(Sequence::Kind::Mannequin, modelId, ticket) || !old || old->pendingDestroy() || !r) {
    engine::GameObject::Destroy(avatar);
    co_return;
  }
  // The new mannequin stands as the old one stood: the room object's record carries no placement
  // of its own (the builder placed it), so the old one's turn and size are the room's.
  const glm::vec3 at = old->transform().position();
  const glm::quat facing = old->transform().rotation();
  const glm::vec3 size = old->transform().localScale();
  r->DestroryModelById(modelId);
  r->RegisterModelObj(modelId, avatar);
  avatar->transform().setLocalScale(size);
  avatar->transform().setPosition(at);
  avatar->transform().setRotation(facing);
  MannequinDresser::finish(*avatar, *record, name, postMode);
  // It is the room's object now: features and the editor find it instead of the one it replaced.
  r->RegisterRoomObj(modelId, avatar);
  ResourceManager::handToEditor(*avatar);
}

}  // namespace lumivale
