/*
 * Turns queued room records into scene objects through coroutines that may run on long after the
 * frame that started them. Update sends furniture to initObj and mannequins through LoadItems to
 * initModel; both paths end at the SingletonCommon registry and the GuiScript editor. Records are
 * held by shared pointer because a coroutine goes on using its record after the queue has dropped
 * it. A failure ends or reduces the one object concerned and leaves the others to be built.
 */
#include "inventory/rooms/resource_manager.h"

#include <glm/glm.hpp>

#include "core/bus/body_reader.h"
#include "core/log/log4u.h"
#include "core/records/item_entry_reader.h"
#include "core/state/base_data.h"
#include "core/web/global_vars.h"
#include "core/web/http_helper.h"
#include "core/web/web_network_manager.h"
#include "engine/resources.h"
#include "engine/renderer.h"
#include "engine/transform.h"
#include "inventory/rooms/gui_script.h"
#include "inventory/rooms/mannequin_dresser.h"
#include "inventory/rooms/on_mouse_cd.h"
#include "scene/players/singleton_common.h"

namespace lumivale {
namespace {

// Shorter than this, a vector counts as (0, 0, 0).
bool isZero(glm::vec3 v) { return glm::length(v) < 0.00001f; }

// The test is for "diy" anywhere in the scene's name, so every scene whose name contains it counts
// as the editor's.
bool inEditorScene() { return BaseData::loadName.find("diy") != std::string::npos; }

void putMainTexture(engine::GameObject& ob, const std::shared_ptr<engine::Texture2D>& picture) {
  std::vector<engine::Renderer*> renderers;
  ob.GetComponentsInChildren(renderers, true);
  for (auto* r : renderers)
    for (const auto& m : r->materials()) m->setMainTexture(picture);
}

}  // namespace

void ResourceManager::Update() {
  if (BaseData::obs.empty()) {
    // The flag tells that the queue is empty, not that the work is done: coroutines started for
    // the last entries may still be dressing an avatar or waiting for a picture.
    BaseData::isloadFinish = true;
    return;
  }
  BaseData::isloadFinish = false;
  // The entry leaves the queue before it is built, so a failed build is not repeated and cannot
  // hold up the entries behind it. A null entry just uses up its frame.
  std::shared_ptr<ObjProperty> op = BaseData::obs.front();
  BaseData::obs.pop_front();
  if (!op) return;
  if (isMannequin(op->sp_id)) {
    // A list that cannot be had still gives a mannequin: undressed, in the first pose.
    StartCoroutine(initModel(op, LoadItems(*op).value_or(ModelInfo{})));
  } else {
    StartCoroutine(initObj(op));
  }
}

std::optional<ModelInfo> ResourceManager::LoadItems(const ObjProperty& op) {
  std::optional<Json> reply;
  try {
    reply = HttpHelper::GetResponseString(HttpHelper::CreatePostHttpResponse(
        "/invoke/model/model_item_list", {{"Token", BaseData::uuid}, {"model_id", op.item_id}}, 5));
  } catch (const HttpHelper::Failure& e) {
    Log4U::LogError("model_item_list of mannequin", op.item_id, ":", e.what());
    return std::nullopt;
  }
  if (!reply) return std::nullopt;
  try {
    const BodyReader r{BodyValue(*reply)};
    ModelInfo info;
    info.name = r.optText("name", info.name);
    r.optInt("gold", 0);
    r.optInt("money", 0);
    const int32_t pose = r.optInt("pose", 1);
    // A missing pose reads as 1. A number outside 1 to 3, such as 4, leaves postMode at the
    // default of ModelInfo.
    if (pose == 1 || pose == 2 || pose == 3) info.postMode = MannequinDresser::poseSuffix(pose);
    r.optInt("owner_id", 0);
    if (!r.has("items")) return std::nullopt;
    ItemEntryReader::forEachEntry(r.array("items"), "model_item_list", [&](const BodyValue& entry) {
      ProdutItemPtr item = ItemEntryReader::readSuitPart(entry);
      item->make_date = BodyReader(entry).optText("make_date", item->make_date);
      info.itemList.push_back(std::move(item));
    });
    return info;
  } catch (const BodyError& e) {
    // A BodyError that gets here also discards the items read so far, so the caller receives
    // nothing instead of half a list.
    Log4U::LogError("model_item_list of mannequin", op.item_id, ":", e.what());
    return std::nullopt;
  }
}

// The component is added only where it is missing, so a second call does not give the object two
// press handlers. The editor is told whenever one exists, whatever the scene is called.
void ResourceManager::handToEditor(engine::GameObject& object) {
  if (inEditorScene() && !object.GetComponent<OnMouseCD>()) object.AddComponent<OnMouseCD>();
  if (GuiScript* editor = GuiScript::Instance.get()) editor->addGameOb(&object);
}

engine::Task ResourceManager::initObj(std::shared_ptr<ObjProperty> op) {
  Log4U::LogInfo("RoomConfig begin  InstanticteObj fma_id ==" + std::to_string(op->fma_id));
  // With maker_id 7, fma_id 900 and backup_fma_id 12 the model is Furniture/12; with maker_id 0 it
  // is Furniture/900.
  const int32_t design = op->maker_id > 0 ? op->backup_fma_id : op->fma_id;
  auto model = engine::Resources::LoadPrefab(kFurniture + std::to_string(design));
  if (!model) {
    Log4U::LogWarning("RoomConfig no packaged model", kFurniture + std::to_string(design), "for item", op->item_id);
    co_return;
  }
  // A position of (0, 0, 0) counts as not given: the model then keeps its own placement, and
  // op->rot is not applied either.
  engine::GameObject* copy = isZero(op->pos) ? model->Instantiate()
                                             : model->Instantiate(op->pos, engine::Transform::Euler(op->rot));
  if (!copy) co_return;
  // A zero scale would shrink the piece to nothing, so it is taken as not given.
  if (!isZero(op->sca)) copy->transform().setLocalScale(op->sca);
  if (inEditorScene()) copy->AddComponent<OnMouseCD>();
  // A record that came with the model is reused, so later lookups find one record holding this
  // entry's values.
  auto* record = copy->GetComponent<ObjProperty>();
  if (!record) record = copy->AddComponent<ObjProperty>();
  record->copyItemFields(*op);
  if (SingletonCommon* registry = SingletonCommon::GetInstance()) registry->RegisterRoomObj(op->item_id, copy);
  if (GuiScript* editor = GuiScript::Instance.get()) editor->addGameOb(copy);
  if (op->maker_id <= 0) co_return;
  // The piece may be destroyed while its picture is on the way. The reference is therefore taken
  // before the wait and asked again after it, where a raw pointer could dangle.
  engine::Ref<engine::GameObject> built = copy;
  auto download = WebNetworkManager::Instance()->GetCachedWWW(textureUrl(*op), op->make_date);
  co_await download->wait();
  if (engine::GameObject* ob = built.get()) cssDecode(*ob, *download);
}

// The folders come from integer division. Item 90012345 without a product lies under
// 3/90012/90012345.css; a product with fm_id 4321 lies under item_flea_market/4/4321.css.
std::string ResourceManager::textureUrl(const ObjProperty& op) {
  if (op.fm_id <= 0)
    return GlobalVars::HourseImgAssetbundleBaseURL + "/" + std::to_string(op.item_id / 30000000) + "/" +
           std::to_string(op.item_id / 1000) + "/" + std::to_string(op.item_id) + ".css";
  return HttpHelper::getWebResURL("item_flea_market/" + std::to_string(op.fm_id / 1000) + "/" + std::to_string(op.fm_id) +
                                  ".css");
}

void ResourceManager::cssDecode(engine::GameObject& ob, const DownloadHandle& download) {
  // A failed download is turned into an exception, so that it and an undecodable picture end in
  // the same log entry with the address.
  try {
    if (download.hasError()) throw std::runtime_error(download.error());
    putMainTexture(ob, ProdutItem::decodePicture(download.bytes(), download.texture()));
  } catch (const std::exception& e) {
    Log4U::LogError(std::string("test:") + e.what() + "\n \n" + download.url());
  }
}

engine::Task ResourceManager::initModel(std::shared_ptr<ObjProperty> op, ModelInfo mInfo) {
  const std::string body = MannequinDresser::body(op->sp_id);
  CharacterGenerator::TextureTable pictures;
  engine::Ref<engine::GameObject> built;
  const std::shared_ptr<engine::Texture2D> hip = body == "boy" ? boy_hip : girl_hip;
  engine::Task dressing = MannequinDresser::build(*this, body, mInfo.itemList, pictures, hip, built);
  co_await dressing;
  // The dressing task fills this reference, so it means something only after the await. Null means
  // that there is no avatar to place.
  engine::GameObject* avatar = built.get();
  if (!avatar) co_return;
  SingletonCommon* registry = SingletonCommon::GetInstance();
  if (registry) registry->RegisterModelObj(op->item_id, avatar);
  if (!isZero(op->sca)) avatar->transform().setLocalScale(op->sca);
  // Unlike furniture, an avatar takes its position and rotation even when they are zero; only the
  // scale treats zero as not given.
  avatar->transform().setPosition(op->pos);
  avatar->transform().setRotation(engine::Transform::Euler(op->rot));
  MannequinDresser::finish(*avatar, *op, mInfo.name, mInfo.postMode);
  // The room registry and the editor get the avatar only after finish, when it is placed and set
  // up.
  if (registry) registry->RegisterRoomObj(op->item_id, avatar);
  handToEditor(*avatar);
}

}  // namespace lumivale
