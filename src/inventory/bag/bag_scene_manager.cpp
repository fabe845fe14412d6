/*
 * Runs the dressing view. toChangeScene switches the cameras, opens the bag panel and loads the
 * bag and the worn items from the server into the two grids; outChangeScene undoes this and
 * uploads the last avatar picture. Adding or removing clothes does not touch the avatar at once:
 * these methods change the user's list, the piece counts and the generator, and clear
 * usingLatestConfig. maintainPreview, run from Update while loadplayer is set, then builds or
 * redresses the avatar once pictures and elements are ready. Network work runs in coroutines, so
 * grids and user may change while they wait.
 */
#include "inventory/bag/bag_scene_manager.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "core/bus/body_reader.h"
#include "core/dialogs/popup_opener.h"
#include "core/dialogs/result_tips.h"
#include "core/host/host_message.h"
#include "core/state/base_data.h"
#include "core/state/user.h"
#include "core/state/task_constant.h"
#include "core/web/global_vars.h"
#include "core/web/http_helper.h"
#include "core/web/http_tool.h"
#include "engine/animation.h"
#include "engine/application.h"
#include "engine/collider.h"
#include "engine/debug_log.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/nav_mesh_agent.h"
#include "engine/physics.h"
#include "engine/rasteriser.h"
#include "engine/render_target.h"
#include "inventory/bag/bag_slots.h"
#include "core/records/item_entry_reader.h"
#include "inventory/bag/item_grid.h"
#include "inventory/bag/item_grid2.h"
#include "platform/image_filters.h"
#include "platform/json_body.h"
#include "scene/cameras/camera_control.h"
#include "scene/walking/player_controler.h"
#include "scene/avatars/player_property.h"
#include "scene/avatars/spawn_point_hero.h"

namespace lumivale {

using InventorySystem::ItemGrid;
using InventorySystem::ItemGrid2;
using InventorySystem::ItemType;

namespace {
const std::string kWhite = "<color=#ffffffff>";

std::string token() { return BaseData::uuid.value_or(""); }

// A reply that failed is logged as the error text, a line break and the body.
bool failed(const BagSceneManager::WebRequest& r) {
  if (!r.failed()) return false;
  engine::Debug::Log(r.failure());
  return true;
}

// The reply as JSON, or nothing after its "error" was shown (or it could not be read).
std::optional<Json> replyOf(const BagSceneManager::WebRequest& r, const char* what) {
  auto json = platform::parseJsonTree(r.text);
  if (!json || !json->is_object()) {
    engine::Debug::LogWarning(std::string(what) + ": the reply is no JSON object");
    return std::nullopt;
  }
  if (HttpHelper::ShowReplyError(*json)) return std::nullopt;
  return std::move(*json);
}

// Logs a std::exception and goes on, so one unreadable item does not end the loop or frame it is
// handled in.
template <class F>
void guarded(const char* what, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    engine::Debug::LogWarning(std::string(what) + ": " + e.what());
  }
}
}  // namespace

void BagSceneManager::Awake() {
  WebPosts::Of(gameObject());
  Instance = this;
}

void BagSceneManager::OnDestroy() {
  if (Instance.get() == this) Instance = nullptr;
}

// The builder comes once the element database and the signed-in user are there; checked each
// frame rather than by a waiting task, so a scene without a user holds no task open.
void BagSceneManager::createBuilder() {
  if (generator || !CharacterGenerator::ReadyToUse() || !User::instance) return;
  generator = CharacterGenerator::CreateWithCharacterBySex(User::instance->getCharacter());
}

std::string BagSceneManager::characterName() const {
  return User::instance ? User::instance->getCharacter() : std::string("girl");
}

void BagSceneManager::Update() {
  createBuilder();
  if (!loadplayer) return;
  turnByDrag();
  if (isReady) maintainPreview();
}

