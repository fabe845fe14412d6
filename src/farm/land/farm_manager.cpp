/*
 * Runs the farm view over the room: it switches cameras and interface, loads a farm over the web
 * and hands each land record to its tile. Entering runs from enterFarmScence through enterMyFarm
 * to enterFarm, which stores the farm and owner ids before it starts the two loads. Each load
 * compares its own arguments with those ids once its answer is in, so a late answer for another
 * farm is dropped. Taps store the hit tile in landObj, and the care actions reach their tile
 * through it. Scene references come from bind, which may run again to fill empty ones.
 */
#include "farm/land/farm_manager.h"

#include <set>

#include "core/bus/body_reader.h"
#include "core/dialogs/single_instance.h"
#include "core/host/host_entry.h"
#include "core/host/host_message.h"
#include "core/log/log4u.h"
#include "core/state/base_data.h"
#include "core/state/user.h"
#include "core/web/download_handle.h"
#include "core/web/web_posts.h"
#include "core/web/global_vars.h"
#include "core/web/http_helper.h"
#include "engine/application.h"
#include "engine/input.h"
#include "engine/physics_2d.h"
#include "engine/scene.h"
#include "engine/screen.h"
#include "engine/time.h"
#include "farm/land/farm_data_manager.h"
#include "farm/land/farm_openers.h"
#include "farm/land/harvest_effect.h"
#include "farm/land/my_seed_grid.h"
#include "platform/json_body.h"
#include "ui/canvas.h"
#include "ui/prefabs.h"

namespace lumivale {
namespace {

// A missing key, a value that is not a string and params that are not an object all give an empty
// string, which findInScene later answers with null.
std::string readText(const nlohmann::json& p, const char* name) {
  auto it = p.is_object() ? p.find(name) : p.end();
  return p.is_object() && it != p.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// An object of the manager's scene by its path from a root, active or not (the farm camera waits
// switched off until the farm is shown).
engine::GameObject* findInScene(const engine::GameObject& near, const std::string& path) {
  if (path.empty()) return nullptr;
  // For "A/B/C" the root is "A" and the rest "B/C"; without a slash the whole path is the root's
  // name.
  const size_t slash = path.find('/');
  const std::string rootName = path.substr(0, slash);
  engine::Scene* scene = near.scene();
  if (!scene) return nullptr;
  for (size_t i = 0; i < scene->rootSlots(); ++i) {
    engine::GameObject* root = scene->rootAt(i);
    if (!root || root->name() != rootName) continue;
    if (slash == std::string::npos) return root;
    // Roots may share a name, so a root without the child does not end the search.
    if (engine::GameObject* found = root->FindChild(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

void setShown(const engine::Ref<engine::GameObject>& ref, bool shown) {
  if (engine::GameObject* go = ref.get()) go->SetActive(shown);
}

void setCameraShown(const engine::Ref<engine::Camera>& ref, bool shown) {
  if (engine::Camera* cam = ref.get()) cam->gameObject().SetActive(shown);
}

}  // namespace

// Only stores the paths. Nothing is looked up here, because other objects of the scene may not be
// made yet; bind does that later.
engine::Component* FarmManager::FromScene(engine::GameObject& object, const nlohmann::json& params) {
  auto* m = object.AddComponent<FarmManager>();
  m->layout.mainCamera = readText(params, "mainCamera");
  m->layout.farmCamera = readText(params, "farmCamera");
  m->layout.fengche = readText(params, "fengche");
  m->layout.nofarmObj = readText(params, "nofarmObj");
  m->layout.effectLayer = readText(params, "effectLayer");
  if (params.is_object())
    if (auto it = params.find("lanItems"); it != params.end() && it->is_array())
      for (const auto& p : *it)
        if (p.is_string()) m->layout.lanItems.push_back(p.get<std::string>());
  return m;
}

// The host calls by these strings, so their spelling is part of the agreement with it and cannot
// be changed on this side alone.
void FarmManager::registerHostEntries() {
  HostEntry::Register<FarmManager>("enterFarmScence", &FarmManager::enterFarmScence);
  HostEntry::Register<FarmManager>("quiteFarmScence", &FarmManager::quiteFarmScence);
}

void FarmManager::Awake() { ClaimSingleInstance(Instance, this); }

void FarmManager::OnDestroy() {
  // Only the holder clears Instance; a surplus copy being destroyed must not unregister the
  // manager that stays.
  if (Instance.get() == this) Instance.reset();
  // The panel hangs under the canvas, not under this object, so it would outlive the manager if it
  // were not destroyed here.
  if (engine::GameObject* ui = farmUIObj.get()) engine::GameObject::Destroy(ui);
}

// Looks up only references that are still empty, so Start, enterFarmScence and showFarm can each
// call it without disturbing what was found before. A path that leads nowhere leaves its reference
// empty, and the users of these references check for that.
void FarmManager::bind() {
  const auto find = [this](const std::string& path) { return findInScene(gameObject(), path); };
  if (!mainCamera.get())
    if (engine::GameObject* go = find(layout.mainCamera)) mainCamera = go->GetComponent<engine::Camera>();
  if (!farmCamera.get())
    if (engine::GameObject* go = find(layout.farmCamera)) farmCamera = go->GetComponent<engine::Camera>();
  if (!fengche.get()) fengche = find(layout.fengche);
  if (!nofarmObj.get()) nofarmObj = find(layout.nofarmObj);
  if (!effectLayer.get()) effectLayer = find(layout.effectLayer);
  // The tiles exist once the whole scene is made; the manager looks again until it has them.
  if (!lanItems.empty()) return;
  for (size_t i = 0; i < layout.lanItems.size(); ++i) {
    engine::GameObject* go = find(layout.lanItems[i]);
    LandItem* land = go ? go->GetComponent<LandItem>() : nullptr;
    if (!land) continue;
    lanItems.push_back(land);
    // Land ids count from 1 by position in the layout, not in lanItems. If the third path has no
    // tile, the fourth still gets id 4 and id 3 is absent from the map.
    landDice[static_cast<int32_t>(i) + 1] = land;
  }
}

void FarmManager::Start() {
  bind();
  if (lanItems.size() < layout.lanItems.size())
    Log4U::LogWarning("FarmManager: ", layout.lanItems.size() - lanItems.size(), " of its tiles are missing");
  // The panel must exist before the hiding below: setShown passes over an empty reference, and a
  // panel made afterwards would stay visible over the room.
  makeInterface();
  // The farm starts hidden behind the room.
  setShown(fengche, false);
  setShown(farmUIObj, false);
}

void FarmManager::makeInterface() {
  if (farmUIObj.get()) return;
  ui::Canvas* canvas = ui::Canvas::Find();
  if (!canvas) {
    Log4U::LogWarning("FarmManager: no canvas for the farm interface");
    return;
  }
  engine::GameObject* panel = ui::Prefabs::Instantiate(kInterfacePanel, &canvas->gameObject());
  if (!panel) return;
  farmUIObj = panel;
  // The paths follow the packaged panel's own tree. A child renamed there leaves its reference
  // empty here without a log line, and the code that would fill it is then skipped.
  const auto child = [panel](const char* path) { return panel->FindChild(path); };
  if (engine::GameObject* go = child("Top/UserImg")) userImg = go->GetComponent<CircleImage>();
  if (engine::GameObject* go = child("Top/Nickname")) nickname_txt = go->GetComponent<ui::Text>();
  fertilizePanel = child("Top/FertilizePanel");
  if (engine::GameObject* go = child("Top/FertilizePanel/Day")) fertilize_day = go->GetComponent<ui::Text>();
  if (engine::GameObject* go = child("Top/FertilizePanel/Hour")) fertilize_hour = go->GetComponent<ui::Text>();
  fertilizeEff = child("Top/FertilizeEff");
  homeBtnObj = child("Top/BtnHome");
}

bool FarmManager::farmShown() const {
  const engine::GameObject* ui = farmUIObj.get();
  return ui && ui->activeSelf();
}

// Visibility is switched first and the farm is loaded last, so the view opens at once and the
// tiles fill in when the reply arrives.
void FarmManager::enterFarmScence() {
  bind();
  setShown(fengche, true);
  setShown(nofarmObj, false);
  if (engine::GameObject* ui = farmUIObj.get()) {
    ui->SetActive(true);
    // Over the room's own buttons, which the farm's bar covers.
    ui->SetAsLastSibling();
  }
  setCameraShown(mainCamera, false);
  setCameraShown(farmCamera, true);
  // Without a signed-in user or a farm id this loads nothing, and the tiles stay as they were last
  // drawn.
  enterMyFarm();
}

// Only visibility changes here. The ids, the selected tile and running loads are left alone, and
// the next entry asks for the user's own farm again.
void FarmManager::quiteFarmScence() {
  setShown(fengche, false);
  setShown(nofarmObj, true);
  setShown(farmUIObj, false);
  setCameraShown(mainCamera, true);
  setCameraShown(farmCamera, false);
}

void FarmManager::enterMyFarm() {
  const User* user = User::instance.get();
  if (!user) return;
  const int32_t farmId = FarmDataManager::getMyFarmId();
  // An id of 0 or below counts as having no farm, so no request goes out.
  if (farmId <= 0) return;
  enterFarm(user->user_id, user->nickname, farmId);
}

void FarmManager::enterFarm(int32_t user_id, const std::string& nickname, int32_t farm_id) {
  // Both ids must be set before the coroutines start, since each load checks them to learn whether
  // its farm is still the one wanted.
  curr_farm_id = farm_id;
  currfarm_userId = user_id;
  StartCoroutine(loadUserPicture(user_id));
  if (ui::Text* t = nickname_txt.get()) t->setText(nickname);
  StartCoroutine(loadFarm(user_id, farm_id));
}

engine::Task FarmManager::loadUserPicture(int32_t user_id) {
  // Pictures are grouped in folders by thousands: user 12345 is read from user/12/12345.png.
  auto download = DownloadHandle::Start(GlobalVars::getWebResURL(
      "user/" + std::to_string(user_id / 1000) + "/" + std::to_string(user_id) + ".png?default=avata/ic_launcher.png"));
  co_await download->wait();
  // A failed download leaves the picture that was there before.
  if (download->hasError()) co_return;
  // Another farm shown meanwhile keeps its own owner's picture.
  if (currfarm_userId != user_id) co_return;
  if (auto texture = download->texture())
    if (CircleImage* image = userImg.get()) image->setSprite(ui::Sprite::FromTexture(texture));
}

// The ids are taken by value, so after the wait they still name the farm this request was made
// for, even if enterFarm has moved on.
engine::Task FarmManager::loadFarm(int32_t user_id, int32_t farm_id) {
  auto request = WebPosts::Of(gameObject())
                     .Post(GlobalVars::webRoot + "/invoke/farm/farm_info",
                           HttpHelper::toFields({{"Token", BaseData::uuid}, {"farm_id", farm_id}}));
  co_await request->wait();
  if (request->failed()) {
    Log4U::LogError(request->error + "\n" + HttpHelper::replyForLog(request->text));
    co_return;
  }
  // A farm asked for before the one shown now would draw over it.
  if (curr_farm_id != farm_id || currfarm_userId != user_id) co_return;
  showFarm(request->text, user_id, farm_id);
}

// Draws a reply in two passes: the tiles it names get their records, then the remaining ones are
// locked. A reply that is not JSON or carries an error ends before any tile is touched.
void FarmManager::showFarm(const std::string& body, int32_t user_id, int32_t farm_id) {
  auto reply = platform::parseJsonTree(body);
  if (!reply) {
    Log4U::LogError("farm_info: reply is not JSON: ", reply.error());
    return;
  }
  if (HttpHelper::ShowReplyError(*reply)) return;
  bind();
  std::set<int32_t> named;
  FarmBean farm;
  // A BodyError ends the method before the locking pass, so tiles that already received a record
  // keep it and the others stay as they were.
  try {
    farm = FarmDataManager::readFarm(*reply, [&](const LandInfo& land) {
      LandItem* tile = landById(land.land_id);
      // A land id without a tile in the scene is skipped, so one unknown record does not stop the
      // rest from being drawn.
      if (!tile) {
        Log4U::LogWarning("farm_info: no tile ", land.land_id, " in the farm view; skipped");
        return;
      }
      named.insert(land.land_id);
      tile->setItem(land);
    });
  } catch (const BodyError& e) {
    Log4U::LogError("farm_info: ", e.what());
    return;
  }
  // A tile the reply leaves out is not this farm's to show: it is drawn locked, not as the farm
  // shown before left it.
  for (const auto& [landId, ref] : landDice)
    if (!named.contains(landId))
      if (LandItem* tile = ref.get()) {
        LandInfo locked;
        locked.land_id = landId;
        locked.farm_id = farm_id;
        locked.status = LandInfo::kLocked;
        tile->setItem(locked);
      }
  Log4U::LogInfo("FarmManager: farm ", farm_id, " of ", farm.owner_nickname, " shown with ", named.size(), " tiles");
  const User* user = User::instance.get();
  // Ownership is decided by user id. The owner sees the fertility and no home button; a visitor
  // sees the home button and no fertility.
  if (user && user_id == user->user_id) {
    setShown(homeBtnObj, false);
    updateFerlity(farm.fertility);
  } else {
    setShown(homeBtnObj, true);
    setShown(fertilizePanel, false);
  }
}

// Null both for an id that is not in the map and for a tile whose reference has become empty.
LandItem* FarmManager::landById(int32_t landId) const {
  auto it = landDice.find(landId);
  return it == landDice.end() ? nullptr : it->second.get();
}

LandItem* FarmManager::selectedLand() const {
  engine::GameObject* go = landObj.get();
  return go ? go->GetComponent<LandItem>() : nullptr;
}

bool FarmManager::tapOverInterface() const {
  using engine::Input;
  const bool phone = engine::Application::isAndroid() || engine::Application::isIPhone();
  // The interface test is made per pointer, so on a phone it needs the finger's id; without a
  // touch the mouse pointer is used.
  if (phone && Input::touchCount() > 0) return Input::IsPointerOverInterface(Input::GetTouch(0).fingerId);
  return Input::IsPointerOverInterface(Input::kMousePointer);
}

void FarmManager::Update() {
  if (!engine::Input::GetMouseButtonDown(0)) return;
  engine::Camera* cam = farmCamera.get();
  // The farm camera is switched off in the room, which keeps taps there from reaching the tiles.
  if (!cam || !cam->isActiveAndEnabled()) return;
  if (tapOverInterface()) return;
  tap();
}

void FarmManager::tap() {
  const engine::RaycastHit2D hit = engine::Physics2D::Raycast(farmCamera->ScreenPointToRay(engine::Input::mousePosition()));
  if (!hit) return;
  // Must be read before landObj is reset, because selectedLand works from landObj. A ray that hits
  // nothing has already returned and keeps the selection, while a hit on something other than a
  // tile clears it.
  LandItem* before = selectedLand();
  landObj.reset();
  LandItem* land = hit.gameObject()->CompareTag(LandItem::kTag) ? hit.gameObject()->GetComponent<LandItem>() : nullptr;
  // One tile shows itself selected at a time.
  if (before && before != land) before->deselectLand();
  if (!land) return;
  // Set before clickLand, so whatever the click leads to already finds this tile through
  // selectedLand. Tapping the selected tile again clicks it again without deselecting it first.
  landObj = hit.gameObject();
  land->clickLand();
}

// Tells the tile to drop its selected look but keeps landObj, so later actions still reach this
// tile.
void FarmManager::deselectLand() {
  if (LandItem* land = selectedLand()) land->deselectLand();
}
// False means either that no tile is selected or that the tile itself answered false.
bool FarmManager::seed(int32_t item_id) {
  LandItem* land = selectedLand();
  return land && land->seed(item_id);
}
bool FarmManager::grow_fast(int32_t item_id) {
  LandItem* land = selectedLand();
  return land && land->grow_fast(item_id);
}
void FarmManager::water() {
  if (LandItem* land = selectedLand()) land->water();
}
void FarmManager::weed() {
  if (LandItem* land = selectedLand()) land->weed();
}
void FarmManager::Insecticidal() {
  if (LandItem* land = selectedLand()) land->disinsect();
}
void FarmManager::Shovel() {
  if (LandItem* land = selectedLand()) land->plough();
}
void FarmManager::pickup() {
  if (LandItem* land = selectedLand()) land->harvest();
}
void FarmManager::buyLand() {
  if (LandItem* land = selectedLand()) land->buy();
}

// The cast matches int32_t exactly; an empty value or another number type falls back to the
// selected tile. An id that has no tile gives null rather than the selected one.
LandItem* FarmManager::tileFor(const std::any& landId) const {
  if (const auto* id = std::any_cast<int32_t>(&landId)) return landById(*id);
  return selectedLand();
}

void FarmManager::buyLand(const std::any& landId) {
  if (LandItem* land = tileFor(landId)) land->buy();
}

void FarmManager::Shovel(const std::any& landId) {
  if (LandItem* land = tileFor(landId)) land->plough();
}

// Fertility is counted in hours: 53 shows as 2 days and 5 hours.
void FarmManager::updateFerlity(int32_t fertility) {
  setShown(fertilizePanel, true);
  if (ui::Text* t = fertilize_day.get()) t->setText(std::to_string(fertility / 24));
  if (ui::Text* t = fertilize_hour.get()) t->setText(std::to_string(fertility % 24));
}

void FarmManager::showFerlityEff() {
  engine::GameObject* effect = fertilizeEff.get();
  // The active flag doubles as a running mark: a call during the three seconds is ignored, so only
  // one hiding coroutine is waiting at a time.
  if (!effect || effect->activeSelf()) return;
  effect->SetActive(true);
  StartCoroutine(hideFertilityEffect());
}

engine::Task FarmManager::hideFertilityEffect() {
  co_await engine::seconds(kFertilityEffectSeconds);
  setShown(fertilizeEff, false);
}

void FarmManager::showHarvestEffect(const std::string& spName, int32_t count, glm::vec3 pos) {
  if (count <= 0) return;
  engine::Camera* cam = engine::Camera::main();
  auto prefab = FarmDataManager::getPrefabByName(kHarvestEffect);
  if (!cam || !prefab) return;
  const glm::vec3 screen = cam->WorldToScreenPoint(pos);
  // The target is in screen pixels, 100 from the left edge and at half height; the division drops
  // a remainder, so 1081 gives 540.
  const glm::vec3 target(100, static_cast<float>(engine::Screen::height() / 2), 0);
  for (int32_t i = 0; i < count; ++i) {
    // Each fruit is a copy starting at the same screen point with depth 0. The quaternion is w
    // first, so it means no rotation.
    engine::GameObject* copy = prefab->Instantiate({screen.x, screen.y, 0}, glm::quat(1, 0, 0, 0), effectLayer.get());
    if (!copy) return;
    if (auto* effect = copy->GetComponent<HarvestEffect>()) effect->init(spName, target);
  }
}

void FarmManager::BtnAddFertility() {
  // An open picker is left on its present category; calling the opener would refill it with
  // fertiliser.
  if (InventorySystem::MySeedGrid::Instance.get()) return;
  if (FarmMySeedOpener* opener = FarmMySeedOpener::Instance.get()) opener->open(FarmSeedType::kFertiliser);
}

void FarmManager::btnShowMsg() {
  // Does nothing on other platforms, as does showFarmUserInfo below.
  if (engine::Application::isAndroid()) HostMessage::showFarmDynamic(curr_farm_id);
}

void FarmManager::showFarmUserInfo() {
  if (engine::Application::isAndroid()) HostMessage::showOtherInfo(currfarm_userId);
}

}  // namespace lumivale