void BagSceneManager::toChangeScene(const std::shared_ptr<ui::Sprite>&) {
  if (engine::GameObject* rigObject = engine::GameObject::FindWithTag("CameraControl"))
    if (auto* rig = rigObject->GetComponent<CameraControl>()) {
      rig->setActivityGameObject(1);
      if (engine::GameObject* c3 = rig->camera3.get()) picCamera = c3->GetComponent<engine::Camera>();
      if (engine::GameObject* c4 = rig->camera4.get()) figureCamera = c4->GetComponent<engine::Camera>();
    }
  loadplayer = true;
  isFirstLoad = true;
  isReady = true;
  if (!ItemGrid::Instance.get())
    if (auto* opener = gameObject().GetComponent<Pavoni::PopupOpener>()) opener->OpenPopup();
  // Status 2 is the bag and status 1 the worn items. Only the worn load runs the expiry check,
  // which rebuilds the user's list and then has the avatar redressed.
  LoadItems(2, false, false);
  LoadItems(1, true, true);
  auto& slots = InventorySystem::BagSlots::slots();
  if (slots.actionsAllowed && !slots.actionsAllowed() && slots.showGetOff) slots.showGetOff(false);
}

void BagSceneManager::outChangeScene() {
  if (engine::GameObject* rigObject = engine::GameObject::FindWithTag("CameraControl"))
    if (auto* rig = rigObject->GetComponent<CameraControl>()) rig->setActivityGameObject(0);
  loadplayer = false;
  auto& slots = InventorySystem::BagSlots::slots();
  if (engine::GameObject* avatar = character.get()) {
    if (slots.destroyShadow) slots.destroyShadow(*avatar);
    engine::GameObject::Destroy(avatar);
    character = nullptr;
    // Together these make the next opening generate a new avatar; with usingLatestConfig left
    // true, maintainPreview would find no avatar to animate and return without building one.
    usingLatestConfig = false;
    newCharacterRequested = true;
  }
  // Only the entries go; the bag keeps its type keys. The next opening then adds its loaded items
  // to empty lists.
  if (ItemGrid* grid = ItemGrid::Instance.get())
    for (auto& [type, entries] : grid->AllItemData()) entries.clear();
  if (ItemGrid2* worn = ItemGrid2::Instance.get()) worn->AllItemData().clear();
  if (slots.actionsAllowed && !slots.actionsAllowed() && slots.showGetOff) slots.showGetOff(true);
  StartCoroutine(uploadImg());
}

void BagSceneManager::LoadItems(int32_t status, bool isCheck, bool isUpdate) {
  StartCoroutine(loadItemsTask(status, isCheck, isUpdate));
}

ProdutItemPtr BagSceneManager::setItemInfo(const Json& dic, bool withCustomDef) {
  return ItemEntryReader::readBagItem(dic, withCustomDef);
}

// Status picks the grid: 2 files the item in the bag under itemType, 1 adds it to the worn grid,
// where the type plays no part. With the grid not yet open, or with another status, the item is
// dropped.
void BagSceneManager::loadSprite(ItemType itemType, const ProdutItemPtr& it, int32_t status) {
  InventorySystem::ItemData entry = InventorySystem::BuildItemData(it);
  entry.picName = "handWeapon_GoldSword";
  if (status == 2) {
    if (ItemGrid* grid = ItemGrid::Instance.get()) grid->AddItem(itemType, entry);
  } else if (status == 1) {
    if (ItemGrid2* worn = ItemGrid2::Instance.get()) worn->AddItem(entry);
  }
}

engine::Task BagSceneManager::loadItemsTask(int32_t status, bool isCheck, bool isUpdate) {
  platform::FormFields form{{"Token", token()}, {"status", std::to_string(status)}, {"otherid", "0"}};
  if (status == 2) form.emplace_back("category_ids", kBagCategories);
  auto request = WebPosts::Of(gameObject()).Post(GlobalVars::webRoot + "/invoke/item/find_items", form);
  WebRequest* r = request.get();
  const auto done = [r] { return r->done; };
  co_await engine::until(done);
  if (failed(*request)) co_return;
  auto reply = replyOf(*request, "find_items");
  if (!reply) co_return;
  try {
    BodyReader body(*reply);
    if (status == 2) {
      std::vector<int32_t> counts;
      // The order has to match the arguments of setBagNumStatus: a pair each for cloth, prop and
      // furniture. A missing key counts as 0, so the six values keep their places.
      for (const char* key : {"true_cloth_num", "cloth_grid_num", "true_prop_num", "prop_grid_num", "true_furniture_num",
                              "furniture_grid_num"})
        counts.push_back(body.optInt(key, 0));
      // The counts wait for the grid in a task of their own, so the items below are not held up;
      // unreadable counts are logged and the items are still loaded.
      StartCoroutine(gridNumTask(status, std::move(counts)));
    } else if (status == 1) {
      StartCoroutine(gridNumTask(status, {body.optInt("leftGrid", 0)}));
    }
  } catch (const std::exception& e) {
    engine::Debug::LogWarning(std::string("find_items: ") + e.what());
  }
  std::vector<ProdutItemPtr> items;
  // Reads one list of the reply into its grid and tells whether the list was there. An empty list
  // counts as there, so for worn items the expiry check still runs and clears the user's list when
  // nothing is worn.
  const auto list = [&](const char* key, ItemType type, bool customDef, bool collect) {
    auto it = reply->find(key);
    if (it == reply->end() || !it->is_array()) return false;
    ItemEntryReader::forEachEntry(*it, "find_items", [&](const BodyValue& entry) {
      ProdutItemPtr item = setItemInfo(*entry.tree(), customDef);  // entries of a web reply's tree
      if (collect) items.push_back(item);
      loadSprite(type, item, status);
    });
    return true;
  };
  // The call to list stands first in the condition because it must run for the bag too; behind the
  // status test it would be skipped for status 2.
  if (list("item_list", ItemType::Bag, true, true) && status == 1 && isCheck)
    StartCoroutine(expiryCheck(items, isUpdate));
  list("prop_item_list", ItemType::Tool, false, false);
  list("furniture_item_list", ItemType::Furniture, true, false);
  if (ItemGrid* grid = ItemGrid::Instance.get()) grid->Refresh();
  if (ItemGrid2* worn = ItemGrid2::Instance.get()) worn->Refresh();
}

engine::Task BagSceneManager::gridNumTask(int32_t status, std::vector<int32_t> counts) {
  if (status == 2) {
    const auto gridThere = [] { return ItemGrid::Instance.get() != nullptr; };
    co_await engine::until(gridThere);
    ItemGrid::Instance->setBagNumStatus(counts[0], counts[1], counts[2], counts[3], counts[4], counts[5]);
  } else {
    const auto gridThere = [] { return ItemGrid2::Instance.get() != nullptr; };
    co_await engine::until(gridThere);
    ItemGrid2::Instance->setGridNum(counts[0]);
  }
}

// Rebuilds the user's worn list from the loaded items. One with duration -1 and a positive
// max_duration is left out and leads to the repair offer; with duration -1 and max_duration 0 it
// stays. The items are taken by value because the task may wait for the grid longer than its
// caller lives.
engine::Task BagSceneManager::expiryCheck(std::vector<ProdutItemPtr> worn, bool isUpdate) {
  const auto gridThere = [] { return ItemGrid2::Instance.get() != nullptr; };
  co_await engine::until(gridThere);
  if (!User::instance) co_return;
  auto& list = User::instance->itemList;
  list.clear();
  bool needRepair = false;
  for (const auto& item : worn) {
    if (item->duration == -1 && item->max_duration > 0) {
      needRepair = true;
      continue;
    }
    // A bundle does not enter the list itself: its parts take its place, with custom pictures
    // starting to load. If reading it throws, no part of it is added and the next item follows.
    if (ItemEntryReader::isBundle(item->sp_id)) {
      guarded("custom_def", [&] {
        for (auto& part : ItemEntryReader::readBundleParts(Json{{"custom_def", item->custom_def}})) {
          if (part->is_diy == 1) {
            StartCoroutine(part->loadImage());
            // isLoaded says that the loading was started, not that it is done; configure looks at
            // the texture for that.
            part->isLoaded = true;
          }
          list.push_back(part);
        }
      });
      continue;
    }
    list.push_back(item);
  }
  if (isUpdate) {
    updateOutDateItem();
    if (SpawnPointHero* hero = SpawnPointHero::instance.get()) guarded("updateOutDateItem", [&] { hero->updateOutDateItem(); });
  }
  if (needRepair) StartCoroutine(repairPrice());
}

engine::Task BagSceneManager::repairPrice() {
  auto request = WebPosts::Of(gameObject()).Post(GlobalVars::webRoot + "/invoke/shop/repair_price", {{"Token", token()}});
  WebRequest* r = request.get();
  const auto done = [r] { return r->done; };
  co_await engine::until(done);
  if (failed(*request)) co_return;
  auto reply = replyOf(*request, "repair_price");
  if (!reply) co_return;
  int32_t gold = 0, money = 0;
  // Both amounts must be readable, or no dialog opens. Gold 3 and money 50 give the text 3金50铜.
  try {
    BodyReader body(*reply);
    gold = body.asInt("gold");
    money = body.asInt("money");
  } catch (const std::exception& e) {
    engine::Debug::LogWarning(std::string("repair_price: ") + e.what());
    co_return;
  }
  auto& slots = InventorySystem::BagSlots::slots();
  if (slots.openRepairDialog)
    slots.openRepairDialog(std::to_string(gold) + "金" + std::to_string(money) + "铜", 0, "0");
}

// Counts the pieces for each sp_id from the user's list, so two items with one sp_id give 2, and
// DelElement can tell the last one. An existing avatar is redressed rather than rebuilt, as
// newCharacterRequested is left alone.
void BagSceneManager::updateOutDateItem() {
  spDic.clear();
  if (User::instance)
    for (const auto& item : User::instance->itemList) ++spDic[item->sp_id];
  if (generator) generator->clearElement();
  usingLatestConfig = false;
  isFirstLoad = true;
  loadplayer = true;
  finishGuide1004();
}

void BagSceneManager::finishGuide1004() { TaskConstant::finishTask(TaskConstant::TASK_1004); }

// Gets one item ready for the generator; false means its own picture is still loading and the
// caller has to try again in a later frame. The first call starts the loading, and isLoaded keeps
// later calls from starting it again. An item that is not diy is ready at once, and one whose
// addConfig throws is logged and passed over.
bool BagSceneManager::configure(const ProdutItemPtr& item) {
  if (item->is_diy == 1) {
    if (!item->isLoaded) {
      StartCoroutine(item->loadImage());
      item->isLoaded = true;
    }
    if (!item->texture) return false;
    dicItem[item->sp_id][item->item_id] = item->texture;
  }
  guarded("addConfig", [&] { generator->addConfig(characterName(), item->sp_id); });
  return true;
}

void BagSceneManager::placePreview(engine::GameObject& avatar) {
  avatar.setTag(kPreviewTag);
  avatar.setLayer(engine::LayerMask::kPlayer);
  auto* body = avatar.GetComponent<engine::CapsuleCollider>();
  if (!body) {
    body = avatar.AddComponent<engine::CapsuleCollider>();
    body->center = {0, 1, 0};
  }
  // turnByDrag finds the avatar by a ray on this collider and by the tag set above; the wide
  // radius lets a press beside the body count.
  body->radius = 1.2f;
  if (User::instance) avatar.setName(User::instance->nickname);
  auto* property = avatar.GetComponent<PlayerProperty>();
  if (!property) property = avatar.AddComponent<PlayerProperty>();
  property->user_id = -1;
  if (User::instance) {
    property->nickname = User::instance->nickname;
    property->itemList = PlayerProperty::itemsOf(User::instance);
    property->dress_effects = User::instance->dress_effects;
    property->sex = User::instance->sex;
  }
  if (auto* agent = avatar.GetComponent<engine::NavMeshAgent>()) agent->setEnabled(false);
  avatar.transform().setPosition(kPreviewPosition);
  avatar.transform().setEulerAngles({0, kPreviewYaw, 0});
}

// Works in steps over many frames: configure the user's list, wait for the generator, then either
// play the idle, build a first avatar or redress the present one. A return while something is not
// ready leaves the flags as they are, so the next frame takes the same step again.
void BagSceneManager::maintainPreview() {
  if (!generator) return;
  const std::string who = characterName();
  if (isFirstLoad && User::instance) {
    // Cleared on each attempt: when a picture is still loading the loop stops halfway, and the
    // next frame starts the list from its beginning without doubled elements.
    dicItem.clear();
    generator->clearElement();
    for (const auto& item : User::instance->itemList)
      if (!configure(item)) return;
  }
  isFirstLoad = false;
  if (!generator->ConfigReady()) return;
  engine::GameObject* avatar = character.get();
  if (usingLatestConfig) {
    auto* animation = avatar ? avatar->GetComponent<engine::Animation>() : nullptr;
    if (!animation) return;
    // A change clip in its first pass is not cut off: at normalizedTime 0.4 the frame ends here,
    // from 1 on the idle is faded in.
    for (const std::string& clip : {who + "_change_action", who + "_change_idle"}) {
      const auto* state = animation->state(clip);
      if (state && animation->IsPlaying(clip) && state->normalizedTime() < 1) return;
    }
    if (auto* idle = (*animation)[who + "_change_idle"]) {
      idle->layer = 1;
      idle->weight = 1;
      idle->speed = 0.4f;
      animation->CrossFade(who + "_change_idle", 0.4f);
    }
    return;
  }
  if (newCharacterRequested) {
    if (avatar) engine::GameObject::Destroy(avatar);
    // Custom pictures are passed on only when there are some. A null result leaves
    // newCharacterRequested set, so the next frame tries again.
    avatar = dicItem.empty() ? generator->Generate() : generator->Generate(dicItem);
    if (!avatar) return;
    character = avatar;
    placePreview(*avatar);
    usingLatestConfig = true;
    if (auto* animation = avatar->GetComponent<engine::Animation>())
      if (auto* idle = (*animation)[who + "_change_idle"]) {
        idle->speed = 0.2f;
        idle->wrapMode = engine::WrapMode::Loop;
        animation->Play(who + "_change_idle");
      }
    newCharacterRequested = false;
    return;
  }
  // The list is cleared only when all new items are ready; if the second of two is still loading,
  // both are configured again in the next frame.
  for (const auto& item : addItemList)
    if (!configure(item)) return;
  addItemList.clear();
  engine::GameObject* dressed = generator->Generate(avatar, dicItem);
  if (!dressed) return;
  character = dressed;
  if (auto* controller = dressed->GetComponent<PlayerControler>()) controller->setEnabled(false);
  placePreview(*dressed);
  // The upload picture is taken after a redress, not after a first build; the task renders it half
  // a second later.
  CameraCapture();
  usingLatestConfig = true;
  if (nonLoopingAnimationToPlay) {
    if (auto* animation = dressed->GetComponent<engine::Animation>())
      if (auto* clip = (*animation)[*nonLoopingAnimationToPlay]) {
        clip->layer = 1;
        clip->weight = 1;
        animation->CrossFade(*nonLoopingAnimationToPlay, 0.8f);
      }
    nonLoopingAnimationToPlay.reset();
  }
}

void BagSceneManager::AddElement(const std::string& jsonItem) {
  auto parsed = platform::parseJsonTree(jsonItem);
  if (!parsed || !parsed->is_object()) {
    engine::Debug::LogWarning("AddElement: the item is no JSON object");
    return;
  }
  auto item = std::make_shared<ProdutItem>();
  try {
    BodyReader r(*parsed);
    item->item_id = r.asInt("item_id");
    item->fma_id = r.optInt("fma_id", 0);
    item->fm_id = r.optInt("fm_id", 0);
    item->is_diy = r.optInt("is_diy", 0);
    item->sp_id = r.asText("sp_id");
    item->make_date = r.optText("make_date", "");
  } catch (const std::exception& e) {
    engine::Debug::LogWarning(std::string("AddElement: ") + e.what());
    return;
  }
  if (item->is_diy == 1) {
    StartCoroutine(item->loadImage());
    item->isLoaded = true;
  }
  // addItemList and the user's list share the same object, so a picture loaded for one is there
  // for the other. The avatar itself changes when maintainPreview sees usingLatestConfig cleared
  // below.
  addItemList.push_back(item);
  if (User::instance) User::instance->itemList.push_back(item);
  ++spDic[item->sp_id];
  if (generator) guarded("AddElement", [&] { generator->AddElement(item->sp_id); });
  nonLoopingAnimationToPlay = characterName() + "_change_idle";
  usingLatestConfig = false;
}

void BagSceneManager::DelElement(const std::string& jsonItem) {
  auto parsed = platform::parseJsonTree(jsonItem);
  if (!parsed || !parsed->is_object()) {
    engine::Debug::LogWarning("DelElement: the item is no JSON object");
    return;
  }
  int32_t itemId = 0;
  std::string sp;
  try {
    BodyReader r(*parsed);
    itemId = r.asInt("item_id");
    sp = r.asText("sp_id");
  } catch (const std::exception& e) {
    engine::Debug::LogWarning(std::string("DelElement: ") + e.what());
    return;
  }
  if (User::instance) {
    auto& list = User::instance->itemList;
    auto it = std::find_if(list.begin(), list.end(), [&](const ProdutItemPtr& p) { return p->item_id == itemId; });
    if (it != list.end()) list.erase(it);
  }
  // An emptied category is erased too, because maintainPreview takes dicItem.empty() as the sign
  // that there are no custom pictures.
  if (auto cat = dicItem.find(sp); cat != dicItem.end()) {
    cat->second.erase(itemId);
    if (cat->second.empty()) dicItem.erase(cat);
  }
  // The element leaves the generator only with its last piece: a count of 2 becomes 1 and it
  // stays, a count of 1 is erased and the generator's DelElement runs. An sp_id that is not
  // counted is removed right away.
  if (auto count = spDic.find(sp); count != spDic.end()) {
    const int32_t n = count->second;
    spDic.erase(count);
    if (n > 1) spDic[sp] = n - 1;
    else if (generator) generator->DelElement(sp);
  } else if (generator) {
    generator->DelElement(sp);
  }
  usingLatestConfig = false;
  nonLoopingAnimationToPlay = characterName() + "_change_idle";
}

void BagSceneManager::AddEffect(int32_t, const std::string& code) {
  engine::GameObject* avatar = character.get();
  auto* property = avatar ? avatar->GetComponent<PlayerProperty>() : nullptr;
  if (!property) return;
  property->dress_effects = property->dress_effects + "," + code;
}

void BagSceneManager::DelEffect(int32_t, const std::string& code) {
  engine::GameObject* avatar = character.get();
  auto* property = avatar ? avatar->GetComponent<PlayerProperty>() : nullptr;
  if (!property) return;
  std::string out;
  // Rebuilds the list without code: from a,b,a with code a only the b and its comma are kept, and
  // the trailing comma is popped. rest is a view into dress_effects, so the result is written back
  // only after the loop.
  std::string_view rest = property->dress_effects;
  while (true) {
    const size_t comma = rest.find(',');
    const std::string_view part = rest.substr(0, comma);
    if (part != code) out.append(part).append(",");
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  if (!out.empty()) out.pop_back();
  property->dress_effects = out;
}

void BagSceneManager::loadBag() {
  if (!User::instance) return;
  if (ItemGrid2* worn = ItemGrid2::Instance.get())
    for (const auto& item : User::instance->itemList) loadSprite(ItemType::Bag, item, 1), (void)worn;
  if (ItemGrid* grid = ItemGrid::Instance.get()) grid->Refresh();
}

void BagSceneManager::turnByDrag() {
  if (isDrag) return;
  engine::GameObject* avatar = character.get();
  if (!camera.get() && !cameraName.empty())
    if (engine::GameObject* named = engine::GameObject::Find(cameraName)) camera = named->GetComponent<engine::Camera>();
  engine::Camera* pick = camera.get() ? camera.get() : engine::Camera::main();
  if (!avatar || !pick) return;
  const glm::vec2 pointer = engine::Input::mousePosition();
  const auto hitsAvatar = [&] {
    engine::RaycastHit hit;
    return engine::Physics::Raycast(pick->ScreenPointToRay(pointer), hit) && hit.gameObject() &&
           hit.gameObject()->CompareTag(kPreviewTag);
  };
  if (engine::Input::GetMouseButtonDown(0)) {
    // Only a press that begins on the avatar starts a turn; a pointer that slides onto it while
    // already down does not.
    dragging_ = hitsAvatar();
    if (dragging_) {
      first = glm::vec3(pointer, 0);
      // The turn goes on from where the avatar stands now, not from an angle kept from before.
      rouatY = avatar->transform().eulerAngles().y;
    }
    return;
  }
  if (!engine::Input::GetMouseButton(0)) {
    dragging_ = false;
    return;
  }
  // Off the avatar the turn pauses but dragging_ stays, so it goes on when the pointer comes back
  // with the button down.
  if (!dragging_ || glm::vec3(pointer, 0) == first || !hitsAvatar()) return;
  second = glm::vec3(pointer, 0);
  // The step is 10 degrees whatever the distance moved: going left from 355 gives 365, wrapped to
  // 5, and going right from 5 gives -5, as fmod keeps the sign. A purely vertical move leaves the
  // angle.
  if (second.x < first.x) rouatY = std::fmod(rouatY + 10, 360.0f);
  else if (second.x > first.x) rouatY = std::fmod(rouatY - 10, 360.0f);
  avatar->transform().setEulerAngles({0, rouatY, 0});
  first = second;
}

std::shared_ptr<engine::Texture2D> BagSceneManager::TextureToTexture2D(const std::shared_ptr<engine::RenderTexture>& texture) {
  return engine::TextureToTexture2D(texture);
}

void BagSceneManager::CameraCapture(engine::Camera*, glm::vec4, const std::string&) { StartCoroutine(captureTask()); }

engine::Task BagSceneManager::captureTask() {
  co_await engine::seconds(0.5);
  engine::Camera* cam = picCamera.get();
  if (!cam || !cam->targetTexture) {
    engine::Debug::LogWarning("avatar capture: the picture camera has no target picture");
    co_return;
  }
  auto picture = TextureToTexture2D(cam->Render());
  // The dither walks the pixels in the picture's own order, bottom row first.
  platform::Image image = engine::ToImage(*picture, false);
  platform::ditherFloydSteinberg4(image);
  // Written back with the same row order flag it was read with, or the picture would end up upside
  // down.
  engine::FromImage(image, *picture, false);
  picture->Apply();
  auto png = engine::EncodeToPNG(*picture);
  if (!png) {
    engine::Debug::LogWarning("avatar capture: " + png.error());
    co_return;
  }
  bytes = std::move(*png);
}

engine::Task BagSceneManager::uploadImg() {
  if (!bytes) co_return;
  // A copy, because a capture may replace bytes while the upload runs; the comparison at the end
  // then keeps the newer picture for the next close.
  const platform::Bytes sent = *bytes;
  auto request = WebPosts::Of(gameObject()).Upload(
      GlobalVars::upfileCharacterURL, {{"Token", token()}, {"types", "png"}},
      {platform::MultipartPart{"file1", "file1.png", "image/png", std::string(sent.begin(), sent.end())}});
  WebRequest* r = request.get();
  const auto done = [r] { return r->done; };
  co_await engine::until(done);
  // A failed upload keeps the picture for the next close; a newer capture replaces it anyway.
  if (request->failed()) {
    engine::Debug::LogWarning("avatar picture upload failed: " + request->error);
    co_return;
  }
  if (bytes && *bytes == sent) bytes.reset();
}

std::string BagSceneManager::albumFolder() {
  if (engine::Application::isAndroid()) return "/mnt/sdcard/DCIM/ARphoto";
  if (engine::Application::isIPhone()) return engine::Application::persistentDataPath();
  // Never into the packaged assets: a pictures folder under the writable data folder.
  return engine::Application::persistentDataPath() + "/Pictures";
}

void BagSceneManager::Save() { StartCoroutine(saveFile()); }

engine::Task BagSceneManager::saveFile() {
  co_await engine::seconds(0.5);
  engine::Camera* cam = figureCamera.get();
  if (!cam || !cam->targetTexture) {
    engine::Debug::LogWarning("figure save: the figure camera has no target picture");
    co_return;
  }
  auto picture = TextureToTexture2D(cam->Render());
  auto png = engine::EncodeToPNG(*picture);
  if (!png) {
    engine::Debug::LogWarning("figure save: " + png.error());
    co_return;
  }
  const std::string folder = albumFolder();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  const std::string path = folder + "/" + std::to_string(ms) + ".png";
  std::error_code ec;
  // The error code is not looked at here: without the folder the stream fails to open, and the
  // test after the write reports it.
  std::filesystem::create_directories(folder, ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
  // Closed before the test, so an error while the last data is flushed counts as a failed save.
  out.close();
  if (!out) {
    engine::Debug::LogWarning("figure save: cannot write " + path);
    co_return;
  }
  if (engine::Application::isAndroid()) HostMessage::scanFile(path);
  ResultTips::ShowToastUI(kSaved, nullptr, kWhite);
}

// Sends one change as a field named after the status, for status 2 the field status_2 with the
// item's id. isAdd is set without waiting for the answer and makes closePanel ask for a render.
void BagSceneManager::updateServer(int32_t status, int32_t itemId) {
  if (HttpTool* http = HttpTool::GetInstance())
    http->Post("/invoke/item/status_update2", {{"Token", BaseData::uuid}, {"status_" + std::to_string(status), itemId}},
               [](const std::optional<std::string>&) {});
  isAdd = true;
}

}  // namespace lumivale
